// Bounded reading and writing of plain binary files, with big- and little-endian numbers and
// whole-row byte swapping, for the foreign binary surface formats.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "platform/LongOperation.h"

namespace orvane {

// Decoding and encoding of numbers at a byte address (no alignment needed).
inline uint16_t LoadU16BE(const void* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return std::endian::native == std::endian::big ? v : __builtin_bswap16(v);
}
inline uint32_t LoadU32BE(const void* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return std::endian::native == std::endian::big ? v : __builtin_bswap32(v);
}
inline uint16_t LoadU16LE(const void* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return std::endian::native == std::endian::little ? v : __builtin_bswap16(v);
}
inline uint32_t LoadU32LE(const void* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return std::endian::native == std::endian::little ? v : __builtin_bswap32(v);
}
inline int16_t LoadI16BE(const void* p) {
    return static_cast<int16_t>(LoadU16BE(p));
}
inline int32_t LoadI32BE(const void* p) {
    return static_cast<int32_t>(LoadU32BE(p));
}
inline int16_t LoadI16LE(const void* p) {
    return static_cast<int16_t>(LoadU16LE(p));
}
inline float LoadF32BE(const void* p) {
    return std::bit_cast<float>(LoadU32BE(p));
}
inline float LoadF32LE(const void* p) {
    return std::bit_cast<float>(LoadU32LE(p));
}

inline void StoreU16BE(void* p, uint16_t v) {
    if constexpr (std::endian::native != std::endian::big) v = __builtin_bswap16(v);
    std::memcpy(p, &v, 2);
}
inline void StoreU32BE(void* p, uint32_t v) {
    if constexpr (std::endian::native != std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}
inline void StoreU16LE(void* p, uint16_t v) {
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap16(v);
    std::memcpy(p, &v, 2);
}
inline void StoreU32LE(void* p, uint32_t v) {
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}
inline void StoreI16BE(void* p, int16_t v) {
    StoreU16BE(p, static_cast<uint16_t>(v));
}
inline void StoreI32BE(void* p, int32_t v) {
    StoreU32BE(p, static_cast<uint32_t>(v));
}
inline void StoreF32BE(void* p, float v) {
    StoreU32BE(p, std::bit_cast<uint32_t>(v));
}
inline void StoreF32LE(void* p, float v) {
    StoreU32LE(p, std::bit_cast<uint32_t>(v));
}

// Turns `count` 32-bit (16-bit) values stored in the given byte order into native order in
// place: one pass over a whole row instead of one call per value.
void BigEndianToNative32(uint32_t* values, size_t count);
void BigEndianToNative16(uint16_t* values, size_t count);
void LittleEndianToNative16(uint16_t* values, size_t count);
// The same swaps from native order to the file's order.
inline void NativeToBigEndian32(uint32_t* values, size_t count) {
    BigEndianToNative32(values, count);
}
inline void NativeToBigEndian16(uint16_t* values, size_t count) {
    BigEndianToNative16(values, count);
}
inline void NativeToLittleEndian16(uint16_t* values, size_t count) {
    LittleEndianToNative16(values, count);
}

// Reads a file front to back. Every read says whether all requested bytes were there; the
// reader knows the file's size, so callers check declared block sizes against Remaining()
// before they allocate.
class BinaryFileReader {
public:
    BinaryFileReader() = default;
    ~BinaryFileReader();
    BinaryFileReader(const BinaryFileReader&) = delete;
    BinaryFileReader& operator=(const BinaryFileReader&) = delete;

    bool Open(const std::string& path);  // false when the file cannot be opened for reading
    uint64_t Size() const { return size_; }
    uint64_t Position() const { return position_; }
    uint64_t Remaining() const { return size_ - position_; }

    // False (and nothing useful in `buffer`) when fewer than n bytes are left or reading fails.
    bool Read(void* buffer, size_t n);
    bool Skip(uint64_t n);
    bool ReadI16LE(int16_t& v);
    bool ReadU8(uint8_t& v);
    bool ReadF32LE(float& v);

private:
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

// Reads a rows × cols grid of fixed-size raw values into the surface's rows, a block of whole
// rows at a time (small enough to stay in cache), and rebuilds its statistics in row-major
// order. `convert(raw, out, cols)` turns one raw row into heights (InvalidPixelValue for
// invalid ones). The surface must already be sized; after row r the progress is
// percent(r, rows). False at a short read (the rows read so far stay).
template <typename Convert>
bool ReadGridRows(BinaryFileReader& in, ISurface& surface, int rows, int cols, size_t bytesPerValue,
                  Convert convert, ILongOperation& op,
                  int (*percent)(int64_t done, int64_t count) = UnitPercent) {
    constexpr size_t kBlockBytes = size_t{1} << 18;
    Stats& stats = surface.GetStats();
    stats.Reset();
    if (rows <= 0 || cols <= 0) return true;
    stats.Reserve(static_cast<int64_t>(rows) * cols);
    const size_t rowBytes = static_cast<size_t>(cols) * bytesPerValue;
    const int blockRows = static_cast<int>(std::max<size_t>(1, kBlockBytes / rowBytes));
    std::vector<unsigned char> block(static_cast<size_t>(std::min(blockRows, rows)) * rowBytes);
    for (int first = 0; first < rows; first += blockRows) {
        const int count = std::min(blockRows, rows - first);
        if (!in.Read(block.data(), static_cast<size_t>(count) * rowBytes)) return false;
        for (int i = 0; i < count; ++i) {
            double* out = surface.RowPtr(first + i);
            convert(block.data() + static_cast<size_t>(i) * rowBytes, out, cols);
            stats.AddValid(out, cols, InvalidPixelValue);
            op.SetProgress(percent(first + i, rows));
        }
    }
    return true;
}

// The factor a writer of whole-number counts applies to every stored value so that no height
// is lost: 1 when every valid value is a whole number in [lowest, highest] other than
// `reserved` (the format's no-data count), else the factor that brings the largest magnitude
// to `largestScaled`.
inline double WholeCountFactor(ISurface& surface, double lowest, double highest, double reserved,
                               double largestScaled) {
    GridSize size = surface.GetSize();
    bool asTheyAre = true;
    double largest = 0.0;
    for (int r = 0; r < size.height; ++r) {
        const double* row = surface.RowPtr(r);
        for (int c = 0; c < size.width; ++c) {
            double v = row[c];
            if (v == InvalidPixelValue || !std::isfinite(v)) continue;
            largest = std::max(largest, std::fabs(v));
            if (v != std::trunc(v) || v < lowest || v > highest || v == reserved) asTheyAre = false;
        }
    }
    return asTheyAre || largest == 0.0 ? 1.0 : largestScaled / largest;
}

// Writes a file front to back; the first failure sticks, and Close reports whether every byte
// reached the file.
class BinaryFileWriter {
public:
    BinaryFileWriter() = default;
    ~BinaryFileWriter();
    BinaryFileWriter(const BinaryFileWriter&) = delete;
    BinaryFileWriter& operator=(const BinaryFileWriter&) = delete;

    bool Open(const std::string& path);  // creates or truncates
    bool Write(const void* data, size_t n);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    bool WriteI16LE(int16_t v);
    bool WriteF32LE(float v);
    bool Ok() const { return file_ != nullptr && ok_; }
    bool Close();

private:
    std::FILE* file_ = nullptr;
    bool ok_ = true;
};

// The texts shown when a binary file ends before its declared contents.
inline constexpr const char* kUnexpectedEndOfFile = "Error: Unexpected end of file";
// Shows the end-of-file message followed by "Can't read <path>".
void ShowUnexpectedEnd(const std::string& path);
// Shows "Can't read <path>".
void ShowCantRead(const std::string& path);
// Shows "Can't save <path>".
void ShowCantSave(const std::string& path);

}  // namespace orvane
