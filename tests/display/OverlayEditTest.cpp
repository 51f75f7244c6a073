// The number side of overlay editing: tool choice, drags to primitives, hit tests, moves,
// the vertex entries of the element menus, the mask applied to data, the moved origin.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "display/CommandIds.h"
#include "display/OverlayEdit.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"
#include "platform/LongOperation.h"

namespace orvane {
namespace {

// Screen pixels are 0.1 intrinsic units, y pointing down: screen (x, y) = (10·X, 500 − 10·Y).
XYPoint ToScreen(XYPoint p) {
    // A worked example: intrinsic (25, 20) lands on screen (250, 300), the point the hit tests
    // below aim at.
    return {10 * p.x, 500 - 10 * p.y};
}
// This is the exact inverse of ToScreen, so screen (250, 300) comes back as intrinsic (25, 20).
// The hit tests take both directions as arguments.
XYPoint ToIntrinsic(XYPoint s) {
    return {s.x / 10, (500 - s.y) / 10};
}

// Each overlay command maps to a tool and an include flag. Choosing the same tool and flag a
// second time toggles back to the zoom tool.
TEST(OverlayTools, CommandsChooseTheirToolAndChoosingAgainReturnsToZoom) {
    struct Case {
        int id;
        PlotTool tool;
        bool include;
    };
    // Obscuration commands carry include false. Every path command carries true.
    const Case cases[] = {
        {ids::kCircleMask, PlotTool::Circle, true},
        {ids::kCircleObscuration, PlotTool::Circle, false},
        {ids::kEllipseMask, PlotTool::Ellipse, true},
        {ids::kEllipseObscuration, PlotTool::Ellipse, false},
        {ids::kPolygonMask, PlotTool::Polygon, true},
        {ids::kPolygonObscuration, PlotTool::Polygon, false},
        {ids::kFreeformPath, PlotTool::FreeformPath, true},
        {ids::kEccentricPath, PlotTool::EccentricPath, true},
        {ids::kArcPath, PlotTool::ArcPath, true},
    };
    for (const Case& c : cases) {
        const std::optional<OverlayToolCommand> command = OverlayToolOf(c.id);
        ASSERT_TRUE(command) << c.id;
        EXPECT_EQ(command->tool, c.tool) << c.id;
        EXPECT_EQ(command->include, c.include) << c.id;
        OverlayToolState state;
        // A fresh state for each case keeps one case's choice from turning a later first Choose
        // into a toggle back.
        state.Choose(command->tool, command->include);
        EXPECT_EQ(state.tool, c.tool) << c.id;
        EXPECT_TRUE(state.IsActive(c.tool, c.include)) << c.id;
        state.Choose(command->tool, command->include);
        EXPECT_EQ(state.tool, PlotTool::Zoom) << c.id;
    }
    // The line profile command is not an overlay tool, so OverlayToolOf gives an empty optional.
    EXPECT_FALSE(OverlayToolOf(ids::kLineProfile));

    // From the mask variant to the obscuration of the same shape: the tool stays, the flag
    // changes, and only the obscuration's button is pressed.
    OverlayToolState state;
    state.Choose(PlotTool::Circle, true);
    // The same shape with the other flag is a switch, not a repeat, so it does not fall back to
    // zoom.
    state.Choose(PlotTool::Circle, false);
    EXPECT_EQ(state.tool, PlotTool::Circle);
    EXPECT_FALSE(state.include);
    EXPECT_TRUE(state.IsActive(PlotTool::Circle, false));
    EXPECT_FALSE(state.IsActive(PlotTool::Circle, true));
    // Path tools have no include flag: either value shows them pressed.
    state.Choose(PlotTool::ArcPath, true);
    // The tool was chosen with include true, yet it still reports active when asked with false.
    EXPECT_TRUE(state.IsActive(PlotTool::ArcPath, false));
}

TEST(OverlayDrag, ShortDragsAreClicks) {
    // The test is per axis: (3, −3) is √18 ≈ 4.24 pixels apart yet still a click. An offset of
    // exactly 4 on one axis is already a drag.
    EXPECT_TRUE(IsClick({100, 100}, {103, 97}, 4));
    EXPECT_FALSE(IsClick({100, 100}, {104, 100}, 4));
    EXPECT_FALSE(IsClick({100, 100}, {100, 94}, 4));
}

TEST(OverlayDrag, DragsMakeTheToolsPrimitives) {
    const XYPoint a{10, 10}, b{20, 10};
    // The drag is the circle's diameter: the midpoint of (10, 10) and (20, 10) gives the centre
    // (15, 10), and half the length 10 gives radius 5.
    auto circle = MaskPrimitiveFromDrag(PlotTool::Circle, a, b, true);
    auto* c = dynamic_cast<CMaskCircle*>(circle.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Center, (XYPoint{15, 10}));
    EXPECT_DOUBLE_EQ(c->Radius, 5);
    EXPECT_EQ(c->inside, 0);  // a mask keeps the inside: the outside is masked
    EXPECT_EQ(c->overlay_mode, kOverlayAdd);
    // The obscuration variant flips inside to 1.
    EXPECT_EQ(MaskPrimitiveFromDrag(PlotTool::Circle, a, b, false)->inside, 1);

    // This drag is √200 ≈ 14.14 long, so the semi-major axis is about 7.07.
    auto ellipse = MaskPrimitiveFromDrag(PlotTool::Ellipse, {10, 10}, {20, 20}, false);
    auto* e = dynamic_cast<CMaskEllipse*>(ellipse.get());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Center, (XYPoint{15, 15}));
    const double r = std::hypot(10.0, 10.0) / 2;
    EXPECT_NEAR(e->semiMajor, r, 1e-12);
    EXPECT_NEAR(e->majorAngle, std::atan2(-1.0, -1.0), 1e-12);  // along the drag, to A
    // For this drag the minor axis is √0.5 · √200 / 2 = 5.
    EXPECT_NEAR(e->Minor, std::sqrt(0.5) * r, 1e-12);
    EXPECT_EQ(e->inside, 1);

