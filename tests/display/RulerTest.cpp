// Ruler ticks, labels, logarithmic rulers and the data-to-pixel mapping of the plots.
#include <gtest/gtest.h>

#include <cmath>

#include "display/Ruler.h"

namespace orvane {
namespace {

std::vector<double> ValuesOfLength(const RulerTicks& ruler, int length) {
    std::vector<double> values;
    for (const RulerTick& tick : ruler.ticks)
        if (tick.length == length) values.push_back(tick.value);
    return values;
}

std::vector<std::string> LabelsOfLength(const RulerTicks& ruler, int length) {
    std::vector<std::string> labels;
    for (const RulerTick& tick : ruler.ticks)
        if (tick.length == length) labels.push_back(tick.label);
    return labels;
}

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
}

TEST(Ruler, FiveLabelRulerFromPointThreeToTwoPointSeven) {
    // n = floor(100 / (2·10)) = 5: NiceNumber(2.4, false) = 5, 5/4 = 1.25 rounds to 1.
    const RulerTicks ruler = LinearRuler(0.3, 2.7, 100, 10, RulerSide::Horizontal);
    EXPECT_EQ(ruler.capacity, 5);
    EXPECT_DOUBLE_EQ(ruler.step, 1.0);
    EXPECT_DOUBLE_EQ(ruler.minorStep, 0.5);
    EXPECT_EQ(ruler.decimals, 0);
    EXPECT_EQ(ruler.format, "%+.0f");
    ExpectValues(ValuesOfLength(ruler, 5), {0.5, 1.0, 1.5, 2.0, 2.5});
    ExpectValues(ValuesOfLength(ruler, 10), {1.0, 2.0});
    EXPECT_EQ(LabelsOfLength(ruler, 10), (std::vector<std::string>{"+1", "+2"}));
    for (const std::string& label : LabelsOfLength(ruler, 5)) EXPECT_EQ(label, "");
    // Minor ticks come before the major ones, so the long ticks are drawn over them.
    EXPECT_EQ(ruler.ticks.front().length, 5);
    EXPECT_EQ(ruler.ticks.back().length, 10);
}

TEST(Ruler, PositionsRunLeftToRightAndTopDown) {
    const RulerTicks horizontal = LinearRuler(0.3, 2.7, 100, 10, RulerSide::Horizontal);
    const RulerTicks vertical = LinearRuler(0.3, 2.7, 100, 10, RulerSide::Vertical);
    ASSERT_EQ(horizontal.ticks.size(), vertical.ticks.size());
    for (size_t i = 0; i < horizontal.ticks.size(); ++i) {
        const double v = horizontal.ticks[i].value;
        EXPECT_NEAR(horizontal.ticks[i].position, (v - 0.3) / 2.4 * 100, 1e-9);
        EXPECT_NEAR(vertical.ticks[i].position, (2.7 - v) / 2.4 * 100, 1e-9);
    }
}

TEST(Ruler, StepsAndDecimalsFollowTheRange) {
    struct Case {
        double lo, hi, length;
        double step, minorStep;
        int decimals;
        const char* firstLabel;
    } cases[] = {
        // A step of 20 (mantissa 2): no decimals, minor step 10.
        {0, 100, 120, 20, 10, 0, "+20"},
        // A step of 0.05 (mantissa 5): two decimals, minor step 0.01.
        {-0.2, 0.2, 200, 0.05, 0.01, 2, "-0.15"},
        // n = 1: no division by n − 1; NiceNumber(NiceNumber(70, false) = 100, true) = 100,
        // so no major tick lies inside and only the minor one at 50 remains.
        {0, 70, 20, 100, 50, 0, ""},
    };
    for (const Case& c : cases) {
        const RulerTicks ruler = LinearRuler(c.lo, c.hi, c.length, 10, RulerSide::Vertical);
        EXPECT_DOUBLE_EQ(ruler.step, c.step) << c.hi;
        EXPECT_NEAR(ruler.minorStep, c.minorStep, 1e-15) << c.hi;
        EXPECT_EQ(ruler.decimals, c.decimals) << c.hi;
        const std::vector<std::string> labels = LabelsOfLength(ruler, 10);
        if (*c.firstLabel) {
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ(labels.front(), c.firstLabel);
        }
    }
}

TEST(Ruler, LabelsAroundZeroNeverReadMinusZero) {
    // ceil(−0.05 / 0.1) · 0.1 is −0.0, which printf writes "-0.0".
    const RulerTicks ruler = LinearRuler(-0.05, 0.35, 100, 10, RulerSide::Vertical);
    ASSERT_DOUBLE_EQ(ruler.step, 0.1);
    EXPECT_EQ(LabelsOfLength(ruler, 10),
              (std::vector<std::string>{"+0.0", "+0.1", "+0.2", "+0.3"}));
}

TEST(Ruler, NoTicksWithoutRangeOrRoom) {
    // A range of width zero (or reversed, or not finite): no ticks, though the ruler has room.
    for (auto [lo, hi] : {std::pair{1.0, 1.0}, {2.0, 1.0}, {0.0, NAN}, {-INFINITY, 1.0}}) {
        const RulerTicks ruler = LinearRuler(lo, hi, 100, 10, RulerSide::Horizontal);
        EXPECT_EQ(ruler.capacity, 5);
        EXPECT_TRUE(ruler.ticks.empty()) << lo << " " << hi;
    }
    // A ruler shorter than 2·h0 (or a text height of 0): nothing at all, and no space.
    for (auto [length, height] : {std::pair{19.9, 10.0}, {100.0, 0.0}, {100.0, NAN}}) {
        const RulerTicks ruler = LinearRuler(0, 10, length, height, RulerSide::Horizontal);
        EXPECT_EQ(ruler.capacity, 0);
        EXPECT_TRUE(ruler.ticks.empty());
        EXPECT_TRUE(ruler.format.empty());
    }
}

TEST(Ruler, HorizontalLabelsStayOnTheRuler) {
    // The ticks at 0 and 4 lie 2.5 pixels from the ends of a 105-pixel ruler: a rotated label
    // of height 10 centred on them would stick out, so a horizontal ruler leaves them bare; a
    // vertical ruler writes them.
    const RulerTicks horizontal = LinearRuler(-0.1, 4.1, 105, 10, RulerSide::Horizontal);
    const RulerTicks vertical = LinearRuler(-0.1, 4.1, 105, 10, RulerSide::Vertical);
    ASSERT_DOUBLE_EQ(horizontal.step, 1.0);
    EXPECT_EQ(LabelsOfLength(horizontal, 10), (std::vector<std::string>{"", "+1", "+2", "+3", ""}));
    EXPECT_EQ(LabelsOfLength(vertical, 10),
              (std::vector<std::string>{"+0", "+1", "+2", "+3", "+4"}));
}

TEST(Ruler, StepsBelowTheResolutionOfTheValuesEndTheLoop) {
    // 1e20 + steps of 1e4 do not change the sum: the loop must stop, not spin.
    const RulerTicks ruler = LinearRuler(1e20, 1e20 + 1e5, 1000, 10, RulerSide::Horizontal);
    EXPECT_LE(ruler.ticks.size(), 20u * 50 + 200);
}

TEST(Ruler, ColorBarExtremesNeedRoomAndUseTwoMoreDecimals) {
    const RulerTicks ruler = LinearRuler(0.3, 2.7, 100, 10, RulerSide::Vertical);
    // 0.8 × 12 = 9.6 < 0.1 × 100.
    const std::optional<ColorBarExtremes> labels = ColorBarExtremeLabels(ruler, 0.3, 2.7, 100, 12);
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->top, "+2.70");
    EXPECT_EQ(labels->bottom, "+0.30");
    // 0.8 × 12.5 = 10 is not less than 10.
    EXPECT_FALSE(ColorBarExtremeLabels(ruler, 0.3, 2.7, 100, 12.5));
    // A flat colour bar has no ruler format and no extreme labels.
    const RulerTicks flat = LinearRuler(1, 1, 100, 10, RulerSide::Vertical);
    EXPECT_FALSE(ColorBarExtremeLabels(flat, 1, 1, 100, 1));
}

