// The sort behind the percentiles: the same result as std::sort for every kind of value, on
// one thread and on several, and the earlier one-thread sort as a reference.
#include "core/Stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orvane {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDenorm = std::numeric_limits<double>::denorm_min();
// Large enough for the sort to go on several threads.
constexpr size_t kLarge = 300000;

// Compares doubles by their bit patterns, so −0.0 and 0.0 differ, which == on doubles would not
// show.
std::vector<uint64_t> Bits(const std::vector<double>& v) {
    std::vector<uint64_t> bits(v.size());
    // Skipped when empty, where data() may be null.
    if (!v.empty()) std::memcpy(bits.data(), v.data(), v.size() * sizeof(double));
    return bits;
}

// std::sort's result with the zeros of both signs, which it leaves in any order, negative first.
std::vector<double> Expected(std::vector<double> v) {
    // Orders by value and puts −0.0 before 0.0 among equal values; other equal values have
    // identical bits, so their order cannot show.
    std::sort(v.begin(), v.end(), [](double a, double b) {
        return a < b || (a == b && std::signbit(a) && !std::signbit(b));
    });
    return v;
}

// Seeded so that every case is the same on each run.
std::vector<double> Uniform(size_t n, double lo, double hi, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(n);
    for (double& x : v) x = u(rng);
    return v;
}

// The name goes into failure messages to show which kind of value failed.
struct Case {
    std::string name;
    std::vector<double> values;
};

// Every kind of value at size n, shuffled unless the order is the point.
std::vector<Case> Cases(size_t n) {
    std::vector<Case> cases;
    // Seeded by n, so each size gets its own but repeatable draws and shuffles.
    std::mt19937_64 rng(n);
    cases.push_back({"negatives", Uniform(n, -7.5, -0.25, 1)});
    {
        std::vector<double> v = Uniform(n, -1, 1, 2);
        // Every fifth value becomes a zero, −0.0 when i/5 is even and 0.0 when it is odd.
        for (size_t i = 0; i < n; i += 5) v[i] = (i / 5) % 2 ? 0.0 : -0.0;
        std::shuffle(v.begin(), v.end(), rng);
        cases.push_back({"zeros of both signs among values", v});
    }
    {
        std::vector<double> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = (i % 3 == 0 ? -1.0 : 1.0) * kDenorm * static_cast<double>(rng() % 1000);
        // The smallest normal of each sign sits just past the subnormals.
        v[0] = std::numeric_limits<double>::min();
        v[1] = -std::numeric_limits<double>::min();
        cases.push_back({"subnormals and zeros", v});
    }
    {
        std::vector<double> v(n);
        // Integers from −3 to 3.
        for (double& x : v) x = static_cast<double>(rng() % 7) - 3;
        cases.push_back({"few distinct values", v});
    }
    {
        // Pairs and triples of the same value, and two values in most of the array.
        std::vector<double> v = Uniform(n, 0, 100, 3);
        // Copies the first value of each group of three into the second place, making neighbouring
        // duplicates.
        for (size_t i = 0; i + 2 < n; i += 3) v[i + 1] = v[i];
        // Writes 41 and 42 alternately into n/2 places found by stepping 7919 positions modulo n.
        for (size_t i = 0; i < n / 2; ++i) v[(i * 7919) % n] = i % 2 ? 42.0 : 41.0;
        cases.push_back({"duplicates", v});
    }
    {
        std::vector<double> v = Uniform(n, -3, 9, 4);
        std::sort(v.begin(), v.end());
        cases.push_back({"already sorted", v});
        // push_back copied v, so reversing it leaves the already-sorted case as it was.
        std::reverse(v.begin(), v.end());
        cases.push_back({"reversed", v});
    }
    cases.push_back({"all equal", std::vector<double>(n, 4294967295.0)});
    {
        std::vector<double> v(n, 0.0);
        // Every third place is −0.0 and the rest 0.0, so only the sign bits tell them apart.
        for (size_t i = 0; i < n; i += 3) v[i] = -0.0;
        cases.push_back({"only zeros of both signs", v});
    }
    {
        std::vector<double> v = Uniform(n, -1e3, 1e3, 5);
        // Every 97th value is an infinity, positive at odd i and negative at even i.
        for (size_t i = 0; i < n; i += 97) v[i] = i % 2 ? kInf : -kInf;
        v[3] = std::numeric_limits<double>::max();
        v[4] = -std::numeric_limits<double>::max();
        cases.push_back({"infinities", v});
    }
    {
        // A measured-looking bowl with noise: most values crowd one end of the range.
        std::vector<double> v(n);
        std::normal_distribution<double> noise(0.0, 0.002);
        // side = floor(√n) + 1, so side² > n and the n values fill a square grid whose last row is
        // partial.
        const size_t side = static_cast<size_t>(std::sqrt(static_cast<double>(n))) + 1;
        for (size_t i = 0; i < n; ++i) {
            // x and y both run over [−0.5, 0.5).
            const double x = static_cast<double>(i % side) / side - 0.5;
            const double y = static_cast<double>(i / side) / side - 0.5;
            v[i] = 0.05 * x + 0.4 * (x * x + y * y) + noise(rng);
        }
        cases.push_back({"smooth heights", v});
    }
    {
        std::vector<double> v = Uniform(n, 0, 1, 6);
        v[n / 3] = 1e12;
        cases.push_back({"one far outlier", v});
    }
    {
        std::vector<double> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, static_cast<double>(rng() % 600) - 300);
        cases.push_back({"hundreds of orders of magnitude", v});
    }
    return cases;
}

