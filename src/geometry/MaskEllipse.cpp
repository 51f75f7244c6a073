// The elliptical mask primitive.
#include "geometry/MaskEllipse.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// Where the line origin + t·step runs inside the ellipse u²/a² + v²/(a² − c²) < 1 of local
// coordinates (u0 + t·su, v0 + t·sv): t in (t0 − h, t0 + h). False when it stays outside.
bool Chord(double a, double c, double u0, double v0, double su, double sv, double& t0, double& h) {
    const double a2 = a * a;
    const double b2 = (a - c) * (a + c);
    if (!(b2 > 0)) return false;
    const double alpha = su * su / a2 + sv * sv / b2;
    const double beta = u0 * su / a2 + v0 * sv / b2;
    t0 = -beta / alpha;
    const double uf = u0 + t0 * su, vf = v0 + t0 * sv;
    const double g0 = uf * uf / a2 + vf * vf / b2 - 1;
    if (!(g0 < 0)) return false;
    h = std::sqrt(-g0 / alpha);
    return true;
}

}  // namespace

CMaskEllipse::CMaskEllipse() {
    UpdateGeometry();
}

CMaskEllipse::CMaskEllipse(XYPoint center, XYPoint major, double minor)
    : Center(center), Major(major), Minor(minor) {
    UpdateGeometry();
}

CMaskEllipse CMaskEllipse::FromDrag(XYPoint a, XYPoint b) {
    const double half = std::hypot(b.x - a.x, b.y - a.y) / 2;
    return CMaskEllipse({(a.x + b.x) / 2, (a.y + b.y) / 2}, a, std::sqrt(0.5) * half);
}

void CMaskEllipse::UpdateGeometry() {
    const double dx = Major.x - Center.x, dy = Major.y - Center.y;
    semiMajor = std::sqrt(dx * dx + dy * dy);
    majorAngle = std::atan2(dy, dx);
    if (semiMajor < std::fabs(Minor)) {
        // The "minor" axis is the longer one: the foci lie across the Major direction.
        focalDistance = std::sqrt(Minor * Minor - semiMajor * semiMajor);
        const double s = std::sin(majorAngle), c = std::cos(majorAngle);
        focus1 = {Center.x + s * focalDistance, Center.y - c * focalDistance};
        focus2 = {Center.x - s * focalDistance, Center.y + c * focalDistance};
    } else {
        focalDistance = std::sqrt(semiMajor * semiMajor - Minor * Minor);
        if (semiMajor > 0) {
            const double k = focalDistance / semiMajor;
            focus1 = {Center.x + dx * k, Center.y + dy * k};
            focus2 = {Center.x - dx * k, Center.y - dy * k};
        } else {
            // Zero size: both foci at the centre, and no point is inside.
            focus1 = focus2 = Center;
        }
    }
    UpdateHandles();
}

void CMaskEllipse::UpdateHandles() {
    const double s = std::sin(majorAngle), c = std::cos(majorAngle);
    const double cx = Center.x, cy = Center.y;
    handles = {{cx, cy},
               Major,
               {2 * cx - Major.x, 2 * cy - Major.y},
               {cx - s * Minor, cy + c * Minor},
               {cx + s * Minor, cy - c * Minor}};
}

CursorShape CMaskEllipse::HandleCursor(int index) const {
    if (index == 1 || index == 2) return CursorShape::WestEast;
    if (index == 3 || index == 4) return CursorShape::NorthSouth;
    return CursorShape::MoveAll;
}

void CMaskEllipse::Offset(XYPoint delta) {
    CMaskPrimitive::Offset(delta);
    Center.x += delta.x;
    Center.y += delta.y;
    Major.x += delta.x;
    Major.y += delta.y;
    UpdateGeometry();
}

void CMaskEllipse::MoveHandle(int index, XYPoint point) {
    if (index < 0 || static_cast<size_t>(index) >= handles.size()) return;
    if (index == 0) {
        Offset({point.x - Center.x, point.y - Center.y});
        return;
    }
    if (index == 1 || index == 2)
        Major = point;
    else if (index == 3 || index == 4)
        Minor = std::hypot(point.x - Center.x, point.y - Center.y);
    UpdateGeometry();
}

