// Masking, cropping to valid data and outlier erosion of surfaces.
#include "operations/SurfaceCropOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::MakeSurface;
using test::Values;
using test::X;

// A mask given by a predicate on intrinsic points; records the points asked.
class PredicateMask : public IMask {
public:
    // Keeps the predicate that IsMasked answers with. The empty flag is reported by IsEmpty on its
    // own, so a test can build a mask that calls itself empty yet would mask every point.
    explicit PredicateMask(std::function<bool(XYPoint)> masked, bool empty = false)
        : masked_(std::move(masked)), empty_(empty) {}
    bool IsMasked(XYPoint p) const override {
        // Records the point before answering, so tests can check where the mask was asked and in
        // what order.
        asked.push_back(p);
        return masked_(p);
    }
    bool IsEmpty() const override { return empty_; }
    // Mutable because IsMasked is const; each query appends one point.
    mutable std::vector<XYPoint> asked;

private:
    std::function<bool(XYPoint)> masked_;
    bool empty_;
};

TEST(SurfaceCropOperationsTest, MaskIsAskedAtPixelCentresInIntrinsicCoordinates) {
    Surface s = MakeSurface({{1, 2, 3}, {4, X, 6}});
    // Pixel (0, 0) has its centre at (0.5, 0.5), which maps to (11, −0.5), the first point asked.
    // Column 1's centre at x = 13 stays, and column 2's at x = 15 is masked.
    test::SetAffine(s.GetTransform2D(), 2, 0, 10, 0, -1, 0);   // x = 2c + 10, y = −r
    PredicateMask mask([](XYPoint p) { return p.x > 13.5; });  // excludes column 2 (x = 15)
    test::RecordingLongOperation op;
    EXPECT_TRUE(SurfaceCropOperations(s).ApplyMask(op, mask));
    // Masked pixels become invalid and the already invalid centre pixel stays so, which leaves 1,
    // 2 and 4 valid.
    EXPECT_EQ(Values(s), (std::vector<double>{1, 2, X, 4, X, X}));
    EXPECT_EQ(s.GetStats().count, 3);
    EXPECT_EQ(mask.asked.front(), (XYPoint{11.0, -0.5}));
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Masking..."}));
    EXPECT_EQ(op.percents, (std::vector<int>{0, 100}));
}

TEST(SurfaceCropOperationsTest, EmptyMaskOrMaskThatExcludesNothingKeepsEveryPixel) {
    Surface s = MakeSurface({{1, X}, {3, 4}});
    NullLongOperation op;
    PredicateMask everything([](XYPoint) { return true; }, true);
    // An empty mask makes ApplyMask return false and leaves the data untouched, even though its
    // predicate would mask every point.
    EXPECT_FALSE(SurfaceCropOperations(s).ApplyMask(op, everything));
    EXPECT_EQ(Values(s), (std::vector<double>{1, X, 3, 4}));
    PredicateMask nothing([](XYPoint) { return false; });
    // A non-empty mask still returns true when no pixel ends up masked.
    EXPECT_TRUE(SurfaceCropOperations(s).ApplyMask(op, nothing));
    EXPECT_EQ(Values(s), (std::vector<double>{1, X, 3, 4}));
    EXPECT_EQ(s.GetStats().count, 3);
    // Taken about the first value, the valid values 1, 3 and 4 give deviations 0, 2 and 3, so the
    // sum is 5.
    EXPECT_EQ(s.GetStats().sum, 2 + 3);  // sums about the first value, 1
}