TEST(Ruler, LogarithmicRulerMarksDecadesAndTheirMultiples) {
    // Two decades over 200 pixels: 100 pixels per decade; from 9 to 10 is 4.6 pixels.
    const RulerTicks ruler = LogRuler(1, 100, 200, 4, RulerSide::Horizontal);
    ExpectValues(ValuesOfLength(ruler, 10), {10});
    ExpectValues(ValuesOfLength(ruler, 5),
                 {2, 3, 4, 5, 6, 7, 8, 9, 20, 30, 40, 50, 60, 70, 80, 90});
    // h0 = 4 < 4.58: the 3-pixel ticks are drawn, 81 per decade strictly inside (1, 100).
    EXPECT_EQ(ValuesOfLength(ruler, 3).size(), 162u);
    EXPECT_NEAR(ruler.ticks.back().position, 100.0, 1e-9);
    EXPECT_EQ(LabelsOfLength(ruler, 10), (std::vector<std::string>{"10"}));
    // 5-pixel ticks are labelled when h0 fits between 9 and 10 (4.58 pixels); the 3-pixel
    // ones only when it fits between 9.9 and 10 (0.44 pixels).
    EXPECT_EQ(LabelsOfLength(ruler, 5)[0], "2");
    for (const std::string& label : LabelsOfLength(ruler, 3)) EXPECT_EQ(label, "");

    const RulerTicks coarse = LogRuler(1, 100, 200, 5, RulerSide::Vertical);
    EXPECT_TRUE(ValuesOfLength(coarse, 3).empty());
    EXPECT_EQ(LabelsOfLength(coarse, 5)[0], "");
    ExpectValues(ValuesOfLength(coarse, 10), {10});
    EXPECT_NEAR(coarse.ticks.back().position, 100.0, 1e-9);  // 10 is half-way, from the top too
}

