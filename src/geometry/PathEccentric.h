// The eccentric path: a point on a second arm, oscillating sinusoidally, hinged at the end
// of a pivot arm turning about a centre.
#pragma once

#include "geometry/Path.h"

namespace orvane {

// With θ the pivot angle (run from `begin` over `span` plus `full_turns` turns, as for the
// arc), R = Pivot_Length and k = Arm_Ratio, the point is
// Center + R·(cos θ − k·cos(θ + φ), sin θ − k·sin(θ + φ)), φ = amplitude·sin(ratio·θ) + offset.
// Length is the sum of 100 chords (1000 when there are full turns), so it is a little
// shorter than the curve. Handles as for the arc, on the pivot circle.
class CPathEccentric : public CPath {
public:
    // Centre (0, 0), pivot length 1, arm ratio 1, no span, ratio 4, amplitude 0.1: Length 0.
    CPathEccentric();
    // The path drawn by a drag from A to B: centre (A + B)/2, pivot length |B − A|/2, arm
    // ratio 1, a half turn from angle 0, ratio 5, amplitude 0.5, offset 0.
    static CPathEccentric FromDrag(XYPoint a, XYPoint b);

    XYPoint Center{0.0, 0.0};
    double Pivot_Length = 1.0;
    double Arm_Ratio = 1.0;
    double begin = 0.0;
    double span = 0.0;
    unsigned full_turns = 0;
    double ratio = 4.0;
    double amplitude = 0.1;  // radians
    double offset = 0.0;     // radians

    // |span| + 2π·full_turns.
    double TotalAngle() const;
    XYPoint PointAt(double t) const override;

    const char* ClassName() const override { return "CPathEccentric"; }
    const char* XmlType() const override { return "Eccentric_Path"; }
    const char* Name() const override { return "Eccentric"; }
    CursorShape HandleCursor(int index) const override;
    void Offset(XYPoint delta) override;
    // As for the arc, handle 1 setting Pivot_Length.
    void MoveHandle(int index, XYPoint point) override;
    // Tests the pivot circle, as the arc does (not the traced curve).
    bool IsNear(XYPoint point, double tolerance) const override;
    void UpdateGeometry() override;

    // Binary fields: float64 Pivot_Length, centre x, centre y, begin, span; uint32
    // full_turns; float64 Arm_Ratio, amplitude, offset, ratio.
    void Store(Archive& ar) const override;
    void Load(Archive& ar) override;

protected:
    void XmlStoreChildren(XmlElement element) const override;
    void XmlLoadChildren(XmlElement element) override;
};

}  // namespace orvane
