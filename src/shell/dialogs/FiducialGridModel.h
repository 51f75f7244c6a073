// The rows and operations of the fiducial grid: groups and points of an edited coordinate-data
// copy, numbered and shown in interpreted units, with add, edit, delete, move, clipboard and
// merge. No widget: the tree list draws these rows and calls these operations.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/CoordinateData.h"

namespace orvane {

// One row in display order: row 0 is the root ("Fiducial Groups"), then each group followed by
// its points. `group` and `point` are -1 where the row has none.
struct FiducialRow {
    int group = -1;
    int point = -1;
    std::string text;  // column 1
    std::string x;     // column 2, "%f" of the interpreted X (point rows only)
    std::string y;     // column 3
};

// What the "Fiducial Properties" dialog shows and answers. X and Y are interpreted coordinates.
struct FiducialProperties {
    enum class Mode { Group, Point };
    Mode mode = Mode::Group;
    std::string name;
    bool hidden = false;
    double x = 0.0;
    double y = 0.0;
};

// Every operation works on `data` directly (the caller's copy) and returns the row to select
// afterwards. Row indices outside the rows, and rows an operation does not act on, change
// nothing.
class FiducialGridModel {
public:
    explicit FiducialGridModel(ICoordinateData& data) : data_(data) {}

    ICoordinateData& Data() { return data_; }
    const ICoordinateData& Data() const { return data_; }

    std::vector<FiducialRow> Rows() const;
    int RowCount() const;
    int RowOfGroup(int group) const;
    int RowOfPoint(int group, int point) const;
    FiducialRow RowAt(int row) const;

    // "X (%s)" and "Y (%s)" with the edited transform's interpretation units.
    std::string XHeading() const;
    std::string YHeading() const;

    // "Add...": group mode on the root (or no row, -1), point mode preset with the group's name
    // and hidden flag on a group or point row.
    FiducialProperties AddPreset(int row) const;
    // A new group at the intrinsic origin, or a point appended to the row's group.
    int Add(int row, const FiducialProperties& answers);
    // "Edit...": nothing on the root or no row.
    std::optional<FiducialProperties> EditPreset(int row) const;
    int Edit(int row, const FiducialProperties& answers);
    int Delete(int row);
    int MoveUp(int row);
    int MoveDown(int row);

    // "&Copy": the Coordinate_Data text with the Fiducials section and the Csv list of all
    // groups (root), one group or one point. False when no row is selected or the clipboard
    // refused.
    bool Copy(int row);
    // "Cu&t": copy, then delete, on a group or point row.
    int Cut(int row);
    // Whether the clipboard holds a Coordinate_Data text with a Fiducials child or a Csv list.
    static bool CanPaste();
    // "&Paste": every Fiducials element of the clipboard's Coordinate_Data text (a single
    // fiducial goes to the selected point's or group's group, the last group from the root, or
    // a new group "clipboard"), else the Csv list as a new group.
    int Paste(int row);
    // Appends the groups of `incoming` (mapped onto this grid through both transforms).
    int Merge(ICoordinateData& incoming);
    // "Merge...": the file's groups merged in. The chosen file is read through the surface, then
    // the image formats that keep fiducials. False (nothing changed) when no file was chosen or
    // it could not be read; the messages have been shown.
    bool MergeFile(const std::string& path);
    // The "Merge..." dialog's filter.
    static std::string MergeFilter();

    // Interpreted coordinates of a point, and the pixel point of interpreted coordinates.
    XYPoint Interpreted(XYPoint pixel) const;
    XYPoint PixelOf(double x, double y) const;

private:
    int AppendSingle(int row, XYPoint pixel);

    ICoordinateData& data_;
};

}  // namespace orvane
