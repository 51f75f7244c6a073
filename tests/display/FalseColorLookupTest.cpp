// The false-colour lookup of large bitmaps: the colours of MapValue, in both pixel encodings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "display/FalseColorLookup.h"
#include "display/Plot2DModel.h"
#include "geometry/Mask.h"
#include "geometry/MaskCircle.h"

namespace orvane {
namespace {

// Mode 9 lies past the named modes. The lookup must still give the same colour as MapValue for it.
constexpr PaletteMode kModes[] = {PaletteMode::Color,
                                  PaletteMode::Grayscale,
                                  PaletteMode::ContourGrayscale,
                                  PaletteMode::ContourColor,
                                  PaletteMode::ContourLines,
                                  PaletteMode::StretchedColor,
                                  PaletteMode::StretchedGrayscale,
                                  PaletteMode::Custom,
                                  static_cast<PaletteMode>(9)};

// Values a bitmap may hold for limits lo … hi: an even sweep a little beyond both limits, the
// limits themselves, values on and next to the table's slice edges and special values.
std::vector<double> ValuesFor(double lo, double hi) {
    // For lo 0 and hi 1 the sweep runs from −0.05 to 1.05 in 60001 steps. A reversed pair such as
    // 3 and −3 sweeps downwards, and equal limits give a range of 0, so every value equals lo.
    std::vector<double> values;
    const double range = hi - lo;
    constexpr int kSweep = 60000;
    for (int i = 0; i <= kSweep; ++i)
        values.push_back(lo - 0.05 * range + 1.1 * range * i / kSweep);
    // Every 97th of 32768 fractions of the range is tried: 338 edges, each with the doubles just
    // below and above it.
    for (int k = 0; k <= 32768; k += 97) {
        const double edge = lo + range * k / 32768.0;
        values.insert(values.end(),
                      {edge, std::nextafter(edge, -INFINITY), std::nextafter(edge, INFINITY)});
    }
    const double inf = std::numeric_limits<double>::infinity();
    values.insert(values.end(),
                  {lo, hi, std::nextafter(hi, inf), std::nextafter(lo, -inf), 0.0, -0.0,
                   InvalidPixelValue, inf, -inf, std::numeric_limits<double>::quiet_NaN()});
    return values;
}

// Two pegs give the custom gradient segments of its own. The limits cover equal, reversed, tiny
// and large negative pairs, so the lookup must match MapValue where its table would be awkward.
TEST(FalseColorLookup, GivesTheColoursOfMapValueInEveryModeAndEncoding) {
    CFalseColor falseColor;
    falseColor.Gradient().AddPeg(MakeColor(255, 0, 0), 20000);
    falseColor.Gradient().AddPeg(MakeColor(0, 128, 255), 41000);
    struct Limits {
        double lo, hi;
    } limits[] = {{-1.2345, 2.71},  {0.0, 1.0}, {1e-9, 3e-9}, {-5e6, -4e6},
                  {50.108, 51.471}, {2.0, 2.0}, {0.0, 0.0},   {3.0, -3.0}};
    for (const Limits& l : limits) {
        const std::vector<double> values = ValuesFor(l.lo, l.hi);
        for (PaletteMode mode : kModes) {
            for (PixelEncoding encoding : {PixelEncoding::ColorBits, PixelEncoding::Argb32}) {
                // The upper limit comes before the lower one, in the same order as in MapValue.
                const FalseColorLookup lookup(falseColor, l.hi, l.lo, mode, encoding);
                int mismatches = 0;
                for (double v : values) {
                    const uint32_t expected =
                        EncodePixel(falseColor.MapValue(v, l.hi, l.lo, mode), encoding);
                    // Thanks to &&, the count rises only on a mismatch, and only the first three
                    // mismatches of each combination are reported. The total is still checked
                    // below.
                    if (lookup(v) != expected && ++mismatches <= 3)
                        ADD_FAILURE() << "mode " << static_cast<int>(mode) << " limits " << l.lo
                                      << " … " << l.hi << " value " << v;
                }
                EXPECT_EQ(mismatches, 0);
            }
        }
    }
}

// The robust range's rendering: values beyond the limits take the colour of the limit they
// passed; the invalid value and NaN keep their own.
double HeldToLimits(double v, double lo, double hi) {
    // The invalid value and NaN are tested first so that neither is clamped to a limit.
    if (v == InvalidPixelValue || std::isnan(v)) return v;
    return v > hi ? hi : v < lo ? lo : v;
}

TEST(FalseColorLookup, EndColoursBeyondTheLimitsWhenAskedWithOrWithoutTable) {
    CFalseColor falseColor;
    falseColor.Gradient().AddPeg(MakeColor(255, 0, 0), 20000);
    struct Limits {
        double lo, hi;
    } limits[] = {{-1.2345, 2.71}, {1e-9, 3e-9}, {50.108, 51.471}};
    for (const Limits& l : limits) {
        // The values span three times the range, one range beyond each limit, so many of them fall
        // outside.
        const std::vector<double> values = ValuesFor(l.lo - (l.hi - l.lo), l.hi + (l.hi - l.lo));
        for (PaletteMode mode : kModes) {
            for (PixelEncoding encoding : {PixelEncoding::ColorBits, PixelEncoding::Argb32}) {
                for (bool table : {true, false}) {
                    // The next-to-last argument allows the table and the last asks for holding to
                    // the limits. Both paths must give the colour of the limit that was passed.
                    const FalseColorLookup lookup(falseColor, l.hi, l.lo, mode, encoding, table,
                                                  true);
                    int mismatches = 0, beyond = 0;
                    for (double v : values) {
                        const double held = HeldToLimits(v, l.lo, l.hi);
                        beyond += held != v;
                        const uint32_t expected =
                            EncodePixel(falseColor.MapValue(held, l.hi, l.lo, mode), encoding);
                        if (lookup(v) != expected && ++mismatches <= 3)
                            ADD_FAILURE() << "mode " << static_cast<int>(mode) << " table " << table
                                          << " limits " << l.lo << " … " << l.hi << " value " << v;
                    }
                    EXPECT_EQ(mismatches, 0);
                    // This makes sure the values beyond the limits were really tried.
                    EXPECT_GT(beyond, 1000);
                }
            }
        }
    }
    // Without being asked, beyond the limits stays the out-of-range colour.
    const FalseColorLookup plain(falseColor, 1.0, 0.0, PaletteMode::Color);
    EXPECT_EQ(plain(5.0), falseColor.MapValue(5.0, 1.0, 0.0, PaletteMode::Color));
    EXPECT_NE(plain(5.0), falseColor.MapValue(1.0, 1.0, 0.0, PaletteMode::Color));
}

TEST(FalseColorLookup, TakesTheTableOnlyForSmoothModesAndOrdinaryLimits) {
    const CFalseColor falseColor;
    // Color and StretchedGrayscale take the table with ordinary limits. ContourLines never does,
    // nor does any lookup built with the table turned off.
    EXPECT_TRUE(FalseColorLookup(falseColor, 2, 1, PaletteMode::Color).UsesTable());
    EXPECT_TRUE(FalseColorLookup(falseColor, 2, 1, PaletteMode::StretchedGrayscale).UsesTable());
    EXPECT_FALSE(FalseColorLookup(falseColor, 2, 1, PaletteMode::ContourLines).UsesTable());
    EXPECT_FALSE(
        FalseColorLookup(falseColor, 2, 1, PaletteMode::Color, PixelEncoding::ColorBits, false)
            .UsesTable());
    // Limits that hold the invalid value would let it pass for a height.
    EXPECT_FALSE(FalseColorLookup(falseColor, 1e10, 0, PaletteMode::Color).UsesTable());
    // Equal limits leave no range to divide.
    EXPECT_FALSE(FalseColorLookup(falseColor, 1, 1, PaletteMode::Color).UsesTable());
    // Limits so close that 1 / (upper − lower) overflows.
    EXPECT_FALSE(FalseColorLookup(falseColor, 4e-320, 0, PaletteMode::Color).UsesTable());
}

// A 700 × 700 surface rendered at 700: large enough for the table. Each bitmap pixel must be
// MapValue of the height it samples, in both encodings, and dimmed the same inside a mask.
TEST(FalseColorLookup, LargeRenderIntoAPaintDeviceMatchesThePixelwiseColours) {
    constexpr int kSide = 700;
    // Pixels where (7r + 3c) is a multiple of 101 hold the invalid value, starting with (0, 0), so
    // invalid pixels are spread over the whole bitmap.
    Surface surface(kSide, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            surface.Set(r, c,
                        (r * 7 + c * 3) % 101 == 0 ? InvalidPixelValue
                                                   : std::sin(r * 0.02) * std::cos(c * 0.017));
    surface.RebuildStats();
    surface.GetTransform1D().SetInterpretation(0.5, "nm");
    SurfacePlotModel plot;
    ASSERT_TRUE(plot.SetSurface(&surface, kResetBoth));
    plot.resolution = kSide;
    const RenderGrid grid = plot.MainGrid();
    // One grid cell per surface pixel, 490000 in all.
    ASSERT_EQ(grid.cols * grid.rows, kSide * kSide);
    const std::vector<double> heights =
        SampleSurface(SurfaceSampler(grid, surface), surface, InvalidPixelValue);
    CMask mask;
    // A circle of radius 100 covers about 31400 pixels, enough to pass the check of more than
    // 10000 dimmed ones.
    mask.Append(std::make_unique<CMaskCircle>(XYPoint{350, 350}, 100));
    for (PaletteMode mode : {PaletteMode::Color, PaletteMode::StretchedGrayscale}) {
        plot.paletteMode = mode;
        const std::vector<ColorValue> plain = plot.RenderColours(grid);
        const std::vector<ColorValue> dimmed = plot.RenderColours(grid, &mask);
        std::vector<uint32_t> device(plain.size());
        plot.RenderColoursInto(grid, device.data(), PixelEncoding::Argb32);
        std::vector<uint32_t> dimmedDevice(plain.size());
        plot.RenderColoursInto(grid, dimmedDevice.data(), PixelEncoding::Argb32, &mask);
        int mismatches = 0, masked = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            const ColorValue expected =
                plot.falseColor.MapValue(heights[i], plot.zMax, plot.zMin, mode);
            masked += dimmed[i] != plain[i];
            // Three things must hold for each pixel: the plain colours equal MapValue, the device
            // pixels equal their encoding, and the masked device pixels equal the encoded dimmed
            // colours.
            mismatches += plain[i] != expected ||
                          device[i] != EncodePixel(expected, PixelEncoding::Argb32) ||
                          dimmedDevice[i] != EncodePixel(dimmed[i], PixelEncoding::Argb32);
        }
        EXPECT_EQ(mismatches, 0) << static_cast<int>(mode);
        EXPECT_GT(masked, 10000);
    }
}

}  // namespace
}  // namespace orvane
