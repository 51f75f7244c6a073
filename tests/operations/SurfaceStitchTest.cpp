// Surface stitching: grid growth, merge table, Zernike adjustment, overlay, fiducials.
#include "operations/SurfaceStitch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::MakeSurface;
using test::Values;
using test::X;

// Moves a surface by (dx, dy) intrinsic units (unit pixels, y down like the rows).
void PlaceAt(Surface& s, double dx, double dy) {
    // Unit scale, no rotation, offset (dx, dy): pixel (c, r) has its centre at intrinsic (c + dx +
    // 0.5, r + dy + 0.5).
    test::SetAffine(s.GetTransform2D(), 1, 0, dx, 0, 1, dy);
}

TEST(SurfaceStitchTest, SourceInsideTheTargetKeepsTheGridAndAveragesTheOverlap) {
    Surface target = MakeSurface({{1, 2, 3}, {4, 5, X}, {7, X, 9}});
    PlaceAt(target, 10, 10);
    target.CoordinateData().AddGroup({{1.5, 1.5}}, {"a", false});
    Surface source = MakeSurface({{11, X}, {14, 15}});
    PlaceAt(source, 11, 11);  // over target pixels (1, 1) … (2, 2)
    const Transform2D before = target.GetTransform2D();
    PixelOverlay overlay;
    test::RecordingLongOperation op;
    // With no terms listed nothing is fitted. The correction stays empty, and the progress texts
    // below show no fitting step.
    StitchResult result = StitchSurface(target, source, {}, 0.0, 1000, overlay, op);
    ASSERT_EQ(result.status, StitchStatus::Stitched);
    // The source lies inside the target, so the grid neither grows nor shifts and both offsets are
    // zero.
    EXPECT_EQ(result.ox, 0);
    EXPECT_EQ(result.oy, 0);
    EXPECT_EQ(result.correction.Count(), 0);
    // Valid in both: mean; only in the target: kept; only in the source: taken; neither: invalid.
    EXPECT_EQ(Values(target), (std::vector<double>{1, 2, 3, 4, 8, X, 7, 14, 12}));
    EXPECT_EQ(target.GetTransform2D(), before);
    EXPECT_EQ(target.GetFiducialGroups()[0][0], (XYPoint{1.5, 1.5}));
    EXPECT_EQ(target.GetStats().count, 8);
    // The overlay matches the target grid and counts per pixel how many surfaces gave a value. (1,
    // 1) has both, (2, 1) only the source's 14, and (1, 2) neither.
    EXPECT_EQ(overlay.Rows(), 3);
    EXPECT_EQ(overlay.Count(overlay.Index(1, 1)), 2);
    EXPECT_EQ(overlay.Count(overlay.Index(2, 1)), 1);
    EXPECT_EQ(overlay.Count(overlay.Index(1, 2)), 0);
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Registering Points...", "Stitching..."}));
    EXPECT_EQ(op.percents.back(), 100);
}

TEST(SurfaceStitchTest, SourceToTheRightWidensTheGridByTheRoundedUpOffset) {
    Surface target = MakeSurface(2, 8, [](int r, int c) { return 100.0 * r + c; });
    Surface source = MakeSurface(2, 8, [](int r, int c) { return -100.0 * r - c; });
    PlaceAt(source, 10.3, 0);
    PixelOverlay overlay;
    NullLongOperation op;
    // No overlap: an explicit radius still merges, uncorrected.
    StitchResult result = StitchSurface(target, source, {0}, 5.0, 1000, overlay, op);
    ASSERT_EQ(result.status, StitchStatus::Stitched);
    EXPECT_EQ(result.correction.Count(), 0);
    ASSERT_EQ(target.Cols(), 19);  // ⌈8 + 10.3⌉
    ASSERT_EQ(target.Rows(), 2);
    // Growth to the right keeps the origin, so the column offset stays zero.
    EXPECT_EQ(result.ox, 0);
    for (int j = 8; j < 19; ++j) {
        // New column j is centred at x = j + 0.5, source column ⌊j + 0.5 − 10.3⌋.
        int sc = static_cast<int>(std::floor(j + 0.5 - 10.3));
        // Columns 8 and 9 stay invalid. j = 10 (centre 10.5) reads source column 0 and j = 17
        // reads column 7, eight columns in all.
        EXPECT_EQ(target.Get(1, j), sc >= 0 && sc < 8 ? -100.0 - sc : X) << j;
    }
    // Where no source value falls, target pixels keep their own value, here 100·1 + 7.
    EXPECT_EQ(target.Get(1, 7), 107);
    // 16 target pixels plus 2 rows × 8 source columns.
    EXPECT_EQ(target.GetStats().count, 16 + 16);
}

