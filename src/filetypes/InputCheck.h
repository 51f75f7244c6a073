// The one check of declared sizes against the bytes really present, used by every reader
// before it allocates.
#pragma once

#include <cstdint>

namespace orvane {

// The most pixels any grid may have (the statistics count them in a signed 32-bit count).
inline constexpr int64_t kMaxGridPixels = 2147483647;

// True when `count` items of `itemSize` bytes can be read from `available` bytes: counts are
// not negative and the product neither overflows nor exceeds what is there.
inline bool FitsIn(int64_t count, uint64_t itemSize, uint64_t available) {
    if (count < 0) return false;
    if (itemSize != 0 && static_cast<uint64_t>(count) > available / itemSize) return false;
    return true;
}

// True when a rows × cols grid of `bytesPerPixel` values is a sane size (both positive, at
// most kMaxGridPixels pixels) and its bytes can come from `available` bytes.
inline bool GridFitsIn(int64_t rows, int64_t cols, uint64_t bytesPerPixel, uint64_t available) {
    if (rows <= 0 || cols <= 0) return false;
    if (rows > kMaxGridPixels / cols) return false;
    return FitsIn(rows * cols, bytesPerPixel, available);
}

}  // namespace orvane
