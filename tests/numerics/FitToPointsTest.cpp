// Fit of a Transform2D to point pairs: translation, similarity, least-squares affine map.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/FitToPoints.h"

namespace orvane {
namespace {

// Entries 2 and 5 of a hold the offsets, as the translation case below shows.
void ExpectMaps(const Transform2D& t, XYPoint pixel, XYPoint intrinsic, double tol = 1e-12) {
    XYPoint q = t.ToIntrinsic(pixel);
    EXPECT_NEAR(q.x, intrinsic.x, tol) << "(" << pixel.x << ", " << pixel.y << ")";
    EXPECT_NEAR(q.y, intrinsic.y, tol) << "(" << pixel.x << ", " << pixel.y << ")";
}

// The first list holds intrinsic targets and the second pixel sources: pixel (0, 0) must land on
// (5, 7), which from the identity needs only the offsets 5 and 7.
TEST(FitToPointsTest, OnePairTranslates) {
    Transform2D t;
    NullLongOperation op;
    EXPECT_TRUE(FitToPoints(t, {{5, 7}}, {{0, 0}}, "mm", op));
    EXPECT_EQ(t.a, (std::array<double, 6>{1, 0, 5, 0, 1, 7}));
    EXPECT_EQ(t.intrinsicUnits, "mm");
    XYPoint back = t.ToPixel({5, 7});
    EXPECT_EQ(back, (XYPoint{0, 0}));
}

TEST(FitToPointsTest, OnePairKeepsTheShapeOfTheTransform) {
    Transform2D t;
    t.Scale(2, 3);
    t.Rotate(0.5);
    std::array<double, 6> before = t.a;
    NullLongOperation op;
    ASSERT_TRUE(FitToPoints(t, {{-4, 9}}, {{3, 1}}, "mm", op));
    ExpectMaps(t, {3, 1}, {-4, 9});
    // Only the offsets move: entries 0, 1, 3 and 4 come out exactly as Scale and Rotate left them.
    for (int i : {0, 1, 3, 4}) EXPECT_EQ(t.a[i], before[i]);
}

TEST(FitToPointsTest, TwoPairsScaleAndRotate) {
    Transform2D t;
    NullLongOperation op;
    // Pixel (1, 0) must reach (0, 2), a doubling with a quarter turn anticlockwise; the same move
    // takes (0, 1) to (−2, 0), and ToPixel undoes it.
    EXPECT_TRUE(FitToPoints(t, {{0, 0}, {0, 2}}, {{0, 0}, {1, 0}}, "micron", op));
    ExpectMaps(t, {1, 0}, {0, 2});
    ExpectMaps(t, {0, 1}, {-2, 0});
    ExpectMaps(t, {0, 0}, {0, 0});
    XYPoint back = t.ToPixel({-2, 0});
    EXPECT_NEAR(back.x, 0.0, 1e-12);
    EXPECT_NEAR(back.y, 1.0, 1e-12);
}

TEST(FitToPointsTest, TwoPairsKeepTheShapeOfASkewedTransform) {
    // Only similarity moves: a skewed transform stays skewed, both sources land on target.
    Transform2D t;
    t.a = {1, 0.5, 0, 0, 2, 0};
    // After writing a directly, UpdateInverse brings the separate inverse array into line with it.
    t.UpdateInverse();
    NullLongOperation op;
    ASSERT_TRUE(FitToPoints(t, {{10, 10}, {13, 14}}, {{1, 1}, {4, 2}}, "mm", op));
    ExpectMaps(t, {1, 1}, {10, 10});
    ExpectMaps(t, {4, 2}, {13, 14});
}

TEST(FitToPointsTest, TwoCoincidentSourcesLeaveTheTransformUnchanged) {
    Transform2D t;
    t.Scale(2, 2);
    Transform2D before = t;
    NullLongOperation op;
    // Both pixel sources are (3, 3), so no scale or angle follows from them: the call fails and a
    // and inverse stay as they were, though the unit is still set.
    EXPECT_FALSE(FitToPoints(t, {{0, 0}, {1, 1}}, {{3, 3}, {3, 3}}, "mm", op));
    EXPECT_EQ(t.a, before.a);
    EXPECT_EQ(t.inverse, before.inverse);
    EXPECT_EQ(t.intrinsicUnits, "mm");
}

TEST(FitToPointsTest, FourExactAffinePairsReproduceTheMap) {
    Transform2D truth;
    truth.a = {1.5, -0.3, 10, 0.2, 2.0, -4};
    truth.UpdateInverse();
    std::vector<XYPoint> sources = {{0, 0}, {10, 0}, {0, 10}, {7, 3}};
    std::vector<XYPoint> destinations;
    // Targets come from a known map, so an exact fit must recover both a and its inverse.
    for (XYPoint p : sources) destinations.push_back(truth.ToIntrinsic(p));
    Transform2D t;
    NullLongOperation op;
    ASSERT_TRUE(FitToPoints(t, destinations, sources, "mm", op));
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(t.a[i], truth.a[i], 1e-12) << i;
        EXPECT_NEAR(t.inverse[i], truth.inverse[i], 1e-12) << i;
    }
}

TEST(FitToPointsTest, NoisyPairsGiveTheLeastSquaresMap) {
    // x' = x + e with residuals ±0.1 at the four corners of a square cancel in every normal
    // equation, so the fit is exactly the identity plus the mean offset (0, 0).
    std::vector<XYPoint> sources = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    // Each x is off by +0.1, −0.1, −0.1, +0.1, which sums to zero and also against x (0, 2, 0, 2)
    // and y (0, 0, 2, 2).
    std::vector<XYPoint> destinations = {{0.1, 0}, {1.9, 0}, {-0.1, 2}, {2.1, 2}};
    Transform2D t;
    NullLongOperation op;
    ASSERT_TRUE(FitToPoints(t, destinations, sources, "mm", op));
    const double expected[] = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(t.a[i], expected[i], 1e-13) << i;
}

TEST(FitToPointsTest, CollinearSourcesGiveADegenerateMapAndKeepTheOldInverse) {
    Transform2D t;
    t.Scale(2, 4);
    std::array<double, 6> oldInverse = t.inverse;
    std::vector<XYPoint> sources = {{0, 0}, {1, 1}, {2, 2}};
    // The sources all lie on x = y, and the targets follow x′ = 1 + 2s, y′ = 1 + s, so only a0 +
    // a1 = 2 and a3 + a4 = 1 are fixed, with both offsets 1.
    std::vector<XYPoint> destinations = {{1, 1}, {3, 2}, {5, 3}};
    NullLongOperation op;
    ASSERT_TRUE(FitToPoints(t, destinations, sources, "mm", op));
    // The minimum-norm solution splits each slope equally between x and y.
    EXPECT_NEAR(t.a[0], 1.0, 1e-12);
    EXPECT_NEAR(t.a[1], 1.0, 1e-12);
    EXPECT_NEAR(t.a[2], 1.0, 1e-12);
    EXPECT_NEAR(t.a[3], 0.5, 1e-12);
    EXPECT_NEAR(t.a[4], 0.5, 1e-12);
    EXPECT_NEAR(t.a[5], 1.0, 1e-12);
    // The fitted map is singular, and the inverse from Scale(2, 4) is kept.
    EXPECT_NEAR(t.a[0] * t.a[4] - t.a[1] * t.a[3], 0.0, 1e-12);
    EXPECT_EQ(t.inverse, oldInverse);
    for (size_t i = 0; i < sources.size(); ++i) ExpectMaps(t, sources[i], destinations[i]);
}

TEST(FitToPointsTest, OnlyCompletePairsTakePart) {
    // Five sources, three destinations: the three pairs decide, the extra sources are unread.
    std::vector<XYPoint> sources = {{0, 0}, {4, 0}, {0, 4}, {100, 100}, {-50, 7}};
    // Pairs 0 to 2 are met by x′ = 1 + 2x, y′ = 2 + 3y; (4, 0) → (9, 2) and (0, 4) → (1, 14) check
    // it.
    std::vector<XYPoint> destinations = {{1, 2}, {9, 2}, {1, 14}};
    Transform2D t;
    NullLongOperation op;
    ASSERT_TRUE(FitToPoints(t, destinations, sources, "mm", op));
    for (int i = 0; i < 3; ++i) ExpectMaps(t, sources[i], destinations[i]);
}

TEST(FitToPointsTest, OtherCountsChangeOnlyTheUnit) {
    struct Case {
        std::vector<XYPoint> destinations, sources;
    };
    // Empty lists, one list empty, and one or two targets against more sources all fail, unlike
    // the three-against-five case above.
    const Case cases[] = {
        {{}, {}},
        {{{1, 1}}, {}},
        {{}, {{1, 1}}},
        {{{1, 1}}, {{0, 0}, {1, 0}}},
        {{{1, 1}, {2, 2}}, {{0, 0}, {1, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        Transform2D t;
        t.Scale(3, 3);
        Transform2D before = t;
        NullLongOperation op;
        // The unit becomes "nm" even when the fit fails, while a keeps its scale of 3.
        EXPECT_FALSE(FitToPoints(t, c.destinations, c.sources, "nm", op));
        EXPECT_EQ(t.a, before.a);
        EXPECT_EQ(t.intrinsicUnits, "nm");
    }
}

TEST(FitToPointsTest, PointsThatAreNotNumbersLeaveTheTransformUnchanged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    NullLongOperation op;
    for (bool inSources : {true, false}) {
        std::vector<XYPoint> sources = {{0, 0}, {1, 0}, {0, 1}};
        std::vector<XYPoint> destinations = {{0, 0}, {1, 0}, {0, 1}};
        (inSources ? sources : destinations)[1].x = nan;
        Transform2D t;
        t.Scale(2, 2);
        Transform2D before = t;
        EXPECT_FALSE(FitToPoints(t, destinations, sources, "mm", op));
        EXPECT_EQ(t.a, before.a);
        EXPECT_EQ(t.inverse, before.inverse);
    }
}

}  // namespace
}  // namespace orvane
