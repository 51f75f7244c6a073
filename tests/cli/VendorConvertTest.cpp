// orvane-cli opens the real instrument files and converts them without losing a height.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvane
