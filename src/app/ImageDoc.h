// The image document: one picture with its undo and redo, and the image commands.
#pragma once

#include <string>

#include "app/DataDoc.h"
#include "app/DocumentClipboard.h"
#include "app/UiRequests.h"
#include "core/Image.h"

namespace orvane {

// The pixel-wise combinations with an image file ("Ma&ximum...", "&Minimum...").
enum class ImageCombination { Maximum, Minimum };

// Every command is the doing half, as for surfaces (CSurfaceDoc): the dialogs' answers come in
// as arguments; a change records undo just before it happens, sets the modified flag and
// updates the views; a command that fails, is cancelled or has nothing to do leaves the image,
// its coordinate data and the undo and redo copies exactly as they were.
class CImageDoc : public CDataDoc<Image> {
public:
    CImageDoc();
    ~CImageDoc() override;

    Image& GetImage() { return data_; }
    const Image& GetImage() const { return data_; }

    // Scale "&Arbitrary...": intrinsic coordinates divided by `x` and `y` when both are non-zero
    // and not both 1; hint 1. False, with no undo, otherwise.
    bool ScaleAxes(double x, double y);
    // "&Units...": the Transform2D replaced by the sheet's edited copy; hint 3. False, with no
    // undo, when it does not differ from the current one.
    bool ReplaceUnits(const Transform2D& lateral);
    // "&Square Pixels..." and resample "&Arbitrary...": the answered "Resample" dialog
    // (ResamplePreset gives its preset) over the image's extent; hint 3. False, with nothing
    // changed, when the size is unusable.
    bool Resample(const ResampleRequest& answers);
    // Loads `path` through the image services and takes the pixel-wise maximum or minimum per
    // channel; hint 2. Messages: ext + " is not a valid image file extension", the format's,
    // "Error: Intrinsic units don't match".
    bool CombineWithFile(ImageCombination combination, const std::string& path);
    // "&Stitch...": loads `path` (messages as above) and stitches it into this image under a
    // cancellable "Please wait..." long operation; the result is a 24-bit image; hint 1. False
    // when the file could not be used or the user cancelled (the document stays as it was,
    // unmodified in its title if it was).
    bool Stitch(const std::string& path);

    // "&Copy": the chosen coordinate-data parts as Coordinate_Data text (and, with fiducials,
    // the Csv list); "Pixel Data" as a packed device-independent bitmap under
    // kClipboardBitmap. False when nothing was chosen or the clipboard refused.
    bool CopyToClipboard(const ClipboardParts& parts);
    // "&Paste" is enabled when the clipboard holds Coordinate_Data text, a Csv list or a bitmap;
    // the "Paste" dialog is preset to the parts it holds ("Pixel Data" for a bitmap).
    bool CanPaste() const;
    ClipboardParts PastePreset() const;
    // "&Paste": the chosen parts pasted into a copy, which replaces the image when anything was
    // pasted ("Pixel Data" replaces the bitmap and keeps the coordinate data); hint 1 when the
    // coordinate system or the bitmap changed, else 0.
    bool Paste(const ClipboardParts& parts);

    // "Pixel Size:\nWidth: %g %s\nHeight: %g %s\nAspect: %g".
    std::string PixelPaneTooltip() const override;

protected:
    bool ResampleToSquarePixels(const ResampleRequest& request) override;
    // Intensities keep no height unit: counts, and pixels shown as "pixels".
    void AdaptData(const IFileService& service) override;
};

}  // namespace orvane
