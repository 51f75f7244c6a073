// orvane-cli profile: samples against a direct computation on an offset, non-square grid, the
// CSV form, path profiles, the sampling options and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "geometry/PathArc.h"
#include "geometry/PathFile.h"
#include "geometry/PathList.h"
#include "platform/Format.h"
#include "support/SurfaceFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RunCli;
using test::TempDir;

// 30 rows × 50 columns; pixels 0.2 wide and 0.5 high in "mm", the origin off the grid, shown in
// micron (× 1000) across and in "mil" (× 39.37) up; heights stored × 4 per "nm", shown in
// micron. A few pixels invalid.
Surface OffsetSurface() {
    // Lateral units are mm, shown across × 1000 as um and up × 39.37 as mil. The matrix maps
    // column c and row r to x = 0.2·c + 3 and y = 20 − 0.5·r, so rows run downward in y and row 12
    // spans y 14 … 13.5. Heights are 100·sin x + 7·y, invalid on row 12 beyond column 20.
    Transform2D t("mm", 1000, "um", 39.37, "mil");
    t.a = {0.2, 0, 3.0, 0, -0.5, 20.0};
    t.UpdateInverse();
    return test::SampledSurface(
        30, 50, t, Transform1D{"nm", 4.0, "micron", 0.001},
        [](double x, double y) { return 100 * std::sin(x) + 7 * y; },
        [](int r, int c) { return r == 12 && c > 20; });
}

// Writes the surface to path; an ASSERT failure returns only from this helper.
void Save(Surface& s, const std::string& path) {
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    ASSERT_TRUE(service.Serialize(s, FileRef{path, {}}, SerializeMode::Store, op));
}

// The values of a JSON array "key": [...]; nothing for null.
std::vector<std::optional<double>> JsonArray(const std::string& json, const std::string& key) {
    std::vector<std::optional<double>> out;
    const size_t at = json.find("\"" + key + "\": [");
    if (at == std::string::npos) return out;
    size_t p = json.find('[', at) + 1;
    const size_t end = json.find(']', p);
    while (p < end) {
        const size_t q = std::min(json.find(',', p), end);
        const std::string item = json.substr(p, q - p);
        if (item.find("null") != std::string::npos)
            out.push_back(std::nullopt);
        else
            out.push_back(ParseDouble(item));
        p = q + 1;
    }
    return out;
}

// What the surface shows at intrinsic `p` by the pixel that contains it (truncation toward 0).
std::optional<double> Direct(const Surface& s, XYPoint p) {
    const XYPoint px = s.Transform().ToPixel(p);
    // A coordinate of −1 or less is off the grid. One between −1 and 0 still truncates to pixel 0
    // and is kept.
    if (!(px.x > -1 && px.y > -1)) return std::nullopt;
    const int col = static_cast<int>(px.x), row = static_cast<int>(px.y);
    if (s.IsInvalid(row, col)) return std::nullopt;
    return s.Get(row, col) / 4.0 * 0.001;
}

