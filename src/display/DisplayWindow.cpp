// Zoom steps, zoom levels and display-limit tools of the 2D plots.
#include "display/DisplayWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvane {

void OrderLimits(double& low, double& high) {
    if (low > high) std::swap(low, high);
}

// The two dialog numbers may arrive in either order; OrderLimits fixes that unless autoscale
// replaces them.
void TakeDialogLimits(double first, double second, bool autoscale, double& low, double& high) {
    if (autoscale) {
        low = high = 0.0;
        return;
    }
    low = first;
    high = second;
    OrderLimits(low, high);
}

// Each axis is resolved on its own, so one axis can follow the extent while the other keeps its
// explicit limits.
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

// For example, 0..10 becomes −5..15.
DisplayWindow ZoomOut(const DisplayWindow& window) {
    const double halfWidth = window.Width() / 2, halfHeight = window.Height() / 2;
    return {window.xMin - halfWidth, window.xMax + halfWidth, window.yMin - halfHeight,
            window.yMax + halfHeight};
}

// For example, 0..8 with fraction 0.25 becomes 2..6, half the width. A negative fraction widens
// the window instead.
DisplayWindow ZoomIn(const DisplayWindow& window, double fraction) {
    const double dx = window.Width() * fraction, dy = window.Height() * fraction;
    return {window.xMin + dx, window.xMax - dx, window.yMin + dy, window.yMax - dy};
}

// For example, extent 0..100 with window 25..75 on both axes gives 50 · (2 + 2) = 200.
double ZoomLevel(const DisplayWindow& window, const DisplayWindow& extent) {
    if (window.XEmpty() || window.YEmpty()) return 100.0;
    return 50.0 * (extent.Width() / window.Width() + extent.Height() / window.Height());
}

DisplayWindow ZoomToLevel(const DisplayWindow& window, const DisplayWindow& extent, double level) {
    const DisplayWindow w = ResolveWindow(window, extent);
    // The negated test also rejects NaN, which fails every comparison.
    if (!(level > 0.0) || !std::isfinite(level)) return window;
    const double current = ZoomLevel(w, extent);
    if (!(current > 0.0) || !std::isfinite(current)) return window;
    // Moving each side in by f leaves width × (1 − 2f) = width × current / level, which multiplies
    // each ratio by level / current. For example, current 100 and level 200 give f = 0.25; a level
    // below current gives a negative f, which widens the window.
    const double fraction = (1.0 - current / level) / 2.0;
    DisplayWindow zoomed = ZoomIn(w, fraction);
    if (!std::isfinite(zoomed.xMin) || !std::isfinite(zoomed.xMax) || !std::isfinite(zoomed.yMin) ||
        !std::isfinite(zoomed.yMax))
        return window;
    return zoomed;
}

namespace {

// [low, low + width] moved as little as possible to lie within [lo, hi], or around it when wider.
void ClampInterval(double& low, double& high, double lo, double hi) {
    const double width = high - low;
    // When the window is narrower, low is kept in [lo, hi − width]; when it is wider, the bounds
    // swap so the window covers the extent. For example, extent 0..10 and window 8..12 give 6..10;
    // window 3..17 gives 0..14.
    const double least = std::min(lo, hi - width), most = std::max(lo, hi - width);
    low = std::clamp(low, least, most);
    high = low + width;
}

bool Finite(const DisplayWindow& w) {
    return std::isfinite(w.xMin) && std::isfinite(w.xMax) && std::isfinite(w.yMin) &&
           std::isfinite(w.yMax);
}

}  // namespace

DisplayWindow ClampWindowToExtent(const DisplayWindow& window, const DisplayWindow& extent) {
    DisplayWindow w = ResolveWindow(window, extent);
    // Any non-finite limit returns the caller's window untouched rather than a partly clamped one.
    if (!Finite(w) || !Finite(extent)) return window;
    ClampInterval(w.xMin, w.xMax, extent.xMin, extent.xMax);
    ClampInterval(w.yMin, w.yMax, extent.yMin, extent.yMax);
    return w;
}

