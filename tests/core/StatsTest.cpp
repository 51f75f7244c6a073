// Running statistics: moments, percentile index rules, caching, and the in-place sort.
#include "core/Stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace orvane {
namespace {

// Adds the values in the order given, so the first one becomes the Offset.
Stats Of(std::vector<double> values) {
    Stats s;
    for (double v : values) s.Add(v);
    return s;
}

TEST(StatsTest, FourHeightsGiveTheTextbookMomentsAndPercentiles) {
    Stats s = Of({4, 1, 3, 2});
    EXPECT_DOUBLE_EQ(s.Mean(), 2.5);
    // The squared deviations from 2.5 are 2.25 + 0.25 + 0.25 + 2.25 = 5; Rms divides them by n =
    // 4, StdDev by n − 1 = 3, and StdError is StdDev over √4.
    EXPECT_DOUBLE_EQ(s.Rms(), std::sqrt(1.25));
    EXPECT_DOUBLE_EQ(s.StdDev(), std::sqrt(5.0 / 3.0));
    EXPECT_DOUBLE_EQ(s.StdError(), std::sqrt(5.0 / 3.0) / 2.0);
    // Pv is max − min = 4 − 1.
    EXPECT_DOUBLE_EQ(s.Pv(), 3.0);
    EXPECT_DOUBLE_EQ(s.Median(), 2.5);
    // n − 1 = 3: i5 = trunc(0.15) = 0, i25 = trunc(0.75) = 0, i75 = trunc(2.25) = 2,
    // i95 = trunc(2.85) = 2; even count: median of sorted[2] and sorted[1].
    std::array<double, 5> p = s.Percentiles();
    EXPECT_EQ(p, (std::array<double, 5>{1, 1, 2.5, 3, 3}));
    // Six indices: the 5% and 25% ones, the two median indices with the upper first, then the 75%
    // and 95% ones.
    EXPECT_EQ(s.PercentileIndices(), (std::array<int32_t, 6>{0, 0, 2, 1, 2, 2}));
    // The sorted values {1, 2, 3, 4} taken at those six indices.
    EXPECT_EQ(s.OrderStatistics(), (std::array<double, 6>{1, 1, 3, 2, 3, 3}));
}

TEST(StatsTest, PercentileIndicesTruncateTheProductForEightValues) {
    // n − 1 = 7: 0.35 → 0, 1.75 → 1, 5.25 → 5, 6.65 → 6; median of sorted[4] and sorted[3].
    Stats s = Of({50, 80, 10, 40, 70, 20, 60, 30});
    // The median is (40 + 50) / 2 = 45.
    EXPECT_EQ(s.Percentiles(), (std::array<double, 5>{10, 20, 45, 60, 70}));
    EXPECT_TRUE(std::is_sorted(s.values.begin(), s.values.end()));
}

TEST(StatsTest, OddCountTakesTheMiddleValue) {
    // Sorted: −1, 3, 5, 7, 9; the middle index 2 holds 5.
    Stats s = Of({9, -1, 5, 7, 3});
    EXPECT_DOUBLE_EQ(s.Median(), 5);
}

TEST(StatsTest, EmptyRecordIsAllZero) {
    Stats s;
    EXPECT_EQ(s.Mean(), 0);
    EXPECT_EQ(s.Rms(), 0);
    EXPECT_EQ(s.StdDev(), 0);
    EXPECT_EQ(s.StdError(), 0);
    EXPECT_EQ(s.Pv(), 0);
    EXPECT_EQ(s.Median(), 0);
    EXPECT_EQ(s.Percentiles(), (std::array<double, 5>{}));
}

TEST(StatsTest, OneAndTwoValuesUseTheSameIndexRule) {
    Stats one = Of({7});
    // With n − 1 = 0 every index is 0.
    EXPECT_EQ(one.Percentiles(), (std::array<double, 5>{7, 7, 7, 7, 7}));
    EXPECT_EQ(one.StdDev(), 0);
    // Two values: every truncated index is 0, the median is their mean.
    Stats two = Of({5, 1});
    EXPECT_EQ(two.Percentiles(), (std::array<double, 5>{1, 1, 3, 1, 1}));
}

TEST(StatsTest, SumsAreShiftedByTheFirstValueSoLargeOffsetsKeepPrecision) {
    Stats s = Of({1e9 + 1, 1e9 + 2, 1e9 + 3});
    // Offset is the first value; sum holds the shifted values 0 + 1 + 2 = 3, sumSquares 0 + 1 + 4
    // = 5.
    EXPECT_EQ(s.Offset(), 1e9 + 1);
    EXPECT_EQ(s.sum, 3.0);
    EXPECT_EQ(s.sumSquares, 5.0);
    EXPECT_DOUBLE_EQ(s.Rms(), std::sqrt(2.0 / 3.0));
    // The mean adds the offset back: 1e9 + 1 + 3 / 3.
    EXPECT_DOUBLE_EQ(s.Mean(), 1e9 + 2);
}

TEST(StatsTest, AddAfterAPercentileQuerySortsAgain) {
    Stats s = Of({3, 1, 2});
    EXPECT_EQ(s.Median(), 2);
    // A percentile query sorts the values and sets sorted.
    EXPECT_TRUE(s.sorted);
    s.Add(10);
    s.Add(11);
    // Each Add clears sorted, so the next query sorts again.
    EXPECT_FALSE(s.sorted);
    // 1, 2, 3, 10, 11 has median 3.
    EXPECT_EQ(s.Median(), 3);
    EXPECT_EQ(s.max, 11);
}

TEST(StatsTest, RepeatedQueriesUseTheCache) {
    Stats s = Of({3, 1, 2});
    s.Median();
    // A cached record answers without looking at the values again.
    s.values = {100, 200, 300};
    EXPECT_EQ(s.Median(), 2);
}

TEST(StatsTest, CopyCarriesTheCacheAndResetKeepsCapacity) {
    Stats s = Of({5, 4, 3, 2, 1});
    s.Median();
    // The copy keeps both the sorted flag and the cached percentiles.
    Stats copy = s;
    EXPECT_TRUE(copy.sorted);
    EXPECT_EQ(copy.CachedPercentiles(), s.CachedPercentiles());
    size_t capacity = s.values.capacity();
    // Reset zeroes every figure and empties values, but keeps the allocated capacity.
    s.Reset();
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.max, 0);
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.sum, 0);
    EXPECT_EQ(s.sumSquares, 0);
    EXPECT_EQ(s.Offset(), 0);
    EXPECT_FALSE(s.sorted);
    EXPECT_TRUE(s.values.empty());
    EXPECT_EQ(s.values.capacity(), capacity);
    EXPECT_EQ(copy.count, 5);
}

