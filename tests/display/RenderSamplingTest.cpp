// The render bitmap of the 2D plots: its size, its sample points, the source pixel of every
// bitmap pixel, and the surface, image and colour-bar renderings built on them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/Image.h"
#include "display/RenderSampling.h"
#include "geometry/IMask.h"

namespace orvane {
namespace {

TEST(RenderGrid, LongerSideGetsTheResolution) {
    struct Case {
        DisplayWindow window;
        double xScale, yScale;
        uint32_t resolution;
        int cols, rows;
    } cases[] = {
        {{0, 20, 0, 10}, 1, 1, 256, 256, 128},  // twice as wide as high
        {{0, 10, 0, 10}, 1, 1, 256, 256, 256},  // square
        {{0, 10, 0, 20}, 1, 1, 256, 128, 256},
        // The window is in interpreted units: 40 × 10 display units at 2 per intrinsic unit
        // in X are 20 × 10 intrinsic.
        {{0, 40, 0, 10}, 2, 1, 256, 256, 128},
        // 24.5 · (256 / 49) is 128, though the product lands a hair below it.
        {{0, 49, 0, 24.5}, 1, 1, 256, 256, 128},
        {{0, 3, 0, 1}, 1, 1, 256, 256, 85},
        // Resolutions are clamped to 1 … 4096.
        {{0, 10, 0, 10}, 1, 1, 100000, 4096, 4096},
        {{0, 10, 0, 10}, 1, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const RenderGrid grid = MakeRenderGrid(c.window, c.xScale, c.yScale, c.resolution);
        EXPECT_EQ(grid.cols, c.cols) << c.window.xMax << " x " << c.window.yMax;
        EXPECT_EQ(grid.rows, c.rows) << c.window.xMax << " x " << c.window.yMax;
    }
}

TEST(RenderGrid, WindowsWithoutAreaGiveNoBitmap) {
    const DisplayWindow windows[] = {
        {0, 0, 0, 10},   {0, 10, 5, 5},        {10, 0, 0, 10},
        {0, NAN, 0, 10}, {0, INFINITY, 0, 10}, {-1e308, 1e308, 0, 10},  // the width overflows
        {0, 1e6, 0, 1},  // the short side rounds to no pixel
    };
    for (const DisplayWindow& w : windows)
        EXPECT_TRUE(MakeRenderGrid(w, 1, 1, 256).Empty()) << w.xMin << " " << w.xMax;
    EXPECT_TRUE(MakeRenderGrid({0, 10, 0, 10}, 0, 1, 256).Empty());
    EXPECT_TRUE(MakeRenderGrid({0, 10, 0, 10}, 1, -1, 256).Empty());
}

TEST(RenderGrid, ResolutionsFromOutsideAreTruncatedAndBounded) {
    struct Case {
        double value;
        bool taken;
        uint32_t resolution;
    } cases[] = {
        {256.9, true, 256},         {1, true, 1},    {4096, true, 4096}, {1e12, true, 4096},
        {0.5, false, 77},           {-5, false, 77}, {NAN, false, 77},   {INFINITY, false, 77},
        {-4294967040.0, false, 77},  // what an unsigned read of "-256" would wrap to
    };
    for (const Case& c : cases) {
        uint32_t resolution = 77;
        EXPECT_EQ(TakeRenderResolution(c.value, resolution), c.taken) << c.value;
        EXPECT_EQ(resolution, c.resolution) << c.value;
    }
}

TEST(RenderGrid, SamplePointsArePixelCentresFromTheTopDown) {
    const RenderGrid grid = MakeRenderGrid({0, 4, 0, 2}, 1, 1, 4);
    ASSERT_EQ(grid.cols, 4);
    ASSERT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.SamplePoint(0, 0), (XYPoint{0.5, 1.5}));
    EXPECT_EQ(grid.SamplePoint(1, 3), (XYPoint{3.5, 0.5}));
    const Transform2D bitmap = grid.BitmapTransform();
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            const XYPoint p = bitmap.ToIntrinsic({c + 0.5, r + 0.5});
            EXPECT_NEAR(p.x, grid.SamplePoint(r, c).x, 1e-12);
            EXPECT_NEAR(p.y, grid.SamplePoint(r, c).y, 1e-12);
        }
}

TEST(RenderSampler, BitmapRowsRunFromTheLargestYAndMissTheGridOutside) {
    // A 4 × 4 grid with the identity transform, seen through a window one pixel larger on
    // every side: the bitmap's border is outside, and its top row shows grid row 3.
    const RenderGrid grid = MakeRenderGrid({-1, 5, -1, 5}, 1, 1, 6);
    const RenderSampler sampler(grid, Transform2D(), 4, 4, 10);
    std::vector<int64_t> row(6);
    for (int r = 0; r < 6; ++r) {
        sampler.RowOffsets(r, row.data());
        for (int c = 0; c < 6; ++c) {
            const bool inside = r >= 1 && r <= 4 && c >= 1 && c <= 4;
            EXPECT_EQ(row[c], inside ? (4 - r) * 10 + (c - 1) : -1) << r << "," << c;
        }
    }
}

// Every bitmap pixel's offset against the transform applied to its sample point directly.
void ExpectMatchesDirectSampling(const RenderGrid& grid, const Transform2D& t, int cols, int rows) {
    const RenderSampler sampler(grid, t, cols, rows, cols);
    std::vector<int64_t> offsets(static_cast<size_t>(grid.cols));
    int inside = 0;
    for (int r = 0; r < grid.rows; ++r) {
        sampler.RowOffsets(r, offsets.data());
        for (int c = 0; c < grid.cols; ++c) {
            const XYPoint p = t.ToPixel(grid.SamplePoint(r, c));
            const bool in = p.x >= 0 && p.x < cols && p.y >= 0 && p.y < rows;
            const int64_t expected =
                in ? static_cast<int64_t>(p.y) * cols + static_cast<int64_t>(p.x) : -1;
            inside += in;
            if (offsets[c] == expected) continue;
            // Only a point on a pixel edge may fall either way.
            const bool onEdge =
                std::fabs(p.x - std::round(p.x)) < 1e-9 || std::fabs(p.y - std::round(p.y)) < 1e-9;
            EXPECT_TRUE(onEdge) << r << "," << c << ": " << offsets[c] << " vs " << expected;
        }
    }
    EXPECT_GT(inside, grid.cols * grid.rows / 10);
}

TEST(RenderSampler, RowStepsAgreeWithTheTransformOfEveryPoint) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angle(-3.2, 3.2), scale(0.3, 3), shift(-20, 20);
    for (int trial = 0; trial < 12; ++trial) {
        Transform2D t;
        // Half of the transforms rotate (the general row step), half do not (the columns are
        // found once for all rows).
        const double a = trial % 2 ? angle(random) : 0.0;
        const double sx = scale(random), sy = scale(random);
        t.a = {std::cos(a) * sx, -std::sin(a) * sy, shift(random),
               std::sin(a) * sx, std::cos(a) * sy,  shift(random)};
        t.UpdateInverse();
        const int cols = 37, rows = 23;
        XYPoint topLeft, bottomRight;
        GridExtents(t, cols, rows, topLeft, bottomRight);
        const DisplayWindow window{topLeft.x - 3, bottomRight.x + 2, bottomRight.y - 1,
                                   topLeft.y + 4};
        ExpectMatchesDirectSampling(MakeRenderGrid(window, 1, 1, 97), t, cols, rows);
    }
}

