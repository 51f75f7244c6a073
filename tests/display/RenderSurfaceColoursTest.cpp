// Surfaces rendered through a false-colour lookup several values at a time: every pixel must be
// MapValue of the height the simple sampler finds for it, whatever the lanes, transform, height
// scales, limits and palette.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "display/FalseColorLookup.h"
#include "display/RenderSampling.h"

namespace orvane {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Display values that test every branch of the placement for limits lo … hi: slice edges and
// their neighbours, values right at the mode's colour changes and in slices that ask MapValue,
// both limits and what lies just beyond them, the invalid value, NaN and infinities.
std::vector<double> CriticalValues(const FalseColorLookup& lookup, double lo, double hi) {
    const double range = hi - lo;
    std::vector<double> values{
        lo,         hi,         std::nextafter(lo, -kInf), std::nextafter(hi, kInf),
        lo - range, hi + range, InvalidPixelValue,         std::numeric_limits<double>::quiet_NaN(),
        kInf,       -kInf};
    for (int k = 1; k < detail::kSlices; k += 1237) {
        const double edge = lo + range * k / detail::kSlices;
        values.insert(values.end(),
                      {edge, std::nextafter(edge, -kInf), std::nextafter(edge, kInf)});
    }
    const detail::FalseColorSlice* slices = lookup.Placement().slices;
    int changes = 0, asking = 0;
    for (int i = 0; lookup.UsesTable() && i < detail::kSlices && (changes < 40 || asking < 4);
         ++i) {
        const double at = slices[i].at;
        if (std::isnan(at) && asking++ < 4) {
            values.push_back(lo + range * (i + 0.5) / detail::kSlices);
        } else if (std::isfinite(at) && changes++ < 40) {
            const double change = lo + range * at / detail::kSlices;
            values.insert(values.end(),
                          {change, std::nextafter(change, -kInf), std::nextafter(change, kInf),
                           lo + range * (at - 1e-4) / detail::kSlices});
        }
    }
    // An even sweep between the limits for the rest.
    for (int i = 0; i < 400; ++i) values.push_back(lo + range * i / 399.0);
    return values;
}

TEST(RenderSurfaceColours, EveryLaneGivesMapValueOfTheSampledHeight) {
    constexpr int kCols = 61, kRows = 53;  // odd, so that no row fills whole vectors
    const double lo = -1.25, hi = 2.5;
    const CFalseColor falseColor;
    struct View {
        double angle;
        DisplayWindow window;
        uint32_t resolution;
    } views[] = {
        {0.0, {-3, 64, -2, 55}, 67},       // one bitmap pixel per data pixel, a border outside
        {0.0, {0, 61, 0, 53}, 31},         // every other data column
        {0.0, {-0.5, 61.5, -1, 53}, 203},  // zoomed in: columns repeat; rows for two threads
        {0.0, {20, 30, 10, 20}, 97},       // inside the grid only
        {0.3, {-15, 75, -15, 70}, 90},     // rotated: data offsets per pixel
    };
    // Stored heights per display unit: none, a divisor, a factor, both.
    const double scales[][2] = {{1, 1}, {4, 1}, {1, 0.25}, {3, 0.7}};
    const PaletteMode modes[] = {PaletteMode::Color, PaletteMode::StretchedGrayscale,
                                 PaletteMode::ContourLines};
    for (const View& view : views) {
        for (const auto& scale : scales) {
            Surface surface(kRows, kCols);
            surface.GetTransform1D().SetIntrinsic(scale[0], "counts");
            surface.GetTransform1D().interpretScale = scale[1];
            Transform2D& t = surface.GetTransform2D();
            t.a = {std::cos(view.angle), -std::sin(view.angle), 0,
                   std::sin(view.angle), std::cos(view.angle),  0};
            t.UpdateInverse();
            const RenderGrid grid = MakeRenderGrid(view.window, 1, 1, view.resolution);
            const RenderSampler sampler = SurfaceSampler(grid, surface);
            for (PaletteMode mode : modes) {
                for (PixelEncoding encoding : {PixelEncoding::Argb32, PixelEncoding::ColorBits}) {
                    const FalseColorLookup lookup(falseColor, hi, lo, mode, encoding);
                    // The critical values in display units, stored as the surface keeps them
                    // (the invalid value as it is), repeated over the grid.
                    const std::vector<double> display = CriticalValues(lookup, lo, hi);
                    for (int r = 0; r < kRows; ++r)
                        for (int c = 0; c < kCols; ++c) {
                            const double v =
                                display[(static_cast<size_t>(r) * kCols + c) % display.size()];
                            surface.Set(r, c, v == InvalidPixelValue ? v : v / scale[1] * scale[0]);
                        }
                    const std::vector<double> values = SampleSurface(sampler, surface, 0.0);
                    constexpr uint32_t kOutside = 0x00ABCDEFu;
                    std::vector<uint32_t> expected(values.size());
                    std::vector<int64_t> offsets(static_cast<size_t>(grid.cols));
                    for (int r = 0; r < grid.rows; ++r) {
                        sampler.RowOffsets(r, offsets.data());
                        for (int c = 0; c < grid.cols; ++c) {
                            const size_t i = static_cast<size_t>(r) * grid.cols + c;
                            expected[i] =
                                offsets[c] < 0
                                    ? kOutside
                                    : EncodePixel(falseColor.MapValue(values[i], hi, lo, mode),
                                                  encoding);
                        }
                    }
                    for (bool twoLanes : {false, true}) {
                        std::vector<uint32_t> pixels(expected.size());
                        RenderSurfaceColours(sampler, surface, kOutside, lookup, pixels.data(),
                                             twoLanes);
                        int mismatches = 0;
                        for (size_t i = 0; i < pixels.size(); ++i)
                            if (pixels[i] != expected[i] && ++mismatches <= 3)
                                ADD_FAILURE()
                                    << "angle " << view.angle << " resolution " << view.resolution
                                    << " scales " << scale[0] << "/" << scale[1] << " mode "
                                    << static_cast<int>(mode) << " two lanes " << twoLanes
                                    << " pixel " << i << " value " << values[i];
                        EXPECT_EQ(mismatches, 0);
                    }
                }
            }
        }
    }
}

// Limits that leave most heights beyond them, and limits far from zero with a narrow range,
// where the display values round coarsely in slice units.
TEST(RenderSurfaceColours, NarrowAndDistantLimitsKeepTheColoursOfMapValue) {
    const CFalseColor falseColor;
    Surface surface(40, 77);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 77; ++c) surface.Set(r, c, 1e6 + std::sin(r * 0.3 + c * 0.17) * 1e-3);
    surface.Set(3, 5, InvalidPixelValue);
    const RenderGrid grid = MakeRenderGrid({0, 77, 0, 40}, 1, 1, 77);
    const RenderSampler sampler = SurfaceSampler(grid, surface);
    const std::vector<double> values = SampleSurface(sampler, surface, 0.0);
    const double limits[][2] = {{1e6 - 1e-3, 1e6 + 1e-3}, {1e6, 1e6 + 2e-4}, {-5, 5}};
    for (const auto& l : limits) {
        const FalseColorLookup lookup(falseColor, l[1], l[0], PaletteMode::Color,
                                      PixelEncoding::Argb32);
        ASSERT_TRUE(lookup.UsesTable());
        for (bool twoLanes : {false, true}) {
            std::vector<uint32_t> pixels(values.size());
            RenderSurfaceColours(sampler, surface, 0, lookup, pixels.data(), twoLanes);
            int mismatches = 0;
            for (size_t i = 0; i < pixels.size(); ++i)
                mismatches += pixels[i] != EncodePixel(falseColor.MapValue(values[i], l[1], l[0],
                                                                           PaletteMode::Color),
                                                       PixelEncoding::Argb32);
            EXPECT_EQ(mismatches, 0) << l[0] << " … " << l[1] << " two lanes " << twoLanes;
        }
    }
}

