// orvane-cli zernike: recovery of known coefficients, masks, reports and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "geometry/Mask.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskFile.h"
#include "numerics/Zernike.h"
#include "platform/Format.h"
#include "support/SurfaceFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RunCli;
using test::TempDir;

// A 41 × 41 surface in "mm" with the origin at its centre pixel, heights Σ c_j Z_j over a
// radius of 20 mm, stored ×2 per "nm" and shown in "micron".
Surface MakeZernikeSurface(const Zernike& z) {
    // Pixel positions map to millimetres as x = u − 20.5 and y = 20.5 − v, so y grows upward and
    // each 41-pixel axis spans −20.5 to 20.5, just covering the 20 mm fit radius.
    Transform2D t;
    t.a = {1, 0, -20.5, 0, -1, 20.5};
    // The inverse has to be recomputed after editing a; otherwise lookups from coordinates back to
    // pixels would use a stale inverse.
    t.UpdateInverse();
    t.intrinsicUnits = t.xUnits = t.yUnits = "mm";
    // A Zernike value v is stored as 2v counts and reported as v × 0.001 micron, which is why
    // every check compares against c_j × 0.001.
    return test::SampledSurface(41, 41, t, Transform1D{"nm", 2.0, "micron", 0.001},
                                [&](double x, double y) {
                                    return z.ValueAt({x, y});
                                });
}

void Save(Surface& s, const std::string& path) {
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    ASSERT_TRUE(service.Serialize(s, FileRef{path, {}}, SerializeMode::Store, op));
}

// The numbers of a JSON array value "key": [a, b, …].
std::vector<double> JsonArray(const std::string& json, const std::string& key) {
    // Works only on flat numeric arrays: it reads from just after the '[' to the first ']'. A
    // missing key or an empty "[]" gives an empty vector, and "[1, 2]" splits into "1" and " 2".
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
    // Skipping key.size() + 4 characters passes the two quotes, the colon and the space, so the
    // number starts the substring. A missing key gives NaN, so any EXPECT on it fails.
    return at == std::string::npos ? std::nan("") : ParseDouble(json.substr(at + key.size() + 4));
}

