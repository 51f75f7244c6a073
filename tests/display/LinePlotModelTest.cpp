// The line plot's numbers: X positions, the automatic Y range with its margins and logarithmic
// fallbacks, error curves and overlay, ValueAt, the mapping both ways, the cursor readout, the
// "&Copy Values" texts, the 1DArray element, the settings, the zoom rectangle and the sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "display/LinePlotModel.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

namespace orvane {
namespace {

// Marks a missing value, both in the data passed in and in values read back.
constexpr double kInvalid = InvalidPixelValue;

// --- X positions ---

TEST(LinePlotData, LinearPositionsRunEvenlyFromFirstToLast) {
    LinePlotModel plot;
    // The arguments are the values, the first and last X, and whether the X positions are spaced
    // logarithmically. Five points over -1..1 are 2/4 = 0.5 apart.
    ASSERT_TRUE(plot.SetData({1, 2, 3, 4, 5}, -1.0, 1.0, false));
    EXPECT_EQ(plot.X(), (std::vector<double>{-1.0, -0.5, 0.0, 0.5, 1.0}));
    EXPECT_EQ(plot.Count(), 5);
    EXPECT_EQ(plot.XDataRange(), (ValueRange{-1.0, 1.0}));
    // Setting data also sets the X window to the data range.
    EXPECT_EQ(plot.window.xMin, -1.0);
    EXPECT_EQ(plot.window.xMax, 1.0);
}

TEST(LinePlotData, LogSpacedPositionsRunEvenlyInTheirLogarithm) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3, 4}, 1.0, 1000.0, true));
    ASSERT_EQ(plot.X().size(), 4u);
    const double expected[4] = {1, 10, 100, 1000};
    // log10 of the positions runs 0, 1, 2, 3. The tolerance is relative because the values span
    // three decades.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(plot.X()[i], expected[i], 1e-12 * expected[i]);
    EXPECT_TRUE(plot.LogSpacing());
}

TEST(LinePlotData, LogSpacingOverBoundsNotAboveZeroSpacesEvenly) {
    LinePlotModel plot;
    // A bound of 0 has no logarithm, so the points are spaced evenly even though log spacing was
    // asked for.
    ASSERT_TRUE(plot.SetData({1, 2, 3}, 0.0, 2.0, true));
    EXPECT_EQ(plot.X(), (std::vector<double>{0.0, 1.0, 2.0}));
}

// A single point sits at xFirst and is the value over the whole range; no point is no data.
TEST(LinePlotData, FewerThanTwoPoints) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({7}, 2.0, 4.0, false));
    EXPECT_EQ(plot.X(), (std::vector<double>{2.0}));
    EXPECT_EQ(plot.ValueAt(2.0), 7);
    EXPECT_EQ(plot.ValueAt(4.0), 7);
    EXPECT_EQ(plot.ValueAt(4.5), kInvalid);
    EXPECT_EQ(plot.YAutoRange(), (ValueRange{7, 7}));
    // A range of no width is shown widened so that it can be drawn.
    const LinePlotAxes axes = plot.ShownAxes();
    // The single value 7 is widened by 0.7, a tenth of it, on each side.
    EXPECT_DOUBLE_EQ(axes.y.min, 6.3);
    EXPECT_DOUBLE_EQ(axes.y.max, 7.7);

    ASSERT_TRUE(plot.SetData({}, 0.0, 1.0, false));
    EXPECT_FALSE(plot.HasData());
    EXPECT_EQ(plot.ValueAt(0.5), kInvalid);
    EXPECT_EQ(plot.ReadoutText(0.5), "");
    EXPECT_EQ(plot.CopyValuesText(), "");

    ASSERT_TRUE(plot.SetData({3, 4}, 5.0, 5.0, false));
    EXPECT_EQ(plot.ValueAt(5.0), 3);
    EXPECT_EQ(plot.ValueAt(5.1), kInvalid);
    // Two points at the same X, 5, both sit there. The X axis is widened to 4.5..5.5, by a tenth
    // of 5 on each side.
    EXPECT_EQ(plot.ShownAxes().x, (ValueRange{4.5, 5.5}));
}

// --- The automatic Y range ---

TEST(LinePlotRange, MarginsAddATenthBelowAndAFifthAbove) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3, 5}, 0, 3, false));
    // The values span 4, so the max becomes 5 + 0.2·4 = 5.8. The min is then taken from the new
    // max: 1 − 0.1·(5.8 − 1) = 0.52.
    EXPECT_DOUBLE_EQ(plot.YAutoRange().max, 5.8);
    EXPECT_DOUBLE_EQ(plot.YAutoRange().min, 0.52);
    EXPECT_EQ(plot.window.yMin, plot.YAutoRange().min);
    EXPECT_EQ(plot.window.yMax, plot.YAutoRange().max);
}

