// Running statistics: sums, extremes, the values and their percentiles.
#include "core/Stats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/StatsSort.h"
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
    const PackedSums part = SumPacked(packed, n, offset_, max, min);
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
        max = min = offset_ = v;
        ++count;
        const double d = v - offset_;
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
    const double off = offset_, high = max, low = min;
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
    stats.max = stats.min = stats.offset_ = v[at];
    const double d = v[at] - stats.offset_;
    stats.sum += d;
    stats.sumSquares += d * d;
    if (n > 1) {
        const PackedSums part = SumPacked(v + at + 1, n - 1, stats.offset_, stats.max, stats.min);
        stats.sum += part.sum;
        stats.sumSquares += part.squares;
        stats.max = part.max;
        stats.min = part.min;
    }
    const int later = rows_ - first - 1;
    if (later > 0) {
        std::vector<PackedSums> parts(static_cast<size_t>(later));
        const double off = stats.offset_, high = stats.max, low = stats.min;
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
    max = min = sum = sumSquares = offset_ = 0.0;
    count = 0;
    values.clear();
    sorted = false;
}

double Stats::Mean() const {
    return count == 0 ? 0.0 : sum / count + offset_;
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
        percentileValues_ = {};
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
    percentileIndices_ = {i5, i25, low, high, i75, i95};
    for (int k = 0; k < 6; ++k) orderStatistics_[k] = v[percentileIndices_[k]];
    percentileValues_ = {v[i5], v[i25], (v[low] + v[high]) * 0.5, v[i75], v[i95]};
    sorted = true;
}

double Stats::Median() {
    ComputePercentiles();
    return count == 0 ? 0.0 : percentileValues_[2];
}

std::array<double, 5> Stats::Percentiles() {
    ComputePercentiles();
    if (count == 0) return {};
    return percentileValues_;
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
    if (count < detail::kParallelSortValues || !std::isfinite(sum) || !std::isfinite(sumSquares) ||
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
    detail::SortSpreadBuckets(out, start.data(), kBuckets, workers);
    CachePercentiles();
}

}  // namespace orvane
