// Opening, saving, undo bookkeeping and the shared coordinate-system commands of the surface
// and image documents.
#include "app/DataDoc.h"

#include <cmath>
#include <numbers>

#include "app/LongOperation.h"
#include "app/UiRequests.h"
#include "core/Image.h"
#include "core/Surface.h"
#include "operations/CoordinateMatching.h"
#include "operations/Resample.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {

// Eight bytes per height. The casts come before the multiplication, so 4096 × 4096 gives
// 134,217,728 bytes without int overflow.
std::size_t UndoLevelBytes(const Surface& surface) {
    const GridSize size = surface.GetSize();
    return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) *
           sizeof(double);
}

// Stride times rows, so any row padding of the bitmap counts too.
std::size_t UndoLevelBytes(const Image& image) {
    return image.GetDib().Stride() * static_cast<std::size_t>(image.GetSize().height);
}

// The current service starts as the first service, or nullptr when there are none. `refusal_` is
// the text ServiceForPath gets for paths no service takes.
CCoordinateDataDoc::CCoordinateDataDoc(FileServiceList services, std::string refusal)
    : services_(std::move(services)), refusal_(std::move(refusal)) {
    currentService_ = services_.empty() ? nullptr : services_.front();
}

CCoordinateDataDoc::~CCoordinateDataDoc() = default;

// A new document goes back to the first service, just as a freshly constructed one does.
bool CCoordinateDataDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return false;
    ResetData();
    currentService_ = services_.empty() ? nullptr : services_.front();
    return true;
}

// The service is found before ResetData, so an unrecognized path leaves the current data alone. An
// exception from ServiceForPath is not caught here, unlike in LoadCompanion. A failed load returns
// with the data already reset and currentService_ already switched.
bool CCoordinateDataDoc::OnOpenDocument(const std::string& path) {
    IFileService* service = ServiceForPath(services_, path, refusal_);
    if (!service) return false;
    currentService_ = service;
    ResetData();
    CLongOperation op(false, "Please wait...");
    if (!LoadThroughService(*service, Data(), path, op)) return false;
    SetModifiedFlag(false);
    return true;
}

// KeepBackup comes before any question or adaptation, and every failing path after it calls
// RestoreBackup. Only a successful store drops the backup.
bool CCoordinateDataDoc::OnSaveDocument(const std::string& path) {
    IFileService* service = ServiceForPath(services_, path, refusal_);
    if (!service) {
        // A name without an extension names no format.
        ShowMessage(Format("Can't save %s", path.c_str()));
        return false;
    }
    KeepBackup();
    bool go = true;
    // Formats with coordinate-system support skip the question. The others ask only when
    // GeneralSystemQuestion returns text: Yes resamples to square pixels, No saves as is, and
    // Cancel stops the save. AdaptData then runs whenever the save goes on, whether or not a
    // question was asked.
    if (!service->SupportsCoordinateSystem()) {
        const std::string question = GeneralSystemQuestion(*service, Data());
        if (!question.empty()) {
            switch (AskQuestion(question, Buttons::YesNoCancel, "Resample?")) {
                case Answer::Yes: {
                    ResampleRequest request;
                    go = AskSquarePixels(request);
                    // Cancelling the dialog cancels the save; a resampling that fails ends it.
                    if (go && !ResampleToSquarePixels(request)) {
                        ShowMessage(Format("Can't save %s", path.c_str()));
                        go = false;
                    }
                    break;
                }
                case Answer::No:
                    break;
                default:
                    go = false;
                    break;
            }
        }
        if (go) AdaptData(*service);
    }
    // A refusal from PrepareSave also undoes the resampling and adaptation through RestoreBackup.
    if (!go || !service->PrepareSave()) {
        RestoreBackup();
        return false;
    }
    IFileService* previous = currentService_;
    currentService_ = service;
    bool stored = false;
    {
        CLongOperation op(false, "Please wait...");
        stored = StoreThroughService(*service, Data(), path, op);
    }
    if (!stored) {
        // Nothing was written: the data the user had stays, adaptation and all undone.
        currentService_ = previous;
        RestoreBackup();
        return false;
    }
    // On success, the saved undo level is marked. Views get kHintEverything because resampling or
    // adaptation may have changed the size, heights and coordinate system.
    DropBackup();
    SetModifiedFlag(false);
    MarkSavedLevel();
    UpdateAllViews(nullptr, kHintEverything);
    return true;
}

void CCoordinateDataDoc::AdaptData(const IFileService& service) {
    AdaptForService(service, Data());
}