TEST(ZernikeCommandTest, RecoversKnownCoefficientsInDisplayedUnits) {
    Zernike truth(9, 20.0);
    const double c[9] = {5, 1.5, -2, 0.75, 0.25, -0.5, 0.1, 0.2, -0.3};
    for (int j = 0; j < 9; ++j) truth[j] = c[j];
    Surface s = MakeZernikeSurface(truth);
    TempDir dir;
    Save(s, dir.File("z.srf"));

    // Nine terms with radius 20 match the basis that generated the heights, so the fit should be
    // exact and residual_rms essentially zero.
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
    // The derived figures follow from the coefficients: focus is 2·c3 (0.0015 micron), tilt is
    // hypot(c1, c2) = 2.5 × 0.001, its angle is atan2(c2, c1) in degrees (about −53.1°), and
    // spherical is 6·c8 (−0.0018 micron).
    EXPECT_NEAR(JsonNumber(r.out, "focus"), 2 * 0.75 * 0.001, 1e-12);
    EXPECT_NEAR(JsonNumber(r.out, "tilt"), std::hypot(1.5, -2) * 0.001, 1e-12);
    EXPECT_NEAR(JsonNumber(r.out, "tilt_angle"), std::atan2(-2, 1.5) * 180 / 3.1415926, 1e-9);
    EXPECT_NEAR(JsonNumber(r.out, "spherical"), 6 * -0.3 * 0.001, 1e-12);
    EXPECT_NE(r.out.find("\"names\": [\"" + ZernikeName(0) + "\""), std::string::npos);

    // In text mode with four terms, only Z(0) to Z(3) are listed, and the radius is shown with the
    // lateral unit.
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
    // Statistics are rebuilt after the direct Set calls, so the saved file describes the spoiled
    // heights.
    s.RebuildStats();
    TempDir dir;
    Save(s, dir.File("z.srf"));
    CMask mask;
    // Columns 0–14 lie at x < −5, while this circle covers x from 2 to 18, so none of the spoiled
    // pixels fall inside it.
    auto circle = std::make_unique<CMaskCircle>(XYPoint{10, 0}, 8.0);
    circle->inside = 0;
    mask.Append(std::move(circle));
    ASSERT_TRUE(WriteMaskFile(dir.File("aperture.msk"), mask));

    test::CliResult plain =
        RunCli({"zernike", dir.File("z.srf"), "--terms", "4", "--radius", "20", "--json"});
    ASSERT_EQ(plain.status, 0);
    // Unmasked, the spoiled 1e6 counts (500 micron) dominate, so the residual far exceeds 1
    // micron.
    EXPECT_GT(JsonNumber(plain.out, "residual_rms"), 1.0);
    test::CliResult r = RunCli({"zernike", dir.File("z.srf"), "--terms", "4", "--radius", "20",
                                "--mask", dir.File("aperture.msk"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<double> got = JsonArray(r.out, "coefficients");
    ASSERT_EQ(got.size(), 4u);
    // truth[3] = 1 nm, which is shown as 0.001 micron.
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
    // With no valid pixel there is no radius to default to. The tool reports FitNoRadius in the
    // JSON and exits with 1, without printing any NaN.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"status\": \"FitNoRadius\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos);
    // A zero term count is rejected as a usage error (status 2), which is distinct from the
    // runtime failure status 1 that the never-written mask file gives below.
    EXPECT_EQ(RunCli({"zernike", dir.File("empty.srf"), "--terms", "0"}).status, 2);
    EXPECT_EQ(RunCli({"zernike", dir.File("empty.srf"), "--mask", dir.File("none.msk")}).status, 1);
}

// Fits are about the coordinate origin. Far outside the aperture their numbers mean nothing:
// the tool says so, and --center centroid fits about the centroid of the valid pixels instead
// (a mask, drawn in the file's coordinates, stays on the same pixels).
TEST(ZernikeCommandTest, AnOriginOutsideTheDataIsSaidAndTheCentroidCanBeTheCentre) {
    Zernike truth(9, 20.0);
    const double c[9] = {5, 1.5, -2, 0.75, 0.25, -0.5, 0.1, 0.2, -0.3};
    for (int j = 0; j < 9; ++j) truth[j] = c[j];
    Surface s = MakeZernikeSurface(truth);
    // The same heights with the origin 100 mm to the left of the grid.
    s.GetTransform2D().a[2] += 100;
    s.GetTransform2D().UpdateInverse();
    TempDir dir;
    Save(s, dir.File("far.srf"));
    CMask mask;
    // At (110, 0), this circle sits on the same pixels that (10, 0) covered before the shift.
    auto circle = std::make_unique<CMaskCircle>(XYPoint{110, 0}, 8.0);
    circle->inside = 0;
    mask.Append(std::move(circle));
    ASSERT_TRUE(WriteMaskFile(dir.File("aperture.msk"), mask));
    const std::string warning =
        "Warning: the coordinate origin lies outside the valid data; the fit is about that "
        "origin (use --center centroid)\n";

    test::CliResult origin =
        RunCli({"zernike", dir.File("far.srf"), "--terms", "9", "--radius", "20", "--json"});
    ASSERT_EQ(origin.status, 0) << origin.err;
    // The warning goes to stderr with exactly this text, while the fit still succeeds.
    EXPECT_EQ(origin.err, warning);
    // About the far origin the coefficients are other numbers altogether.
    const std::vector<double> far = JsonArray(origin.out, "coefficients");
    ASSERT_EQ(far.size(), 9u);
    double largestChange = 0;
    for (int j = 0; j < 9; ++j)
        largestChange = std::max(largestChange, std::fabs(far[j] - c[j] * 0.001));
    // At least one coefficient moves by more than 0.001 micron from its true value when fitted
    // about the far origin.
    EXPECT_GT(largestChange, 1e-3);
    const std::vector<std::string> centred = {"--terms",  "9",        "--radius", "20",
                                              "--center", "centroid", "--json"};
    // The empty path runs without a mask, and the second pass adds the aperture.
    for (const std::string& maskPath : {std::string(), dir.File("aperture.msk")}) {
        SCOPED_TRACE(maskPath);
        std::vector<std::string> args = {"zernike", dir.File("far.srf")};
        args.insert(args.end(), centred.begin(), centred.end());
        if (!maskPath.empty()) args.insert(args.end(), {"--mask", maskPath});
        test::CliResult centroid = RunCli(args);
        ASSERT_EQ(centroid.status, 0) << centroid.err;
        EXPECT_EQ(centroid.err, "");
        std::vector<double> got = JsonArray(centroid.out, "coefficients");
        ASSERT_EQ(got.size(), 9u);
        // Both passes must reproduce c × 0.001, so the centre used is the grid's middle, (100, 0),
        // even when the mask restricts the fit. The nine-term heights also fit the masked subset
        // exactly.
        for (int j = 0; j < 9; ++j) EXPECT_NEAR(got[j], c[j] * 0.001, 1e-9) << j;
        if (!maskPath.empty()) {
            // The radius-8 circle holds about 201 pixels, which is fewer than a quarter of 1681.
            EXPECT_LT(JsonNumber(centroid.out, "points"), 41 * 41 / 4);
        }
    }

    // remove fits about the centroid too, and the result keeps the file's coordinates.
    test::CliResult removed = RunCli({"remove", dir.File("flat.srf"), dir.File("far.srf"),
                                      "--terms", "9", "--radius", "20", "--center", "centroid"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.err, "");
    Surface flat;
    {
        OrvaneBinarySurfaceFile service;
        NullLongOperation op;
        ASSERT_TRUE(
            service.Serialize(flat, FileRef{dir.File("flat.srf"), {}}, SerializeMode::Load, op));
    }
    // The flattened output keeps the input's coordinate transform unchanged, even though the fit
    // was centred elsewhere.
    EXPECT_EQ(flat.Transform(), s.Transform());
    EXPECT_LT(flat.GetStats().Rms() * 0.001, 1e-9);
    test::CliResult aboutOrigin = RunCli(
        {"remove", dir.File("o.srf"), dir.File("far.srf"), "--terms", "9", "--radius", "20"});
    EXPECT_EQ(aboutOrigin.status, 0);
    // remove without --center warns in the same words as zernike.
    EXPECT_EQ(aboutOrigin.err, warning);

    // "middle" is not an accepted --center value, so it is a usage error.
    EXPECT_EQ(RunCli({"zernike", dir.File("far.srf"), "--center", "middle"}).status, 2);
}

}  // namespace
}  // namespace orvane
