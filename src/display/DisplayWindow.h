// The display window of a 2D plot and the arithmetic of its zoom commands, mouse tools and
// display-limit tools.
#pragma once

#include "core/XYPoint.h"
#include "display/Ruler.h"

namespace orvane {

// The X and Y intervals a plot shows, in the data's interpreted X and Y units. An empty interval
// (min = max) stands for the data's full extent along that axis.
struct DisplayWindow {
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;

    double Width() const { return xMax - xMin; }
    double Height() const { return yMax - yMin; }
    bool XEmpty() const { return xMin == xMax; }
    bool YEmpty() const { return yMin == yMax; }
    friend bool operator==(const DisplayWindow&, const DisplayWindow&) = default;
};

// Puts a pair of limits in ascending order (the axis dialogs swap limits entered the wrong way).
void OrderLimits(double& low, double& high);
// The limits an axis page of the properties sheet gives on OK: with "Autoscale" set, an empty
// interval (0, 0: the full extent or data range); otherwise the two numbers in ascending order.
void TakeDialogLimits(double first, double second, bool autoscale, double& low, double& high);

// What a plot renders: an empty interval replaced by the extent's, then both intervals in
// ascending order. An interval that is not finite is replaced by the extent's as well.
DisplayWindow ResolveWindow(const DisplayWindow& window, const DisplayWindow& extent);

// "50%": each interval grows by half its width on each side (width × 2).
DisplayWindow ZoomOut(const DisplayWindow& window);
// "150%" (`fraction` 0.16667, width × 0.66666) and "200%" (0.25, width × 0.5): each side moves
// inward by `fraction` of the width.
DisplayWindow ZoomIn(const DisplayWindow& window, double fraction);
inline constexpr double kZoom150Fraction = 0.16667;
inline constexpr double kZoom200Fraction = 0.25;

// The zoom level in percent: 50 · (extent width / window width + extent height / window
// height); 100 when either interval of the window is empty.
double ZoomLevel(const DisplayWindow& window, const DisplayWindow& extent);
// Zoom to `level` percent about the window's centre: each side moves inward by
// (1 − current / level) / 2 of the width, so that ZoomLevel becomes `level`. An empty window
// is taken as the extent. A level that is not a positive finite number, or a current level that
// cannot be computed, leaves the window unchanged (the zoom pane's text may say anything).
DisplayWindow ZoomToLevel(const DisplayWindow& window, const DisplayWindow& extent, double level);

// --- Navigating a zoomed plot: the wheel, panning and the overview ---

// The window moved as little as possible to lie within the extent: along an axis where it is
// narrower than the extent it is kept inside it, along one where it is wider it is kept around
// it. Its size does not change.
DisplayWindow ClampWindowToExtent(const DisplayWindow& window, const DisplayWindow& extent);

// One notch of the mouse wheel (120 units of angle) zooms by this factor; `notches` > 0 zooms in.
inline constexpr double kWheelZoomStep = 1.25;
// The window a turn of the wheel by `notches` gives, zoomed about `about` (data units; the point
// under the cursor stays under it): each interval's width × kWheelZoomStep^−notches. Zooming in
// stops at `minWidth` × `minHeight` (a few data pixels); zooming out stops where the whole
// extent is in view, and the window is then held within the extent (ClampWindowToExtent). An
// empty interval is taken as the extent's. The window is returned unchanged when it cannot
// change (already at a stop, or numbers that are not finite).
DisplayWindow WheelZoomWindow(const DisplayWindow& window, const DisplayWindow& extent,
                              XYPoint about, double notches, double minWidth, double minHeight);

// The window moved by a pixel offset of the picture it is shown in (`dx` to the right, `dy`
// downwards on the screen; dragging the picture's content by (−dx, −dy) shows the same), held
// within the extent.
DisplayWindow PanWindow(const DisplayWindow& window, const DisplayWindow& extent,
                        const PixelRect& picture, double dx, double dy);

// The data point under a client point of the overview, which shows the whole extent in
// `thumbnail`.
XYPoint OverviewToData(XYPoint client, const PixelRect& thumbnail, const DisplayWindow& extent);
// The window of the same size centred on `centre` (data units) as far as the extent allows.
DisplayWindow CentreWindowOn(const DisplayWindow& window, const DisplayWindow& extent,
                             XYPoint centre);

// The rectangle dragged with the zoom tool (tool 0), ordered so that min < max.
DisplayWindow WindowFromDrag(XYPoint start, XYPoint end);

// "Set Ma&x Display Limit" (tool 1) clicked on a valid height v: zMax = v when v ≥ zMin, else
// zMin = v.
void ApplyMaxLimitTool(double v, double& zMin, double& zMax);
// "Set M&in Display Limit" (tool 2): zMin = v when v ≤ zMax, else zMax = v.
void ApplyMinLimitTool(double v, double& zMin, double& zMax);

// The line of the line-profile tool (tool 3): the dragged points, in display units, divided by
// the interpretation scales into intrinsic coordinates.
struct ProfileLine {
    XYPoint start;
    XYPoint end;
};
ProfileLine LineFromDrag(XYPoint start, XYPoint end, double xScale, double yScale);

}  // namespace orvane
