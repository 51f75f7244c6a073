// What masking operations see of a mask: is an intrinsic point to be ignored?
#pragma once

#include "core/XYPoint.h"

namespace orvane {

class IMask {
public:
    virtual ~IMask() = default;
    // `point` is in intrinsic coordinates of the data's Transform2D; true when it is masked.
    virtual bool IsMasked(XYPoint point) const = 0;
    // True for a mask without primitives (operations then do nothing).
    virtual bool IsEmpty() const = 0;
};

}  // namespace orvane
