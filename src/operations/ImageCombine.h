// Pixel-wise maximum and minimum of two images, and maximum, minimum and median of a list.
#pragma once

#include <vector>

#include "core/Image.h"
#include "platform/LongOperation.h"

namespace orvane {

// The target keeps its grid: its pixel (r, c) is sampled at its centre, taken through its
// ToIntrinsic and the other's ToPixel; a point outside the other reads white (1, 1, 1). Per
// channel (red, green, blue) the larger (smaller) intensity is written back with the
// SetRGBInten rules of the target's depth; a 16- or 32-bit target, which those rules cannot
// write, becomes a 24-bit image. Cancellable after each row: a cancelled call returns false
// and leaves the target exactly as it was. Progress "Calculating maximum..." /
// "Calculating minimum...".
bool MaximumImage(IImage& target, const IImage& other, ILongOperation& op);
bool MinimumImage(IImage& target, const IImage& other, ILongOperation& op);

// The output becomes a copy of the first image (size, depth, coordinate data, notes) whose
// every pixel is then, per channel, the largest / smallest / median intensity over all images
// at that pixel's intrinsic point (inputs on another grid are sampled as above, white
// outside). The median is that of the Stats rule: the middle value, or the mean of the two
// middle values for an even count. A 16- or 32-bit first image gives a 24-bit output.
// False, with the output unchanged, when the list is empty or the user cancels (polled after
// each row). Progress "Calculating maximum...", "Calculating minimum...",
// "Calculating median...".
bool ListMaximum(const std::vector<const IImage*>& images, IImage& output, ILongOperation& op);
bool ListMinimum(const std::vector<const IImage*>& images, IImage& output, ILongOperation& op);
bool ListMedian(const std::vector<const IImage*>& images, IImage& output, ILongOperation& op);

}  // namespace orvane