// The end points are passed as displayed text, and a and b divide them by the same scales the
// command uses, so the expected sample points match the command's.
TEST(ProfileCommandTest, JsonMatchesADirectComputationInDisplayedUnits) {
    Surface s = OffsetSurface();
    TempDir dir;
    Save(s, dir.File("scan.srf"));
    // From (2, 19) mm to (14, 4) mm, given as shown: × 1000 across, × 39.37 up; it leaves the
    // grid at its far end. The command divides what it is given by the scales.
    const std::vector<std::string> shown = {"2000", Format("%.17g", 19 * 39.37), "14000",
                                            Format("%.17g", 4 * 39.37)};
    const XYPoint a{ParseDouble(shown[0]) / 1000, ParseDouble(shown[1]) / 39.37};
    const XYPoint b{ParseDouble(shown[2]) / 1000, ParseDouble(shown[3]) / 39.37};
    const int n = 200;
    test::CliResult r = RunCli({"profile", dir.File("scan.srf"), "--line", shown[0], shown[1],
                                shown[2], shown[3], "--points", "200", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::optional<double>> values = JsonArray(r.out, "values");
    const std::vector<std::optional<double>> distance = JsonArray(r.out, "distance");
    ASSERT_EQ(values.size(), size_t(n));
    ASSERT_EQ(distance.size(), size_t(n));
    // The length in displayed units across is √(12² + 15²) mm = √369 ≈ 19.209 mm, × 1000 ≈ 19209
    // um.
    const double length = std::hypot(12.0, 15.0) * 1000;
    int valid = 0, invalid = 0;
    // Sample i lies at i/n of the way, so the last one stops a step short of the end point, at
    // 199/200 of the length.
    for (int i = 0; i < n; ++i) {
        // start + i·step, step = (end − start) / N
        const XYPoint p{a.x + i * ((b.x - a.x) / n), a.y + i * ((b.y - a.y) / n)};
        const std::optional<double> expected = Direct(s, p);
        ASSERT_EQ(values[i].has_value(), expected.has_value()) << i;
        if (expected) {
            // The tolerance is relative to the value, with a floor of 1e-12 for values near zero.
            EXPECT_NEAR(*values[i], *expected, 1e-12 * std::max(1.0, std::abs(*expected))) << i;
            ++valid;
        } else {
            ++invalid;
        }
        EXPECT_NEAR(*distance[i], length * i / n, 1e-9) << i;
    }
    // Both counts must be substantial, so the line crosses valid pixels and also reaches off-grid
    // or invalid ones.
    EXPECT_GT(valid, 50);
    EXPECT_GT(invalid, 5);
    const std::map<std::string, std::string> fields = test::ParseFlatJson(r.out);
    EXPECT_NEAR(ParseDouble(fields.at("length")), length, 1e-9);
    EXPECT_EQ(fields.at("distance_units"), "\"um\"");
    EXPECT_EQ(fields.at("y_units"), "\"mil\"");
    EXPECT_EQ(fields.at("value_units"), "\"micron\"");
    // 19 × 39.37 = 748.03 and 4 × 39.37 = 157.48 mil. The title's line breaks appear escaped as
    // \r\n inside the JSON string.
    EXPECT_EQ(fields.at("title"),
              "\"Line Profile of scan.srf\\r\\n  X: +2000.0 um Y: +748.030 mil to\\r\\n"
              "X: +14000.0 um Y: +157.480 mil\"");
}

TEST(ProfileCommandTest, CsvHasOneLinePerSampleWithEmptyInvalidValues) {
    Surface s = OffsetSurface();
    TempDir dir;
    Save(s, dir.File("scan.srf"));
    // Along row 12 of the grid (y = 20 − 6.25 mm), whose columns past 20 are invalid, from
    // pixel x 0.25 in steps of half a pixel.
    const std::vector<std::string> line = {"--line", "3050", Format("%.17g", 13.75 * 39.37),
                                           "13050", Format("%.17g", 13.75 * 39.37)};
    // Pixel x runs from (3.05 − 3) / 0.2 = 0.25 to (13.05 − 3) / 0.2 = 50.25, so 100 samples sit
    // at 0.25, 0.75 … 49.75. y 13.75 is pixel (13.75 − 20) / −0.5 = 12.5, which truncates to row
    // 12.
    std::vector<std::string> args = {"profile", dir.File("scan.srf"), "--points", "100"};
    args.insert(args.end(), line.begin(), line.end());
    std::vector<std::string> csvArgs = args;
    csvArgs.insert(csvArgs.end(), {"--csv", dir.File("out.csv")});
    // The same line runs twice, once as CSV and once as JSON, so each CSV value can be checked
    // against the JSON value of the same sample.
    test::CliResult csv = RunCli(csvArgs);
    ASSERT_EQ(csv.status, 0) << csv.err;
    args.push_back("--json");
    const std::vector<std::optional<double>> values = JsonArray(RunCli(args).out, "values");
    ASSERT_EQ(values.size(), 100u);

    std::istringstream lines(test::ReadFileBytes(dir.File("out.csv")));
    std::string text;
    int count = 0, empty = 0;
    while (std::getline(lines, text)) {
        // The value is the text after the line's last comma, empty for an invalid sample.
        const std::string value = text.substr(text.rfind(',') + 1);
        // Stops before values[count] could be read past the 100 JSON samples.
        ASSERT_LT(count, 100);
        if (values[count]) {
            EXPECT_EQ(ParseDouble(value), *values[count]) << text;
        } else {
            EXPECT_EQ(value, "") << text;
            ++empty;
        }
        ++count;
    }
    EXPECT_EQ(count, 100);
    // Columns 21 … 49 are invalid, and samples at 21.25, 21.75 … 49.75 fall in them: (49.75 −
    // 21.25) / 0.5 + 1 = 58.
    EXPECT_EQ(empty, 58);  // pixel x 21.25 … 49.75
}

// Two arcs are written to a path file, and --index 1 picks the second. The expected samples use
// PointAt at fractions 0, 0.1 … 0.9 of that path, so the 10 points stop short of its end as line
// samples do. Every such point must land on a valid pixel. The reported length is 2.0 mm shown ×
// 1000.
TEST(ProfileCommandTest, PathProfilesTheChosenPathOfAPathFile) {
    Surface s = OffsetSurface();
    TempDir dir;
    Save(s, dir.File("scan.srf"));
    CPathList paths;
    paths.Append(std::make_unique<CPathArc>(XYPoint{8, 12}, 3.0, 0.0, 0.0, 1));
    paths.Append(std::make_unique<CPathArc>(XYPoint{6, 10}, 2.0, 0.5, 1.0, 0));
    ASSERT_TRUE(WritePathFile(dir.File("two.pth"), paths));

    test::CliResult r = RunCli({"profile", dir.File("scan.srf"), "--path", dir.File("two.pth"),
                                "--index", "1", "--points", "10", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::optional<double>> values = JsonArray(r.out, "values");
    ASSERT_EQ(values.size(), 10u);
    const CPath& path = paths.At(1);
    for (int i = 0; i < 10; ++i) {
        const std::optional<double> expected = Direct(s, path.PointAt(i / 10.0));
        ASSERT_TRUE(expected.has_value());
        // value_or(−1) turns a missing value into a failed comparison rather than reading an empty
        // optional.
        EXPECT_NEAR(values[i].value_or(-1), *expected, 1e-12) << i;
    }
    const std::map<std::string, std::string> fields = test::ParseFlatJson(r.out);
    EXPECT_EQ(fields.at("title"), "\"Path Profile of scan.srf\"");
    EXPECT_NEAR(ParseDouble(fields.at("length")), 2.0 * 1000, 1e-9);

    // Index 2 names no path in a two-path file, so the command exits with status 1, prints the
    // message and writes nothing to stdout.
    test::CliResult beyond = RunCli(
        {"profile", dir.File("scan.srf"), "--path", dir.File("two.pth"), "--index", "2", "--json"});
    EXPECT_EQ(beyond.status, 1);
    EXPECT_NE(beyond.err.find("no path 2"), std::string::npos) << beyond.err;
    EXPECT_TRUE(beyond.out.empty());
}

// With the default transform, row r's centre is y = r + 0.5, so the line at y 10.5 reads row 10,
// whose value is 10.5². --width 3 averages rows 9, 10 and 11 across the line. 64 is the fewest
// --points a line allows.
TEST(ProfileCommandTest, WidthAndInterpolationChangeTheSamples) {
    // Heights vary across a horizontal line only: a 3-row band gives the mean of three rows.
    Transform2D t;
    Surface s =
        test::SampledSurface(20, 40, t, Transform1D{}, [](double, double y) { return y * y; });
    TempDir dir;
    Save(s, dir.File("rows.srf"));
    const std::vector<std::string> base = {
        "profile", dir.File("rows.srf"), "--line", "5.5",   "10.5", "30.5",
        "10.5",    "--points",           "64",     "--json"};
    std::vector<std::string> wide = base;
    wide.insert(wide.end(), {"--width", "3"});
    const auto narrow = JsonArray(RunCli(base).out, "values");
    const auto band = JsonArray(RunCli(wide).out, "values");
    ASSERT_EQ(band.size(), 64u);
    EXPECT_DOUBLE_EQ(*narrow[0], 10.5 * 10.5);
    EXPECT_DOUBLE_EQ(*band[0], (9.5 * 9.5 + 10.5 * 10.5 + 11.5 * 11.5) / 3);
    // Bilinear between row centres 10.5 and 11.5 at y = 11.
    const auto between =
        JsonArray(RunCli({"profile", dir.File("rows.srf"), "--line", "5.5", "11", "30.5", "11",
                          "--points", "64", "--interpolation", "bilinear", "--json"})
                      .out,
                  "values");
    ASSERT_EQ(between.size(), 64u);
    EXPECT_DOUBLE_EQ(*between[0], (10.5 * 10.5 + 11.5 * 11.5) / 2);
}

// Each refusal is an argument error (status 2) or a missing input (status 1). None may print to
// stdout or create out.csv. The p.pth case shows that the --points range is checked before the
// path file is read, since that file does not exist. A line allows 64 … 32767 points and a path 1
// … 64000.
TEST(ProfileCommandTest, RefusalsSayWhyAndWriteNothing) {
    Surface s = OffsetSurface();
    TempDir dir;
    Save(s, dir.File("scan.srf"));
    const std::string file = dir.File("scan.srf"), out = dir.File("out.csv");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"profile", file, "--line", "0", "0", "1", "1", "--points", "63", "--csv", out},
         2,
         "--points must be between 64 and 32767"},
        {{"profile", file, "--line", "0", "0", "1", "1", "--points", "32768", "--json"},
         2,
         "--points must be between 64 and 32767"},
        {{"profile", file, "--path", dir.File("p.pth"), "--points", "64001", "--json"},
         2,
         "--points must be between 1 and 64000"},
        {{"profile", file, "--line", "0", "0", "1", "1", "--width", "102", "--json"},
         2,
         "--width must be between 1 and 101"},
        {{"profile", file, "--line", "0", "0", "1", "--json"}, 2, "--line needs four numbers"},
        {{"profile", file, "--line", "0", "0", "1", "1"}, 2, "give either --json or --csv OUT"},
        {{"profile", file, "--json"}, 2, "give either --line or --path"},
        {{"profile", file, "--line", "0", "0", "1", "1", "--interpolation", "cubic", "--json"},
         2,
         "--interpolation must be nearest or bilinear"},
        {{"profile", dir.File("missing.srf"), "--line", "0", "0", "1", "1", "--csv", out},
         1,
         "missing.srf"},
        {{"profile", file, "--path", dir.File("missing.pth"), "--csv", out}, 1, "missing.pth"},
    };
    for (const auto& c : cases) {
        test::CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.says;
        EXPECT_FALSE(std::ifstream(out).good()) << c.says;
    }
}

}  // namespace
}  // namespace orvane
