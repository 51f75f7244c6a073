// The polygon mask primitive: even-odd rule, vertex editing, insertion index, area.
#include "geometry/MaskRectangle.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

CMaskRectangle Polygon(std::vector<XYPoint> vertices) {
    CMaskRectangle p(std::move(vertices));
    p.inside = 1;
    return p;
}

struct Case {
    XYPoint p;
    bool in;
};

void ExpectTable(const CMaskRectangle& polygon, const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(polygon.Contains(c.p), c.in) << c.p.x << "," << c.p.y;
}

TEST(MaskRectangleTest, SquareCountsLeftEdgesOnlyAndNoHorizontalEdges) {
    const CMaskRectangle square = Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    ExpectTable(square,
                {
                    {{2, 2}, true},
                    {{5, 2}, false},
                    {{-1, 2}, false},
                    {{0, 2}, false},  // on the left edge: its crossing is not left of x
                    {{4, 2}, true},   // on the right edge: the left edge is counted
                    {{2, 0}, true},   // on the bottom edge: edges count from their lower end
                    {{2, 4}, false},  // on the top edge: up to, not including, the upper end
                    {{0, 0}, false},
                    {{4, 4}, false},
                });
}

TEST(MaskRectangleTest, LinesThroughVerticesCrossTheOutlineOnce) {
    // A pentagon whose right vertex (4, 2) lies at the point's y: the outline passes straight
    // through it, so exactly one of its two edges counts and points right of it are outside.
    const CMaskRectangle pentagon = Polygon({{0, 0}, {3, 0}, {4, 2}, {3, 4}, {0, 4}});
    ExpectTable(pentagon,
                {{{2, 2}, true}, {{3.9, 2}, true}, {{4.5, 2}, false}, {{4.5, 2.001}, false}});
    // A diamond whose side vertices lie on the point's line: its centre row is inside.
    const CMaskRectangle diamond = Polygon({{0, 1}, {1, 0}, {0, -1}, {-1, 0}});
    ExpectTable(diamond, {{{0, 0}, true}, {{0.9, 0}, true}, {{-0.9, 0}, true}, {{1.1, 0}, false}});
    // A vertex that is a local top (both edges below it) counts neither edge on its line.
    const CMaskRectangle roof = Polygon({{0, 0}, {4, 0}, {2, 2}});
    ExpectTable(roof, {{{1, 2}, false}, {{3, 2}, false}, {{2, 1}, true}});
}

TEST(MaskRectangleTest, ConcaveAndSelfCrossingPolygonsFollowTheEvenOddRule) {
    const CMaskRectangle u =
        Polygon({{0, 0}, {6, 0}, {6, 4}, {4, 4}, {4, 1}, {2, 1}, {2, 4}, {0, 4}});
    ExpectTable(u, {{{3, 2}, false}, {{1, 2}, true}, {{5, 2}, true}, {{3, 0.5}, true}});
    const CMaskRectangle bowTie = Polygon({{0, 0}, {4, 4}, {4, 0}, {0, 4}});
    ExpectTable(bowTie, {{{0.5, 2}, true}, {{3.5, 2}, true}, {{2, 0.5}, false}, {{2, 3.5}, false}});
}

TEST(MaskRectangleTest, FewerThanThreeVerticesContainNothing) {
    for (const auto& vertices :
         std::vector<std::vector<XYPoint>>{{}, {{1, 1}}, {{0, 0}, {4, 4}}, {{0, 0}, {0, 4}}}) {
        CMaskRectangle p = Polygon(vertices);
        for (double x = -1; x <= 5; x += 0.5)
            for (double y = -1; y <= 5; y += 0.5) EXPECT_FALSE(p.Contains({x, y}));
        p.inside = 0;
        EXPECT_TRUE(p.Contains({2, 1}));
    }
}

TEST(MaskRectangleTest, DefaultHasFourVerticesAtTheOriginAndDragMakesARectangle) {
    CMaskRectangle empty;
    EXPECT_EQ(empty.handles, std::vector<XYPoint>(4, XYPoint{0, 0}));
    CMaskRectangle drag = CMaskRectangle::FromDrag({1, 2}, {5, 7});
    EXPECT_EQ(drag.handles, (std::vector<XYPoint>{{1, 2}, {5, 2}, {5, 7}, {1, 7}}));
    EXPECT_EQ(drag.HandleCursor(0), CursorShape::NorthWestSouthEast);
    EXPECT_EQ(drag.HandleCursor(3), CursorShape::NorthWestSouthEast);
}

TEST(MaskRectangleTest, VerticesMoveInsertAndRemove) {
    CMaskRectangle p = Polygon({{0, 0}, {4, 0}, {4, 4}});
    p.MoveHandle(2, {5, 5});
    p.MoveHandle(3, {9, 9});  // no such vertex
    EXPECT_EQ(p.handles, (std::vector<XYPoint>{{0, 0}, {4, 0}, {5, 5}}));
    p.InsertVertex(1, {2, -1});
    p.InsertVertex(99, {0, 5});
    EXPECT_EQ(p.handles, (std::vector<XYPoint>{{0, 0}, {2, -1}, {4, 0}, {5, 5}, {0, 5}}));
    EXPECT_FALSE(p.RemoveVertex(5));
    EXPECT_FALSE(p.RemoveVertex(-1));
    EXPECT_TRUE(p.RemoveVertex(0));
    EXPECT_EQ(p.handles, (std::vector<XYPoint>{{2, -1}, {4, 0}, {5, 5}, {0, 5}}));
    p.Offset({1, 2});
    EXPECT_EQ(p.handles, (std::vector<XYPoint>{{3, 1}, {5, 2}, {6, 7}, {1, 7}}));
}

TEST(MaskRectangleTest, InsertionIndexFollowsTheNearestFacingEdge) {
    const CMaskRectangle square = Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    struct IndexCase {
        XYPoint p;
        int index;
    };
    const IndexCase cases[] = {
        {{5, 2}, 2},   // right edge, faced horizontally
        {{2, -1}, 1},  // bottom edge, faced vertically
        {{-1, 2}, 0},  // closing edge from (0, 4) to (0, 0)
        {{2, 3}, 3},   // top edge is nearer (1) than the bottom (3) and the sides (2)
        {{2, 2}, 1},   // all four at distance 2: the first edge wins the tie
        {{5, 5}, 1},   // no edge faces the point
    };
    for (const IndexCase& c : cases)
        EXPECT_EQ(square.InsertionIndex(c.p), c.index) << c.p.x << "," << c.p.y;
    EXPECT_EQ(Polygon({}).InsertionIndex({1, 1}), 0);
    EXPECT_EQ(Polygon({{0, 0}}).InsertionIndex({1, 1}), 1);
}

TEST(MaskRectangleTest, AreaIsTheShoelaceAreaWhateverTheOrientation) {
    EXPECT_DOUBLE_EQ(Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}).Area(), 16);
    EXPECT_DOUBLE_EQ(Polygon({{0, 4}, {4, 4}, {4, 0}, {0, 0}}).Area(), 16);
    EXPECT_DOUBLE_EQ(
        Polygon({{0, 0}, {6, 0}, {6, 4}, {4, 4}, {4, 1}, {2, 1}, {2, 4}, {0, 4}}).Area(), 18);
    EXPECT_DOUBLE_EQ(Polygon({{1, 1}, {2, 2}}).Area(), 0);
}

}  // namespace
}  // namespace orvane
