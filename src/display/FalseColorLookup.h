// False colour for a whole bitmap at once: MapValue for one pair of display limits and one
// palette mode, answered from a table where the mode allows it, in the pixel encoding the
// caller draws with.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Surface.h"
#include "display/ColorValue.h"
#include "display/FalseColor.h"

namespace orvane {

// How a colour is laid out in a 32-bit pixel.
enum class PixelEncoding {
    ColorBits,  // a ColorValue: red in bits 0-7, green 8-15, blue 16-23, top byte 0
    Argb32,     // 0xFFRRGGBB: the opaque pixels of a paint device (QImage::Format_RGB32)
};

constexpr uint32_t EncodePixel(ColorValue c, PixelEncoding encoding) {
    if (encoding == PixelEncoding::ColorBits) return c;
    return 0xFF000000u | static_cast<uint32_t>(RedOf(c)) << 16 |
           static_cast<uint32_t>(GreenOf(c)) << 8 | BlueOf(c);
}

namespace detail {
// One slice of the fractions 0 … 1: the colour below `at` and the colour from `at` on, `at` in
// slices (the fraction × 32768, exact). `at` is +infinity where the colour does not change
// within the slice, and NaN where it changes more than once or right at the slice's edge (those
// values are asked of MapValue).
struct FalseColorSlice {
    double at;
    uint32_t colour;
    uint32_t after;
};
inline constexpr int kSliceBits = 15;
inline constexpr int kSlices = 1 << kSliceBits;
// A value placed by multiplying with 32768 / (upper − lower) instead of dividing by
// upper − lower lies within a few units of the last place of the quotient MapValue computes
// (times 32768): at most 1.3e-11 of a slice. Values nearer than this margin to a colour change
// are placed with the quotient itself.
inline constexpr double kSliceMargin = 1e-9;
inline constexpr double kNoChange = std::numeric_limits<double>::infinity();

// Placing many values at once: each slice is cut into kQuarters quarters, and a quarter holds
// one 32-bit word, the encoded colour of all its values or, where the colour changes within
// kSliceMargin of it or the slice asks MapValue, the marker (a pixel no colour of the encoding
// can be: bit 24 flipped). Word kQuarterWords is the colour of the invalid value, the next one
// the colour beyond the limits (neither depends on the limits in the modes with a table), the
// next one the marker again.
inline constexpr int kQuarterBits = 2;
inline constexpr int kQuarters = 1 << kQuarterBits;
inline constexpr int kQuarterWords = kSlices * kQuarters;
inline constexpr int kInvalidWord = kQuarterWords, kBeyondWord = kQuarterWords + 1,
                     kMarkerWord = kQuarterWords + 2;

// What code that places many values at once needs to place them as FalseColorLookup does: a
// value v of lower ≤ v ≤ upper with t = (v − lower) · toSlice < kSlices lies in slice trunc(t)
// of `slices` and in quarter trunc(t · kQuarters) (t · kQuarters = (v − lower) · toQuarter
// exactly) of `words`.
//
// A value beyond the limits takes word `beyondWord`: kBeyondWord, or kMarkerWord where values
// beyond the limits take the end colours (they are then handed to operator()).
struct FalseColorPlacement {
    const FalseColorSlice* slices;
    const uint32_t* words;
    double lower, upper, toSlice, toQuarter;
    uint32_t marker;
    int beyondWord;
};
}  // namespace detail

// The colour of every value exactly as CFalseColor::MapValue(value, upper, lower, mode) gives
// it, encoded. MapValue computes sines and divisions per value; a bitmap of millions of pixels
// asks it millions of times. In the modes whose colour depends only on the value's fraction
// h = (value − lower)/(upper − lower) of the limits and changes smoothly with it (Color and
// Stretched Grayscale), the colour is a step function of h: a table of 32768 equal slices of 0 … 1,
// built once per process and mode, holds each slice's colour and, in the slices where the colour
// changes once, the exact fraction where it does (found by bisection over the doubles). A value
// is then placed with one multiplication; values within rounding distance of a change are
// placed with the exact fraction, and the few slices where the colour changes more than once or
// right at their edge ask MapValue itself. The other modes, and limits that are not a finite
// ascending pair, always ask MapValue.
//
// Safe to call from several threads at once. The CFalseColor must outlive the lookup.
class FalseColorLookup {
public:
    // `useTable` false asks MapValue for every value (worth it for small bitmaps: the table of a
    // mode costs a few milliseconds the first time). With `endColoursBeyond` a value above the
    // upper limit takes the colour of the upper limit and one below the lower limit that of the
    // lower limit (the invalid value and NaN keep theirs), instead of the mode's out-of-range
    // colour.
    FalseColorLookup(const CFalseColor& falseColor, double upper, double lower, PaletteMode mode,
                     PixelEncoding encoding = PixelEncoding::ColorBits, bool useTable = true,
                     bool endColoursBeyond = false);

    uint32_t operator()(double value) const {
        // The invalid value never lies between the limits of a table; a NaN fails the test.
        if (value >= lower_ && value <= upper_) {
            // The fraction in slices: slice i holds i ≤ t < i + 1.
            const double t = (value - lower_) * toSlice_;
            // Rounding may put a value next to a slice edge into the neighbouring slice: the
            // table has the same colour on both sides of every edge, so that does not matter.
            const auto i = static_cast<uint32_t>(t);
            if (i < static_cast<uint32_t>(detail::kSlices)) {
                const detail::FalseColorSlice& slice = slices_[i];
                if (slice.at == detail::kNoChange) return slice.colour;
                if (std::fabs(t - slice.at) > detail::kSliceMargin) {
                    // Chosen without a branch: noisy heights fall on either side of a change at
                    // random, and a mispredicted branch costs more than the whole lookup.
                    const uint32_t below = 0u - static_cast<uint32_t>(t < slice.at);
                    return (slice.colour & below) | (slice.after & ~below);
                }
            }
        }
        return Place(value);
    }

    // Whether values are placed through the table (false: MapValue for each).
    bool UsesTable() const { return table_ != nullptr; }
    // Whether a mode has a table at all.
    static bool ModeHasTable(PaletteMode mode);
    // The table and its scales, for placing values in bulk; only with UsesTable(). A value
    // whose quarter holds the marker, the upper limit itself and a NaN must be handed to
    // operator().
    detail::FalseColorPlacement Placement() const;

    struct Table;

private:
    // Everything the table cannot place by multiplication alone.
    uint32_t Place(double value) const;
    uint32_t Exact(double value) const;

    const CFalseColor* falseColor_;
    double upper_, lower_;
    PaletteMode mode_;
    PixelEncoding encoding_;
    const Table* table_ = nullptr;
    // Without a table: one slice whose colours are unknown, so that every value goes to Place.
    const detail::FalseColorSlice* slices_;
    bool endColoursBeyond_ = false;
    uint32_t invalid_ = 0, outside_ = 0;
    uint32_t below_ = 0, above_ = 0;  // with endColoursBeyond_ and a table
    double toSlice_ = 0.0;            // slices per unit of value
};

}  // namespace orvane
