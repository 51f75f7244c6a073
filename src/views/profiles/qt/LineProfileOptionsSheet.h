// The "Line Profile Options" sheet of the line profile views: the segment's two end points
// (typed as X and Y, as R and angle, or picked from a fiducial), the sample resolution and the
// "Layout" page.
#pragma once

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/CoordinateData.h"
#include "display/qt/OverlayDialogs.h"
#include "views/profiles/ProfileOptions.h"

class QLabel;
class QSpinBox;
class QTabWidget;

namespace orvane {

class NumberEdit;
class ProfileLayoutPage;

// Opens the fiducial picker on the sheet's copy of the coordinate data.
using FiducialPicker =
    std::function<std::optional<FiducialPick>(ICoordinateData& data, QWidget* parent)>;

// A "Point" page: "Sample Resolution:" (64 … 32767, on the start page only), the "X-Y" group
// (shown × xScale and × yScale, with the unit labels), the "Polar" group ("R:" in xUnits and the
// angle in degrees, of the intrinsic pair) and the "Fiducial" group. Leaving an edited X or Y
// recomputes R and the angle; leaving an edited R or angle recomputes X and Y; either empties
// the fiducial label. Object names for tests: "resolution", "x", "y", "radius", "angle",
// "fiducial", "fiducialLabel".
class ProfilePointPage : public QWidget {
    Q_OBJECT
public:
    // `point` in intrinsic coordinates of `coordinates`' transform; `resolution` < 0 hides the
    // resolution row.
    ProfilePointPage(XYPoint point, int resolution, CCoordinateData& coordinates,
                     FiducialPicker picker, QWidget* parent = nullptr);

    // Takes a field still being edited, as leaving it would.
    void FinishEditing();
    // The point (intrinsic) and the resolution; false, with a message and the field focused,
    // when a field holds no number in its range.
    bool Read(XYPoint& point, int& resolution);

    // "Fiducial": the picked point fills X and Y and names the fiducial; no pick empties the
    // label.
    void PickFiducial();

private:
    void XYEdited();
    void PolarEdited();
    const Transform2D& Transform() const { return data_.Transform(); }

    CCoordinateData& data_;
    FiducialPicker picker_;
    QSpinBox* resolution_ = nullptr;
    NumberEdit* x_;
    NumberEdit* y_;
    NumberEdit* radius_;
    NumberEdit* angle_;
    QLabel* fiducialLabel_;
    bool xyEdited_ = false;
    bool polarEdited_ = false;
};

// "Line Profile Options": the pages "Start Point", "End Point" and "Layout". The pages work on a
// copy of the data's coordinate data, which OK writes back (the fiducial picker may change it).
class LineProfileOptionsSheet : public QDialog {
    Q_OBJECT
public:
    LineProfileOptionsSheet(const ProfileOptions& options, ICoordinateData& coordinates,
                            FiducialPicker picker, QWidget* parent = nullptr);

    // The options with the sheet's points (intrinsic), resolution and layout; meaningful after
    // OK.
    const ProfileOptions& Answers() const { return answers_; }
    ProfilePointPage* StartPage() const { return start_; }
    ProfilePointPage* EndPage() const { return end_; }
    ProfileLayoutPage* LayoutPage() const { return layout_; }

    // OK: refused (the sheet stays open) while a field holds no number in its range.
    void accept() override;

private:
    ICoordinateData& data_;
    CCoordinateData copy_;
    ProfileOptions answers_;
    QTabWidget* tabs_;
    ProfilePointPage* start_;
    ProfilePointPage* end_;
    ProfileLayoutPage* layout_;
};

// Shows the sheet modally with the program's fiducial picker; on OK fills `options` and returns
// true (the data's coordinate data may have changed); on Cancel changes nothing.
inline bool AskLineProfileOptions(ProfileOptions& options, ICoordinateData& data,
                                  QWidget* parent = nullptr) {
    LineProfileOptionsSheet sheet(options, data, &orvane::PickFiducial, parent);
    if (sheet.exec() != QDialog::Accepted) return false;
    options = sheet.Answers();
    return true;
}

}  // namespace orvane
