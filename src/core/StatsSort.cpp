// The in-place sorts of the values behind the percentiles: one thread or several. Built without
// strict aliasing: the key sort views the values' storage as 64-bit keys.
#include "core/StatsSort.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/Stats.h"
#include "platform/ParallelRows.h"

namespace orvane {
namespace {

// Two doubles in one vector register (GCC/Clang vector extension).
using Pair = double __attribute__((vector_size(2 * sizeof(double))));

// Order-preserving map of a double's bits to an unsigned key: negative numbers have all bits
// flipped, positive ones only the sign bit. NaNs get keys beyond the infinities, so the key
// order is total and the key sort is safe on any bit pattern.
inline uint64_t ToKey(uint64_t bits) {
    uint64_t mask =
        static_cast<uint64_t>(-static_cast<int64_t>(bits >> 63)) | 0x8000000000000000ull;
    return bits ^ mask;
}

inline uint64_t FromKey(uint64_t key) {
    uint64_t mask = ((key >> 63) - 1) | 0x8000000000000000ull;
    return key ^ mask;
}

template <class T>
void InsertionSort(T* a, int64_t n) {
    for (int64_t i = 1; i < n; ++i) {
        T v = a[i];
        int64_t j = i - 1;
        while (j >= 0 && v < a[j]) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = v;
    }
}

// Moves every element into its bucket in place (American flag sort step). `start` holds the
// first index of each bucket (buckets + 1 entries, the last one = n); `next` is scratch.
// With `prefetch`, each write also asks for the cache line two lines further along the same
// bucket: the writes go to many buckets at once, more streams than the hardware follows, and
// every step of a cycle waits for the previous one, so a miss costs its full latency.
template <class T, class Digit>
void PermuteIntoBuckets(T* a, const int64_t* start, int64_t* next, int buckets, Digit digit,
                        bool prefetch) {
    for (int b = 0; b < buckets; ++b) next[b] = start[b];
    const int64_t last = start[buckets] - 1;
    for (int b = 0; b < buckets; ++b) {
        int64_t end = start[b + 1];
        while (next[b] < end) {
            T v = a[next[b]];
            int d = digit(v);
            while (d != b) {
                int64_t p = next[d]++;
                if (prefetch) __builtin_prefetch(&a[std::min(p + 16, last)], 1);
                std::swap(v, a[p]);
                d = digit(v);
            }
            a[next[b]++] = v;
        }
    }
}

// In-place most-significant-digit radix sort of keys, 8 bits per level; levels whose digit is
// the same for every key are skipped without moving anything.
void KeyRadixSort(uint64_t* a, int64_t n, int shift) {
    while (true) {
        if (n <= 48) {
            InsertionSort(a, n);
            return;
        }
        int64_t count[256] = {};
        for (int64_t i = 0; i < n; ++i) ++count[(a[i] >> shift) & 0xFF];
        if (count[(a[0] >> shift) & 0xFF] == n) {
            if (shift == 0) return;
            shift -= 8;
            continue;
        }
        int64_t start[257], next[256];
        start[0] = 0;
        for (int b = 0; b < 256; ++b) start[b + 1] = start[b] + count[b];
        PermuteIntoBuckets(
            a, start, next, 256,
            [shift](uint64_t v) { return static_cast<int>((v >> shift) & 0xFF); }, n > 65536);
        if (shift == 0) return;
        for (int b = 0; b < 256; ++b)
            if (count[b] > 1) KeyRadixSort(a + start[b], count[b], shift - 8);
        return;
    }
}

// Sorts any doubles, NaNs included, by their keys. The keys share the values' storage (the
// conversion is done in place through memcpy), so no second array is needed; this file is
// built without strict aliasing for the uint64_t view of the same memory.
void SortByKeys(double* values, int64_t n) {
    uint64_t* keys = reinterpret_cast<uint64_t*>(values);
    for (int64_t i = 0; i < n; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &values[i], 8);
        bits = ToKey(bits);
        std::memcpy(&values[i], &bits, 8);
    }
    KeyRadixSort(keys, n, 56);
    for (int64_t i = 0; i < n; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &values[i], 8);
        bits = FromKey(bits);
        std::memcpy(&values[i], &bits, 8);
    }
}

constexpr int64_t kInsertionLimit = 32;
// Above this many values a level works in place; at or below it the values go through a
// scratch buffer of at most this size (512 KiB), which is much faster than the in-place cycles.
constexpr int64_t kScratchValues = 65536;
constexpr int kInPlaceBuckets = 1024;
constexpr int64_t kMaxScratchBuckets = 16384;
constexpr int kMaxSpreadDepth = 8;

// Distribution sort of doubles: each level spreads the values over buckets of equal width
// between their minimum and maximum, then sorts each bucket the same way. Measured heights are
// smooth and dense, so two levels reach buckets of a handful of values, which insertion sort
// finishes. The bucket index is a monotone function of the value ((v − min) × scale, truncated
// and clamped), so bucket order is value order. Values that keep landing in one bucket (spread
// over many orders of magnitude) go to the key sort after a few levels, and so do NaNs and
// infinities, which have no place on a linear scale; the key sort bounds the work for any data.
class SpreadSorter {
public:
    explicit SpreadSorter(int64_t n) : scratch_(static_cast<size_t>(std::min(n, kScratchValues))) {}

    void Sort(double* a, int64_t n, int depth) {
        // Buckets below the first level hold no NaN or infinity (the first level checked).
        if (depth > 0 && n <= kInsertionLimit) {
            InsertionSort(a, n);
            return;
        }
        double mn = a[0], mx = a[0];
        bool nan = false;
        for (int64_t i = 0; i < n; ++i) {
            double v = a[i];
            nan |= v != v;
            if (v < mn) mn = v;
            if (v > mx) mx = v;
        }
        if (nan || !std::isfinite(mn) || !std::isfinite(mx)) {
            SortByKeys(a, n);
            return;
        }
        if (mn == mx) return;
        if (n <= kInsertionLimit) {
            InsertionSort(a, n);
            return;
        }
        int buckets = n <= kScratchValues
                          ? static_cast<int>(std::clamp<int64_t>(n / 4, 2, kMaxScratchBuckets))
                          : kInPlaceBuckets;
        double scale = buckets / (mx - mn);
        if (depth >= kMaxSpreadDepth || !std::isfinite(scale) || !(scale > 0)) {
            SortByKeys(a, n);
            return;
        }
        const int top = buckets - 1;
        auto digit = [mn, scale, top](double v) {
            double f = (v - mn) * scale;
            return f < top ? static_cast<int>(f) : top;
        };
        std::vector<int64_t> start(static_cast<size_t>(buckets) + 1, 0);
        for (int64_t i = 0; i < n; ++i) ++start[digit(a[i]) + 1];
        for (int b = 0; b < buckets; ++b) start[b + 1] += start[b];
        if (n <= kScratchValues) {
            std::vector<int64_t> next(start.begin(), start.end() - 1);
            double* out = scratch_.data();
            for (int64_t i = 0; i < n; ++i) {
                double v = a[i];
                out[next[digit(v)]++] = v;
            }
            std::copy(out, out + n, a);
        } else {
            std::vector<int64_t> next(static_cast<size_t>(buckets));
            PermuteIntoBuckets(a, start.data(), next.data(), buckets, digit, true);
        }
        for (int b = 0; b < buckets; ++b) {
            int64_t size = start[b + 1] - start[b];
            if (size > 1) Sort(a + start[b], size, depth + 1);
        }
    }

private:
    std::vector<double> scratch_;
};

// The extremes of n > 0 values, and whether all are finite: two pairs of lanes, so that the
// comparisons do not wait for each other; v × 0 is NaN exactly for NaNs and infinities.
struct Extremes {
    double min, max;
    bool finite;
};

Extremes ExtremesOf(const double* v, int64_t n) {
    Pair lo01 = {v[0], v[0]}, lo23 = lo01, hi01 = lo01, hi23 = lo01;
    Pair bad01 = {0, 0}, bad23 = {0, 0};
    int64_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Pair a = {v[k], v[k + 1]}, b = {v[k + 2], v[k + 3]};
        lo01 = a < lo01 ? a : lo01;
        lo23 = b < lo23 ? b : lo23;
        hi01 = a > hi01 ? a : hi01;
        hi23 = b > hi23 ? b : hi23;
        bad01 += a * 0.0;
        bad23 += b * 0.0;
    }
    double lo = std::min(std::min(lo01[0], lo01[1]), std::min(lo23[0], lo23[1]));
    double hi = std::max(std::max(hi01[0], hi01[1]), std::max(hi23[0], hi23[1]));
    double bad = (bad01[0] + bad01[1]) + (bad23[0] + bad23[1]);
    for (; k < n; ++k) {
        lo = v[k] < lo ? v[k] : lo;
        hi = v[k] > hi ? v[k] : hi;
        bad += v[k] * 0.0;
    }
    return {lo, hi, bad == 0.0};
}

// The same distribution sort, tuned for the parallel sort: the in-place levels spread over
// fewer buckets (256 cursors stay in the first-level cache, so the permutation cycles run
// faster), and the levels that go through scratch spread over as many buckets as values, so the
// buckets hold about one value and one insertion sort over the whole range finishes them.
class BucketSorter {
public:
    static constexpr int kInPlaceBuckets = 256;
    static constexpr int64_t kMaxBuckets = kScratchValues;

