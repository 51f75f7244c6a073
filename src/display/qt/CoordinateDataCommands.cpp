// The mask and path files of the surface and image plots, and the commands that act on the data
// through the overlays and the window: "&Mask", "To &Display Limits...", "&Translate Center
// Here", "&Add Fiducial Here...".
#include <cmath>

#include "app/UiRequests.h"
#include "core/CoordinateData.h"
#include "display/qt/CoordinateDataCtrl.h"
#include "geometry/MaskFile.h"
#include "geometry/PathFile.h"
#include "operations/Resample.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

constexpr char kMaskFilter[] = "Masks (*.msk)|*.msk||";
constexpr char kPathFilter[] = "Paths (*.pth)|*.pth||";

CCoordinateDataCtrl::FiducialEditor& FiducialEditorHook() {
    // This is a function-local static, so one editor is shared by every control. It stays empty
    // until SetFiducialEditor is called, and AddFiducialHere returns false while it is empty.
    static CCoordinateDataCtrl::FiducialEditor editor;
    return editor;
}

// The folder and base name of a document path ("Mask" or "Path" for none).
std::string ProposedFrom(const std::string& documentPath, const char* untitled) {
    if (documentPath.empty()) return untitled;
    // The dot search starts after the last slash, so dots in folder names are ignored.
    // "C:/data/scan.v1.dat" gives "C:/data/scan", because the cut is at the first dot of the file
    // name. A file name without a dot keeps the whole path.
    const size_t slash = documentPath.find_last_of("/\\");
    const size_t dot = documentPath.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? documentPath : documentPath.substr(0, dot);
}

}  // namespace

void CCoordinateDataCtrl::SetFiducialEditor(FiducialEditor editor) {
    FiducialEditorHook() = std::move(editor);
}

bool CCoordinateDataCtrl::HasFiducialEditor() {
    return static_cast<bool>(FiducialEditorHook());
}

// --- Files ---

std::string CCoordinateDataCtrl::ProposedName(const char* untitled) const {
    // Without a documentPath_ callback, the proposal is the untitled name.
    return ProposedFrom(documentPath_ ? documentPath_() : std::string(), untitled);
}

bool CCoordinateDataCtrl::SaveMask() {
    // With the mask overlay off, no dialog is shown and nothing is written.
    if (!maskOverlay_) return false;
    SaveFileRequest request;
    request.filter = kMaskFilter;
    request.defaultExtension = ".msk";
    request.proposedName = ProposedName("Mask");
    const std::optional<std::string> path = CurrentUiRequests().SaveFileName(request);
    // A cancelled dialog (nullopt) or an empty name returns false without writing.
    return path && !path->empty() && SaveMask(*path);
}

bool CCoordinateDataCtrl::SaveMask(const std::string& path) {
    // The path overload checks the overlay as well, so a direct call behaves like the command.
    return maskOverlay_ && WriteMaskFile(path, mask_);
}

namespace {

// The load commands: the question first (Cancel stops), then the file, read aside so that a
// file that cannot be read leaves the list as it was.
template <class List, class Read>
bool LoadList(List& list, const char* question, const std::function<std::string()>& choose,
              Read read) {
    // The answer starts as No, so an empty list asks nothing and the loaded items are appended to
    // it.
    Answer answer = Answer::No;
    if (!list.IsEmpty()) {
        answer = AskQuestion(question, Buttons::YesNoCancel);
        // Cancel stops before the file dialog opens.
        if (answer == Answer::Cancel) return false;
    }
    const std::string path = choose();
    if (path.empty()) return false;
    List loaded;
    // The file is read into a fresh list. A failed read returns here, which leaves the current
    // list whole even after a Yes.
    if (!read(path, loaded)) return false;
    // This is computed before Clear. A Yes that discards existing items therefore counts as a
    // change even when the file holds none.
    const bool cleared = answer == Answer::Yes && !list.IsEmpty();
    if (answer == Answer::Yes) list.Clear();
    const size_t before = list.Count();
    while (!loaded.IsEmpty()) list.Append(loaded.Detach(0));
    // For example, a No with three items and an empty file leaves Count at 3 and returns false, so
    // the caller skips MaskEdited or PathsEdited.
    return cleared || list.Count() != before;
}

std::string ChooseFile(const char* filter, const char* title) {
    OpenFileRequest request;
    request.title = title;
    request.filter = filter;
    const std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(request);
    // Only the first chosen file is used. A cancelled dialog gives an empty string, which LoadList
    // treats as a stop.
    return paths.empty() ? std::string() : paths.front();
}

}  // namespace

