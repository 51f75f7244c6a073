// The remove, crop, resample and erode commands: clean-up of one surface (or image).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Documents.h"
#include "cli/OperationCommands.h"
#include "display/OverlayEdit.h"
#include "geometry/MaskFile.h"
#include "numerics/ZernikeFit.h"
#include "operations/Resample.h"
#include "operations/SurfaceCropOperations.h"
#include "operations/ZernikeOperations.h"

namespace orvane::cli {
namespace {

// Fits Zernike terms 0 … N−1 to the surface in IN and writes what is left to OUT. Every option is
// taken before Positional, which refuses any "--" word still left, and every check runs before IN
// is read.
int Remove(const std::vector<std::string>& raw) {
    Arguments args(raw);
    const int termCount = args.Integer("--terms", 9);
    const double radius = args.Number("--radius", 0.0);
    const int points = args.Integer("--points", DefaultSampleTarget);
    const bool aboutCentroid = ReadFitCenter(args);
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2) throw UsageError{"remove takes OUT and IN"};
    if (termCount < 0 || termCount > 10001) throw UsageError{"--terms must be between 0 and 10001"};
    // The negated test refuses NaN, for which every comparison is false, along with negative
    // radii. Zero passes through unchanged, since 0 divided by the scale stays 0.
    if (!(radius >= 0.0) || !std::isfinite(radius))
        throw UsageError{"--radius must not be negative"};
    if (points < 1) throw UsageError{"--points must be at least 1"};
    Surface surface;
    if (!LoadSurface(files[1], surface)) return kFailed;
    // The output keeps the coordinates of the input whatever the centre of the fit.
    const Transform2D coordinates = surface.GetTransform2D();
    // This must run after the transform was copied. With --center centroid it moves the origin
    // inside the transform; about the origin it only warns.
    PrepareFitCenter(surface, aboutCentroid);
    ConsoleLongOperation op;
    // The radius is given in the displayed lateral unit, as in the "Remove Aberration" sheet.
    AberrationRemoval removal = RemoveAberration(
        surface, FirstTerms(termCount), radius / surface.GetTransform2D().xScale, points, op);
    // A non-empty message is how the removal reports failure. It is shown and nothing is saved, so
    // OUT is not created or replaced.
    if (!removal.message.empty()) {
        ShowMessage(removal.message);
        return kFailed;
    }
    // This must come after the fit, which ran about the shifted origin; the save then uses the
    // copied coordinates.
    surface.GetTransform2D() = coordinates;
    // IN is passed as the source so that a templated output format can take its header from IN
    // when both share that format.
    return SaveWholeSurface(files[0], surface, files[1]) ? kOk : kFailed;
}

// --mask: the saved mask applied as the plots' "&Mask" does (masked heights invalid, masked
// image pixels black), through the same code.
int ApplySavedMask(const std::string& out, const std::string& in, const std::string& maskPath) {
    CMask mask;
    if (!ReadMaskFile(maskPath, mask)) return kFailed;
    // An empty mask is refused so that OUT is not written as an unmasked copy of IN.
    if (mask.IsEmpty()) {
        ShowMessage("Error: " + maskPath + " holds no mask elements");
        return kFailed;
    }
    LoadedData data;
    if (!LoadAny(in, data)) return kFailed;
    ConsoleLongOperation op;
    // LoadAny leaves exactly one of surface and image set when it succeeds, so the else branch can
    // dereference the image.
    if (data.surface)
        ApplyMaskToSurface(*data.surface, mask, op);
    else
        ApplyMaskToImage(*data.image, mask, op);
    // LoadAny stored IN in data.path, so a templated format can take its header from IN.
    return SaveWhole(out, data) ? kOk : kFailed;
}

// Without --mask only a surface is accepted and cropped to its valid data. With --mask the work
// goes to ApplySavedMask, which takes images too.
int Crop(const std::vector<std::string>& raw) {
    Arguments args(raw);
    std::string maskPath;
    const bool masked = args.Option("--mask", maskPath);
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2) throw UsageError{"crop takes OUT and IN"};
    if (masked) {
        // Option can report the option with an empty value; that case is refused here rather than
        // handed to ReadMaskFile.
        if (maskPath.empty()) throw UsageError{"--mask needs a mask file"};
        return ApplySavedMask(files[0], files[1], maskPath);
    }
    Surface surface;
    if (!LoadSurface(files[1], surface)) return kFailed;
    ConsoleLongOperation op;
    // False when the surface holds no valid pixels. That is reported, and OUT is not written.
    if (!SurfaceCropOperations(surface).CropToValidData(op)) {
        ShowMessage("Error: " + files[1] + " has no valid pixels");
        return kFailed;
    }
    return SaveWholeSurface(files[0], surface, files[1]) ? kOk : kFailed;
}

