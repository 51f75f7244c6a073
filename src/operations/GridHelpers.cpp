// Origin shifts of a grid's coordinate data.
#include "operations/GridHelpers.h"

namespace orvane {

void ShiftGridOrigin(ICoordinateData& data, double ox, double oy) {
    for (XYPointSet& group : data.GetFiducialGroups())
        for (XYPoint& p : group) {
            p.x -= ox;
            p.y -= oy;
        }
    Transform2D& t = data.GetTransform2D();
    XYPoint moved = t.ToIntrinsic({ox, oy});
    XYPoint origin = t.ToIntrinsic({0.0, 0.0});
    t.a[2] += moved.x - origin.x;
    t.a[5] += moved.y - origin.y;
    t.UpdateInverse();
}

}  // namespace orvane
