// The base of the clean-up operations bound to one surface or image.
#pragma once

#include "geometry/IMask.h"
#include "platform/LongOperation.h"

namespace orvane {

// Masking is the one operation that surfaces and images share; each class binds the
// operations to the data object it was made with (which must outlive it).
class CropOperations {
public:
    virtual ~CropOperations() = default;
    // Applies `mask` (tested at each pixel centre (c + 0.5, r + 0.5) taken to intrinsic
    // coordinates): what it excludes is invalidated (surfaces) or blackened (images).
    // Returns false, changing nothing, when the mask is empty. Progress "Masking...".
    virtual bool ApplyMask(ILongOperation& op, const IMask& mask) = 0;
};

}  // namespace orvane
