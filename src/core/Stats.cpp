// Running statistics and the in-place sorts behind the percentiles.
#include "core/Stats.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/ParallelRows.h"

namespace orvane {

void Stats::AddRange(const double* x, int64_t n) {
    for (int64_t i = 0; i < n; ++i) Add(x[i]);
}

namespace {

struct PackedSums {
    double sum, squares, max, min;
};

// Two doubles in one vector register (GCC/Clang vector extension).
using Pair = double __attribute__((vector_size(2 * sizeof(double))));

// The sums about `offset` of n packed values in four interleaved parts (lanes 0 … 3 take the
// values k with k mod 4 = lane, the tail goes to lane 0), so that the additions do not wait
// for each other and run two at a time; and the extremes of the values together with
// (max, min).
PackedSums SumPacked(const double* v, size_t n, double offset, double max, double min) {
    const Pair off = {offset, offset};
    Pair s01 = {0, 0}, s23 = {0, 0}, q01 = {0, 0}, q23 = {0, 0};
    Pair hi01 = {max, max}, hi23 = hi01, lo01 = {min, min}, lo23 = lo01;
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const Pair a = {v[k], v[k + 1]}, b = {v[k + 2], v[k + 3]};
        hi01 = a > hi01 ? a : hi01;
        hi23 = b > hi23 ? b : hi23;
        lo01 = a < lo01 ? a : lo01;
        lo23 = b < lo23 ? b : lo23;
        const Pair da = a - off, db = b - off;
        s01 += da;
        s23 += db;
        q01 += da * da;
        q23 += db * db;
    }
    double s0 = s01[0], q0 = q01[0], hi0 = hi01[0], lo0 = lo01[0];
    for (; k < n; ++k) {
        const double x = v[k];
        hi0 = x > hi0 ? x : hi0;
        lo0 = x < lo0 ? x : lo0;
        const double d = x - offset;
        s0 += d;
        q0 += d * d;
    }
    return {(s0 + s01[1]) + (s23[0] + s23[1]), (q0 + q01[1]) + (q23[0] + q23[1]),
            std::max(std::max(hi0, hi01[1]), std::max(hi23[0], hi23[1])),
            std::min(std::min(lo0, lo01[1]), std::min(lo23[0], lo23[1]))};
}

// Adds the sums and extremes of rows summed apart, in row order.
void AddParts(Stats& stats, const std::vector<PackedSums>& parts) {
    for (const PackedSums& part : parts) {
        stats.sum += part.sum;
        stats.sumSquares += part.squares;
        stats.max = std::max(stats.max, part.max);
        stats.min = std::min(stats.min, part.min);
    }
}

}  // namespace

void Stats::AddValid(const double* x, int64_t n, double skip) {
    if (n <= 0) return;
    int64_t i = 0;
    // The first value sets the offset.
    while (count == 0 && i < n) {
        if (x[i] != skip) Add(x[i]);
        ++i;
    }
    if (i == n) return;
    // Room for every remaining value (or, when that would outgrow the reserved block, for the
    // valid ones only); the valid values are packed in order, then summed.
    const size_t start = values.size();
    size_t room = static_cast<size_t>(n - i);
    if (start + room > values.capacity())
        room =
            static_cast<size_t>(std::count_if(x + i, x + n, [&](double v) { return v != skip; }));
    values.resize(start + room);
    double* const out = values.data() + start;
    size_t written = 0;
    if (room == static_cast<size_t>(n - i)) {
        // Room for all: every value is written and only the valid ones advance, without a
        // branch to mispredict where valid and invalid pixels alternate.
        for (; i < n; ++i) {
            const double v = x[i];
            out[written] = v;
            written += v != skip;
        }
    } else {
        for (; i < n; ++i) {
            const double v = x[i];
            if (v != skip) out[written++] = v;
        }
    }
    values.resize(start + written);

    AddPackedSums(out, written);
}

void Stats::AddPackedSums(const double* packed, size_t n) {
    const PackedSums part = SumPacked(packed, n, offset, max, min);
    sum += part.sum;
    sumSquares += part.squares;
    max = part.max;
    min = part.min;
    count += static_cast<int32_t>(n);
    sorted = false;
}

