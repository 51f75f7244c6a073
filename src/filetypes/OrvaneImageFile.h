// The image file ".eif": the system's own image format inside the compressed stream container.
#pragma once

#include <string>

#include "filetypes/FileService.h"

namespace orvane {

// Payload (little-endian): version byte 1, the bitmap as a BMP stream (BmpStream.h), Transform2D,
// Transform1D, fiducial groups (pixel coordinates, column then row), notes.
//
// Serialize acts only on images (any other data object: returns false, nothing touched).
// Loading reads file.Io() through CreateStreamForFile (zlib, adaptive Huffman, LZW or a plain
// payload); everything is read before the image is changed, so a failed load leaves it as it
// was, and shows "Can't read %s" with file.path. Notes are replaced only when the file's notes
// are not empty. Storing writes a zlib container to file.Io(); an image without a bitmap or any
// write failure shows "Can't save %s" (after the system's error text when the operating system
// refused a write). Progress: "Loading EIF..." / "Saving EIF..." with the bitmap's ten pieces;
// End() is called on every path.
class OrvaneImageFile final : public FileServiceOf<IImage> {
public:
    OrvaneImageFile()
        : FileServiceOf({.description = "EIF File",
                         .filter = "*.eif",
                         .coordinateSystem = true,
                         .fiducials = true,
                         .notes = true}) {}

private:
    bool LoadData(IImage& image, const FileRef& file, ILongOperation& op) override;
    bool StoreData(IImage& image, const FileRef& file, ILongOperation& op) override;
};

}  // namespace orvane
