// The coordinate origin against the outline of the valid pixels.
#include "operations/OriginCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvane {

namespace {

double Cross(const XYPoint& o, const XYPoint& a, const XYPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of `points`, counter-clockwise (in a y-down frame: clockwise on screen),
// without repeated or collinear points; Andrew's monotone chain.
std::vector<XYPoint> ConvexHull(std::vector<XYPoint> points) {
    std::sort(points.begin(), points.end(), [](const XYPoint& a, const XYPoint& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    points.erase(
        std::unique(points.begin(), points.end(),
                    [](const XYPoint& a, const XYPoint& b) { return a.x == b.x && a.y == b.y; }),
        points.end());
    if (points.size() < 3) return points;
    std::vector<XYPoint> hull(2 * points.size());
    size_t k = 0;
    for (const XYPoint& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

}  // namespace

bool OriginOutsideValidData(const ISurface& surface) {
    // The corners of each row's run from its first to its last valid pixel: their hull is the
    // outline of the data with every hole and bay filled in.
    const GridSize size = surface.GetSize();
    std::vector<XYPoint> corners;
    for (int r = 0; r < size.height; ++r) {
        int first = -1, last = -1;
        for (int c = 0; c < size.width; ++c) {
            if (surface.IsInvalid(r, c)) continue;
            if (first < 0) first = c;
            last = c;
        }
        if (first < 0) continue;
        for (double y : {static_cast<double>(r), r + 1.0}) {
            corners.push_back({static_cast<double>(first), y});
            corners.push_back({last + 1.0, y});
        }
    }
    if (corners.empty()) return false;
    const std::vector<XYPoint> hull = ConvexHull(std::move(corners));
    const XYPoint origin = surface.Transform().ToPixel({0.0, 0.0});
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return true;
    // Inside (or on the edge of) a convex polygon: on the same side of every edge. A tolerance
    // of a billionth of a pixel keeps the edges themselves inside.
    for (size_t i = 0; i < hull.size(); ++i) {
        const XYPoint& a = hull[i];
        const XYPoint& b = hull[(i + 1) % hull.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (Cross(a, b, origin) < -1e-9 * length) return true;
    }
    return false;
}

XYPoint MoveOriginToCentroid(ISurface& surface) {
    Transform2D& t = surface.GetTransform2D();
    const XYPoint centroid = t.ToIntrinsic(surface.GetCentroid());
    t.a[2] -= centroid.x;
    t.a[5] -= centroid.y;
    t.UpdateInverse();
    return centroid;
}

}  // namespace orvane