TEST(LinePlotRange, LogarithmicMarginsWorkInDecades) {
    LinePlotModel plot;
    plot.yLog = true;
    // In decades the data spans log10 1..100 = 0..2. The min exponent is 0 − 0.1·2 = −0.2. The max
    // exponent is 2 + 0.2·(2 + 0.2) = 2.44.
    ASSERT_TRUE(plot.SetData({1, 10, 100}, 0, 2, false));
    EXPECT_TRUE(plot.yLog);
    EXPECT_NEAR(plot.YAutoRange().min, 0.630957, 1e-6);   // 100^−0.1
    EXPECT_NEAR(plot.YAutoRange().max, 275.42287, 1e-4);  // 0.631·(100/0.631)^1.2
}

TEST(LinePlotRange, LogarithmicAxesFallBackToLinearWhereABoundIsNotAboveZero) {
    LinePlotModel plot;
    plot.yLog = true;
    plot.xLog = true;
    // The value 0 ends y_log and the X bound 0 ends x_log. The margins are then linear: 2 + 0.2·2
    // = 2.4 and 0 − 0.1·2.4 = −0.24.
    ASSERT_TRUE(plot.SetData({0, 1, 2}, 0, 2, false));
    EXPECT_FALSE(plot.yLog);
    EXPECT_FALSE(plot.xLog);
    EXPECT_DOUBLE_EQ(plot.YAutoRange().max, 2.4);
    EXPECT_DOUBLE_EQ(plot.YAutoRange().min, -0.24);

    // Positive X bounds keep x_log.
    plot.xLog = true;
    ASSERT_TRUE(plot.SetData({1, 2}, 1, 100, true));
    EXPECT_TRUE(plot.xLog);
}

// A view loads the plot's settings before it has data: x_log and y_log wait for the data.
TEST(LinePlotRange, LogFlagsFromTheSettingsWaitForTheData) {
    LinePlotModel plot;
    plot.xLog = plot.yLog = true;
    // Without data, ResolveWindows leaves both log flags set. They are only judged against real
    // bounds once SetData gives some.
    plot.ResolveWindows();
    EXPECT_TRUE(plot.xLog);
    EXPECT_TRUE(plot.yLog);
    ASSERT_TRUE(plot.SetData({1, 2, 4}, 0.1, 100, true));
    plot.ResolveWindows();
    EXPECT_TRUE(plot.xLog);
    EXPECT_TRUE(plot.yLog);
}

TEST(LinePlotRange, AllValuesInvalidGiveOneToOne) {
    LinePlotModel plot;
    // With no valid value there is nothing to span, so the range is 1..1 and the statistics count
    // no points.
    ASSERT_TRUE(plot.SetData({kInvalid, kInvalid}, 0, 1, false));
    EXPECT_EQ(plot.YAutoRange(), (ValueRange{1, 1}));
    EXPECT_EQ(plot.GetStats().count, 0);
    plot.yLog = true;
    ASSERT_TRUE(plot.SetData({kInvalid}, 0, 1, false));
    EXPECT_EQ(plot.YAutoRange(), (ValueRange{1, 1}));
    // With no valid values, nothing turns y_log off.
    EXPECT_TRUE(plot.yLog);
}

TEST(LinePlotRange, ValuesThatAreNotFiniteAreKeptAsMissing) {
    LinePlotModel plot;
    // NaN and infinity are stored as kInvalid, so the two remaining values are all the statistics
    // count.
    ASSERT_TRUE(plot.SetData({1, NAN, INFINITY, 3}, 0, 3, false));
    EXPECT_EQ(plot.Y()[1], kInvalid);
    EXPECT_EQ(plot.Y()[2], kInvalid);
    EXPECT_EQ(plot.GetStats().count, 2);
}

TEST(LinePlotData, NewDataDropsErrorsAndOverlayAndKeepsThePreviousProperties) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2}, 0, 1, false));
    EXPECT_TRUE(plot.PreviousProperties().empty());  // nothing was shown before
    EXPECT_FALSE(plot.showError);
    EXPECT_FALSE(plot.showOverlay);
    EXPECT_FALSE(plot.showLegend);
    ASSERT_TRUE(plot.SetErrors({0.1, 0.1}, {0.1, 0.1}));
    ASSERT_TRUE(plot.SetOverlay({1, 1}, "fit"));
    // Taken while the errors and overlay are shown. SetData must keep this text as the previous
    // properties before it drops them.
    const std::string before = plot.PropertiesText();
    ASSERT_TRUE(plot.SetData({3, 4, 5}, 0, 2, false));
    EXPECT_EQ(plot.PreviousProperties(), before);
    EXPECT_FALSE(plot.HasErrors());
    EXPECT_FALSE(plot.HasOverlay());
    EXPECT_FALSE(plot.showError || plot.showOverlay || plot.showLegend);
    EXPECT_EQ(plot.legend, "");
}

// --- Errors and overlay ---

