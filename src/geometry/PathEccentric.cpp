// The eccentric path.
#include "geometry/PathEccentric.h"

#include <cmath>
#include <numbers>

#include "geometry/PathArc.h"

namespace orvane {
namespace {

// The pivot arm's circle and angle range: the eccentric path's handles, drags and hit test
// are those of this arc.
CPathArc PivotArc(const CPathEccentric& p) {
    // The temporary arc is built from the eccentric path's pivot values; its constructor works out
    // the four handles that the eccentric path borrows.
    return CPathArc(p.Center, p.Pivot_Length, p.begin, p.span, p.full_turns);
}

}  // namespace

CPathEccentric::CPathEccentric() {
    // Builds the handles and Length for the default values. The zero span gives Length 0.
    UpdateGeometry();
}

CPathEccentric CPathEccentric::FromDrag(XYPoint a, XYPoint b) {
    // Every field is set before a single UpdateGeometry, so the handles and Length match the drag.
    // Example: a drag from (0, 0) to (2, 0) gives centre (1, 0) and pivot length 1.
    CPathEccentric p;
    p.Center = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    p.Pivot_Length = std::hypot(b.x - a.x, b.y - a.y) / 2;
    p.Arm_Ratio = 1.0;
    p.begin = 0;
    p.span = std::numbers::pi;
    p.full_turns = 0;
    p.ratio = 5.0;
    p.amplitude = 0.5;
    p.offset = 0;
    p.UpdateGeometry();
    return p;
}

double CPathEccentric::TotalAngle() const {
    // Same rule as the arc: |span| plus 2π for each whole turn.
    return std::fabs(span) + 2 * std::numbers::pi * full_turns;
}

XYPoint CPathEccentric::PointAt(double t) const {
    // θ follows the arc's rule for t.
    const double theta = begin + (span < 0 ? -1 : 1) * TotalAngle() * t;
    const double phi = amplitude * std::sin(ratio * theta) + offset;
    // Worked number: with k = 1 and φ = 0, the two arms cancel and the point is the centre itself.
    const double r = Pivot_Length, k = Arm_Ratio;
    return {Center.x + r * (std::cos(theta) - k * std::cos(theta + phi)),
            Center.y + r * (std::sin(theta) - k * std::sin(theta + phi))};
}

CursorShape CPathEccentric::HandleCursor(int index) const {
    // The handle layout is the arc's, so the cursor for each handle is too.
    return PivotArc(*this).HandleCursor(index);
}

void CPathEccentric::Offset(XYPoint delta) {
    // The handles and centre move by the same delta, so no recompute is needed.
    CPath::Offset(delta);
    Center.x += delta.x;
    Center.y += delta.y;
}

void CPathEccentric::MoveHandle(int index, XYPoint point) {
    // Checked before building the temporary arc, so a bad index costs nothing and changes nothing.
    if (index < 0 || index > 3) return;
    CPathArc pivot = PivotArc(*this);
    // The arc applies its own drag rules. The four values copied back below are the only ones a
    // handle can change; full_turns and the arm values stay as they were.
    pivot.MoveHandle(index, point);
    Center = pivot.Center;
    Pivot_Length = pivot.Radius;
    begin = pivot.begin;
    span = pivot.span;
    UpdateGeometry();
}

bool CPathEccentric::IsNear(XYPoint point, double tolerance) const {
    // Only the pivot circle and its angle range are tested, with the arc's strict span bounds.
    return PivotArc(*this).IsNear(point, tolerance);
}

void CPathEccentric::UpdateGeometry() {
    // The handles are copied from the temporary pivot arc.
    handles = PivotArc(*this).handles;
    // Chords from t = 0 while t ≤ 1, t advanced by repeated addition: 100 (or 1000) chords,
    // the last ending a rounding error past 1. The step is fixed, so the loop is bounded
    // whatever the path's values (non-finite ones give a non-finite length).
    const double step = full_turns != 0 ? 0.001 : 0.01;
    // Each chord runs from the previous end point to PointAt(t + step), so the chords join end to
    // end. Example: the first chord runs from PointAt(0) to PointAt(0.01).
    double length = 0;
    XYPoint a = PointAt(0);
    for (double t = 0; t <= 1; t += step) {
        const XYPoint b = PointAt(t + step);
        length += std::hypot(b.x - a.x, b.y - a.y);
        a = b;
    }
    Length = length;
}

void CPathEccentric::Store(Archive& ar) const {
    // The pivot fields are written in the arc's order, then the four eccentric values. Load reads
    // the same order.
    ar << Pivot_Length << Center.x << Center.y << begin << span
       << static_cast<uint32_t>(full_turns);
    ar << Arm_Ratio << amplitude << offset << ratio;
}

void CPathEccentric::Load(Archive& ar) {
    uint32_t turns = 0;
    ar >> Pivot_Length >> Center.x >> Center.y >> begin >> span >> turns;
    ar >> Arm_Ratio >> amplitude >> offset >> ratio;
    full_turns = turns;
    // Handles and Length are derived, not stored, so they are recomputed.
    UpdateGeometry();
}

void CPathEccentric::XmlStoreChildren(XmlElement element) const {
    XmlAddPoint(element, "Center", Center);
    XmlAddNumber(element, "Pivot_Length", Pivot_Length);
    XmlAddNumber(element, "Arm_Ratio", Arm_Ratio);
    CPathArc::XmlAddAngle(element, begin, span, full_turns);
    // The three shape values go as attributes of one Eccentric element, written last. The loader
    // searches for it last as well.
    XmlElement eccentric = element.append_child("Eccentric");
    XmlSetAttribute(eccentric, "amplitude", amplitude);
    XmlSetAttribute(eccentric, "offset", offset);
    XmlSetAttribute(eccentric, "ratio", ratio);
}

void CPathEccentric::XmlLoadChildren(XmlElement element) {
    XmlChildCursor cursor(element);
    bool any = false;
    if (XmlElement center = cursor.Find("Center")) {
        Center = XmlPoint(center);
        any = true;
    }
    if (XmlElement pivot = cursor.Find("Pivot_Length")) {
        Pivot_Length = XmlTextDouble(pivot);
        any = true;
    }
    if (XmlElement arm = cursor.Find("Arm_Ratio")) {
        Arm_Ratio = XmlTextDouble(arm);
        any = true;
    }
    if (XmlElement angle = cursor.Find("Angle")) {
        CPathArc::XmlReadAngle(angle, begin, span, full_turns);
        any = true;
    }
    if (XmlElement eccentric = cursor.Find("Eccentric")) {
        // Missing attributes read the same way as the Angle attributes.
        amplitude = XmlAttributeDouble(eccentric, "amplitude");
        offset = XmlAttributeDouble(eccentric, "offset");
        ratio = XmlAttributeDouble(eccentric, "ratio");
        any = true;
    }
    // When no child is found, the path keeps its constructed values.
    if (any) UpdateGeometry();
}

}  // namespace orvane
