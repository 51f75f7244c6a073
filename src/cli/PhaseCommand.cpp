// The phase command: modulation, phase step, wrapped and unwrapped phase and heights from frames.
#include <memory>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Documents.h"
#include "cli/OperationCommands.h"
#include "geometry/Mask.h"
#include "geometry/MaskFile.h"
#include "operations/PhaseExtraction.h"
#include "operations/PhaseResults.h"

namespace orvane::cli {
namespace {

struct ResultName {
    const char* word;
    PhaseResult result;
};

const ResultName kResults[] = {
    {"modulation", PhaseResult::Modulation},    {"phase-modulation", PhaseResult::PhaseModulation},
    {"phase-shift", PhaseResult::PhaseShift},   {"wrapped", PhaseResult::WrappedPhase},
    {"unwrapped", PhaseResult::UnwrappedPhase}, {"surface", PhaseResult::UnwrappedSurface},
};

int Run(const std::vector<std::string>& raw) {
    Arguments args(raw);
    PhaseOptions options;
    options.wavelength = args.Number("--wavelength", options.wavelength);
    options.wedge = args.Number("--wedge", options.wedge);
    options.intensityThreshold = args.Number("--intensity", options.intensityThreshold);
    options.modulationThreshold = args.Number("--modulation", options.modulationThreshold);
    std::string maskPath;
    const bool masked = args.Option("--mask", maskPath);
    std::vector<std::string> words = args.Positional();
    if (words.size() < 3) throw UsageError{"phase takes RESULT, OUT and the frames"};
    const ResultName* chosen = nullptr;
    for (const ResultName& r : kResults)
        if (words[0] == r.word) chosen = &r;
    if (!chosen)
        throw UsageError{
            "RESULT is modulation, phase-modulation, phase-shift, wrapped, unwrapped or surface"};
    auto inUnitRange = [](double v) { return v >= 0.0 && v <= 1.0; };
    if (!inUnitRange(options.intensityThreshold) || !inUnitRange(options.modulationThreshold))
        throw UsageError{"--intensity and --modulation must lie between 0 and 1"};
    if (!(options.wavelength > 0.0) || !(options.wedge > 0.0))
        throw UsageError{"--wavelength and --wedge must be positive"};
    const PhaseResult result = chosen->result;
    const bool unwrapping =
        result == PhaseResult::UnwrappedPhase || result == PhaseResult::UnwrappedSurface;
    if (masked && !unwrapping) throw UsageError{"--mask goes with unwrapped and surface"};
    const std::string out = words[1];
    const std::vector<std::string> files(words.begin() + 2, words.end());
    if (static_cast<int>(files.size()) < MinimumFrames(result)) {
        ShowMessage(TooFewFramesMessage(result));
        return kFailed;
    }

    CMask mask;
    if (masked && !ReadMaskFile(maskPath, mask)) return kFailed;
    options.mask = masked ? &mask : nullptr;
    std::vector<std::unique_ptr<Image>> frames;
    std::vector<const IImage*> list;
    for (const std::string& file : files) {
        frames.push_back(std::make_unique<Image>());
        if (!LoadImage(file, *frames.back())) return kFailed;
        list.push_back(frames.back().get());
    }
    const std::string note =
        PhaseNote(result, static_cast<int>(files.size()), JoinPaths(files), options);
    ConsoleLongOperation op;
    if (result == PhaseResult::Modulation) {
        Image modulation;
        if (!ModulationImage(list, modulation, op)) return kFailed;
        modulation.SetNotes(modulation.GetNotes() + note);
        return SaveWholeImage(out, modulation) ? kOk : kFailed;
    }
    Surface surface;
    if (!ComputePhaseSurface(result, list, options, surface, op)) return kFailed;
    surface.SetNotes(surface.GetNotes() + note);
    return SaveWholeSurface(out, surface) ? kOk : kFailed;
}

Registrar phase({"phase",
                 "phase RESULT OUT F1 F2 F3 F4 F5 [--wavelength NM] [--wedge W] [--intensity T] "
                 "[--modulation T] [--mask FILE.msk]",
                 "modulation, phase-modulation, phase-shift, wrapped, unwrapped or surface from "
                 "phase-shifted frames",
                 Run});

}  // namespace
}  // namespace orvane::cli