TEST(SurfaceCropOperationsTest, CropKeepsIntrinsicPositionsAndMovesFiducials) {
    // Valid pixels fill rows 3 … 7 and columns 10 … 19 of a 12 × 25 grid.
    Surface s = MakeSurface(12, 25, [](int r, int c) {
        return (r >= 3 && r <= 7 && c >= 10 && c <= 19) ? r * 100.0 + c : X;
    });
    // The transform is scaled, sheared and offset, so the intrinsic check below depends on the
    // whole matrix and not just the offset.
    test::SetAffine(s.GetTransform2D(), 0.5, 0.1, 3, -0.2, 0.5, 7);
    s.CoordinateData().AddGroup({{12.5, 4.5}, {0, 0}}, {"marks", false});
    const Transform2D before = s.GetTransform2D();
    const Stats statsBefore = s.GetStats();
    NullLongOperation op;
    ASSERT_TRUE(SurfaceCropOperations(s).CropToValidData(op));
    ASSERT_EQ(s.Rows(), 5);
    ASSERT_EQ(s.Cols(), 10);
    // 310 = 3·100 + 10 is old pixel (3, 10), the first valid row and column.
    EXPECT_EQ(s.Get(0, 0), 310.0);
    EXPECT_EQ(s.Get(4, 9), 719.0);
    // Fiducials are in pixel coordinates and move by the removed (10, 3). (12.5, 4.5) becomes
    // (2.5, 1.5), and (0, 0) becomes (−10, −3) even though it now lies outside the grid.
    EXPECT_EQ(s.GetFiducialGroups()[0][0], (XYPoint{2.5, 1.5}));
    EXPECT_EQ(s.GetFiducialGroups()[0][1], (XYPoint{-10, -3}));
    // Old position (13.5, 5.5) is new (3.5, 2.5) once (10, 3) is taken off; both must map to the
    // same intrinsic point.
    XYPoint was = before.ToIntrinsic({13.5, 5.5});
    XYPoint now = s.GetTransform2D().ToIntrinsic({3.5, 2.5});
    EXPECT_NEAR(now.x, was.x, 1e-12);
    EXPECT_NEAR(now.y, was.y, 1e-12);
    // Only invalid pixels were removed, so count and sum are unchanged.
    EXPECT_EQ(s.GetStats().count, statsBefore.count);
    EXPECT_EQ(s.GetStats().sum, statsBefore.sum);
}

TEST(SurfaceCropOperationsTest, CropLeavesAFullOrAnEmptySurfaceUnchanged) {
    NullLongOperation op;
    Surface full = MakeSurface({{1, 2}, {3, 4}});
    // A grid whose valid data already fill it still returns true and keeps its default transform.
    EXPECT_TRUE(SurfaceCropOperations(full).CropToValidData(op));
    EXPECT_EQ(Values(full), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(full.GetTransform2D(), Transform2D());
    Surface empty = MakeSurface({{X, X}, {X, X}});
    // An all-invalid surface returns false and keeps its 2 × 2 size.
    EXPECT_FALSE(SurfaceCropOperations(empty).CropToValidData(op));
    EXPECT_EQ(empty.Rows(), 2);
    EXPECT_EQ(empty.Cols(), 2);
}

TEST(SurfaceCropOperationsTest, FindsTheRectangleOfTheValidPixelsAndSaysWhenItFillsTheGrid) {
    struct Case {
        Surface surface;
        // nullopt when no pixel is valid; otherwise, as the cases read, the first row, first
        // column, row count and column count.
        std::optional<ValidDataRect> rect;
        bool fills;
    } cases[] = {
        {MakeSurface({{1, 2}, {3, 4}}), ValidDataRect{0, 0, 2, 2}, true},
        {MakeSurface({{1, X, X}, {X, X, 2}}), ValidDataRect{0, 0, 2, 3}, true},
        {MakeSurface({{X, X, X}, {X, 5, X}, {X, X, X}}), ValidDataRect{1, 1, 1, 1}, false},
        {MakeSurface({{X, X, X, X}, {X, 1, X, 2}, {X, X, 3, X}}), ValidDataRect{1, 1, 2, 3}, false},
        {MakeSurface({{X, 1}, {X, 2}}), ValidDataRect{0, 1, 2, 1}, false},
        {MakeSurface({{X, X}, {X, X}}), std::nullopt, false},
    };
    NullLongOperation op;
    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.surface.Rows() << " x " << c.surface.Cols());
        const std::vector<double> before = Values(c.surface);
        const std::optional<ValidDataRect> rect =
            SurfaceCropOperations(c.surface).FindValidData(op);
        EXPECT_EQ(rect, c.rect);
        // Finding the rectangle leaves the values untouched.
        EXPECT_EQ(Values(c.surface), before);
        // FillsGrid is about the rectangle, not the pixels: the second case has four invalid
        // pixels, yet its corner values span the whole grid.
        if (rect) EXPECT_EQ(rect->FillsGrid(c.surface.GetSize()), c.fills);
    }
}

