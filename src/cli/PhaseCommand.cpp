// The phase command: modulation, phase step, wrapped and unwrapped phase and heights from frames.
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/OperationCommands.h"
#include "operations/PhaseResults.h"
#include "platform/Messages.h"

namespace orvane::cli {
namespace {

// Ties each RESULT word to the PhaseResult it asks for and to the batch command name that
// RunListBatch runs for the image list; "phase-shift" runs the batch command "shift".
struct ResultName {
    const char* word;
    PhaseResult result;
    const char* command;  // the image list's batch command
};

// Run scans every entry and keeps the last one whose word matches; the words are distinct, so at
// most one entry matches.
const ResultName kResults[] = {
    {"modulation", PhaseResult::Modulation, "modulation"},
    {"phase-modulation", PhaseResult::PhaseModulation, "phase-modulation"},
    {"phase-shift", PhaseResult::PhaseShift, "shift"},
    {"wrapped", PhaseResult::WrappedPhase, "wrapped"},
    {"unwrapped", PhaseResult::UnwrappedPhase, "unwrapped"},
    {"surface", PhaseResult::UnwrappedSurface, "surface"},
};

int Run(const std::vector<std::string>& raw) {
    Arguments args(raw);
    BatchAnswers answers;
    // Options are read before Positional is taken, so that only RESULT, OUT and the frames are
    // left as words; the returned flag is whether a mask was given, which only the two unwrapping
    // results accept.
    const bool masked = ReadPhaseAnswers(args, answers);
    std::vector<std::string> words = args.Positional();
    // words[0] is RESULT, words[1] is OUT and the rest are frames, so at least one frame is needed
    // here; the count each result needs is checked further down.
    if (words.size() < 3) throw UsageError{"phase takes RESULT, OUT and the frames"};
    const ResultName* chosen = nullptr;
    for (const ResultName& r : kResults)
        if (words[0] == r.word) chosen = &r;
    if (!chosen)
        throw UsageError{
            "RESULT is modulation, phase-modulation, phase-shift, wrapped, unwrapped or surface"};
    const PhaseResult result = chosen->result;
    const bool unwrapping =
        result == PhaseResult::UnwrappedPhase || result == PhaseResult::UnwrappedSurface;
    if (masked && !unwrapping) throw UsageError{"--mask goes with unwrapped and surface"};
    BatchSource source;
    source.images = true;
    // The frames are every word after OUT: "phase wrapped out a b c d e" gives the five files a to
    // e.
    source.files.assign(words.begin() + 2, words.end());
    // Too few frames are refused before any of them is read.
    if (static_cast<int>(source.files.size()) < MinimumFrames(result)) {
        ShowMessage(TooFewFramesMessage(result));
        // Too few frames is reported as a failure with a message, not as a usage error.
        return kFailed;
    }
    return RunListBatch(source, chosen->command, words[1], answers);
}

Registrar phase({"phase",
                 "phase RESULT OUT F1 F2 F3 F4 F5 [--wavelength NM] [--wedge W] [--intensity T] "
                 "[--modulation T] [--mask FILE.msk]",
                 "modulation, phase-modulation, phase-shift, wrapped, unwrapped or surface from "
                 "phase-shifted frames",
                 Run});

}  // namespace
}  // namespace orvane::cli
