// The tolerant pixel index without library calls, and the vector atan2 of the phase loops.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "operations/FastAtan2.h"
#include "operations/GridHelpers.h"

namespace orvane {
namespace {

TEST(GridHelpersTest, FastToIndexIsTheTolerantFloor) {
    // The values sit on both sides of the tolerance near integers (2.9999999999 and 2.99999999999,
    // −1e-9 and −1e-11), so both index functions must round the same way in each case.
    for (double v : {0.0, -0.0, 0.5, 1.0, 2.9999999999, 2.99999999999, 3.0, -1e-11, -1e-9, -0.5,
                     -1.0, -1.00000000001, 1e9, -1e9, 123456.99999999999})
        EXPECT_EQ(FastToIndex(v), ToIndex(v)) << v;
    // NaN maps to INT_MIN, and values beyond the int range are clamped to INT_MIN or INT_MAX.
    EXPECT_EQ(FastToIndex(std::nan("")), INT_MIN);
    EXPECT_EQ(FastToIndex(3e9), INT_MAX);
    EXPECT_EQ(FastToIndex(-3e9), INT_MIN);
}

TEST(GridHelpersTest, FastAtan2AgreesWithTheLibraryToAboutAnUlp) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> y, x;
    for (int i = 0; i < 20000; ++i) {
        // Each coordinate is scaled by a power of ten from 1e-4 to 1e4, so the ratio y/x covers
        // eight orders of magnitude either way.
        y.push_back(unit(random) * std::pow(10.0, static_cast<int>(random() % 9) - 4));
        x.push_back(unit(random) * std::pow(10.0, static_cast<int>(random() % 9) - 4));
    }
    // The axes, the diagonals and signed zeros.
    for (double a : {0.0, -0.0, 1.0, -1.0, 0.66, 1.5})
        for (double b : {0.0, -0.0, 1.0, -1.0, 2.0, 1e-6}) {
            y.push_back(a);
            x.push_back(b);
        }
    std::vector<double> row(y.size()), twoLanes(y.size());
    FastAtan2Row(y.data(), x.data(), row.data(), y.size());
    FastAtan2RowTwoLanes(y.data(), x.data(), twoLanes.data(), y.size());
    for (size_t i = 0; i < y.size(); ++i) {
        const double expected = std::atan2(y[i], x[i]);
        const double got = FastAtan2(y[i], x[i]);
        // The tolerance is relative to the result, with a tiny absolute term for results that are
        // exactly zero.
        EXPECT_NEAR(got, expected, 3e-16 * std::fabs(expected) + 1e-300) << y[i] << ", " << x[i];
        // memcmp compares bit patterns, so the row and two-lane versions must match the scalar
        // result exactly, including the sign of a zero.
        EXPECT_EQ(std::memcmp(&got, &row[i], sizeof got), 0) << "row and single value differ";
        EXPECT_EQ(std::memcmp(&got, &twoLanes[i], sizeof got), 0) << "two lanes differ";
    }
    // Both axis directions must give π and π/2 exactly, not within a rounding error.
    EXPECT_EQ(FastAtan2(0.0, -1.0), std::numbers::pi);
    EXPECT_EQ(FastAtan2(1.0, 0.0), std::numbers::pi / 2);
}

}  // namespace
}  // namespace orvane
