// What masking operations see of a mask: is an intrinsic point to be ignored?
#pragma once

#include <cstdint>

#include "core/Transform2D.h"
#include "core/XYPoint.h"
#include "numerics/IPointMask.h"

namespace orvane {

// IsMasked(point) comes from IPointMask: `point` in intrinsic coordinates, true when masked.
class IMask : public IPointMask {
public:
    // True for a mask without primitives (operations then do nothing).
    virtual bool IsEmpty() const = 0;

    // One row of pixel centres at once: masked[c] = 1 when the centre of pixel (row, c),
    // transform.ToIntrinsic({c + 0.5, row + 0.5}), is masked, else 0, for c = 0 … columns − 1.
    // The result is exactly IsMasked of each of those points; masks override this with a
    // faster form. `masked` must hold `columns` bytes; nothing is written when columns ≤ 0.
    virtual void MaskRow(const Transform2D& transform, int row, int columns,
                         uint8_t* masked) const {
        const double y = row + 0.5;
        for (int c = 0; c < columns; ++c)
            masked[c] = IsMasked(transform.ToIntrinsic({c + 0.5, y})) ? 1 : 0;
    }
};

}  // namespace orvane