TEST(StatsSortTest, EveryValueClassSortsLikeStdSortOnAnyNumberOfThreads) {
    for (size_t n : {size_t{1000}, kLarge}) {
        for (const Case& c : Cases(n)) {
            // Worked out once per case; every worker count must reproduce it bit for bit, zero
            // signs included.
            const std::vector<uint64_t> expected = Bits(Expected(c.values));
            for (int workers : {1, 2, 3}) {
                std::vector<double> v = c.values;
                SortValues(v.data(), static_cast<int64_t>(v.size()), workers);
                EXPECT_TRUE(Bits(v) == expected)
                    << c.name << ", " << n << " values, " << workers << " threads";
            }
            // The earlier sort gives the same values in the same order (zeros by value only).
            std::vector<double> reference = c.values;
            SortValuesByDistribution(reference.data(), static_cast<int64_t>(reference.size()));
            std::vector<double> v = c.values;
            // Called without a worker count, so the default is used.
            SortValues(v.data(), static_cast<int64_t>(v.size()));
            EXPECT_EQ(v, reference) << c.name << ", " << n << " values";
        }
    }
}

TEST(StatsSortTest, TinyArraysSortAndNegativeZeroComesFirst) {
    const std::vector<std::vector<double>> cases = {
        {}, {1}, {-0.0}, {2, 1}, {0.0, -0.0}, {-0.0, 0.0}, {kInf, -kInf}, {kDenorm, -kDenorm}};
    for (const std::vector<double>& c : cases) {
        for (int workers : {1, 2}) {
            std::vector<double> v = c;
            SortValues(v.data(), static_cast<int64_t>(v.size()), workers);
            // For {0.0, −0.0} and {−0.0, 0.0} alike, every worker count must put −0.0 first, as
            // the bitwise compare with Expected requires.
            EXPECT_TRUE(Bits(v) == Bits(Expected(c))) << c.size() << " values";
        }
    }
}

TEST(StatsSortTest, LargeArraysWithNaNsEndWithTheNaNsAtTheEnds) {
    std::vector<double> v = Uniform(kLarge, -10, 10, 7);
    v[17] = std::numeric_limits<double>::quiet_NaN();
    // Negating the NaN sets its sign bit.
    v[kLarge / 2] = -std::numeric_limits<double>::quiet_NaN();
    v[kLarge - 5] = kInf;
    std::vector<double> rest = v;
    rest.erase(std::remove_if(rest.begin(), rest.end(), [](double x) { return std::isnan(x); }),
               rest.end());
    SortValues(v.data(), static_cast<int64_t>(v.size()), 2);
    EXPECT_TRUE(std::isnan(v.front()) && std::signbit(v.front()));
    EXPECT_TRUE(std::isnan(v.back()) && !std::signbit(v.back()));
    // The two NaNs take the two ends, so the middle must be the other values sorted, matched
    // against the input with the NaNs removed.
    EXPECT_TRUE(Bits({v.begin() + 1, v.end() - 1}) == Bits(Expected(rest)));
}

