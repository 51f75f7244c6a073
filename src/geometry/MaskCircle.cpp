// The circular mask primitive.
#include "geometry/MaskCircle.h"

#include <cmath>
#include <limits>

namespace orvane {
namespace {

// Scales the tolerance `e` in RowWindows.
constexpr double kEps = std::numeric_limits<double>::epsilon();

}  // namespace

// Builds the handles from the default centre and radius, so a new circle has all five.
CMaskCircle::CMaskCircle() {
    UpdateHandles();
}

CMaskCircle::CMaskCircle(XYPoint center, double radius) : Center(center), Radius(radius) {
    UpdateHandles();
}

// A drag from (0, 0) to (6, 8) gives centre (3, 4) and radius 5.
CMaskCircle CMaskCircle::FromDrag(XYPoint a, XYPoint b) {
    return CMaskCircle({(a.x + b.x) / 2, (a.y + b.y) / 2}, std::hypot(b.x - a.x, b.y - a.y) / 2);
}

// Handles are stored copies, so this must run after Center or Radius is changed directly.
void CMaskCircle::UpdateHandles() {
    const double cx = Center.x, cy = Center.y, r = Radius;
    handles = {{cx, cy}, {cx - r, cy}, {cx + r, cy}, {cx, cy - r}, {cx, cy + r}};
}

CursorShape CMaskCircle::HandleCursor(int index) const {
    if (index == 1 || index == 2) return CursorShape::WestEast;
    if (index == 3 || index == 4) return CursorShape::NorthSouth;
    return CursorShape::MoveAll;
}

void CMaskCircle::Offset(XYPoint delta) {
    CMaskPrimitive::Offset(delta);
    Center.x += delta.x;
    Center.y += delta.y;
}

// An index out of range is ignored. Any handle other than 0 sets the radius from its distance to
// the centre in any direction, so dragging handle 1 to (cx, cy + 3) gives radius 3.
void CMaskCircle::MoveHandle(int index, XYPoint point) {
    if (index < 0 || static_cast<size_t>(index) >= handles.size()) return;
    if (index == 0) {
        Offset({point.x - Center.x, point.y - Center.y});
        return;
    }
    Radius = std::hypot(point.x - Center.x, point.y - Center.y);
    UpdateHandles();
}

bool CMaskCircle::Geometric(XYPoint p) const {
    return std::hypot(p.x - Center.x, p.y - Center.y) < Radius;
}

// The row is the set of points origin + t × step, with t the column. t0 is the column nearest the
// centre and d2 is the squared distance of the row from it. The windows hold the columns within
// about e of the circle's edge; the columns outside them are decided by single tests. With centre
// (0, 0), r = 5, origin (−10, 3) and step (1, 0): t0 = 10 and d2 = 9, which puts the windows
// around columns 6 and 14.
bool CMaskCircle::RowWindows(const MaskRowLine& line, std::vector<MaskRowWindow>& windows) const {
    const double r = Radius, cx = Center.x, cy = Center.y;
    if (!std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy)) return false;
    // With no windows, a single test decides the whole row.
    if (!(r > 0)) return true;  // nothing is strictly inside
    const double sx = line.step.x, sy = line.step.y;
    const double s2 = sx * sx + sy * sy;
    if (s2 == 0) return true;  // every point of the row is the same point
    // Points farther than e from the circle are decided the same by the exact test,
    // whatever its rounding; the zone between is left to it.
    const double e = 2 * line.error + 64 * kEps * (line.extent + std::fabs(cx) + std::fabs(cy) + r);
    // Work relative to the centre so that far-away origins cost no precision.
    const double qx = line.origin.x - cx, qy = line.origin.y - cy;
    const double t0 = -(qx * sx + qy * sy) / s2;
    const double wx = qx + t0 * sx, wy = qy + t0 * sy;
    const double d2 = wx * wx + wy * wy;
    const double outer = (r + e) * (r + e) - d2;
    // Overflow gives false, so every column is tested.
    if (!std::isfinite(t0) || !std::isfinite(outer) || !std::isfinite(s2)) return false;
    if (!(outer > 0)) return true;  // the whole line lies clearly outside
    const double len = std::sqrt(s2);
    const double hi = std::sqrt(outer) / len;
    // Widens the windows so that rounding in the column values cannot drop a column near the edge.
    const double pad = 1e-12 * (std::fabs(t0) + hi + 1);
    const double innerRadius = r - e;
    // When the row passes well inside, there are two windows, one at each crossing; otherwise a
    // single window covers the whole chord.
    const double inner = innerRadius > 0 ? innerRadius * innerRadius - d2 : -1.0;
    if (inner > 0) {
        const double lo = std::sqrt(inner) / len;
        windows.push_back({t0 - hi - pad, t0 - lo + pad});
        windows.push_back({t0 + lo - pad, t0 + hi + pad});
    } else {
        windows.push_back({t0 - hi - pad, t0 + hi + pad});
    }
    return true;
}

void CMaskCircle::XmlStoreChildren(XmlElement element) const {
    XmlAddPoint(element, "Center", Center);
    XmlAddNumber(element, "Radius", Radius);
}

// A missing child keeps the current value; the handles are rebuilt either way.
void CMaskCircle::XmlLoadChildren(XmlElement element) {
    XmlChildCursor cursor(element);
    if (XmlElement center = cursor.Find("Center")) Center = XmlPoint(center);
    if (XmlElement radius = cursor.Find("Radius")) Radius = XmlTextDouble(radius);
    UpdateHandles();
}

// The field order Radius, x, y must match LoadFields.
void CMaskCircle::StoreFields(Archive& ar) const {
    ar << Radius << Center.x << Center.y;
}

void CMaskCircle::LoadFields(Archive& ar) {
    ar >> Radius >> Center.x >> Center.y;
    UpdateHandles();
}

}  // namespace orvane
