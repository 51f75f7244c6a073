// Fit of a Transform2D to point pairs: translation, similarity, or least-squares affine map.
#include "numerics/FitToPoints.h"

#include <algorithm>
#include <cmath>

#include "numerics/Matrix.h"
#include "numerics/Svd.h"

namespace orvane {
namespace {

// Moves the transform so that it maps `source` onto `destination`.
void TranslateOnto(Transform2D& t, XYPoint destination, XYPoint source) {
    XYPoint mapped = t.ToIntrinsic(source);
    t.a[2] += destination.x - mapped.x;
    t.a[5] += destination.y - mapped.y;
    t.UpdateInverse();
}

bool FitSimilarity(Transform2D& t, const std::vector<XYPoint>& q, const std::vector<XYPoint>& p) {
    XYPoint t0 = t.ToIntrinsic(p[0]), t1 = t.ToIntrinsic(p[1]);
    if (t0 == t1) return false;
    double scale =
        std::hypot(q[0].x - q[1].x, q[0].y - q[1].y) / std::hypot(t0.x - t1.x, t0.y - t1.y);
    t.Scale(scale, scale);
    double angle =
        std::atan2(q[0].y - q[1].y, q[0].x - q[1].x) - std::atan2(t0.y - t1.y, t0.x - t1.x);
    t.Rotate(angle);
    TranslateOnto(t, q[0], p[0]);
    return true;
}

bool FitAffine(Transform2D& t, const std::vector<XYPoint>& q, const std::vector<XYPoint>& p,
               int count, ILongOperation& progress) {
    Matrix design(count, 3);
    Vector qx(count), qy(count);
    for (int i = 0; i < count; ++i) {
        design(i, 0) = p[i].x;
        design(i, 1) = p[i].y;
        design(i, 2) = 1.0;
        qx[i] = q[i].x;
        qy[i] = q[i].y;
    }
    Matrix u, v;
    Vector w;
    if (!u.Svd(design, w, v, progress)) return false;
    bool rankDeficient = DiscardSmallSingularValues(w) > 0;
    Vector x = SolveLeastSquares(u, w, v, qx);
    Vector y = SolveLeastSquares(u, w, v, qy);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
    t.a = {x[0], x[1], x[2], y[0], y[1], y[2]};
    // Sources on one line (or one point) give a map that is singular in exact arithmetic,
    // even when rounding leaves a determinant of 1e-17: keep the previous inverse, as
    // UpdateInverse does for an exactly singular map, instead of inverting rounding noise.
    if (!rankDeficient) t.UpdateInverse();
    return true;
}

}  // namespace

bool FitToPoints(Transform2D& t, const std::vector<XYPoint>& destinations,
                 const std::vector<XYPoint>& sources, const std::string& intrinsicUnits,
                 ILongOperation& op) {
    t.SetIntrinsicUnits(intrinsicUnits);
    const size_t n = sources.size(), m = destinations.size();
    if (n == 1 && m >= 1) {
        TranslateOnto(t, destinations[0], sources[0]);
        return true;
    }
    if (n == 2 && m >= 2) return FitSimilarity(t, destinations, sources);
    if (n >= 3 && m >= 3) {
        // Only complete pairs take part when the lists differ in length.
        int pairs = static_cast<int>(std::min(n, m));
        return FitAffine(t, destinations, sources, pairs, op);
    }
    return false;
}

}  // namespace orvane
