// Zoom steps, zoom levels and display-limit tools of the 2D plots.
#include "display/DisplayWindow.h"

#include <cmath>
#include <utility>

namespace orvane {

void OrderLimits(double& low, double& high) {
    if (low > high) std::swap(low, high);
}

void TakeDialogLimits(double first, double second, bool autoscale, double& low, double& high) {
    if (autoscale) {
        low = high = 0.0;
        return;
    }
    low = first;
    high = second;
    OrderLimits(low, high);
}

DisplayWindow ResolveWindow(const DisplayWindow& window, const DisplayWindow& extent) {
    DisplayWindow w = window;
    if (w.XEmpty() || !std::isfinite(w.xMin) || !std::isfinite(w.xMax)) {
        w.xMin = extent.xMin;
        w.xMax = extent.xMax;
    }
    if (w.YEmpty() || !std::isfinite(w.yMin) || !std::isfinite(w.yMax)) {
        w.yMin = extent.yMin;
        w.yMax = extent.yMax;
    }
    OrderLimits(w.xMin, w.xMax);
    OrderLimits(w.yMin, w.yMax);
    return w;
}

DisplayWindow ZoomOut(const DisplayWindow& window) {
    const double halfWidth = window.Width() / 2, halfHeight = window.Height() / 2;
    return {window.xMin - halfWidth, window.xMax + halfWidth, window.yMin - halfHeight,
            window.yMax + halfHeight};
}

DisplayWindow ZoomIn(const DisplayWindow& window, double fraction) {
    const double dx = window.Width() * fraction, dy = window.Height() * fraction;
    return {window.xMin + dx, window.xMax - dx, window.yMin + dy, window.yMax - dy};
}

double ZoomLevel(const DisplayWindow& window, const DisplayWindow& extent) {
    if (window.XEmpty() || window.YEmpty()) return 100.0;
    return 50.0 * (extent.Width() / window.Width() + extent.Height() / window.Height());
}

DisplayWindow ZoomToLevel(const DisplayWindow& window, const DisplayWindow& extent, double level) {
    const DisplayWindow w = ResolveWindow(window, extent);
    if (!(level > 0.0) || !std::isfinite(level)) return window;
    const double current = ZoomLevel(w, extent);
    if (!(current > 0.0) || !std::isfinite(current)) return window;
    const double fraction = (1.0 - current / level) / 2.0;
    DisplayWindow zoomed = ZoomIn(w, fraction);
    if (!std::isfinite(zoomed.xMin) || !std::isfinite(zoomed.xMax) || !std::isfinite(zoomed.yMin) ||
        !std::isfinite(zoomed.yMax))
        return window;
    return zoomed;
}

DisplayWindow WindowFromDrag(XYPoint start, XYPoint end) {
    DisplayWindow w{start.x, end.x, start.y, end.y};
    OrderLimits(w.xMin, w.xMax);
    OrderLimits(w.yMin, w.yMax);
    return w;
}

void ApplyMaxLimitTool(double v, double& zMin, double& zMax) {
    if (v >= zMin)
        zMax = v;
    else
        zMin = v;
}

void ApplyMinLimitTool(double v, double& zMin, double& zMax) {
    if (v <= zMax)
        zMin = v;
    else
        zMax = v;
}

ProfileLine LineFromDrag(XYPoint start, XYPoint end, double xScale, double yScale) {
    return {{start.x / xScale, start.y / yScale}, {end.x / xScale, end.y / yScale}};
}

}  // namespace orvane
