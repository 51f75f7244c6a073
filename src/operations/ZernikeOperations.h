// Height changes by a factor or a Zernike coefficient set, and aberration removal.
#pragma once

#include <string>
#include <vector>

#include "core/Surface.h"
#include "numerics/Zernike.h"
#include "numerics/ZernikeFit.h"
#include "platform/LongOperation.h"

namespace orvane {

// The Zernike height at pixel (r, c) is z = Σ c[j]·Zj(|w| / R, atan2(w.y, w.x)), w being the
// centre (c + 0.5, r + 0.5) through the surface's ToIntrinsic; it is added in stored units
// (z × intrinsicScale). Every operation rebuilds the statistics over the pixels it leaves
// valid and reports the rows done; none is cancellable. A result that is not a finite
// number (overflow) makes the pixel invalid rather than storing it.

// Valid pixels × factor; invalid pixels stay invalid. False, with nothing changed, for a
// factor that is not finite. "Scaling Pixels..."
bool ScalePixels(Surface& surface, double factor, ILongOperation& op);
// Valid pixels + z (− z). False, with nothing changed, when the set's radius is not a
// positive finite number. "Adding Zernike..." / "Subtracting Zernike..."
bool AddZernike(Surface& surface, const Zernike& set, ILongOperation& op);
bool SubtractZernike(Surface& surface, const Zernike& set, ILongOperation& op);
// Every pixel becomes z when it qualifies, else invalid. A pixel qualifies when (propagate is
// off or it was valid) and (clip is off or |w| < R, strictly). The grid and both transforms
// stay. False, with nothing changed, for an unusable radius. "Creating Zernike surface..."
bool CreateZernikeSurface(Surface& surface, const Zernike& set, bool propagateInvalid,
                          bool clipToRadius, ILongOperation& op);

// Aberration removal: fit the listed terms and subtract the fit.
struct AberrationRemoval {
    ZernikeFitResult fit;  // status, points, residual P-V and RMS
    Zernike coefficients;  // the fitted set (size = largest term + 1) and radius used
    std::string message;   // the error text to show when the fit failed, else empty
    std::string note;      // "\r\nZ0, Z1, Z2 subtracted." when it succeeded, else empty
};

// Fits `terms` (radius in intrinsic units, 0 for the automatic radius; `sampleTarget` points)
// to the surface without changing it. On failure `message` is "Error: No Zernike terms
// specified" (no terms) or "Error fitting Zernikes" (anything else).
AberrationRemoval FitAberration(const Surface& surface, const std::vector<int>& terms,
                                double radius, int sampleTarget, ILongOperation& op);
// FitAberration, then — only when it succeeded — SubtractZernike with the fit and the note
// appended to the surface's notes. On failure the surface and its notes are untouched.
AberrationRemoval RemoveAberration(Surface& surface, const std::vector<int>& terms, double radius,
                                   int sampleTarget, ILongOperation& op);

}  // namespace orvane
