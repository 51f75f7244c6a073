// A point in the plane: pixel coordinates (x = column, y = row) or intrinsic coordinates.
#pragma once

#include <vector>

namespace orvane {

struct XYPoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const XYPoint&, const XYPoint&) = default;
};

// One fiducial group's points, in pixel coordinates of the owning grid.
using XYPointSet = std::vector<XYPoint>;

}  // namespace orvane