    explicit BucketSorter(int64_t n)
        : scratch_(static_cast<size_t>(std::min(n, kScratchValues))),
          ends_(static_cast<size_t>(kMaxBuckets) + 1) {}

    // A range of values left for a later Sort at `depth`.
    struct Part {
        double* begin;
        int64_t size;
        int depth;
    };

    void Sort(double* a, int64_t n, int depth) {
        if (depth > 0 && n <= kInsertionLimit) {
            InsertionSort(a, n);
            return;
        }
        Level(a, n, depth, nullptr);
    }

    // One level of Sort over a range of more than kScratchValues values: spreads them in place
    // and hands the buckets to `parts` instead of sorting them (or the whole range, when it
    // needs no spreading or other handling).
    void Spread(double* a, int64_t n, std::vector<Part>& parts) {
        if (n <= kScratchValues) {
            parts.push_back({a, n, 0});
            return;
        }
        Level(a, n, 0, &parts);
    }

private:
    void Level(double* a, int64_t n, int depth, std::vector<Part>* parts) {
        const auto [mn, mx, finite] = ExtremesOf(a, n);
        if (!finite) {
            SortByKeys(a, n);
            return;
        }
        if (mn == mx) return;
        if (n <= kInsertionLimit) {
            InsertionSort(a, n);
            return;
        }
        const bool inPlace = n > kScratchValues;
        const int buckets =
            inPlace ? kInPlaceBuckets : static_cast<int>(std::clamp<int64_t>(n, 2, kMaxBuckets));
        const double scale = buckets / (mx - mn);
        if (depth >= kMaxSpreadDepth || !std::isfinite(scale) || !(scale > 0)) {
            SortByKeys(a, n);
            return;
        }
        const int top = buckets - 1;
        auto digit = [mn, scale, top](double v) {
            const double f = (v - mn) * scale;
            return f < top ? static_cast<int>(f) : top;
        };
        if (inPlace) {
            int64_t start[kInPlaceBuckets + 1] = {}, next[kInPlaceBuckets];
            for (int64_t i = 0; i < n; ++i) ++start[digit(a[i]) + 1];
            for (int b = 0; b < buckets; ++b) start[b + 1] += start[b];
            PermuteIntoBuckets(a, start, next, buckets, digit, true);
            for (int b = 0; b < buckets; ++b) {
                const int64_t size = start[b + 1] - start[b];
                if (size <= 1) continue;
                if (parts)
                    parts->push_back({a + start[b], size, depth + 1});
                else
                    Sort(a + start[b], size, depth + 1);
            }
            return;
        }
        // Counts, then the end of each bucket as its values go to scratch; n fits 32 bits.
        uint32_t* const end = ends_.data();
        std::fill(end, end + buckets + 1, 0u);
        for (int64_t i = 0; i < n; ++i) ++end[digit(a[i]) + 1];
        uint32_t largest = 0;
        for (int b = 0; b < buckets; ++b) {
            largest = std::max(largest, end[b + 1]);
            end[b + 1] += end[b];
        }
        double* const out = scratch_.data();
        for (int64_t i = 0; i < n; ++i) {
            const double v = a[i];
            out[end[digit(v)]++] = v;
        }
        std::memcpy(a, out, static_cast<size_t>(n) * sizeof(double));
        // Bucket order is value order, so with small buckets a value only moves past the
        // values of its own bucket.
        if (largest <= kInsertionLimit) {
            InsertionSort(a, n);
            return;
        }
        const std::vector<uint32_t> ends(end, end + buckets);
        uint32_t begin = 0;
        for (int b = 0; b < buckets; ++b) {
            const uint32_t size = ends[static_cast<size_t>(b)] - begin;
            if (size > 1) Sort(a + begin, size, depth + 1);
            begin = ends[static_cast<size_t>(b)];
        }
    }

    std::vector<double> scratch_;
    std::vector<uint32_t> ends_;
};

// Moves the values below `pivot` to the front, without branches on the comparison; returns
// their number.
int64_t PartitionBelow(double* a, int64_t n, double pivot) {
    int64_t below = 0;
    for (int64_t i = 0; i < n; ++i) {
        const double x = a[i];
        a[i] = a[below];
        a[below] = x;
        below += x < pivot;
    }
    return below;
}

