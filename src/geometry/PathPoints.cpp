// The freeform path.
#include "geometry/PathPoints.h"

#include <cmath>

namespace orvane {
namespace {

// The foot of the perpendicular from `p` on the segment a → b: its parameter u along the
// segment (0 at a, 1 at b) and the distance from p to it. False for a segment of length 0.
bool Foot(XYPoint a, XYPoint b, XYPoint p, double& u, double& distance) {
    // Computes u as the projection of p onto the infinite line through a and b, without clamping,
    // so u can fall outside 0…1. For a = (0, 0), b = (2, 0), p = (1, 3): length2 = 4, u = 0.5 and
    // distance = 3.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // The negated test also rejects a NaN length, not only zero.
    if (!(length2 > 0)) return false;
    u = (dx * (p.x - a.x) + dy * (p.y - a.y)) / length2;
    distance = std::hypot(p.x - (a.x + u * dx), p.y - (a.y + u * dy));
    return true;
}

}  // namespace

CPathPoints::CPathPoints(std::vector<XYPoint> points) {
    handles = std::move(points);
    // Length must match the new handles before PointAt or IsNear is used.
    UpdateGeometry();
}

XYPoint CPathPoints::PointAt(double t) const {
    if (handles.empty()) return {0.0, 0.0};
    // The negated comparison sends NaN as well as t ≤ 0 to the first point.
    if (!(t > 0)) return handles.front();
    const double target = Length * t;
    double end = 0;
    for (size_t i = 1; i < handles.size(); ++i) {
        const XYPoint& a = handles[i - 1];
        const XYPoint& b = handles[i];
        const double segment = std::hypot(b.x - a.x, b.y - a.y);
        end += segment;
        // A zero-length segment never gets here first, because end does not grow past target on
        // it, so the division below never divides by zero.
        if (end > target) {
            // h is the fraction of the segment still left before b. For (0,0), (3,0), (3,4) and t
            // = 0.5: target = 3.5, end = 7, h = 0.875, which gives (3, 0.5).
            const double h = (end - target) / segment;
            return {b.x - h * (b.x - a.x), b.y - h * (b.y - a.y)};
        }
    }
    // At or past the end (t ≥ 1), and for a path of length 0: the last point.
    return handles.back();
}

void CPathPoints::InsertVertex(int index, XYPoint point) {
    CPath::InsertVertex(index, point);
    UpdateGeometry();
}

bool CPathPoints::RemoveVertex(int index) {
    // Length is recomputed only when the base class reports a removal.
    if (!CPath::RemoveVertex(index)) return false;
    UpdateGeometry();
    return true;
}

void CPathPoints::MoveHandle(int index, XYPoint point) {
    // An out-of-range index is ignored, and Length stays as it is.
    if (index < 0 || static_cast<size_t>(index) >= handles.size()) return;
    handles[static_cast<size_t>(index)] = point;
    UpdateGeometry();
}

bool CPathPoints::IsNear(XYPoint point, double tolerance) const {
    for (size_t i = 1; i < handles.size(); ++i) {
        double u = 0, distance = 0;
        // Requiring strictly 0 < u < 1 means a point beside a vertex, or beyond a segment's end,
        // matches no segment.
        if (Foot(handles[i - 1], handles[i], point, u, distance) && 0 < u && u < 1 &&
            distance < tolerance)
            return true;
    }
    return false;
}

void CPathPoints::UpdateGeometry() {
    double length = 0;
    for (size_t i = 1; i < handles.size(); ++i)
        length += std::hypot(handles[i].x - handles[i - 1].x, handles[i].y - handles[i - 1].y);
    Length = length;
}

int CPathPoints::InsertionIndex(XYPoint point) const {
    // Nearer than this bound, or the point goes to the front.
    double best = 4294967295.0;
    int index = 0;
    for (size_t i = 1; i < handles.size(); ++i) {
        double u = 0, distance = 0;
        if (Foot(handles[i - 1], handles[i], point, u, distance) && 0 < u && u < 1 &&
            distance < best) {
            best = distance;
            // i is the segment's end index, so inserting there places the point between handles i
            // − 1 and i.
            index = static_cast<int>(i);
        }
    }
    return index;
}

void CPathPoints::Store(Archive& ar) const {
    ar << static_cast<int32_t>(handles.size());
    for (const XYPoint& p : handles) ar << p.x << p.y;
}

void CPathPoints::Load(Archive& ar) {
    int32_t n = 0;
    ar >> n;
    // Each point takes 16 bytes (two float64), so a count above Remaining()/16 cannot be read.
    // This check comes before any allocation. With 40 bytes left, at most 2 points pass.
    if (n < 0 || static_cast<uint64_t>(n) > ar.Remaining() / 16)
        throw ArchiveError(ArchiveError::Cause::BadCount, "point count exceeds the archive");
    std::vector<XYPoint> points(static_cast<size_t>(n));
    for (XYPoint& p : points) ar >> p.x >> p.y;
    // handles changes only after every point has been read into the temporary vector.
    handles = std::move(points);
    UpdateGeometry();
}

void CPathPoints::XmlStoreChildren(XmlElement element) const {
    XmlElement set = element.append_child("point_set");
    for (const XYPoint& p : handles) XmlAddPoint(set, "point", p);
}

void CPathPoints::XmlLoadChildren(XmlElement element) {
    XmlChildCursor cursor(element);
    XmlElement set = cursor.Find("point_set");
    // Without a point_set child, the existing points and Length are kept.
    if (!set) return;
    handles.clear();
    // A point element that lacks X or Y gets 0 for that coordinate.
    for (XmlElement point : set.children("point")) handles.push_back(XmlPoint(point));
    UpdateGeometry();
}

}  // namespace orvane
