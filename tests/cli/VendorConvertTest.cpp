// orvane-cli opens the real instrument files and converts them without losing a height.
#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RunCli;

struct Sample {
    const char* path;
    const char* valid;  // the valid-pixel count the sample's README states
};

TEST(VendorConvertTest, RealSamplesConvertToTheNativeFormatWithTheSameStatistics) {
    const Sample samples[] = {
        {"/prysm-zygo-dat/valid_zygo_dat_file.dat", "\"valid\": 136359,"},
        {"/surfacetopography-metropro-dat/metropro-1.dat", "\"valid\": 307200,"},
        {"/m4-4sight-h5/img_0046.h5", "\"valid\": 182343,"},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.path);
        test::TempDir dir;
        std::string in = test::SamplesDir() + s.path;
        test::CliResult original = RunCli({"info", in, "--json"});
        ASSERT_EQ(original.status, 0) << original.err;
        EXPECT_NE(original.out.find(s.valid), std::string::npos) << original.out;
        ASSERT_EQ(RunCli({"convert", in, dir.File("scan.srf")}).status, 0);
        test::CliResult converted = RunCli({"info", dir.File("scan.srf"), "--json"});
        ASSERT_EQ(converted.status, 0) << converted.err;
        EXPECT_EQ(converted.out, original.out);
    }
}

TEST(VendorConvertTest, ZygoToZygoKeepsTheInstrumentHeaderAndTheHeightsToACount) {
    test::TempDir dir;
    std::string in = test::SamplesDir() + "/surfacetopography-metropro-dat/metropro-1.dat";
    ASSERT_EQ(RunCli({"convert", in, dir.File("copy.dat")}).status, 0);
    test::CliResult a = RunCli({"info", in, "--json"});
    test::CliResult b = RunCli({"info", dir.File("copy.dat"), "--json"});
    ASSERT_EQ(b.status, 0) << b.err;
    auto before = test::ParseFlatJson(a.out), after = test::ParseFlatJson(b.out);
    for (const char* key :
         {"rows", "cols", "valid", "height_units", "lateral_units", "pixel_width", "pixel_height"})
        EXPECT_EQ(after[key], before[key]) << key;
    // Written counts are whole counts of λ·S/R with λ = 1 µm, S = 0.5, R = 32768: 1.5e-5 micron.
    const double count = 1e-6 * 0.5 / 32768 * 1e6;
    for (const char* key : {"pv", "rms", "mean", "median"})
        EXPECT_NEAR(std::stod(after[key]), std::stod(before[key]), 2 * count) << key;
    EXPECT_NE(after["notes"].find("Objective:  20X  Mirau"), std::string::npos) << after["notes"];
}

// A convert between the two instrument formats keeps the pixel size: ".h5" holds it to the
// last bit ("xpix" in mm), ".dat" in single precision (the lateral resolution in m, within 6e-8
// of itself). The sizes are the ones the samples' READMEs give.
TEST(VendorConvertTest, ConvertsBetweenInstrumentFormatsKeepingThePixelSize) {
    struct Case {
        const char* in;
        const char* out;
        double metresPerPixel;  // README
        double tolerance;       // relative, of the converted size to the original one
    } cases[] = {
        {"/surfacetopography-metropro-dat/metropro-1.dat", "scan.h5", 1.0982520e-06, 0},
        {"/prysm-zygo-dat/valid_zygo_dat_file.dat", "scan.h5", 1.1792420e-04, 0},
        {"/m4-4sight-h5/img_0046.h5", "scan.dat", 7.111e-06, 6e-8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        test::TempDir dir;
        std::string in = test::SamplesDir() + c.in;
        ASSERT_EQ(RunCli({"convert", in, dir.File(c.out)}).status, 0);
        test::CliResult a = RunCli({"info", in, "--json"});
        test::CliResult b = RunCli({"info", dir.File(c.out), "--json"});
        ASSERT_EQ(b.status, 0) << b.err;
        auto before = test::ParseFlatJson(a.out), after = test::ParseFlatJson(b.out);
        for (const char* key : {"rows", "cols", "valid", "lateral_units"})
            EXPECT_EQ(after[key], before[key]) << key;
        EXPECT_EQ(after["lateral_units"], "\"m\"");
        for (const char* key : {"pixel_width", "pixel_height"}) {
            double original = std::stod(before[key]), converted = std::stod(after[key]);
            EXPECT_NEAR(original, c.metresPerPixel, c.metresPerPixel * 1e-7) << key;
            if (c.tolerance == 0) {
                EXPECT_EQ(after[key], before[key]) << key;
            } else {
                EXPECT_NEAR(converted, original, original * c.tolerance) << key;
            }
        }
    }
}

}  // namespace
}  // namespace orvane
