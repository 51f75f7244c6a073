// The fiducial grid's rows and operations.
#include "shell/dialogs/FiducialGridModel.h"

#include <exception>
#include <memory>
#include <utility>

#include "app/Application.h"
#include "app/LongOperation.h"
#include "core/CoordinateDataXml.h"
#include "core/Image.h"
#include "core/Surface.h"
#include "filetypes/FileService.h"
#include "platform/Clipboard.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// Keeps, in their order, only the services whose SupportsFiducials is true, so "Merge..." offers
// and reads only formats that carry fiducials.
FileServiceList WithFiducials(const FileServiceList& services) {
    FileServiceList kept;
    for (IFileService* s : services)
        if (s->SupportsFiducials()) kept.push_back(s);
    return kept;
}

// Removes a group and its label together so the two vectors stay index-aligned. Each erase is
// bounds-checked on its own, so a group without a label is removed without touching the labels.
void RemoveGroup(ICoordinateData& data, size_t group) {
    auto& groups = data.GetFiducialGroups();
    auto& labels = data.GetFiducialLabels();
    if (group < groups.size()) groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(group));
    if (group < labels.size()) labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(group));
}

// Keeps one label per group, whatever state the copy came in.
void MatchLabels(ICoordinateData& data) {
    // resize pads with default-constructed labels or drops extra ones. Add, Edit and the paste
    // paths index or append labels by group number, so they call this first.
    data.GetFiducialLabels().resize(data.GetFiducialGroups().size());
}

}  // namespace

// Row 0 is the root (group and point -1). Each group row carries its label's name (empty when it
// has none), and its point rows are named "<name> <1-based index>" with interpreted X and Y.
// Example: groups of 2 and 1 points give root, G0, "G0 1", "G0 2", G1, "G1 1", six rows.
std::vector<FiducialRow> FiducialGridModel::Rows() const {
    std::vector<FiducialRow> rows;
    rows.push_back({-1, -1, "Fiducial Groups", {}, {}});
    const auto& groups = data_.FiducialGroups();
    const auto& labels = data_.FiducialLabels();
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::string name = g < labels.size() ? labels[g].name : std::string();
        rows.push_back({static_cast<int>(g), -1, name, {}, {}});
        for (size_t p = 0; p < groups[g].size(); ++p) {
            const XYPoint v = Interpreted(groups[g][p]);
            rows.push_back({static_cast<int>(g), static_cast<int>(p),
                            Format("%s %d", name.c_str(), static_cast<int>(p) + 1),
                            Format("%f", v.x), Format("%f", v.y)});
        }
    }
    return rows;
}

// Gives the same count as Rows().size() without building any strings: 1 plus, for each group, 1
// plus its size. Groups of 2 and 1 points give 1 + 3 + 2 = 6.
int FiducialGridModel::RowCount() const {
    int count = 1;
    for (const XYPointSet& g : data_.FiducialGroups()) count += 1 + static_cast<int>(g.size());
    return count;
}

// An out-of-range group maps to row 0, the root. Example with groups of 2 and 1 points:
// RowOfGroup(1) = 1 + (1 + 2) = 4.
int FiducialGridModel::RowOfGroup(int group) const {
    const auto& groups = data_.FiducialGroups();
    if (group < 0 || group >= static_cast<int>(groups.size())) return 0;
    int row = 1;
    for (int g = 0; g < group; ++g) row += 1 + static_cast<int>(groups[g].size());
    return row;
}

// An out-of-range point falls back to its group's row, and an out-of-range group to the root. With
// groups of 2 and 1 points, RowOfPoint(1, 0) = 4 + 1 + 0 = 5.
int FiducialGridModel::RowOfPoint(int group, int point) const {
    const auto& groups = data_.FiducialGroups();
    if (group < 0 || group >= static_cast<int>(groups.size())) return 0;
    if (point < 0 || point >= static_cast<int>(groups[group].size())) return RowOfGroup(group);
    return RowOfGroup(group) + 1 + point;
}

