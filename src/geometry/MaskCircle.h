// The circular mask primitive: a centre and a radius, with five drag handles.
#pragma once

#include "geometry/MaskPrimitive.h"

namespace orvane {

// Handles: 0 the centre; 1 (cx − r, cy); 2 (cx + r, cy); 3 (cx, cy − r); 4 (cx, cy + r).
// The geometric test is hypot(x − cx, y − cy) < Radius: points on the circle are outside.
class CMaskCircle : public CMaskPrimitive {
public:
    CMaskCircle();
    CMaskCircle(XYPoint center, double radius);
    // The circle drawn by a drag from A to B: centre (A + B)/2, radius |B − A|/2.
    static CMaskCircle FromDrag(XYPoint a, XYPoint b);

    XYPoint Center{0.0, 0.0};
    double Radius = 1.0;

    void UpdateHandles();

    const char* ClassName() const override { return "CMaskCircle"; }
    const char* XmlType() const override { return "Circle_Mask"; }
    CursorShape HandleCursor(int index) const override;
    void Offset(XYPoint delta) override;
    // Handle 0 moves the circle; any other handle sets the radius to |point − Center|.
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
