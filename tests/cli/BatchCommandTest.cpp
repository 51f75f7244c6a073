// orvane-cli batch on real list files: surface lists, an image list of real camera frames,
// entries that cannot be combined, and options that do not fit the command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "core/Image.h"
#include "core/Surface.h"
#include "filetypes/JPGFile.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "filetypes/OrvaneImageFile.h"
#include "platform/LongOperation.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RunCli;
using test::TempDir;
// Short name for the invalid-pixel value so expected vectors read like the surfaces.
constexpr double X = InvalidPixelValue;

// Values are taken row-major at r·cols + c: MakeSurface(2, 2, {1, 2, X, 4}) puts the invalid pixel
// at row 1, column 0.
Surface MakeSurface(int rows, int cols, std::vector<double> values) {
    Surface s(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) s.Set(r, c, values[static_cast<size_t>(r * cols + c)]);
    s.RebuildStats();
    return s;
}

// Runs one file service on a path with a no-op long operation; Store writes `data`, Load fills it,
// and the service's result says whether that worked.
template <class Service, class Data>
bool Serialize(Data& data, const std::string& path, SerializeMode mode) {
    Service service;
    NullLongOperation op;
    return service.Serialize(data, FileRef{path, {}}, mode, op);
}

// An ASSERT in a void helper ends only this helper; the calling fixture constructor carries on
// after a failed save.
void SaveSrf(Surface s, const std::string& path) {
    ASSERT_TRUE((Serialize<OrvaneBinarySurfaceFile>(s, path, SerializeMode::Store)));
}

// On a failed load the failure is recorded and whatever the surface holds is returned.
Surface LoadSrf(const std::string& path) {
    Surface s;
    EXPECT_TRUE((Serialize<OrvaneBinarySurfaceFile>(s, path, SerializeMode::Load))) << path;
    return s;
}

// Flattens row by row, matching the order MakeSurface reads its values.
std::vector<double> Values(const Surface& s) {
    std::vector<double> v;
    for (int r = 0; r < s.Rows(); ++r)
        for (int c = 0; c < s.Cols(); ++c) v.push_back(s.Get(r, c));
    return v;
}

class BatchCommand : public ::testing::Test {
protected:
    BatchCommand() {
        std::filesystem::create_directories(dir.Path() / "lists" / "sub");
        std::filesystem::create_directories(dir.Path() / "data");
        // Fixture surfaces, row-major: a {1, 2, X, 4}, b {3, X, 5, 8}, c {5, 6, 7, 9}.
        SaveSrf(MakeSurface(2, 2, {1, 2, X, 4}), dir.File("lists/a.srf"));
        SaveSrf(MakeSurface(2, 2, {3, X, 5, 8}), dir.File("lists/sub/b.srf"));
        SaveSrf(MakeSurface(2, 2, {5, 6, 7, 9}), dir.File("data/c.srf"));
    }
    // Writes a list file and returns its path.
    std::string List(const std::string& name, const std::string& text) {
        test::WriteFileBytes(dir.File("lists/" + name), text);
        return dir.File("lists/" + name);
    }
    TempDir dir;
};

TEST_F(BatchCommand, SurfaceListResultsCarryTheDocumentsNotes) {
    // Entries relative, relative with a backslash, and absolute.
    const std::string list =
        List("l.sls", "a.srf\r\n// a comment\r\nsub\\b.srf\r\n" + dir.File("data/c.srf") + "\r\n");
    auto sum = RunCli({"batch", list, "add", dir.File("sum.srf")});
    ASSERT_EQ(sum.status, 0) << sum.err;
    Surface s = LoadSrf(dir.File("sum.srf"));
    // Sum: 1+3+5 = 9 and 4+8+9 = 21; b's and a's invalid pixels stay invalid.
    EXPECT_EQ(Values(s), (std::vector<double>{9, X, X, 21}));
    EXPECT_EQ(s.GetNotes(), "Sum of 3 surfaces in " + list + "\r\n");

    auto mean = RunCli({"batch", list, "average", dir.File("mean.srf"), "--propagate"});
    ASSERT_EQ(mean.status, 0) << mean.err;
    Surface m = LoadSrf(dir.File("mean.srf"));
    // Propagated average: 9/3 = 3 and 21/3 = 7, the invalid pixels kept.
    EXPECT_EQ(Values(m), (std::vector<double>{3, X, X, 7}));
    EXPECT_EQ(m.GetNotes(), "Average of 3 surfaces in " + list + "\r\n");

    // Without --propagate every entry is stitched in: the mean of the entries valid there.
    auto stitched = RunCli({"batch", list, "average", dir.File("avg.srf"), "--terms", "0", "--rms",
                            dir.File("rms.srf"), "--pv", dir.File("pv.srf")});
    ASSERT_EQ(stitched.status, 0) << stitched.err;
    // Pixel (0,1) averages a's 2 and c's 6 to 4, pixel (1,0) b's 5 and c's 7 to 6.
    EXPECT_EQ(Values(LoadSrf(dir.File("avg.srf"))), (std::vector<double>{3, 4, 6, 7}));
    Surface rms = LoadSrf(dir.File("rms.srf")), pv = LoadSrf(dir.File("pv.srf"));
    // Values 1, 3 and 5 have mean 3 and squared deviations 4, 0, 4, so RMS = sqrt(8/3) and P-V =
    // 4.
    EXPECT_DOUBLE_EQ(rms.Get(0, 0), std::sqrt(8.0 / 3.0));  // 1, 3, 5
    EXPECT_EQ(pv.Get(0, 0), 4.0);
    EXPECT_EQ(pv.Get(1, 1), 5.0);  // 4, 8, 9
    EXPECT_EQ(rms.GetNotes(), "RMS of pixel overlay in " + list + "\r\n");
    EXPECT_EQ(pv.GetNotes(), "P-V of pixel overlay in " + list + "\r\n");
}