TEST(SurfaceStitchTest, GrowingToTheLeftMovesFiducialsAndKeepsIntrinsicPositions) {
    Surface target = MakeSurface(3, 4, [](int r, int c) { return r + 10.0 * c; });
    test::SetAffine(target.GetTransform2D(), 2, 0, 0, 0, 2, 0);  // pixels 2 units wide
    target.CoordinateData().AddGroup({{0.5, 0.5}, {3, 2}}, {"g", false});
    Surface source = MakeSurface(3, 4, [](int, int) { return 50.0; });
    test::SetAffine(source.GetTransform2D(), 2, 0, -6.5, 0, 2, 0);  // 3.25 target pixels left
    const Transform2D before = target.GetTransform2D();
    PixelOverlay overlay;
    NullLongOperation op;
    StitchResult result = StitchSurface(target, source, {}, 0.0, 1000, overlay, op);
    ASSERT_EQ(result.status, StitchStatus::Stitched);
    // The source's left edge at −6.5 is 3.25 target pixels to the left. So ⌈3.25⌉ = 4 columns are
    // added, the origin moves by −4 columns, and 4 + 4 columns result.
    EXPECT_EQ(result.ox, -4);
    EXPECT_EQ(result.oy, 0);
    EXPECT_EQ(target.Cols(), 8);
    // Fiducials are in pixel coordinates and shift right by the 4 added columns.
    EXPECT_EQ(target.GetFiducialGroups()[0][0], (XYPoint{4.5, 0.5}));
    EXPECT_EQ(target.GetFiducialGroups()[0][1], (XYPoint{7, 2}));
    for (XYPoint p : {XYPoint{0.5, 0.5}, XYPoint{3.5, 2.5}}) {
        XYPoint was = before.ToIntrinsic(p);
        // New position p + (4, 0) must map to the same intrinsic point as old p.
        XYPoint now = target.GetTransform2D().ToIntrinsic({p.x + 4, p.y});
        EXPECT_DOUBLE_EQ(now.x, was.x);
        EXPECT_DOUBLE_EQ(now.y, was.y);
    }
    // Old column 0 (x 0 … 2, centre 1) lies on source column 3 (x −0.5 … 1.5): mean of r and 50.
    EXPECT_EQ(target.Get(2, 4), (2 + 50) / 2.0);
    // Old column 1 spans x 2 … 4, right of the source's edge at 1.5, so it keeps r + 10c = 12.
    EXPECT_EQ(target.Get(2, 5), 12);
    EXPECT_EQ(target.Get(0, 0), X);  // x −8 … −6: left of the source too
    // New column 1 is centred at x = −5, inside source column 0 (−6.5 … −4.5), which holds 50.
    EXPECT_EQ(target.Get(0, 1), 50);
}

