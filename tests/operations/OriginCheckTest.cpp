// The coordinate origin against the valid data: where a fit about it still means something,
// and moving it to the centroid of the valid pixels.
#include "operations/OriginCheck.h"

#include <gtest/gtest.h>

#include "operations/OperationFixtures.h"

namespace orvane {
namespace {

using test::X;

// A 4 × 4 grid whose valid pixels are rows 1 … 2, columns 1 … 2 (the box x, y ∈ [1, 3] in
// pixel coordinates), with the middle of the box at pixel point (2, 2).
Surface Aperture() {
    return test::MakeSurface({{X, X, X, X}, {X, 1, 2, X}, {X, 3, 4, X}, {X, X, X, X}});
}

TEST(OriginCheck, TheOriginOutsideTheBoxOfTheValidPixelsIsOutside) {
    struct Case {
        const char* name;
        double ox, oy;  // where pixel coordinates put the intrinsic origin
        bool outside;
    } cases[] = {
        {"middle of the data", 2, 2, false},
        {"top-left corner of the box", 1, 1, false},
        {"bottom-right corner of the box", 3, 3, false},
        {"corner of the grid (files without a coordinate system)", 0, 0, true},
        {"just left of the box", 0.999, 2, true},
        {"just below the box", 2, 3.001, true},
        {"far away", -500, 800, true},
    };
    for (const Case& c : cases) {
        Surface s = Aperture();
        // Pixel (x, y) ↦ intrinsic (0.5 (x − ox), −0.5 (y − oy)): half-size pixels, y up.
        test::SetAffine(s.GetTransform2D(), 0.5, 0, -0.5 * c.ox, 0, -0.5, 0.5 * c.oy);
        EXPECT_EQ(OriginOutsideValidData(s), c.outside) << c.name;
    }
}

TEST(OriginCheck, TheCornerBesideARoundApertureIsOutside) {
    // A disc of radius 10 pixels in a 20 × 20 grid: it touches every edge of the grid, so the
    // box of its pixels is the whole grid, but the grid's corners lie outside the disc.
    Surface disc = test::MakeSurface(20, 20, [](int r, int c) {
        const double dx = c + 0.5 - 10, dy = r + 0.5 - 10;
        return dx * dx + dy * dy <= 100 ? 1.0 : X;
    });
    struct Case {
        double ox, oy;
        bool outside;
    } cases[] = {{0, 0, true}, {20, 20, true}, {10, 10, false}, {10, 0, false}, {2, 2, true}};
    for (const Case& c : cases) {
        test::SetAffine(disc.GetTransform2D(), 1, 0, -c.ox, 0, 1, -c.oy);
        EXPECT_EQ(OriginOutsideValidData(disc), c.outside) << c.ox << ", " << c.oy;
    }
}

TEST(OriginCheck, AnAnnulusAboutTheOriginIsNotOutside) {
    // The origin on the invalid hole in the middle of a ring of valid pixels.
    Surface ring = test::MakeSurface({{1, 1, 1}, {1, X, 1}, {1, 1, 1}});
    test::SetAffine(ring.GetTransform2D(), 1, 0, -1.5, 0, 1, -1.5);
    EXPECT_TRUE(ring.IsInvalidAt(ring.Transform().ToPixel({0, 0})));
    EXPECT_FALSE(OriginOutsideValidData(ring));
}

TEST(OriginCheck, ASurfaceWithoutValidPixelsHasNothingToBeOutsideOf) {
    Surface none = test::MakeSurface({{X, X}, {X, X}});
    test::SetAffine(none.GetTransform2D(), 1, 0, 100, 0, 1, 100);
    EXPECT_FALSE(OriginOutsideValidData(none));
}

TEST(OriginCheck, MovingTheOriginToTheCentroidChangesOnlyTheTransform) {
    Surface s = test::MakeSurface({{X, X, X, X}, {X, 1, 2, X}, {X, 3, X, X}, {X, X, X, X}});
    test::SetAffine(s.GetTransform2D(), 2, 0, 10, 0, -2, 40);
    s.GetTransform2D().xScale = 0.001;
    Surface before = s;
    const XYPoint centroid = s.GetCentroid();  // pixel (1.5 + 1/3, 1.5 + 1/3)
    const XYPoint was = before.Transform().ToIntrinsic(centroid);
    const XYPoint shift = MoveOriginToCentroid(s);
    EXPECT_DOUBLE_EQ(shift.x, was.x);
    EXPECT_DOUBLE_EQ(shift.y, was.y);
    const XYPoint now = s.Transform().ToIntrinsic(centroid);
    EXPECT_NEAR(now.x, 0.0, 1e-12);
    EXPECT_NEAR(now.y, 0.0, 1e-12);
    // Every position moves by the same amount, and nothing else changes.
    const XYPoint corner = s.Transform().ToIntrinsic({0, 0});
    const XYPoint oldCorner = before.Transform().ToIntrinsic({0, 0});
    EXPECT_NEAR(corner.x, oldCorner.x - shift.x, 1e-12);
    EXPECT_NEAR(corner.y, oldCorner.y - shift.y, 1e-12);
    EXPECT_EQ(s.Transform().xScale, 0.001);
    for (int i : {0, 1, 3, 4}) EXPECT_EQ(s.Transform().a[i], before.Transform().a[i]);
    EXPECT_EQ(s.Get(1, 2), 2.0);
    EXPECT_FALSE(OriginOutsideValidData(s));
    EXPECT_TRUE(OriginOutsideValidData(before));
}

}  // namespace
}  // namespace orvane
