// The zernike command: fits Zernike terms 0 … N−1 to a surface, optionally inside a mask.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Documents.h"
#include "cli/OperationCommands.h"
#include "geometry/Mask.h"
#include "geometry/MaskFile.h"
#include "numerics/Zernike.h"
#include "numerics/ZernikeFit.h"
#include "platform/Format.h"
#include "platform/LongOperation.h"
#include "views/zernike/ZernikeFitSeidel.h"

namespace orvane::cli {
namespace {

// Names the status in both the text and the JSON output. The return after the switch covers any
// value outside the four enumerators.
const char* StatusName(ZernikeFitStatus status) {
    switch (status) {
        case ZernikeFitStatus::FitOk:
            return "FitOk";
        case ZernikeFitStatus::FitNoRadius:
            return "FitNoRadius";
        case ZernikeFitStatus::FitNoTerms:
            return "FitNoTerms";
        case ZernikeFitStatus::FitFailed:
            return "FitFailed";
    }
    return "FitFailed";
}

// Quotes text as a JSON string by putting a backslash before each double quote and each backslash;
// for example, a"b becomes "a\"b".
std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Why a fit failed, for stderr: the status alone does not tell a user what to change.
std::string FailureReason(ZernikeFitStatus status, const std::string& path, double radius,
                          double intrinsicRadius, const std::string& units) {
    // FitNoRadius is checked first: in that case there is no radius to quote.
    if (status == ZernikeFitStatus::FitNoRadius)
        return Format(
            "Error fitting Zernikes: %s has no valid pixel away from the origin to set the "
            "radius",
            path.c_str());
    // A non-finite normalization radius is blamed on --radius lying beyond what the file's lateral
    // units can express.
    if (!std::isfinite(intrinsicRadius))
        return Format("Error fitting Zernikes: --radius %g %s is beyond the range of %s's units",
                      radius, units.c_str(), path.c_str());
    // Every other failing status ends here, with the radius that was tried.
    return Format(
        "Error fitting Zernikes: no valid pixel could be sampled, or the fit has no finite "
        "solution at a radius of %g %s",
        radius, units.c_str());
}

// Every option is read, and so removed from the argument list, before Positional. After that, only
// the file is left.
int Run(const std::vector<std::string>& raw) {
    Arguments args(raw);
    bool json = args.Flag("--json");
    int terms = args.Integer("--terms", 36);
    double radius = args.Number("--radius", 0.0);
    std::string maskPath;
    bool masked = args.Option("--mask", maskPath);
    const bool aboutCentroid = ReadFitCenter(args);
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw UsageError{"zernike takes one FILE"};
    if (terms < 1 || terms > 10001) throw UsageError{"--terms must be between 1 and 10001"};
    // A radius of 0 is accepted. In that case the failure message quotes z.normalizationRadius
    // scaled back to lateral units instead of the given value.
    if (radius < 0 || !std::isfinite(radius)) throw UsageError{"--radius must be positive"};

    Surface surface;
    if (!LoadSurface(files[0], surface)) return kFailed;
    CMask mask;
    // The mask is read only when --mask was given. PrepareFitCenter gets the mask's address either
    // way, but the fit gets it only when masked.
    if (masked && !ReadMaskFile(maskPath, mask)) return kFailed;
    PrepareFitCenter(surface, aboutCentroid, &mask);

    const Transform2D& t = surface.GetTransform2D();
    const Transform1D& h = surface.GetTransform1D();
    // The radius is given in the displayed lateral unit, as in the program's dialogs.
    Zernike z(terms, radius / t.xScale);
    // Fits every index from 0 to terms-1. For example, --terms 36 gives 0 ... 35, and the same
    // list later selects the Seidel quantities.
    std::vector<int> list(static_cast<size_t>(terms));
    for (int j = 0; j < terms; ++j) list[static_cast<size_t>(j)] = j;
    ConsoleLongOperation op;
    ZernikeFitResult result =
        FitSurface(surface, z, list, DefaultSampleTarget, op, masked ? &mask : nullptr);
    // Ends the console progress before any message or result is printed.
    op.End();
    if (result.status != ZernikeFitStatus::FitOk)
        ShowMessage(FailureReason(result.status, files[0],
                                  radius > 0 ? radius : z.normalizationRadius * t.xScale,
                                  z.normalizationRadius, t.xUnits));

    // Coefficients and residuals come in intrinsic height units, and the radius comes in pixels.
    // hs and ls convert them to the units shown; for example, a coefficient of 2 with an
    // interpretScale of 0.5 prints as 1.
    const double hs = h.interpretScale;
    const double ls = t.xScale;
    const bool ok = result.status == ZernikeFitStatus::FitOk;
    // On failure the JSON still holds every key, with empty coefficient, name and Seidel lists, so
    // the status can be read. The exit status still reports the failure.
    if (json) {
        std::string out =
            Format("{\"status\": \"%s\", \"points\": %d, \"radius\": %.17g, ",
                   StatusName(result.status), result.points, z.normalizationRadius * ls);
        std::string coefficients = "[", names = "[";
        // The ok test in the loop condition leaves both arrays empty when the fit failed.
        for (int j = 0; ok && j < z.Count(); ++j) {
            if (j > 0) coefficients += ", ", names += ", ";
            coefficients += Format("%.17g", z[j] * hs);
            names += JsonText(ZernikeName(j));
        }
        out += "\"coefficients\": " + coefficients + "], \"names\": " + names + "], ";
        out += Format("\"residual_pv\": %.17g, \"residual_rms\": %.17g, ", result.pv * hs,
                      result.rms * hs);
        out += "\"height_units\": " + JsonText(h.interpUnits) +
               ", \"lateral_units\": " + JsonText(t.xUnits) + ", \"seidel\": {";
        bool first = true;
        // Each Seidel entry is keyed by s.key. An entry named after the key with "_angle" added
        // follows it when the quantity has an angle.
        for (const SeidelQuantity& s :
             ok ? FittedSeidelQuantities(z, list) : std::vector<SeidelQuantity>{}) {
            out += Format("%s\"%s\": %.17g", first ? "" : ", ", s.key, s.magnitude * hs);
            if (s.hasAngle) out += Format(", \"%s_angle\": %.17g", s.key, ReportDegrees(s.angle));
            first = false;
        }
        // The two braces close the seidel object and then the outer object.
        std::printf("%s}}\n", out.c_str());
        return ok ? kOk : kFailed;
    }

    // On failure, the text output stops after the status line.
    std::printf("Status: %s\n", StatusName(result.status));
    if (!ok) return kFailed;
    std::printf("Normalization radius: %g %s\n", z.normalizationRadius * ls, t.xUnits.c_str());
    std::printf("%d points fitted\n", result.points);
    std::printf("P-V fit error: %g %s\n", result.pv * hs, h.interpUnits.c_str());
    std::printf("RMS fit error: %g %s\n\n", result.rms * hs, h.interpUnits.c_str());
    std::printf("Seidel Aberrations:\n");
    for (const SeidelQuantity& s : FittedSeidelQuantities(z, list)) {
        if (!s.hasAngle)
            std::printf("%s: %g %s\n", s.label, s.magnitude * hs, h.interpUnits.c_str());
        else
            std::printf("%s: %g %s @ %.1f degrees\n", s.label, s.magnitude * hs,
                        h.interpUnits.c_str(), ReportDegrees(s.angle));
    }
    std::printf("\nZernike Polynomial Terms (%s)\n", h.interpUnits.c_str());
    for (int j = 0; j < z.Count(); ++j)
        std::printf("Z(%i) = %.10g * %s\n", j, z[j] * hs, ZernikeName(j).c_str());
    return kOk;
}

Registrar zernike({"zernike",
                   "zernike FILE [--terms N] [--mask FILE.msk] [--radius R] "
                   "[--center origin|centroid] [--json]",
                   "fit Zernike terms 0 ... N-1 (default 36) and report coefficients and Seidel "
                   "aberrations",
                   Run});

}  // namespace
}  // namespace orvane::cli
