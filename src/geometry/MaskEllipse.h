// The elliptical mask primitive: a centre, the end point of one semi-axis and the length of
// the other, with the foci derived from them.
#pragma once

#include "geometry/MaskPrimitive.h"

namespace orvane {

// `Major` is the end point of one semi-axis, `Minor` the length of the other (either may be
// the longer one). Derived by UpdateGeometry: semiMajor = |Major − Center|, majorAngle θ =
// atan2(Major − Center) in radians, focalDistance and the foci. Handles: 0 the centre;
// 1 Major; 2 2·Center − Major; 3 (cx − sin θ·Minor, cy + cos θ·Minor); 4 (cx + sin θ·Minor,
// cy − cos θ·Minor). The geometric test is |P − focus1| + |P − focus2| < 2·max(|Minor|,
// semiMajor): points on the outline are outside, and an ellipse of zero size contains none.
class CMaskEllipse : public CMaskPrimitive {
public:
    CMaskEllipse();
    CMaskEllipse(XYPoint center, XYPoint major, double minor);
    // The ellipse drawn by a drag from A to B: Center (A + B)/2, Major A, Minor √0.5·|B − A|/2.
    static CMaskEllipse FromDrag(XYPoint a, XYPoint b);

    XYPoint Center{0.0, 0.0};
    XYPoint Major{0.0, 1.0};
    double Minor = 0.70710678118654752440;

    double semiMajor = 0.0;
    double majorAngle = 0.0;
    double focalDistance = 0.0;
    XYPoint focus1;
    XYPoint focus2;

    // Recomputes the derived values and then the handles.
    void UpdateGeometry();
    void UpdateHandles();

    const char* ClassName() const override { return "CMaskEllipse"; }
    const char* XmlType() const override { return "Ellipse_Mask"; }
    CursorShape HandleCursor(int index) const override;
    void Offset(XYPoint delta) override;
    // Handle 0 moves the ellipse; 1 or 2 makes the point the new Major end; 3 or 4 sets
    // Minor = |point − Center|.
    void MoveHandle(int index, XYPoint point) override;
    bool Geometric(XYPoint point) const override;
    bool RowWindows(const MaskRowLine& line, std::vector<MaskRowWindow>& windows) const override;

protected:
    void XmlStoreChildren(XmlElement element) const override;
    void XmlLoadChildren(XmlElement element) override;
    void StoreFields(Archive& ar) const override;
    void LoadFields(Archive& ar) override;
};

}  // namespace orvane