bool CMaskEllipse::Geometric(XYPoint p) const {
    // The absolute value keeps a negative Minor (typed into the dialog or read from a
    // file) the same ellipse that is drawn, instead of an empty one.
    const double b = std::max(std::fabs(Minor), semiMajor);
    return std::hypot(p.x - focus1.x, p.y - focus1.y) + std::hypot(p.x - focus2.x, p.y - focus2.y) <
           2 * b;
}

bool CMaskEllipse::RowWindows(const MaskRowLine& line, std::vector<MaskRowWindow>& windows) const {
    const double b = std::max(std::fabs(Minor), semiMajor);
    const double f1x = focus1.x, f1y = focus1.y, f2x = focus2.x, f2y = focus2.y;
    if (!std::isfinite(b) || !std::isfinite(f1x) || !std::isfinite(f1y) || !std::isfinite(f2x) ||
        !std::isfinite(f2y))
        return false;
    if (!(b > 0)) return true;  // nothing is strictly inside
    const double sx = line.step.x, sy = line.step.y;
    if (sx == 0 && sy == 0) return true;  // every point of the row is the same point
    // The exact test's sum of distances is off by at most e/2 on each side: points whose
    // true sum differs from 2b by more than e are decided the same by it. The zone between
    // the confocal ellipses of semi-major b ± e is left to the exact test.
    const double e = 4 * line.error + 128 * kEps *
                                          (line.extent + std::fabs(f1x) + std::fabs(f1y) +
                                           std::fabs(f2x) + std::fabs(f2y) + b);
    const double fx = f1x - f2x, fy = f1y - f2y;
    const double twoC = std::sqrt(fx * fx + fy * fy);
    const double c = twoC / 2;
    // Needle-thin ellipses are left to the exact test.
    if (b - c < 1e3 * e) return false;
    const double ex = twoC > 0 ? fx / twoC : 1.0, ey = twoC > 0 ? fy / twoC : 0.0;
    const double zx = (f1x + f2x) / 2, zy = (f1y + f2y) / 2;
    const double qx = line.origin.x - zx, qy = line.origin.y - zy;
    const double u0 = qx * ex + qy * ey, v0 = -qx * ey + qy * ex;
    const double su = sx * ex + sy * ey, sv = -sx * ey + sy * ex;

    double to = 0, ho = 0;
    if (!Chord(b + e, c, u0, v0, su, sv, to, ho)) {
        if (!std::isfinite(to) || !std::isfinite(u0) || !std::isfinite(v0)) return false;
        return true;  // the whole line lies clearly outside
    }
    if (!std::isfinite(to) || !std::isfinite(ho)) return false;
    const double pad = 1e-12 * (std::fabs(to) + ho + 1);
    double ti = 0, hi = 0;
    if (b - e > c && Chord(b - e, c, u0, v0, su, sv, ti, hi)) {
        if (!std::isfinite(ti) || !std::isfinite(hi)) return false;
        windows.push_back({to - ho - pad, ti - hi + pad});
        windows.push_back({ti + hi - pad, to + ho + pad});
    } else {
        windows.push_back({to - ho - pad, to + ho + pad});
    }
    return true;
}

void CMaskEllipse::XmlStoreChildren(XmlElement element) const {
    XmlAddPoint(element, "Center", Center);
    XmlAddPoint(element, "Major", Major);
    XmlAddNumber(element, "Minor", Minor);
}

void CMaskEllipse::XmlLoadChildren(XmlElement element) {
    XmlChildCursor cursor(element);
    if (XmlElement center = cursor.Find("Center")) Center = XmlPoint(center);
    if (XmlElement major = cursor.Find("Major")) Major = XmlPoint(major);
    if (XmlElement minor = cursor.Find("Minor")) Minor = XmlTextDouble(minor);
    UpdateGeometry();
}

void CMaskEllipse::StoreFields(Archive& ar) const {
    ar << Center.x << Center.y << Major.x << Major.y << Minor;
}

void CMaskEllipse::LoadFields(Archive& ar) {
    ar >> Center.x >> Center.y >> Major.x >> Major.y >> Minor;
    UpdateGeometry();
}

}  // namespace orvane
