// The elliptical mask primitive: derived geometry, handles, test and edits.
#include "geometry/MaskEllipse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

// Compares each coordinate within 1e-12 and labels any failure with what, because foci and minor
// ends come from square roots, sines and cosines and are not exact.
void ExpectNear(XYPoint actual, XYPoint expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
}

// With semiMajor 1 and Minor √0.5 the major axis is the longer one, so the foci lie on it at c =
// √(1 − 0.5) = √0.5 from the centre; the handles are ordered centre, Major end, opposite end, then
// the two minor ends.
TEST(MaskEllipseTest, DefaultHasItsFociOnTheMajorAxis) {
    CMaskEllipse e;
    const double r = std::sqrt(0.5);
    EXPECT_EQ(e.Center, (XYPoint{0, 0}));
    EXPECT_EQ(e.Major, (XYPoint{0, 1}));
    EXPECT_DOUBLE_EQ(e.Minor, r);
    EXPECT_DOUBLE_EQ(e.semiMajor, 1.0);
    EXPECT_DOUBLE_EQ(e.majorAngle, M_PI / 2);
    EXPECT_DOUBLE_EQ(e.focalDistance, r);
    ExpectNear(e.focus1, {0, r}, "focus1");
    ExpectNear(e.focus2, {0, -r}, "focus2");
    ASSERT_EQ(e.handles.size(), 5u);
    ExpectNear(e.handles[0], {0, 0}, "centre");
    ExpectNear(e.handles[1], {0, 1}, "major");
    ExpectNear(e.handles[2], {0, -1}, "opposite");
    ExpectNear(e.handles[3], {-r, 0}, "minor 3");
    ExpectNear(e.handles[4], {r, 0}, "minor 4");
}

TEST(MaskEllipseTest, AxisAlongMajorGivesFociAlongIt) {
    // Traced: semiMajor is |(6,1) − (1,1)| = 5 and c = √(25 − 9) = 4, so the foci are (1 ± 4, 1),
    // the opposite end is (1 − 5, 1) and the minor ends are (1, 1 ± 3).
    CMaskEllipse e({1, 1}, {6, 1}, 3);  // semi-axes 5 along x and 3: c = 4
    EXPECT_DOUBLE_EQ(e.semiMajor, 5);
    EXPECT_DOUBLE_EQ(e.focalDistance, 4);
    ExpectNear(e.focus1, {5, 1}, "focus1");
    ExpectNear(e.focus2, {-3, 1}, "focus2");
    ExpectNear(e.handles[2], {-4, 1}, "opposite");
    ExpectNear(e.handles[3], {1, 4}, "minor 3");
    ExpectNear(e.handles[4], {1, -2}, "minor 4");
    // With inside set, Contains is true strictly within the outline; the cases below show that
    // points exactly on it count as outside.
    e.inside = 1;
    struct Case {
        XYPoint p;
        bool in;
    };
    const Case cases[] = {
        {{1, 1}, true},   {{6, 1}, false},  {{5.9, 1}, true},  {{1, 4}, false},
        {{1, 3.9}, true}, {{-4, 1}, false}, {{-3.9, 1}, true}, {{5, 3}, false},
    };
    // For (5,3) the focal distances are 2 and √68 ≈ 8.25, summing past 10, so it is outside
    // although it lies within the bounding box.
    for (const Case& c : cases) EXPECT_EQ(e.Contains(c.p), c.in) << c.p.x << "," << c.p.y;
}

TEST(MaskEllipseTest, LongerMinorPutsTheFociAcrossTheMajorDirection) {
    // Here Minor exceeds semiMajor, so c = √(25 − 9) = 4 is measured across the major direction,
    // and focus1 falls on the negative y side.
    CMaskEllipse e({0, 0}, {3, 0}, 5);  // semi-axes 3 along x, 5 across: c = 4 along y
    EXPECT_DOUBLE_EQ(e.focalDistance, 4);
    ExpectNear(e.focus1, {0, -4}, "focus1");
    ExpectNear(e.focus2, {0, 4}, "focus2");
    e.inside = 1;
    EXPECT_TRUE(e.Contains({0, 4.9}));
    EXPECT_FALSE(e.Contains({0, 5}));  // 9 + 1 = 10: on the outline
    EXPECT_FALSE(e.Contains({3, 0}));  // 5 + 5 = 10: on the outline
    EXPECT_TRUE(e.Contains({2.9, 0}));
    EXPECT_FALSE(e.Contains({3.1, 0}));
}

