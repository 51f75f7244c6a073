// The circular arc path: a centre, a radius and an angle range with whole turns.
#pragma once

#include "geometry/Path.h"

namespace orvane {

// The arc runs from angle `begin` over `span` (radians; a negative span runs towards
// decreasing angles) plus `full_turns` complete revolutions in the same direction.
// Handles: 0 the centre; 1 on the circle in the middle of the span; 2 the start point;
// 3 the end point of the span.
class CPathArc : public CPath {
public:
    // Centre (0, 0), radius 1, no span: Length 0.
    CPathArc();
    CPathArc(XYPoint center, double radius, double begin, double span, unsigned full_turns = 0);
    // The arc drawn by a drag from A to B: centre (A + B)/2, radius |B − A|/2, a half turn
    // from angle 0.
    static CPathArc FromDrag(XYPoint a, XYPoint b);

    XYPoint Center{0.0, 0.0};
    double Radius = 1.0;
    double begin = 0.0;
    double span = 0.0;
    unsigned full_turns = 0;

    // |span| + 2π·full_turns.
    double TotalAngle() const;
    XYPoint PointAt(double t) const override;

    const char* ClassName() const override { return "CPathArc"; }
    const char* XmlType() const override { return "Arc_Path"; }
    const char* Name() const override { return "Circular Arc"; }
    CursorShape HandleCursor(int index) const override;
    void Offset(XYPoint delta) override;
    // 0 moves the arc; 1 sets the radius to |point − Center|; 2 sets `begin` and 3 the end
    // of the span to the point's angle about the centre, atan2 in (−π, π] (`span` = angle −
    // begin). Other indices are ignored.
    void MoveHandle(int index, XYPoint point) override;
    // Within `tolerance` of the circle and, unless there are full turns, strictly inside the
    // span: the angle travelled from `begin` to the point in the direction of the span (either
    // sign, across the +X axis too) lies strictly between 0 and |span|.
    bool IsNear(XYPoint point, double tolerance) const override;
    void UpdateGeometry() override;

    // The Angle element (attributes begin, span, full_turns), shared with the eccentric
    // path. Reading takes missing attributes as 0, a negative full_turns as 0 and one beyond
    // 32 bits as 4294967295.
    static void XmlAddAngle(XmlElement parent, double begin, double span, unsigned full_turns);
    static void XmlReadAngle(XmlElement angle, double& begin, double& span, unsigned& full_turns);

    // Binary fields: float64 Radius, centre x, centre y, begin, span; uint32 full_turns.
    void Store(Archive& ar) const override;
    void Load(Archive& ar) override;

protected:
    void XmlStoreChildren(XmlElement element) const override;
    void XmlLoadChildren(XmlElement element) override;
};

}  // namespace orvane
