// The surface document: services, status panes, views, coordinate-system and unit commands,
// the clipboard and the resampling a save may ask for.
#include "app/SurfaceDoc.h"

#include <cmath>

#include "app/Application.h"
#include "app/LongOperation.h"
#include "operations/Resample.h"
#include "platform/Format.h"

namespace orvane {
CSurfaceDoc::CSurfaceDoc()
    : CDataDoc<Surface>(SurfaceFileServices(), " is not a valid surface file extension") {}

CSurfaceDoc::~CSurfaceDoc() = default;

std::string CSurfaceDoc::PixelPaneTooltip() const {
    return PixelTooltip("\n\r");
}

std::string CSurfaceDoc::RmsPaneText() const {
    const Transform1D& h = data_.HeightUnits();
    // The statistic is converted from intrinsic to interpreted units by dividing by intrinsicScale
    // and multiplying by interpretScale. fabs keeps a negative scale from giving a negative RMS.
    // For example, RMS 2 with intrinsicScale 1000 and interpretScale 1 gives "RMS: 0.002" followed
    // by the unit.
    const double rms = std::fabs(data_.GetStats().Rms() / h.intrinsicScale * h.interpretScale);
    return Format("RMS: %s %s", Format("%.3g", rms).c_str(), h.interpUnits.c_str());
}

std::string CSurfaceDoc::RmsPaneTooltip() const {
    const Transform1D& h = data_.HeightUnits();
    const Stats& stats = data_.GetStats();
    // One factor converts both figures. fabs is applied after scaling, so P-V stays positive even
    // when the scale is negative.
    const double factor = h.interpretScale / h.intrinsicScale;
    const double pv = std::fabs((stats.max - stats.min) * factor);
    const double rms = std::fabs(stats.Rms() * factor);
    return Format("%li valid pixels\nP-V: %s %s\nRMS: %s %s", static_cast<long>(stats.count),
                  Format("%.3g", pv).c_str(), h.interpUnits.c_str(), Format("%.3g", rms).c_str(),
                  h.interpUnits.c_str());
}

bool CSurfaceDoc::ResampleToSquarePixels(const ResampleRequest& request) {
    CLongOperation op(false, "Please wait...");
    // The resampling covers the data's full extent, at the requested column and row counts, and
    // uses bilinear sampling when asked.
    return ResampleSurface(data_, op, true, ExtentOf(data_.Transform(), data_.GetSize()),
                           request.columns, request.rows, request.bilinear);
}

// --- Coordinate system ---

void CSurfaceDoc::OriginToCentroid() {
    // Undo is recorded before the transform changes, so the old origin can be restored.
    RecordUndo();
    Transform2D& t = data_.GetTransform2D();
    const XYPoint p = t.ToIntrinsic(data_.GetCentroid());
    // The centroid, taken to intrinsic coordinates, is subtracted from the translation terms a[2]
    // and a[5], so the centroid becomes the origin. The inverse must then be rebuilt.
    t.a[2] -= p.x;
    t.a[5] -= p.y;
    t.UpdateInverse();
    Changed(kHintCoordinateSystem);
}

bool CSurfaceDoc::ScaleAxes(double z, double x, double y) {
    // A zero or 1 leaves an axis alone. ScaleAxes(1, 2, 2) scales only laterally, by 1/2, with the
    // coordinate-system hint. ScaleAxes(3, 0, 5) changes only the heights. When nothing changes,
    // it returns false without recording undo.
    const bool lateral = x != 0.0 && y != 0.0 && !(x == 1.0 && y == 1.0);
    const bool vertical = z != 0.0 && z != 1.0;
    if (!lateral && !vertical) return false;
    RecordUndo();
    if (lateral) data_.GetTransform2D().Scale(1.0 / x, 1.0 / y);
    if (vertical) data_.GetTransform1D().intrinsicScale *= z;
    Changed(lateral && vertical ? kHintEverything : lateral ? kHintCoordinateSystem : kHintHeights);
    return true;
}

bool CSurfaceDoc::ReplaceUnits(const Transform2D& lateral, const Transform1D& heights) {
    Transform2D t = lateral;
    // The inverse is rebuilt before the comparison, so an unchanged transform compares equal and
    // records no undo.
    t.UpdateInverse();
    if (t == data_.Transform() && heights == data_.HeightUnits()) return false;
    RecordUndo();
    data_.GetTransform2D() = t;
    data_.GetTransform1D() = heights;
    Changed(kHintEverything);
    return true;
}

// --- Clipboard ---

bool CSurfaceDoc::CopyToClipboard(const ClipboardParts& parts) {
    if (!parts.Any()) return false;
    ClipboardFormats formats;
    {
        CLongOperation op(false, "Please wait...");
        // The formats are built inside this block so that the long operation ends before the
        // clipboard is set.
        formats = CoordinateDataFormats(data_, parts, op);
    }
    return !formats.empty() && CurrentClipboard().SetData(formats);
}

bool CSurfaceDoc::CanPaste() const {
    return ClipboardHasCoordinateData();
}

ClipboardParts CSurfaceDoc::PastePreset() const {
    return CoordinateDataOnClipboard();
}

bool CSurfaceDoc::Paste(const ClipboardParts& parts) {
    if (!parts.Any()) return false;
    // Pasting into a copy leaves data_ untouched when nothing is applied. Commit then swaps in the
    // copy, with the full hint when coordinates or heights changed and the notes hint otherwise.
    Surface pasted = data_;
    CoordinateDataPasteResult result;
    {
        CLongOperation op(false, "Please wait...");
        result = PasteCoordinateData(pasted, parts, op);
    }
    if (!result.Applied()) return false;
    Commit(std::move(pasted),
           result.coordinateSystemChanged || result.heightsChanged ? kHintEverything : kHintNotes);
    return true;
}

}  // namespace orvane
