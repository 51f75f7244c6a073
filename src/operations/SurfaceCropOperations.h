// In-place clean-up of one surface: masking, cropping to valid data, outlier erosion.
#pragma once

#include "core/Surface.h"
#include "operations/CropOperations.h"

namespace orvane {

class SurfaceCropOperations : public CropOperations {
public:
    explicit SurfaceCropOperations(Surface& surface) : surface_(surface) {}

    // Invalidates every pixel whose centre the mask excludes and rebuilds the statistics over
    // the pixels left valid. False (nothing done) for an empty mask.
    bool ApplyMask(ILongOperation& op, const IMask& mask) override;

    // Shrinks the grid to the smallest rectangle holding every valid pixel; fiducials and the
    // transform's translation move so that every intrinsic position is unchanged; the
    // statistics stay as they are. A surface without any valid pixel is left unchanged and
    // false is returned. Progress "Finding valid data...", then "Cropping...". Throws
    // std::bad_alloc (surface unchanged) when memory runs out.
    bool CropToValidData(ILongOperation& op);

    // Invalidates every valid pixel whose stored value lies outside ±|k·σ| (about zero, not
    // the mean), σ being the sample standard deviation of the current statistics (0 when they
    // hold fewer than 2 values); rebuilds the statistics and returns the number invalidated.
    // Progress "Eroding outliers...".
    int ErodeOutliers(double k, ILongOperation& op);

private:
    Surface& surface_;
};

}  // namespace orvane
