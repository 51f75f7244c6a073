// The circular arc path: parametrisation, length, handles, drags and nearness.
#include "geometry/PathArc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvane {
namespace {

// Used in place of repeated literals so angle expectations read as fractions of π.
constexpr double kPi = std::numbers::pi;

// Checks each coordinate separately against an absolute tolerance, 1e-12 unless a caller widens
// it.
void ExpectNear(XYPoint actual, XYPoint expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Angle is in radians, counter-clockwise from +x. For example, centre (0,0), radius 2 and angle
// 0.3 give (2·cos 0.3, 2·sin 0.3).
XYPoint OnCircle(XYPoint center, double radius, double angle) {
    return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

TEST(PathArcTest, ArcWithoutSpanHasNoLengthAndStaysAtItsStart) {
    // With span 0 and no full turns, the length is 0 and every parameter t maps to the start angle
    // 0.7.
    const CPathArc arc({1, -1}, 2, 0.7, 0);
    EXPECT_EQ(arc.Length, 0.0);
    for (double t : {0.0, 0.3, 0.99}) ExpectNear(arc.PointAt(t), OnCircle({1, -1}, 2, 0.7));
}

TEST(PathArcTest, NegativeSpanRunsClockwise) {
    // Length is radius times the absolute span: 2 · π/2 = π. At t = 0.5 the point is halfway back,
    // at 0.3 − π/4.
    const CPathArc arc({0, 0}, 2, 0.3, -kPi / 2);
    ExpectNear(arc.PointAt(0.5), OnCircle({0, 0}, 2, 0.3 - kPi / 4));
    ExpectNear(arc.PointAt(0.0), OnCircle({0, 0}, 2, 0.3));
    EXPECT_DOUBLE_EQ(arc.Length, kPi);
}

TEST(PathArcTest, FullTurnsAddWholeRevolutionsInTheSpansDirection) {
    // Total angle is the span plus two full turns of 2π in the span's direction: π/2 + 4π = 4.5π.
    // The length is then 4.5π · 3. The parameter t is a fraction of that total angle.
    const CPathArc arc({0, 0}, 3, 0, kPi / 2, 2);
    EXPECT_DOUBLE_EQ(arc.TotalAngle(), 4.5 * kPi);
    EXPECT_DOUBLE_EQ(arc.Length, 4.5 * kPi * 3);
    // After 4π of the 4.5π the arc is back at its start, then runs the quarter turn.
    ExpectNear(arc.PointAt(4.0 / 4.5), {3, 0});
    ExpectNear(arc.PointAt(4.25 / 4.5), OnCircle({0, 0}, 3, kPi / 4));

    // With a negative span the turn is subtracted: the total is −2.5π. t = 2.25/2.5 reaches
    // −2.25π, which is the same direction as −π/4.
    const CPathArc backwards({0, 0}, 3, 0, -kPi / 2, 1);
    ExpectNear(backwards.PointAt(2.25 / 2.5), OnCircle({0, 0}, 3, -kPi / 4));
}

TEST(PathArcTest, DragCreatesAHalfTurnOnTheDiagonalWithFourHandles) {
    // The centre is the drag's midpoint, (4, 5). The radius is half the diagonal: the diagonal is
    // √(6² + 8²) = 10, so the radius is 5.
    const CPathArc arc = CPathArc::FromDrag({1, 1}, {7, 9});
    EXPECT_EQ(arc.Center, (XYPoint{4, 5}));
    EXPECT_EQ(arc.Radius, 5.0);
    EXPECT_EQ(arc.begin, 0.0);
    EXPECT_DOUBLE_EQ(arc.span, kPi);
    EXPECT_EQ(arc.full_turns, 0u);
    EXPECT_DOUBLE_EQ(arc.Length, 5 * kPi);
    ASSERT_EQ(arc.handles.size(), 4u);
    ExpectNear(arc.handles[0], {4, 5});   // centre
    ExpectNear(arc.handles[1], {4, 10});  // middle of the span
    ExpectNear(arc.handles[2], {9, 5});   // start
    ExpectNear(arc.handles[3], {-1, 5});  // end

    // A default arc has radius 1 and zero length.
    const CPathArc fresh;
    EXPECT_EQ(fresh.Radius, 1.0);
    EXPECT_EQ(fresh.Length, 0.0);
    EXPECT_STREQ(fresh.Name(), "Circular Arc");
}

TEST(PathArcTest, DraggingEachHandleChangesItsValueAndRecomputes) {
    CPathArc arc({4, 5}, 5, 0, kPi);
    // Handle 3 sets the span from the dragged point's angle about the centre. (4, 0) is at −π/2
    // and begin is 0, so span = −π/2 and length = 5 · π/2.
    arc.MoveHandle(3, {4, 0});  // straight below the centre: the span ends at −π/2
    EXPECT_DOUBLE_EQ(arc.span, -kPi / 2);
    EXPECT_DOUBLE_EQ(arc.Length, 2.5 * kPi);
    ExpectNear(arc.handles[3], {4, 0});

    // Handle 2 moves begin to the point's angle, π/2, while keeping span and radius. The end lands
    // at π/2 − π/2 = 0, which is (9, 5), and the middle lands at π/4.
    arc.MoveHandle(2, {4, 7});  // start at +π/2, span kept
    EXPECT_DOUBLE_EQ(arc.begin, kPi / 2);
    EXPECT_DOUBLE_EQ(arc.span, -kPi / 2);
    ExpectNear(arc.handles[3], {9, 5});
    ExpectNear(arc.handles[1], OnCircle({4, 5}, 5, kPi / 4));

    // Handle 1 sets the radius to the point's distance from the centre: |(4,7) − (4,5)| = 2. The
    // length becomes 2 · π/2 and the start handle becomes (4, 7).
    arc.MoveHandle(1, {4, 7});
    EXPECT_DOUBLE_EQ(arc.Radius, 2);
    EXPECT_DOUBLE_EQ(arc.Length, kPi);
    ExpectNear(arc.handles[2], {4, 7});

    // Moving the centre carries every other handle with it: the start lands at (0, 0 + 2). The
    // length is unchanged.
    arc.MoveHandle(0, {0, 0});
    EXPECT_EQ(arc.Center, (XYPoint{0, 0}));
    ExpectNear(arc.handles[2], {0, 2});
    EXPECT_DOUBLE_EQ(arc.Length, kPi);

    const CPathArc before = arc;
    // Indices 4 and -1 are outside the four handles, and the test expects both drags to change
    // nothing.
    arc.MoveHandle(4, {9, 9});
    arc.MoveHandle(-1, {9, 9});
    EXPECT_EQ(arc.handles, before.handles);
    EXPECT_EQ(arc.Radius, before.Radius);
}

TEST(PathArcTest, CursorsAreMoveForTheCentreAndResizeForTheOthers) {
    const CPathArc arc;
    EXPECT_EQ(arc.HandleCursor(0), CursorShape::MoveAll);
    EXPECT_EQ(arc.HandleCursor(1), CursorShape::NorthSouth);
    EXPECT_EQ(arc.HandleCursor(2), CursorShape::WestEast);
    EXPECT_EQ(arc.HandleCursor(3), CursorShape::WestEast);
}

// A point is near when its distance from the circle is within the tolerance and its angle lies
// inside the span. The exact start angle counts as outside. A full turn covers every angle. The
// centre stays 5 away from the circle, so it is never near.
TEST(PathArcTest, NearnessNeedsTheCircleAndTheAngleRangeUnlessThereAreFullTurns) {
    struct Case {
        const char* what;
        XYPoint p;
        unsigned turns;
        bool near;
    };
    // Arc about (1, 1), radius 5, from 0 to π; tolerance 0.1.
    const Case cases[] = {
        {"on the arc", OnCircle({1, 1}, 5, 1.0), 0, true},
        {"just inside the tolerance", OnCircle({1, 1}, 5.09, 2.0), 0, true},
        {"outside the tolerance", OnCircle({1, 1}, 5.11, 2.0), 0, false},
        {"on the circle but past the span", OnCircle({1, 1}, 5, -kPi / 2), 0, false},
        {"exactly at the start angle", OnCircle({1, 1}, 5, 0), 0, false},
        {"past the span, with a full turn", OnCircle({1, 1}, 5, -kPi / 2), 1, true},
        {"the centre", {1, 1}, 1, false},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh arc so that only its turns value differs.
        const CPathArc arc({1, 1}, 5, 0, kPi, c.turns);
        EXPECT_EQ(arc.IsNear(c.p, 0.1), c.near) << c.what;
    }
}

// Covers spans that run clockwise and spans that cross angle 0. The test expects begin −π/4 and
// begin 7π/4 to behave the same: an angle of 0.1 must be found although it is numerically below
// 7π/4.
TEST(PathArcTest, ArcsRunningClockwiseOrAcrossTheXAxisAreFoundAllAlongThem) {
    struct Case {
        const char* what;
        double begin, span, angle;
        bool near;
    } cases[] = {
        {"clockwise, inside", kPi / 2, -kPi, 0.0, true},
        {"clockwise, beyond its end", kPi / 2, -kPi, kPi, false},
        {"across +X, below the axis", -kPi / 4, kPi / 2, -0.1, true},
        {"across +X, above the axis", 7 * kPi / 4, kPi / 2, 0.1, true},
        {"across +X, outside", 7 * kPi / 4, kPi / 2, kPi, false},
    };
    for (const Case& c : cases) {
        const CPathArc arc({0, 0}, 2, c.begin, c.span);
        EXPECT_EQ(arc.IsNear(OnCircle({0, 0}, 2, c.angle), 0.05), c.near) << c.what;
    }
}

}  // namespace
}  // namespace orvane
