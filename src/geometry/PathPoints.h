// The freeform path: an open polyline through points placed by the user.
#pragma once

#include "geometry/Path.h"

namespace orvane {

// `handles` are the points in order. Length is the sum of the segment lengths; every
// insertion, removal or move of a point recomputes it.
class CPathPoints : public CPath {
public:
    // No points.
    CPathPoints() = default;
    explicit CPathPoints(std::vector<XYPoint> points);

    // The point at distance Length·t along the polyline. No points: (0, 0). t ≤ 0 gives the
    // first point, t ≥ 1 (and a path whose points all coincide) the last.
    XYPoint PointAt(double t) const override;

    const char* ClassName() const override { return "CPathPoints"; }
    const char* XmlType() const override { return "Points_Path"; }
    const char* Name() const override { return "Freeform"; }
    CursorShape HandleCursor(int index) const override { return CursorShape::MoveAll; }
    void InsertVertex(int index, XYPoint point) override;
    bool RemoveVertex(int index) override;
    // Point `index` becomes `point`.
    void MoveHandle(int index, XYPoint point) override;
    // True when the point's foot on some segment of non-zero length lies strictly between
    // the segment's ends and is nearer than `tolerance`.
    bool IsNear(XYPoint point, double tolerance) const override;
    void UpdateGeometry() override;

    // Where "Add point" inserts `point`: the end index of the nearest segment (of non-zero
    // length) on which the point's foot lies strictly between the ends; ties keep the
    // earlier segment. Without such a segment, index 0.
    int InsertionIndex(XYPoint point) const;

    // Binary fields: int32 point count n, then n × (float64 x, float64 y).
    void Store(Archive& ar) const override;
    void Load(Archive& ar) override;

protected:
    void XmlStoreChildren(XmlElement element) const override;
    void XmlLoadChildren(XmlElement element) override;
};

}  // namespace orvane