bool CCoordinateDataCtrl::LoadMask() {
    if (!maskOverlay_) return false;
    if (!LoadList(
            mask_, "Discard current mask?", [] { return ChooseFile(kMaskFilter, "Load Mask"); },
            [](const std::string& path, CMask& into) { return ReadMaskFile(path, into); }))
        return false;
    // The rebuild and maskChanged happen only when LoadList reports a change.
    MaskEdited();
    return true;
}

bool CCoordinateDataCtrl::LoadMask(const std::string& path) {
    if (!maskOverlay_) return false;
    if (!LoadList(
            mask_, "Discard current mask?", [&path] { return path; },
            [](const std::string& file, CMask& into) { return ReadMaskFile(file, into); }))
        return false;
    MaskEdited();
    return true;
}

bool CCoordinateDataCtrl::ClearMask() {
    if (!maskOverlay_) return false;
    mask_.Clear();
    // A selection that points at a mask element is reset, since the list it pointed into is now
    // empty.
    if (selection_.kind == OverlayKind::MaskElement) selection_ = {};
    // The tool goes back to Zoom. Its actions are synced and toolChanged is emitted so that the
    // toolbar and listeners follow.
    Model().toolMode = PlotTool::Zoom;
    SyncToolActions();
    emit toolChanged(Tool());
    MaskEdited();
    return true;
}

bool CCoordinateDataCtrl::SavePaths() {
    if (!pathOverlay_) return false;
    SaveFileRequest request;
    request.filter = kPathFilter;
    request.defaultExtension = ".pth";
    request.proposedName = ProposedName("Path");
    const std::optional<std::string> path = CurrentUiRequests().SaveFileName(request);
    return path && !path->empty() && SavePaths(*path);
}

bool CCoordinateDataCtrl::SavePaths(const std::string& path) {
    return pathOverlay_ && WritePathFile(path, paths_);
}

bool CCoordinateDataCtrl::LoadPaths() {
    if (!pathOverlay_) return false;
    if (!LoadList(
            paths_, "Discard current paths?", [] { return ChooseFile(kPathFilter, "Load Paths"); },
            [](const std::string& path, CPathList& into) { return ReadPathFile(path, into); }))
        return false;
    PathsEdited();
    return true;
}

bool CCoordinateDataCtrl::LoadPaths(const std::string& path) {
    if (!pathOverlay_) return false;
    if (!LoadList(
            paths_, "Discard current paths?", [&path] { return path; },
            [](const std::string& file, CPathList& into) { return ReadPathFile(file, into); }))
        return false;
    PathsEdited();
    return true;
}

bool CCoordinateDataCtrl::ClearPaths() {
    if (!pathOverlay_) return false;
    paths_.Clear();
    if (selection_.kind == OverlayKind::Path) selection_ = {};
    Model().toolMode = PlotTool::Zoom;
    SyncToolActions();
    emit toolChanged(Tool());
    PathsEdited();
    return true;
}

// --- Commands on the data ---

bool CCoordinateDataCtrl::CanApplyMask() const {
    // An empty mask has nothing to apply, so the command is disabled then.
    return maskOverlay_ && HasData() && !mask_.IsEmpty();
}

bool CCoordinateDataCtrl::ApplyMask() {
    if (!CanApplyMask()) return false;
    // pixelAboutToChange and pixelChanged bracket the change to the data. DataReplaced follows
    // with kResetNone.
    emit pixelAboutToChange();
    ApplyMaskToData(mask_);
    emit pixelChanged();
    DataReplaced(kResetNone);
    return true;
}

bool CCoordinateDataCtrl::CropToDisplayLimits() {
    ICoordinateData* coords = MutableData();
    if (!coords || !HasData()) return false;
    // Layout runs first so that layout_.picture is current when it is used for the aspect ratio
    // below.
    Layout();
    const GridSize size = DataGridSize();
    ResampleRequest request;
    // The request starts with the target size equal to the current grid, and the dialog may change
    // it.
    request.currentRows = size.height;
    request.currentColumns = size.width;
    request.rows = size.height;
    request.columns = size.width;
    request.squarePixels = true;
    // The aspect is set only for a picture with height, which avoids a division by zero. Otherwise
    // it keeps the request's default.
    if (layout_.picture.height() > 0)
        request.aspect = layout_.picture.width() / layout_.picture.height();
    // A cancelled dialog returns false and leaves the data as it was.
    if (!CurrentUiRequests().Resample(request)) return false;
    return CropToDisplayLimits(request);
}

