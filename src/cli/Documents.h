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
    ICoordinateData* Data();
};

// Reads `path` through the file service its extension names; the format's messages go to
// stderr. False when the extension is unknown or the read failed.
bool LoadAny(const std::string& path, LoadedData& data);
bool LoadSurface(const std::string& path, Surface& surface);
// Writes the data to `path` through the service of its extension, adapting it first to what
// the format keeps the way the documents' save does; the questions of that save are answered
// with what keeps the measured data unchanged (no resampling, no template header).
bool SaveAny(const std::string& path, LoadedData& data);
bool SaveSurface(const std::string& path, Surface& surface);
bool LoadImage(const std::string& path, Image& image);
bool SaveImage(const std::string& path, Image& image);
// Prints what info shows of an image.
bool PrintImageInfo(LoadedData& data, bool json);

}  // namespace orvane::cli
