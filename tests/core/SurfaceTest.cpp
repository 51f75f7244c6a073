// Surface grid: addressing and its two rounding rules, storage, copying, centroid, extents.
#include "core/Surface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

// 2 rows × 3 columns, heights 10·row + col, pixel (1, 0) invalid.
Surface SmallSurface() {
    // Surface(rows, columns); GetSize reports {columns, rows}.
    Surface s(2, 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) s.Set(r, c, 10.0 * r + c);
    s.Set(1, 0, InvalidPixelValue);
    // Statistics are rebuilt after the writes; tests below read this result through GetStats.
    s.RebuildStats();
    return s;
}

TEST(SurfaceTest, EmptySurfaceHasNothingValid) {
    Surface s;
    EXPECT_EQ(s.GetSize(), (GridSize{0, 0}));
    // With no storage every cell counts as invalid and the centroid falls back to (0, 0).
    EXPECT_TRUE(s.IsInvalid(0, 0));
    EXPECT_TRUE(s.IsInvalidAt({0.5, 0.5}));
    EXPECT_FALSE(s.IsInside({0, 0}));
    EXPECT_EQ(s.GetCentroid(), (XYPoint{0, 0}));
    s.RebuildStats();
    EXPECT_EQ(s.GetStats().count, 0);
    EXPECT_EQ(s.GetStats().Mean(), 0);
}

TEST(SurfaceTest, AllInvalidSurfaceHasEmptyStatisticsAndNoCentroid) {
    Surface s(3, 2);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) s.Set(r, c, InvalidPixelValue);
    s.RebuildStats();
    const Stats& st = s.GetStats();
    EXPECT_EQ(st.count, 0);
    EXPECT_EQ(st.Mean(), 0);
    EXPECT_EQ(st.Rms(), 0);
    EXPECT_EQ(st.Pv(), 0);
    EXPECT_EQ(s.GetCentroid(), (XYPoint{0, 0}));
}

TEST(SurfaceTest, NewStorageReadsZeroWhichIsValid) {
    Surface s(2, 2);
    EXPECT_EQ(s.Get(1, 1), 0.0);
    // Only InvalidPixelValue marks a cell invalid, so the zero of new storage is a valid height.
    EXPECT_FALSE(s.IsInvalid(1, 1));
}

TEST(SurfaceTest, IsInvalidAnswersTrueOutsideTheGrid) {
    Surface s = SmallSurface();
    EXPECT_FALSE(s.IsInvalid(0, 0));
    EXPECT_TRUE(s.IsInvalid(1, 0));
    // Indices off any edge count as invalid.
    EXPECT_TRUE(s.IsInvalid(-1, 0));
    EXPECT_TRUE(s.IsInvalid(0, -1));
    EXPECT_TRUE(s.IsInvalid(2, 0));
    EXPECT_TRUE(s.IsInvalid(0, 3));
}

TEST(SurfaceTest, GetAtTruncatesWhileIsInsideFloors) {
    Surface s(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) s.Set(r, c, 10.0 * r + c);
    // GetAt truncates: x = 2.9 gives column 2 and y = 1.999, too far below 2 to count as 2, gives
    // row 1.
    EXPECT_EQ(s.GetAt({2.9, 1.999}), 12.0);  // row 1, column 2
    // x = −0.5 truncates to column 0 for GetAt/IsInvalidAt but floors to −1 for IsInside.
    EXPECT_EQ(s.GetAt({-0.5, 0.5}), 0.0);
    EXPECT_FALSE(s.IsInvalidAt({-0.5, 0.5}));
    EXPECT_FALSE(s.IsInside({-0.5, 0.5}));
    // A hair below an integer counts as that integer: row 2 of 3 is inside, of 2 it is not.
    EXPECT_TRUE(s.IsInside({2.9, 1.99999999999}));
    Surface twoRows(2, 3);
    // 1.99999999999 counts as row 2, outside two rows; 1.9999 floors to row 1.
    EXPECT_FALSE(twoRows.IsInside({2.9, 1.99999999999}));
    EXPECT_TRUE(twoRows.IsInside({2.9, 1.9999}));
}

