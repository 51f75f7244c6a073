// Where the coordinate origin lies against a surface's valid data. Zernike fits are about the
// intrinsic origin (0, 0); far outside the aperture their coefficients mean nothing, so the
// callers warn, and offer the centroid of the valid pixels as the centre instead.
#pragma once

#include "core/Surface.h"

namespace orvane {

// True when the intrinsic origin, taken to pixel coordinates through the surface's
// Transform2D, lies outside the convex outline of the valid pixels (pixel (r, c) covering
// c … c + 1, r … r + 1; the outline's edges count as inside). An origin on an invalid pixel
// inside the outline is not outside: an annular aperture about its centre is the usual case;
// the corner of the grid beside a round aperture is outside. False for a surface without valid
// pixels, which no fit can use anyway.
bool OriginOutsideValidData(const ISurface& surface);

// What the fit view and the "Remove Aberration" sheet say when OriginOutsideValidData holds.
inline constexpr char kOriginOutsideDataWarning[] =
    "Warning: the coordinate origin lies outside the valid data; the fit is about that origin.";

// Moves the intrinsic origin to the centroid of the valid pixels (ISurface::GetCentroid), the
// transform alone changing, as the "To Centroid" command does; the pixels, the fiducials and
// the scales stay. A surface without valid pixels gets its origin at pixel (0, 0). Returns
// where the centroid was in the old intrinsic coordinates: every intrinsic position (a mask's
// points included) moves by its negative.
XYPoint MoveOriginToCentroid(ISurface& surface);

}  // namespace orvane
