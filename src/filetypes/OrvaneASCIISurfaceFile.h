// The ASCII surface file ".saf": the system's own readable text form of a surface.
#pragma once

#include <string>

#include "filetypes/FileService.h"

namespace orvane {

// Sections, each headed by a line that is exactly one of "[notes]", "[cols]", "[rows]",
// "[fiducial group]", "[scale]", "[data]"; lines end in CR LF (LF alone is read too).
// Written in the order notes, cols, rows, one fiducial group section per group (label, "hidden"
// when hidden, one "%.15G %.15G" line per point in pixel coordinates), scale (the transforms'
// text form), data: rows × cols tokens in row-major order, each "%.15G " of the stored height or
// "B " for an invalid pixel, all on one line.
//
// Serialize acts only on surfaces (any other data object: returns false, nothing touched).
// Loading reads file.Io() ("Loading ASCII..." with a percentage per data row) and rebuilds the
// statistics in row-major order. Every message it shows ("Error: Data size is not supported…",
// "Error: Can't interpret pixel value…", "Error: Unexpected end of file", "Error parsing 2D
// [scale] coefficients.", "Can't read %s") fails the load: the half-filled surface is then to
// be discarded. A declared grid larger than the rest of the file could hold (two bytes per
// value at least) is refused before anything is allocated, with "Error: Unexpected end of
// file". A file with sizes but no data section loads as an empty 0 × 0 grid.
// Storing writes file.Io() ("Storing ASCII...") and on failure shows "Can't save %s" with
// file.path and returns false. End() is called on every path.
class OrvaneASCIISurfaceFile final : public FileServiceOf<ISurface> {
public:
    OrvaneASCIISurfaceFile()
        : FileServiceOf({.description = "ASCII Surface File",
                         .filter = "*.saf",
                         .coordinateSystem = true,
                         .fiducials = true,
                         .notes = true,
                         .loadingText = "Loading ASCII...",
                         .storingText = "Storing ASCII..."}) {}

private:
    bool LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) override;
    bool StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) override;
};

}  // namespace orvane
