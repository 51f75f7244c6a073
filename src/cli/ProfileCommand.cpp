// The profile command: the values of a surface or image along a segment, or of a surface along
// a path of a path file, as the profile views sample them.
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Documents.h"
#include "geometry/PathFile.h"
#include "geometry/PathList.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/SafeFile.h"
#include "views/profiles/ProfileOptions.h"
#include "views/profiles/ProfileSampler.h"

namespace orvane::cli {
namespace {

// --line and --path exclude each other, as do --json and --csv; Run checks both pairs after
// parsing.
constexpr char kUsageText[] =
    "profile FILE (--line X0 Y0 X1 Y1 | --path FILE.pth [--index I]) [--points N] "
    "[--interpolation nearest|bilinear] [--width W] (--json | --csv OUT)";

// The name a document shows in its title: the file name without its folders.
std::string DocumentTitle(const std::string& path) {
    // Both separators are searched, so "dir\\run.sur" and "dir/run.sur" both give "run.sur"; a
    // path with no separator is returned whole.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "--line X0 Y0 X1 Y1": four numbers after the option, taken out of `raw`.
std::optional<std::vector<double>> TakeLine(std::vector<std::string>& raw) {
    // Runs on the raw words before Arguments is built, so the four numbers are no longer among the
    // words Arguments reads; only the first --line is taken.
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != "--line") continue;
        // The option and its four numbers need five entries from i: with five words and --line at
        // i = 1, only four remain, and the option is refused.
        if (raw.size() - i < 5) throw UsageError{"--line needs four numbers X0 Y0 X1 Y1"};
        std::vector<double> values;
        for (size_t k = 1; k <= 4; ++k) {
            double v = 0.0;
            // Infinities and NaN are refused along with text that is not a number.
            if (!TryParseDouble(raw[i + k], v) || !std::isfinite(v))
                throw UsageError{"--line needs four numbers, not \"" + raw[i + k] + "\""};
            values.push_back(v);
        }
        // Removes the option and its four numbers, the range [i, i + 5).
        raw.erase(raw.begin() + static_cast<std::ptrdiff_t>(i),
                  raw.begin() + static_cast<std::ptrdiff_t>(i) + 5);
        return values;
    }
    return std::nullopt;
}

ProfileInterpolation ReadInterpolation(Arguments& args) {
    std::string text;
    // An absent option and "nearest" both give nearest-neighbour sampling.
    if (!args.Option("--interpolation", text) || text == "nearest")
        return ProfileInterpolation::Nearest;
    if (text == "bilinear") return ProfileInterpolation::Bilinear;
    throw UsageError{"--interpolation must be nearest or bilinear, not \"" + text + "\""};
}

// What is written: each sample's distance from the start along the curve, its position and
// its value, all in the displayed units.
struct Profile {
    std::string title;
    std::string distanceUnits, xUnits, yUnits, valueUnits;
    double length = 0.0;
    // Parallel arrays with one entry per sample; CsvText indexes all four by the index of values.
    std::vector<double> distance, x, y, values;
};

// Positions go from pixels to displayed units through the scales; distances are appended as i ×
// length / n, so with n = 4 and length 8 they are 0, 2, 4 and 6, and the last sample sits one step
// short of length. It appends, so the profile must start empty.
void FillPositions(Profile& profile, const std::vector<XYPoint>& points, const Transform2D& t) {
    for (const XYPoint& p : points) {
        profile.x.push_back(p.x * t.xScale);
        profile.y.push_back(p.y * t.yScale);
    }
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i)
        profile.distance.push_back(profile.length * static_cast<double>(i) /
                                   static_cast<double>(n));
}

std::string JsonArray(const std::vector<double>& values, bool nullInvalid) {
    std::string out = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        // %.17g keeps every double's digits; with nullInvalid, a sample equal to InvalidPixelValue
        // is written as null.
        if (nullInvalid && values[i] == InvalidPixelValue)
            out += "null";
        else
            AppendFormat(out, "%.17g", values[i]);
    }
    return out + "]";
}