TEST(LinePlotErrors, CurvesAreTheValuesPlusAndMinusTheDeviations) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, kInvalid, 3, 4}, 0, 3, false));
    // The first array is added to the values and the second subtracted: 1 + 0.5 = 1.5, 1 − 0.25 =
    // 0.75, 3 − 1 = 2, 4 + 1 = 5. A missing value or deviation makes that point of the curve
    // missing.
    ASSERT_TRUE(plot.SetErrors({0.5, 0.5, kInvalid, 1}, {0.25, 0.5, 1, kInvalid}));
    EXPECT_EQ(plot.Upper(), (std::vector<double>{1.5, kInvalid, kInvalid, 5}));
    EXPECT_EQ(plot.Lower(), (std::vector<double>{0.75, kInvalid, 2, kInvalid}));
    EXPECT_TRUE(plot.showError);
}

TEST(LinePlotErrors, ArraysOfTheWrongLengthAreRefused) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3}, 0, 2, false));
    const ValueRange range = plot.YAutoRange();
    // Both arrays must have exactly as many entries as the data has points, here 3. A refusal
    // leaves the errors, the flags and the range as they were.
    EXPECT_FALSE(plot.SetErrors({1, 1}, {1, 1, 1}));
    EXPECT_FALSE(plot.SetErrors({1, 1, 1}, {1, 1, 1, 1}));
    EXPECT_FALSE(plot.HasErrors());
    EXPECT_FALSE(plot.showError);
    EXPECT_FALSE(plot.SetOverlay({1, 2}, "x"));
    EXPECT_FALSE(plot.HasOverlay());
    EXPECT_EQ(plot.legend, "");
    EXPECT_EQ(plot.YAutoRange(), range);
}

TEST(LinePlotErrors, OnlyABoundThatMovedGetsItsMarginAgain) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3, 5}, 0, 3, false));  // 0.52 … 5.8
    // The upper curve reaches 10, the lower one stays above 0.52: only the max moves.
    ASSERT_TRUE(plot.SetErrors({0, 0, 0, 5}, {0.1, 0.1, 0.1, 0.1}));
    // 10 + 0.2·(10 − 0.52) = 11.896. The margin is measured against the unchanged min.
    EXPECT_DOUBLE_EQ(plot.YAutoRange().max, 10 + 0.2 * (10 - 0.52));
    EXPECT_DOUBLE_EQ(plot.YAutoRange().min, 0.52);
    EXPECT_EQ(plot.window.yMax, plot.YAutoRange().max);

    // Both move: the max first, then the min with the new max.
    LinePlotModel both;
    ASSERT_TRUE(both.SetData({1, 2, 3, 5}, 0, 3, false));
    ASSERT_TRUE(both.SetErrors({0, 0, 0, 5}, {1, 0, 0, 0}));
    const double max = 10 + 0.2 * (10 - 0.0);
    EXPECT_DOUBLE_EQ(both.YAutoRange().max, max);
    // The lower curve reaches 1 − 1 = 0. The max becomes 10 + 0.2·10 = 12, and then the min
    // becomes 0 − 0.1·12 = −1.2.
    EXPECT_DOUBLE_EQ(both.YAutoRange().min, 0.0 - 0.1 * (max - 0.0));
}

TEST(LinePlotErrors, LogarithmicMarginsAndTheirFallback) {
    LinePlotModel plot;
    plot.yLog = true;
    ASSERT_TRUE(plot.SetData({1, 10, 100}, 0, 2, false));
    const double min = plot.YAutoRange().min;
    ASSERT_TRUE(plot.SetErrors({0, 0, 900}, {0, 0, 0}));
    EXPECT_TRUE(plot.yLog);
    // The upper curve reaches 100 + 900 = 1000. The new max is worked out in decades from the kept
    // min, and the min itself does not move.
    EXPECT_NEAR(plot.YAutoRange().max, min * std::pow(1000 / min, 1.2), 1e-9);
    EXPECT_EQ(plot.YAutoRange().min, min);
    // A lower curve below zero ends the logarithmic axis; the margins are then linear.
    ASSERT_TRUE(plot.SetErrors({0, 0, 0}, {2, 0, 0}));
    EXPECT_FALSE(plot.yLog);
    // The lower curve reaches 1 − 2 = −1. The min margin is then worked out linearly against the
    // max.
    EXPECT_DOUBLE_EQ(plot.YAutoRange().min, -1 - 0.1 * (plot.YAutoRange().max + 1));
}

TEST(LinePlotOverlay, TheOverlayWidensTheRangeAndShowsItsLegend) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3, 5}, 0, 3, false));
    // The missing overlay point is skipped. The legend text is stored exactly as given, line break
    // included.
    ASSERT_TRUE(plot.SetOverlay({0, 1, kInvalid, 2}, "Normal distribution \r\n2 nm width"));
    EXPECT_TRUE(plot.showOverlay);
    EXPECT_TRUE(plot.showLegend);
    EXPECT_EQ(plot.legend, "Normal distribution \r\n2 nm width");
    EXPECT_DOUBLE_EQ(plot.YAutoRange().max, 5.8);            // 2 is inside: unchanged
    EXPECT_DOUBLE_EQ(plot.YAutoRange().min, 0 - 0.1 * 5.8);  // 0 is below 0.52: moved
    EXPECT_EQ(plot.window.yMin, plot.YAutoRange().min);
}