    // The polygon tool yields a rectangle with handles in the order A, (B.x, A.y), B, (A.x, B.y).
    auto polygon = MaskPrimitiveFromDrag(PlotTool::Polygon, {1, 2}, {5, 7}, true);
    ASSERT_NE(dynamic_cast<CMaskRectangle*>(polygon.get()), nullptr);
    EXPECT_EQ(polygon->handles, (std::vector<XYPoint>{{1, 2}, {5, 2}, {5, 7}, {1, 7}}));
    // A path tool yields no mask primitive.
    EXPECT_EQ(MaskPrimitiveFromDrag(PlotTool::ArcPath, a, b, true), nullptr);

    // The arc takes the same midpoint centre and radius 5, spanning 0 to π, so its length is half
    // the circumference, 5π.
    auto arcPath = PathFromDrag(PlotTool::ArcPath, a, b);
    auto* arc = dynamic_cast<CPathArc*>(arcPath.get());
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->Center, (XYPoint{15, 10}));
    EXPECT_DOUBLE_EQ(arc->Radius, 5);
    EXPECT_DOUBLE_EQ(arc->begin, 0);
    EXPECT_DOUBLE_EQ(arc->span, std::numbers::pi);
    EXPECT_NEAR(arc->Length, 5 * std::numbers::pi, 1e-12);

    // The eccentric path's centre and pivot length come from the same midpoint and half-length as
    // the arc.
    auto eccentricPath = PathFromDrag(PlotTool::EccentricPath, a, b);
    auto* ecc = dynamic_cast<CPathEccentric*>(eccentricPath.get());
    ASSERT_NE(ecc, nullptr);
    EXPECT_EQ(ecc->Center, (XYPoint{15, 10}));
    EXPECT_DOUBLE_EQ(ecc->Pivot_Length, 5);
    EXPECT_DOUBLE_EQ(ecc->Arm_Ratio, 1);
    EXPECT_DOUBLE_EQ(ecc->begin, 0);
    EXPECT_DOUBLE_EQ(ecc->span, std::numbers::pi);
    EXPECT_DOUBLE_EQ(ecc->ratio, 5);
    EXPECT_DOUBLE_EQ(ecc->amplitude, 0.5);
    EXPECT_DOUBLE_EQ(ecc->offset, 0);
    // Mask tools and the freeform tool yield no path from a drag.
    EXPECT_EQ(PathFromDrag(PlotTool::Circle, a, b), nullptr);
    EXPECT_EQ(PathFromDrag(PlotTool::FreeformPath, a, b), nullptr);
}

