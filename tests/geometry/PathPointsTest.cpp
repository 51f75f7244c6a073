// The freeform path: walking the polyline, length upkeep, nearness and where points go.
#include "geometry/PathPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

void ExpectNear(XYPoint actual, XYPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
}

TEST(PathPointsTest, PointAtWalksTheSegmentsByDistance) {
    const CPathPoints path({{0, 0}, {3, 0}, {3, 4}});
    EXPECT_EQ(path.Length, 7.0);
    struct Case {
        double t;
        XYPoint expected;
    };
    const Case cases[] = {
        {0.0, {0, 0}},   {1.0 / 7, {1, 0}}, {3.0 / 7, {3, 0}},  // the corner, exactly
        {0.5, {3, 0.5}}, {6.0 / 7, {3, 3}}, {0.999999, {3, 4 - 7e-6}},
        {1.0, {3, 4}},   {2.5, {3, 4}},  // past the end: the last point
        {-0.5, {0, 0}},                  // before the start: the first point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(path.PointAt(c.t), c.expected);
    }
}

TEST(PathPointsTest, DegeneratePolylines) {
    EXPECT_EQ(CPathPoints().PointAt(0.5), (XYPoint{0, 0}));
    EXPECT_EQ(CPathPoints().Length, 0.0);
    EXPECT_EQ(CPathPoints({{2, 5}}).PointAt(0.5), (XYPoint{2, 5}));
    const CPathPoints coincident({{2, 5}, {2, 5}, {2, 5}});
    EXPECT_EQ(coincident.Length, 0.0);
    for (double t : {0.0, 0.5, 0.99}) EXPECT_EQ(coincident.PointAt(t), (XYPoint{2, 5}));
    // A repeated point in the middle is a segment of no length, walked over.
    const CPathPoints repeated({{0, 0}, {1, 0}, {1, 0}, {2, 0}});
    ExpectNear(repeated.PointAt(0.5), {1, 0});
    ExpectNear(repeated.PointAt(0.75), {1.5, 0});
    // Non-finite points give non-finite answers, not a crash.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CPathPoints broken({{0, 0}, {nan, 1}, {2, 2}});
    EXPECT_TRUE(std::isnan(broken.Length));
    EXPECT_EQ(broken.PointAt(0.5), (XYPoint{2, 2}));
}

TEST(PathPointsTest, EveryEditOfAPointRecomputesTheLength) {
    CPathPoints path({{0, 0}, {3, 0}});
    path.InsertVertex(2, {3, 4});
    EXPECT_EQ(path.Length, 7.0);
    path.InsertVertex(-5, {0, 4});  // to the front
    EXPECT_EQ(path.handles.front(), (XYPoint{0, 4}));
    EXPECT_EQ(path.Length, 11.0);
    path.MoveHandle(0, {0, -6});
    EXPECT_EQ(path.Length, 13.0);
    EXPECT_TRUE(path.RemoveVertex(3));
    EXPECT_EQ(path.Length, 9.0);
    EXPECT_FALSE(path.RemoveVertex(3));
    path.MoveHandle(3, {100, 100});  // no such point
    EXPECT_EQ(path.Length, 9.0);
    path.Offset({10, -1});
    EXPECT_EQ(path.handles, (std::vector<XYPoint>{{10, -7}, {10, -1}, {13, -1}}));
    EXPECT_EQ(path.Length, 9.0);
    EXPECT_EQ(path.HandleCursor(1), CursorShape::MoveAll);
    EXPECT_STREQ(path.Name(), "Freeform");
}

TEST(PathPointsTest, NearnessAndInsertionUseTheFootOnEachSegment) {
    // An L of two segments, (0, 0) → (10, 0) → (10, 10), with a repeated first point.
    const CPathPoints path({{0, 0}, {0, 0}, {10, 0}, {10, 10}});
    struct Case {
        XYPoint p;
        bool near;  // tolerance 0.5
        int index;
    };
    const Case cases[] = {
        {{5, 0.4}, true, 2},       // above the first segment
        {{5, -0.6}, false, 2},     // below it, beyond the tolerance
        {{9.6, 5}, true, 3},       // left of the second segment
        {{9, 1}, false, 2},        // as far from both segments: the earlier wins
        {{10.3, -0.3}, false, 0},  // past both ends of both segments
        {{-0.2, 0}, false, 0},     // before the start
        {{12, 11}, false, 0},     {{20, 5}, false, 3},  // far, but facing the second segment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(path.IsNear(c.p, 0.5), c.near);
        EXPECT_EQ(path.InsertionIndex(c.p), c.index);
    }
    EXPECT_EQ(CPathPoints().InsertionIndex({1, 1}), 0);
    EXPECT_FALSE(CPathPoints({{1, 1}}).IsNear({1, 1}, 1));
}

}  // namespace
}  // namespace orvane
