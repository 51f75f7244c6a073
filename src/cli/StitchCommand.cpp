// The stitch command: the surface list's stitch over files given on the command line.
#include <cmath>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Documents.h"
#include "cli/OperationCommands.h"
#include "numerics/ZernikeFit.h"
#include "platform/Format.h"

namespace orvane::cli {
namespace {

int Run(const std::vector<std::string>& raw) {
    Arguments args(raw);
    const int termCount = args.Integer("--terms", 3);
    const double radius = args.Number("--radius", 0.0);
    const int points = args.Integer("--points", DefaultSampleTarget);
    std::string rmsPath, pvPath;
    args.Option("--rms", rmsPath);
    args.Option("--pv", pvPath);
    std::vector<std::string> files = args.Positional();
    if (files.size() < 3) throw UsageError{"stitch takes OUT and at least two input files"};
    if (termCount < 0 || termCount > 10001) throw UsageError{"--terms must be between 0 and 10001"};
    if (!(radius >= 0.0) || !std::isfinite(radius))
        throw UsageError{"--radius must not be negative"};
    if (points < 1) throw UsageError{"--points must be at least 1"};
    const std::string out = files.front();
    files.erase(files.begin());

    Surface result;
    if (!LoadSurface(files[0], result)) return kFailed;
    const std::vector<int> terms = FirstTerms(termCount);
    // The radius is given in the displayed lateral unit, as in the program's sheet.
    const double intrinsicRadius = radius / result.GetTransform2D().xScale;
    PixelOverlay overlay;
    if (int status = StitchFiles(result, files, terms, intrinsicRadius, points, overlay);
        status != kOk)
        return status;
    const std::string source = JoinPaths(files);
    result.SetNotes(result.GetNotes() + Format("Stitch %i surfaces in %s. %sadjusted.\r\n",
                                               static_cast<int>(files.size()), source.c_str(),
                                               AdjustedTerms(terms).c_str()));
    if (!SaveWholeSurface(out, result, files[0])) return kFailed;
    return SaveOverlayMaps(overlay, result, rmsPath, pvPath, source) ? kOk : kFailed;
}

Registrar stitch({"stitch",
                  "stitch OUT IN1 IN2 [IN3 ...] [--terms N] [--radius R] [--points N] "
                  "[--rms OUT] [--pv OUT]",
                  "stitch surfaces into IN1's grid, adjusting Zernike terms 0 ... N-1 (default 3)",
                  Run});

}  // namespace
}  // namespace orvane::cli