TEST(SurfaceStitchTest, PistonAdjustmentRemovesAnOffsetEverywhere) {
    auto height = [](double x, double y) { return 0.02 * x * x - 0.5 * y + 3.0; };
    Surface target = MakeSurface(12, 12, [&](int r, int c) { return height(c + 0.5, r + 0.5); });
    // The source sees the same surface 5 higher, shifted by (6, 3) pixels, in other units.
    Surface source = MakeSurface(
        12, 12, [&](int r, int c) { return (height(c + 6.5, r + 3.5) + 5.0) * 1000.0; });
    source.GetTransform1D().SetIntrinsic(1000.0, "um");
    PlaceAt(source, 6, 3);
    PixelOverlay overlay;
    test::RecordingLongOperation op;
    // Only term 0 is fitted. The merged values match the target's heights, which shows the fitted
    // offset is taken off the source.
    StitchResult result = StitchSurface(target, source, {0}, 0.0, 1000, overlay, op);
    ASSERT_EQ(result.status, StitchStatus::Stitched);
    ASSERT_EQ(result.correction.Count(), 1);
    // The correction is 5 in intrinsic height, not 5000 in the source's stored units.
    EXPECT_NEAR(result.correction[0], 5.0, 1e-12);
    // 12 rows plus the 3-row shift, and 12 columns plus 6.
    ASSERT_EQ(target.Rows(), 15);
    ASSERT_EQ(target.Cols(), 18);
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 18; ++c) {
            // Pixels covered by the target (rows 0 … 11, columns 0 … 11) or by the source (rows 3
            // … 14, columns 6 … 17); the two corners outside both stay invalid.
            bool covered = (r < 12 && c < 12) || (r >= 3 && c >= 6);
            if (!covered) {
                EXPECT_EQ(target.Get(r, c), X);
                continue;
            }
            EXPECT_NEAR(target.Get(r, c), height(c + 0.5, r + 0.5), 1e-9) << r << ", " << c;
        }
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Registering Points...", "Fitting Zernike...",
                                                  "Fitting Zernike...", "Stitching..."}));
}

TEST(SurfaceStitchTest, ATallStitchMergedInParallelRowsCorrectsTiltEverywhere) {
    // Tall enough that its rows are merged by several threads on a multi-core machine.
    auto height = [](double x, double y) { return 0.01 * x - 0.003 * y + 2.0; };
    const int rows = 400, cols = 30;
    Surface target = MakeSurface(rows, cols, [&](int r, int c) {
        // Every pixel with (7r + c) mod 53 = 0 is invalid, leaving holes that only the source can
        // fill.
        return (r * 7 + c) % 53 == 0 ? X : height(c + 0.5, r + 0.5);
    });
    // The same plane seen 5 higher with an extra tilt, shifted by (4, 150), in other units.
    Surface source = MakeSurface(rows, cols, [&](int r, int c) {
        const double x = c + 4.5, y = r + 150.5;
        // Stored ×1000 with 5 added and an extra tilt of 0.002x − 0.001y, which the fit has to
        // take out.
        return (height(x, y) + 5.0 + 0.002 * x - 0.001 * y) * 1000.0;
    });
    source.GetTransform1D().SetIntrinsic(1000.0, "um");
    PlaceAt(source, 4, 150);
    PixelOverlay overlay;
    NullLongOperation op;
    // The merged plane matches everywhere with three terms, which shows the offset and both tilt
    // directions are removed.
    StitchResult result = StitchSurface(target, source, {0, 1, 2}, 0.0, 1000, overlay, op);
    ASSERT_EQ(result.status, StitchStatus::Stitched);
    // 400 rows grow by the 150-row shift, and 30 columns by 4.
    ASSERT_EQ(target.Rows(), rows + 150);
    ASSERT_EQ(target.Cols(), cols + 4);
    int64_t valid = 0;
    for (int r = 0; r < target.Rows(); ++r)
        for (int c = 0; c < target.Cols(); ++c) {
            const bool inTarget = r < rows && c < cols && (r * 7 + c) % 53 != 0;
            const bool inSource = r >= 150 && c >= 4;
            const size_t cell = overlay.Index(r, c);
            // Booleans add as 0 or 1, so the count must equal the number of surfaces valid here.
            // ASSERT stops at the first mismatch instead of reporting thousands across the 550 ×
            // 34 grid.
            ASSERT_EQ(overlay.Count(cell), inTarget + inSource) << r << ", " << c;
            if (!inTarget && !inSource) {
                ASSERT_EQ(target.Get(r, c), X) << r << ", " << c;
                continue;
            }
            ++valid;
            ASSERT_NEAR(target.Get(r, c), height(c + 0.5, r + 0.5), 1e-9) << r << ", " << c;
        }
    EXPECT_EQ(target.GetStats().count, valid);
    // The statistics hold one value per valid pixel. The first of them comes from (0, 1), the
    // first valid pixel of row 0.
    EXPECT_EQ(target.GetStats().values.size(), static_cast<size_t>(valid));
    EXPECT_EQ(target.GetStats().values.front(), target.Get(0, 1));  // pixel (0, 0) is invalid
}