TEST(MaskEllipseTest, RotatedEllipseHasHandlesAtTheEndsOfItsAxes) {
    // Major (3,4) has length 5, so the foci are ±4·(0.6, 0.8) and the minor ends are ±3·(−0.8,
    // 0.6), a quarter turn from the major direction.
    CMaskEllipse e({0, 0}, {3, 4}, 3);  // θ with sin 0.8, cos 0.6; c = 4
    ExpectNear(e.focus1, {2.4, 3.2}, "focus1");
    ExpectNear(e.focus2, {-2.4, -3.2}, "focus2");
    ExpectNear(e.handles[3], {-2.4, 1.8}, "minor 3");
    ExpectNear(e.handles[4], {2.4, -1.8}, "minor 4");
    e.inside = 1;
    // With the centre at the origin, scaling an axis end by 0.99 or 1.01 moves it just inside or
    // just outside the outline.
    for (const XYPoint& end : {XYPoint{3, 4}, XYPoint{-3, -4}, XYPoint{-2.4, 1.8}}) {
        EXPECT_TRUE(e.Contains({end.x * 0.99, end.y * 0.99}));
        EXPECT_FALSE(e.Contains({end.x * 1.01, end.y * 1.01}));
    }
}

TEST(MaskEllipseTest, NegativeMinorIsTheSameEllipseAsPositive) {
    // A negative Minor acts as its absolute value; every point of a 0.25 grid covering the ellipse
    // must agree.
    CMaskEllipse positive({1, 1}, {6, 1}, 3), negative({1, 1}, {6, 1}, -3);
    // The sign is dropped before deciding which axis is longer, so the foci still lie across and
    // the outline still reaches y = 5.
    CMaskEllipse across({0, 0}, {3, 0}, -5);
    positive.inside = negative.inside = across.inside = 1;
    for (double x = -5; x <= 7; x += 0.25)
        for (double y = -3; y <= 5; y += 0.25) {
            EXPECT_EQ(negative.Contains({x, y}), positive.Contains({x, y})) << x << "," << y;
        }
    EXPECT_TRUE(across.Contains({0, 4.9}));
    EXPECT_FALSE(across.Contains({0, 5.1}));
}

TEST(MaskEllipseTest, ZeroSizeEllipseContainsNoPointAndHasNoNan) {
    // Center equal to Major with Minor 0 leaves no axis at all; even the centre is not contained,
    // and the foci must not come out as NaN.
    CMaskEllipse e({2, 3}, {2, 3}, 0);
    e.inside = 1;
    EXPECT_FALSE(e.Contains({2, 3}));
    EXPECT_FALSE(std::isnan(e.focus1.x) || std::isnan(e.focus2.y));
    // Clearing inside inverts the test, so the degenerate ellipse now contains its centre.
    e.inside = 0;
    EXPECT_TRUE(e.Contains({2, 3}));
}

TEST(MaskEllipseTest, HandlesMoveTheEllipseSetMajorOrSetMinor) {
    CMaskEllipse e({1, 1}, {6, 1}, 3);
    // Handle 3 is a minor end, so Minor becomes its distance from the centre, 6; that exceeds
    // semiMajor 5, so c = √(36 − 25) = √11 lies across.
    e.MoveHandle(3, {1, 7});  // Minor = 6, now the longer axis
    EXPECT_DOUBLE_EQ(e.Minor, 6);
    ExpectNear(e.focus1, {1, 1 - std::sqrt(11.0)}, "focus1 across");
    // Dragging the opposite end makes that point the new Major, and semiMajor becomes |(1,−9) −
    // (1,1)| = 10.
    e.MoveHandle(2, {1, -9});  // either end handle becomes the Major end
    EXPECT_EQ(e.Major, (XYPoint{1, -9}));
    EXPECT_DOUBLE_EQ(e.semiMajor, 10);
    // Moving the centre carries Major by the same (1,1) offset, to (2,−8); with semiMajor 10 and
    // Minor 6, c = 8 along the major direction.
    e.MoveHandle(0, {2, 2});
    EXPECT_EQ(e.Center, (XYPoint{2, 2}));
    EXPECT_EQ(e.Major, (XYPoint{2, -8}));
    ExpectNear(e.focus1, {2, 2 - 8}, "focus1 after move");
    // Handle indices beyond the five handles are ignored.
    e.MoveHandle(9, {50, 50});
    EXPECT_EQ(e.Center, (XYPoint{2, 2}));
}

TEST(MaskEllipseTest, DragCreatesCentreMajorAndScaledMinor) {
    // The drag's midpoint becomes the centre and its start the Major end, so semiMajor is half the
    // 10-long drag, and Minor keeps the default √0.5 ratio to it.
    CMaskEllipse e = CMaskEllipse::FromDrag({0, 0}, {6, 8});
    EXPECT_EQ(e.Center, (XYPoint{3, 4}));
    EXPECT_EQ(e.Major, (XYPoint{0, 0}));
    EXPECT_DOUBLE_EQ(e.semiMajor, 5);
    EXPECT_DOUBLE_EQ(e.Minor, std::sqrt(0.5) * 5);
}

}  // namespace
}  // namespace orvane
