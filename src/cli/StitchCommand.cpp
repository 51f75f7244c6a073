// The stitch command: the surface list's stitch over files given on the command line.
#include <cmath>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/OperationCommands.h"
#include "numerics/ZernikeFit.h"

namespace orvane::cli {
namespace {

// Reads the stitch answers before Positional, because Positional throws on any option word still
// left. The first positional word is OUT and the rest are inputs, so fewer than three words means
// fewer than two inputs. For example, "stitch out.dat a.dat" is refused. The inputs reach
// RunListBatch as a plain file list.
int Run(const std::vector<std::string>& raw) {
    Arguments args(raw);
    BatchAnswers answers;
    ReadStitchAnswers(args, answers);
    std::vector<std::string> files = args.Positional();
    if (files.size() < 3) throw UsageError{"stitch takes OUT and at least two input files"};
    const std::string out = files.front();
    files.erase(files.begin());
    BatchSource source;
    source.files = files;
    return RunListBatch(source, "stitch", out, answers);
}

Registrar stitch({"stitch",
                  "stitch OUT IN1 IN2 [IN3 ...] [--terms N] [--radius R] [--points N] "
                  "[--rms OUT] [--pv OUT]",
                  "stitch surfaces into IN1's grid, adjusting Zernike terms 0 ... N-1 (default 3)",
                  Run});

}  // namespace
}  // namespace orvane::cli
