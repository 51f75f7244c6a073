// Surfaces rendered in false colour through a FalseColorLookup's table, several values at a time.
#include <atomic>
#include <cstring>

#include "display/FalseColorLookup.h"
#include "display/RenderSampling.h"

// The kernels below pass 256-bit vectors between functions that are always inlined into one
// compiled for AVX2, so no call with the vector ABI ever happens; GCC notes the ABI anyway.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace orvane {
namespace {

using detail::FalseColorPlacement;

// N values at a time (GCC/Clang vector extension): heights and fractions, their 64-bit masks,
// and the 32-bit word numbers and pixels.
template <int N>
struct Lanes;
template <>
struct Lanes<2> {
    using Values = double __attribute__((vector_size(16)));
    using Bits = long long __attribute__((vector_size(16)));
    using Words = int32_t __attribute__((vector_size(8)));
    using Pixels = uint32_t __attribute__((vector_size(8)));
};
template <>
struct Lanes<4> {
    using Values = double __attribute__((vector_size(32)));
    using Bits = long long __attribute__((vector_size(32)));
    using Words = int32_t __attribute__((vector_size(16)));
    using Pixels = uint32_t __attribute__((vector_size(16)));
};

// The heights of a run of bitmap pixels: one data row read through the column of every pixel
// (the bitmap does not rotate the data), or data offsets of which −1 lies outside the grid.
struct ColumnSource {
    static constexpr bool kMayBeOutside = false;
    const double* row;
    const int32_t* columns;
    int64_t Offset(int k) const { return columns[k]; }
    const double* Base() const { return row; }
};
struct OffsetSource {
    static constexpr bool kMayBeOutside = true;
    const double* heights;
    const int64_t* offsets;
    int64_t Offset(int k) const { return offsets[k]; }
    const double* Base() const { return heights; }
};

// Whether any lane of a pixel vector is `value`.
template <class P>
__attribute__((always_inline)) inline bool AnyLaneIs(P pixels, uint32_t value) {
    const P same = reinterpret_cast<P>(pixels == value);
    uint64_t halves[sizeof(P) / sizeof(uint64_t)];
    std::memcpy(halves, &same, sizeof halves);
    uint64_t any = 0;
    for (uint64_t h : halves) any |= h;
    return any != 0;
}

// Colours of n bitmap pixels into out[0 … n − 1]. Every lane computes the display value and the
// fraction of the limits as FalseColorLookup::operator() does, with the same operations in the
// same order (no fused multiply-adds), and takes the word of its quarter slice: its colour but
// for the marker, where the lane is placed by operator() itself (a value at a change or in a
// slice that asks MapValue, the upper limit itself, a NaN). So is the tail of the run that does
// not fill N lanes.
template <int N, class Convert, class Source>
__attribute__((always_inline)) inline void PlaceRun(const FalseColorLookup& lookup,
                                                    const FalseColorPlacement& p, Convert convert,
                                                    Source source, int n, uint32_t outside,
                                                    uint32_t* out) {
    using V = typename Lanes<N>::Values;
    using B = typename Lanes<N>::Bits;
    using W = typename Lanes<N>::Words;
    using P = typename Lanes<N>::Pixels;
    const V lower = V{} + p.lower, upper = V{} + p.upper, toQuarter = V{} + p.toQuarter;
    const V invalidValue = V{} + InvalidPixelValue;
    const V quarters = V{} + double{detail::kQuarterWords};
    const V invalidWord = V{} + double{detail::kInvalidWord};
    const V beyondWord = V{} + static_cast<double>(p.beyondWord);
    const V markerWord = V{} + double{detail::kMarkerWord};
    // Held apart from `p`, which the stores to `out` might otherwise overwrite for all the
    // compiler knows.
    const uint32_t* table = p.words;
    const uint32_t marker = p.marker;
    const double* base = source.Base();
    int k = 0;
    for (; k + N <= n; k += N) {
        V stored;
        B off{};
        if constexpr (Source::kMayBeOutside) {
            B offsets;
            for (int j = 0; j < N; ++j) offsets[j] = source.Offset(k + j);
            off = offsets < 0;
            offsets &= ~off;
            for (int j = 0; j < N; ++j) stored[j] = base[offsets[j]];
        } else {
            for (int j = 0; j < N; ++j) stored[j] = base[source.Offset(k + j)];
        }
        const V value = stored == invalidValue ? invalidValue : convert(stored);
        // The invalid value lies beyond the limits of every lookup with a table. A NaN is
        // neither beyond them nor in the table.
        const B beyond = (value < lower) | (value > upper);
        const V quarter = (value - lower) * toQuarter;
        const V special = value == invalidValue ? invalidWord : beyondWord;
        const V word = beyond ? special : quarter < quarters ? quarter : markerWord;
        const P words = reinterpret_cast<P>(__builtin_convertvector(word, W));
        P pixels;
        for (int j = 0; j < N; ++j) pixels[j] = table[words[j]];
        if constexpr (Source::kMayBeOutside) {
            const W offGrid = __builtin_convertvector(off, W);
            pixels = offGrid ? P{} + outside : pixels;
        }
        std::memcpy(out + k, &pixels, sizeof pixels);
        if (AnyLaneIs(pixels, marker))
            for (int j = 0; j < N; ++j)
                if (pixels[j] == marker && !(Source::kMayBeOutside && off[j]))
                    out[k + j] = lookup(value[j]);
    }
    for (; k < n; ++k) {
        const int64_t offset = source.Offset(k);
        if (Source::kMayBeOutside && offset < 0) {
            out[k] = outside;
            continue;
        }
        const double stored = base[offset];
        out[k] = lookup(stored == InvalidPixelValue ? InvalidPixelValue : convert(stored));
    }
}

// Stored heights to display units, N at a time, as detail::Interpretation does one.
template <bool Divide, bool Multiply>
struct Conversion {
    double intrinsicScale, interpretScale;
    template <class V>
    __attribute__((always_inline)) V operator()(V stored) const {
        if constexpr (Divide) stored /= intrinsicScale;
        if constexpr (Multiply) stored *= interpretScale;
        return stored;
    }
};

struct Job {
    const RenderSampler* sampler;
    const double* heights;
    const FalseColorLookup* lookup;
    FalseColorPlacement placement;
    double intrinsicScale, interpretScale;
    uint32_t outside;
    uint32_t* pixels;
};

// Doubles per cache line, and the bitmap pixels coloured between two rounds of prefetching.
constexpr int64_t kLineValues = 64 / sizeof(double);
constexpr int kChunk = 128;

// Bitmap rows [begin, end), as detail::RenderSurfaceRows renders them.
template <int N, bool Divide, bool Multiply>
__attribute__((always_inline)) inline void ColourRows(const Job& job, int begin, int end) {
    const RenderSampler& sampler = *job.sampler;
    const int cols = sampler.Grid().cols;
    const Conversion<Divide, Multiply> convert{job.intrinsicScale, job.interpretScale};
    if (sampler.Separable()) {
        const int32_t* columns = sampler.SourceColumns();
        const int first = sampler.InsideBegin(), last = sampler.InsideEnd();
        // The data a row reads, in whole cache lines from its first column's.
        const int64_t lineOffset = last > first ? columns[first] / kLineValues * kLineValues : 0;
        const int64_t lines = last > first ? (columns[last - 1] - lineOffset) / kLineValues + 1 : 0;
        for (int r = begin; r < end; ++r) {
            uint32_t* out = job.pixels + static_cast<size_t>(r) * static_cast<size_t>(cols);
            const int64_t row = sampler.SourceRow(r);
            if (row < 0) {
                std::fill(out, out + cols, job.outside);
                continue;
            }
            std::fill(out, out + first, job.outside);
            const double* source = job.heights + row * sampler.Stride();
            // The rows a bitmap reads lie apart, so the processor's own prefetching starts
            // anew with every one; the next row is asked for while this one is coloured.
            const int64_t nextRow = r + 1 < end ? sampler.SourceRow(r + 1) : -1;
            const double* next =
                job.heights + std::max<int64_t>(nextRow, 0) * sampler.Stride() + lineOffset;
            const int n = last - first;
            int64_t line = nextRow < 0 ? lines : 0;
            for (int c0 = 0; c0 < n; c0 += kChunk) {
                const int c1 = std::min(n, c0 + kChunk);
                for (const int64_t until = lines * c1 / n; line < until; ++line)
                    __builtin_prefetch(next + line * kLineValues);
                PlaceRun<N>(*job.lookup, job.placement, convert,
                            ColumnSource{source, columns + first + c0}, c1 - c0, job.outside,
                            out + first + c0);
            }
            std::fill(out + last, out + cols, job.outside);
        }
        return;
    }
    constexpr int kTileRows = 64, kTileCols = 256;
    int64_t offsets[kTileCols];
    for (int r0 = begin; r0 < end; r0 += kTileRows) {
        const int r1 = std::min(end, r0 + kTileRows);
        for (int c0 = 0; c0 < cols; c0 += kTileCols) {
            const int n = std::min(cols, c0 + kTileCols) - c0;
            for (int r = r0; r < r1; ++r) {
                sampler.RowOffsets(r, c0, c0 + n, offsets);
                uint32_t* out =
                    job.pixels + static_cast<size_t>(r) * static_cast<size_t>(cols) + c0;
                PlaceRun<N>(*job.lookup, job.placement, convert, OffsetSource{job.heights, offsets},
                            n, job.outside, out);
            }
        }
    }
}

using RowsFunction = void (*)(const Job&, int, int);

template <bool Divide, bool Multiply>
void ColourRowsTwoLanes(const Job& job, int begin, int end) {
    ColourRows<2, Divide, Multiply>(job, begin, end);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define ORVANE_HAS_AVX2_CLONE 1
// Four lanes with the 256-bit instructions of processors that have them.
template <bool Divide, bool Multiply>
__attribute__((target("avx2"))) void ColourRowsAvx2(const Job& job, int begin, int end) {
    ColourRows<4, Divide, Multiply>(job, begin, end);
}
#endif

template <bool Divide, bool Multiply>
RowsFunction ChooseRows(bool twoLanesOnly) {
#if defined(ORVANE_HAS_AVX2_CLONE)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && !twoLanesOnly) return ColourRowsAvx2<Divide, Multiply>;
#endif
    return ColourRowsTwoLanes<Divide, Multiply>;
}

}  // namespace

void RenderSurfaceColours(const RenderSampler& sampler, const Surface& surface, uint32_t outside,
                          const FalseColorLookup& lookup, uint32_t* pixels, bool twoLanesOnly) {
    if (!lookup.UsesTable()) {
        RenderSurface(sampler, surface, outside, lookup, pixels);
        return;
    }
    const RenderGrid& grid = sampler.Grid();
    if (grid.Empty()) return;
    if (surface.Rows() <= 0 || surface.Cols() <= 0) {
        std::fill(pixels, pixels + static_cast<size_t>(grid.cols) * grid.rows, outside);
        return;
    }
    const double is = surface.HeightUnits().intrinsicScale;
    const double ip = surface.HeightUnits().interpretScale;
    const Job job{&sampler, surface.RowPtr(0), &lookup, lookup.Placement(), is,
                  ip,       outside,           pixels};
    const RowsFunction rows = is == 1.0   ? ip == 1.0 ? ChooseRows<false, false>(twoLanesOnly)
                                                      : ChooseRows<false, true>(twoLanesOnly)
                                : ip == 1.0 ? ChooseRows<true, false>(twoLanesOnly)
                                          : ChooseRows<true, true>(twoLanesOnly);
    // The threads take bands of rows from a common count instead of equal shares: on a machine
    // busy with other work one of them may be held up, and the others then render its rows.
    constexpr int kBandRows = 16;
    std::atomic<int> nextBand{0};
    ParallelRows(grid.rows, 64, RowWorkerCount(), [&](int, int, int) {
        for (int begin;
             (begin = nextBand.fetch_add(kBandRows, std::memory_order_relaxed)) < grid.rows;)
            rows(job, begin, std::min(grid.rows, begin + kBandRows));
    });
}

}  // namespace orvane
