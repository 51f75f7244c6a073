// The binary surface file ".srf": the system's own lossless surface format inside the
// compressed stream container.
#pragma once

#include <string>

#include "filetypes/FileService.h"

namespace orvane {

// Payload (little-endian): version byte 1, rows, cols (signed 32-bit, > 0), rows × cols
// binary64 heights row 0 first (invalid pixels hold InvalidPixelValue, bit for bit),
// Transform2D, Transform1D, fiducial groups (pixel coordinates, column then row), notes.
//
// Serialize acts only on surfaces (any other data object: returns false, nothing touched).
// Loading reads file.Io() through CreateStreamForFile (zlib, adaptive Huffman, LZW or a plain
// payload), rebuilds the statistics in the same pass, and on failure shows the format's
// message followed by "Can't read %s" with file.path; the half-filled surface is then to be
// discarded. Storing writes a zlib container to file.Io() and on failure shows "Can't save %s"
// with file.path (the file at file.Io() is then incomplete; StoreThroughService removes it).
// Progress: "Loading surface..." / "Storing surface..." with a percentage after each row;
// End() is called on every path.
class OrvaneBinarySurfaceFile final : public FileServiceOf<ISurface> {
public:
    OrvaneBinarySurfaceFile()
        : FileServiceOf({.description = "Surface File",
                         .filter = "*.srf",
                         .coordinateSystem = true,
                         .fiducials = true,
                         .notes = true}) {}

private:
    bool LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) override;
    bool StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) override;
};

}  // namespace orvane
