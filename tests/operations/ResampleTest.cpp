// Resampling onto axis-aligned grids: nearest, bilinear, invalid neighbours, transforms.
#include "operations/Resample.h"

#include <gtest/gtest.h>

#include "OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::MakeSurface;
using test::Values;
using test::X;

// Unit pixels with y up: pixel (r, c) covers x ∈ [c, c + 1), y ∈ (rows − r − 1, rows − r].
void YUp(Surface& s) {
    test::SetAffine(s.GetTransform2D(), 1, 0, 0, 0, -1, s.Rows());
}

// One new pixel centred at the old pixel position (px, py) of a y-up surface.
double SampleAt(const Surface& s, double px, double py, bool bilinear) {
    Surface copy = s;
    double x = px, y = s.Rows() - py;
    NullLongOperation op;
    EXPECT_TRUE(
        ResampleSurface(copy, op, false, {x - 0.5, y + 0.5, x + 0.5, y - 0.5}, 1, 1, bilinear));
    return copy.Get(0, 0);
}

TEST(ResampleTest, OwnSizeAndExtentReproducesTheSurface) {
    Surface s = MakeSurface(4, 5, [](int r, int c) { return c == 2 && r == 1 ? X : r * 10.0 + c; });
    YUp(s);
    s.CoordinateData().AddGroup({{1.25, 2.5}}, {"f", false});
    for (bool bilinear : {false, true}) {
        Surface copy = s;
        test::RecordingLongOperation op;
        ASSERT_TRUE(
            ResampleSurface(copy, op, false, ExtentOf(s.Transform(), s.GetSize()), 5, 4, bilinear));
        EXPECT_EQ(Values(copy), Values(s));
        EXPECT_EQ(copy.GetTransform2D(), s.GetTransform2D());
        EXPECT_EQ(copy.GetFiducialGroups()[0][0], (XYPoint{1.25, 2.5}));
        EXPECT_EQ(copy.GetStats().count, 19);
        EXPECT_EQ(op.texts, (std::vector<std::string>{"Resampling..."}));
        EXPECT_EQ(op.percents.back(), 100);
    }
    // With pixel rows growing downwards the new grid (row 0 at the top) is the old one upside
    // down, at the same intrinsic places.
    Surface down = MakeSurface(2, 2, [](int r, int c) { return r * 10.0 + c; });
    NullLongOperation op;
    ASSERT_TRUE(
        ResampleSurface(down, op, false, ExtentOf(down.Transform(), down.GetSize()), 2, 2, false));
    EXPECT_EQ(Values(down), (std::vector<double>{10, 11, 0, 1}));
}

TEST(ResampleTest, SquarePixelsOfARotatedGridKeepEveryIntrinsicPosition) {
    // Turned by 90°: x = 10 − row, y = column.
    Surface s = MakeSurface(3, 5, [](int r, int c) { return r == 0 && c == 4 ? X : r * 10.0 + c; });
    test::SetAffine(s.GetTransform2D(), 0, -1, 10, 1, 0, 0);
    s.GetTransform2D().SetIntrinsicUnits("mm");
    s.CoordinateData().AddGroup({{0.5, 0.5}, {4.5, 2.5}}, {"f", false});
    const Transform2D before = s.GetTransform2D();
    const std::vector<XYPoint> fiducials = s.GetFiducialGroups()[0];
    IntrinsicRect extent = ExtentOf(s.Transform(), s.GetSize());
    EXPECT_EQ(extent.left, 7);
    EXPECT_EQ(extent.top, 5);
    const int columns = SquarePixelColumns(extent, 5);
    EXPECT_EQ(columns, 3);
    const Surface old = s;
    NullLongOperation op;
    ASSERT_TRUE(ResampleSurface(s, op, true, extent, columns, 5, false));
    EXPECT_FALSE(s.GetTransform2D().IsRotated());
    EXPECT_TRUE(s.GetTransform2D().HasSquarePixels());
    EXPECT_EQ(s.GetTransform2D().intrinsicUnits, "mm");
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(s.Get(r, c), old.Get(2 - c, 4 - r)) << r << ", " << c;
    for (size_t i = 0; i < fiducials.size(); ++i) {
        XYPoint was = before.ToIntrinsic(fiducials[i]);
        XYPoint now = s.GetTransform2D().ToIntrinsic(s.GetFiducialGroups()[0][i]);
        EXPECT_NEAR(now.x, was.x, 1e-12);
        EXPECT_NEAR(now.y, was.y, 1e-12);
    }
    EXPECT_EQ(s.GetStats().count, 14);
}

