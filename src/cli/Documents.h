// Loading and saving surfaces and images by extension, as the documents do.
#pragma once

#include <memory>
#include <string>

#include "core/Image.h"
#include "core/Surface.h"

namespace orvane::cli {

// One loaded file: a surface or an image.
struct LoadedData {
    std::unique_ptr<Surface> surface;
    std::unique_ptr<Image> image;
    std::string path;  // the file it was read from, if any
    ICoordinateData* Data();
};

// Reads `path` through the file service its extension names; the format's messages go to
// stderr. False when the extension is unknown or the read failed.
bool LoadAny(const std::string& path, LoadedData& data);
bool LoadSurface(const std::string& path, Surface& surface);
// Writes the data to `path` through the service of its extension, adapting it first to what
// the format keeps the way the documents' save does. The questions of that save get the
// answers that keep the most of the measurement: no resampling (heights stay as measured);
// for a format that takes its header from a template, the header of `templatePath` when
// given, else that of the file the data came from when it is of the same format, else the
// format's defaults.
// `jpegQuality` (0 … 100), when not negative, is the quality of a JPEG output; otherwise the
// kept quality (30 at start) is used.
bool SaveAny(const std::string& path, LoadedData& data, const std::string& templatePath = {},
             int jpegQuality = -1);
bool SaveSurface(const std::string& path, Surface& surface);
bool LoadImage(const std::string& path, Image& image);
bool SaveImage(const std::string& path, Image& image);
// Prints what info shows of an image.
bool PrintImageInfo(LoadedData& data, bool json);

// `text` as a JSON string, quoted, with quotes, backslashes and control characters escaped.
std::string JsonString(const std::string& text);

}  // namespace orvane::cli
