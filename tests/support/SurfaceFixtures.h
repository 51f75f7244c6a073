// Surfaces sampled from a height function of intrinsic position, as the fit tests build them.
#pragma once

#include <functional>

#include "core/Surface.h"

namespace orvane::test {

// A rows × cols surface with the transforms `t` and `heights` whose pixel (r, c) stores
// heights.intrinsicScale × height(x, y) at its centre (c + 0.5, r + 0.5), taken to intrinsic
// (x, y) by `t`; the pixels for which `invalid(r, c)` holds are left invalid. Statistics rebuilt.
Surface SampledSurface(int rows, int cols, const Transform2D& t, const Transform1D& heights,
                       const std::function<double(double x, double y)>& height,
                       const std::function<bool(int row, int col)>& invalid = nullptr);

// The grid the Zernike fit views are tested on: 41 × 41 pixels of 0.5 mm centred on the
// intrinsic origin (x = −10 … 10 mm left to right, y = 10 … −10 mm top to bottom), shown in
// micron (× 1000); heights in nm stored × 10 and shown in pm (× 1000).
Surface FitViewSurface(const std::function<double(double x, double y)>& heightNm);
// That grid holding a tilted bowl: piston, tilt and focus only.
Surface TiltedBowl();

}  // namespace orvane::test