// Sorts finite values on up to `workers` (at least two) threads: the two halves are split
// about a sampled median, each thread spreads one side into buckets in place, and the threads
// then take buckets one at a time until all are sorted, so that uneven buckets even out.
void SortOnThreads(double* a, int64_t n, double mn, int workers) {
    constexpr int kSamples = 1023;
    std::array<double, kSamples> sample;
    // Scattered over the array (a Weyl sequence), so that rows or other regular runs do not
    // bias it.
    uint64_t at = 0;
    for (double& x : sample) {
        at += 0x9E3779B97F4A7C15ull;
        x = a[static_cast<int64_t>((at >> 11) % static_cast<uint64_t>(n))];
    }
    std::nth_element(sample.begin(), sample.begin() + kSamples / 2, sample.end());
    double pivot = sample[kSamples / 2];
    // A pivot at the minimum would leave one side empty.
    if (pivot == mn) pivot = std::nextafter(pivot, std::numeric_limits<double>::infinity());

    const int64_t half = n / 2;
    std::array<int64_t, 2> below{};
    ParallelRows(2, 1, 2, [&](int t, int, int) {
        below[static_cast<size_t>(t)] =
            t == 0 ? PartitionBelow(a, half, pivot) : PartitionBelow(a + half, n - half, pivot);
    });
    // [low₀ high₀ | low₁ high₁]: the high values of the first half change places with as many
    // low values of the second.
    const int64_t highBegin = below[0], lowEnd = half + below[1];
    const int64_t swapped = std::min(half - highBegin, lowEnd - half);
    std::swap_ranges(a + highBegin, a + highBegin + swapped, a + lowEnd - swapped);
    const int64_t split = below[0] + below[1];

    std::array<std::vector<BucketSorter::Part>, 2> sides;
    ParallelRows(2, 1, 2, [&](int t, int, int) {
        BucketSorter sorter(kScratchValues);
        if (t == 0)
            sorter.Spread(a, split, sides[0]);
        else
            sorter.Spread(a + split, n - split, sides[1]);
    });
    std::vector<BucketSorter::Part> parts = std::move(sides[0]);
    parts.insert(parts.end(), sides[1].begin(), sides[1].end());
    std::atomic<size_t> taken{0};
    ParallelRows(workers, 1, workers, [&](int, int, int) {
        BucketSorter sorter(kScratchValues);
        for (size_t i = taken++; i < parts.size(); i = taken++)
            if (parts[i].size > 1) sorter.Sort(parts[i].begin, parts[i].size, parts[i].depth);
    });
}

// Sorting by value leaves the zeros of both signs in any order; put the negative ones first,
// as the bit-pattern order has them, so that the result does not depend on the input order.
void NegativeZerosFirst(double* a, int64_t n) {
    // NaNs (only from the key sort) lie at the ends, outside the search.
    int64_t first = 0, last = n;
    while (first < last && std::isnan(a[first])) ++first;
    while (last > first && std::isnan(a[last - 1])) --last;
    const auto [zeros, zerosEnd] = std::equal_range(a + first, a + last, 0.0);
    const int64_t negative =
        std::count_if(zeros, zerosEnd, [](double v) { return std::signbit(v); });
    std::fill(zeros, zeros + negative, -0.0);
    std::fill(zeros + negative, zerosEnd, 0.0);
}

}  // namespace

namespace detail {

void SortSpreadBuckets(double* values, const int64_t* start, int buckets, int workers) {
    std::atomic<int> taken{0};
    ParallelRows(workers, 1, workers, [&](int, int, int) {
        BucketSorter sorter(kScratchValues);
        for (int b = taken++; b < buckets; b = taken++) {
            const int64_t size = start[b + 1] - start[b];
            if (size > 1) sorter.Sort(values + start[b], size, 1);
        }
    });
    NegativeZerosFirst(values, start[buckets]);
}

}  // namespace detail

void SortValuesByDistribution(double* values, int64_t n) {
    if (n < 2) return;
    static_assert(sizeof(double) == sizeof(uint64_t));
    SpreadSorter(n).Sort(values, n, 0);
}

void SortValues(double* values, int64_t n, int workers) {
    if (n < 2) return;
    if (workers >= 2 && n >= detail::kParallelSortValues) {
        // Extremes and non-finite values on both threads; NaNs and infinities, which have no
        // place on the linear scale, go to the one-thread sort and its key sort.
        std::array<Extremes, 2> sides{};
        ParallelRows(2, 1, 2, [&](int t, int, int) {
            const int64_t begin = t == 0 ? 0 : n / 2, end = t == 0 ? n / 2 : n;
            sides[static_cast<size_t>(t)] = ExtremesOf(values + begin, end - begin);
        });
        if (sides[0].finite && sides[1].finite) {
            const double mn = std::min(sides[0].min, sides[1].min);
            if (mn != std::max(sides[0].max, sides[1].max)) SortOnThreads(values, n, mn, workers);
            NegativeZerosFirst(values, n);
            return;
        }
    }
    BucketSorter(n).Sort(values, n, 0);
    NegativeZerosFirst(values, n);
}

void SortValues(double* values, int64_t n) {
    SortValues(values, n, RowWorkerCount());
}

}  // namespace orvane