TEST(SurfaceStitchTest, ARotatedSourceIsReadAtEveryCentreItCovers) {
    // A source turned by 30° and scaled, inside a larger target: every grid centre is taken
    // through the transforms and reads the source pixel containing it.
    Surface target = MakeSurface(40, 40, [](int r, int c) { return r + 0.01 * c; });
    Surface source = MakeSurface(20, 16, [](int r, int c) { return 1000.0 + 20 * r + c; });
    Transform2D& t = source.GetTransform2D();
    t.Scale(0.8, 0.8);
    t.Rotate(0.5236);
    t.a[2] += 19.0;
    t.a[5] += 6.0;
    // The coefficients were edited directly, so the inverse is rebuilt before ToPixel is used
    // below.
    t.UpdateInverse();
    const Surface before = target;
    NullLongOperation op;
    // This overload takes no overlay argument.
    StitchResult result = StitchSurface(target, source, {}, 0.0, 1000, op);
    ASSERT_EQ(result.status, StitchStatus::Stitched);
    ASSERT_EQ(result.ox, 0);
    ASSERT_EQ(result.oy, 0);
    ASSERT_EQ(target.Rows(), 40);
    ASSERT_EQ(target.Cols(), 40);
    int covered = 0;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c) {
            // Each target centre goes to intrinsic coordinates and then into source pixel
            // coordinates.
            const XYPoint p = t.ToPixel(before.Transform().ToIntrinsic({c + 0.5, r + 0.5}));
            const double old = before.Get(r, c);
            if (!source.IsInside(p)) {
                ASSERT_EQ(target.Get(r, c), old) << r << ", " << c;
                continue;
            }
            ++covered;
            const double mine = source.GetAt(p);
            // Both height scales are 1, so the merge is the plain mean, written here as old plus
            // half the difference; the exact comparison holds in this form.
            ASSERT_EQ(target.Get(r, c), (mine - old) / 2 + old) << r << ", " << c;
        }
    // The 20 × 16 source pixels at 0.8 cover about 12.8 × 16 ≈ 204 target pixels, so well over 150
    // centres are read.
    EXPECT_GT(covered, 150);
}