TEST(StatsTest, AddValidSumsLongRowsToTheExactSumsAndKeepsEveryValueInOrder) {
    const double skip = 4294967295.0;
    std::vector<double> row;
    long double sum = 0, squares = 0;
    double first = 0, high = -1e300, low = 1e300;
    std::vector<double> valid;
    for (int i = 0; i < 1003; ++i) {
        // Every seventh value, from i = 3, is the skip value.
        if (i % 7 == 3) {
            row.push_back(skip);
            continue;
        }
        const double v = 1e3 + std::sin(0.37 * i) * (i % 11);
        row.push_back(v);
        if (valid.empty()) first = v;
        valid.push_back(v);
        // The reference sums are kept in long double and shifted by the first valid value, as
        // Stats does.
        sum += static_cast<long double>(v) - first;
        squares += (static_cast<long double>(v) - first) * (static_cast<long double>(v) - first);
        high = std::max(high, v);
        low = std::min(low, v);
    }
    Stats s;
    // Split at 500, part way through the row; the second call goes on from the same offset and
    // order.
    s.AddValid(row.data(), 500, skip);
    s.AddValid(row.data() + 500, static_cast<int64_t>(row.size()) - 500, skip);
    EXPECT_EQ(s.count, static_cast<int32_t>(valid.size()));
    EXPECT_EQ(s.Offset(), first);
    EXPECT_EQ(s.max, high);
    EXPECT_EQ(s.min, low);
    EXPECT_TRUE(std::equal(valid.begin(), valid.end(), s.values.begin(), s.values.end()));
    // The tolerances scale with the sum of squares, which is the size of the rounding being
    // allowed for.
    EXPECT_NEAR(s.sum, static_cast<double>(sum), 1e-12 * static_cast<double>(squares));
    EXPECT_NEAR(s.sumSquares, static_cast<double>(squares), 1e-13 * static_cast<double>(squares));
}

// Every figure and value of two statistics, bit for bit.
void ExpectSameBits(const Stats& s, const Stats& expected) {
    // Exact equality on every figure and on the values in their order.
    EXPECT_EQ(s.count, expected.count);
    EXPECT_EQ(s.Offset(), expected.Offset());
    EXPECT_EQ(s.sum, expected.sum);
    EXPECT_EQ(s.sumSquares, expected.sumSquares);
    EXPECT_EQ(s.max, expected.max);
    EXPECT_EQ(s.min, expected.min);
    EXPECT_EQ(s.values, expected.values);
}

