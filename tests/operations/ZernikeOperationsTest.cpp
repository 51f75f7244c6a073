// Scaling, Zernike addition, subtraction, generation and aberration removal.
#include "operations/ZernikeOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::MakeSurface;
using test::Values;
using test::X;

// Pixel (r, c) has its centre at intrinsic (c, r).
void CentresOnIntegers(Surface& s) {
    // Unit pixel size with a half-pixel shift on both axes, so the expected values in the tests
    // below can be worked out at whole-number coordinates.
    test::SetAffine(s.GetTransform2D(), 1, 0, -0.5, 0, 1, -0.5);
}

TEST(ZernikeOperationsTest, AddingThenSubtractingRestoresEveryValidPixel) {
    // Every pixel with r + c equal to 0, 5 or 10 is invalid. On this 6×7 grid that gives 1 + 6 + 2
    // = 9 invalid pixels and 33 valid ones.
    Surface s = MakeSurface(6, 7, [](int r, int c) { return (r + c) % 5 == 0 ? X : r * 0.3 - c; });
    CentresOnIntegers(s);
    const std::vector<double> before = Values(s);
    // Nine terms with normalization radius 4. The coefficients alternate in sign with odd indices
    // negative: 0.1, −0.2, 0.3, …, 0.9.
    Zernike set(9, 4.0);
    for (int j = 0; j < 9; ++j) set[j] = 0.1 * (j + 1) * (j % 2 ? -1 : 1);
    test::RecordingLongOperation op;
    ASSERT_TRUE(AddZernike(s, set, op));
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Adding Zernike..."}));
    // Six progress reports, matching the surface's six rows. The last one must reach 100.
    EXPECT_EQ(op.percents.size(), 6u);
    EXPECT_EQ(op.percents.back(), 100);
    // Pixel (2, 4) is centred on intrinsic (4, 2): the term-by-term sum there.
    EXPECT_NEAR(s.Get(2, 4) - before[2 * 7 + 4], set.ValueAt({4.0, 2.0}), 1e-12);
    // Subtracting the same set must undo the addition. Invalid pixels must stay invalid rather
    // than pick up Zernike values.
    ASSERT_TRUE(SubtractZernike(s, set, op));
    const std::vector<double> after = Values(s);
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == X) {
            EXPECT_EQ(after[i], X);
        } else {
            EXPECT_NEAR(after[i], before[i], 1e-12);
        }
    }
    // The statistics must still count the 33 valid pixels, so neither pass revived or dropped any
    // pixel.
    EXPECT_EQ(s.GetStats().count,
              std::count_if(before.begin(), before.end(), [](double v) { return v != X; }));
}

TEST(ZernikeOperationsTest, PistonIsAddedInStoredUnits) {
    Surface s = MakeSurface({{1, X}, {-3, 0}});
    // The intrinsic scale of 1000 makes the piston of 2.0 add 2000 stored units. So 1 becomes
    // 2001, −3 becomes 1997 and 0 becomes 2000.
    s.GetTransform1D().SetIntrinsic(1000.0, "mm");
    Zernike set(1, 1.0);
    set[0] = 2.0;
    NullLongOperation op;
    ASSERT_TRUE(AddZernike(s, set, op));
    EXPECT_EQ(Values(s), (std::vector<double>{2001, X, 1997, 2000}));
    // The invalid pixel stays invalid, so only 3 pixels count, and the new maximum is 2001.
    EXPECT_EQ(s.GetStats().count, 3);
    EXPECT_EQ(s.GetStats().max, 2001);
}

TEST(ZernikeOperationsTest, ZernikeValuesFollowThePixelCentres) {
    // Focus 2ρ² − 1 with R = 2 at centres (c, r): (2·(c² + r²)/4 − 1) × 10.
    Surface s = MakeSurface(3, 3, [](int, int) { return 0.0; });
    CentresOnIntegers(s);
    s.GetTransform1D().SetIntrinsic(10.0, "nm");
    // Index 3 is the focus term, with radius 2. Worked example at r = 1, c = 2: ρ² = (4 + 1) / 4 =
    // 1.25, and 2·1.25 − 1 = 1.5, which the scale of 10 turns into 15.
    Zernike set(4, 2.0);
    set[3] = 1.0;
    NullLongOperation op;
    ASSERT_TRUE(AddZernike(s, set, op));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(s.Get(r, c), 10 * (0.5 * (c * c + r * r) - 1), 1e-12);
}

