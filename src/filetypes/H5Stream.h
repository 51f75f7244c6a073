// The byte stream in which the HDF5 reader process hands a read 4Sight file to the program:
// versioned, little-endian and length-prefixed. The program reads it as hostile input: a
// reader that failed midway may have left anything behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "filetypes/LargeBuffer.h"
#include "filetypes/_4SightFile.h"

namespace orvane {

// Layout, every number little-endian, a string being a u32 byte count and the bytes:
//   "OH5S", u32 version, u8 result (0: the file could not be read, 1: it was read)
//   after result 1, the model: string fileVersion, date, schemaUrl, i32 measurementCount,
//     u32 number of measurements, and for each measurement the strings title, date, guid,
//     note, the option strings (in the order of _4SightFile::OptionNames()), heightUnits,
//     f32 aspect, string xpix, wavelength, f32 wedge, string lutType, i32 rows, i32 cols;
//     then u8 hasData and, with data, i32 rows, i32 cols and rows × cols f32 heights in
//     waves, row-major, of the first measurement
//   "OH5E", then the end of the stream.
inline constexpr uint32_t kH5StreamVersion = 1;

// Writes the stream of a failed read to the file descriptor `fd`; false when writing failed.
bool WriteH5StreamFailure(int fd);
// Writes the stream of a read model to `fd`, with the rows × cols floats at `data` when it is
// not null (taken as the first measurement's data). False when writing failed.
bool WriteH5Stream(int fd, const _4SightFile::Model& model, const float* data, int rows, int cols);

// Where a stream is read from.
class H5StreamSource {
public:
    virtual ~H5StreamSource() = default;
    // Fills `size` bytes at `out`; false when the stream ended first or reading was stopped.
    virtual bool Read(void* out, size_t size) = 0;
};

// What a stream held.
struct H5StreamContent {
    bool fileRead = false;  // the reader's verdict; the rest is empty when false
    _4SightFile::Model model;
    int rows = 0, cols = 0;  // of `data`: those of the first measurement, or 0 × 0
    LargeBuffer data;        // rows × cols floats, heights in waves, row-major; empty without
    const float* Heights() const { return data.As<const float>(); }
};

// Reads a whole stream, up to and including its end marker, into `content`. Declared sizes
// are checked before anything is allocated: strings of at most 1 MiB and 64 MiB together, at
// most 65536 measurements, data matching the first measurement's size and of at most
// `largestDataBytes` bytes. `onRow(r)` is called for each row r of data, in order, once it
// has arrived. False for a damaged stream (bad marker, unknown version, a size beyond its
// limit, cut short); `content` is then unspecified.
bool ReadH5Stream(H5StreamSource& in, uint64_t largestDataBytes, H5StreamContent& content,
                  const std::function<void(int row)>& onRow);

}  // namespace orvane
