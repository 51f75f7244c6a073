// orvane-cli info and convert on files made by the tests and on real samples.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "platform/Format.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RunCli;
using test::TempDir;

// A 2 × 3 surface: heights 1, 2, 3 / invalid, 4, 9 in stored units; intrinsic scale 2
// ("nm" per stored unit) shown in "micron" × 1000; pixels 0.5 × 0.25 mm shown in "mm".
Surface MakeSurface() {
    Surface s(2, 3);
    // The invalid pixel at row 1, column 0 leaves five valid heights: 1, 2, 3, 4 and 9.
    const double h[2][3] = {{1, 2, 3}, {InvalidPixelValue, 4, 9}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) s.Set(r, c, h[r][c]);
    // The statistics are rebuilt once every height is set; the JSON test compares the tool's rms
    // with GetStats() from this surface.
    s.RebuildStats();
    s.GetTransform1D() = Transform1D{"nm", 2.0, "micron", 1000.0};
    Transform2D& t = s.GetTransform2D();
    // The y step is negative, yet info must report pixel_height as the positive size 0.25.
    t.a = {0.5, 0, 0, 0, -0.25, 0};
    t.UpdateInverse();
    t.intrinsicUnits = "mm";
    t.xUnits = t.yUnits = "mm";
    // The carriage return, line feed and quotes check that info --json escapes notes.
    s.SetNotes("line one\r\nline \"two\"");
    s.CoordinateData().AddGroup({{0.5, 0.5}, {1.5, 1.5}}, {"A", false});
    return s;
}

void Save(Surface& s, const std::string& path) {
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    // ASSERT_TRUE in a helper returns only from the helper, so after a failed save the test goes
    // on and fails on the missing file.
    ASSERT_TRUE(service.Serialize(s, FileRef{path, {}}, SerializeMode::Store, op));
}

