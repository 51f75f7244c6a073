// The false-colour table of the modes whose colour depends on the fraction of the limits only.
#include "display/FalseColorLookup.h"

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace orvane {

namespace {

using detail::kNoChange;
using detail::kSliceBits;
using detail::kSlices;
constexpr double kAskMapValue = std::numeric_limits<double>::quiet_NaN();
// The one slice of a lookup without a table: every value goes to Place.
constexpr detail::FalseColorSlice kNoSlice{kAskMapValue, 0, 0};

int ModeIndex(PaletteMode mode) {
    switch (mode) {
        case PaletteMode::Color:
            return 0;
        case PaletteMode::StretchedGrayscale:
            return 1;
        default:
            return -1;
    }
}

}  // namespace

struct FalseColorLookup::Table {
    std::vector<detail::FalseColorSlice> slices;
    std::vector<uint32_t> words;  // detail::FalseColorPlacement
    uint32_t marker = 0;
};

namespace {

using Table = FalseColorLookup::Table;

// The colour of fraction h: MapValue(h, 1, 0) computes the fraction (h − 0)/(1 − 0) = h exactly,
// so it is the colour of every value whose fraction of its limits is h.
struct FractionColour {
    CFalseColor falseColor;
    PaletteMode mode;
    ColorValue operator()(double h) const { return falseColor.MapValue(h, 1.0, 0.0, mode); }
};

// The smallest fraction in (a, b] whose colour differs from that of a, given that b's does.
// Non-negative doubles order as their bit patterns, so the bisection runs over those.
double FirstChange(const FractionColour& colourOf, double a, double b, ColorValue colourOfA) {
    uint64_t low = std::bit_cast<uint64_t>(a), high = std::bit_cast<uint64_t>(b);
    while (high - low > 1) {
        const uint64_t mid = low + (high - low) / 2;
        if (colourOf(std::bit_cast<double>(mid)) == colourOfA)
            low = mid;
        else
            high = mid;
    }
    return std::bit_cast<double>(high);
}

// The colour is taken as one over a stretch when its two ends and its middle agree. That holds
// for the modes with a table: Stretched Grayscale only rises, and each channel of the Color mode
// moves by at most 0.03 of a level across a slice and turns either at level 0 (where it stays
// 0) or at least 0.06 of a level away from a whole level, so no change goes and comes back
// within a slice. (Stretched Color has no table: its hue wraps through 360 in single precision
// and gives a few values a colour of their own in the middle of a slice.)
bool Uniform(const FractionColour& colourOf, double a, double b, ColorValue colour) {
    return colourOf(b) == colour && colourOf(a + (b - a) / 2) == colour;
}

std::unique_ptr<Table> BuildTable(PaletteMode mode) {
    const FractionColour colourOf{CFalseColor(), mode};
    auto table = std::make_unique<Table>();
    table->slices.resize(kSlices);
    for (int i = 0; i < kSlices; ++i) {
        const double start = std::ldexp(static_cast<double>(i), -kSliceBits);
        const double last =
            std::nextafter(std::ldexp(static_cast<double>(i + 1), -kSliceBits), 0.0);
        detail::FalseColorSlice& slice = table->slices[static_cast<size_t>(i)];
        slice.colour = slice.after = colourOf(start);
        slice.at = kNoChange;
        if (Uniform(colourOf, start, last, slice.colour)) continue;
        const double change = FirstChange(colourOf, start, last, slice.colour);
        slice.after = colourOf(change);
        slice.at = Uniform(colourOf, change, last, slice.after) ? std::ldexp(change, kSliceBits)
                                                                : kAskMapValue;
    }
    // A value may be placed in the slice next to its own when it lies within rounding distance
    // of their common edge; both slices then give the same colour, unless the colour changes
    // right at the edge. Those two slices ask MapValue.
    for (int i = 1; i < kSlices; ++i) {
        const double edge = std::ldexp(static_cast<double>(i), -kSliceBits);
        if (colourOf(std::nextafter(edge, 0.0)) != colourOf(edge)) {
            table->slices[static_cast<size_t>(i - 1)].at = kAskMapValue;
            table->slices[static_cast<size_t>(i)].at = kAskMapValue;
        }
    }
    return table;
}

// The quarter words of a table whose slices are encoded. A quarter [start, end) of a slice
// takes the colour below its change when all its values lie more than the margin below the
// change, the colour after it when they all lie more than the margin above; the margin is
// doubled so that the rounding of at ± margin cannot matter.
void AddQuarterWords(Table& table, PaletteMode mode, PixelEncoding encoding) {
    constexpr uint32_t kFlipped = 1u << 24;
    table.marker = EncodePixel(0, encoding) ^ kFlipped;
    table.words.resize(detail::kQuarterWords + 3);
    for (int i = 0; i < kSlices; ++i) {
        const detail::FalseColorSlice& s = table.slices[static_cast<size_t>(i)];
        for (int q = 0; q < detail::kQuarters; ++q) {
            const double start = i + static_cast<double>(q) / detail::kQuarters;
            const double end = i + static_cast<double>(q + 1) / detail::kQuarters;
            uint32_t word = table.marker;
            if (s.at == kNoChange)
                word = s.colour;
            else if (end <= s.at - 2 * detail::kSliceMargin)
                word = s.colour;
            else if (start > s.at + 2 * detail::kSliceMargin)
                word = s.after;
            table.words[static_cast<size_t>(i) * detail::kQuarters + q] = word;
        }
    }
    const CFalseColor falseColor;
    table.words[detail::kInvalidWord] =
        EncodePixel(falseColor.MapValue(InvalidPixelValue, 1.0, 0.0, mode), encoding);
    table.words[detail::kBeyondWord] = EncodePixel(
        falseColor.MapValue(std::numeric_limits<double>::infinity(), 1.0, 0.0, mode), encoding);
    table.words[detail::kMarkerWord] = table.marker;
}

std::unique_ptr<Table> Encoded(const Table& source, PixelEncoding encoding) {
    auto table = std::make_unique<Table>(source);
    for (detail::FalseColorSlice& s : table->slices) {
        s.colour = EncodePixel(s.colour, encoding);
        s.after = EncodePixel(s.after, encoding);
    }
    return table;
}

// The tables of the two modes in both encodings, built on first use.
const Table* TableFor(PaletteMode mode, PixelEncoding encoding) {
    constexpr int kModes = 2;
    static std::once_flag built[kModes];
    static std::unique_ptr<Table> tables[kModes][2];
    const int index = ModeIndex(mode);
    if (index < 0) return nullptr;
    std::call_once(built[index], [&] {
        tables[index][0] = BuildTable(mode);
        tables[index][1] = Encoded(*tables[index][0], PixelEncoding::Argb32);
        AddQuarterWords(*tables[index][0], mode, PixelEncoding::ColorBits);
        AddQuarterWords(*tables[index][1], mode, PixelEncoding::Argb32);
    });
    return tables[index][encoding == PixelEncoding::ColorBits ? 0 : 1].get();
}

}  // namespace

bool FalseColorLookup::ModeHasTable(PaletteMode mode) {
    return ModeIndex(mode) >= 0;
}

FalseColorLookup::FalseColorLookup(const CFalseColor& falseColor, double upper, double lower,
                                   PaletteMode mode, PixelEncoding encoding, bool useTable,
                                   bool endColoursBeyond)
    : falseColor_(&falseColor),
      upper_(upper),
      lower_(lower),
      mode_(mode),
      encoding_(encoding),
      slices_(&kNoSlice),
      endColoursBeyond_(endColoursBeyond) {
    if (!useTable || !ModeHasTable(mode)) return;
    // Limits 0 and 0 mean "no data here"; others must be a finite ascending pair whose fraction
    // and slice scales are finite.
    if (upper == 0.0 && lower == 0.0) return;
    const double range = upper - lower;
    if (!std::isfinite(upper) || !std::isfinite(lower) || !(range > 0.0) || !std::isfinite(range))
        return;
    // Limits around the invalid value itself would let it pass for a height.
    if (lower <= InvalidPixelValue && InvalidPixelValue <= upper) return;
    const double toSlice = kSlices / range;
    if (!std::isfinite(toSlice)) return;
    toSlice_ = toSlice;
    invalid_ = Exact(InvalidPixelValue);
    // Every one of these modes gives values beyond the limits one colour.
    outside_ = Exact(std::numeric_limits<double>::infinity());
    below_ = Exact(lower);
    above_ = Exact(upper);
    table_ = TableFor(mode, encoding);
    slices_ = table_->slices.data();
}

detail::FalseColorPlacement FalseColorLookup::Placement() const {
    return {slices_,
            table_ ? table_->words.data() : nullptr,
            lower_,
            upper_,
            toSlice_,
            toSlice_ * detail::kQuarters,
            table_ ? table_->marker : 0,
            endColoursBeyond_ ? detail::kMarkerWord : detail::kBeyondWord};
}

uint32_t FalseColorLookup::Place(double value) const {
    if (!table_) return Exact(value);
    if (value == InvalidPixelValue) return invalid_;
    if (value > upper_ || value < lower_)
        return endColoursBeyond_ ? (value > upper_ ? above_ : below_) : outside_;
    // The fraction exactly as MapValue computes it.
    const double h = (value - lower_) / (upper_ - lower_);
    // A NaN fails this test; the upper limit itself (slice 32768) too.
    if (!(h >= 0.0 && h < 1.0)) return Exact(value);
    const detail::FalseColorSlice& slice =
        table_->slices[static_cast<size_t>(std::ldexp(h, kSliceBits))];
    if (std::isnan(slice.at)) return Exact(value);
    return std::ldexp(h, kSliceBits) < slice.at ? slice.colour : slice.after;
}

uint32_t FalseColorLookup::Exact(double value) const {
    if (endColoursBeyond_ && value != InvalidPixelValue) {
        if (value > upper_)
            value = upper_;
        else if (value < lower_)
            value = lower_;
    }
    return EncodePixel(falseColor_->MapValue(value, upper_, lower_, mode_), encoding_);
}

}  // namespace orvane