class SurfaceRendering : public ::testing::Test {
protected:
    void SetUp() override {
        surface = Surface(2, 2);
        surface.Set(0, 0, 1);
        surface.Set(0, 1, InvalidPixelValue);
        surface.Set(1, 0, 3);
        surface.Set(1, 1, 4);
        surface.RebuildStats();
        surface.GetTransform1D().SetIntrinsic(2.0, "counts");
        surface.GetTransform1D().interpretScale = 10.0;  // shown × 5
    }
    Surface surface;
};

TEST_F(SurfaceRendering, ValuesInDisplayUnitsWithInvalidAndOutsideKeptApart) {
    const RenderGrid grid = MakeRenderGrid({0, 3, 0, 2}, 1, 1, 3);
    ASSERT_EQ(grid.cols, 3);
    ASSERT_EQ(grid.rows, 2);
    const std::vector<double> values = SampleSurface(SurfaceSampler(grid, surface), surface, -1);
    const std::vector<double> expected{15, 20, -1, 5, InvalidPixelValue, -1};
    EXPECT_EQ(values, expected);

    // The colour pass sees the same values; the outside colour is the caller's.
    std::vector<uint32_t> pixels(6);
    RenderSurface(
        SurfaceSampler(grid, surface), surface, 999,
        [](double v) { return v == InvalidPixelValue ? 7u : static_cast<uint32_t>(v); },
        pixels.data());
    EXPECT_EQ(pixels, (std::vector<uint32_t>{15, 20, 999, 5, 7, 999}));
}

