// In-place clean-up of one surface: masking, cropping to valid data, outlier erosion.
#pragma once

#include <optional>

#include "core/Surface.h"
#include "operations/CropOperations.h"

namespace orvane {

// The smallest rectangle of grid pixels that holds every valid pixel.
struct ValidDataRect {
    int firstRow = 0, firstColumn = 0, rows = 0, columns = 0;
    // True when the rectangle is the whole grid of `size`: cropping to it changes nothing.
    bool FillsGrid(GridSize size) const {
        return firstRow == 0 && firstColumn == 0 && rows == size.height && columns == size.width;
    }
    friend bool operator==(const ValidDataRect&, const ValidDataRect&) = default;
};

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
    // The two halves of CropToValidData. FindValidData: the rectangle of the valid pixels,
    // nothing when no pixel is valid; the surface is only read. Progress "Finding valid data...".
    std::optional<ValidDataRect> FindValidData(ILongOperation& op) const;
    // CropTo: shrinks the grid to `rect` (from FindValidData, within the grid), as
    // CropToValidData does; a rectangle that fills the grid leaves the surface untouched.
    // Progress "Cropping...".
    void CropTo(const ValidDataRect& rect, ILongOperation& op);

    // Invalidates every valid pixel whose stored value lies outside ±|k·σ| (about zero, not
    // the mean), σ being the sample standard deviation of the current statistics (0 when they
    // hold fewer than 2 values); rebuilds the statistics and returns the number invalidated.
    // Progress "Eroding outliers...".
    int ErodeOutliers(double k, ILongOperation& op);

private:
    Surface& surface_;
};

}  // namespace orvane
