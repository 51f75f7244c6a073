// orvane-cli zernike: recovery of known coefficients, masks, reports and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "geometry/Mask.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskFile.h"
#include "numerics/Zernike.h"
#include "platform/Format.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RunCli;
using test::TempDir;

// A 41 × 41 surface in "mm" with the origin at its centre pixel, heights Σ c_j Z_j over a
// radius of 20 mm, stored ×2 per "nm" and shown in "micron".
Surface MakeZernikeSurface(const Zernike& z) {
    Surface s(41, 41);
    Transform2D& t = s.GetTransform2D();
    t.a = {1, 0, -20.5, 0, -1, 20.5};
    t.UpdateInverse();
    t.intrinsicUnits = t.xUnits = t.yUnits = "mm";
    s.GetTransform1D() = Transform1D{"nm", 2.0, "micron", 0.001};
    for (int r = 0; r < 41; ++r)
        for (int c = 0; c < 41; ++c)
            s.Set(r, c, 2.0 * z.ValueAt(t.ToIntrinsic({c + 0.5, r + 0.5})));
    s.RebuildStats();
    return s;
}

void Save(Surface& s, const std::string& path) {
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    ASSERT_TRUE(service.Serialize(s, FileRef{path, {}}, SerializeMode::Store, op));
}

// The numbers of a JSON array value "key": [a, b, …].
std::vector<double> JsonArray(const std::string& json, const std::string& key) {
    std::vector<double> out;
    size_t at = json.find("\"" + key + "\": [");
    if (at == std::string::npos) return out;
    size_t p = json.find('[', at) + 1, end = json.find(']', p);
    while (p < end) {
        size_t q = json.find_first_of(",]", p);
        out.push_back(ParseDouble(json.substr(p, q - p)));
        p = q + 1;
    }
    return out;
}

double JsonNumber(const std::string& json, const std::string& key) {
    size_t at = json.find("\"" + key + "\": ");
    return at == std::string::npos ? std::nan("") : ParseDouble(json.substr(at + key.size() + 4));
}

TEST(ZernikeCommandTest, RecoversKnownCoefficientsInDisplayedUnits) {
    Zernike truth(9, 20.0);
    const double c[9] = {5, 1.5, -2, 0.75, 0.25, -0.5, 0.1, 0.2, -0.3};
    for (int j = 0; j < 9; ++j) truth[j] = c[j];
    Surface s = MakeZernikeSurface(truth);
    TempDir dir;
    Save(s, dir.File("z.srf"));

    test::CliResult r =
        RunCli({"zernike", dir.File("z.srf"), "--terms", "9", "--radius", "20", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"status\": \"FitOk\""), std::string::npos) << r.out;
    std::vector<double> got = JsonArray(r.out, "coefficients");
    ASSERT_EQ(got.size(), 9u);
    // Intrinsic heights (nm) shown in micron: × 0.001.
    for (int j = 0; j < 9; ++j) EXPECT_NEAR(got[j], c[j] * 0.001, 1e-12) << j;
    EXPECT_DOUBLE_EQ(JsonNumber(r.out, "radius"), 20.0);
    EXPECT_LT(JsonNumber(r.out, "residual_rms"), 1e-12);
    EXPECT_NEAR(JsonNumber(r.out, "focus"), 2 * 0.75 * 0.001, 1e-12);
    EXPECT_NEAR(JsonNumber(r.out, "tilt"), std::hypot(1.5, -2) * 0.001, 1e-12);
    EXPECT_NEAR(JsonNumber(r.out, "tilt_angle"), std::atan2(-2, 1.5) * 180 / 3.1415926, 1e-9);
    EXPECT_NEAR(JsonNumber(r.out, "spherical"), 6 * -0.3 * 0.001, 1e-12);
    EXPECT_NE(r.out.find("\"names\": [\"" + ZernikeName(0) + "\""), std::string::npos);

    test::CliResult text = RunCli({"zernike", dir.File("z.srf"), "--terms", "4", "--radius", "20"});
    ASSERT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Normalization radius: 20 mm"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Z(3) = "), std::string::npos);
    EXPECT_EQ(text.out.find("Z(4) = "), std::string::npos);
}

TEST(ZernikeCommandTest, AMaskLeavesOnlyTheUnmaskedPixelsToFit) {
    Zernike truth(4, 20.0);
    truth[3] = 1.0;
    Surface s = MakeZernikeSurface(truth);
    // Spoil the left half; an aperture of radius 8 around (10, 0) keeps it out of the fit.
    for (int r = 0; r < 41; ++r)
        for (int c = 0; c < 15; ++c) s.Set(r, c, 1e6);
    s.RebuildStats();
    TempDir dir;
    Save(s, dir.File("z.srf"));
    CMask mask;
    auto circle = std::make_unique<CMaskCircle>(XYPoint{10, 0}, 8.0);
    circle->inside = 0;
    mask.Append(std::move(circle));
    ASSERT_TRUE(WriteMaskFile(dir.File("aperture.msk"), mask));

    test::CliResult plain =
        RunCli({"zernike", dir.File("z.srf"), "--terms", "4", "--radius", "20", "--json"});
    ASSERT_EQ(plain.status, 0);
    EXPECT_GT(JsonNumber(plain.out, "residual_rms"), 1.0);
    test::CliResult r = RunCli({"zernike", dir.File("z.srf"), "--terms", "4", "--radius", "20",
                                "--mask", dir.File("aperture.msk"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<double> got = JsonArray(r.out, "coefficients");
    ASSERT_EQ(got.size(), 4u);
    EXPECT_NEAR(got[3], 0.001, 1e-12);
    EXPECT_LT(JsonNumber(r.out, "points"), JsonNumber(plain.out, "points"));
}

TEST(ZernikeCommandTest, ASurfaceWithoutValidPixelsReportsItsStatusAndFails) {
    Surface s(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) s.Set(r, c, InvalidPixelValue);
    s.RebuildStats();
    TempDir dir;
    Save(s, dir.File("empty.srf"));
    test::CliResult r = RunCli({"zernike", dir.File("empty.srf"), "--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"status\": \"FitNoRadius\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos);
    EXPECT_EQ(RunCli({"zernike", dir.File("empty.srf"), "--terms", "0"}).status, 2);
    EXPECT_EQ(RunCli({"zernike", dir.File("empty.srf"), "--mask", dir.File("none.msk")}).status, 1);
}

}  // namespace
}  // namespace orvane
