// Grid growth and origin shifts of a grid's coordinate data.
#include "operations/GridHelpers.h"

#include <algorithm>
#include <cmath>

namespace orvane {

bool GrowGrid(const Transform2D& target, GridSize targetSize, const Transform2D& source,
              GridSize sourceSize, int64_t maxPixels, GrownGrid& grid) {
    // finite is kept across both passes. std::min and std::max drop a NaN passed as their second
    // argument, so a NaN corner would otherwise go unnoticed.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    bool finite = true;
    auto extend = [&](XYPoint p) {
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    auto extendByCorners = [&](const Transform2D& t, GridSize size) {
        const double w = size.width, h = size.height;
        for (XYPoint corner : {XYPoint{0, 0}, XYPoint{w, 0}, XYPoint{w, h}, XYPoint{0, h}})
            extend(t.ToIntrinsic(corner));
    };
    extendByCorners(target, targetSize);
    extendByCorners(source, sourceSize);
    // The union is bounded by an axis-aligned box in intrinsic coordinates, and that box's corners
    // are taken to target pixels. A rotated target therefore gets a grid that covers the whole
    // box.
    const XYPoint box[4] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    minX = minY = INFINITY;
    maxX = maxY = -INFINITY;
    for (XYPoint corner : box) extend(target.ToPixel(corner));
    // Example with an identity target transform: a 100×100 target and a 100×100 source whose
    // intrinsic x starts at −10.5 give ox = −11 and cols = 100 − (−11) = 111.
    const double ox = std::floor(minX), oy = std::floor(minY);
    const double cols = std::ceil(maxX) - ox, rows = std::ceil(maxY) - oy;
    // The test is written negated so that a NaN fails it. The area is compared in double, so a
    // large grid cannot overflow an integer.
    if (!(finite && std::fabs(ox) < 1e9 && std::fabs(oy) < 1e9 && cols >= 1 && rows >= 1 &&
          cols * rows <= static_cast<double>(maxPixels)))
        return false;
    grid = {static_cast<int>(ox), static_cast<int>(oy), static_cast<int>(rows),
            static_cast<int>(cols)};
    return true;
}

void ShiftGridOrigin(ICoordinateData& data, double ox, double oy) {
    for (XYPointSet& group : data.GetFiducialGroups())
        for (XYPoint& p : group) {
            p.x -= ox;
            p.y -= oy;
        }
    Transform2D& t = data.GetTransform2D();
    // For an affine T, T(p + o) = T(p) + T(o) − T(0). Both points are taken before a[2] and a[5]
    // change. Example: with an identity T and origin (5, −3), the new pixel (0, 0) maps to
    // intrinsic (5, −3).
    XYPoint moved = t.ToIntrinsic({ox, oy});
    XYPoint origin = t.ToIntrinsic({0.0, 0.0});
    t.a[2] += moved.x - origin.x;
    t.a[5] += moved.y - origin.y;
    // Keeps the inverse coefficients, which Affine::Inverse reads, in step with the new
    // translation.
    t.UpdateInverse();
}

}  // namespace orvane
