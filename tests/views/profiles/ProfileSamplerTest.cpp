// The profile samplers: sample positions, the truncation rule, height units, invalid and
// outside pixels, the path sampler, bilinear interpolation and averaging across the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/Image.h"
#include "core/Surface.h"
#include "geometry/PathArc.h"
#include "geometry/PathPoints.h"
#include "support/SurfaceFixtures.h"
#include "views/profiles/ProfileSampler.h"

namespace orvane {
namespace {

// rows × cols with pixel coordinates as intrinsic ones; pixel (r, c) stores `height(r, c)`.
template <class Height>
Surface PixelSurface(int rows, int cols, Height height) {
    Surface s(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) s.Set(r, c, height(r, c));
    s.RebuildStats();
    return s;
}

// The first sample of a one-sample profile: the value at `p`.
double At(const Surface& s, XYPoint p, const ProfileSampling& sampling = {}) {
    return SampleSurfaceLine(s, p, {p.x + 1, p.y}, 1, sampling).at(0);
}

TEST(ProfileSamplerTest, SegmentSamplesStartAtTheStartAndStopShortOfTheEnd) {
    const std::vector<XYPoint> points = SegmentPoints({0, 0}, {4, 0}, 4);
    ASSERT_EQ(points.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(points[i], (XYPoint{double(i), 0.0})) << i;
    EXPECT_TRUE(SegmentPoints({0, 0}, {4, 0}, 0).empty());
    EXPECT_TRUE(SegmentPoints({0, 0}, {4, 0}, -5).empty());
    // A segment of length 0: N samples of the same point.
    const Surface s = PixelSurface(3, 3, [](int r, int c) { return 10.0 * r + c; });
    EXPECT_EQ(SampleSurfaceLine(s, {1.5, 2.5}, {1.5, 2.5}, 3), (std::vector<double>(3, 21.0)));
}

TEST(ProfileSamplerTest, PixelsAreFoundByTruncationTowardZero) {
    Surface s = PixelSurface(3, 3, [](int r, int c) { return 10.0 * r + c; });
    s.Set(1, 1, InvalidPixelValue);
    const struct {
        XYPoint p;
        double expected;
    } cases[] = {
        {{-0.5, 0.5}, 0.0},                // −0.5 truncates to column 0
        {{-1.5, 0.5}, InvalidPixelValue},  // −1.5 truncates to −1: outside
        {{0.5, -0.9}, 0.0},                // row −0.9 is still row 0
        {{2.999, 2.999}, 22.0},
        {{3.0, 0.5}, InvalidPixelValue},  // past the last column
        {{1.2, 1.7}, InvalidPixelValue},  // an invalid pixel
        {{std::nan(""), 0.5}, InvalidPixelValue},
        {{1e300, 0.5}, InvalidPixelValue},
    };
    for (const auto& c : cases) EXPECT_EQ(At(s, c.p), c.expected) << c.p.x << ", " << c.p.y;
}

TEST(ProfileSamplerTest, DefaultSamplingMatchesTheDirectRuleOnAnOffsetRotatedGrid) {
    // Non-square pixels, rotated and offset: every sample is the pixel ToPixel and truncation
    // name, stored ÷ intrinsicScale, and display × interpretScale.
    Transform2D t;
    t.a = {0.8, 0.3, -12.0, -0.2, 1.7, 5.0};
    t.UpdateInverse();
    Surface s = test::SampledSurface(
        40, 30, t, Transform1D{"nm", 4.0, "micron", 0.001},
        [](double x, double y) { return x * x - 3 * y; },
        [](int r, int c) { return (r * 7 + c * 3) % 11 == 0; });
    const XYPoint start{-20, -10}, end{25, 90};
    const int n = 777;
    std::vector<double> got = SampleSurfaceLine(s, start, end, n);
    ScaleProfileForDisplay(got, 0.001);
    ASSERT_EQ(got.size(), size_t(n));
    int valid = 0, invalid = 0;
    for (int i = 0; i < n; ++i) {
        const XYPoint p{start.x + i * ((end.x - start.x) / n),
                        start.y + i * ((end.y - start.y) / n)};
        const XYPoint px = t.ToPixel(p);
        const int col = static_cast<int>(std::trunc(px.x)),
                  row = static_cast<int>(std::trunc(px.y));
        const bool inside = px.x > -1 && px.y > -1 && col < 30 && row < 40;
        if (!inside || s.Get(row, col) == InvalidPixelValue) {
            EXPECT_EQ(got[i], InvalidPixelValue) << i;
            ++invalid;
        } else {
            EXPECT_EQ(got[i], s.Get(row, col) / 4.0 * 0.001) << i;
            ++valid;
        }
    }
    EXPECT_GT(valid, 100);
    EXPECT_GT(invalid, 20);
}

TEST(ProfileSamplerTest, ArcPathIsSampledAtEqualAnglesWithoutRepeatingItsStart) {
    CPathArc arc({10, 10}, 4, 0.3, 0.0, 1);
    const std::vector<XYPoint> points = PathPoints(arc, 4);
    ASSERT_EQ(points.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const double angle = 0.3 + i * std::numbers::pi / 2;
        EXPECT_NEAR(points[i].x, 10 + 4 * std::cos(angle), 1e-12) << i;
        EXPECT_NEAR(points[i].y, 10 + 4 * std::sin(angle), 1e-12) << i;
    }
    // The path sampler reads the pixels of those points.
    const Surface s = PixelSurface(20, 20, [](int r, int c) { return 100.0 * r + c; });
    const std::vector<double> values = SampleSurfacePath(s, arc, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(values[i], 100.0 * std::trunc(points[i].y) + std::trunc(points[i].x)) << i;
}

TEST(ProfileSamplerTest, BilinearFollowsAPlaneAndLeavesInvalidNeighboursOut) {
    // Heights linear in the pixel-centre position: bilinear reproduces the plane exactly.
    Surface s =
        PixelSurface(10, 10, [](int r, int c) { return 2.0 * (c + 0.5) + 5.0 * (r + 0.5); });
    const ProfileSampling bilinear{ProfileInterpolation::Bilinear, 1};
    EXPECT_NEAR(At(s, {3.3, 4.9}, bilinear), 2 * 3.3 + 5 * 4.9, 1e-12);
    EXPECT_EQ(At(s, {3.3, 4.9}), 2 * 3.5 + 5 * 4.5);  // nearest: the pixel's own value
    // Near the edge the outside neighbours drop out: at x = 0.2 only column 0 is left.
    EXPECT_NEAR(At(s, {0.2, 4.5}, bilinear), 2 * 0.5 + 5 * 4.5, 1e-12);
    // An invalid neighbour is left out and the others' weights renormalised.
    s.Set(4, 4, InvalidPixelValue);
    const double got = At(s, {3.8, 4.5}, bilinear);  // between columns 3 (0.7) and 4 (0.3)
    EXPECT_NEAR(got, 2 * 3.5 + 5 * 4.5, 1e-12);
    // Where the nearest sample is invalid, so is the interpolated one.
    EXPECT_EQ(At(s, {4.1, 4.5}, bilinear), InvalidPixelValue);
    EXPECT_EQ(At(s, {-1.5, 4.5}, bilinear), InvalidPixelValue);
}

TEST(ProfileSamplerTest, AveragingTakesTheMeanAcrossTheLineWithoutInvalidPixels) {
    // Heights r²: a horizontal line along row 10 averaged over 5 rows gives the mean of
    // 8² … 12², not 10².
    Surface s = PixelSurface(20, 20, [](int r, int) { return double(r * r); });
    const ProfileSampling five{ProfileInterpolation::Nearest, 5};
    std::vector<double> got = SampleSurfaceLine(s, {2.5, 10.5}, {12.5, 10.5}, 10, five);
    EXPECT_EQ(got, std::vector<double>(10, (64 + 81 + 100 + 121 + 144) / 5.0));
    // A vertical line: the band runs along the row.
    Surface columns = PixelSurface(20, 20, [](int, int c) { return double(c); });
    got = SampleSurfaceLine(columns, {10.5, 2.5}, {10.5, 12.5}, 10, five);
    EXPECT_EQ(got, std::vector<double>(10, 10.0));
    // Invalid pixels are left out; a sample whose band holds none valid is invalid.
    s.Set(12, 4, InvalidPixelValue);
    for (int r = 8; r <= 12; ++r) s.Set(r, 6, InvalidPixelValue);
    got = SampleSurfaceLine(s, {4.5, 10.5}, {7.5, 10.5}, 3, five);
    EXPECT_EQ(got[0], (64 + 81 + 100 + 121) / 4.0);
    EXPECT_EQ(got[2], InvalidPixelValue);
    // The band stops at the grid's edge. Its points are found by the same truncation as the
    // centre, so at row 0.5 the points at −1.5 (outside), −0.5 and 0.5 (both row 0), 1.5, 2.5.
    got = SampleSurfaceLine(s, {10.5, 0.5}, {11.5, 0.5}, 1, five);
    EXPECT_EQ(got[0], (0 + 0 + 1 + 4) / 4.0);
}

TEST(ProfileSamplerTest, PathAveragingRunsAlongTheNormalOfThePath) {
    // A straight freeform path profiles as the segment does, band and all.
    Surface s = PixelSurface(30, 30, [](int r, int c) { return std::sin(0.3 * r) * c + r; });
    const XYPoint a{3.213, 4.137}, b{25.331, 21.719};  // no sample on a pixel edge
    const CPathPoints path({a, b});
    for (const ProfileSampling sampling : {ProfileSampling{ProfileInterpolation::Nearest, 7},
                                           ProfileSampling{ProfileInterpolation::Bilinear, 9}}) {
        const std::vector<double> line = SampleSurfaceLine(s, a, b, 64, sampling);
        const std::vector<double> onPath = SampleSurfacePath(s, path, 64, sampling);
        ASSERT_EQ(onPath.size(), line.size());
        for (size_t i = 0; i < line.size(); ++i) EXPECT_NEAR(onPath[i], line[i], 1e-9) << i;
    }
}

TEST(ProfileSamplerTest, ImageSamplesAreLuminanceByTheImageIndexRule) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(4, 2, 24));
    image.SetRGBInten({0.5, 0.5}, 1.0, 0.0, 0.0);
    image.SetRGBInten({1.5, 0.5}, 0.0, 1.0, 0.0);
    image.SetRGBInten({2.5, 0.5}, 0.0, 0.0, 1.0);
    const std::vector<double> got = SampleImageLine(image, {0.5, 0.5}, {4.5, 0.5}, 4);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_NEAR(got[0], 0.30, 1e-9);
    EXPECT_NEAR(got[1], 0.59, 1e-9);
    EXPECT_NEAR(got[2], 0.11, 1e-9);
    EXPECT_EQ(got[3], 0.0);
    // Unlike a surface, an image floors: −0.5 is outside; a hair below 0 counts as 0.
    EXPECT_EQ(SampleImageLine(image, {-0.5, 0.5}, {0, 0.5}, 1)[0], InvalidPixelValue);
    EXPECT_NEAR(SampleImageLine(image, {-1e-11, 0.5}, {0, 0.5}, 1)[0], 0.30, 1e-9);
    EXPECT_EQ(SampleImageLine(image, {0.5, 2.0}, {0, 0.5}, 1)[0], InvalidPixelValue);
}

TEST(ProfileSamplerTest, DisplayScalingLeavesInvalidSamplesInvalid) {
    std::vector<double> samples = {2.0, InvalidPixelValue, -4.0};
    ScaleProfileForDisplay(samples, 0.5);
    EXPECT_EQ(samples, (std::vector<double>{1.0, InvalidPixelValue, -2.0}));
}

}  // namespace
}  // namespace orvane
