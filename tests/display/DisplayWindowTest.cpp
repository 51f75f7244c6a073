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

namespace orvane {
namespace {

// --- Navigating a zoomed plot ---

TEST(DisplayWindowNavigation, ClampingKeepsTheWindowInsideOrAroundTheExtent) {
    const DisplayWindow extent{0, 100, 0, 50};
    struct Case {
        DisplayWindow window, expected;
    };
    const Case cases[] = {
        {{10, 20, 10, 20}, {10, 20, 10, 20}},      // inside: unchanged
        {{-5, 5, 45, 55}, {0, 10, 40, 50}},        // past two edges: moved back, size kept
        {{90, 130, -30, -10}, {60, 100, 0, 20}},   // past the other two
        {{-50, 150, 10, 20}, {-50, 150, 10, 20}},  // wider than the extent: kept around it
        {{20, 220, 0, 10}, {0, 200, 0, 10}},       // ... moved until it is around it
        {{0, 0, 0, 0}, {0, 100, 0, 50}},           // empty: the extent
    };
    for (const Case& c : cases) EXPECT_EQ(ClampWindowToExtent(c.window, extent), c.expected);
}

TEST(DisplayWindowNavigation, TheWheelZoomsAboutThePointUnderTheCursor) {
    const DisplayWindow extent{0, 100, 0, 50};
    const DisplayWindow window{20, 60, 10, 30};
    const XYPoint about{30, 25};
    const DisplayWindow in = WheelZoomWindow(window, extent, about, 1, 0.1, 0.1);
    EXPECT_DOUBLE_EQ(in.Width(), 40 / kWheelZoomStep);
    EXPECT_DOUBLE_EQ(in.Height(), 20 / kWheelZoomStep);
    // The point keeps its place in the window: a quarter from the left, three quarters up.
    EXPECT_DOUBLE_EQ((about.x - in.xMin) / in.Width(), 0.25);
    EXPECT_DOUBLE_EQ((about.y - in.yMin) / in.Height(), 0.75);
    // Two notches at once are two notches, and out again is where it started.
    const DisplayWindow twice = WheelZoomWindow(window, extent, about, 2, 0.1, 0.1);
    EXPECT_DOUBLE_EQ(twice.Width(), 40 / (kWheelZoomStep * kWheelZoomStep));
    const DisplayWindow back = WheelZoomWindow(in, extent, about, -1, 0.1, 0.1);
    EXPECT_NEAR(back.xMin, window.xMin, 1e-12);
    EXPECT_NEAR(back.xMax, window.xMax, 1e-12);
    EXPECT_NEAR(back.yMin, window.yMin, 1e-12);
    EXPECT_NEAR(back.yMax, window.yMax, 1e-12);
}

TEST(DisplayWindowNavigation, TheWheelStopsAtTheLeastSizeAndAtTheWholeExtent) {
    const DisplayWindow extent{0, 100, 0, 50};
    // In: never below the least size, and at it nothing changes.
    const DisplayWindow small{10, 12, 10, 11};
    const DisplayWindow least = WheelZoomWindow(small, extent, {11, 10.5}, 5, 1.5, 0.5);
    EXPECT_DOUBLE_EQ(least.Width(), 1.5);
    EXPECT_DOUBLE_EQ(least.Height(), 0.75);
    EXPECT_EQ(WheelZoomWindow(least, extent, {11, 10.5}, 1, 1.5, 0.5), least);
    // Out: the whole extent comes into view and no further; near an edge the window is held
    // within the extent instead of showing what lies beyond it.
    const DisplayWindow nearEdge{80, 100, 40, 50};
    DisplayWindow w = nearEdge;
    for (int i = 0; i < 20; ++i) w = WheelZoomWindow(w, extent, {99, 49}, -1, 0.1, 0.1);
    EXPECT_EQ(w, extent);
    const DisplayWindow once = WheelZoomWindow(nearEdge, extent, {99, 49}, -1, 0.1, 0.1);
    EXPECT_LE(once.xMax, extent.xMax);
    EXPECT_LE(once.yMax, extent.yMax);
    EXPECT_DOUBLE_EQ(once.Width(), 20 * kWheelZoomStep);
    // A window already wider than the extent (zoomed out by "50%") does not grow.
    const DisplayWindow wide{-50, 150, -25, 75};
    EXPECT_EQ(WheelZoomWindow(wide, extent, {50, 25}, -1, 0.1, 0.1), wide);
    // Nothing to turn: unchanged.
    EXPECT_EQ(WheelZoomWindow(nearEdge, extent, {99, 49}, 0, 0.1, 0.1), nearEdge);
}

TEST(DisplayWindowNavigation, PanningMovesByPicturePixelsWithinTheData) {
    const DisplayWindow extent{0, 100, 0, 50};
    const DisplayWindow window{20, 60, 10, 30};  // 40 × 20 shown in 400 × 200 pixels
    const PixelRect picture{50, 30, 400, 200};
    // 10 pixels right and 20 down: 1 unit right, 2 units down (Y grows upwards).
    EXPECT_EQ(PanWindow(window, extent, picture, 10, 20), (DisplayWindow{21, 61, 8, 28}));
    EXPECT_EQ(PanWindow(window, extent, picture, -100, -50), (DisplayWindow{10, 50, 15, 35}));
    // Held at the data's edges.
    EXPECT_EQ(PanWindow(window, extent, picture, -1000, -1000), (DisplayWindow{0, 40, 30, 50}));
    EXPECT_EQ(PanWindow(window, extent, picture, 1000, 1000), (DisplayWindow{60, 100, 0, 20}));
    // The whole extent shown: nowhere to go.
    EXPECT_EQ(PanWindow(extent, extent, picture, 30, 30), extent);
    // No picture: unchanged.
    EXPECT_EQ(PanWindow(window, extent, {0, 0, 0, 0}, 30, 30), window);
}

TEST(DisplayWindowNavigation, TheOverviewCentresTheWindowOnThePointClicked) {
    const DisplayWindow extent{0, 100, 0, 50};
    const PixelRect thumbnail{10, 20, 100, 50};  // one pixel per unit
    const XYPoint p = OverviewToData({35, 30}, thumbnail, extent);
    EXPECT_DOUBLE_EQ(p.x, 25);
    EXPECT_DOUBLE_EQ(p.y, 40);  // 10 pixels below the top
    const DisplayWindow window{0, 20, 0, 10};
    EXPECT_EQ(CentreWindowOn(window, extent, p), (DisplayWindow{15, 35, 35, 45}));
    // Near a corner the window stops at the data's edge.
    EXPECT_EQ(CentreWindowOn(window, extent, OverviewToData({109, 21}, thumbnail, extent)),
              (DisplayWindow{80, 100, 40, 50}));
}

}  // namespace
}  // namespace orvane