// Rebuilds every row on each call, so the cost grows with the number of points. A negative or
// past-the-end row gives a default row with group -1, which callers treat like the root.
FiducialRow FiducialGridModel::RowAt(int row) const {
    if (row < 0) return {};
    std::vector<FiducialRow> rows = Rows();
    if (row >= static_cast<int>(rows.size())) return {};
    return rows[row];
}

std::string FiducialGridModel::XHeading() const {
    return Format("X (%s)", data_.Transform().xUnits.c_str());
}

std::string FiducialGridModel::YHeading() const {
    return Format("Y (%s)", data_.Transform().yUnits.c_str());
}

// Pixel to intrinsic through the transform, then each axis multiplied by its scale into
// interpretation units. PixelOf undoes this by dividing first, so Interpreted(PixelOf(x, y))
// returns x and y.
XYPoint FiducialGridModel::Interpreted(XYPoint pixel) const {
    const Transform2D& t = data_.Transform();
    const XYPoint p = t.ToIntrinsic(pixel);
    return {p.x * t.xScale, p.y * t.yScale};
}

XYPoint FiducialGridModel::PixelOf(double x, double y) const {
    const Transform2D& t = data_.Transform();
    return t.ToPixel({x / t.xScale, y / t.yScale});
}

// The root, or any row RowAt does not know, keeps the default: group mode with an empty name.
FiducialProperties FiducialGridModel::AddPreset(int row) const {
    const FiducialRow r = RowAt(row);
    FiducialProperties preset;
    if (r.group < 0) return preset;
    preset.mode = FiducialProperties::Mode::Point;
    const auto& labels = data_.FiducialLabels();
    if (r.group < static_cast<int>(labels.size())) {
        preset.name = labels[r.group].name;
        preset.hidden = labels[r.group].hidden;
    }
    return preset;
}

// MatchLabels runs first so the pushed label lands at the new group's index. A new group starts
// with one point at the intrinsic origin. Otherwise the answers' interpreted X and Y become a
// pixel point at the end of the row's group, and that point's row is returned.
int FiducialGridModel::Add(int row, const FiducialProperties& answers) {
    MatchLabels(data_);
    const FiducialRow r = RowAt(row);
    auto& groups = data_.GetFiducialGroups();
    if (r.group < 0) {
        groups.push_back({data_.Transform().ToPixel({0.0, 0.0})});
        data_.GetFiducialLabels().push_back({answers.name, answers.hidden});
        return RowOfGroup(static_cast<int>(groups.size()) - 1);
    }
    groups[r.group].push_back(PixelOf(answers.x, answers.y));
    return RowOfPoint(r.group, static_cast<int>(groups[r.group].size()) - 1);
}

// A group row gives group mode with its name and hidden flag. A point row stays in point mode and
// adds the point's current interpreted coordinates.
std::optional<FiducialProperties> FiducialGridModel::EditPreset(int row) const {
    const FiducialRow r = RowAt(row);
    if (r.group < 0) return std::nullopt;
    FiducialProperties preset = AddPreset(row);
    if (r.point < 0) {
        preset.mode = FiducialProperties::Mode::Group;
        return preset;
    }
    const XYPoint v = Interpreted(data_.FiducialGroups()[r.group][r.point]);
    preset.x = v.x;
    preset.y = v.y;
    return preset;
}

// Always returns the same row. A group row replaces the label; a point row replaces the pixel
// point converted from the answers.
int FiducialGridModel::Edit(int row, const FiducialProperties& answers) {
    MatchLabels(data_);
    const FiducialRow r = RowAt(row);
    if (r.group < 0) return row;
    if (r.point < 0) {
        data_.GetFiducialLabels()[r.group] = {answers.name, answers.hidden};
        return row;
    }
    data_.GetFiducialGroups()[r.group][r.point] = PixelOf(answers.x, answers.y);
    return row;
}

// A group row, or the only point of a group, removes the whole group with its label. The previous
// row is returned; the root is left alone. Example with groups of 2 and 1 points: deleting row 2
// ("G0 1") removes that point and returns 1.
int FiducialGridModel::Delete(int row) {
    const FiducialRow r = RowAt(row);
    if (r.group < 0) return row;
    auto& groups = data_.GetFiducialGroups();
    if (r.point < 0 || groups[r.group].size() <= 1) {
        RemoveGroup(data_, static_cast<size_t>(r.group));
    } else {
        groups[r.group].erase(groups[r.group].begin() + r.point);
    }
    return row - 1;
}

