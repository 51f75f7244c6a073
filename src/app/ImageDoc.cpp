// The image document: services, status pane, the image commands, the clipboard and the
// resampling a save may ask for.
#include "app/ImageDoc.h"

#include "app/Application.h"
#include "app/LongOperation.h"
#include "operations/ImageCombine.h"
#include "operations/ImageStitch.h"
#include "operations/PixelOverlay.h"
#include "operations/Resample.h"

namespace orvane {
// The base document gets the image file services and the message suffix it shows after an
// extension that none of them accepts.
CImageDoc::CImageDoc()
    : CDataDoc<Image>(ImageFileServices(), " is not a valid image file extension") {}

CImageDoc::~CImageDoc() = default;

std::string CImageDoc::PixelPaneTooltip() const {
    // The "\n" separator gives the pane's multi-line tooltip, one line each for width, height and
    // aspect.
    return PixelTooltip("\n");
}

void CImageDoc::AdaptData(const IFileService& service) {
    // A service that stores a coordinate system keeps the image as it is; only the others get the
    // adaptation below.
    if (service.SupportsCoordinateSystem()) return;
    AdaptForService(service, data_);
    data_.GetTransform1D() = Transform1D();
    Transform2D& t = data_.GetTransform2D();
    if (t.intrinsicUnits == "pixel width") t.xUnits = t.yUnits = "pixels";
}

// Resamples data_ in place, with no undo and no Commit, always forcing square pixels over the
// current extent; the columns, rows and bilinear choice come from the request.
bool CImageDoc::ResampleToSquarePixels(const ResampleRequest& request) {
    CLongOperation op(false, "Please wait...");
    return ResampleImage(data_, op, true, ExtentOf(data_.Transform(), data_.GetSize()),
                         request.columns, request.rows, request.bilinear);
}

bool CImageDoc::ScaleAxes(double x, double y) {
    // A zero factor would divide by zero below, and x = y = 1 would change nothing; both return
    // before any undo is recorded. For example, x = 2 and y = 4 scale by 0.5 and 0.25.
    if (x == 0.0 || y == 0.0 || (x == 1.0 && y == 1.0)) return false;
    RecordUndo();
    data_.GetTransform2D().Scale(1.0 / x, 1.0 / y);
    Changed(kHintCoordinateSystem);
    return true;
}

bool CImageDoc::ReplaceUnits(const Transform2D& lateral) {
    Transform2D t = lateral;
    // The inverse is refreshed before the comparison, so the copy is compared and stored with an
    // inverse that matches its own values.
    t.UpdateInverse();
    if (t == data_.Transform()) return false;
    RecordUndo();
    data_.GetTransform2D() = t;
    Changed(kHintEverything);
    return true;
}

bool CImageDoc::Resample(const ResampleRequest& answers) {
    // The work is done on a copy, so a failed resample leaves data_ and the undo copies untouched;
    // the braces end the long operation before Commit.
    Image resampled = data_;
    {
        CLongOperation op(false, "Please wait...");
        if (!ResampleImage(resampled, op, answers.squarePixels,
                           ExtentOf(data_.Transform(), data_.GetSize()), answers.columns,
                           answers.rows, answers.bilinear))
            return false;
    }
    Commit(std::move(resampled), kHintEverything);
    return true;
}

bool CImageDoc::CombineWithFile(ImageCombination combination, const std::string& path) {
    Image other;
    // Each check shows its own message and returns false before the document's image is copied.
    if (!LoadCompanion(path, other)) return false;
    if (!CheckIntrinsicUnits(other)) return false;
    Image combined = data_;
    {
        CLongOperation op(false, "Please wait...");
        const bool done = combination == ImageCombination::Maximum
                              ? MaximumImage(combined, other, op)
                              : MinimumImage(combined, other, op);
        if (!done) return false;
    }
    Commit(std::move(combined), kHintHeights);
    return true;
}

bool CImageDoc::Stitch(const std::string& path) {
    Image source;
    if (!LoadCompanion(path, source)) return false;
    if (!CheckIntrinsicUnits(source)) return false;
    Image stitched = data_;
    {
        CLongOperation op(true, "Please wait...");
        PixelOverlay red, green, blue;
        if (!StitchImage(stitched, source, red, green, blue, op)) return false;
    }
    Commit(std::move(stitched), kHintCoordinateSystem);
    return true;
}

// Nothing chosen means nothing to copy; the clipboard is left as it was.
bool CImageDoc::CopyToClipboard(const ClipboardParts& parts) {
    if (!parts.Any()) return false;
    ClipboardFormats formats;
    {
        // The long operation is scoped so that it ends before the clipboard is written.
        CLongOperation op(false, "Please wait...");
        formats = CoordinateDataFormats(data_, parts, op);
    }
    // An empty bitmap adds no format; when pixel data was the only choice, formats stays empty and
    // false is returned without calling SetData.
    if (parts.pixelData && !data_.Bitmap().IsEmpty())
        formats[kClipboardBitmap] = PackDib(data_.Bitmap());
    return !formats.empty() && CurrentClipboard().SetData(formats);
}

bool CImageDoc::CanPaste() const {
    return ClipboardHasCoordinateData() || ClipboardHasFormat(kClipboardBitmap);
}

ClipboardParts CImageDoc::PastePreset() const {
    ClipboardParts parts = CoordinateDataOnClipboard();
    // An image takes no heights: its pixel data is a bitmap.
    parts.pixelData = ClipboardHasFormat(kClipboardBitmap);
    return parts;
}

bool CImageDoc::Paste(const ClipboardParts& parts) {
    if (!parts.Any()) return false;
    // Everything is pasted into a copy, so Commit replaces the image once, or not at all when
    // nothing applied.
    Image pasted = data_;
    ClipboardParts coordinateParts = parts;
    // Pixel data is cleared so PasteCoordinateData never pastes heights into an image; the bitmap
    // is taken separately below.
    coordinateParts.pixelData = false;
    CoordinateDataPasteResult result;
    if (coordinateParts.Any()) {
        CLongOperation op(false, "Please wait...");
        result = PasteCoordinateData(pasted, coordinateParts, op);
    }
    bool bitmapChanged = false;
    std::string bytes;
    // A missing bitmap format or a failed unpack leaves bitmapChanged false.
    if (parts.pixelData && GetClipboardData(kClipboardBitmap, bytes))
        bitmapChanged = UnpackDib(bytes, pasted.GetDib());
    if (!result.Applied() && !bitmapChanged) return false;
    Commit(std::move(pasted),
           result.coordinateSystemChanged || bitmapChanged ? kHintCoordinateSystem : kHintNotes);
    return true;
}

}  // namespace orvane
