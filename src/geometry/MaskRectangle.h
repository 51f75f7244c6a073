// The polygon mask primitive (drawn as a rectangle, edited vertex by vertex).
#pragma once

#include "geometry/MaskPrimitive.h"

namespace orvane {

// `handles` are the vertices in order, the last joined to the first. The geometric test is
// the even-odd rule: a point is inside when an odd number of edges crosses the point's y
// strictly left of the point's x, an edge spanning its y values half-open (from the lower
// end, including it, to the upper end, excluding it). A line through a vertex where the
// outline passes straight on so crosses it once; a horizontal edge never counts; a polygon
// of fewer than three vertices contains no point.
class CMaskRectangle : public CMaskPrimitive {
public:
    // Four vertices at (0, 0).
    CMaskRectangle();
    explicit CMaskRectangle(std::vector<XYPoint> vertices);
    // The rectangle drawn by a drag from A to B: (Ax, Ay), (Bx, Ay), (Bx, By), (Ax, By).
    static CMaskRectangle FromDrag(XYPoint a, XYPoint b);

    const char* ClassName() const override { return "CMaskRectangle"; }
    const char* XmlType() const override { return "Rectangle_Mask"; }
    CursorShape HandleCursor(int index) const override { return CursorShape::NorthWestSouthEast; }
    // Vertex `index` becomes `point`.
    void MoveHandle(int index, XYPoint point) override;
    bool Geometric(XYPoint point) const override;
    bool RowWindows(const MaskRowLine& line, std::vector<MaskRowWindow>& windows) const override;

    // Where "Add vertex" inserts `point`: after the nearest edge that the point faces
    // horizontally (its y strictly between the edge's end y values; distance along x) or
    // else vertically (x strictly between; distance along y); ties keep the earlier edge;
    // index 0 for the closing edge. Without such an edge, index 1 (or the vertex count,
    // when smaller).
    int InsertionIndex(XYPoint point) const;
    // Shoelace area of the closed polygon, in intrinsic units squared.
    double Area() const;

protected:
    void XmlStoreChildren(XmlElement element) const override;
    void XmlLoadChildren(XmlElement element) override;
    void StoreFields(Archive& ar) const override;
    void LoadFields(Archive& ar) override;
};

}  // namespace orvane