TEST(SurfaceRenderingBands, RenderingAgreesWithSamplingForEveryTransformAndUnit) {
    // Large enough for several bands of rows and tiles of columns, rotated and not, with each
    // combination of height scales (1 is skipped in the conversion).
    Surface surface(150, 210);
    for (int r = 0; r < 150; ++r)
        for (int c = 0; c < 210; ++c) surface.Set(r, c, (r * 37 + c * 11) % 1001);
    surface.Set(70, 70, InvalidPixelValue);
    surface.Set(10, 200, InvalidPixelValue);
    const double scales[][2] = {{1, 1}, {4, 1}, {1, 0.25}, {3, 0.7}};
    for (double angle : {0.0, 0.3}) {
        Transform2D& t = surface.GetTransform2D();
        t.a = {std::cos(angle), -std::sin(angle), 5, std::sin(angle), std::cos(angle), -7};
        t.UpdateInverse();
        XYPoint topLeft, bottomRight;
        surface.GetExtents(topLeft, bottomRight);
        const RenderGrid grid = MakeRenderGrid(
            {topLeft.x - 4, bottomRight.x + 4, bottomRight.y - 4, topLeft.y + 4}, 1, 1, 600);
        for (const auto& scale : scales) {
            surface.GetTransform1D().SetIntrinsic(scale[0], "counts");
            surface.GetTransform1D().interpretScale = scale[1];
            const RenderSampler sampler = SurfaceSampler(grid, surface);
            // A colour that keeps the value's bits apart from the two markers.
            auto colourOf = [](double v) {
                return v == InvalidPixelValue ? 0xFFFFFFFEu
                                              : static_cast<uint32_t>(std::llround(v * 1000));
            };
            std::vector<uint32_t> pixels(static_cast<size_t>(grid.cols) * grid.rows);
            RenderSurface(sampler, surface, 0xFFFFFFFFu, colourOf, pixels.data());
            const std::vector<double> values = SampleSurface(sampler, surface, -1);
            size_t outside = 0;
            for (size_t i = 0; i < values.size(); ++i) {
                outside += values[i] == -1;
                ASSERT_EQ(pixels[i], values[i] == -1 ? 0xFFFFFFFFu : colourOf(values[i]))
                    << angle << " " << scale[0] << " " << i;
            }
            EXPECT_GT(outside, 0u);
        }
    }
}

TEST_F(SurfaceRendering, HeightsFollowTheGridsRowStride) {
    // A surface whose rows are not packed: storage wider than the grid.
    Surface wide(2, 5);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) wide.Set(r, c, 10 * r + c);
    wide.SetSize(2, 2);
    const RenderGrid grid = MakeRenderGrid({0, 2, 0, 2}, 1, 1, 2);
    EXPECT_EQ(SampleSurface(SurfaceSampler(grid, wide), wide, -1),
              (std::vector<double>{10, 11, 0, 1}));
}

// Masks the left half of the plane.
class LeftOfOneMask : public IMask {
public:
    bool IsMasked(XYPoint p) const override { return p.x < 1.0; }
    bool IsEmpty() const override { return false; }
};

class EmptyMask : public IMask {
public:
    bool IsMasked(XYPoint) const override { return true; }
    bool IsEmpty() const override { return true; }
};

TEST(MaskDimming, ChannelsTimesPointSevenInsideTheMaskOnly) {
    const RenderGrid grid = MakeRenderGrid({0, 2, 0, 1}, 1, 1, 2);
    ASSERT_EQ(grid.cols, 2);
    // Red 1, green 100, blue 255, and a top byte that stays.
    std::vector<uint32_t> pixels(2, 0xAAFF6401u);
    DimMaskedPixels(grid, LeftOfOneMask(), pixels.data());
    EXPECT_EQ(pixels[0], 0xAAB24600u);  // 0, 70, 178
    EXPECT_EQ(pixels[1], 0xAAFF6401u);
    DimMaskedPixels(grid, EmptyMask(), pixels.data());
    EXPECT_EQ(pixels[1], 0xAAFF6401u);
}

TEST(ImageRendering, BytesFromChannelsWhiteOutsideAndDarkerInsideTheMask) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(2, 1, 24));
    image.GetDib().SetColor(0, 0, 0x000080FFu);  // red 255, green 128, blue 0
    image.GetDib().SetColor(1, 0, 0x00402010u);
    const RenderGrid grid = MakeRenderGrid({-1, 3, 0, 1}, 1, 1, 4);
    ASSERT_EQ(grid.cols, 4);
    ASSERT_EQ(grid.rows, 1);
    EXPECT_EQ(RenderImage(grid, image),
              (std::vector<uint32_t>{0xFFFFFFu, 0x000080FFu, 0x00402010u, 0xFFFFFFu}));
    // Inside the mask (x < 1: the outside column and column 0) trunc(179 · channel).
    const LeftOfOneMask mask;
    const std::vector<uint32_t> masked = RenderImage(grid, image, &mask);
    EXPECT_EQ(masked[0], 0xB3B3B3u);
    EXPECT_EQ(masked[1], 0x000059B3u);  // 179, 89, 0
    EXPECT_EQ(masked[2], 0x00402010u);
}

TEST(ColorBar, TopRowIsTheUpperLimit) {
    const std::array<double, 256> values = ColorBarValues(-1, 4);
    EXPECT_DOUBLE_EQ(values[0], 4);
    EXPECT_DOUBLE_EQ(values[255], -1);
    EXPECT_DOUBLE_EQ(values[255 - 51], -1 + 0.2 * 5);
}

}  // namespace
}  // namespace orvane
