// The circular arc path.
#include "geometry/PathArc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "platform/Format.h"

namespace orvane {
namespace {

// One full revolution in radians. TotalAngle uses it to count the whole turns, and IsNear uses it
// to wrap angles into [0, 2π).
constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

// UpdateGeometry runs here so that a default arc already has its four handles (all at the centre,
// since the span is 0) and Length 0.
CPathArc::CPathArc() {
    UpdateGeometry();
}

CPathArc::CPathArc(XYPoint center, double radius, double begin_, double span_, unsigned turns)
    : Center(center), Radius(radius), begin(begin_), span(span_), full_turns(turns) {
    UpdateGeometry();
}

// Example: a drag from (0, 0) to (4, 0) gives centre (2, 0), radius 2, begin 0 and span π. The
// constructor then sets Length to 2π.
CPathArc CPathArc::FromDrag(XYPoint a, XYPoint b) {
    return CPathArc({(a.x + b.x) / 2, (a.y + b.y) / 2}, std::hypot(b.x - a.x, b.y - a.y) / 2, 0,
                    std::numbers::pi);
}

// The sign of span only sets the direction. Example: span −π/2 with one full turn gives π/2 + 2π =
// 5π/2.
double CPathArc::TotalAngle() const {
    return std::fabs(span) + kTwoPi * full_turns;
}

XYPoint CPathArc::PointAt(double t) const {
    // The parameter t in [0, 1] is spread over the total angle in the span's direction; a zero
    // span counts as positive. Example: begin 0, span −π/2, one turn, t = 1 gives θ = −5π/2.
    const double theta = begin + (span < 0 ? -1 : 1) * TotalAngle() * t;
    return {Center.x + Radius * std::cos(theta), Center.y + Radius * std::sin(theta)};
}

// Handle 0 (the centre) and any index outside 1–3 get the move cursor.
CursorShape CPathArc::HandleCursor(int index) const {
    if (index == 1) return CursorShape::NorthSouth;
    if (index == 2 || index == 3) return CursorShape::WestEast;
    return CursorShape::MoveAll;
}

// The base class shifts every handle and this shifts the centre by the same amount, so handles and
// centre stay consistent without calling UpdateGeometry.
void CPathArc::Offset(XYPoint delta) {
    CPath::Offset(delta);
    Center.x += delta.x;
    Center.y += delta.y;
}

void CPathArc::MoveHandle(int index, XYPoint point) {
    // The offsets are taken from the centre before any change. Cases 2 and 3 use them as the
    // point's direction about the centre.
    const double dx = point.x - Center.x, dy = point.y - Center.y;
    switch (index) {
        case 0:
            // Offsetting by point − Center puts the centre exactly on the point.
            Offset({dx, dy});
            break;
        case 1:
            Radius = std::hypot(dx, dy);
            break;
        case 2:
            // span is left as it is, so the end handle turns together with the start.
            begin = std::atan2(dy, dx);
            break;
        case 3:
            // Example: begin 0.5 and a point at angle 2 give span 1.5.
            span = std::atan2(dy, dx) - begin;
            break;
        default:
            // An unknown index returns before UpdateGeometry, so nothing changes.
            return;
    }
    UpdateGeometry();
}

bool CPathArc::IsNear(XYPoint point, double tolerance) const {
    const double dx = point.x - Center.x, dy = point.y - Center.y;
    // Written as a negated "<" so that a NaN distance also counts as not near.
    if (!(std::fabs(std::hypot(dx, dy) - Radius) < tolerance)) return false;
    // With at least one whole turn the arc covers every angle of the circle.
    if (full_turns != 0) return true;
    // The angle travelled from `begin` to the point in the arc's own direction, so that arcs
    // running clockwise or across the +X axis are found all along their length.
    const double alpha = std::atan2(dy, dx);
    // Example: begin 3, span 1 (across ±π), point at α = −3. Then α − begin = −6, fmod gives −6,
    // and adding 2π gives about 0.283, which lies inside (0, 1), so the point is near.
    double travelled = std::fmod(span < 0 ? begin - alpha : alpha - begin, kTwoPi);
    if (travelled < 0) travelled += kTwoPi;
    // The strict bounds leave out the exact start and end angles.
    return 0 < travelled && travelled < std::fabs(span);
}

// Handle 1 sits at the middle of span alone; full_turns moves no handle and only lengthens Length.
// Example: radius 2, span π, one turn gives Length 3π·2 = 6π.
void CPathArc::UpdateGeometry() {
    const double cx = Center.x, cy = Center.y, r = Radius;
    const double middle = begin + span / 2, end = begin + span;
    handles = {{cx, cy},
               {cx + r * std::cos(middle), cy + r * std::sin(middle)},
               {cx + r * std::cos(begin), cy + r * std::sin(begin)},
               {cx + r * std::cos(end), cy + r * std::sin(end)}};
    Length = TotalAngle() * Radius;
}

// full_turns is written through Format with %u, which matches its unsigned type.
void CPathArc::XmlAddAngle(XmlElement parent, double begin, double span, unsigned full_turns) {
    XmlElement angle = parent.append_child("Angle");
    XmlSetAttribute(angle, "begin", begin);
    XmlSetAttribute(angle, "span", span);
    angle.append_attribute("full_turns").set_value(Format("%u", full_turns).c_str());
}

void CPathArc::XmlReadAngle(XmlElement angle, double& begin, double& span, unsigned& full_turns) {
    begin = XmlAttributeDouble(angle, "begin");
    span = XmlAttributeDouble(angle, "span");
    // The count is read as a signed decimal number. A negative count of revolutions means
    // none (the direction is the sign of the span); a count beyond 32 bits is taken as the
    // largest. Every count written reads back as it was; even the largest keeps every use
    // of it finite.
    full_turns = 0;
    // A missing attribute leaves full_turns at 0.
    if (pugi::xml_attribute turns = angle.attribute("full_turns")) {
        // strtoll reads base 10 and stops at the first non-digit; text with no number reads as 0.
        // Examples: "-3" gives 0 after the clamp, and "5000000000" gives 4294967295.
        const long long n = std::strtoll(turns.value(), nullptr, 10);
        full_turns = static_cast<unsigned>(std::clamp<long long>(n, 0, UINT32_MAX));
    }
}

// The cast fixes the turn count at 32 bits. Load must read the same fields in this same order.
void CPathArc::Store(Archive& ar) const {
    ar << Radius << Center.x << Center.y << begin << span << static_cast<uint32_t>(full_turns);
}

void CPathArc::Load(Archive& ar) {
    uint32_t turns = 0;
    // The count is read into a fixed-width local, then assigned to the unsigned member.
    ar >> Radius >> Center.x >> Center.y >> begin >> span >> turns;
    full_turns = turns;
    // Handles and Length are not stored, so they are rebuilt here from the values just read.
    UpdateGeometry();
}

void CPathArc::XmlStoreChildren(XmlElement element) const {
    XmlAddPoint(element, "Center", Center);
    XmlAddNumber(element, "Radius", Radius);
    XmlAddAngle(element, begin, span, full_turns);
}

void CPathArc::XmlLoadChildren(XmlElement element) {
    // The cursor searches forward, so children found out of the written order can be missed.
    XmlChildCursor cursor(element);
    bool any = false;
    if (XmlElement center = cursor.Find("Center")) {
        Center = XmlPoint(center);
        any = true;
    }
    if (XmlElement radius = cursor.Find("Radius")) {
        Radius = XmlTextDouble(radius);
        any = true;
    }
    if (XmlElement angle = cursor.Find("Angle")) {
        XmlReadAngle(angle, begin, span, full_turns);
        any = true;
    }
    // With no known child found, the values and geometry stay as constructed.
    if (any) UpdateGeometry();
}

}  // namespace orvane
