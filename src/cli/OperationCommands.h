// Helpers shared by the operation commands of orvane-cli: whole-file saving, input lists,
// term lists, and the list batches that the combining commands run.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Documents.h"
#include "filetypes/FileService.h"
#include "geometry/Mask.h"
#include "numerics/ZernikeFit.h"
#include "operations/OriginCheck.h"
#include "platform/Format.h"
#include "platform/LongOperation.h"
#include "platform/Messages.h"

namespace orvane::cli {

// Writes `data` to `path`; the save replaces an existing file only once everything was
// written (see StoreThroughService), so a failed save leaves it as it was.
inline bool SaveWhole(const std::string& path, LoadedData& data) {
    return SaveAny(path, data);
}

inline bool SaveWholeSurface(const std::string& path, Surface& surface,
                             const std::string& sourcePath = {}) {
    LoadedData data;
    data.surface = std::make_unique<Surface>(std::move(surface));
    data.path = sourcePath;
    bool ok = SaveWhole(path, data);
    surface = std::move(*data.surface);
    return ok;
}

// What the notes name as the source of a result made from several files ("a.srf, b.srf"):
// on the command line there is no list file.
inline std::string JoinPaths(const std::vector<std::string>& paths) {
    std::string out;
    for (size_t i = 0; i < paths.size(); ++i) out += (i ? ", " : "") + paths[i];
    return out;
}

// Terms 0 … n − 1.
inline std::vector<int> FirstTerms(int n) {
    std::vector<int> terms;
    for (int j = 0; j < n; ++j) terms.push_back(j);
    return terms;
}

// The answers a list batch command gets to the dialogs it asks in the middle of its work,
// taken from the command line.
struct BatchAnswers {
    bool propagate = false;  // "Propagate non-valid pixels?": Yes; otherwise No (a stitch)
    std::vector<int> terms = FirstTerms(3);  // the "Adjust Aberration" sheet
    double radius = 0.0;                     // in the displayed lateral unit; 0 = automatic
    int points = DefaultSampleTarget;
    double intensityThreshold = 0.02;  // the "Calculation Options" sheet
    double modulationThreshold = 0.3;
    double wavelength = 632.8;  // nm
    double wedge = 0.5;         // waves per fringe
    std::string maskPath;       // a ".msk" file for the "Calculation Mask" page
    // "Calculate Overlay Statistics": the maps asked for, and where they are written.
    std::string rmsPath;
    std::string pvPath;
};

// The answers of the "Adjust Aberration" and "Calculate Overlay Statistics" dialogs from
// "--terms N" (terms 0 … N − 1), "--radius R", "--points N", "--rms FILE" and "--pv FILE";
// values out of range are a UsageError.
inline void ReadStitchAnswers(Arguments& args, BatchAnswers& answers) {
    const int termCount = args.Integer("--terms", 3);
    answers.radius = args.Number("--radius", 0.0);
    answers.points = args.Integer("--points", DefaultSampleTarget);
    args.Option("--rms", answers.rmsPath);
    args.Option("--pv", answers.pvPath);
    if (termCount < 0 || termCount > 10001) throw UsageError{"--terms must be between 0 and 10001"};
    if (!(answers.radius >= 0.0) || !std::isfinite(answers.radius))
        throw UsageError{"--radius must not be negative"};
    if (answers.points < 1) throw UsageError{"--points must be at least 1"};
    answers.terms = FirstTerms(termCount);
}

// The answers of the "Calculation Options" sheet from "--intensity T", "--modulation T",
// "--wavelength NM", "--wedge W" and "--mask FILE.msk"; values out of range are a UsageError.
// True when a mask was given.
inline bool ReadPhaseAnswers(Arguments& args, BatchAnswers& answers) {
    answers.intensityThreshold = args.Number("--intensity", answers.intensityThreshold);
    answers.modulationThreshold = args.Number("--modulation", answers.modulationThreshold);
    answers.wavelength = args.Number("--wavelength", answers.wavelength);
    answers.wedge = args.Number("--wedge", answers.wedge);
    const bool masked = args.Option("--mask", answers.maskPath);
    auto inUnitRange = [](double v) { return v >= 0.0 && v <= 1.0; };
    if (!inUnitRange(answers.intensityThreshold) || !inUnitRange(answers.modulationThreshold))
        throw UsageError{"--intensity and --modulation must lie between 0 and 1"};
    if (!(answers.wavelength > 0.0) || !(answers.wedge > 0.0) ||
        !std::isfinite(answers.wavelength) || !std::isfinite(answers.wedge))
        throw UsageError{"--wavelength and --wedge must be positive"};
    return masked;
}

// The centre of a Zernike fit from "--center origin|centroid": false (the default) for the
// coordinate origin, true for the centroid of the valid pixels; another word is a UsageError.
inline bool ReadFitCenter(Arguments& args) {
    std::string center = "origin";
    args.Option("--center", center);
    if (center != "origin" && center != "centroid")
        throw UsageError{"--center must be origin or centroid, not \"" + center + "\""};
    return center == "centroid";
}

// Readies a surface for a fit about the centre asked for: about the centroid its origin moves
// there (only the transform changes, and the mask, drawn in the old coordinates, moves with
// it); about the origin, a warning on stderr when the origin lies outside the valid data,
// where the fit's numbers mean little.
inline void PrepareFitCenter(Surface& surface, bool aboutCentroid, CMask* mask = nullptr) {
    if (aboutCentroid) {
        const XYPoint shift = MoveOriginToCentroid(surface);
        for (size_t i = 0; mask && i < mask->Count(); ++i) mask->At(i).Offset({-shift.x, -shift.y});
    } else if (OriginOutsideValidData(surface)) {
        ShowMessage(
            "Warning: the coordinate origin lies outside the valid data; the fit is about that "
            "origin (use --center centroid)",
            MessageKind::Warning);
    }
}

// Where the entries of a batch come from: a list file (".sls" or ".ils"), or the files named
// on the command line, which the notes then name joined by ", ".
struct BatchSource {
    std::string listPath;
    std::vector<std::string> files;
    bool images = false;  // for `files`: an image list
};

// Runs a batch command of the list's document ("add", "subtract", "maximum", "minimum",
// "average", "stitch" for surfaces; "modulation", "phase-modulation", "maximum", "minimum",
// "median", "shift", "wrapped", "unwrapped", "surface", "stitch" for images) with the
// answers, and saves the result to `out` and the overlay maps asked for with the documents'
// own save. Messages go to stderr. Every entry line must name a file that can be read, and
// every entry must be combined: otherwise kFailed, with nothing written. A command the list's
// kind does not have is a UsageError.
int RunListBatch(const BatchSource& source, const std::string& command, const std::string& out,
                 const BatchAnswers& answers);

}  // namespace orvane::cli