TEST(LinePlotRange, AutoscaleRecomputesOverWhatIsShown) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3, 5}, 0, 3, false));
    ASSERT_TRUE(plot.SetErrors({0, 0, 0, 5}, {0, 0, 0, 0}));
    ASSERT_TRUE(plot.SetOverlay({-1, 0, 0, 0}, "o"));
    // Over the shown curves: the upper curve reaches 10 and the overlay −1, so the max is 10 +
    // 0.2·11 = 12.2.
    plot.RecomputeYAutoRange();
    EXPECT_DOUBLE_EQ(plot.YAutoRange().max, 10 + 0.2 * 11);
    plot.showError = false;
    plot.RecomputeYAutoRange();
    // With the error curves hidden, the data max 5 and the overlay min −1 give 5 + 0.2·6 = 6.2.
    EXPECT_DOUBLE_EQ(plot.YAutoRange().max, 5 + 0.2 * 6);
    plot.showOverlay = false;
    plot.RecomputeYAutoRange();
    EXPECT_DOUBLE_EQ(plot.YAutoRange().min, 0.52);
}

// --- ValueAt ---

TEST(LinePlotValueAt, TakesTheValueOfTheFractionsBin) {
    LinePlotModel plot;
    // The fraction (x − 0)/3 times the 4 values, truncated, picks the bin. At x = 3 the fraction
    // is 1, which would be bin 4, and the last value is taken instead.
    ASSERT_TRUE(plot.SetData({10, 20, 30, 40}, 0, 3, false));
    EXPECT_EQ(plot.ValueAt(0.0), 10);
    EXPECT_EQ(plot.ValueAt(0.74), 10);  // r·n = 0.99
    EXPECT_EQ(plot.ValueAt(0.75), 20);
    EXPECT_EQ(plot.ValueAt(2.9), 40);
    EXPECT_EQ(plot.ValueAt(3.0), 40);  // xLast: the last value
    EXPECT_EQ(plot.ValueAt(-0.001), kInvalid);
    EXPECT_EQ(plot.ValueAt(3.001), kInvalid);
}

TEST(LinePlotValueAt, LogSpacedPositionsTakeTheLogarithmicFraction) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3, 4}, 1, 1000, true));
    // The fraction here is log10(x)/3 because the points are log-spaced: log10(5.5)/3·4 = 0.987 →
    // bin 0, and log10(5.7)/3·4 = 1.008 → bin 1.
    EXPECT_EQ(plot.ValueAt(1), 1);
    EXPECT_EQ(plot.ValueAt(5.5), 1);  // log fraction 0.247
    EXPECT_EQ(plot.ValueAt(5.7), 2);  // 0.252
    EXPECT_EQ(plot.ValueAt(1000), 4);
}

TEST(LinePlotValueAt, ErrorCurvesTakeTheLogarithmicFractionWithXLog) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3, 4}, 1, 1000, false));
    ASSERT_TRUE(plot.SetErrors({1, 2, 3, 4}, {0, 0, 0, 0}));
    // Linear fraction at x = 40: 0.039, bin 0 for both.
    EXPECT_EQ(plot.ValueAt(40), 1);
    // The upper curve is value plus deviation, 1 + 1 = 2 in bin 0.
    EXPECT_EQ(plot.UpperAt(40), 2);
    plot.xLog = true;
    // The error curves now use log10(40)/3 = 0.534: bin 2; the values stay linear.
    EXPECT_EQ(plot.ValueAt(40), 1);
    // Bin 2 holds value 3 with deviation 3, so the upper curve is 6 and the lower curve 3 − 0 = 3.
    EXPECT_EQ(plot.UpperAt(40), 6);
    EXPECT_EQ(plot.LowerAt(40), 3);
    LinePlotModel none;
    ASSERT_TRUE(none.SetData({1, 2}, 0, 1, false));
    // Without error arrays, the curves have no values to read.
    EXPECT_EQ(none.UpperAt(0.5), kInvalid);
}

// --- Mapping ---

