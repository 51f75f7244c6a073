// The stitch command: the surface list's stitch over files given on the command line.
#include <cmath>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/OperationCommands.h"
#include "numerics/ZernikeFit.h"

namespace orvane::cli {
namespace {

int Run(const std::vector<std::string>& raw) {
    Arguments args(raw);
    const int termCount = args.Integer("--terms", 3);
    BatchAnswers answers;
    answers.radius = args.Number("--radius", 0.0);
    answers.points = args.Integer("--points", DefaultSampleTarget);
    args.Option("--rms", answers.rmsPath);
    args.Option("--pv", answers.pvPath);
    std::vector<std::string> files = args.Positional();
    if (files.size() < 3) throw UsageError{"stitch takes OUT and at least two input files"};
    if (termCount < 0 || termCount > 10001) throw UsageError{"--terms must be between 0 and 10001"};
    if (!(answers.radius >= 0.0) || !std::isfinite(answers.radius))
        throw UsageError{"--radius must not be negative"};
    if (answers.points < 1) throw UsageError{"--points must be at least 1"};
    answers.terms = FirstTerms(termCount);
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
