// The combine command: the list documents' sum, difference, maximum, minimum, average and median.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Documents.h"
#include "cli/OperationCommands.h"
#include "numerics/ZernikeFit.h"
#include "operations/ImageCombine.h"
#include "operations/SurfaceCombine.h"
#include "operations/ZernikeOperations.h"
#include "platform/Format.h"

namespace orvane::cli {
namespace {

using SurfaceOperation = void (*)(Surface&, const Surface&, ILongOperation&);

struct SurfaceMode {
    const char* name;
    SurfaceOperation operation;
    const char* note;
};

const SurfaceMode kSurfaceModes[] = {
    {"sum", AddSurface, "Sum of %i surfaces in %s\r\n"},
    {"difference", SubtractSurface, "Difference of %i surfaces in %s\r\n"},
    {"max", MaximumSurface, "Maximum of %i surfaces in %s\r\n"},
    {"min", MinimumSurface, "Minimum of %i surfaces in %s\r\n"},
    {"mean", AddSurface, "Average of %i surfaces in %s\r\n"},
};

struct Options {
    bool stitch = false;
    int terms = 3;
    double radius = 0.0;
    int points = DefaultSampleTarget;
    std::string rmsPath, pvPath;
};

int CombineSurfaces(const std::string& mode, const std::string& out,
                    const std::vector<std::string>& files, const Options& options) {
    const SurfaceMode* chosen = nullptr;
    for (const SurfaceMode& m : kSurfaceModes)
        if (mode == m.name) chosen = &m;
    if (!chosen) throw UsageError{"surfaces combine by sum, difference, max, min or mean"};
    if (options.stitch && mode != "mean") throw UsageError{"--stitch goes with mean only"};
    if (!options.stitch && (!options.rmsPath.empty() || !options.pvPath.empty()))
        throw UsageError{"--rms and --pv go with mean --stitch only"};

    Surface result;
    if (!LoadSurface(files[0], result)) return kFailed;
    const std::string source = JoinPaths(files);
    const int count = static_cast<int>(files.size());
    if (options.stitch) {
        // The average that does not propagate invalid pixels: every entry stitched in.
        PixelOverlay overlay;
        const double radius = options.radius / result.GetTransform2D().xScale;
        if (int status = StitchFiles(result, files, FirstTerms(options.terms), radius,
                                     options.points, overlay);
            status != kOk)
            return status;
        result.SetNotes(result.GetNotes() + Format(chosen->note, count, source.c_str()));
        if (!SaveWholeSurface(out, result, files[0])) return kFailed;
        return SaveOverlayMaps(overlay, result, options.rmsPath, options.pvPath, source) ? kOk
                                                                                         : kFailed;
    }
    for (size_t k = 1; k < files.size(); ++k) {
        Surface other;
        if (!LoadSurface(files[k], other)) return kFailed;
        if (!UnitsMatch(result, other)) return kFailed;
        ConsoleLongOperation op;
        chosen->operation(result, other, op);
    }
    if (mode == "mean") {
        ConsoleLongOperation op;
        ScalePixels(result, 1.0 / count, op);
    }
    result.SetNotes(result.GetNotes() + Format(chosen->note, count, source.c_str()));
    return SaveWholeSurface(out, result, files[0]) ? kOk : kFailed;
}

int CombineImages(const std::string& mode, const std::string& out,
                  const std::vector<std::string>& files, const Options& options) {
    using ListOperation = bool (*)(const std::vector<const IImage*>&, IImage&, ILongOperation&);
    ListOperation operation = nullptr;
    const char* note = nullptr;
    if (mode == "max") {
        operation = ListMaximum, note = "\r\nMaximum of %i images in %s\r\n";
    } else if (mode == "min") {
        operation = ListMinimum, note = "\r\nMinimum of %i images in %s\r\n";
    } else if (mode == "median") {
        operation = ListMedian, note = "\r\nMedian of %i images in %s\r\n";
    } else {
        throw UsageError{"images combine by max, min or median"};
    }
    if (options.stitch || !options.rmsPath.empty() || !options.pvPath.empty())
        throw UsageError{"--stitch, --rms and --pv go with surfaces"};
    std::vector<std::unique_ptr<Image>> images;
    std::vector<const IImage*> list;
    for (const std::string& file : files) {
        images.push_back(std::make_unique<Image>());
        if (!LoadImage(file, *images.back())) return kFailed;
        list.push_back(images.back().get());
    }
    Image result;
    ConsoleLongOperation op;
    if (!operation(list, result, op)) return kFailed;
    result.SetNotes(result.GetNotes() +
                    Format(note, static_cast<int>(files.size()), JoinPaths(files).c_str()));
    return SaveWholeImage(out, result, files[0]) ? kOk : kFailed;
}

int Run(const std::vector<std::string>& raw) {
    Arguments args(raw);
    Options options;
    options.stitch = args.Flag("--stitch");
    options.terms = args.Integer("--terms", 3);
    options.radius = args.Number("--radius", 0.0);
    options.points = args.Integer("--points", DefaultSampleTarget);
    args.Option("--rms", options.rmsPath);
    args.Option("--pv", options.pvPath);
    std::vector<std::string> words = args.Positional();
    if (words.size() < 4) throw UsageError{"combine takes a mode, OUT and at least two inputs"};
    if (options.terms < 0 || options.terms > 10001)
        throw UsageError{"--terms must be between 0 and 10001"};
    if (!(options.radius >= 0.0) || !std::isfinite(options.radius))
        throw UsageError{"--radius must not be negative"};
    if (options.points < 1) throw UsageError{"--points must be at least 1"};
    const std::string mode = words[0], out = words[1];
    const std::vector<std::string> files(words.begin() + 2, words.end());

    // The first input decides whether surfaces or images are combined.
    LoadedData first;
    if (!LoadAny(files[0], first)) return kFailed;
    return first.surface ? CombineSurfaces(mode, out, files, options)
                         : CombineImages(mode, out, files, options);
}

Registrar combine({"combine",
                   "combine MODE OUT IN1 IN2 [IN3 ...] [--stitch [--terms N] [--radius R] "
                   "[--points N] [--rms OUT] [--pv OUT]]",
                   "pixel-wise sum|difference|max|min|mean of surfaces, max|min|median of images",
                   Run});

}  // namespace
}  // namespace orvane::cli