void Stats::AddValidSums(const double* x, int64_t n, double skip, double* scratch) {
    int64_t i = 0;
    // The first value sets the offset, as Add does.
    while (count == 0 && i < n) {
        const double v = x[i++];
        if (v == skip) continue;
        max = min = offset = v;
        ++count;
        const double d = v - offset;
        sum += d;
        sumSquares += d * d;
    }
    // The valid values packed as AddValid packs them, so that the sums are its sums.
    size_t written = 0;
    for (; i < n; ++i) {
        const double v = x[i];
        scratch[written] = v;
        written += v != skip;
    }
    AddPackedSums(scratch, written);
}

void Stats::AddValidRows(const double* data, int rows, int cols, size_t stride, double skip,
                         int workers) {
    int r = 0;
    // Rows up to the one holding the first value go one by one: that value sets the offset.
    for (; r < rows && count == 0; ++r)
        AddValid(data + static_cast<size_t>(r) * stride, cols, skip);
    const int remaining = rows - r;
    if (remaining <= 0 || cols <= 0) return;
    data += static_cast<size_t>(r) * stride;
    auto row = [&](int i) { return data + static_cast<size_t>(i) * stride; };
    constexpr int kMinRowsPerThread = 32;

    // The valid values of each row, then where each row's values go.
    std::vector<size_t> at(static_cast<size_t>(remaining) + 1);
    ParallelRows(remaining, kMinRowsPerThread, workers, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i)
            at[i + 1] = static_cast<size_t>(
                std::count_if(row(i), row(i) + cols, [&](double v) { return v != skip; }));
    });
    at[0] = values.size();
    for (int i = 0; i < remaining; ++i) at[i + 1] += at[i];
    values.resize(at[remaining]);

    // Each row packed and summed as AddValid sums it; the rows' sums are then added in order,
    // so the result is AddValid's row by row, bit for bit, whatever the number of threads.
    std::vector<PackedSums> parts(static_cast<size_t>(remaining));
    const double off = offset, high = max, low = min;
    double* const packed = values.data();
    ParallelRows(remaining, kMinRowsPerThread, workers, [&](int, int begin, int end) {
        for (int i = begin; i < end; ++i) {
            double* out = packed + at[i];
            for (const double* v = row(i); v != row(i) + cols; ++v)
                if (*v != skip) *out++ = *v;
            parts[i] = SumPacked(packed + at[i], at[i + 1] - at[i], off, high, low);
        }
    });
    AddParts(*this, parts);
    count += static_cast<int32_t>(at[remaining] - at[0]);
    sorted = false;
}

StatsRowPacker::StatsRowPacker(int rows, int cols, double skip, std::vector<int64_t> validPerRow,
                               StatsValues storage)
    : rows_(std::max(rows, 0)),
      cols_(std::max(cols, 0)),
      skip_(skip),
      placed_(validPerRow.size() == static_cast<size_t>(rows_) && rows_ > 0),
      begin_(static_cast<size_t>(rows_)),
      count_(static_cast<size_t>(rows_)),
      values_(std::move(storage)) {
    values_.clear();
    if (placed_) {
        size_t total = 0;
        for (size_t r = 0; r < begin_.size(); ++r) {
            begin_[r] = total;
            count_[r] = static_cast<size_t>(std::clamp<int64_t>(validPerRow[r], 0, cols_));
            total += count_[r];
        }
        values_.resize(total);
    } else {
        values_.resize(static_cast<size_t>(rows_) * static_cast<size_t>(cols_));
    }
}

void StatsRowPacker::Pack(int r, int runBegin, const double* row) {
    const size_t i = static_cast<size_t>(r);
    size_t at, room;
    if (placed_) {
        at = begin_[i];
        room = count_[i];
    } else {
        // The run's rows follow each other; the run starts as if every earlier row were full,
        // so a row has room up to the next run's start whatever its count.
        at = r == runBegin ? i * static_cast<size_t>(cols_) : begin_[i - 1] + count_[i - 1];
        room = static_cast<size_t>(cols_);
    }
    // Four values at a time: a group wholly valid is copied at once, a group wholly invalid
    // skipped, so that rows of long valid stretches cost well under a cycle a value; a placed
    // row writes nothing beyond its room, which ends where the next row's begins.
    double* const out = values_.data() + at;
    size_t written = 0;
    auto one = [&](double v) {
        if (v != skip_ && written < room) out[written++] = v;
    };
    int c = 0;
    for (; c + 4 <= cols_; c += 4) {
        const double a = row[c], b = row[c + 1], d = row[c + 2], e = row[c + 3];
        const int valid = (a != skip_) + (b != skip_) + (d != skip_) + (e != skip_);
        if (valid == 4 && written + 4 <= room) {
            out[written] = a;
            out[written + 1] = b;
            out[written + 2] = d;
            out[written + 3] = e;
            written += 4;
        } else if (valid != 0) {
            one(a);
            one(b);
            one(d);
            one(e);
        }
    }
    for (; c < cols_; ++c) one(row[c]);
    begin_[i] = at;
    count_[i] = written;
}