TEST(StatsTest, AddValidRowsGivesTheBitsOfAddValidRowByRowOnAnyNumberOfThreads) {
    const double skip = 4294967295.0;
    const int rows = 300, cols = 37;
    const size_t stride = 40;  // rows with unused room after them
    // The padding holds −1e300, not skip, so reading past cols would add it as a valid value and
    // break the comparison.
    std::vector<double> grid(rows * stride, -1e300);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid[r * stride + c] =
                r < 3 || (r * 13 + c * 7) % 10 == 0 ? skip : 1e4 + std::cos(0.1 * r * c) * r;
    Stats expected;
    for (int r = 0; r < rows; ++r) expected.AddValid(grid.data() + r * stride, cols, skip);
    for (int workers : {1, 2, 3, 8}) {
        SCOPED_TRACE(workers);
        Stats s;
        s.AddValidRows(grid.data(), rows, cols, stride, skip, workers);
        ExpectSameBits(s, expected);
    }
}

TEST(StatsTest, RowPackerGivesTheBitsOfAddValidRowsWhateverTheRunsAndPlacement) {
    const double skip = 4294967295.0;
    const int rows = 300, cols = 37;
    std::vector<double> grid(rows * cols);
    std::vector<int64_t> valid(rows, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Empty first rows and an empty row in the middle; the rest mixed.
            const bool invalid = r < 3 || r == 150 || (r * 13 + c * 7) % 10 == 0 || c == cols - 1;
            grid[r * cols + c] = invalid ? skip : 1e4 + std::cos(0.1 * r * c) * r;
            valid[r] += !invalid;
        }
    Stats expected;
    // The reference uses one worker and a stride equal to cols.
    expected.AddValidRows(grid.data(), rows, cols, cols, skip, 1);
    struct Case {
        std::vector<int> runStarts;  // the rows each thread starts at
        bool placed;
    };
    for (const Case& k : {Case{{0}, false}, Case{{0, 150}, false},
                          Case{{0, 1, 2, 77, 151, 299}, false}, Case{{0, 120}, true}}) {
        SCOPED_TRACE(testing::Message() << k.runStarts.size() << " runs, placed " << k.placed);
        // Per-row valid counts are given only in the placed case; otherwise an empty vector goes
        // in.
        StatsRowPacker packer(rows, cols, skip, k.placed ? valid : std::vector<int64_t>{},
                              StatsValues(5, 1.0));
        // Runs packed last first, as threads may finish in any order.
        for (size_t run = k.runStarts.size(); run-- > 0;) {
            // A run ends where the next one starts, or at the last row.
            const int end = run + 1 < k.runStarts.size() ? k.runStarts[run + 1] : rows;
            for (int r = k.runStarts[run]; r < end; ++r)
                packer.Pack(r, k.runStarts[run], grid.data() + r * cols);
        }
        Stats s;
        s.Add(42.0);  // replaced, not added to
        packer.Finish(s, 3);
        // Whatever the run split, packing order or placement, the result must equal the row-order
        // reference.
        ExpectSameBits(s, expected);
    }
    // A grid with nothing valid gives empty statistics.
    std::vector<double> empty(12, skip);
    StatsRowPacker none(3, 4, skip);
    for (int r = 0; r < 3; ++r) none.Pack(r, 0, empty.data() + r * 4);
    Stats s;
    s.Add(1.0);
    // Finish replaces the earlier 1.0, leaving a count of 0.
    none.Finish(s, 2);
    EXPECT_EQ(s.count, 0);
    EXPECT_TRUE(s.values.empty());
    EXPECT_EQ(s.sum, 0.0);
}

TEST(StatsTest, AddValidMatchesAddingEachValidValueInOrder) {
    const double skip = 4294967295.0;
    std::vector<double> row = {skip, 0.1, 7.25, skip, -3.5, 0.30000000000000004, 1e6};
    Stats a, b;
    a.AddValid(row.data(), static_cast<int64_t>(row.size()), skip);
    for (double v : row)
        if (v != skip) b.Add(v);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.Offset(), b.Offset());
    // DOUBLE_EQ allows a few units in the last place between the two ways of summing.
    EXPECT_DOUBLE_EQ(a.sum, b.sum);
    EXPECT_DOUBLE_EQ(a.sumSquares, b.sumSquares);
    EXPECT_EQ(a.max, b.max);
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.values, b.values);

    // In pieces, into a block reserved too small for the whole rows: the same again.
    Stats c;
    // Reserves room for 3, fewer than the 5 valid values.
    c.Reserve(3);
    c.AddValid(row.data(), 3, skip);
    c.AddValid(row.data() + 3, static_cast<int64_t>(row.size()) - 3, skip);
    EXPECT_EQ(c.count, b.count);
    EXPECT_DOUBLE_EQ(c.sum, b.sum);
    EXPECT_DOUBLE_EQ(c.sumSquares, b.sumSquares);
    EXPECT_EQ(c.max, b.max);
    EXPECT_EQ(c.min, b.min);
    EXPECT_EQ(c.values, b.values);
}