TEST(SurfaceCropOperationsTest, CroppingToARectangleThatFillsTheGridKeepsTheGridItself) {
    NullLongOperation op;
    Surface full = MakeSurface({{1, X}, {X, 4}});
    test::SetAffine(full.GetTransform2D(), 0.5, 0, 3, 0, -0.5, 7);
    const Transform2D transform = full.Transform();
    // Kept to show that a rectangle covering the whole grid reuses the storage instead of copying
    // it.
    const double* storage = full.RowPtr(0);
    SurfaceCropOperations(full).CropTo(ValidDataRect{0, 0, 2, 2}, op);
    EXPECT_EQ(full.RowPtr(0), storage);
    EXPECT_EQ(Values(full), (std::vector<double>{1, X, X, 4}));
    EXPECT_EQ(full.Transform(), transform);

    // A smaller rectangle crops as CropToValidData does.
    Surface framed = MakeSurface({{X, X, X}, {X, 7, 8}});
    const XYPoint corner = framed.Transform().ToIntrinsic({1, 1});
    // Row 1, column 1, one row by two columns holds 7 and 8. The old pixel position (1, 1) becomes
    // the new origin at the same intrinsic point.
    SurfaceCropOperations(framed).CropTo(ValidDataRect{1, 1, 1, 2}, op);
    EXPECT_EQ(Values(framed), (std::vector<double>{7, 8}));
    EXPECT_EQ(framed.Transform().ToIntrinsic({0, 0}), corner);
}

TEST(SurfaceCropOperationsTest, ErosionLimitsAreAboutZeroNotTheMean) {
    // Mean 100, σ (sample) 1: with k = 3 every value exceeds the limit of 3.
    Surface s = MakeSurface({{99, 100, 101}, {100, X, 100}});
    // 99, 100, 101, 100 and 100 deviate from 100 by −1, 0, 1, 0 and 0, so the sample variance is 2
    // / 4 = 0.5.
    ASSERT_DOUBLE_EQ(s.GetStats().StdDev(), std::sqrt(0.5));
    NullLongOperation op;
    // The limit 3·√0.5 ≈ 2.12 is compared with the values themselves, which are all near 100. All
    // five are removed, and that count is returned.
    EXPECT_EQ(SurfaceCropOperations(s).ErodeOutliers(3.0, op), 5);
    EXPECT_EQ(s.GetStats().count, 0);

    // Values 0, ±1, 2, 10: σ = √(59.2/4) ≈ 3.85; k = 1 keeps |v| ≤ 3.85.
    Surface t = MakeSurface({{0, 1, -1, 2, 10}});
    test::RecordingLongOperation rec;
    // A negative k acts like its magnitude. Taken literally, k = −1 would remove every value, but
    // only 10 goes.
    EXPECT_EQ(SurfaceCropOperations(t).ErodeOutliers(-1.0, rec), 1);
    EXPECT_EQ(Values(t), (std::vector<double>{0, 1, -1, 2, X}));
    EXPECT_EQ(t.GetStats().count, 4);
    EXPECT_EQ(rec.texts, (std::vector<std::string>{"Eroding outliers..."}));
}

TEST(SurfaceCropOperationsTest, ErosionWithoutSpreadKeepsOnlyExactZeros) {
    NullLongOperation op;
    // With one valid value σ is 0, so the limit is 0 and 0.5 lies beyond it.
    Surface one = MakeSurface({{X, 0.5}});  // one value: σ = 0
    EXPECT_EQ(SurfaceCropOperations(one).ErodeOutliers(3.0, op), 1);
    Surface zeroK = MakeSurface({{0, 1e-300, -2}});
    // k = 0 also gives a limit of 0. 1e−300 and −2 are removed and only the exact zero stays.
    EXPECT_EQ(SurfaceCropOperations(zeroK).ErodeOutliers(0.0, op), 2);
    EXPECT_EQ(Values(zeroK), (std::vector<double>{0, X, X}));
}

}  // namespace
}  // namespace orvane