TEST(LinePlotMapping, LinearAndLogarithmicBothWays) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 10, 100}, 1, 100, true));
    plot.window = {0, 100, 0, 50};
    // Given as left, top, width, height. Pixel Y grows downward, so the data maximum maps to the
    // top row, 20, and the minimum to row 120.
    const PixelRect area{10, 20, 200, 100};
    // 25 is 0.25 of the X window 0..100, and 10 is 0.2 of the Y window 0..50.
    XYPoint p = plot.DataToPixel({25, 10}, area);
    EXPECT_DOUBLE_EQ(p.x, 10 + 0.25 * 200);
    EXPECT_DOUBLE_EQ(p.y, 120 - 0.2 * 100);
    XYPoint back = plot.PixelToData(p, area);
    EXPECT_DOUBLE_EQ(back.x, 25);
    EXPECT_DOUBLE_EQ(back.y, 10);

    plot.window = {1, 1000, 0.1, 10};
    plot.xLog = plot.yLog = true;
    // In decades, 10 is 1/3 of the way through 1..1000, and 1 is halfway through 0.1..10.
    p = plot.DataToPixel({10, 1}, area);
    EXPECT_NEAR(p.x, 10 + 200.0 / 3, 1e-9);
    EXPECT_NEAR(p.y, 120 - 50, 1e-9);
    // Pixel 110 is halfway across, giving 10^1.5. Row 20 is the top, giving the Y maximum, 10.
    back = plot.PixelToData({110, 20}, area);
    EXPECT_NEAR(back.x, std::pow(10.0, 1.5), 1e-9);
    EXPECT_NEAR(back.y, 10, 1e-9);
    // A window with a bound at 0 is shown linear.
    plot.window = {0, 1000, 0.1, 10};
    EXPECT_FALSE(plot.ShownAxes().xLog);
    EXPECT_TRUE(plot.ShownAxes().yLog);
    // The linear axis puts 500, halfway through 0..1000, at pixel 110.
    EXPECT_DOUBLE_EQ(plot.DataToPixel({500, 1}, area).x, 110);
}

TEST(LinePlotMapping, AnEmptyWindowIsTheDataRangeOrTheAutoRange) {
    LinePlotModel plot;
    // The first X, 4, is above the last, 2. The data range is still reported low to high.
    ASSERT_TRUE(plot.SetData({1, 2, 3, 5}, 4, 2, false));
    plot.window = {};
    const LinePlotAxes axes = plot.ShownAxes();
    EXPECT_EQ(axes.x, (ValueRange{2, 4}));
    EXPECT_EQ(axes.y, plot.YAutoRange());
    plot.window = {3, 3, 7, 1};
    plot.ResolveWindows();
    // The X window of no width, 3..3, is replaced by the data range 2..4. The reversed Y window
    // 7..1 is swapped to 1..7.
    EXPECT_EQ(plot.window, (DisplayWindow{2, 4, 1, 7}));
    plot.yLog = true;
    plot.window.yMin = -1;
    plot.ResolveWindows();
    EXPECT_FALSE(plot.yLog);
}

// --- Readout ---

class LinePlotReadout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plot.SetData({1, 2, kInvalid, 4}, 0, 3, false));
        plot.xLabel = "mm";
        plot.yLabel = "nm";
        plot.window = {0, 3, 0, 50};
        plot.UpdateFormats();  // 3 wide: "%+.4f"; 50 wide: "%+.3f"
    }
    LinePlotModel plot;
};

TEST_F(LinePlotReadout, ShowsXAndTheValueThere) {
    EXPECT_EQ(plot.xFormat, "%+.4f");
    EXPECT_EQ(plot.yFormat, "%+.3f");
    EXPECT_EQ(plot.ReadoutText(1.0), "X: +1.0000 mm  Y: +2.000 nm");
    // At 2.0 the value is missing, and at 3.5 the position is past the last X. Both show the value
    // as dashes.
    EXPECT_EQ(plot.ReadoutText(2.0), "X: +2.0000 mm  Y: ------- nm");
    EXPECT_EQ(plot.ReadoutText(3.5), "X: +3.5000 mm  Y: ------- nm");
}

TEST_F(LinePlotReadout, ErrorsReadAsPlusMinusWhenEvenElseAsTwoValues) {
    ASSERT_TRUE(plot.SetErrors({0.2, 0.1, 0.1, 0.1}, {0.1, 0.2, 0.1, 0.1}));
    plot.window = {0, 3, 0, 50};
    plot.UpdateFormats();
    // At 0.0 the deviations 0.2 and 0.1 differ, so they are shown separately as +0.2 and -0.1. The
    // deviations are shown, not the curves.
    EXPECT_EQ(plot.ReadoutText(0.0), "X: +0.0000 mm  Y: +1.000 +0.2/-0.1 nm");
    EXPECT_EQ(plot.ReadoutText(1.0), "X: +1.0000 mm  Y: +2.000 \xC2\xB1 0.1 nm");
    EXPECT_EQ(plot.ReadoutText(3.0), "X: +3.0000 mm  Y: +4.000 \xC2\xB1 0.1 nm");
    plot.showError = false;
    EXPECT_EQ(plot.ReadoutText(0.0), "X: +0.0000 mm  Y: +1.000 nm");
}

