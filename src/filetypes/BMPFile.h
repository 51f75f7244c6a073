// The BMP image file service: a BMP stream and nothing else, no coordinate data.
#pragma once

#include <string>

#include "filetypes/FileService.h"

namespace orvane {

// Reads and writes images as BMP files ("BMP Image File", "*.bmp"). Loading accepts 1, 4, 8,
// 16, 24 and 32 bits per pixel, bottom-up or top-down, uncompressed (32-bit bit-field bitmaps
// are read as plain data); refusals show "Error reading header", "Invalid bitmap file", "Is not
// a Windows 3.x or Windows NT BMP (OS/2 BMP?)", "Compressed bitmaps not supported", "%s could
// not be opened (OS error information =  %d)" or "Unknown IO error during read", and leave the
// image without a bitmap. A loaded image gets the plain pixel coordinate system
// (SetLoadedImageCoordinates). Saving an image without a bitmap (or with width or height 0)
// shows "Bitmap is empty!"; write failures show the OS error text or "Unknown IO error during
// write".
class BMPFile : public FileServiceOf<IImage> {
public:
    BMPFile() : FileServiceOf({.description = "BMP Image File", .filter = "*.bmp"}) {}

private:
    // Serialize acts on images only (anything else: false, nothing done); these read or write
    // file.Io() and name file.path in messages. Progress texts "Loading BMP..." and
    // "Saving BMP...".
    bool LoadData(IImage& image, const FileRef& file, ILongOperation& op) override;
    bool StoreData(IImage& image, const FileRef& file, ILongOperation& op) override;
};

// Writes an image to a BMP file at `path` (created or truncated). On any failure the messages
// of BMPFile are shown, the partly written file is deleted and the result is false.
bool WriteImageToBmp(IImage& image, const std::string& path, ILongOperation& op);
bool WriteImageToBmp(IImage& image, const std::string& path);

// The coordinate system every image read from a foreign file gets: the default transform
// scaled by (1, −1), so pixel (x, y) is intrinsic (x, −y) in "pixel width", shown with X and Y
// scale 1 in "pixels".
void SetLoadedImageCoordinates(ICoordinateData& data);

}  // namespace orvane