// The default extension is the first service's filter from its first '.', so "*.srf" gives ".srf"
// and a filter without a dot gives an empty string. The filter index is the 1-based position of
// the current service; it is left at the request's default when that service is not in the list.
SaveFileRequest CCoordinateDataDoc::SaveAsRequest() const {
    SaveFileRequest request;
    request.filter = BuildSaveFilter(services_) + "|";
    request.proposedName = ProposedSaveName();
    if (!services_.empty()) {
        const std::string filter = services_.front()->GetFilter();
        request.defaultExtension =
            filter.substr(filter.find('.') == std::string::npos ? filter.size() : filter.find('.'));
    }
    for (size_t i = 0; i < services_.size(); ++i)
        if (services_[i] == currentService_) request.filterIndex = static_cast<int>(i) + 1;
    return request;
}

void CCoordinateDataDoc::Changed(int hint) {
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, hint);
}

// The undo level is recorded before the change. UpdateInverse must follow it so that ToIntrinsic
// and the inverse agree for every later conversion.
template <class Change>
void CCoordinateDataDoc::ChangeTransform(Change change) {
    RecordUndo();
    Transform2D& t = Data().GetTransform2D();
    change(t);
    t.UpdateInverse();
    Changed(kHintCoordinateSystem);
}

void CCoordinateDataDoc::ReplaceNotes(const std::string& notes) {
    RecordUndo();
    Data().SetNotes(notes);
    Changed(kHintNotes);
}

void CCoordinateDataDoc::ReplaceFiducials(ICoordinateData& edited) {
    RecordUndo();
    Data().GetFiducialGroups() = edited.GetFiducialGroups();
    Data().GetFiducialLabels() = edited.GetFiducialLabels();
    Changed(kHintNotes);
}

void CCoordinateDataDoc::ReplaceCoordinateData(ICoordinateData& edited) {
    RecordUndo();
    Data().CopyCoordinateData(edited);
    Changed(kHintCoordinateSystem);
}

// Subtracting the intrinsic point of pixel (cols/2, rows/2) from the offsets a[2] and a[5] maps
// that pixel to 0,0. With 5 columns and 4 rows that is pixel (2, 2).
void CCoordinateDataDoc::OriginToDataCenter() {
    const int rows = Rows(), cols = Columns();
    ChangeTransform([&](Transform2D& t) {
        // Integer halves: the centre pixel's corner of an odd size, as the command always did.
        XYPoint p = t.ToIntrinsic({static_cast<double>(cols / 2), static_cast<double>(rows / 2)});
        t.a[2] -= p.x;
        t.a[5] -= p.y;
    });
}

void CCoordinateDataDoc::OriginToCorner() {
    ChangeTransform([](Transform2D& t) {
        XYPoint p = t.ToIntrinsic({0.0, 0.0});
        t.a[2] -= p.x;
        t.a[5] -= p.y;
    });
}

// The shift is given in interpreted units and divided by the scale to get intrinsic units. With
// xScale 2, dx = 4 lowers a[2] by 2. InterpretedFiducial undoes this by multiplying by the scale.
void CCoordinateDataDoc::TranslateOrigin(double dx, double dy) {
    ChangeTransform([&](Transform2D& t) {
        t.a[2] -= dx / t.xScale;
        t.a[5] -= dy / t.yScale;
    });
}

// at() throws for a group or point index out of range.
XYPoint CCoordinateDataDoc::InterpretedFiducial(size_t group, size_t point) const {
    const Transform2D& t = Data().Transform();
    const XYPoint p = t.ToIntrinsic(Data().FiducialGroups().at(group).at(point));
    return {p.x * t.xScale, p.y * t.yScale};
}

void CCoordinateDataDoc::Rotate90Clockwise() {
    ChangeTransform([](Transform2D& t) { t.Rotate(std::numbers::pi / 2); });
}

void CCoordinateDataDoc::Rotate90CounterClockwise() {
    ChangeTransform([](Transform2D& t) { t.Rotate(-std::numbers::pi / 2); });
}

void CCoordinateDataDoc::Rotate180() {
    ChangeTransform([](Transform2D& t) { t.Rotate(std::numbers::pi); });
}

// The angle is negated, so RotateByDegrees(90) passes -π/2, the same angle as
// Rotate90CounterClockwise.
void CCoordinateDataDoc::RotateByDegrees(double degrees) {
    ChangeTransform([&](Transform2D& t) { t.Rotate(-degrees * std::numbers::pi / 180.0); });
}