TEST(Ruler, LogarithmicRulerNeedsAPositiveIncreasingRange) {
    for (auto [lo, hi] :
         {std::pair{0.0, 10.0}, {-1.0, 10.0}, {10.0, 10.0}, {10.0, 1.0}, {1.0, INFINITY}})
        EXPECT_TRUE(LogRuler(lo, hi, 200, 4, RulerSide::Horizontal).ticks.empty()) << lo;
    // The widest range of doubles stays bounded.
    const RulerTicks wide = LogRuler(5e-324, 1e308, 1000, 10, RulerSide::Horizontal);
    EXPECT_EQ(ValuesOfLength(wide, 10).size(), 631u);
}

TEST(Ruler, DataMapsIntoThePictureAndBack) {
    const PixelRect picture{10, 20, 200, 100};
    EXPECT_DOUBLE_EQ(DataToPixelX(5, 0, 10, picture), 110);
    EXPECT_DOUBLE_EQ(DataToPixelY(0, 0, 10, picture), 120);  // the bottom edge
    EXPECT_DOUBLE_EQ(DataToPixelY(10, 0, 10, picture), 20);
    EXPECT_DOUBLE_EQ(PixelToDataX(110, 0, 10, picture), 5);
    EXPECT_DOUBLE_EQ(PixelToDataY(45, 0, 10, picture), 7.5);
}

TEST(Ruler, AspectFitKeepsTheLimitingSideAndCentresTheOther) {
    const PixelRect rect{0, 0, 200, 100};
    EXPECT_EQ(FitAspect(4, 1, rect), (PixelRect{0, 25, 200, 50}));
    EXPECT_EQ(FitAspect(1, 1, rect), (PixelRect{50, 0, 100, 100}));
    EXPECT_EQ(FitAspect(2, 1, rect), (PixelRect{0, 0, 200, 100}));
    EXPECT_EQ(FitAspect(0, 1, rect), rect);
    EXPECT_EQ(FitAspect(NAN, 1, rect), rect);
}

}  // namespace
}  // namespace orvane