TEST(OverlayHitTest, HandlesThenOutlineThenNothing) {
    const CMaskCircle circle({20, 20}, 5);  // handle 2 at (25, 20): screen (250, 300)
    struct Case {
        XYPoint screen;
        int result;
    };
    // Screen radius is 50 pixels, so the cos/sin case lies on the outline at 1 radian. (210, 310)
    // is about 14 pixels from the centre and about 36 from the outline.
    const Case cases[] = {
        {{200, 300}, 0},   // the centre
        {{253, 297}, 2},   // ±3 pixels of the right handle
        {{250, 310}, -1},  // below the handle, the outline still crosses the square
        {{200 + 50 * std::cos(1.0), 300 - 50 * std::sin(1.0)}, -1},
        {{210, 310}, -2},  // inside, far from the outline
        {{400, 300}, -2},  // outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskPrimitiveHitTest(circle, c.screen, ToScreen, ToIntrinsic), c.result)
            << c.screen.x << ", " << c.screen.y;
}

TEST(OverlayHitTest, TheMaskComesBeforeThePathsAndHiddenOverlaysAreNotHit) {
    CMask mask;
    mask.Append(std::make_unique<CMaskCircle>(XYPoint{20, 20}, 5));
    CPathList paths;
    paths.Append(std::make_unique<CPathArc>(XYPoint{20, 20}, 5, 0, std::numbers::pi));
    paths.Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{0, 0}, {10, 0}}));
    // (25, 20) is a handle of both the circle and the arc's start.
    EXPECT_EQ(HitTestOverlays(&mask, &paths, {250, 300}, ToScreen, ToIntrinsic),
              (OverlayHit{OverlayKind::MaskElement, 0, 2}));
    // With no mask, the same point reaches the arc, whose start is handle 2.
    EXPECT_EQ(HitTestOverlays(nullptr, &paths, {250, 300}, ToScreen, ToIntrinsic),
              (OverlayHit{OverlayKind::Path, 0, 2}));
    // Screen (50, 500) is intrinsic (5, 0). That is on the segment of path 1 but on none of its
    // vertices, so it counts as an outline hit.
    EXPECT_EQ(HitTestOverlays(&mask, &paths, {50, 500}, ToScreen, ToIntrinsic),
              (OverlayHit{OverlayKind::Path, 1, -1}));
    // A null list is skipped, and (5, 0) is far from the circle.
    EXPECT_FALSE(HitTestOverlays(&mask, nullptr, {50, 500}, ToScreen, ToIntrinsic).Hit());
}

TEST(OverlayMove, AnOutlineMovesTheElementAndAHandleReshapesIt) {
    CMask mask;
    mask.Append(std::make_unique<CMaskCircle>(XYPoint{20, 20}, 5));
    // From the handle order above, handle 2 of this rectangle is the corner (4, 4).
    mask.Append(std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({0, 0}, {4, 4})));
    CPathList paths;
    paths.Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{0, 0}, {3, 0}, {3, 4}}));

    // An outline hit translates the whole element by the drag (+2, −1): the centre goes from (20,
    // 20) to (22, 19) and the radius stays 5.
    ASSERT_TRUE(MoveHit(mask, paths, {OverlayKind::MaskElement, 0, -1}, {25, 20}, {27, 19}));
    auto& circle = dynamic_cast<CMaskCircle&>(mask.At(0));
    EXPECT_EQ(circle.Center, (XYPoint{22, 19}));
    EXPECT_DOUBLE_EQ(circle.Radius, 5);
    // A handle hit reshapes the circle: the radius becomes the distance from centre (22, 19) to
    // (30, 19), which is 8.
    ASSERT_TRUE(MoveHit(mask, paths, {OverlayKind::MaskElement, 0, 2}, {27, 19}, {30, 19}));
    EXPECT_DOUBLE_EQ(circle.Radius, 8);
    ASSERT_TRUE(MoveHit(mask, paths, {OverlayKind::MaskElement, 1, 2}, {4, 4}, {6, 5}));
    EXPECT_EQ(mask.At(1).handles[2], (XYPoint{6, 5}));
    // Vertex 1 moves from (3, 0) to (0, 4), giving the path (0, 0), (0, 4), (3, 4), whose two
    // segments are 4 and 3 long.
    ASSERT_TRUE(MoveHit(mask, paths, {OverlayKind::Path, 0, 1}, {3, 0}, {0, 4}));
    EXPECT_DOUBLE_EQ(paths.At(0).Length, 4 + 3);
    // An element index past the end, or an empty hit, moves nothing and returns false.
    EXPECT_FALSE(MoveHit(mask, paths, {OverlayKind::Path, 5, -1}, {0, 0}, {1, 1}));
    EXPECT_FALSE(MoveHit(mask, paths, {}, {0, 0}, {1, 1}));
}