TEST(SurfaceTest, ToIndexFloorsExceptJustBelowAnInteger) {
    struct Case {
        double v;
        int index;
    } cases[] = {{3.0, 3},
                 {3.7, 3},
                 {1.99999999999, 2},
                 {1.9999, 1},
                 {-0.5, -1},
                 {-1e-11, 0},
                 {-1.0, -1},
                 {-1.00000000001, -1},
                 {1e300, INT32_MAX},
                 {-1e300, INT32_MIN},
                 {std::nan(""), INT32_MIN}};
    // −1e−11 is close enough below 0 to count as 0, and −1.00000000001 counts as −1; 1e300 and
    // −1e300 saturate to the int32 limits, and NaN gives INT32_MIN.
    for (const Case& c : cases) EXPECT_EQ(ToIndex(c.v), c.index) << c.v;
}

TEST(SurfaceTest, ResizeStorageKeepsCoveredCellsAndZeroFillsTheRest) {
    Surface s = SmallSurface();
    // ResizeStorage changes only the storage; SetSize must follow before the new cells are
    // addressed.
    s.ResizeStorage(3, 4);
    EXPECT_EQ(s.GetSize(), (GridSize{3, 2}));  // logical size unchanged
    s.SetSize(3, 4);
    EXPECT_EQ(s.Get(0, 2), 2.0);
    EXPECT_EQ(s.Get(1, 0), InvalidPixelValue);
    EXPECT_EQ(s.Get(1, 2), 12.0);
    // Cells the old storage did not cover read zero.
    EXPECT_EQ(s.Get(0, 3), 0.0);
    EXPECT_EQ(s.Get(2, 0), 0.0);
    EXPECT_EQ(s.Get(2, 3), 0.0);
    // Shrinking keeps the cells that still fit.
    s.ResizeStorage(1, 2);
    s.SetSize(1, 2);
    EXPECT_EQ(s.Get(0, 1), 1.0);
}

TEST(SurfaceTest, SetSizeAloneLeavesStorage) {
    Surface s = SmallSurface();
    s.SetSize(4, 5);
    // SetSize(4, 5) is 4 rows and 5 columns, reported as {5, 4}, while storage stays 2 × 3.
    EXPECT_EQ(s.GetSize(), (GridSize{5, 4}));
    EXPECT_EQ(s.Get(1, 2), 12.0);
    // Cells the storage does not have are never reported valid.
    EXPECT_TRUE(s.IsInvalid(3, 4));
    EXPECT_TRUE(s.IsInvalid(0, 3));
}

TEST(SurfaceTest, StorageWithoutColumnsCanGrowAgain) {
    Surface s(3, 0);
    // Storage with zero columns can change rows and then grow back to 2 × 2.
    s.ResizeStorage(5, 0);
    s.ResizeStorage(2, 2);
    s.SetSize(2, 2);
    EXPECT_EQ(s.Get(1, 1), 0.0);
}