void PrintJson(const Profile& p) {
    std::string out = "{\"title\": " + JsonString(p.title);
    out += ", \"distance_units\": " + JsonString(p.distanceUnits);
    out += ", \"x_units\": " + JsonString(p.xUnits) + ", \"y_units\": " + JsonString(p.yUnits);
    out += ", \"value_units\": " + JsonString(p.valueUnits);
    // "points" is the number of values, which is the number of samples asked for.
    out += Format(", \"length\": %.17g, \"points\": %zu", p.length, p.values.size());
    out += ", \"distance\": " + JsonArray(p.distance, false);
    out += ", \"x\": " + JsonArray(p.x, false) + ", \"y\": " + JsonArray(p.y, false);
    out += ", \"values\": " + JsonArray(p.values, true) + "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// One line per sample: distance, x, y, value (empty where there is none).
std::string CsvText(const Profile& p) {
    std::string out;
    for (size_t i = 0; i < p.values.size(); ++i) {
        AppendFormat(out, "%.17g,%.17g,%.17g,", p.distance[i], p.x[i], p.y[i]);
        // A sample with no value leaves the last field empty, as in "0,1.5,2,"; no header line is
        // written.
        if (p.values[i] != InvalidPixelValue) AppendFormat(out, "%.17g", p.values[i]);
        out += "\n";
    }
    return out;
}

int Run(const std::vector<std::string>& given) {
    // Copied because TakeLine erases from the vector it is given.
    std::vector<std::string> raw = given;
    const std::optional<std::vector<double>> line = TakeLine(raw);
    Arguments args(raw);
    const bool json = args.Flag("--json");
    std::string csvPath, pathFile;
    const bool csv = args.Option("--csv", csvPath);
    const bool onPath = args.Option("--path", pathFile);
    constexpr int kNoIndex = INT_MIN;  // beyond what Integer reads
    const int givenIndex = args.Integer("--index", kNoIndex);
    const bool indexGiven = givenIndex != kNoIndex;
    const int index = indexGiven ? givenIndex : 0;
    // Used only for the --points bounds; a line on an image is checked against the surface-line
    // bounds.
    const ProfileKind kind = onPath ? ProfileKind::SurfacePath : ProfileKind::SurfaceLine;
    const int points = args.Integer("--points", kDefaultProfileResolution);
    ProfileSampling sampling;
    sampling.interpolation = ReadInterpolation(args);
    sampling.width = args.Integer("--width", 1);
    const std::vector<std::string> files = args.Positional();

    if (files.size() != 1) throw UsageError{"profile takes one FILE"};
    // Refuses both options and neither.
    if (line.has_value() == onPath) throw UsageError{"give either --line or --path"};
    if (indexGiven && !onPath) throw UsageError{"--index goes with --path"};
    if (json == csv) throw UsageError{"give either --json or --csv OUT"};
    if (!IsAcceptedResolution(kind, points))
        throw UsageError{Format("--points must be between %d and %d", MinProfileResolution(kind),
                                MaxProfileResolution(kind))};
    if (sampling.width < 1 || sampling.width > kMaxAveragingWidth)
        throw UsageError{Format("--width must be between 1 and %d", kMaxAveragingWidth)};
    // Only an --index that was given can be negative, since the default is 0.
    if (index < 0) throw UsageError{"--index must be 0 or more"};

    LoadedData data;
    // A file that cannot be loaded ends the command with kFailed.
    if (!LoadAny(files[0], data)) return kFailed;
    // Lines work on surfaces and images; paths are sampled only on surfaces, so data.surface is
    // non-null from here on along the path branch.
    if (onPath && !data.surface) {
        ShowMessage(files[0] + " is an image: path profiles are taken on surfaces");
        return kFailed;
    }
    const Transform2D& t = data.Data()->Transform();
    const Transform1D& h = data.Data()->HeightUnits();
    const std::string title = DocumentTitle(files[0]);

    Profile profile;
    profile.distanceUnits = profile.xUnits = t.xUnits;
    profile.yUnits = t.yUnits;
    if (line) {
        // Given in the displayed units, as the status bar shows positions.
        const XYPoint start{(*line)[0] / t.xScale, (*line)[1] / t.yScale};
        const XYPoint end{(*line)[2] / t.xScale, (*line)[3] / t.yScale};
        const ProfileKind lineKind =
            data.surface ? ProfileKind::SurfaceLine : ProfileKind::ImageLine;
        // The axes supply the value label and, as xMax, the length that the distances spread over.
        const ProfileAxes axes = LineProfileAxes(lineKind, start, end, t, h);
        profile.title = LineProfileTitle(title, start, end, t);
        profile.valueUnits = axes.yLabel;
        profile.length = axes.xMax;
        FillPositions(profile, SegmentPoints(start, end, points), t);
        if (data.surface) {
            profile.values = SampleSurfaceLine(*data.surface, start, end, points, sampling);
            // Only surface values are scaled by the height units; image values are kept as
            // sampled.
            ScaleProfileForDisplay(profile.values, h.interpretScale);
        } else {
            profile.values = SampleImageLine(*data.image, start, end, points, sampling);
        }
    } else {
        CPathList paths;
        if (!ReadPathFile(pathFile, paths)) return kFailed;
        if (paths.IsEmpty()) {
            ShowMessage(pathFile + " holds no path");
            return kFailed;
        }
        // index is known to be non-negative here, so the cast to size_t keeps its value.
        if (static_cast<size_t>(index) >= paths.Count()) {
            ShowMessage(Format("%s holds %zu paths: there is no path %d (the first is 0)",
                               pathFile.c_str(), paths.Count(), index));
            return kFailed;
        }
        const CPath& path = paths.At(static_cast<size_t>(index));
        const ProfileAxes axes = PathProfileAxes(path.Length, t, h);
        profile.title = PathProfileTitle(title);
        profile.valueUnits = axes.yLabel;
        profile.length = axes.xMax;
        FillPositions(profile, PathPoints(path, points), t);
        profile.values = SampleSurfacePath(*data.surface, path, points, sampling);
        ScaleProfileForDisplay(profile.values, h.interpretScale);
    }

    if (json) {
        PrintJson(profile);
        return kOk;
    }
    // The whole CSV text is built first and then stored in one call; on failure the path is named
    // on stderr.
    if (!StoreFileBytes(csvPath, CsvText(profile))) {
        std::fprintf(stderr, "orvane-cli: cannot write %s\n", csvPath.c_str());
        return kFailed;
    }
    return kOk;
}

// Registers the command under "profile" with its usage text and summary, with Run handling its
// words.
Registrar profile({"profile", kUsageText,
                   "sample a surface or image along a segment (X and Y in the displayed units), "
                   "or a surface along path I (from 0) of a path file: N samples (default 1024), "
                   "optionally interpolated and averaged over W pixels across the curve",
                   Run});

}  // namespace
}  // namespace orvane::cli