TEST(SurfaceStitchTest, ThreeSurfacesOverlayToTheirMeanSpreadAndRange) {
    // 2 × 2 surfaces of heights 1, 2 and 6 placed so that intrinsic pixel (11, 11) … (12, 12)
    // is covered by all three.
    Surface stitched = MakeSurface(2, 2, [](int, int) { return 10.0; });
    // Stored 10 under scale 10 is height 1. The second surface is height 2 at scale 1, and the
    // third stores 60 under scale 10, which is height 6.
    stitched.GetTransform1D().SetIntrinsic(10.0, "nm");
    PlaceAt(stitched, 10, 10);
    Surface second = MakeSurface(2, 2, [](int, int) { return 2.0; });
    PlaceAt(second, 11, 11);
    Surface third = MakeSurface(2, 2, [](int, int) { return 60.0; });
    third.GetTransform1D().SetIntrinsic(10.0, "nm");
    PlaceAt(third, 11, 10);
    PixelOverlay overlay;
    NullLongOperation op;
    ASSERT_EQ(StitchSurface(stitched, second, {}, 0.0, 1000, overlay, op).status,
              StitchStatus::Stitched);
    ASSERT_EQ(StitchSurface(stitched, third, {}, 0.0, 1000, overlay, op).status,
              StitchStatus::Stitched);
    ASSERT_EQ(stitched.Rows(), 3);
    ASSERT_EQ(stitched.Cols(), 3);
    // Pixel (1, 1) averages all three heights, (1 + 2 + 6) / 3 = 3, not the first stitch's 1.5
    // averaged with 6, which would give 3.75.
    EXPECT_DOUBLE_EQ(stitched.Get(1, 1), 30.0);  // mean 3, stored × 10
    EXPECT_DOUBLE_EQ(stitched.Get(1, 2), 40.0);  // second and third: mean 4
    EXPECT_DOUBLE_EQ(stitched.Get(0, 1), 35.0);  // first and third: mean 3.5
    EXPECT_EQ(stitched.Get(2, 0), X);
    // These surfaces take the stitched grid and units through the copied coordinate data before
    // being filled from the overlay.
    Surface rms, pv;
    rms.CopyCoordinateData(stitched);
    pv.CopyCoordinateData(stitched);
    OverlayRms(overlay, rms);
    OverlayPv(overlay, pv);
    // Heights 1, 2 and 6 deviate from 3 by −2, −1 and 3. Their squares sum to 14, which is divided
    // by 3 surfaces, rooted and stored ×10.
    EXPECT_DOUBLE_EQ(rms.Get(1, 1), 10.0 * std::sqrt(14.0 / 3.0));
    // The range is 6 − 1 = 5, stored ×10. A pixel with one surface has range 0, and a pixel with
    // none stays invalid.
    EXPECT_DOUBLE_EQ(pv.Get(1, 1), 50.0);
    EXPECT_EQ(pv.Get(0, 0), 0.0);
    EXPECT_EQ(pv.Get(2, 0), X);
}

TEST(SurfaceStitchTest, ListOverlayFollowsTheGrowingGrid) {
    // Each stitch adds a surface to the left: the overlay is re-indexed each time.
    Surface stitched = MakeSurface(1, 2, [](int, int) { return 1.0; });
    PlaceAt(stitched, 10, 0);
    PixelOverlay overlay;
    NullLongOperation op;
    // Each next surface sits one column further left, so each stitch adds one column.
    for (int k = 1; k <= 3; ++k) {
        Surface next = MakeSurface(1, 2, [k](int, int) { return 1.0 + k; });
        PlaceAt(next, 10 - k, 0);
        ASSERT_EQ(StitchSurface(stitched, next, {}, 0.0, 1000, overlay, op).status,
                  StitchStatus::Stitched);
    }
    ASSERT_EQ(stitched.Cols(), 5);
    // From the left: x = 7 has only k = 3 (4); x = 8 has k = 2 and 3 (3.5); x = 9 has k = 1 and 2
    // (2.5); x = 10 has the original and k = 1 (1.5); x = 11 has the original only.
    EXPECT_EQ(Values(stitched), (std::vector<double>{4, 3.5, 2.5, 1.5, 1}));
    EXPECT_EQ(overlay.Cols(), 5);
    // On one row the flat index is the column. 4 is x = 11 with one surface and 3 is x = 10 with
    // two, which holds only if the overlay shifted with each left growth.
    EXPECT_EQ(overlay.Count(4), 1);
    EXPECT_EQ(overlay.Count(3), 2);
}