bool CCoordinateDataCtrl::CropToDisplayLimits(const ResampleRequest& answers) {
    ICoordinateData* coords = MutableData();
    if (!coords || !HasData()) return false;
    const DisplayWindow w = Model().RenderWindow();
    const Transform2D& t = coords->Transform();
    IntrinsicRect rect;
    // The display window is in scaled units, so dividing by the scale gives intrinsic units. With
    // xScale 0.5, a window from 10 to 20 gives left 20 and right 40. Top comes from yMax and
    // bottom from yMin.
    rect.left = w.xMin / t.xScale;
    rect.right = w.xMax / t.xScale;
    rect.top = w.yMax / t.yScale;
    rect.bottom = w.yMin / t.yScale;
    // pixelChanged and the window reset happen only when ResampleData succeeds.
    if (!ResampleData(answers, rect, [this] { emit pixelAboutToChange(); })) return false;
    emit pixelChanged();
    // The new grid covers the window: its extent is the whole of it.
    Model().window = DisplayWindow();
    DataReplaced(kResetBoth);
    return true;
}

bool CCoordinateDataCtrl::TranslateCenterHere() {
    ICoordinateData* coords = MutableData();
    // The command needs a last click inside the picture, and that click becomes the new origin.
    if (!coords || !LastClickInPicture()) return false;
    // The origin is taken in intrinsic units before the transform is moved.
    const XYPoint origin = ToIntrinsic(LastClick());
    Model().StorePreviousProperties();
    emit pixelAboutToChange();
    TranslateOrigin(coords->GetTransform2D(), origin);
    const Transform2D& t = coords->Transform();
    // The shift in scaled units is the origin times the scale. An origin x of 4 with xScale 0.5
    // gives dx 2, so a window from 10 to 20 becomes 8 to 18.
    const double dx = origin.x * t.xScale, dy = origin.y * t.yScale;
    DisplayWindow& w = Model().window;
    // A bound pair whose minimum equals its maximum is left as it is. Only a window with distinct
    // bounds is shifted.
    if (w.xMin != w.xMax) {
        w.xMin -= dx;
        w.xMax -= dx;
    }
    if (w.yMin != w.yMax) {
        w.yMin -= dy;
        w.yMax -= dy;
    }
    // The overlays stay on the same part of the data.
    const XYPoint back{-origin.x, -origin.y};
    // The overlays move by the negated origin, which keeps them at the same place relative to the
    // data.
    for (const auto& primitive : mask_.Primitives()) primitive->Offset(back);
    for (const auto& path : paths_.Paths()) path->Offset(back);
    // The profiled line segment, when there is one, shifts by the same amount.
    if (segment_) {
        segment_->start = {segment_->start.x - origin.x, segment_->start.y - origin.y};
        segment_->end = {segment_->end.x - origin.x, segment_->end.y - origin.y};
    }
    emit pixelChanged();
    DataReplaced(kResetNone);
    // maskChanged and pathsChanged are emitted only when there is something to have moved.
    if (!mask_.IsEmpty()) emit maskChanged();
    if (!paths_.IsEmpty()) emit pathsChanged();
    return true;
}

bool CCoordinateDataCtrl::AddFiducialHere() {
    ICoordinateData* coords = MutableData();
    if (!coords || !HasFiducialEditor()) return false;
    // Without a click in the picture, the new fiducial starts at the intrinsic origin.
    const XYPoint intrinsic = LastClickInPicture() ? ToIntrinsic(LastClick()) : XYPoint{0.0, 0.0};
    CCoordinateData copy;
    // The editor works on a copy, so a cancelled edit leaves the data as it was.
    copy.CopyCoordinateData(*coords);
    // Fiducial groups hold pixel positions, so the intrinsic point is converted with the copy's
    // transform.
    const XYPoint pixel = copy.Transform().ToPixel(intrinsic);
    // With no group yet, a new group is created with the label "Fiducials". Otherwise the point is
    // appended to the last group.
    if (copy.GetFiducialGroups().empty())
        copy.AddGroup({pixel}, FiducialLabel{"Fiducials", false});
    else
        copy.GetFiducialGroups().back().push_back(pixel);
    if (!FiducialEditorHook()(copy, this)) return false;
    emit pixelAboutToChange();
    // Only the groups and labels are copied back from the edited copy. Anything else changed on
    // the copy is discarded.
    coords->GetFiducialGroups() = copy.GetFiducialGroups();
    coords->GetFiducialLabels() = copy.GetFiducialLabels();
    emit pixelChanged();
    Relayout();
    return true;
}

}  // namespace orvane