TEST_F(LinePlotReadout, WhileDraggingAddsTheDistancesFromThePress) {
    const XYPoint press{0.25, 3.0};
    // dX is 1.0 − 0.25 = 0.75. dY compares the value at the cursor, 2, with the value at the
    // press's X (bin 0, value 1), giving +1. The press's own Y, 3.0, does not enter it.
    EXPECT_EQ(plot.ReadoutText(1.0, &press),
              "X: +1.0000 mm  Y: +2.000 nm  dX: +0.7500  dY: +1.000");
    EXPECT_EQ(plot.ReadoutText(2.0, &press),
              "X: +2.0000 mm  Y: ------- nm  dX: +1.7500  dY: -------");
    const XYPoint invalidPress{2.0, 1.0};
    // The press X, 2.0, falls in the missing bin, so dY is dashes while dX is still 1.0 − 2.0 =
    // −1.
    EXPECT_EQ(plot.ReadoutText(1.0, &invalidPress),
              "X: +1.0000 mm  Y: +2.000 nm  dX: -1.0000  dY: -------");
}

// --- Copy Values ---

TEST(LinePlotCopy, ValuesAsTextAndCsv) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, kInvalid, 3}, 0, 1, false));
    // Each row holds X and the value in %f, separated by tabs and ended by CRLF. A missing value
    // is written as ***.
    EXPECT_EQ(plot.CopyValuesText(),
              "0.000000\t1.000000\r\n0.500000\t***\r\n1.000000\t3.000000\r\n");
    EXPECT_EQ(plot.CopyValuesCsv(), "0.000000,1.000000\r\n0.500000,***\r\n1.000000,3.000000\r\n");
}

TEST(LinePlotCopy, ErrorsAndOverlayFollowTheValues) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, kInvalid, 3}, 0, 1, false));
    ASSERT_TRUE(plot.SetErrors({0.5, 0.5, kInvalid}, {0.25, 0.25, 0.25}));
    ASSERT_TRUE(plot.SetOverlay({2, 2, kInvalid}, "o"));
    // The columns are X, value, upper deviation, lower deviation negated, and overlay. Deviations
    // are starred on a row whose value is missing, while the overlay column depends only on the
    // overlay.
    EXPECT_EQ(plot.CopyValuesText(),
              "0.000000\t1.000000\t0.500000\t-0.250000\t2.000000\r\n"
              "0.500000\t***\t***\t***\t2.000000\r\n"
              "1.000000\t3.000000\t***\t-0.250000\t***\r\n");
    EXPECT_EQ(plot.CopyValuesCsv(),
              "0.000000,1.000000,0.500000,-0.250000,2.000000\r\n"
              "0.500000,***,***,***,2.000000\r\n"
              "1.000000,3.000000,***,-0.250000,***\r\n");
}

// --- Properties and settings ---

TEST(LinePlotProperties, TheElementFollowsDataCtrl) {
    LinePlotModel plot;
    plot.showOverlay = false;
    plot.drawSymbols = true;
    plot.xLog = true;
    plot.window = {1, 100, -2.5, 7};
    // Booleans are written as 0 or 1 and the window bounds as %f. Settings not changed here appear
    // with their defaults.
    EXPECT_EQ(plot.PropertiesText(),
              "<PROPERTIES>\r\n<draw3d>1</draw3d>\r\n<drawtitle>1</drawtitle>\r\n"
              "<DataCtrl>\r\n<drawrulers>1</drawrulers>\r\n</DataCtrl>\r\n"
              "<1DArray>\r\n<show_overlay>0</show_overlay>\r\n<show_legend>1</show_legend>\r\n"
              "<show_error>1</show_error>\r\n<drawline>1</drawline>\r\n"
              "<drawsymbols>1</drawsymbols>\r\n<grid>1</grid>\r\n"
              "<Axes>\r\n<render_xmax>100.000000</render_xmax>\r\n"
              "<render_xmin>1.000000</render_xmin>\r\n<x_log>1</x_log>\r\n"
              "<render_ymax>7.000000</render_ymax>\r\n<render_ymin>-2.500000</render_ymin>\r\n"
              "<y_log>0</y_log>\r\n</Axes>\r\n</1DArray>\r\n</PROPERTIES>\r\n");
}

TEST(LinePlotProperties, ReadingBackGivesTheSameDocument) {
    LinePlotModel written;
    written.drawLine = false;
    written.grid = false;
    written.showError = false;
    written.xLog = written.yLog = true;
    written.window = {2, 20, 0.5, 50};
    LinePlotModel read;
    read.ReadPropertiesText(written.PropertiesText());
    // Writing what was read gives the same text back, so every written element is read into the
    // setting it came from.
    EXPECT_EQ(read.PropertiesText(), written.PropertiesText());
}

