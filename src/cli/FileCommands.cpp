// The info and convert commands: any supported file in, facts or another format out.
#include <cstdio>
#include <memory>

#include "cli/Command.h"
#include "cli/Documents.h"
#include "core/Surface.h"
#include "platform/Format.h"
#include "platform/LongOperation.h"
#include "platform/Messages.h"

namespace orvane::cli {
namespace {

// Seventeen significant digits are enough to read the same double back, so 0.1 is printed as
// 0.10000000000000001.
std::string JsonNumber(double v) {
    return Format("%.17g", v);
}

// A surface is reported from its statistics and transforms. Anything else that LoadAny read is
// passed to PrintImageInfo.
int Info(const std::vector<std::string>& raw) {
    Arguments args(raw);
    bool json = args.Flag("--json");
    std::vector<std::string> files = args.Positional();
    if (files.size() != 1) throw UsageError{"info takes one FILE"};
    LoadedData data;
    if (!LoadAny(files[0], data)) return kFailed;

    if (data.surface) {
        Surface& s = *data.surface;
        Stats& stats = s.GetStats();
        const Transform1D& h = s.GetTransform1D();
        const Transform2D& t = s.GetTransform2D();
        double factor = h.InterpretFactor();
        // P-V and RMS are scaled by InterpretFactor alone. Mean and median are divided by
        // intrinsicScale and multiplied by interpretScale: a mean of 4 with intrinsicScale 2 and
        // interpretScale 0.5 prints 1.
        double pv = stats.Pv() * factor;
        double rms = stats.Rms() * factor;
        double mean = stats.Mean() / h.intrinsicScale * h.interpretScale;
        double median = stats.Median() / h.intrinsicScale * h.interpretScale;
        // Intrinsic pixel size times the lateral scale of each axis. Both values are labelled with
        // xUnits.
        double pw = t.PixelWidth() * t.xScale, ph = t.PixelHeight() * t.yScale;
        size_t groups = s.GetFiducialGroups().size();
        if (json) {
            // The JSON form is one line. Strings pass through JsonString for escaping, and numbers
            // through JsonNumber.
            std::printf(
                "{\"kind\": \"surface\", \"rows\": %d, \"cols\": %d, \"valid\": %d, \"pv\": %s, "
                "\"rms\": %s, \"mean\": %s, \"median\": %s, \"height_units\": %s, "
                "\"lateral_units\": %s, \"pixel_width\": %s, \"pixel_height\": %s, "
                "\"groups\": %zu, \"notes\": %s}\n",
                s.Rows(), s.Cols(), stats.count, JsonNumber(pv).c_str(), JsonNumber(rms).c_str(),
                JsonNumber(mean).c_str(), JsonNumber(median).c_str(),
                JsonString(h.interpUnits).c_str(), JsonString(t.xUnits).c_str(),
                JsonNumber(pw).c_str(), JsonNumber(ph).c_str(), groups,
                JsonString(s.GetNotes()).c_str());
        } else {
            std::printf("Kind:          surface\n");
            std::printf("Size:          %d rows x %d columns\n", s.Rows(), s.Cols());
            std::printf("Valid pixels:  %d\n", stats.count);
            std::printf("P-V:           %.17g %s\n", pv, h.interpUnits.c_str());
            std::printf("RMS:           %.17g %s\n", rms, h.interpUnits.c_str());
            std::printf("Mean:          %.17g %s\n", mean, h.interpUnits.c_str());
            std::printf("Median:        %.17g %s\n", median, h.interpUnits.c_str());
            std::printf("Pixel size:    %.17g x %.17g %s\n", pw, ph, t.xUnits.c_str());
            std::printf("Fiducial groups: %zu\n", groups);
            std::printf("Notes:\n%s\n", s.GetNotes().c_str());
        }
        return kOk;
    }
    return PrintImageInfo(data, json) ? kOk : kFailed;
}

int Convert(const std::vector<std::string>& raw) {
    Arguments args(raw);
    std::string templatePath;
    args.Option("--template", templatePath);
    // -1 means keep the service's quality. Any other value outside 0 … 100 is a usage error.
    int quality = args.Integer("--quality", -1);
    if (quality != -1 && (quality < 0 || quality > 100))
        throw UsageError{"--quality must be between 0 and 100"};
    std::vector<std::string> files = args.Positional();
    if (files.size() != 2) throw UsageError{"convert takes IN and OUT"};
    LoadedData data;
    if (!LoadAny(files[0], data)) return kFailed;
    // LoadAny records IN as data.path, which lets a templated OUT format take its header from IN
    // when --template is absent.
    return SaveAny(files[1], data, templatePath, quality) ? kOk : kFailed;
}

Registrar info({"info", "info FILE [--json]",
                "size, statistics, units, fiducial groups and notes of a surface or image", Info});
// The usage and summary strings are what main prints for help and with usage errors.
Registrar convert(
    {"convert", "convert IN OUT [--template FILE] [--quality Q]",
     "read IN and write OUT, each in the format its extension names (a .dat, .h5 "
     "or .map OUT takes its header from FILE, or from IN when of that format; a .jpg OUT "
     "is written at quality Q, 30 by default)",
     Convert});

}  // namespace
}  // namespace orvane::cli