TEST(StatsSortTest, PercentilesOfManyValuesAreThoseOfTheStdSortedValues) {
    const std::vector<Case> cases = Cases(kLarge);
    auto smooth = [](const Case& c) { return c.name == "smooth heights"; };
    const std::vector<double>& values = std::find_if(cases.begin(), cases.end(), smooth)->values;
    Stats s;
    s.AddRange(values.data(), static_cast<int64_t>(values.size()));
    const std::array<double, 5> p = s.Percentiles();
    const std::vector<double> sorted = Expected(values);
    // A percentile takes the sorted value at trunc((n − 1) · q); for n = 300000 the 5% index is
    // trunc(299999 · 0.05) = trunc(14999.95) = 14999.
    const double last = static_cast<double>(sorted.size() - 1);
    auto at = [&](double q) { return sorted[static_cast<size_t>(last * q)]; };
    const size_t n = sorted.size();  // even
    EXPECT_EQ(p[0], at(0.05));
    EXPECT_EQ(p[1], at(0.25));
    // With an even count the median averages the two middle values.
    EXPECT_EQ(p[2], (sorted[n / 2] + sorted[n / 2 - 1]) * 0.5);
    EXPECT_EQ(p[3], at(0.75));
    EXPECT_EQ(p[4], at(0.95));
    // Percentiles leaves s.values sorted in place.
    EXPECT_TRUE(std::is_sorted(s.values.begin(), s.values.end()));
}

// The values of every class laid out as a grid with invalid pixels and a wider stride: the
// sums and extremes added without the values, then the values filled in sorted, give every
// figure and every value of adding the rows in order and sorting, bit for bit.
TEST(StatsSortTest, ValuesFilledSortedFromAGridAreTheSortedRowOrderOnes) {
    // kSkip marks invalid cells and also fills the eight spare cells past each row's columns.
    constexpr double kSkip = -1.7e308;
    constexpr int kCols = 600;
    constexpr size_t kStride = kCols + 8;
    for (size_t n : {size_t{1000}, kLarge}) {
        for (const Case& c : Cases(n)) {
            // Rows are rounded up, so cells of the last row past n stay kSkip.
            const int rows = static_cast<int>((n + kCols - 1) / kCols);
            std::vector<double> grid(static_cast<size_t>(rows) * kStride, kSkip);
            for (size_t i = 0; i < n; ++i) {
                // Every eleventh place stays invalid; the values move on past it.
                const size_t at = (i / kCols) * kStride + i % kCols;
                grid[at] = i % 11 == 5 ? kSkip : c.values[i];
            }
            Stats expected;
            // The reference adds each row in order with AddValid; Percentiles then sorts its
            // values.
            for (int r = 0; r < rows; ++r)
                expected.AddValid(grid.data() + static_cast<size_t>(r) * kStride, kCols, kSkip);
            const std::array<double, 5> percentiles = expected.Percentiles();
            for (int workers : {1, 2, 3}) {
                Stats s;
                // Sums come first, one row at a time through a scratch row of kCols;
                // FillSortedValues then gathers and sorts the valid values of the whole grid on
                // the given number of workers.
                s.Reserve(static_cast<int64_t>(n));
                std::vector<double> scratch(kCols);
                for (int r = 0; r < rows; ++r)
                    s.AddValidSums(grid.data() + static_cast<size_t>(r) * kStride, kCols, kSkip,
                                   scratch.data());
                s.FillSortedValues(grid.data(), rows, kCols, kStride, kSkip, workers);
                const std::string where =
                    c.name + ", " + std::to_string(n) + " values, " + std::to_string(workers);
                // Offset is compared by its bits too, so both records must start from the same
                // first valid value.
                EXPECT_EQ(Bits({s.sum, s.sumSquares, s.min, s.max, s.Offset()}),
                          Bits({expected.sum, expected.sumSquares, expected.min, expected.max,
                                expected.Offset()}))
                    << where;
                EXPECT_EQ(s.count, expected.count) << where;
                EXPECT_TRUE(Bits({s.values.begin(), s.values.end()}) ==
                            Bits({expected.values.begin(), expected.values.end()}))
                    << where;
                // CachedPercentiles is read without calling Percentiles, so FillSortedValues must
                // already have stored them.
                EXPECT_TRUE(Bits({percentiles.begin(), percentiles.end()}) ==
                            Bits({s.CachedPercentiles().begin(), s.CachedPercentiles().end()}))
                    << where;
                EXPECT_TRUE(s.sorted) << where;
            }
        }
    }
}

}  // namespace
}  // namespace orvane