TEST(LinePlotProperties, SeveralElementsEachReplaceWhatTheyHold) {
    LinePlotModel plot;
    plot.window = {0, 1, 1, 2};
    plot.yLog = true;
    plot.ReadPropertiesText(
        "<PROPERTIES><1DArray><grid>0</grid><Axes><render_xmax>9</render_xmax></Axes>"
        "</1DArray><1DArray><drawsymbols>1</drawsymbols><grid>1</grid>"
        "<Axes><render_xmin>-3</render_xmin></Axes></1DArray></PROPERTIES>");
    EXPECT_TRUE(plot.grid);
    EXPECT_TRUE(plot.drawSymbols);
    EXPECT_TRUE(plot.drawLine);  // absent: unchanged
    // Each 1DArray element changes only what it holds: the second one sets grid back to 1, and the
    // window takes xMax from the first element and xMin from the second.
    EXPECT_EQ(plot.window, (DisplayWindow{-3, 9, 1, 2}));
    EXPECT_TRUE(plot.yLog);
    // A Y window bound at or below zero ends the logarithmic Y axis.
    plot.ReadPropertiesText(
        "<PROPERTIES><1DArray><Axes><render_ymin>0</render_ymin><y_log>1</y_log></Axes>"
        "</1DArray></PROPERTIES>");
    EXPECT_FALSE(plot.yLog);
}

TEST(LinePlotProperties, RestoreTwiceReturns) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3}, 0, 2, false));
    const std::string start = plot.PropertiesText();
    // A zoom saves the properties from before it as the previous ones.
    ASSERT_TRUE(plot.ZoomToDrag({0.5, 1.5}, {1.5, 2.5}));
    const std::string zoomed = plot.PropertiesText();
    plot.RestorePreviousProperties();
    EXPECT_EQ(plot.PropertiesText(), start);
    // Restoring swaps the current and previous properties, so a second restore brings the zoomed
    // view back.
    plot.RestorePreviousProperties();
    EXPECT_EQ(plot.PropertiesText(), zoomed);
}

TEST(LinePlotSettings, DefaultsAndRoundTrip) {
    MemorySettings empty;
    LinePlotModel plot;
    plot.showOverlay = plot.showLegend = plot.showError = plot.drawLine = plot.grid = false;
    plot.drawSymbols = plot.xLog = plot.yLog = true;
    // An empty store gives every flag its default, whatever the model held before.
    plot.LoadSettings(empty, "Surface Line Profile.Profile");
    EXPECT_TRUE(plot.showOverlay && plot.showLegend && plot.showError && plot.drawLine &&
                plot.grid);
    EXPECT_FALSE(plot.drawSymbols || plot.xLog || plot.yLog);
    EXPECT_TRUE(plot.drawRulers);

    plot.drawSymbols = true;
    plot.grid = false;
    plot.yLog = true;
    plot.drawRulers = false;
    MemorySettings settings;
    plot.SaveSettings(settings, "S");
    // The -1 default would show a key that was never written. Each flag is stored as 0 or 1.
    EXPECT_EQ(settings.GetInt("S", "drawsymbols", -1), 1);
    EXPECT_EQ(settings.GetInt("S", "grid", -1), 0);
    EXPECT_EQ(settings.GetInt("S", "y_log", -1), 1);
    EXPECT_EQ(settings.GetInt("S", "x_log", -1), 0);
    EXPECT_EQ(settings.GetInt("S", "show_overlay", -1), 1);
    EXPECT_EQ(settings.GetInt("S", "drawrulers", -1), 0);
    LinePlotModel loaded;
    loaded.LoadSettings(settings, "S");
    EXPECT_TRUE(loaded.drawSymbols);
    EXPECT_FALSE(loaded.grid);
    EXPECT_TRUE(loaded.yLog);
    EXPECT_FALSE(loaded.drawRulers);
}

// --- Zoom and sheet ---

TEST(LinePlotZoom, TheRectangleBecomesTheWindowsInOrder) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3}, 0, 2, false));
    const std::string before = plot.PropertiesText();
    ASSERT_TRUE(plot.ZoomToDrag({1.5, 0.5}, {0.5, 2.5}));
    // The corners come in as they were dragged. The window takes the lower and upper value of each
    // axis.
    EXPECT_EQ(plot.window, (DisplayWindow{0.5, 1.5, 0.5, 2.5}));
    EXPECT_EQ(plot.PreviousProperties(), before);
    EXPECT_EQ(plot.xFormat, "%+.4f");               // a window 1 wide
    // A drag of no size counts as a click and does not zoom. With noZoom set, every drag is
    // refused.
    EXPECT_FALSE(plot.ZoomToDrag({1, 1}, {1, 1}));  // a click
    plot.noZoom = true;
    EXPECT_FALSE(plot.ZoomToDrag({0, 0}, {1, 1}));
}

TEST(LinePlotZoom, AFlatRectangleShowsTheWholeRangeOfThatAxisAndLogAxesFallBack) {
    LinePlotModel plot;
    plot.yLog = true;
    ASSERT_TRUE(plot.SetData({1, 10, 100}, 0, 2, false));
    // The drag has no height, so the Y window becomes the whole auto range and y_log is kept.
    ASSERT_TRUE(plot.ZoomToDrag({0.5, 2}, {1.5, 2}));
    EXPECT_EQ(plot.window.yMin, plot.YAutoRange().min);
    EXPECT_EQ(plot.window.yMax, plot.YAutoRange().max);
    EXPECT_TRUE(plot.yLog);
    // The Y bound −2 cannot be shown logarithmically, so y_log is cleared.
    ASSERT_TRUE(plot.ZoomToDrag({0.5, -2}, {1.5, 20}));
    EXPECT_FALSE(plot.yLog);
}