TEST(SurfaceTest, CopyFromIsDeepAndCarriesEverything) {
    Surface source = SmallSurface();
    source.SetNotes("measured");
    source.GetTransform2D().Scale(2, 3);
    source.GetTransform1D().SetIntrinsic(5, "nm");
    source.GetFiducialGroups().push_back({{1, 2}});
    source.GetFiducialLabels().push_back({"g", true});
    // Median sorts and caches, so the clone must also carry the sorted state.
    source.GetStats().Median();

    std::unique_ptr<ISurface> copy = source.Clone();
    // The source changes after cloning; none of it may reach the copy.
    source.Set(0, 0, 99);
    source.SetNotes("changed");
    source.GetFiducialGroups()[0][0] = {7, 7};

    EXPECT_EQ(copy->GetSize(), (GridSize{3, 2}));
    EXPECT_EQ(copy->Get(0, 0), 0.0);
    EXPECT_TRUE(copy->IsInvalid(1, 0));
    EXPECT_EQ(copy->Get(1, 2), 12.0);
    EXPECT_EQ(copy->GetNotes(), "measured");
    // Scale(2, 3) puts 3 in a[4].
    EXPECT_EQ(copy->GetTransform2D().a[4], 3.0);
    EXPECT_EQ(copy->GetTransform1D().intrinsicUnits, "nm");
    EXPECT_EQ(copy->GetFiducialGroups()[0][0], (XYPoint{1, 2}));
    EXPECT_EQ(copy->GetFiducialLabels()[0], (FiducialLabel{"g", true}));
    EXPECT_EQ(copy->GetStats().count, 5);
    EXPECT_TRUE(copy->GetStats().sorted);
}

TEST(SurfaceTest, StatisticsAreRebuiltInRowMajorOrderFromValidPixels) {
    Surface s = SmallSurface();
    const Stats& st = s.GetStats();
    EXPECT_EQ(st.count, 5);
    EXPECT_EQ(st.Offset(), 0.0);  // pixel (0, 0) comes first
    // Row by row, skipping the invalid cell (1, 0).
    EXPECT_EQ(st.values, (StatsValues{0, 1, 2, 11, 12}));
    // 0 + 1 + 2 + 11 + 12 = 26 over 5 values.
    EXPECT_DOUBLE_EQ(st.Mean(), 26.0 / 5.0);
}

TEST(SurfaceTest, CentroidIsTheMeanPixelCentreOfValidPixels) {
    Surface s = SmallSurface();
    // Valid (row, col): (0,0) (0,1) (0,2) (1,1) (1,2): columns 0+1+2+1+2 = 6, rows 0+0+0+1+1 = 2.
    XYPoint c = s.GetCentroid();
    // 0.5 is added to move each pixel index to the pixel's centre.
    EXPECT_DOUBLE_EQ(c.x, 6.0 / 5.0 + 0.5);
    EXPECT_DOUBLE_EQ(c.y, 2.0 / 5.0 + 0.5);
}

TEST(SurfaceTest, ExtentsAreTheIntrinsicBoxOfTheGridCorners) {
    Surface s(2, 3);
    // Three columns scaled by 2 reach x = 6; two rows scaled by −1 reach y = −2.
    s.GetTransform2D().Scale(2, -1);
    XYPoint topLeft, bottomRight;
    s.GetExtents(topLeft, bottomRight);
    EXPECT_EQ(topLeft, (XYPoint{0, 0}));
    EXPECT_EQ(bottomRight, (XYPoint{6, -2}));

    Surface rotated(2, 2);
    // Rotated by 45°, corner (2, 0) goes to (√2, √2), (0, 2) to (−√2, √2) and (2, 2) to (0, 2√2);
    // topLeft takes the smallest x and largest y.
    rotated.GetTransform2D().Rotate(M_PI / 4);
    rotated.GetExtents(topLeft, bottomRight);
    double h = std::sqrt(8.0) / 2.0;  // half the diagonal of the 2 × 2 square
    EXPECT_NEAR(topLeft.x, -h, 1e-12);
    EXPECT_NEAR(topLeft.y, 2 * h, 1e-12);
    EXPECT_NEAR(bottomRight.x, h, 1e-12);
    EXPECT_NEAR(bottomRight.y, 0, 1e-12);
}

TEST(SurfaceTest, MovedFromSurfaceIsEmptyAndSafeToProbe) {
    Surface a = SmallSurface();
    Surface b = std::move(a);
    EXPECT_EQ(b.Get(1, 2), 12.0);
    // The moved-from surface reports zero size.
    EXPECT_EQ(a.GetSize(), (GridSize{0, 0}));  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(a.IsInvalid(0, 0));            // NOLINT(bugprone-use-after-move)
}

}  // namespace
}  // namespace orvane
