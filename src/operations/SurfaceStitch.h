// Merging a second surface into a first one on a grid grown to cover both.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Surface.h"
#include "numerics/Zernike.h"
#include "operations/PixelOverlay.h"
#include "platform/LongOperation.h"

namespace orvane {

enum class StitchStatus : uint8_t {
    Stitched = 0,
    NoOverlap,       // automatic radius and no overlap: nothing changed
    BadHeightUnits,  // an intrinsicScale of 0 or not finite: nothing changed
    TooLarge,        // the grown grid would exceed kMaxStitchPixels (or the transforms are
                     // degenerate): nothing changed
};

// The largest grid a stitch grows to: 2^28 pixels (2 GiB of heights).
inline constexpr int64_t kMaxStitchPixels = int64_t{1} << 28;

struct StitchResult {
    StitchStatus status = StitchStatus::NoOverlap;
    double radius = 0.0;       // normalization radius used (intrinsic units)
    int32_t samplePoints = 0;  // overlap pixels sampled for the fits
    Zernike correction;        // source fit − target fit; empty when nothing was corrected
    int ox = 0, oy = 0;        // origin of the new grid in old target pixels
};

// Merges `source` into `target` (changed in place; `source` is not changed). Both are placed by
// their own Transform2D in the common intrinsic plane and neither moves. Heights are compared
// as intrinsic heights (stored ÷ intrinsicScale).
//
// 1. The overlap is sampled on the fit sampling grid of the target (`sampleTarget` points,
//    ChooseSamplingSteps): a target pixel is eligible when it is valid, its centre
//    (c + 0.5, r + 0.5) taken through the target's ToIntrinsic and the source's ToPixel lies
//    inside the source, and the source pixel there (truncated index) is valid.
// 2. `radius` (intrinsic units) ≤ 0 or not finite asks for the automatic radius: the largest
//    |w| of the sampled intrinsic points w; none gives NoOverlap and nothing changes.
// 3. The `terms` are fitted to the overlay means and to the source heights at the samples;
//    the source is corrected by the difference of the fits (source − target). With no terms,
//    or a failed fit (e.g. no samples with an explicit radius), the source is merged as it is.
// 4. The grid grows to the smallest one, in the target's pixel size and orientation, that
//    covers both surfaces; the new origin is old target pixel (ox, oy) (ox, oy ≤ 0).
// 5. Each new pixel merges the old target value X (invalid outside the old grid) and the
//    corrected source value V (invalid outside the source): one of them if only one is valid,
//    the mean of every height that has landed in its overlay cell if both are.
// 6. Fiducials move by (−ox, −oy); the transform's translation moves so that every intrinsic
//    position is unchanged. The target's statistics cover every valid new pixel.
//
// `overlay` holds, per target pixel, the statistics of every intrinsic height merged into it.
// An empty overlay (or one that does not match the target's grid) starts from the target's
// valid heights. It is re-indexed to the new grid, so one overlay serves a whole list of
// stitches. Progress: "Registering Points...", the fits' "Fitting Zernike...", then
// "Stitching..." with the percentage of rows; not cancellable. Throws std::bad_alloc when
// memory runs out, with target and overlay unchanged.
StitchResult StitchSurface(Surface& target, const Surface& source, const std::vector<int>& terms,
                           double radius, int sampleTarget, PixelOverlay& overlay,
                           ILongOperation& op);
// The same with a new, empty overlay that the caller does not keep (the document's Stitch):
// the same result, without the memory of the overlay.
StitchResult StitchSurface(Surface& target, const Surface& source, const std::vector<int>& terms,
                           double radius, int sampleTarget, ILongOperation& op);

}  // namespace orvane