TEST(LinePlotSheet, ShowsTheWindowsAndWhetherTheyAreAutoscaled) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3, 5}, 0, 3, false));
    plot.xLabel = "mm";
    LinePlotSheet sheet = plot.SheetValues();
    // An axis reads as autoscaled while its window matches the automatic range. Moving xMax below
    // reverses that.
    EXPECT_TRUE(sheet.x.autoscale);
    EXPECT_TRUE(sheet.y.autoscale);
    EXPECT_EQ(sheet.x.label, "mm");
    EXPECT_EQ(sheet.x.high, 3);
    EXPECT_DOUBLE_EQ(sheet.y.low, 0.52);
    // Without error curves or an overlay, their checkboxes are disabled.
    EXPECT_FALSE(sheet.errorBarsEnabled);
    EXPECT_FALSE(sheet.overlayEnabled);
    plot.window.xMax = 2;
    EXPECT_FALSE(plot.SheetValues().x.autoscale);
}

TEST(LinePlotSheet, OkTakesTheValuesAndKeepsThePreviousProperties) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, 3, 5}, 1, 4, false));
    ASSERT_TRUE(plot.SetOverlay({1, 1, 1, 1}, "old"));
    const std::string before = plot.PropertiesText();
    LinePlotSheet sheet = plot.SheetValues();
    sheet.title = "T";
    sheet.grid = false;
    sheet.points = true;
    sheet.errorBars = false;  // disabled: no error curves, so not taken
    sheet.overlay = false;
    sheet.legend = "new";
    // The last two fields are the label and the log flag, as the checks below show. The limits 3.5
    // and 1.5 are stored low to high.
    sheet.x = {3.5, 1.5, false, "s", true};  // limits the wrong way round
    sheet.y.autoscale = true;
    sheet.y.label = "nm";
    plot.ApplySheet(sheet);
    EXPECT_EQ(plot.PreviousProperties(), before);
    EXPECT_EQ(plot.title, "T");
    EXPECT_FALSE(plot.grid);
    EXPECT_TRUE(plot.drawSymbols);
    EXPECT_FALSE(plot.showError);  // as SetData left it
    EXPECT_FALSE(plot.showOverlay);
    EXPECT_EQ(plot.legend, "new");
    EXPECT_EQ(plot.window.xMin, 1.5);
    EXPECT_EQ(plot.window.xMax, 3.5);
    EXPECT_TRUE(plot.xLog);
    EXPECT_EQ(plot.xLabel, "s");
    EXPECT_EQ(plot.yLabel, "nm");
    // Autoscale recomputed the range without the overlay that is no longer shown.
    EXPECT_DOUBLE_EQ(plot.YAutoRange().min, 0.52);
    // The Y autoscale recomputed the range with the overlay hidden, so the overlay's low 1 no
    // longer counts and the min returns to 0.52.
    EXPECT_EQ(plot.window.yMin, plot.YAutoRange().min);
    EXPECT_EQ(plot.xFormat, "%+.4f");

    // Log on an axis with a bound at or below zero gives a linear axis.
    sheet = plot.SheetValues();
    // The low bound −1 leaves no logarithmic Y axis. The X autoscale takes the data range 1..4,
    // and its positive bounds keep x_log.
    sheet.y = {-1, 4, false, "nm", true};
    sheet.x.autoscale = true;
    plot.ApplySheet(sheet);
    EXPECT_FALSE(plot.yLog);
    EXPECT_EQ(plot.window.xMin, 1);
    EXPECT_EQ(plot.window.xMax, 4);
    EXPECT_TRUE(plot.xLog);
}

TEST(LinePlotSheet, StatisticsCountThePoints) {
    LinePlotModel plot;
    ASSERT_TRUE(plot.SetData({1, 2, kInvalid, 5}, 0, 3, false));
    plot.yLabel = "nm";
    const StatisticsPageTexts texts = plot.StatisticsPageText();
    EXPECT_EQ(texts.totalPoints, "4");
    // 3 of the 4 points are valid: 75.0%. Peak and valley carry the Y label.
    EXPECT_EQ(texts.validPoints, "3 (75.0%)");
    EXPECT_EQ(texts.peak, "5 nm");
    EXPECT_EQ(texts.valley, "1 nm");
}

TEST(LinePlotMarker, IsSetAndCleared) {
    LinePlotModel plot;
    EXPECT_FALSE(plot.HasMarker());
    // Setting a marker stores its X, and clearing it leaves no marker.
    plot.SetMarker(2.5);
    EXPECT_TRUE(plot.HasMarker());
    EXPECT_EQ(plot.MarkerX(), 2.5);
    plot.ClearMarker();
    EXPECT_FALSE(plot.HasMarker());
}

}  // namespace
}  // namespace orvane
