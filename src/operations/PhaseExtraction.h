// Fringe contrast, phase step, wrapped and unwrapped phase from phase-shifted interferograms.
#pragma once

#include <vector>

#include "core/Image.h"
#include "core/Surface.h"
#include "platform/LongOperation.h"

namespace orvane {

// Inputs: the frames of one phase-shifted sequence, in order. The result takes the first
// frame's size, coordinate data and notes; result pixel (r, c) is the point (c + 0.5, r + 0.5)
// of the first frame's pixel grid, which goes through its ToIntrinsic and then every frame's
// ToPixel (a frame on the same grid is read directly). Ik is frame k's green intensity there
// (0 … 1, the grey level of grey frames); a point outside a frame reads 0.
//
// Every operation sets its text, reports the percentage of rows done and polls for
// cancellation after each row; a cancelled call, or one with too few frames, returns false
// and leaves the output exactly as it was. Surface results have intrinsicScale 1 ("counts",
// the stored value is the quantity itself), InvalidPixelValue where undefined, and statistics
// over their valid pixels.

// Per channel, with max and min over all frames: (max − min) / (max + min) when max > 0, else
// 0, written with the first frame's depth (24 bits for a 16- or 32-bit first frame). At least
// one frame. "Calculating modulation..."
bool ModulationImage(const std::vector<const IImage*>& frames, IImage& output, ILongOperation& op);
// Green channel: (max − min) / (max + min), invalid when max + min = 0. Display units: none.
// At least one frame. "Calculating phase modulation..."
bool PhaseModulation(const std::vector<const IImage*>& frames, Surface& output, ILongOperation& op);
// Phase step of frames 1 … 5 in radians: acos(0.5 (I1 − I5) / (I2 − I4)), invalid when
// I2 = I4 or the argument lies outside −1 … 1. Shown in degrees. "Calculating phase shift..."
bool PhaseShift(const std::vector<const IImage*>& frames, Surface& output, ILongOperation& op);
// Five-frame wrapped phase in [0, 2π) radians: with max and min of I1 … I5, the modulation
// γ = (max − min) / (max + min) when max > intensityThreshold (else 0); where
// γ > modulationThreshold (strictly), φ = atan2(2 (I2 − I4), 2 I3 − I1 − I5) (a zero
// denominator becomes 1e-6), plus 2π when negative; elsewhere invalid.
// "Calculating wrapped phase..."
bool WrappedPhase(const std::vector<const IImage*>& frames, Surface& output,
                  double intensityThreshold, double modulationThreshold, ILongOperation& op);

// Block-wise unwrapping in place of a wrapped phase (stored value ÷ intrinsicScale, radians):
// blocks about one fringe wide and high, each row unwrapped left to right and the rows aligned
// top to bottom within each block, then whole blocks and block rows shifted by multiples of 2π
// to match their neighbours across the seams. Invalid pixels stay invalid. Cancellable;
// "Unwrapping phase...".
bool UnwrapPhase(Surface& surface, ILongOperation& op);

// Height units of an unwrapped phase measured with `wavelength` nm and `wedge` waves per
// fringe: one radian is wedge · λ / (2π · 10⁶) mm, shown in microns. False, with nothing
// changed, unless both are positive and finite.
bool SetUnwrappedSurfaceUnits(Surface& surface, double wavelength, double wedge);

}  // namespace orvane