TEST(OverlayMenus, VertexEntriesBelongToPolygonsAndFreeformPaths) {
    CMask mask;
    mask.Append(std::make_unique<CMaskCircle>(XYPoint{20, 20}, 5));
    mask.Append(std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({0, 0}, {4, 4})));
    CPathList paths;
    paths.Append(std::make_unique<CPathArc>(XYPoint{20, 20}, 5, 0, 1));
    // This appends a freeform path at index 1, beside the arc at 0.
    paths.AppendFreeform();
    struct Case {
        OverlayHit hit;
        bool vertexEdits, add, remove;
    };
    // Only the rectangle and the freeform path have vertex entries. Add is offered on an outline
    // hit and remove on a vertex hit.
    const Case cases[] = {
        {{OverlayKind::MaskElement, 0, 0}, false, false, false},
        {{OverlayKind::MaskElement, 1, -1}, true, true, false},
        {{OverlayKind::MaskElement, 1, 3}, true, false, true},
        {{OverlayKind::Path, 0, 1}, false, false, false},
        {{OverlayKind::Path, 1, -1}, true, true, false},
        {{OverlayKind::Path, 1, 0}, true, false, true},
        {{}, false, false, false},
    };
    for (const Case& c : cases) {
        const ElementMenuState state = ElementMenuOf(mask, paths, c.hit);
        EXPECT_EQ(state.vertexEdits, c.vertexEdits) << c.hit.element << " " << c.hit.handle;
        EXPECT_EQ(state.add, c.add) << c.hit.element << " " << c.hit.handle;
        EXPECT_EQ(state.remove, c.remove) << c.hit.element << " " << c.hit.handle;
    }
}

TEST(OverlayData, TheMaskInvalidatesWhatItExcludesAndAnEmptyMaskNothing) {
    // Values r·10 + c make every pixel distinct and valid, so the count starts at 24.
    Surface surface(4, 6);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) surface.Set(r, c, r * 10 + c);
    surface.RebuildStats();
    NullLongOperation op;
    CMask empty;
    // An empty mask reports false and leaves every pixel valid.
    EXPECT_FALSE(ApplyMaskToSurface(surface, empty, op));
    EXPECT_EQ(surface.GetStats().count, 24);

    // An obscuration over the pixel centres x < 3 (identity transform: columns 0 … 2).
    CMask mask;
    // The rectangle's y range −1 … 5 spans all four rows.
    mask.Append(MaskPrimitiveFromDrag(PlotTool::Polygon, {-1, -1}, {3, 5}, false));
    ASSERT_TRUE(ApplyMaskToSurface(surface, mask, op));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(surface.Get(r, c), c < 3 ? InvalidPixelValue : r * 10.0 + c) << r << c;
    // The 4 rows × 3 covered columns are invalidated: 24 − 12 = 12.
    EXPECT_EQ(surface.GetStats().count, 12);

    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(6, 4, 24));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) image.SetRGBInten({c + 0.5, r + 0.5}, 1.0, 1.0, 1.0);
    ASSERT_TRUE(ApplyMaskToImage(image, mask, op));
    // Column 1 lies under the obscuration and comes out black. Column 4 stays white.
    const RGBInten masked = image.GetRGBInten({1.5, 2.5}), kept = image.GetRGBInten({4.5, 2.5});
    EXPECT_EQ(masked.r + masked.g + masked.b, 0.0);
    EXPECT_EQ(kept.r + kept.g + kept.b, 3.0);
}

TEST(OverlayData, TranslatedOriginPutsThePointAtZero) {
    Transform2D t;
    t.a = {0.5, 0, 2, 0, -0.5, 30};
    t.UpdateInverse();
    const XYPoint pixel{40, 10};
    const XYPoint before = t.ToIntrinsic(pixel);
    // This shifts the intrinsic origin to the point the pixel mapped to, so that pixel now reads
    // (0, 0).
    TranslateOrigin(t, before);
    const XYPoint after = t.ToIntrinsic(pixel);
    EXPECT_NEAR(after.x, 0, 1e-12);
    EXPECT_NEAR(after.y, 0, 1e-12);
    // The pixel direction agrees: the new origin maps back to pixel (40, 10).
    EXPECT_NEAR(t.ToPixel({0, 0}).x, 40, 1e-12);
    EXPECT_NEAR(t.ToPixel({0, 0}).y, 10, 1e-12);
    EXPECT_DOUBLE_EQ(t.a[0], 0.5);  // scale untouched
}

}  // namespace
}  // namespace orvane