// Rows 0 to 2 (root, first group, its first point) and group rows never move. A later point swaps
// with the one above it. A group's first point moves to the end of the previous group, and a group
// left empty is removed.
int FiducialGridModel::MoveUp(int row) {
    const FiducialRow r = RowAt(row);
    if (row <= 2 || r.point < 0) return row;
    auto& groups = data_.GetFiducialGroups();
    XYPointSet& set = groups[r.group];
    if (r.point > 0) {
        std::swap(set[r.point], set[r.point - 1]);
        return RowOfPoint(r.group, r.point - 1);
    }
    if (r.group == 0) return row;
    const XYPoint moved = set[0];
    set.erase(set.begin());
    groups[r.group - 1].push_back(moved);
    // Taken before RemoveGroup. The removed group comes after group r.group - 1, so this index
    // stays valid.
    const int landed = static_cast<int>(groups[r.group - 1].size()) - 1;
    if (set.empty()) RemoveGroup(data_, static_cast<size_t>(r.group));
    return RowOfPoint(r.group - 1, landed);
}

// A group's last point moves to the front of the next group. If that empties its group, the group
// is removed and the next group shifts down to index r.group, hence RowOfPoint(r.group, 0). The
// last point of the last group stays put.
int FiducialGridModel::MoveDown(int row) {
    const FiducialRow r = RowAt(row);
    if (r.point < 0) return row;
    auto& groups = data_.GetFiducialGroups();
    XYPointSet& set = groups[r.group];
    if (r.point + 1 < static_cast<int>(set.size())) {
        std::swap(set[r.point], set[r.point + 1]);
        return RowOfPoint(r.group, r.point + 1);
    }
    if (r.group + 1 >= static_cast<int>(groups.size())) return row;
    const XYPoint moved = set.back();
    set.pop_back();
    XYPointSet& next = groups[r.group + 1];
    next.insert(next.begin(), moved);
    if (set.empty()) {
        RemoveGroup(data_, static_cast<size_t>(r.group));
        return RowOfPoint(r.group, 0);
    }
    return RowOfPoint(r.group + 1, 0);
}

// The range check matters because RowAt's default row would otherwise copy every group. Both
// clipboard formats go out in one SetData call, with the scope chosen by the row kind.
bool FiducialGridModel::Copy(int row) {
    const FiducialRow r = RowAt(row);
    if (row < 0 || row >= RowCount()) return false;
    MatchLabels(data_);
    CoordinateDataSections sections;
    sections.fiducials = r.group < 0   ? FiducialScope::AllGroups
                         : r.point < 0 ? FiducialScope::OneGroup
                                       : FiducialScope::OneFiducial;
    sections.group = r.group < 0 ? 0 : static_cast<size_t>(r.group);
    sections.point = r.point < 0 ? 0 : static_cast<size_t>(r.point);
    NullLongOperation op;
    ClipboardFormats formats;
    formats[kClipboardText] = CoordinateDataXml::Write(data_, sections, op);
    formats[kClipboardCsv] =
        CsvFiducialText::Write(data_, sections.fiducials, sections.group, sections.point);
    return CurrentClipboard().SetData(formats);
}

// Delete runs only when the copy succeeded, so a refused clipboard loses nothing.
int FiducialGridModel::Cut(int row) {
    const FiducialRow r = RowAt(row);
    if (r.group < 0) return row;
    if (!Copy(row)) return row;
    return Delete(row);
}

// The text format counts only when it parses and its root element has a Fiducials child. Otherwise
// a Csv format being present is enough.
bool FiducialGridModel::CanPaste() {
    std::string text;
    if (GetClipboardData(kClipboardText, text)) {
        XmlDocument doc;
        if (CoordinateDataXml::Parse(text, doc) && doc.document_element().child("Fiducials"))
            return true;
    }
    return ClipboardHasFormat(kClipboardCsv);
}

