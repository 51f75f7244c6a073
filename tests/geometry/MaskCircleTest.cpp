// The circular mask primitive: its test, handles and edits.
#include "geometry/MaskCircle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

// The order is centre, left, right, then y - r and y + r, and index 0 is the centre.
std::vector<XYPoint> Handles(double cx, double cy, double r) {
    return {{cx, cy}, {cx - r, cy}, {cx + r, cy}, {cx, cy - r}, {cx, cy + r}};
}

// Contains uses a strict test, so a point at exactly the radius is outside when inside is 1.
// Setting inside to 0 negates every result, including on the boundary; (4, 6) lies 3 and 4 from
// the centre, at distance 5.
TEST(MaskCircleTest, PointsOnTheCircleAreOutsideAndInsideFlagNegates) {
    CMaskCircle circle({1, 2}, 5);
    struct Case {
        XYPoint p;
        bool strictlyInside;
    };
    const Case cases[] = {
        {{1, 2}, true},        // centre
        {{4, 6}, false},       // 3-4-5: exactly on the circle
        {{4, 5.9}, true},      // just inside
        {{6, 2}, false},       // on the circle along x
        {{-3.99, 2}, true},    // just inside on the other side
        {{1, 7.0001}, false},  // just outside
        {{100, -50}, false},
    };
    for (const Case& c : cases) {
        circle.inside = 1;
        EXPECT_EQ(circle.Contains(c.p), c.strictlyInside) << c.p.x << "," << c.p.y;
        circle.inside = 0;
        EXPECT_EQ(circle.Contains(c.p), !c.strictlyInside) << c.p.x << "," << c.p.y;
    }
}

TEST(MaskCircleTest, DefaultIsTheUnitCircleWithFiveHandles) {
    CMaskCircle circle;
    EXPECT_EQ(circle.Center, (XYPoint{0, 0}));
    EXPECT_EQ(circle.Radius, 1.0);
    EXPECT_EQ(circle.handles, Handles(0, 0, 1));
    EXPECT_EQ(circle.inside, 0);
    EXPECT_EQ(circle.overlay_mode, kOverlayAdd);
}

// The drag corners give the centre as their midpoint, (4, 5). The radius is half the diagonal
// length, |(6, 8)| / 2 = 5.
TEST(MaskCircleTest, DragCreatesTheCircleOnTheDiagonal) {
    CMaskCircle circle = CMaskCircle::FromDrag({1, 1}, {7, 9});
    EXPECT_EQ(circle.Center, (XYPoint{4, 5}));
    EXPECT_EQ(circle.Radius, 5.0);
    EXPECT_EQ(circle.handles, Handles(4, 5, 5));
}

// Handle 0 moves the circle and keeps the radius. Any other handle sets the radius to that
// handle's distance from the centre.
TEST(MaskCircleTest, CentreHandleMovesAndOtherHandlesResize) {
    CMaskCircle circle({0, 0}, 2);
    circle.MoveHandle(0, {3, -1});
    EXPECT_EQ(circle.Center, (XYPoint{3, -1}));
    EXPECT_EQ(circle.Radius, 2.0);
    EXPECT_EQ(circle.handles, Handles(3, -1, 2));

    circle.MoveHandle(4, {6, 3});  // |(3, 4)| = 5
    EXPECT_EQ(circle.Radius, 5.0);
    EXPECT_EQ(circle.handles, Handles(3, -1, 5));

    // Indices outside 0 to 4 change nothing.
    circle.MoveHandle(5, {100, 100});
    circle.MoveHandle(-1, {100, 100});
    EXPECT_EQ(circle.Radius, 5.0);
    EXPECT_EQ(circle.Center, (XYPoint{3, -1}));
}

TEST(MaskCircleTest, OffsetMovesCentreAndHandles) {
    CMaskCircle circle({1, 1}, 1);
    circle.Offset({2, 3});
    EXPECT_EQ(circle.Center, (XYPoint{3, 4}));
    EXPECT_EQ(circle.handles, Handles(3, 4, 1));
}

TEST(MaskCircleTest, HandleCursorsFollowTheHandleDirection) {
    CMaskCircle circle;
    EXPECT_EQ(circle.HandleCursor(0), CursorShape::MoveAll);
    EXPECT_EQ(circle.HandleCursor(1), CursorShape::WestEast);
    EXPECT_EQ(circle.HandleCursor(2), CursorShape::WestEast);
    EXPECT_EQ(circle.HandleCursor(3), CursorShape::NorthSouth);
    EXPECT_EQ(circle.HandleCursor(4), CursorShape::NorthSouth);
}

// Even with inside set, a negative radius gives false for the centre, and so does NaN, since
// comparisons with NaN are false.
TEST(MaskCircleTest, NegativeOrNanRadiusContainsNothing) {
    CMaskCircle circle({0, 0}, -1);
    circle.inside = 1;
    EXPECT_FALSE(circle.Contains({0, 0}));
    circle.Radius = std::nan("");
    EXPECT_FALSE(circle.Contains({0, 0}));
}

}  // namespace
}  // namespace orvane
