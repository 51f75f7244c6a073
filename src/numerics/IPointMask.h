// The one question a fit asks of a mask: is an intrinsic point left out?
#pragma once

#include "core/XYPoint.h"

namespace orvane {

// Geometry's masks (IMask) are point masks; numerical code that leaves masked points out takes
// this interface so that it needs nothing of geometry.
class IPointMask {
public:
    virtual ~IPointMask() = default;
    // `point` is in intrinsic coordinates of the data's Transform2D; true when it is masked.
    virtual bool IsMasked(XYPoint point) const = 0;
};

}  // namespace orvane