DisplayWindow WheelZoomWindow(const DisplayWindow& window, const DisplayWindow& extent,
                              XYPoint about, double notches, double minWidth, double minHeight) {
    const DisplayWindow w = ResolveWindow(window, extent);
    if (!Finite(w) || !std::isfinite(notches) || notches == 0.0) return window;
    if (!(w.Width() > 0.0) || !(w.Height() > 0.0)) return window;
    // One notch in gives a factor of 0.8; two notches out give 1.5625.
    double factor = std::pow(kWheelZoomStep, -notches);
    if (factor < 1.0) {
        // Never narrower than the least size, and never wider than now on the way in.
        factor = std::min(1.0, std::max({factor, minWidth / w.Width(), minHeight / w.Height()}));
    } else {
        // Out until the whole extent is in view along both axes, not beyond.
        const double whole = std::max(extent.Width() / w.Width(), extent.Height() / w.Height());
        // A window already wider than the extent has a whole below 1, so the factor becomes 1 and
        // the function returns early.
        factor = std::min(factor, std::max(1.0, whole));
    }
    // A factor of exactly 1 means a stop has been reached.
    if (!std::isfinite(factor) || factor == 1.0) return window;
    // Each side's distance from `about` is scaled, so `about` keeps its place. For example, 0..10
    // about 4 with factor 0.8 gives 0.8..8.8.
    DisplayWindow zoomed{
        about.x - (about.x - w.xMin) * factor, about.x + (w.xMax - about.x) * factor,
        about.y - (about.y - w.yMin) * factor, about.y + (w.yMax - about.y) * factor};
    if (!Finite(zoomed)) return window;
    if (factor > 1.0) {
        zoomed = ClampWindowToExtent(zoomed, extent);
        // Where the window has grown to the extent's size, it is the extent, to the last bit.
        auto snap = [](double& low, double& high, double extentLow, double extentHigh) {
            const double size = extentHigh - extentLow;
            // The relative tolerance absorbs rounding from repeated wheel steps.
            if (std::fabs((high - low) - size) <= 1e-9 * size) {
                low = extentLow;
                high = extentHigh;
            }
        };
        snap(zoomed.xMin, zoomed.xMax, extent.xMin, extent.xMax);
        snap(zoomed.yMin, zoomed.yMax, extent.yMin, extent.yMax);
    }
    return zoomed;
}

DisplayWindow PanWindow(const DisplayWindow& window, const DisplayWindow& extent,
                        const PixelRect& picture, double dx, double dy) {
    const DisplayWindow w = ResolveWindow(window, extent);
    if (!(picture.width > 0.0) || !(picture.height > 0.0)) return window;
    // Pixels convert at window width per picture width; dy is negated because screen rows grow
    // downward. For example, dx 20 on a 200-pixel picture of width 10 moves the window by 1.
    const double sx = dx * w.Width() / picture.width, sy = -dy * w.Height() / picture.height;
    const DisplayWindow moved{w.xMin + sx, w.xMax + sx, w.yMin + sy, w.yMax + sy};
    if (!Finite(moved)) return window;
    return ClampWindowToExtent(moved, extent);
}

// The whole extent serves as the axis limits, since the overview always shows all of it.
XYPoint OverviewToData(XYPoint client, const PixelRect& thumbnail, const DisplayWindow& extent) {
    return {PixelToDataX(client.x, extent.xMin, extent.xMax, thumbnail),
            PixelToDataY(client.y, extent.yMin, extent.yMax, thumbnail)};
}

DisplayWindow CentreWindowOn(const DisplayWindow& window, const DisplayWindow& extent,
                             XYPoint centre) {
    const DisplayWindow w = ResolveWindow(window, extent);
    // The size comes from the resolved window, so an empty window centres a window as large as the
    // extent.
    const double halfWidth = w.Width() / 2, halfHeight = w.Height() / 2;
    const DisplayWindow moved{centre.x - halfWidth, centre.x + halfWidth, centre.y - halfHeight,
                              centre.y + halfHeight};
    if (!Finite(moved)) return window;
    return ClampWindowToExtent(moved, extent);
}

DisplayWindow WindowFromDrag(XYPoint start, XYPoint end) {
    DisplayWindow w{start.x, end.x, start.y, end.y};
    OrderLimits(w.xMin, w.xMax);
    OrderLimits(w.yMin, w.yMax);
    return w;
}

void ApplyMaxLimitTool(double v, double& zMin, double& zMax) {
    // v ≥ zMin makes the new zMax no lower than zMin; otherwise v lowers zMin instead. An ordered
    // pair therefore stays ordered.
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
    // For example, a display x of 5 with xScale 2.5 gives intrinsic 2.
    return {{start.x / xScale, start.y / yScale}, {end.x / xScale, end.y / yScale}};
}

}  // namespace orvane