void StatsRowPacker::Finish(Stats& stats, int workers) {
    // Runs (or rows with fewer values than announced) moved down to close the gaps.
    size_t total = 0;
    for (size_t r = 0; r < begin_.size(); ++r) {
        if (begin_[r] != total && count_[r] > 0)
            std::memmove(values_.data() + total, values_.data() + begin_[r],
                         count_[r] * sizeof(double));
        begin_[r] = total;
        total += count_[r];
    }
    values_.resize(total);
    stats.Reset();
    stats.values = std::move(values_);
    const double* const v = stats.values.data();
    int first = 0;
    while (first < rows_ && count_[static_cast<size_t>(first)] == 0) ++first;
    if (first == rows_) return;
    // The first value sets the offset as Add does; the rest of its row is summed as AddValid
    // sums it, and every later row as AddValidRows does.
    const size_t at = begin_[static_cast<size_t>(first)], n = count_[static_cast<size_t>(first)];
    stats.max = stats.min = stats.offset = v[at];
    const double d = v[at] - stats.offset;
    stats.sum += d;
    stats.sumSquares += d * d;
    if (n > 1) {
        const PackedSums part = SumPacked(v + at + 1, n - 1, stats.offset, stats.max, stats.min);
        stats.sum += part.sum;
        stats.sumSquares += part.squares;
        stats.max = part.max;
        stats.min = part.min;
    }
    const int later = rows_ - first - 1;
    if (later > 0) {
        std::vector<PackedSums> parts(static_cast<size_t>(later));
        const double off = stats.offset, high = stats.max, low = stats.min;
        ParallelRows(later, 256, workers, [&](int, int begin, int end) {
            for (int k = begin; k < end; ++k) {
                const size_t r = static_cast<size_t>(first + 1 + k);
                parts[static_cast<size_t>(k)] = SumPacked(v + begin_[r], count_[r], off, high, low);
            }
        });
        AddParts(stats, parts);
    }
    stats.count = static_cast<int32_t>(total);
}

void Stats::Reserve(int64_t n) {
    if (n <= 0) return;
    values.reserve(static_cast<size_t>(n));
}

void Stats::Reset() {
    max = min = sum = sumSquares = offset = 0.0;
    count = 0;
    values.clear();
    sorted = false;
}

double Stats::Mean() const {
    return count == 0 ? 0.0 : sum / count + offset;
}

double Stats::Rms() const {
    if (count == 0) return 0.0;
    return std::sqrt(std::fabs(sumSquares - sum * sum / count) / count);
}

double Stats::StdDev() const {
    if (count < 2) return 0.0;
    return std::sqrt(std::fabs(sumSquares - sum * sum / count) / (count - 1));
}

double Stats::StdError() const {
    if (count < 2) return 0.0;
    return StdDev() / std::sqrt(static_cast<double>(count));
}

void Stats::ComputePercentiles() {
    if (sorted) return;
    SortValues(values.data(), static_cast<int64_t>(values.size()));
    CachePercentiles();
}

void Stats::CachePercentiles() {
    // The values are the truth: a record whose count was set by hand past its values must not
    // index beyond them.
    int32_t n = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(values.size())));
    if (n <= 0) {
        percentileValues = {};
        return;
    }
    double last = n - 1;
    int32_t i5 = static_cast<int32_t>(last * 0.05);
    int32_t i25 = static_cast<int32_t>(last * 0.25);
    int32_t i75 = static_cast<int32_t>(last * 0.75);
    int32_t i95 = static_cast<int32_t>(last * 0.95);
    int32_t low, high;
    if (n % 2 == 1) {
        low = high = (n - 1) / 2;
    } else {
        low = n / 2;
        high = n / 2 - 1;
    }
    const double* v = values.data();
    percentileIndices = {i5, i25, low, high, i75, i95};
    for (int k = 0; k < 6; ++k) orderStatistics[k] = v[percentileIndices[k]];
    percentileValues = {v[i5], v[i25], (v[low] + v[high]) * 0.5, v[i75], v[i95]};
    sorted = true;
}

double Stats::Median() {
    ComputePercentiles();
    return count == 0 ? 0.0 : percentileValues[2];
}

