// Base of the mask primitives (circle, ellipse, polygon): handles, the inside flag, the
// overlay mode, and the tests and edits every primitive offers.
#pragma once

#include <vector>

#include "core/XYPoint.h"
#include "geometry/XmlFields.h"
#include "platform/Archive.h"

namespace orvane {

// How a primitive combines with those before it in the mask (IsMasked):
// Add: result OR f; Multiply: result AND f; Subtract: result OR NOT f; Invert: f flips the
// result. Any other value leaves the result unchanged.
enum OverlayMode : int {
    kOverlayAdd = 0,
    kOverlayMultiply = 1,
    kOverlaySubtract = 2,
    kOverlayInvert = 3,
};

// The mouse cursor shown over a handle.
enum class CursorShape { MoveAll, WestEast, NorthSouth, NorthWestSouthEast };

// A row of points on a straight line, as the fast row test sees it: point c (c = 0 …
// count − 1) lies within `error` (intrinsic units) of origin + c·step; `extent` bounds the
// size of every coordinate and of the terms that produced it (for rounding estimates).
struct MaskRowLine {
    XYPoint origin;
    XYPoint step;
    int count = 0;
    double extent = 0.0;
    double error = 0.0;
};

// Columns (in units of the row's step, c = 0 at the origin) between lo and hi, inclusive,
// within which the primitive's Contains may change along the row. Outside all windows
// Contains is constant from one window to the next.
struct MaskRowWindow {
    double lo = 0.0;
    double hi = 0.0;
};

// All coordinates are intrinsic coordinates of the data's Transform2D. Derived values
// (handles of circles and ellipses, ellipse foci) are recomputed by every operation that
// changes a defining value; code that sets the public members directly calls UpdateHandles
// or UpdateGeometry itself.
class CMaskPrimitive : public SerializableObject {
public:
    ~CMaskPrimitive() override = default;

    // Polygon: the vertices. Circle and ellipse: derived drag handles.
    std::vector<XYPoint> handles;
    // 1: the interior is masked (an obscuration); 0: the exterior is masked (an aperture).
    int inside = 0;
    int overlay_mode = kOverlayAdd;

    // The `type` attribute of the primitive's XML element.
    virtual const char* XmlType() const = 0;
    // Appends this primitive's Mask_Primitive element (attributes overlay_mode, inside,
    // type, then its own children) to `mask`.
    void XmlStore(XmlElement mask) const;
    // Reads overlay_mode and inside (missing: 0) and the own children of a Mask_Primitive
    // element; children are searched forward in the written order, missing ones keep their
    // values.
    void XmlLoad(XmlElement element);

    // Binary object fields: int32 inside, int32 overlay_mode, then the primitive's own.
    void Store(Archive& ar) const override;
    void Load(Archive& ar) override;

    // Puts this primitive alone on the clipboard as "Orvane Mask Element".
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

    // True when `point` is masked by this primitive alone: the geometric test, or its
    // negation when `inside` is 0 (any other value counts as 1).
    bool Contains(XYPoint point) const { return Geometric(point) == (inside != 0); }
    // The geometric test (strictly inside the shape).
    virtual bool Geometric(XYPoint point) const = 0;
    // Appends the windows along `line` in which Contains may change; false when the line
    // must be tested point by point (degenerate shapes, non-finite values).
    virtual bool RowWindows(const MaskRowLine& line, std::vector<MaskRowWindow>& windows) const = 0;

protected:
    virtual void XmlStoreChildren(XmlElement element) const = 0;
    virtual void XmlLoadChildren(XmlElement element) = 0;
    virtual void StoreFields(Archive& ar) const = 0;
    virtual void LoadFields(Archive& ar) = 0;
};

}  // namespace orvane