// The root, or no row, sends the point to the last group. With no groups at all it becomes group
// 0, "clipboard", whose point sits at row 2.
int FiducialGridModel::AppendSingle(int row, XYPoint pixel) {
    MatchLabels(data_);
    auto& groups = data_.GetFiducialGroups();
    const FiducialRow r = RowAt(row);
    int group = r.group;
    if (group < 0 && !groups.empty()) group = static_cast<int>(groups.size()) - 1;
    if (group < 0) {
        groups.push_back({pixel});
        data_.GetFiducialLabels().push_back({"clipboard", false});
        return RowOfPoint(0, 0);
    }
    groups[group].push_back(pixel);
    return RowOfPoint(group, static_cast<int>(groups[group].size()) - 1);
}

// Each Fiducials element with a nonzero size is read into a temporary copy that carries this
// data's transforms, then merged. Otherwise its single fiducial's X and Y are taken as intrinsic,
// turned into a pixel point and appended. `selected` carries over, so several single points land
// in the same group. The Csv text is tried only when the XML had no Fiducials element or did not
// parse. Nothing pasted returns `row`.
int FiducialGridModel::Paste(int row) {
    std::string text;
    XmlDocument doc;
    if (GetClipboardData(kClipboardText, text) && CoordinateDataXml::Parse(text, doc)) {
        int selected = row;
        bool any = false;
        for (XmlElement f : doc.document_element().children("Fiducials")) {
            any = true;
            if (f.attribute("size").as_int() != 0) {
                CCoordinateData incoming;
                incoming.GetTransform2D() = data_.Transform();
                incoming.GetTransform1D() = data_.HeightUnits();
                CoordinateDataXml::ReadFiducials(f, incoming);
                selected = Merge(incoming);
            } else if (XmlElement point = f.child("fiducial")) {
                const XYPoint intrinsic{point.attribute("X").as_double(),
                                        point.attribute("Y").as_double()};
                selected = AppendSingle(selected, data_.Transform().ToPixel(intrinsic));
            }
        }
        if (any) return selected;
    }
    std::string csv;
    if (GetClipboardData(kClipboardCsv, csv)) {
        CCoordinateData incoming;
        incoming.GetTransform2D() = data_.Transform();
        if (CsvFiducialText::Paste(incoming, csv) > 0) return Merge(incoming);
    }
    return row;
}

// Labels are matched on both sides before MergeFiducials. The row of the last group is returned
// when the group count grew, else the root.
int FiducialGridModel::Merge(ICoordinateData& incoming) {
    MatchLabels(data_);
    MatchLabels(incoming);
    const int before = static_cast<int>(data_.FiducialGroups().size());
    data_.MergeFiducials(incoming);
    const int after = static_cast<int>(data_.FiducialGroups().size());
    return after > before ? RowOfGroup(after - 1) : 0;
}

std::string FiducialGridModel::MergeFilter() {
    std::string filter;
    const FileServiceList surfaces = WithFiducials(SurfaceFileServices());
    const FileServiceList images = WithFiducials(ImageFileServices());
    if (!surfaces.empty()) filter += BuildOpenFilter(surfaces, "Surface Files");
    if (!images.empty()) filter += BuildOpenFilter(images, "Image Files");
    return filter + "|";
}

// The extension is compared in lower case, with surface formats tried first, so an extension both
// know is read as a Surface. A failed load or an exception (its message is shown) returns false
// with nothing merged.
bool FiducialGridModel::MergeFile(const std::string& path) {
    const std::string ext = ToLower(ExtensionOf(path));
    IFileService* service = FindServiceByExtension(WithFiducials(SurfaceFileServices()), ext);
    std::unique_ptr<ICoordinateData> source;
    if (service) {
        source = std::make_unique<Surface>();
    } else if ((service = FindServiceByExtension(WithFiducials(ImageFileServices()), ext))) {
        source = std::make_unique<Image>();
    } else {
        ShowMessage(ExtensionOf(path) + " is not a valid surface or image file extension");
        return false;
    }
    try {
        CLongOperation op(false, "Please wait...");
        if (!LoadThroughService(*service, *source, path, op)) return false;
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        return false;
    }
    Merge(*source);
    return true;
}

}  // namespace orvane
