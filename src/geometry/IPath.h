// What a path profile sees of a path: the point at a curve parameter.
#pragma once

#include "core/XYPoint.h"

namespace orvane {

class IPath {
public:
    virtual ~IPath() = default;
    // The point at curve parameter t, 0 ≤ t < 1 running from the start to the end of the
    // path, in intrinsic coordinates of the data's Transform2D.
    virtual XYPoint PointAt(double t) const = 0;
};

}  // namespace orvane
