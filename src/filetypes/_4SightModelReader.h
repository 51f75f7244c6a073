// Reading the model and the first measurement's heights of a 4Sight ".h5" file through the
// HDF5 library. The program itself never calls this: only the separate reader process
// (orvane-h5read) does, so that a fault of the library on a damaged file ends that process alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "filetypes/_4SightFile.h"

namespace orvane {

// No string attribute of these files comes near this; a larger one is not trusted.
inline constexpr size_t k4SightLargestString = size_t{1} << 20;

// The most bytes of floats that `storedBytes` bytes of a file can really hold: zlib expands
// at most about 1032 times, so a dataset larger than this is a lie.
inline uint64_t Largest4SightDataBytes(uint64_t storedBytes) {
    constexpr uint64_t kLargestExpansion = 1100;
    constexpr uint64_t kLimit = (uint64_t{1} << 62) / kLargestExpansion;
    return (storedBytes < kLimit ? storedBytes : kLimit) * kLargestExpansion + (1u << 20);
}

// The template model after a reset: the file defaults, the current local time as its date
// ("%a %b %d %H:%M:%S %Y") and no measurement.
_4SightFile::Model Default4SightModel();

// Where the floats (heights in waves, row-major) of the first measurement's dataset go:
// called with its size once that is known to be sane, returns room for rows × cols floats
// (or null to refuse, which fails the reading).
using FloatTarget = std::function<float*(int rows, int cols)>;

// Reads the model of the file at `path`; with a target also the data of the first
// measurement, and `hasData` says whether it had any. False when the file is no HDF5 file or
// holds attributes or a dataset of the wrong kind; `model` is then unspecified.
bool Read4SightModel(const std::string& path, _4SightFile::Model& model, const FloatTarget* target,
                     bool& hasData);

}  // namespace orvane
