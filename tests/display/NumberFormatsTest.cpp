// Number formats, captions, cursor readouts, box plot and statistics texts of the 2D plots.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Surface.h"
#include "display/NumberFormats.h"

namespace orvane {
namespace {

// Checks the number texts of the 2D plots against fixed inputs: axis decimals, captions, cursor
// readouts, box plot markers, the statistics page and grid value dumps. Only the cursor tests
// share a fixture, which holds one point and the formats and units for X, Y and Z. The statistics
// tests put their values through a Transform1D before the texts are built. An invalid pixel value
// prints as dashes or stars instead of a number.
TEST(NumberFormats, DecimalsComeFromATenThousandthOfTheWindow) {
    struct Case {
        double a, b;
        int decimals;
    } cases[] = {
        {0, 2, 4},          // 0.0002: the example of a window 2 units wide
        {3, 1, 4},          // the order of the limits does not matter
        {0, 10000, 0},      // 1
        {0, 1e6, 0},        // 100: clamped at 0 decimals
        {0, 0.07, 5},       // 7e-6 rounds to 1e-5
        {-1e-9, 1e-9, 13},  // 2e-13
        {5, 5, 6},          // no width: the plain "%f" precision
        {0, NAN, 6},       {-INFINITY, 0, 6},
    };
    // A ten-thousandth of |b − a| is rounded to a power of ten, and its exponent, negated, gives
    // the count. NaN and infinite limits also fall back to 6.
    for (const Case& c : cases) EXPECT_EQ(AxisDecimals(c.a, c.b), c.decimals) << c.a << " " << c.b;
    EXPECT_EQ(AxisNumberFormat(0, 2), "%+.4f");
    EXPECT_EQ(AxisNumberFormat(0, 1e6), "%+.0f");
}

TEST(NumberFormats, StatisticsCaptionAndSizeCaption) {
    // Both values use the one format and units, each on its own line, followed by the valid count
    // as a plain integer.
    EXPECT_EQ(StatisticsCaption(0.25, 0.0625, 1000, "%+.4f", "nm"),
              "P-V: +0.2500 nm\nRMS: +0.0625 nm\n1000 valid pixels");
    EXPECT_EQ(GridSizeCaption(3, 4), "3 rows by 4 cols");
}

class CursorReadoutTest : public ::testing::Test {
protected:
    // The formats and units are given in X, Y, Z order, so X and Y get two decimals and Z gets
    // three.
    CursorReadoutFormats formats{"%+.2f", "%+.2f", "%+.3f", "mm", "in", "nm"};
    XYPoint point{1.5, -2.25};
};

TEST_F(CursorReadoutTest, CoordinatesAndHeightJoinedByTwoSpaces) {
    // The height part starts with a space of its own.
    EXPECT_EQ(CursorReadout(formats, point, 0.5), "X: +1.50 mm  Y: -2.25 in   Z: +0.500 nm");
    // An invalid height prints as seven dashes and loses that extra space, so the parts are then
    // joined by just two.
    EXPECT_EQ(CursorReadout(formats, point, InvalidPixelValue),
              "X: +1.50 mm  Y: -2.25 in  Z: ------- nm");
}

TEST_F(CursorReadoutTest, DragAddsDistancesFromTheStart) {
    DragStart start{{1.0, -2.0}, 0.25};
    // dX = 1.5 − 1.0 = +0.50 and dY = −2.25 − (−2.0) = −0.25 use the X and Y formats without
    // units. dZ = 0.5 − 0.25 uses the Z format.
    EXPECT_EQ(CursorReadout(formats, point, 0.5, &start),
              "X: +1.50 mm  Y: -2.25 in   Z: +0.500 nm  dX: +0.50  dY: -0.25   dZ: +0.250");
    // An invalid height at either end turns dZ into dashes and removes its extra space.
    start.z = InvalidPixelValue;
    EXPECT_EQ(CursorReadout(formats, point, 0.5, &start),
              "X: +1.50 mm  Y: -2.25 in   Z: +0.500 nm  dX: +0.50  dY: -0.25  dZ: -------");
    start.z = 0.25;
    EXPECT_EQ(CursorReadout(formats, point, InvalidPixelValue, &start),
              "X: +1.50 mm  Y: -2.25 in  Z: ------- nm  dX: +0.50  dY: -0.25  dZ: -------");
}

TEST_F(CursorReadoutTest, ImageShowsItsChannels) {
    // The three channels follow the coordinates with three unsigned decimals, and there is no
    // height part.
    EXPECT_EQ(ImageCursorReadout(formats, point, 0.5, 0.25, 1.0),
              "X: +1.50 mm  Y: -2.25 in   (0.500 R, 0.250 G, 1.000 B)");
}

TEST(BoxPlot, MarkersSitAtTheirValuesAndCirclesAtOneRms) {
    BoxPlotValues box;
    box.p5 = 1;
    box.p25 = 2;
    box.median = 3;
    box.mean = 3.5;
    box.p75 = 4;
    box.p95 = 5;
    box.rms = 1;
    box.stdDev = 1.2;
    // Values 0 to 10 map to y 300 down to 100, giving y = 300 − 20 × value, so 5% at 1 lands at
    // 280.
    const std::vector<BoxPlotMarker> markers = BoxPlotMarkers(box, 0, 10, 100, 200, "nm");
    struct Expected {
        double y;
        const char* tooltip;
    } expected[] = {
        {280, "5%: 1 nm"},
        {260, "25%: 2 nm"},
        {240, "Median: 3 nm"},
        {230, "Mean: 3.5 nm"},
        {220, "75%: 4 nm"},
        {200, "95%: 5 nm"},
        // Drawn at mean ± RMS, reported as mean ± the n − 1 deviation.
        {210, "Upper Confidence: 4.7 nm"},
        {250, "Lower Confidence: 2.3 nm"},
    };
    ASSERT_EQ(markers.size(), std::size(expected));
    for (size_t i = 0; i < markers.size(); ++i) {
        EXPECT_DOUBLE_EQ(markers[i].y, expected[i].y) << i;
        EXPECT_EQ(markers[i].tooltip, expected[i].tooltip);
    }
    // A hover 2 or 3 pixels from a marker finds it, but 245 is 5 from both neighbours and finds
    // none.
    EXPECT_EQ(BoxPlotTooltip(markers, 212), "Upper Confidence: 4.7 nm");
    EXPECT_EQ(BoxPlotTooltip(markers, 233), "Mean: 3.5 nm");
    EXPECT_EQ(BoxPlotTooltip(markers, 245), "");

    // The tooltip is cut to 79 characters however long the units are.
    EXPECT_EQ(BoxPlotMarkers(box, 0, 10, 0, 100, std::string(100, 'u'))[0].tooltip.size(), 79u);
    // A value range of zero width gives no markers.
    EXPECT_TRUE(BoxPlotMarkers(box, 4, 4, 0, 100, "nm").empty());
}

TEST(BoxPlot, TakesStatisticsIntoDisplayUnits) {
    Stats stats;
    for (double v : {1.0, 2.0, 6.0}) stats.Add(v);
    Transform1D units;
    units.SetIntrinsic(2.0, "counts");
    units.interpretScale = 10.0;  // display = stored × 5
    const BoxPlotValues box = BoxPlotOf(stats, units);
    // Three values: p5 = p25 = the first, median = p75 = p95 = the second.
    EXPECT_DOUBLE_EQ(box.p5, 5);
    EXPECT_DOUBLE_EQ(box.p25, 5);
    EXPECT_DOUBLE_EQ(box.median, 10);
    EXPECT_DOUBLE_EQ(box.p95, 10);
    EXPECT_DOUBLE_EQ(box.mean, 15);
    // rms is taken about the mean with divisor n: the deviations −2, −1 and 3 square to 14, giving
    // √(14/3). stdDev divides by n − 1, giving √7.
    EXPECT_NEAR(box.rms, 5 * std::sqrt(14.0 / 3), 1e-12);
    EXPECT_NEAR(box.stdDev, 5 * std::sqrt(7.0), 1e-12);
}

TEST(StatisticsPage, TextsOfTheReadOnlyPage) {
    Stats stats;
    for (double v : {1.0, 2.0, 6.0}) stats.Add(v);
    Transform1D units;
    units.interpretScale = 1000.0;
    units.interpUnits = "nm";
    // The grid is 2 × 3, so the 3 values are 50.0% of 6 points.
    const StatisticsPageTexts texts = StatisticsPage(stats, 2, 3, units);
    EXPECT_EQ(texts.totalPoints, "2 X 3 = 6");
    EXPECT_EQ(texts.validPoints, "3 (50.0%)");
    EXPECT_EQ(texts.peak, "6000 nm");
    EXPECT_EQ(texts.valley, "1000 nm");
    EXPECT_EQ(texts.midrange, "3500 nm");
    EXPECT_EQ(texts.median, "2000 nm");
    EXPECT_EQ(texts.mean, "3000 nm");
    EXPECT_EQ(texts.rms, "2160 nm");
    EXPECT_EQ(texts.stdDev, "2646 nm");
    // The deviation of the mean is 2645.75 / √3 ≈ 1527.5, printed as 1528.
    EXPECT_EQ(texts.stdDevOfMean, "1528 nm");

    // The product of a large grid is not wrapped; an empty grid has no percentage to divide.
    Stats none;
    EXPECT_EQ(StatisticsPage(none, 70000, 70000, units).totalPoints, "70000 X 70000 = 4900000000");
    EXPECT_EQ(StatisticsPage(none, 0, 0, units).validPoints, "0 (0.0%)");
}

TEST(GridValues, EveryCellCarriesItsSeparatorAndInvalidCellsAreStars) {
    const std::vector<double> cells{1, InvalidPixelValue, 2.5, -3};
    // Cells run row by row, each printed with "%f" and followed by the separator, even the last
    // one in a row. Each row ends in CRLF.
    EXPECT_EQ(GridValuesText(cells, 2, 2, '\t'), "1.000000\t***\t\r\n2.500000\t-3.000000\t\r\n");
    EXPECT_EQ(GridValuesText(cells, 2, 2, ','), "1.000000,***,\r\n2.500000,-3.000000,\r\n");
    EXPECT_EQ(GridValuesText({}, 0, 0, ','), "");
    EXPECT_EQ(GridValuesText(cells, 3, 2, ','), "");  // fewer cells than the size claims
}

}  // namespace
}  // namespace orvane