// The robust range: heights beyond the limits take the end colours in every lane as well.
TEST(RenderSurfaceColours, EndColoursBeyondTheLimitsInEveryLane) {
    constexpr int kCols = 61, kRows = 53;
    const double lo = -1.25, hi = 2.5;
    const CFalseColor falseColor;
    Surface surface(kRows, kCols);
    const RenderGrid grid = MakeRenderGrid({-3, 64, -2, 55}, 1, 1, 67);
    const RenderSampler sampler = SurfaceSampler(grid, surface);
    for (PaletteMode mode : {PaletteMode::Color, PaletteMode::StretchedGrayscale}) {
        const FalseColorLookup lookup(falseColor, hi, lo, mode, PixelEncoding::Argb32, true, true);
        ASSERT_TRUE(lookup.UsesTable());
        const std::vector<double> display = CriticalValues(lookup, lo, hi);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                surface.Set(r, c, display[(static_cast<size_t>(r) * kCols + c) % display.size()]);
        const std::vector<double> values = SampleSurface(sampler, surface, 0.0);
        constexpr uint32_t kOutside = 0x00ABCDEFu;
        std::vector<int64_t> offsets(static_cast<size_t>(grid.cols));
        for (bool twoLanes : {false, true}) {
            std::vector<uint32_t> pixels(values.size());
            RenderSurfaceColours(sampler, surface, kOutside, lookup, pixels.data(), twoLanes);
            int mismatches = 0, beyond = 0;
            for (int r = 0; r < grid.rows; ++r) {
                sampler.RowOffsets(r, offsets.data());
                for (int c = 0; c < grid.cols; ++c) {
                    const size_t i = static_cast<size_t>(r) * grid.cols + c;
                    double v = values[i];
                    if (offsets[c] >= 0 && v != InvalidPixelValue && !std::isnan(v)) {
                        beyond += v > hi || v < lo;
                        v = v > hi ? hi : v < lo ? lo : v;
                    }
                    const uint32_t expected =
                        offsets[c] < 0 ? kOutside
                                       : EncodePixel(falseColor.MapValue(v, hi, lo, mode),
                                                     PixelEncoding::Argb32);
                    mismatches += pixels[i] != expected;
                }
            }
            EXPECT_EQ(mismatches, 0)
                << "mode " << static_cast<int>(mode) << " two lanes " << twoLanes;
            EXPECT_GT(beyond, 10);
        }
    }
}

}  // namespace
}  // namespace orvane
