// The JPEG image file service, coding through the IJG JPEG library interface.
#pragma once

#include <functional>
#include <string>

#include "filetypes/FileService.h"

namespace orvane {

// Reads and writes images as JPEG files ("JPEG File", "*.jpg"); keeps no coordinate data.
// Loading: 1-component streams become 8-bit images with the grey ramp (i, i, i), 3-component
// streams 24-bit images; the picture is upright (first scanline = row 0); other component
// counts (CMYK, YCCK) are refused. A loaded image gets the plain pixel coordinate system.
// Saving: 3-component RGB at the kept quality; pixels of every depth go through their colours
// (table entries for 4 and 8 bits, black or white for 1 bit, 5-bit fields scaled for 16 bits).
// Failures show the library's message (when it has one), then "Can't read %s" or
// "Can't save %s" with file.path; a failed load leaves the image without a bitmap.
class JPGFile : public FileServiceOf<IImage> {
public:
    // Asks the user for the quality (0 … 100), preset with the kept one; false cancels the save.
    using QualityDialog = std::function<bool(int& quality)>;

    JPGFile() : FileServiceOf({.description = "JPEG File", .filter = "*.jpg"}) {}
    // Shows the quality dialog when one is installed: OK keeps the chosen quality (clamped to
    // 0 … 100) and lets the save go on, Cancel returns false and keeps the old quality. Without
    // a dialog (no user interface) the kept quality is used and the result is true.
    bool PrepareSave() override;

    // The quality kept between saves; 30 at first.
    int GetQuality() const { return quality_; }
    void SetQuality(int quality);

    // Installs the dialog for the whole program (the desktop program does, at start-up); an
    // empty function removes it.
    static void SetQualityDialog(QualityDialog dialog);

private:
    // Serialize acts on images only; these read or write file.Io(). Progress texts
    // "Loading JPEG..." and "Saving JPEG...", 100·k ÷ height before scanline k.
    bool LoadData(IImage& image, const FileRef& file, ILongOperation& op) override;
    bool StoreData(IImage& image, const FileRef& file, ILongOperation& op) override;

    int quality_ = 30;
};

}  // namespace orvane
