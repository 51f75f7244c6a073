// Base of the paths (circular arc, eccentric curve, freeform polyline): length, handles,
// the edits every path offers and the hit test.
#pragma once

#include <functional>
#include <vector>

#include "core/XYPoint.h"
#include "geometry/IPath.h"
#include "geometry/MaskPrimitive.h"
#include "geometry/XmlFields.h"
#include "platform/Archive.h"

namespace orvane {

// Maps a point between screen pixels and intrinsic coordinates (one direction).
using PointMap = std::function<XYPoint(XYPoint)>;

// All coordinates are intrinsic coordinates of the data's Transform2D; angles are radians.
// `Length` and derived handles are recomputed by every operation that changes a defining
// value; code that sets the public members directly calls UpdateGeometry itself.
class CPath : public IPath, public SerializableObject {
public:
    ~CPath() override = default;

    // The curve length in intrinsic units.
    double Length = 0.0;
    // Freeform: the points of the polyline. Arc and eccentric: derived drag handles.
    std::vector<XYPoint> handles;

    // The `type` attribute of the path's XML element.
    virtual const char* XmlType() const = 0;
    // Appends this path's Path element (attribute type, then its own children) to `list`.
    void XmlStore(XmlElement list) const;
    // Reads the own children of a Path element; children are searched forward in the
    // written order, missing ones keep their values.
    void XmlLoad(XmlElement element) { XmlLoadChildren(element); }

    // Puts this path alone on the clipboard as "Orvane Path".
    bool CopyToClipboard() const;

    // Inserts a point into `handles` (an index past the end appends; a negative one inserts
    // at the front).
    virtual void InsertVertex(int index, XYPoint point);
    // Removes handle `index`; false when there is no such handle.
    virtual bool RemoveVertex(int index);
    virtual CursorShape HandleCursor(int index) const = 0;
    virtual void Offset(XYPoint delta);
    // Drags handle `index` to `point`; an index outside the handles is ignored.
    virtual void MoveHandle(int index, XYPoint point) = 0;
    // The name shown to the user ("Path" for a path of no particular kind).
    virtual const char* Name() const { return "Path"; }
    // True when `point` lies within `tolerance` (intrinsic units) of the path's outline.
    virtual bool IsNear(XYPoint point, double tolerance) const { return false; }
    // Recomputes handles and Length from the defining values.
    virtual void UpdateGeometry() = 0;

    // The handle whose screen position lies within ±3 pixels of `screen` (in both x and y,
    // the first such handle in order); else −1 when IsNear the mouse point with a tolerance
    // of the intrinsic distance from it to the point 3 pixels left and up; else −2.
    int HitTest(XYPoint screen, const PointMap& toScreen, const PointMap& toIntrinsic) const;

protected:
    virtual void XmlStoreChildren(XmlElement element) const = 0;
    virtual void XmlLoadChildren(XmlElement element) = 0;
};

}  // namespace orvane
