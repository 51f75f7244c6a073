// Merging a second image into a first one on a grid grown to cover both.
#pragma once

#include <vector>

#include "core/Image.h"
#include "operations/PixelOverlay.h"
#include "platform/LongOperation.h"

namespace orvane {

// Merges `source` into `target` (changed in place; `source` is not changed). Both stay where
// their Transform2D puts them. The source is corrected by one offset per channel: the mean
// source intensity minus the mean target intensity over the overlap, sampled on the fit
// sampling grid of the target (1000 points; 0 without overlap). The grid grows, in the
// target's pixel size and orientation, to cover both images (new origin old pixel (ox, oy)).
// Each new pixel: where both images cover it, per channel the mean of its overlay cell; else
// the corrected source colour (each channel clamped to 0 … 1) where the source covers it; else
// the old target colour (black where neither covers it). The result is always a 24-bit image;
// fiducials move by (−ox, −oy) and the transform's translation so that every intrinsic
// position is unchanged.
//
// `red`, `green`, `blue` hold per pixel the statistics of every intensity merged into it; empty
// overlays (or ones that do not match the target's grid) start from the target's colours.
// Progress "Registering Points...", then "Stitching...", per row. Cancellable after each row
// of either stage: a cancelled stitch returns false, leaving the target and the overlays as
// they were.
bool StitchImage(IImage& target, const IImage& source, PixelOverlay& red, PixelOverlay& green,
                 PixelOverlay& blue, ILongOperation& op);

// The target becomes a copy of images[0] (coordinate data, notes, bitmap) with every further
// image stitched in, in order, with one set of overlays. Progress "Stitching..." with the share
// of images done. A cancelled call returns false and puts the target back as it was before the
// call. False also for an empty list.
bool StitchImageList(IImage& target, const std::vector<const IImage*>& images, PixelOverlay& red,
                     PixelOverlay& green, PixelOverlay& blue, ILongOperation& op);

// Replace the output's bitmap by a 24-bit one of the overlays' size whose every channel is the
// population standard deviation (OverlayRmsImage) or maximum − minimum (OverlayPvImage) of its
// cell, 0 for an empty cell, written as intensities (truncated × 255).
void OverlayRmsImage(const PixelOverlay& red, const PixelOverlay& green, const PixelOverlay& blue,
                     IImage& output);
void OverlayPvImage(const PixelOverlay& red, const PixelOverlay& green, const PixelOverlay& blue,
                    IImage& output);

}  // namespace orvane