TEST(SurfaceStitchTest, RejectedStitchesChangeNothing) {
    const Surface original = [] {
        Surface s = MakeSurface({{1, 2}, {3, 4}});
        PlaceAt(s, 5, 5);
        return s;
    }();
    struct Case {
        const char* name;
        double sourceScale, dx, radius;
        StitchStatus status;
    };
    for (Case k : {Case{"no overlap, automatic radius", 1.0, 20, 0.0, StitchStatus::NoOverlap},
                   Case{"zero height scale", 0.0, 6, 0.0, StitchStatus::BadHeightUnits},
                   Case{"grid too large", 1.0, 1e6, 3.0, StitchStatus::TooLarge}}) {
        SCOPED_TRACE(k.name);
        Surface target = original;
        Surface source = MakeSurface({{7, 8}, {9, 10}});
        source.GetTransform1D().intrinsicScale = k.sourceScale;
        // Only the huge-offset case gets a y scale of 1000 (1e6·1e3 > 1e8), which makes the grid
        // far too large in both directions.
        test::SetAffine(source.GetTransform2D(), 1, 0, k.dx, 0, k.dx * 1e3 > 1e8 ? 1e3 : 1, 5);
        PixelOverlay overlay;
        NullLongOperation op;
        // The first case uses radius 0 to be rejected for no overlap. The third passes an explicit
        // radius, under which non-overlapping stitches still merge, and is rejected for size.
        EXPECT_EQ(StitchSurface(target, source, {0}, k.radius, 1000, overlay, op).status, k.status);
        // A rejected stitch leaves the values, the transform and the overlay untouched.
        EXPECT_EQ(Values(target), Values(original));
        EXPECT_EQ(target.GetTransform2D(), original.Transform());
        EXPECT_TRUE(overlay.IsEmpty());
    }
}

TEST(SurfaceStitchTest, StitchWithoutAKeptOverlayGivesTheSameResult) {
    Surface target =
        MakeSurface(9, 11, [](int r, int c) { return (r * c) % 7 == 3 ? X : 0.37 * r - 1.1 * c; });
    target.GetTransform1D().SetIntrinsic(3.0, "nm");
    test::SetAffine(target.GetTransform2D(), 0.5, 0.1, -2, -0.1, 0.5, 1);
    Surface source =
        MakeSurface(8, 7, [](int r, int c) { return (r + c) % 5 == 0 ? X : 100.0 * r + 7.0 * c; });
    source.GetTransform1D().SetIntrinsic(1000.0, "um");
    test::SetAffine(source.GetTransform2D(), 0.5, 0.0, 0.3, 0.0, 0.5, 2.2);
    Surface withOverlay = target, without = target;
    PixelOverlay overlay;
    NullLongOperation op;
    StitchResult a = StitchSurface(withOverlay, source, {0, 1, 2, 3}, 0.0, 1000, overlay, op);
    // The same stitch through the overload without an overlay.
    StitchResult b = StitchSurface(without, source, {0, 1, 2, 3}, 0.0, 1000, op);
    ASSERT_EQ(a.status, StitchStatus::Stitched);
    // Both forms must agree exactly in correction, values, transform and summed statistics.
    EXPECT_EQ(a.correction, b.correction);
    EXPECT_EQ(Values(withOverlay), Values(without));
    EXPECT_EQ(withOverlay.GetTransform2D(), without.GetTransform2D());
    EXPECT_EQ(withOverlay.GetStats().sum, without.GetStats().sum);
}

TEST(SurfaceStitchTest, AnOverlayOfTheWrongSizeIsRebuiltFromTheTarget) {
    Surface target = MakeSurface({{2, 4}});
    PlaceAt(target, 3, 3);
    Surface source = MakeSurface({{6, 6}});
    PlaceAt(source, 3, 3);
    PixelOverlay overlay;
    // A 7 × 7 overlay holding a stale value, which does not match the 1 × 2 target.
    overlay.Reset(7, 7);
    overlay.Add(0, 100.0);
    NullLongOperation op;
    ASSERT_EQ(StitchSurface(target, source, {}, 0.0, 1000, overlay, op).status,
              StitchStatus::Stitched);
    // (2 + 6) / 2 = 4 and (4 + 6) / 2 = 5 show the stale 100 was dropped and the overlay rebuilt
    // from the target's own values.
    EXPECT_EQ(Values(target), (std::vector<double>{4, 5}));
    EXPECT_EQ(overlay.Rows(), 1);
    EXPECT_EQ(overlay.Cols(), 2);
}

}  // namespace
}  // namespace orvane