std::array<double, 5> Stats::Percentiles() {
    ComputePercentiles();
    if (count == 0) return {};
    return percentileValues;
}

namespace {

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

// Below this many values one thread sorts alone.
constexpr int64_t kParallelSortValues = int64_t{1} << 18;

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

void SortValuesByDistribution(double* values, int64_t n) {
    if (n < 2) return;
    static_assert(sizeof(double) == sizeof(uint64_t));
    SpreadSorter(n).Sort(values, n, 0);
}

void SortValues(double* values, int64_t n, int workers) {
    if (n < 2) return;
    if (workers >= 2 && n >= kParallelSortValues) {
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

void Stats::FillSortedValues(const double* data, int rows, int cols, size_t stride, double skip,
                             int workers) {
    auto row = [&](int r) { return data + static_cast<size_t>(r) * stride; };
    auto rowOrder = [&] {
        values.clear();
        for (int r = 0; r < rows; ++r)
            for (const double* v = row(r); v != row(r) + cols; ++v)
                if (*v != skip) values.push_back(*v);
        ComputePercentiles();
    };
    // Few values, values without a linear scale (NaNs and infinities make the sums or the
    // extremes non-finite) and values all equal go the usual way.
    if (count < kParallelSortValues || !std::isfinite(sum) || !std::isfinite(sumSquares) ||
        !std::isfinite(min) || !std::isfinite(max) || !(min < max) || rows <= 0 || cols <= 0) {
        rowOrder();
        return;
    }
    constexpr int kBuckets = 1024;
    constexpr int kMinRowsPerThread = 16;
    const double mn = min, scale = kBuckets / (max - min);
    if (!std::isfinite(scale)) {
        rowOrder();
        return;
    }
    const int threads = std::clamp(rows / kMinRowsPerThread, 1, std::max(workers, 1));
    auto digit = [mn, scale](double v) {
        const double f = (v - mn) * scale;
        return f < kBuckets - 1 ? static_cast<int>(f) : kBuckets - 1;
    };
    // Each thread counts the values of its rows per bucket, then writes them into its own part
    // of each bucket: thread t's part follows those of the threads before it.
    std::vector<std::array<int64_t, kBuckets>> counts(static_cast<size_t>(threads));
    ParallelRows(rows, kMinRowsPerThread, threads, [&](int t, int begin, int end) {
        auto& c = counts[static_cast<size_t>(t)];
        c.fill(0);
        for (int r = begin; r < end; ++r)
            for (const double* v = row(r); v != row(r) + cols; ++v)
                if (*v != skip) ++c[static_cast<size_t>(digit(*v))];
    });
    std::vector<int64_t> start(kBuckets + 1, 0);
    for (int b = 0; b < kBuckets; ++b) {
        start[b + 1] = start[b];
        for (const auto& c : counts) start[b + 1] += c[static_cast<size_t>(b)];
    }
    // The grid must hold the values these statistics were made of; and values crowded into
    // few buckets (a far outlier stretching the scale) are better sorted as a whole.
    int64_t largest = 0;
    for (int b = 0; b < kBuckets; ++b) largest = std::max(largest, start[b + 1] - start[b]);
    if (start[kBuckets] != count || largest > count / 8) {
        rowOrder();
        return;
    }
    for (int b = 0; b < kBuckets; ++b) {
        int64_t at = start[b];
        for (auto& c : counts) {
            const int64_t n = c[static_cast<size_t>(b)];
            c[static_cast<size_t>(b)] = at;
            at += n;
        }
    }
    values.resize(static_cast<size_t>(count));
    double* const out = values.data();
    ParallelRows(rows, kMinRowsPerThread, threads, [&](int t, int begin, int end) {
        auto& next = counts[static_cast<size_t>(t)];
        for (int r = begin; r < end; ++r)
            for (const double* v = row(r); v != row(r) + cols; ++v)
                if (*v != skip) out[next[static_cast<size_t>(digit(*v))]++] = *v;
    });
    std::atomic<int> taken{0};
    ParallelRows(workers, 1, workers, [&](int, int, int) {
        BucketSorter sorter(kScratchValues);
        for (int b = taken++; b < kBuckets; b = taken++) {
            const int64_t size = start[b + 1] - start[b];
            if (size > 1) sorter.Sort(out + start[b], size, 1);
        }
    });
    NegativeZerosFirst(out, count);
    CachePercentiles();
}

}  // namespace orvane
