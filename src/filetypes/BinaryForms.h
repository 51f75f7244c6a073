// The little-endian binary forms shared by the surface and image files: strings, both
// transforms, fiducial group records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CoordinateData.h"
#include "filetypes/CompressedFile.h"

namespace orvane {

// Every reader below checks a declared count against the bytes the stream can still deliver
// (CCompressedFile::MaxPayloadRemaining) before it allocates, and returns false on a short
// read; none of them shows a message. A failed read leaves its target unchanged.

// A string is a signed 32-bit byte count n and n bytes, no terminator; n ≤ 0 is empty.
bool WriteString(CCompressedFile& out, const std::string& text);
bool ReadString(CCompressedFile& in, std::string& text);
// As ReadString, and tells whether the count was positive (notes are replaced only then).
bool ReadString(CCompressedFile& in, std::string& text, bool& present);
bool WriteUInt8(CCompressedFile& out, uint8_t v);
bool ReadUInt8(CCompressedFile& in, uint8_t& v);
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

// Fiducial groups: a signed 32-bit group count, then per group the label name (string), the
// hidden byte (0 or 1), a signed 32-bit point count and the points as (x, y) binary64 pairs
// in pixel coordinates (column, row).
//
// Writing skips groups without points: the reader of the surface file refuses a point count
// below 1, so one empty group would make the whole file unreadable. Label i goes with group i
// (a missing label is written as an empty, shown one).
bool WriteGroups(CCompressedFile& out, const std::vector<XYPointSet>& groups,
                 const std::vector<FiducialLabel>& labels);

// A count larger than the bytes left can hold is reported as reading on would report it (at
// the first record or point that is not there), so the message does not depend on how tight
// the stream's bound is.
enum class GroupReadError {
    None,
    Count,        // short or negative group count
    Group,        // a label or point count cut short, a point count below the minimum, or
                  // more groups than the bytes left can hold
    Coordinates,  // a point cut short, or more points than the bytes left can hold
    Stream,       // the stream's coder failed (it has shown its own message)
};

// Reads the group count and the group records. On success `groups` and `labels` are replaced
// (both sized to the count); on failure they are left as they were. `minPoints` is the least
// point count accepted per group (1 for surface files; 0 reads empty groups too).
GroupReadError ReadGroups(CCompressedFile& in, std::vector<XYPointSet>& groups,
                          std::vector<FiducialLabel>& labels, int32_t minPoints = 1);

// The surface file's message for a failure: "Corrupt number of fiducials.", "Error reading
// fiducial group.", "Error reading fiducial coordinates."; empty for None and Stream.
const char* GroupReadMessage(GroupReadError error);

// ReadGroups with minPoints 1 that shows the surface file's message on failure (none after a
// failure of the stream's coder, which has shown its own).
bool ReadGroupsShowingErrors(CCompressedFile& in, std::vector<XYPointSet>& groups,
                             std::vector<FiducialLabel>& labels);

}  // namespace orvane