int Resample(const std::vector<std::string>& raw) {
    Arguments args(raw);
    const bool bilinear = args.Flag("--bilinear");
    const bool square = args.Flag("--square");
    std::string rowsText, colsText;
    const bool hasRows = args.Option("--rows", rowsText);
    const bool hasCols = args.Option("--cols", colsText);
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2) throw UsageError{"resample takes OUT and IN"};
    // Parses base 10 and accepts only the whole text as a number from 1 to 1000000. "12x" fails
    // because end points at 'x', "0" fails the range, and "" fails before its value is looked at.
    auto whole = [](const std::string& name, const std::string& text) {
        char* end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || v < 1 || v > 1000000)
            throw UsageError{name + " needs a whole number from 1 to 1000000, not \"" + text +
                             "\""};
        return static_cast<int>(v);
    };
    LoadedData data;
    if (!LoadAny(files[1], data)) return kFailed;
    ICoordinateData& object = *data.Data();
    const GridSize size = data.surface ? data.surface->GetSize() : data.image->GetSize();
    // Both the square-pixel column count and the resample itself work over this extent of the
    // current grid in its transform's coordinates.
    const IntrinsicRect extent = ExtentOf(object.Transform(), size);
    // The text is parsed only after IN was read, so a malformed --rows or --cols is reported after
    // the load. Without the option the grid keeps its current height.
    const int rows = hasRows ? whole("--rows", rowsText) : size.height;
    // Square pixels link the columns to the rows through the extent's aspect ratio.
    const int cols = hasCols ? whole("--cols", colsText)
                             : (square ? SquarePixelColumns(extent, rows) : size.width);
    ConsoleLongOperation op;
    const bool done = data.surface
                          ? ResampleSurface(*data.surface, op, square, extent, cols, rows, bilinear)
                          : ResampleImage(*data.image, op, square, extent, cols, rows, bilinear);
    // A false result means the requested grid could not be made; the file is not written.
    if (!done) {
        ShowMessage("Error: " + files[1] + " cannot be resampled to that grid");
        return kFailed;
    }
    return SaveWhole(files[0], data) ? kOk : kFailed;
}

// Requires --sigma, then parses it, refusing a value that is not finite and one below 0, before
// the positional files are read.
int Erode(const std::vector<std::string>& raw) {
    Arguments args(raw);
    std::string sigmaText;
    if (!args.Option("--sigma", sigmaText)) throw UsageError{"erode needs --sigma S"};
    double sigma = 0.0;
    if (!TryParseDouble(sigmaText, sigma) || !std::isfinite(sigma))
        throw UsageError{"--sigma needs a number, not \"" + sigmaText + "\""};
    // The limits are +/- S: a negative S is a mistake, not another way to write S.
    if (sigma < 0.0) throw UsageError{"--sigma must be 0 or more, not \"" + sigmaText + "\""};
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2) throw UsageError{"erode takes OUT and IN"};
    Surface surface;
    if (!LoadSurface(files[1], surface)) return kFailed;
    ConsoleLongOperation op;
    // The count of pixels made invalid is printed, and OUT is written even when it is 0.
    const int removed = SurfaceCropOperations(surface).ErodeOutliers(std::fabs(sigma), op);
    std::printf("%d pixels removed\n", removed);
    return SaveWholeSurface(files[0], surface, files[1]) ? kOk : kFailed;
}

// Each Registrar is a static object, so these four commands enter the dispatch table during static
// initialisation, before main runs.
Registrar remove({"remove",
                  "remove OUT IN [--terms N] [--radius R] [--points N] [--center origin|centroid]",
                  "fit Zernike terms 0 ... N-1 (default 9) and subtract them", Remove});
Registrar crop({"crop", "crop OUT IN [--mask FILE.msk]",
                "crop a surface to its valid data; with --mask, apply a saved mask to a surface "
                "or image instead",
                Crop});
Registrar resample({"resample", "resample OUT IN [--rows R] [--cols C] [--bilinear] [--square]",
                    "resample a surface or image onto an axis-aligned grid over its extent",
                    Resample});
Registrar erode({"erode", "erode OUT IN --sigma S",
                 "invalidate heights beyond +/- S standard deviations (about zero)", Erode});

}  // namespace
}  // namespace orvane::cli
