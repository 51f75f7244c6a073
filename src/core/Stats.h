// Running statistics of a set of values: extremes, shifted sums, every value, percentiles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/BlockCache.h"

namespace orvane {

// The values of a Stats: one per valid height, so as large as the grid itself.
using StatsValues = std::vector<double, BlockAllocator<double>>;

// Sums are taken about the first value added (Offset()) so that large common offsets keep
// their precision. Every value is kept in order of addition; the first percentile query sorts
// the values in place (they stay sorted) and caches the order statistics until the next Add.
class Stats {
public:
    virtual ~Stats() = default;
    Stats() = default;
    Stats(const Stats&) = default;
    Stats& operator=(const Stats&) = default;
    Stats(Stats&&) = default;
    Stats& operator=(Stats&&) = default;

    void Add(double x) {
        if (count == 0) {
            max = min = offset_ = x;
        } else if (x > max) {
            max = x;
        } else if (x < min) {
            min = x;
        }
        ++count;
        double d = x - offset_;
        sum += d;
        sumSquares += d * d;
        values.push_back(x);
        sorted = false;
    }
    // Adds a block of values in order (the same result as Add for each).
    void AddRange(const double* x, int64_t n);
    // Adds the values of a block that are not `skip` (invalid pixels), in order. The values,
    // count and extremes are those of Add for each; the block's sums are taken in four
    // interleaved parts (several times faster), so they may differ from Add's in the last bits.
    void AddValid(const double* x, int64_t n, double skip);
    // Adds the valid values of a grid of rows × cols values (row i at data + i·stride) in row
    // order, with the same result as AddValid row by row, bit for bit; on up to `workers`
    // threads.
    void AddValidRows(const double* data, int rows, int cols, size_t stride, double skip,
                      int workers);
    // The count, sums and extremes that AddValid gives, bit for bit, without keeping the values
    // (a reader that fills them afterwards with FillSortedValues). `scratch` has room for n.
    void AddValidSums(const double* x, int64_t n, double skip, double* scratch);
    // Replaces the values with the valid values of a grid of rows × cols values (row i at
    // data + i·stride), sorted as SortValues sorts them, and caches the percentiles; the count,
    // sums and extremes must already be the grid's (AddValid or AddValidSums row by row) and
    // stay as they are. Each value is written once, straight into its value bucket, and the
    // buckets are then sorted, on up to `workers` threads: much faster than adding the values
    // in row order and sorting them afterwards.
    void FillSortedValues(const double* data, int rows, int cols, size_t stride, double skip,
                          int workers);
    void Reset();
    // Makes room for n values without changing anything else (a reader that knows its size).
    void Reserve(int64_t n);

    double Mean() const;
    double Rms() const;  // population standard deviation about the mean
    double StdDev() const;
    double StdError() const;
    double Pv() const { return max > min ? max - min : min - max; }
    // With one or two values the percentiles are those of the same rule applied to them
    // (one value: all percentiles equal it; two: p5 = p25 = the lower, median = the mean,
    // p75 = p95 = the lower, since trunc(1 × 0.75) = 0).
    double Median();
    std::array<double, 5> Percentiles();  // p5, p25, median, p75, p95

    // The value the sums are taken about.
    double Offset() const { return offset_; }
    // What the last percentile query cached: the percentiles, and the indices into the sorted
    // values of p5, p25, the median's upper and lower value, p75 and p95, with those values.
    const std::array<double, 5>& CachedPercentiles() const { return percentileValues_; }
    const std::array<int32_t, 6>& PercentileIndices() const { return percentileIndices_; }
    const std::array<double, 6>& OrderStatistics() const { return orderStatistics_; }

    double max = 0.0;
    double min = 0.0;
    double sum = 0.0;
    double sumSquares = 0.0;
    int32_t count = 0;
    StatsValues values;
    // Whether `values` are sorted and the percentiles cached; whoever changes the values in
    // place clears it.
    bool sorted = false;

private:
    friend class StatsRowPacker;

    void ComputePercentiles();
    // Adds the sums and extremes of n valid values packed together (four interleaved parts)
    // and counts them.
    void AddPackedSums(const double* packed, size_t n);
    // Caches the percentiles of values already sorted.
    void CachePercentiles();

    double offset_ = 0.0;
    std::array<double, 5> percentileValues_{};
    std::array<int32_t, 6> percentileIndices_{};
    std::array<double, 6> orderStatistics_{};
};

// The statistics of a grid whose rows are made on several threads: the thread that makes a
// row packs its valid values here while the row is still in cache, and Finish adds them up.
// The result is AddValidRows' over the finished grid on empty statistics, bit for bit, without
// reading the grid again. Each thread packs one run of consecutive rows, in order, naming the
// run's first row.
class StatsRowPacker {
public:
    // With `validPerRow` (the number of valid values of each row) every row goes straight to
    // its place. Without, each run starts where it would if every row before it were full, and
    // Finish moves the runs down; `storage` is used for the values when it is given (its
    // contents are dropped).
    StatsRowPacker(int rows, int cols, double skip, std::vector<int64_t> validPerRow = {},
                   StatsValues storage = {});
    // Packs the values of row r (cols of them) that are not `skip`.
    void Pack(int r, int runBegin, const double* row);
    // Replaces `stats` with the statistics of the packed rows, summed on up to `workers`
    // threads. Every row must have been packed.
    void Finish(Stats& stats, int workers);

private:
    int rows_, cols_;
    double skip_;
    bool placed_;
    std::vector<size_t> begin_, count_;
    StatsValues values_;
};

// Sorts doubles ascending in place, many times faster than a comparison sort on large arrays,
// on up to `workers` threads (RowWorkerCount() without it): a distribution sort over
// equal-width value buckets, in place on large ranges (each thread uses under 1 MiB of scratch;
// no second array of the values' size is made), the buckets shared out between the threads.
// Zeros of both signs compare equal; the negative ones come first. NaNs and infinities are not
// expected in heights; they are sorted safely, on one thread, by an in-place radix sort of the
// bit patterns (NaNs at the ends, by sign).
void SortValues(double* values, int64_t n, int workers);
void SortValues(double* values, int64_t n);
// The earlier one-thread distribution sort (at most 64 Ki values, 512 KiB, of scratch), kept as
// a reference for SortValues: the same values in the same order, up to the order of the zeros.
void SortValuesByDistribution(double* values, int64_t n);

}  // namespace orvane