TEST_F(BatchCommand, AnEntryThatIsNotCombinedFailsTheWholeBatch) {
    test::WriteFileBytes(dir.File("lists/empty.srf"), "");
    test::WriteFileBytes(dir.File("lists/x.txt"), "text");
    struct Case {
        const char* text;
        std::vector<std::string> command;
        std::string message;
    } cases[] = {
        // The surface list drops a line naming a missing file; the command line must not.
        {"a.srf\nmissing.srf\nsub/b.srf\n", {"add"}, "Can't read " + dir.File("lists/missing.srf")},
        // The desktop average skips an unreadable entry and keeps the rest.
        {"a.srf\nempty.srf\nsub/b.srf\n", {"average", "--propagate"}, "File is empty."},
        {"a.srf\nx.txt\n", {"maximum"}, "txt is not a valid surface file extension"},
        {"a.srf\nsub/b.srf", {"add"}, "the last line \"sub/b.srf\" does not end in a line break"},
        {"a.srf\n// sub/b.srf\n", {"add"}, "names fewer than 2 surfaces"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // Builds "batch LIST COMMAND OUT" and then appends the command's remaining options after
        // OUT.
        std::vector<std::string> args = {"batch", List("bad.sls", k.text), k.command[0],
                                         dir.File("out.srf")};
        args.insert(args.end(), k.command.begin() + 1, k.command.end());
        auto run = RunCli(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(k.message), std::string::npos) << run.err;
        // A failed batch writes no output at all, not even a partial result.
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.srf")));
    }
}

TEST_F(BatchCommand, OptionsThatDoNotFitTheCommandAreUsageErrors) {
    const std::string out = dir.File("out.srf");
    // Each case pairs a list type, command or option that the usage refuses, or leaves out OUT;
    // the list files named here are never written.
    const std::vector<std::vector<std::string>> cases = {
        {"batch", "l.txt", "add", out},
        {"batch", "l.sls", "median", out},
        {"batch", "l.ils", "average", out},
        {"batch", "l.sls", "add", out, "--terms", "3"},
        {"batch", "l.sls", "average", out, "--propagate", "--rms", "r.srf"},
        {"batch", "l.ils", "wrapped", out, "--mask", "m.msk"},
        {"batch", "l.ils", "surface", out, "--wedge", "0"},
        {"batch", "l.sls", "add"},
    };
    for (const auto& args : cases) {
        auto run = RunCli(args);
        // Exit status 2 marks a usage error, distinct from the 1 given when a list is read and
        // fails.
        EXPECT_EQ(run.status, 2) << args[2] << " " << args.back();
        EXPECT_NE(run.err.find("Usage: orvane-cli batch LIST COMMAND OUT"), std::string::npos);
    }
}

// Real interferograms (see the samples' README): five frames, two of them named relative to
// the list's folder.
class RealFrames : public BatchCommand {
protected:
    void SetUp() override {
        const std::string samples = test::SamplesDir() + "/mlpeck-psi-frames";
        std::string text;
        // Frames 5 and 6 are named relative to lists/, 7 to 9 by absolute path; each is also
        // loaded here as the reference for the formulas.
        for (int k = 5; k <= 9; ++k) {
            const std::string frame = samples + "/Image" + std::to_string(k) + ".jpg";
            text +=
                (k < 7 ? std::filesystem::relative(frame, dir.Path() / "lists").string() : frame) +
                "\n";
            frames.emplace_back();
            ASSERT_TRUE((Serialize<JPGFile>(frames.back(), frame, SerializeMode::Load)));
        }
        list = List("frames.ils", text);
    }
    // Loads an image written by a batch command from the temporary folder.
    Image Load(const std::string& name) {
        Image image;
        EXPECT_TRUE((Serialize<OrvaneImageFile>(image, dir.File(name), SerializeMode::Load)));
        return image;
    }
    std::vector<Image> frames;
    std::string list;
};

TEST_F(RealFrames, ModulationMedianAndWrappedPhaseFollowTheirFormulas) {
    // The image outputs are only written here; their pixels are checked against the reference
    // frames below.
    for (const char* command : {"modulation", "median"}) {
        auto run = RunCli({"batch", list, command, dir.File(std::string(command) + ".eif")});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    auto wrapped =
        RunCli({"batch", list, "wrapped", dir.File("wrapped.srf"), "--modulation", "0.1"});
    ASSERT_EQ(wrapped.status, 0) << wrapped.err;
    Image modulation = Load("modulation.eif"), median = Load("median.eif");
    Surface phase = LoadSrf(dir.File("wrapped.srf"));
    EXPECT_TRUE(modulation.GetNotes().ends_with("\r\nModulation of 5 images in " + list + "\r\n"));
    EXPECT_TRUE(median.GetNotes().ends_with("\r\nMedian of 5 images in " + list + "\r\n"));
    EXPECT_TRUE(phase.GetNotes().ends_with("\r\nWrapped phase from 5 images in " + list + "\r\n"));

    int valid = 0;
    // Samples a 3 × 7 grid, rows 150, 300, 450 and columns 100 to 700, at pixel centres.
    for (int r = 150; r < 600; r += 150) {
        for (int c = 100; c < 800; c += 100) {
            const XYPoint p{c + 0.5, r + 0.5};
            std::vector<double> red, green;
            for (const Image& f : frames) {
                red.push_back(f.GetRInten(p));
                green.push_back(f.GetGInten(p));
            }
            const auto [gMin, gMax] = std::minmax_element(green.begin(), green.end());
            const auto [rMin, rMax] = std::minmax_element(red.begin(), red.end());
            // Written as 24-bit bytes: truncated, so within one level below.
            EXPECT_NEAR(modulation.GetGInten(p), (*gMax - *gMin) / (*gMax + *gMin),
                        1 / 255.0 + 1e-12);
            EXPECT_NEAR(modulation.GetRInten(p), (*rMax - *rMin) / (*rMax + *rMin),
                        1 / 255.0 + 1e-12);
            std::vector<double> sorted = green;
            std::sort(sorted.begin(), sorted.end());
            // With five frames the median is the middle value after sorting, index 2.
            EXPECT_NEAR(median.GetGInten(p), sorted[2], 1e-9);
            // Five-frame phase where the contrast exceeds the threshold of 0.1.
            const double gamma = (*gMax - *gMin) / (*gMax + *gMin);
            // A pixel counts only when its brightest green level exceeds 0.02 and its green
            // contrast exceeds the threshold of 0.1 given on the command line; otherwise it must
            // be invalid.
            if (*gMax > 0.02 && gamma > 0.1) {
                double phi =
                    std::atan2(2 * (green[1] - green[3]), 2 * green[2] - green[0] - green[4]);
                if (phi < 0) phi += 2 * std::numbers::pi;
                EXPECT_NEAR(phase.Get(r, c), phi, 1e-3) << r << ", " << c;
                ++valid;
            } else {
                EXPECT_EQ(phase.Get(r, c), X) << r << ", " << c;
            }
        }
    }
    // At least six of the 21 points must take the phase branch, so the formula is really checked.
    EXPECT_GT(valid, 5);
}

TEST_F(RealFrames, AFrameThatCannotBeLoadedFailsTheBatch) {
    // Appends a bare name that exists nowhere, resolved against lists/, so the sixth frame cannot
    // be read.
    const std::string broken = List("broken.ils", test::ReadFileBytes(list) + "gone.jpg\n");
    auto run = RunCli({"batch", broken, "median", dir.File("median.eif")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Can't read " + dir.File("lists/gone.jpg")), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("median.eif")));
}

}  // namespace
}  // namespace orvane
