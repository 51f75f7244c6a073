// The eccentric path: the traced curve, its chord length, handles and drags.
#include "geometry/PathEccentric.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "geometry/PathArc.h"

namespace orvane {
namespace {

constexpr double kPi = std::numbers::pi;

CPathEccentric Eccentric(XYPoint center, double pivot, double arm, double begin, double span,
                         unsigned turns, double ratio, double amplitude, double offset) {
    CPathEccentric p;
    p.Center = center;
    p.Pivot_Length = pivot;
    p.Arm_Ratio = arm;
    p.begin = begin;
    p.span = span;
    p.full_turns = turns;
    p.ratio = ratio;
    p.amplitude = amplitude;
    p.offset = offset;
    p.UpdateGeometry();
    return p;
}

TEST(PathEccentricTest, WithoutASecondArmThePathIsThePivotArc) {
    for (unsigned turns : {0u, 2u}) {
        const CPathEccentric p = Eccentric({1, 2}, 3, 0, 0.4, -2.0, turns, 5, 0.5, 0.3);
        const CPathArc arc({1, 2}, 3, 0.4, -2.0, turns);
        for (double t = 0; t < 1; t += 0.0625) {
            const XYPoint a = p.PointAt(t), b = arc.PointAt(t);
            EXPECT_NEAR(a.x, b.x, 1e-12) << t;
            EXPECT_NEAR(a.y, b.y, 1e-12) << t;
        }
        EXPECT_EQ(p.handles, arc.handles);
    }
}

TEST(PathEccentricTest, WithoutOscillationTheSecondArmKeepsItsAngleToTheFirst) {
    // Arms of equal length at a right angle: the point stays √2·R from the centre and a
    // quarter turn behind the pivot arm (law of cosines); at angle 0 the arms fold back.
    const CPathEccentric square = Eccentric({1, 2}, 3, 1, 0, kPi, 1, 5, 0, kPi / 2);
    const CPathEccentric folded = Eccentric({1, 2}, 3, 1, 0, kPi, 1, 5, 0, 0);
    for (double t = 0; t < 1; t += 0.05) {
        const XYPoint p = square.PointAt(t);
        EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2), 3 * std::sqrt(2.0), 1e-12) << t;
        const XYPoint f = folded.PointAt(t);
        EXPECT_NEAR(f.x, 1, 1e-12) << t;
        EXPECT_NEAR(f.y, 2, 1e-12) << t;
    }
    EXPECT_NEAR(folded.Length, 0, 1e-12);
    // θ = 0: the pivot arm ends at (4, 2); the second arm points along −(cos π/2, sin π/2).
    const XYPoint start = square.PointAt(0);
    EXPECT_NEAR(start.x, 4, 1e-12);
    EXPECT_NEAR(start.y, -1, 1e-12);
}

TEST(PathEccentricTest, LengthIsTheSumOfAHundredOrAThousandChords) {
    // Traced along the pivot circle of radius 2 over 1.5π: chords of equal angle.
    const CPathEccentric plain = Eccentric({0, 0}, 2, 0, 0, 1.5 * kPi, 0, 4, 0.1, 0);
    EXPECT_NEAR(plain.Length, 100 * 2 * 2 * std::sin(1.5 * kPi / 200), 1e-9);
    const CPathEccentric turning = Eccentric({0, 0}, 2, 0, 0, 1.5 * kPi, 1, 4, 0.1, 0);
    EXPECT_NEAR(turning.Length, 1000 * 2 * 2 * std::sin(3.5 * kPi / 2000), 1e-9);
    // The chords fall short of the true length 3.5π·2 by a little.
    EXPECT_LT(turning.Length, 7 * kPi);
    EXPECT_GT(turning.Length, 7 * kPi * 0.9999);
}

TEST(PathEccentricTest, DragCreatesTheToolsPathOnTheDiagonal) {
    const CPathEccentric p = CPathEccentric::FromDrag({1, 1}, {7, 9});
    EXPECT_EQ(p.Center, (XYPoint{4, 5}));
    EXPECT_EQ(p.Pivot_Length, 5.0);
    EXPECT_EQ(p.Arm_Ratio, 1.0);
    EXPECT_EQ(p.begin, 0.0);
    EXPECT_DOUBLE_EQ(p.span, kPi);
    EXPECT_EQ(p.full_turns, 0u);
    EXPECT_EQ(p.ratio, 5.0);
    EXPECT_EQ(p.amplitude, 0.5);
    EXPECT_EQ(p.offset, 0.0);
    EXPECT_EQ(p.handles, CPathArc::FromDrag({1, 1}, {7, 9}).handles);
    EXPECT_GT(p.Length, 0);

    const CPathEccentric fresh;
    EXPECT_EQ(fresh.ratio, 4.0);
    EXPECT_EQ(fresh.amplitude, 0.1);
    EXPECT_EQ(fresh.Length, 0.0);
    EXPECT_STREQ(fresh.Name(), "Eccentric");
}

TEST(PathEccentricTest, HandlesDragThePivotArmAndNearnessTestsThePivotCircle) {
    CPathEccentric p = CPathEccentric::FromDrag({-2, 0}, {2, 0});
    const double before = p.Length;
    p.MoveHandle(1, {0, 4});
    EXPECT_DOUBLE_EQ(p.Pivot_Length, 4);
    EXPECT_NEAR(p.Length, 2 * before, 1e-12);  // the whole curve scales with R
    p.MoveHandle(3, {0, -4});
    EXPECT_DOUBLE_EQ(p.span, -kPi / 2);
    p.MoveHandle(0, {10, 0});
    EXPECT_EQ(p.Center, (XYPoint{10, 0}));
    EXPECT_EQ(p.handles, CPathArc({10, 0}, 4, 0, -kPi / 2).handles);
    p.MoveHandle(7, {0, 0});
    EXPECT_EQ(p.Center, (XYPoint{10, 0}));

    // A point of the traced curve away from the pivot circle is not near; the circle is.
    // Mid-span the arms stand 0.5 rad apart, so the point is 4·sin(0.25) ≈ 0.99 from the
    // centre, well inside the pivot circle of radius 2.
    const CPathEccentric q = CPathEccentric::FromDrag({-2, 0}, {2, 0});
    const XYPoint traced = q.PointAt(0.5);
    EXPECT_NEAR(std::hypot(traced.x, traced.y), 4 * std::sin(0.25), 1e-12);
    EXPECT_FALSE(q.IsNear(traced, 0.1));
    EXPECT_TRUE(q.IsNear({0, 2.05}, 0.1));
    EXPECT_EQ(q.HandleCursor(1), CursorShape::NorthSouth);
}

TEST(PathEccentricTest, NonFiniteOrHugeValuesEndPromptly) {
    const auto start = std::chrono::steady_clock::now();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isnan(Eccentric({0, 0}, 1, 1, 0, kPi, 0, nan, 0.1, 0).Length));
    EXPECT_FALSE(std::isfinite(Eccentric({0, 0}, inf, 1, 0, kPi, 0, 4, 0.1, 0).Length));
    EXPECT_TRUE(std::isnan(Eccentric({0, 0}, 1, 1, nan, kPi, 3, 4, 0.1, 0).Length));
    const CPathEccentric many = Eccentric({0, 0}, 1, 1, 0, 1, UINT32_MAX, 4, 0.1, 0);
    EXPECT_TRUE(std::isfinite(many.Length));
    EXPECT_TRUE(std::isfinite(many.PointAt(0.5).x));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace orvane