TEST(ZernikeOperationsTest, GeneratedSurfaceClipsStrictlyAtTheRadius) {
    Zernike set(1, 3.0);
    set[0] = 1.5;
    NullLongOperation op;
    // One row with an invalid first pixel followed by four valid pixels holding 7. Each copy below
    // starts from this same surface.
    Surface s = MakeSurface({{X, 7, 7, 7, 7}});
    CentresOnIntegers(s);  // centres at x = 0 … 4 on y = 0
    Surface clipped = s;
    // With the third argument false and the fourth true, every pixel is regenerated: the invalid x
    // = 0 gets 1.5. Pixels at x = 3 (ρ exactly 1) and x = 4 (ρ > 1) become invalid.
    ASSERT_TRUE(CreateZernikeSurface(clipped, set, false, true, op));
    EXPECT_EQ(Values(clipped), (std::vector<double>{1.5, 1.5, 1.5, X, X}));  // x = 3 is at R
    Zernike wider = set;
    // The radius 3/0.999 puts x = 3 at ρ = 0.999, just inside the circle, so that pixel now gets
    // the piston.
    wider.normalizationRadius = 3.0 / 0.999;
    Surface inside = s;
    ASSERT_TRUE(CreateZernikeSurface(inside, wider, false, true, op));
    EXPECT_EQ(inside.Get(0, 3), 1.5);
    Surface propagated = s;
    // With the third argument true and the fourth false, the invalid x = 0 stays invalid and no
    // radius clip applies. The 2D transform is left untouched.
    ASSERT_TRUE(CreateZernikeSurface(propagated, set, true, false, op));
    EXPECT_EQ(Values(propagated), (std::vector<double>{X, 1.5, 1.5, 1.5, 1.5}));
    EXPECT_EQ(propagated.GetStats().count, 4);
    EXPECT_EQ(propagated.GetTransform2D(), s.GetTransform2D());
}

TEST(ZernikeOperationsTest, ScalingByZeroKeepsPixelsValid) {
    Surface s = MakeSurface({{5, X, -2}});
    test::RecordingLongOperation op;
    // Multiplying by zero gives 0 but keeps the pixel valid, while the invalid middle pixel stays
    // invalid.
    ASSERT_TRUE(ScalePixels(s, 0.0, op));
    EXPECT_EQ(Values(s), (std::vector<double>{0, X, 0}));
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Scaling Pixels..."}));
    // A NaN factor is refused.
    EXPECT_FALSE(ScalePixels(s, std::nan(""), op));
    // The surface now holds zeros, so 0 × 1e308 stays finite and the call succeeds.
    ASSERT_TRUE(ScalePixels(s, 1e308, op));
    Surface big = MakeSurface({{1e10, 1}});
    // 1e10 × 1e300 = 1e310 exceeds the largest double, so that pixel becomes invalid. The pixel
    // holding 1 scales to a finite 1e300.
    ASSERT_TRUE(ScalePixels(big, 1e300, op));
    EXPECT_EQ(big.Get(0, 0), X);  // overflow is not stored as infinity
}

TEST(ZernikeOperationsTest, UnusableRadiusChangesNothing) {
    Surface s = MakeSurface({{1, 2}});
    NullLongOperation op;
    // Zero, negative and NaN radii are all refused by both operations. The surface is checked once
    // after the loop to show none of the calls changed it.
    for (double radius : {0.0, -1.0, std::nan("")}) {
        Zernike set(1, radius);
        set[0] = 1.0;
        EXPECT_FALSE(AddZernike(s, set, op));
        EXPECT_FALSE(CreateZernikeSurface(s, set, false, false, op));
    }
    EXPECT_EQ(Values(s), (std::vector<double>{1, 2}));
}

TEST(ZernikeOperationsTest, RemovingTipTiltAndPistonFlattensATiltedPlane) {
    Surface s = MakeSurface(
        20, 30, [](int r, int c) { return r == 4 && c == 7 ? X : 3.0 + 0.2 * c - 0.7 * r; });
    // Pixel size 0.1 with the y axis flipped, so the fit runs in scaled, non-integer coordinates.
    test::SetAffine(s.GetTransform2D(), 0.1, 0, -1.5, 0, -0.1, 1.0);
    s.SetNotes("measured");
    NullLongOperation op;
    // Terms 0, 1 and 2 are removed. The test name reads these as piston and tip/tilt, which
    // together span a plane exactly.
    AberrationRemoval removal = RemoveAberration(s, {0, 1, 2}, 0.0, 1000, op);
    ASSERT_EQ(removal.fit.status, ZernikeFitStatus::FitOk);
    EXPECT_EQ(removal.message, "");
    // On success the notes gain a CRLF line listing the removed terms.
    EXPECT_EQ(s.GetNotes(), "measured\r\nZ0, Z1, Z2 subtracted.");
    for (double v : Values(s))
        if (v != X) {
            // The residue of an exact plane fit is only rounding noise, hence the 1e-10 tolerance.
            EXPECT_NEAR(v, 0.0, 1e-10);
        }
    // The pixel that was invalid before removal is still invalid.
    EXPECT_EQ(s.Get(4, 7), X);
}

TEST(ZernikeOperationsTest, FailedRemovalLeavesSurfaceAndNotesAlone) {
    NullLongOperation op;
    Surface s = MakeSurface({{1, 2}, {3, 4}});
    s.SetNotes("n");
    // An empty term list is reported as an error before any fit is attempted.
    AberrationRemoval none = RemoveAberration(s, {}, 0.0, 1000, op);
    EXPECT_EQ(none.message, "Error: No Zernike terms specified");
    Surface empty = MakeSurface({{X, X}});
    // An all-invalid surface gives the fit nothing to work with, so it fails with a message.
    AberrationRemoval failed = RemoveAberration(empty, {0}, 0.0, 1000, op);
    EXPECT_EQ(failed.message, "Error fitting Zernikes");
    // Neither failure touched pixel values or notes.
    EXPECT_EQ(Values(s), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(s.GetNotes(), "n");
    EXPECT_EQ(empty.GetNotes(), "");
}

}  // namespace
}  // namespace orvane
