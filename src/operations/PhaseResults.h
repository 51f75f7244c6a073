// The results of the image-list phase commands: names, minimum frame counts, notes, and the
// steps that make each surface result.
#pragma once

#include <string>
#include <vector>

#include "core/Image.h"
#include "core/Surface.h"
#include "geometry/IMask.h"
#include "platform/LongOperation.h"

namespace orvane {

enum class PhaseResult {
    Modulation,        // image
    PhaseModulation,   // surface
    PhaseShift,        // surface
    WrappedPhase,      // surface
    UnwrappedPhase,    // surface
    UnwrappedSurface,  // surface
};

struct PhaseOptions {
    double intensityThreshold = 0.02;  // 0 … 1
    double modulationThreshold = 0.3;  // 0 … 1
    double wavelength = 632.8;         // nm
    double wedge = 0.5;                // waves per fringe
    const IMask* mask = nullptr;       // applied to the wrapped phase before unwrapping
};

// The document title of a result ("Wrapped Phase", …).
const char* PhaseResultTitle(PhaseResult result);
// 2 for the modulation results, 5 for the others.
int MinimumFrames(PhaseResult result);
// "At least 5 images are required for wrapped phase", …
std::string TooFewFramesMessage(PhaseResult result);
// The note appended to the result, e.g. "\r\nWrapped phase from 5 images in list.ils\r\n";
// the unwrapped surface adds the wavelength and wedge factor.
std::string PhaseNote(PhaseResult result, int frames, const std::string& listPath,
                      const PhaseOptions& options);

// Runs the steps of a surface result into `output`: the operation, and for the unwrapped
// results the mask (when not empty), UnwrapPhase and, for the surface, its height units.
// False, with `output` as it was, when there are too few frames or the user cancels.
bool ComputePhaseSurface(PhaseResult result, const std::vector<const IImage*>& frames,
                         const PhaseOptions& options, Surface& output, ILongOperation& op);

}  // namespace orvane
