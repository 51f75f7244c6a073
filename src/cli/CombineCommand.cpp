// The combine command: the list documents' sum, difference, maximum, minimum, average and median.
#include <cmath>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/OperationCommands.h"
#include "filetypes/FileService.h"
#include "numerics/ZernikeFit.h"
#include "platform/Messages.h"

namespace orvane::cli {
namespace {

struct Mode {
    const char* name;
    const char* command;  // the list's batch command
};

const Mode kSurfaceModes[] = {
    {"sum", "add"},     {"difference", "subtract"}, {"max", "maximum"},
    {"min", "minimum"}, {"mean", "average"},
};
const Mode kImageModes[] = {{"max", "maximum"}, {"min", "minimum"}, {"median", "median"}};

// Whether the file names a surface format (else an image format) by its extension; shows why
// when it names neither.
bool KindOf(const std::string& path, bool& images) {
    const std::string ext = ToLower(ExtensionOf(path));
    if (ext.empty()) {
        ShowMessage(path + " has no file extension");
        return false;
    }
    IFileService* service = FindServiceByExtension(FileServiceRegistry::Instance().All(), ext);
    if (!service) {
        ShowMessage(ext + " is not a valid surface or image file extension");
        return false;
    }
    images = !service->IsSurfaceFormat();
    return true;
}

int Run(const std::vector<std::string>& raw) {
    Arguments args(raw);
    const bool stitch = args.Flag("--stitch");
    BatchAnswers answers;
    ReadStitchAnswers(args, answers);
    std::vector<std::string> words = args.Positional();
    if (words.size() < 4) throw UsageError{"combine takes a mode, OUT and at least two inputs"};
    const std::string mode = words[0], out = words[1];
    BatchSource source;
    source.files.assign(words.begin() + 2, words.end());

    // The first input decides whether surfaces or images are combined.
    if (!KindOf(source.files[0], source.images)) return kFailed;
    const char* command = nullptr;
    if (source.images) {
        for (const Mode& m : kImageModes)
            if (mode == m.name) command = m.command;
        if (!command) throw UsageError{"images combine by max, min or median"};
        if (stitch || !answers.rmsPath.empty() || !answers.pvPath.empty())
            throw UsageError{"--stitch, --rms and --pv go with surfaces"};
    } else {
        for (const Mode& m : kSurfaceModes)
            if (mode == m.name) command = m.command;
        if (!command) throw UsageError{"surfaces combine by sum, difference, max, min or mean"};
        if (stitch && mode != "mean") throw UsageError{"--stitch goes with mean only"};
        if (!stitch && (!answers.rmsPath.empty() || !answers.pvPath.empty()))
            throw UsageError{"--rms and --pv go with mean --stitch only"};
        // The average that does not propagate invalid pixels stitches every entry in.
        answers.propagate = !stitch;
    }
    return RunListBatch(source, command, out, answers);
}

Registrar combine({"combine",
                   "combine MODE OUT IN1 IN2 [IN3 ...] [--stitch [--terms N] [--radius R] "
                   "[--points N] [--rms OUT] [--pv OUT]]",
                   "pixel-wise sum|difference|max|min|mean of surfaces, max|min|median of images",
                   Run});

}  // namespace
}  // namespace orvane::cli
