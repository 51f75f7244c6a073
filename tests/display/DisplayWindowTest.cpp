// Zoom steps, zoom levels, drags and display-limit tools of the 2D plots.
#include <gtest/gtest.h>

#include <cmath>

#include "display/DisplayWindow.h"

namespace orvane {
namespace {

TEST(DisplayWindow, ZoomOutThenInReturnsToTheStart) {
    const DisplayWindow start{1, 3, -2, 2};
    const DisplayWindow out = ZoomOut(start);
    EXPECT_EQ(out, (DisplayWindow{0, 4, -4, 4}));  // width × 2
    EXPECT_EQ(ZoomIn(out, kZoom200Fraction), start);
    // With limits that are not binary fractions the way back holds to the last bits.
    const DisplayWindow odd{0.3, 2.7, -1.7, 12.9};
    const DisplayWindow back = ZoomIn(ZoomOut(odd), kZoom200Fraction);
    EXPECT_NEAR(back.xMin, odd.xMin, 1e-15);
    EXPECT_NEAR(back.xMax, odd.xMax, 1e-15);
    EXPECT_NEAR(back.yMin, odd.yMin, 1e-14);
    EXPECT_NEAR(back.yMax, odd.yMax, 1e-14);
}

TEST(DisplayWindow, ZoomInByOneAndAHalfMovesEachSideBy0Point16667) {
    const DisplayWindow zoomed = ZoomIn({0, 6, 0, 3}, kZoom150Fraction);
    EXPECT_DOUBLE_EQ(zoomed.xMin, 1.00002);
    EXPECT_DOUBLE_EQ(zoomed.xMax, 4.99998);
    EXPECT_DOUBLE_EQ(zoomed.yMin, 0.50001);
    EXPECT_DOUBLE_EQ(zoomed.yMax, 2.49999);
}

TEST(DisplayWindow, ZoomLevelsAndZoomingToALevelAboutTheCentre) {
    const DisplayWindow extent{0, 100, 0, 50};
    EXPECT_DOUBLE_EQ(ZoomLevel(extent, extent), 100);
    EXPECT_DOUBLE_EQ(ZoomLevel({0, 50, 0, 25}, extent), 200);
    EXPECT_DOUBLE_EQ(ZoomLevel({0, 0, 0, 25}, extent), 100);  // an empty interval

    const DisplayWindow zoomed = ZoomToLevel(extent, extent, 200);
    EXPECT_EQ(zoomed, (DisplayWindow{25, 75, 12.5, 37.5}));
    EXPECT_DOUBLE_EQ(ZoomLevel(zoomed, extent), 200);
    // An empty window is the extent; an off-centre window keeps its centre.
    EXPECT_EQ(ZoomToLevel({}, extent, 200), zoomed);
    const DisplayWindow offCentre = ZoomToLevel({60, 100, 0, 20}, extent, 125);
    EXPECT_DOUBLE_EQ(ZoomLevel(offCentre, extent), 125);
    EXPECT_DOUBLE_EQ((offCentre.xMin + offCentre.xMax) / 2, 80);
    EXPECT_DOUBLE_EQ((offCentre.yMin + offCentre.yMax) / 2, 10);
    // The zoom pane's text may say anything: levels that are not positive numbers change
    // nothing.
    for (double level : {0.0, -50.0, double{NAN}, double{INFINITY}})
        EXPECT_EQ(ZoomToLevel({1, 2, 3, 4}, extent, level), (DisplayWindow{1, 2, 3, 4}));
}

TEST(DisplayWindow, ResolvingFillsEmptyIntervalsAndOrdersTheRest) {
    const DisplayWindow extent{-5, 5, 0, 8};
    EXPECT_EQ(ResolveWindow({}, extent), extent);
    EXPECT_EQ(ResolveWindow({1, 2, 3, 3}, extent), (DisplayWindow{1, 2, 0, 8}));
    EXPECT_EQ(ResolveWindow({2, 1, 4, 3}, extent), (DisplayWindow{1, 2, 3, 4}));
    EXPECT_EQ(ResolveWindow({NAN, 1, 3, INFINITY}, extent), extent);
}

TEST(DisplayWindow, DragsAndDialogLimitsAreOrdered) {
    EXPECT_EQ(WindowFromDrag({5, -1}, {2, 3}), (DisplayWindow{2, 5, -1, 3}));
    double low = 9, high = 9;
    TakeDialogLimits(7, -2, false, low, high);
    EXPECT_EQ(low, -2);
    EXPECT_EQ(high, 7);
    TakeDialogLimits(7, -2, true, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
}

TEST(DisplayWindow, LimitToolsMoveTheNearerLimitWhenTheClickCrossesTheOther) {
    struct Case {
        bool maxTool;
        double v;
        double zMin, zMax;
    } cases[] = {
        {true, 5, 0, 5},     // max tool inside the limits: new maximum
        {true, -3, -3, 10},  // max tool below the minimum: the minimum moves instead
        {true, 0, 0, 0},     // at the minimum: the maximum comes down to it
        {false, 4, 4, 10},   // min tool inside: new minimum
        {false, 12, 0, 12},  // min tool above the maximum: the maximum moves instead
    };
    for (const Case& c : cases) {
        double zMin = 0, zMax = 10;
        if (c.maxTool)
            ApplyMaxLimitTool(c.v, zMin, zMax);
        else
            ApplyMinLimitTool(c.v, zMin, zMax);
        EXPECT_EQ(zMin, c.zMin) << c.maxTool << " " << c.v;
        EXPECT_EQ(zMax, c.zMax) << c.maxTool << " " << c.v;
    }
}

TEST(DisplayWindow, LineToolTakesPointsIntoIntrinsicUnits) {
    const ProfileLine line = LineFromDrag({10, 4}, {-2, 8}, 2, 4);
    EXPECT_EQ(line.start, (XYPoint{5, 1}));
    EXPECT_EQ(line.end, (XYPoint{-1, 2}));
}

}  // namespace
}  // namespace orvane
