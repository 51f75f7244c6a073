// Pixel-wise combination of two surfaces: sum, difference, maximum and minimum.
#pragma once

#include "core/Surface.h"
#include "platform/LongOperation.h"

namespace orvane {

// Each operation changes `target` in place on its own pixel grid: target pixel (r, c) is
// sampled at its centre (c + 0.5, r + 0.5), taken through the target's ToIntrinsic and the
// other's ToPixel, and paired with the other's pixel containing that point (no
// interpolation, no regridding). The other's height is converted to the target's stored
// units (÷ its intrinsicScale, × the target's). A target pixel becomes InvalidPixelValue when
// it is invalid, or the other is invalid or outside there. The target's statistics are
// rebuilt over the valid results. Progress: the operation's text, then the percentage of
// rows after each row; not cancellable. `other` may be the target itself.
//
// Checking that the two intrinsic units agree is the caller's job.
void AddSurface(Surface& target, const Surface& other, ILongOperation& op);  // "Adding..."
void SubtractSurface(Surface& target, const Surface& other,
                     ILongOperation& op);  // "Subtracting..."
// The larger height: the target's value when its height is strictly larger, else the other's
// (converted). "Calculating maximum..."
void MaximumSurface(Surface& target, const Surface& other, ILongOperation& op);
// The smaller height, likewise. "Calculating minimum..."
void MinimumSurface(Surface& target, const Surface& other, ILongOperation& op);

}  // namespace orvane