TEST(StatsTest, CountBeyondTheValuesDoesNotReadPastThem) {
    Stats s = Of({1, 2, 3});
    // The count is pushed past the three stored values; Median still uses the stored ones and
    // gives 2.
    s.count = 1000;
    EXPECT_EQ(s.Median(), 2);
}

// Sorting: every case must end exactly as std::sort leaves it (NaNs aside).
std::vector<double> Sorted(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<double> Random(size_t n, double lo, double hi, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(n);
    for (double& x : v) x = u(rng);
    return v;
}

TEST(SortValuesTest, SortsLikeStdSortAcrossDistributions) {
    std::vector<std::vector<double>> cases;
    cases.push_back({});
    cases.push_back({1});
    cases.push_back({2, 1});
    cases.push_back(Random(33, -1, 1, 1));
    cases.push_back(Random(5000, -1e-6, 1e-6, 2));
    // Large enough for the in-place level above the scratch buffer.
    cases.push_back(Random(150000, -500, 2000, 3));
    {
        std::vector<double> few(100000);
        std::mt19937 rng(4);
        for (double& x : few) x = static_cast<double>(rng() % 7) - 3;  // heavy duplicates
        cases.push_back(few);
    }
    {
        // Values over hundreds of orders of magnitude, both signs: each linear level puts
        // nearly all of them into one bucket.
        std::vector<double> wide;
        // Powers of 10 and negated powers of 3 from 10^−300 and 3^−150 up to 10^300 and 3^150.
        for (int e = -300; e <= 300; ++e) {
            wide.push_back(std::pow(10.0, e));
            wide.push_back(-std::pow(3.0, e / 2.0));
        }
        std::shuffle(wide.begin(), wide.end(), std::mt19937(5));
        cases.push_back(wide);
    }
    {
        // One far outlier: the first level puts everything else into one bucket.
        std::vector<double> spike = Random(20000, 0, 1, 8);
        spike[1234] = 1e12;
        cases.push_back(spike);
    }
    {
        std::vector<double> extremes = Random(1000, -1, 1, 6);
        extremes.push_back(std::numeric_limits<double>::max());
        extremes.push_back(-std::numeric_limits<double>::max());
        extremes.push_back(std::numeric_limits<double>::denorm_min());
        extremes.push_back(-0.0);
        extremes.push_back(0.0);
        extremes.push_back(std::numeric_limits<double>::infinity());
        extremes.push_back(-std::numeric_limits<double>::infinity());
        cases.push_back(extremes);
    }
    // A thousand copies of one value.
    cases.push_back(std::vector<double>(1000, 4294967295.0));
    for (size_t i = 0; i < cases.size(); ++i) {
        std::vector<double> v = cases[i];
        SortValues(v.data(), static_cast<int64_t>(v.size()));
        // EXPECT_EQ on vectors uses ==, so −0.0 and 0.0 in the extremes case match in either
        // order.
        EXPECT_EQ(v, Sorted(cases[i])) << "case " << i;
    }
}

TEST(SortValuesTest, NaNsGoToTheEndsBySignAndTheRestIsSorted) {
    // n = 5 and n = 300, with NaNs of both signs at places 1 and 3.
    for (size_t n : {5, 300}) {
        std::vector<double> v = Random(n, -10, 10, 7);
        v[1] = std::numeric_limits<double>::quiet_NaN();
        v[3] = -std::numeric_limits<double>::quiet_NaN();
        SortValues(v.data(), static_cast<int64_t>(v.size()));
        EXPECT_TRUE(std::isnan(v.front()) && std::signbit(v.front())) << n;
        EXPECT_TRUE(std::isnan(v.back()) && !std::signbit(v.back())) << n;
        EXPECT_TRUE(std::is_sorted(v.begin() + 1, v.end() - 1)) << n;
    }
}

}  // namespace
}  // namespace orvane
