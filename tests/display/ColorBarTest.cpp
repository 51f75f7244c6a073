// The colour bars of the surface and grid plots.
#include <gtest/gtest.h>

#include "display/Plot2DModel.h"

namespace orvane {
namespace {

// zMin + (255/255)·(zMax − zMin) lands a unit of the last place above zMax for these limits
// (those of a Zernike residual grid); the top of the bar must still be zMax's colour, not the
// out-of-range colour.
TEST(ColorBar, EndsCarryTheLimitsColoursWhenTheirSpanDoesNotAddUp) {
    const double zMin = -0.18997395833333333, zMax = 0.33710937499999999;
    ASSERT_GT(zMin + (zMax - zMin), zMax);
    SurfacePlotModel surface;
    ArrayPlotModel grid;
    for (PaletteMode mode : {PaletteMode::Color, PaletteMode::Grayscale, PaletteMode::Custom}) {
        surface.zMin = grid.zMin = zMin;
        surface.zMax = grid.zMax = zMax;
        surface.paletteMode = grid.paletteMode = mode;
        for (const std::array<ColorValue, 256>& bar :
             {surface.ColorBarColours(), grid.ColorBarColours()}) {
            EXPECT_EQ(bar[0], surface.falseColor.MapValue(zMax, zMax, zMin, mode));
            EXPECT_EQ(bar[255], surface.falseColor.MapValue(zMin, zMax, zMin, mode));
            EXPECT_NE(bar[0], surface.falseColor.MapValue(1.0, zMax, zMin, mode));
        }
    }
}

}  // namespace
}  // namespace orvane
