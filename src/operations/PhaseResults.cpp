// Names, notes and steps of the phase results.
#include "operations/PhaseResults.h"

#include "operations/PhaseExtraction.h"
#include "operations/SurfaceCropOperations.h"
#include "platform/Format.h"

namespace orvane {

// Each enumerator has its own case; the empty string after the switch is reached only for a value
// outside the enumeration.
const char* PhaseResultTitle(PhaseResult result) {
    switch (result) {
        case PhaseResult::Modulation:
            return "Modulation";
        case PhaseResult::PhaseModulation:
            return "Phase Modulation";
        case PhaseResult::PhaseShift:
            return "Phase Shift";
        case PhaseResult::WrappedPhase:
            return "Wrapped Phase";
        case PhaseResult::UnwrappedPhase:
            return "Unwrapped Phase";
        case PhaseResult::UnwrappedSurface:
            return "Unwrapped Surface";
    }
    return "";
}

// ComputePhaseSurface refuses fewer frames than this, and the counts written in
// TooFewFramesMessage repeat these two numbers, so both must change together.
int MinimumFrames(PhaseResult result) {
    return result == PhaseResult::Modulation || result == PhaseResult::PhaseModulation ? 2 : 5;
}

std::string TooFewFramesMessage(PhaseResult result) {
    switch (result) {
        case PhaseResult::Modulation:
            return "At least 2 images are required for modulation";
        case PhaseResult::PhaseModulation:
            return "At least 2 images are required for phase modulation";
        case PhaseResult::PhaseShift:
            return "At least 5 images are required for phase shift";
        case PhaseResult::WrappedPhase:
            return "At least 5 images are required for wrapped phase";
        case PhaseResult::UnwrappedPhase:
            return "At least 5 images are required for unwrapped phase";
        case PhaseResult::UnwrappedSurface:
            return "At least 5 images are required for unwrapped surface";
    }
    return "";
}

// Every note begins and ends with a CRLF pair and names the frame count and list path. Only the
// unwrapped surface reads options; with the default wavelength and wedge it prints "Wavelength:
// 632.8 nm Wedge Factor: 0.5 wave(s)/fringe".
std::string PhaseNote(PhaseResult result, int frames, const std::string& listPath,
                      const PhaseOptions& options) {
    const char* path = listPath.c_str();
    switch (result) {
        case PhaseResult::Modulation:
            return Format("\r\nModulation of %i images in %s\r\n", frames, path);
        case PhaseResult::PhaseModulation:
            return Format("\r\nPhase modulation from %i images in %s\r\n", frames, path);
        case PhaseResult::PhaseShift:
            return Format("\r\nPhase shift from %i images in %s\r\n", frames, path);
        case PhaseResult::WrappedPhase:
            return Format("\r\nWrapped phase from %i images in %s\r\n", frames, path);
        case PhaseResult::UnwrappedPhase:
            return Format("\r\nUnwrapped phase from %i images in %s\r\n", frames, path);
        case PhaseResult::UnwrappedSurface:
            return Format(
                "\r\nUnwrapped surface from %i images in %s\r\nWavelength: %g nm Wedge Factor: %g "
                "wave(s)/fringe\r\n",
                frames, path, options.wavelength, options.wedge);
    }
    return "";
}

bool ComputePhaseSurface(PhaseResult result, const std::vector<const IImage*>& frames,
                         const PhaseOptions& options, Surface& output, ILongOperation& op) {
    // The frame count is checked first, so a list of 4 images for wrapped phase fails here before
    // any operation runs.
    if (static_cast<int>(frames.size()) < MinimumFrames(result)) return false;
    // Every step writes into this local surface, and output is assigned only at the end, so any
    // failure or cancellation leaves output as it was.
    Surface work;
    switch (result) {
        case PhaseResult::Modulation:
            return false;  // an image result
        case PhaseResult::PhaseModulation:
            if (!PhaseModulation(frames, work, op)) return false;
            break;
        case PhaseResult::PhaseShift:
            if (!PhaseShift(frames, work, op)) return false;
            break;
        case PhaseResult::WrappedPhase:
        // The three phase results share the wrapped phase step, which takes the intensity and
        // modulation thresholds from options; they differ only in how far they go after it.
        case PhaseResult::UnwrappedPhase:
        case PhaseResult::UnwrappedSurface:
            if (!WrappedPhase(frames, work, options.intensityThreshold, options.modulationThreshold,
                              op))
                return false;
            if (result == PhaseResult::WrappedPhase) break;
            // The mask is applied to the wrapped values before unwrapping, and only when one is
            // set and not empty.
            if (options.mask && !options.mask->IsEmpty())
                SurfaceCropOperations(work).ApplyMask(op, *options.mask);
            // Cancellation is checked again after masking. UnwrapPhase itself returns false when
            // cancelled or when the surface's intrinsic scale is zero or not finite.
            if (op.IsCancelled() || !UnwrapPhase(work, op)) return false;
            // Only the unwrapped surface goes on to set its height units from the wavelength and
            // wedge factor; a failure there also leaves output unchanged.
            if (result == PhaseResult::UnwrappedSurface &&
                !SetUnwrappedSurfaceUnits(work, options.wavelength, options.wedge))
                return false;
            break;
    }
    output = std::move(work);
    return true;
}

}  // namespace orvane