// Zero factors and the 1 × 1 identity return false before any undo level is recorded.
bool CCoordinateDataDoc::ScalePixelSize(double width, double height) {
    if (width == 0.0 || height == 0.0 || (width == 1.0 && height == 1.0)) return false;
    ChangeTransform([&](Transform2D& t) {
        t.a[0] *= width;
        t.a[2] *= width;
        t.a[3] *= width;
        t.a[5] *= width;
        t.a[1] *= height;
        t.a[4] *= height;
    });
    return true;
}

// Matching works on a copy, so a failed match leaves the data and the undo history untouched. The
// wait indicator ends before the undo level is recorded, and only the matched transform is copied
// back.
bool CCoordinateDataDoc::MatchFile(const std::string& path) {
    CCoordinateData matched;
    matched.CopyCoordinateData(Data());
    CLongOperation op(false, "Please wait...");
    if (!orvane::MatchFile(matched, path, op)) return false;
    op.End();
    RecordUndo();
    Data().GetTransform2D() = matched.GetTransform2D();
    Changed(kHintCoordinateSystem);
    return true;
}

// Pixel sizes are multiplied by the scales into interpreted units. The aspect is width ÷ height,
// or "---" for a zero height.
PixelInfo CCoordinateDataDoc::GetPixelInfo() const {
    const Transform2D& t = Data().Transform();
    const double width = t.PixelWidth(), height = t.PixelHeight();
    PixelInfo info;
    info.rows = Format("%i", Rows());
    info.columns = Format("%i", Columns());
    info.pixelHeight = Format("%g %s", height * t.yScale, t.yUnits.c_str());
    info.pixelWidth = Format("%g %s", width * t.xScale, t.xUnits.c_str());
    info.aspect = height == 0.0 ? "---" : Format("%g", width / height);
    return info;
}

std::string CCoordinateDataDoc::PixelPaneText() const {
    return Format("%i H X %i W", Rows(), Columns());
}

// The aspect prints as 0 when the pixel height is zero.
std::string CCoordinateDataDoc::PixelTooltip(const char* lineBreak) const {
    const Transform2D& t = Data().Transform();
    const double width = t.PixelWidth(), height = t.PixelHeight();
    return Format("Pixel Size:%sWidth: %g %s%sHeight: %g %s%sAspect: %g", lineBreak,
                  width * t.xScale, t.xUnits.c_str(), lineBreak, height * t.yScale,
                  t.yUnits.c_str(), lineBreak, height == 0.0 ? 0.0 : width / height);
}

// The aspect comes from the intrinsic extent, or 1 for a zero height. Rows are kept. With square
// pixels, SquarePixelColumns picks the column count; otherwise the current columns stay.
// Interpolation defaults to non-bilinear.
ResampleRequest CCoordinateDataDoc::ResamplePreset(bool squarePixels) const {
    const IntrinsicRect extent = ExtentOf(Data().Transform(), {Columns(), Rows()});
    ResampleRequest request;
    request.currentRows = Rows();
    request.currentColumns = Columns();
    request.squarePixels = squarePixels;
    const double height = extent.top - extent.bottom;
    request.aspect = height != 0.0 ? (extent.right - extent.left) / height : 1.0;
    request.rows = Rows();
    request.columns = squarePixels ? SquarePixelColumns(extent, Rows()) : Columns();
    request.bilinear = false;
    return request;
}

// The request is filled from the square-pixel preset before the dialog. The result is false when
// the user cancels.
bool CCoordinateDataDoc::AskSquarePixels(ResampleRequest& request) const {
    request = ResamplePreset(true);
    return CurrentUiRequests().Resample(request);
}

// An unrecognized format raises CFileTypeException from ServiceForPath. Here it is shown as a
// message and turned into false, leaving `into` unloaded.
bool CCoordinateDataDoc::LoadCompanion(const std::string& path, ICoordinateData& into) {
    IFileService* service = nullptr;
    try {
        service = ServiceForPath(services_, path, refusal_);
    } catch (const CFileTypeException& e) {
        ShowMessage(e.what());
        return false;
    }
    if (!service) return false;
    CLongOperation op(false, "Please wait...");
    return LoadThroughService(*service, into, path, op);
}

// Any mismatch of intrinsic units is reported to the user and refused.
bool CCoordinateDataDoc::CheckIntrinsicUnits(const ICoordinateData& other) const {
    if (other.Transform().intrinsicUnits == Data().Transform().intrinsicUnits) return true;
    ShowMessage("Error: Intrinsic units don't match");
    return false;
}

}  // namespace orvane
