// The little-endian binary forms shared by the surface and image files: strings, both
// transforms, fiducial group records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CoordinateData.h"
#include "filetypes/CompressedFile.h"

namespace orvane {

// A string is a signed 32-bit byte count n and n bytes, no terminator; n ≤ 0 is empty.
bool WriteString(CCompressedFile& out, const std::string& text);
bool ReadString(CCompressedFile& in, std::string& text);
bool WriteInt32(CCompressedFile& out, int32_t v);
bool ReadInt32(CCompressedFile& in, int32_t& v);
bool WriteDouble(CCompressedFile& out, double v);
bool ReadDouble(CCompressedFile& in, double& v);

// Six coefficients, intrinsic unit, X unit, X scale, Y unit, Y scale; the inverse is
// recomputed after reading.
bool WriteTransform2D(CCompressedFile& out, const Transform2D& t);
bool ReadTransform2D(CCompressedFile& in, Transform2D& t);
// Intrinsic unit, intrinsic scale, interpretation unit, interpretation scale.
bool WriteTransform1D(CCompressedFile& out, const Transform1D& t);
bool ReadTransform1D(CCompressedFile& in, Transform1D& t);

}  // namespace orvane
