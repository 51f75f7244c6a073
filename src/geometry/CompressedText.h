// Whole-file reading of text files that may be gzip-compressed (mask and path files).
#pragma once

#include <cstddef>
#include <string>

namespace orvane {

// The most bytes a mask or path file may expand to; larger files are refused.
inline constexpr size_t kMaxGeometryFileBytes = size_t{64} << 20;

// Reads the file into `bytes`, decompressing it when it is gzip-compressed and taking it as
// it is otherwise. False when the file cannot be opened, the compressed data is damaged or
// truncated, or the content exceeds `maxBytes`.
bool ReadPossiblyCompressedFile(const std::string& path, std::string& bytes,
                                size_t maxBytes = kMaxGeometryFileBytes);

}  // namespace orvane