TEST(FileCommandsTest, InfoJsonGivesInterpretedStatisticsAndPixelSize) {
    TempDir dir;
    Surface s = MakeSurface();
    Save(s, dir.File("scan.srf"));
    test::CliResult r = RunCli({"info", dir.File("scan.srf"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Values come back as raw JSON text: strings keep their quotes and numbers go through
    // ParseDouble.
    auto json = test::ParseFlatJson(r.out);
    // Valid heights 1, 2, 3, 4, 9 (stored); interpreted = stored / 2 * 1000.
    const double k = 500.0;
    double mean = 19.0 / 5.0;
    // The variance is over the valid pixels and about their mean: 111 / 5 − 3.8² = 7.76, so rms ≈
    // 2.786 stored units or about 1392.8 micron.
    double var = (1 + 4 + 9 + 16 + 81) / 5.0 - mean * mean;
    EXPECT_EQ(json["kind"], "\"surface\"");
    EXPECT_EQ(json["rows"], "2");
    EXPECT_EQ(json["cols"], "3");
    EXPECT_EQ(json["valid"], "5");
    // P-V is 9 − 1 = 8 stored units, 4000 micron; the median of 1, 2, 3, 4, 9 is 3, 1500 micron.
    EXPECT_DOUBLE_EQ(ParseDouble(json["pv"]), 8 * k);
    EXPECT_NEAR(ParseDouble(json["rms"]), std::sqrt(var) * k, 1e-9);
    EXPECT_NEAR(ParseDouble(json["mean"]), mean * k, 1e-9);
    EXPECT_DOUBLE_EQ(ParseDouble(json["median"]), 3 * k);
    EXPECT_EQ(json["height_units"], "\"micron\"");
    EXPECT_EQ(json["lateral_units"], "\"mm\"");
    EXPECT_DOUBLE_EQ(ParseDouble(json["pixel_width"]), 0.5);
    EXPECT_DOUBLE_EQ(ParseDouble(json["pixel_height"]), 0.25);
    EXPECT_EQ(json["groups"], "1");
    EXPECT_EQ(json["notes"], "\"line one\\r\\nline \\\"two\\\"\"");
    // 17 significant digits: the value reads back exactly.
    EXPECT_EQ(ParseDouble(json["rms"]), s.GetStats().Rms() / 2 * 1000);
}

TEST(FileCommandsTest, InfoTextNamesTheUnits) {
    TempDir dir;
    Surface s = MakeSurface();
    Save(s, dir.File("scan.srf"));
    test::CliResult r = RunCli({"info", dir.File("scan.srf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Valid pixels:  5"), std::string::npos) << r.out;
    // The 4000 of P-V is printed without a fraction and followed by the height units.
    EXPECT_NE(r.out.find("P-V:           4000 micron"), std::string::npos) << r.out;
}

TEST(FileCommandsTest, ConvertRoundTripsThroughTheTextFormatAndKeepsEverything) {
    TempDir dir;
    Surface s = MakeSurface();
    Save(s, dir.File("a.srf"));
    // The surface goes from binary to text and back; equal JSON for a.srf and c.srf shows
    // statistics, units, pixel size, notes and groups all survive the text format.
    ASSERT_EQ(RunCli({"convert", dir.File("a.srf"), dir.File("b.saf")}).status, 0);
    ASSERT_EQ(RunCli({"convert", dir.File("b.saf"), dir.File("c.srf")}).status, 0);
    test::CliResult a = RunCli({"info", dir.File("a.srf"), "--json"});
    test::CliResult c = RunCli({"info", dir.File("c.srf"), "--json"});
    EXPECT_EQ(a.out, c.out);
    // The listing also shows that the conversions left no other files behind.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.srf", "b.saf", "c.srf"}));
}

TEST(FileCommandsTest, ConvertRefusesAnOutputOfTheOtherKind) {
    TempDir dir;
    Surface s = MakeSurface();
    Save(s, dir.File("a.srf"));
    test::CliResult r = RunCli({"convert", dir.File("a.srf"), dir.File("a.bmp")});
    EXPECT_EQ(r.status, 1);
    // A surface cannot be saved under an image extension; the refusal comes with status 1 and no
    // a.bmp is created.
    EXPECT_NE(r.err.find("bmp is not a valid surface file extension"), std::string::npos);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.srf"}));
}

TEST(FileCommandsTest, AFailedConvertLeavesTheExistingOutputAlone) {
    TempDir dir;
    // When reading the input fails, the output that already exists must keep its content.
    test::WriteFileBytes(dir.File("broken.srf"), "**++AMJC\0\0\0\0\0\0\0\0garbage");
    test::WriteFileBytes(dir.File("out.saf"), "previous");
    test::CliResult r = RunCli({"convert", dir.File("broken.srf"), dir.File("out.saf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Can't read " + dir.File("broken.srf")), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFileBytes(dir.File("out.saf")), "previous");
}

TEST(FileCommandsTest, ImagesConvertBetweenFormatsAndReportTheirSize) {
    TempDir dir;
    std::string jpg = test::SamplesDir() + "/mlpeck-psi-frames/Image5.jpg";
    test::CliResult info = RunCli({"info", jpg, "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    // An image reports only its kind, width, height and bit depth, in this exact text.
    EXPECT_EQ(info.out, "{\"kind\": \"image\", \"width\": 800, \"height\": 600, \"bits\": 24}\n");
    ASSERT_EQ(RunCli({"convert", jpg, dir.File("frame.eif")}).status, 0);
    ASSERT_EQ(RunCli({"convert", dir.File("frame.eif"), dir.File("frame.bmp")}).status, 0);
    std::string bmp = test::ReadFileBytes(dir.File("frame.bmp"));
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // 54 header bytes plus 600 rows of 800 × 3 = 2400 bytes, already a multiple of 4 so there is
    // no row padding: 1,440,054 bytes.
    EXPECT_EQ(bmp.size(), 54u + 800u * 3u * 600u);
    // A JPEG to EIF to BMP chain must keep the size and depth of the sample.
    EXPECT_EQ(RunCli({"info", dir.File("frame.bmp"), "--json"}).out, info.out);
}

TEST(FileCommandsTest, JpegOutputTakesTheGivenQuality) {
    TempDir dir;
    std::string jpg = test::SamplesDir() + "/mlpeck-psi-frames/Image5.jpg";
    ASSERT_EQ(RunCli({"convert", jpg, dir.File("low.jpg"), "--quality", "5"}).status, 0);
    ASSERT_EQ(RunCli({"convert", jpg, dir.File("default.jpg")}).status, 0);
    ASSERT_EQ(RunCli({"convert", jpg, dir.File("high.jpg"), "--quality", "95"}).status, 0);
    size_t low = test::ReadFileBytes(dir.File("low.jpg")).size();
    size_t normal = test::ReadFileBytes(dir.File("default.jpg")).size();
    size_t high = test::ReadFileBytes(dir.File("high.jpg")).size();
    // The sizes must be ordered low < default < high, so the default quality lies strictly between
    // 5 and 95.
    EXPECT_LT(low, normal);
    EXPECT_LT(normal, high);
    // A quality of 101 is out of range and is a usage error, status 2.
    EXPECT_EQ(RunCli({"convert", jpg, dir.File("x.jpg"), "--quality", "101"}).status, 2);
}

}  // namespace
}  // namespace orvane