TEST(ResampleTest, BilinearRulesForAnInvalidCorner) {
    // Cell between old pixel centres (1, 1) … (2, 2): P00 = 11, P10 = 12, P01 = 21, P11 invalid.
    Surface s = MakeSurface(4, 4, [](int r, int c) { return r == 2 && c == 2 ? X : r * 10.0 + c; });
    YUp(s);
    EXPECT_EQ(SampleAt(s, 2.2, 2.2, true), X);     // (a, b) = (0.7, 0.7): P11's own quarter
    EXPECT_EQ(SampleAt(s, 1.8, 2.2, true), 21.0);  // (0.3, 0.7): next to it, P01's value
    EXPECT_EQ(SampleAt(s, 2.2, 1.8, true), 12.0);  // (0.7, 0.3): P10's value
    // (0.3, 0.3): P11 takes P00's value and the interpolation goes on.
    EXPECT_NEAR(SampleAt(s, 1.8, 1.8, true), 11 + 0.3 * 1 + 0.3 * 10 + 0.09 * (11 + 11 - 21 - 12),
                1e-12);
    // All four valid: the plain bilinear value, and the pixel itself at its centre.
    EXPECT_NEAR(SampleAt(s, 1.2, 1.4, true), 0.7 * 1 + 0.9 * 10, 1e-12);  // cell (0, 0) … (1, 1)
    EXPECT_EQ(SampleAt(s, 1.5, 1.5, true), 11.0);
    // Opposite corner invalid as well: invalid.
    Surface t = s;
    t.Set(1, 1, X);
    EXPECT_EQ(SampleAt(t, 1.8, 1.8, true), X);
}

TEST(ResampleTest, OuterRingAndOutsidePoints) {
    Surface s = MakeSurface(4, 4, [](int r, int c) { return r * 10.0 + c; });
    YUp(s);
    EXPECT_EQ(SampleAt(s, 0.9, 1.9, true), 10.0);  // column 0: nearest even with bilinear
    EXPECT_EQ(SampleAt(s, 3.2, 2.9, true), 23.0);  // last column
    EXPECT_EQ(SampleAt(s, 1.9, 1.9, false), 11.0);
    EXPECT_EQ(SampleAt(s, -0.2, 1.5, false), X);
    EXPECT_EQ(SampleAt(s, 4.2, 1.5, true), X);
}

TEST(ResampleTest, ImagesInterpolateEachChannelAndAreWhiteOutside) {
    Image image = test::MakeRgbImage(4, 1, [](int, int c) { return test::Rgb{c * 60, 0, 200}; });
    Image shifted = image;
    NullLongOperation op;
    // Four new pixels, each half a pixel to the right of an old one, on the same row.
    ASSERT_TRUE(ResampleImage(shifted, op, false, {0.5, 0, 4.5, 1}, 4, 1, true));
    EXPECT_EQ(test::PixelBytes(shifted, 0, 0).r, 60);   // outer ring: nearest
    EXPECT_EQ(test::PixelBytes(shifted, 0, 3).r, 255);  // outside: white
    EXPECT_EQ(test::PixelBytes(shifted, 0, 3).g, 255);
    Image wide = test::MakeRgbImage(4, 3, [](int, int c) { return test::Rgb{c * 60, 0, 200}; });
    ASSERT_TRUE(ResampleImage(wide, op, false, {1.5, 0, 2.5, 3}, 1, 3, true));
    // The centre row, x = 2: halfway between columns 1 and 2 (60 and 120).
    EXPECT_NEAR(test::PixelBytes(wide, 1, 0).r, 90, 1);
    EXPECT_EQ(test::PixelBytes(wide, 1, 0).b, 200);
    Image sixteen;
    sixteen.GetDib().CreateBlank(2, 2, 16);
    ASSERT_TRUE(ResampleImage(sixteen, op, false, {0, 0, 2, 2}, 3, 3, false));
    EXPECT_EQ(sixteen.Bitmap().BitsPerPixel(), 24);
    EXPECT_EQ(sixteen.GetSize(), (GridSize{3, 3}));
}

TEST(ResampleTest, ImpossibleGridsChangeNothing) {
    Surface s = MakeSurface({{1, 2}});
    NullLongOperation op;
    const IntrinsicRect extent = ExtentOf(s.Transform(), s.GetSize());
    EXPECT_FALSE(ResampleSurface(s, op, false, extent, 0, 1, false));
    EXPECT_FALSE(ResampleSurface(s, op, false, {1, 1, 1, 0}, 2, 2, false));
    EXPECT_FALSE(ResampleSurface(s, op, false, extent, 1 << 20, 1 << 20, false));
    EXPECT_EQ(Values(s), (std::vector<double>{1, 2}));
}

}  // namespace
}  // namespace orvane
