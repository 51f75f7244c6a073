// Zernike fits of points and surfaces: recovery of known coefficients, masks, invalid pixels,
// the sampling grid, the automatic radius and every status.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "numerics/IPointMask.h"
#include "numerics/ZernikeFit.h"
#include "numerics/ZernikeReference.h"
#include "support/SurfaceFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using namespace zernike_reference;

// Pixel size 0.1 with the intrinsic origin at the grid centre.
Transform2D CentredTransform(int rows, int cols, double pixel = 0.1) {
    Transform2D t;
    // a[0] and a[2] are the x scale and offset, a[4] and a[5] the y ones; for 4 unit columns the
    // pixel centres c + 0.5 land at x = −1.5, −0.5, 0.5 and 1.5.
    t.a = {pixel, 0, -0.5 * cols * pixel, 0, pixel, -0.5 * rows * pixel};
    // The inverse is cached, so it must be recomputed after every change to a, as the off-centre
    // test also does.
    t.UpdateInverse();
    return t;
}

// A surface whose stored heights are intrinsicScale × height(intrinsic centre), with the
// pixels for which `invalid(row, col)` holds left invalid.
Surface MakeSurface(int rows, int cols, const Transform2D& t, double intrinsicScale,
                    const std::function<double(double x, double y)>& height,
                    const std::function<bool(int, int)>& invalid = nullptr) {
    return test::SampledSurface(rows, cols, t, {.intrinsicScale = intrinsicScale}, height, invalid);
}

// Term indices 0 to count − 1, in fringe order.
std::vector<int> Range(int count) {
    std::vector<int> terms;
    for (int j = 0; j < count; ++j) terms.push_back(j);
    return terms;
}

// Sixteen coefficients for fringe terms 0–15, spanning several orders of magnitude, with term 12
// exactly zero so a zero term must also be recovered.
const std::vector<double> kTruth = {0.3,  -1.2, 0.8,   0.45,  -0.2, 0.15,   0.05,  -0.07,
                                    0.02, 0.01, -0.03, 0.004, 0.0,  -0.006, 0.008, 0.012};

// Brute force: the largest distance of an eligible pixel centre from the intrinsic origin.
double LargestDistance(const Surface& s, const IPointMask* mask) {
    // Pixel centres sit at (c + 0.5, r + 0.5) in pixel coordinates; invalid or masked pixels are
    // skipped, and the result is 0 when none is eligible.
    double best = 0.0;
    for (int r = 0; r < s.Rows(); ++r)
        for (int c = 0; c < s.Cols(); ++c) {
            XYPoint p = s.Transform().ToIntrinsic({c + 0.5, r + 0.5});
            if (s.IsInvalid(r, c) || (mask && mask->IsMasked(p))) continue;
            best = std::max(best, std::hypot(p.x, p.y));
        }
    return best;
}

// Masks everything farther than `limit` from the y axis.
class BandMask : public IPointMask {
public:
    explicit BandMask(double limit) : limit_(limit) {}
    // Only the strip |x| ≤ limit stays visible.
    bool IsMasked(XYPoint p) const override { return std::fabs(p.x) > limit_; }

private:
    double limit_;
};

// ----- Surface fits ---------------------------------------------------------------------

TEST(ZernikeFitTest, RecoversKnownCoefficientsAroundInvalidPixels) {
    const int rows = 60, cols = 70;
    Transform2D t = CentredTransform(rows, cols);
    // About one pixel in eleven lies on a diagonal lattice, plus a block in rows 41–59 and columns
    // 0–14, so the valid region is irregular.
    auto invalid = [](int r, int c) { return (r * 7 + c) % 11 == 0 || (r > 40 && c < 15); };
    Surface s = MakeSurface(
        rows, cols, t, 1000.0, [](double x, double y) { return ClosedFormSum(kTruth, 3.0, x, y); },
        invalid);
    Zernike z(0, 3.0);
    NullLongOperation progress;
    // Target of 1000 samples; halving both steps about quadruples the count, so the first grid to
    // reach the target stays below about 4000.
    ZernikeFitResult result = FitSurface(s, z, Range(16), 1000, progress);
    ASSERT_EQ(result.status, ZernikeFitStatus::FitOk);
    EXPECT_GE(result.points, 1000);
    EXPECT_LE(result.points, 4000);
    ASSERT_EQ(z.Count(), 16);
    for (int j = 0; j < 16; ++j) EXPECT_NEAR(z[j], kTruth[j], 1e-10) << "term " << j;
    // A nonzero radius given with the set is kept, not replaced.
    EXPECT_EQ(z.normalizationRadius, 3.0);
    EXPECT_LT(result.rms, 1e-10);
    EXPECT_LT(result.pv, 1e-9);
}

TEST(ZernikeFitTest, AutomaticRadiusIsTheFarthestValidPixelCentre) {
    const int rows = 31, cols = 40;
    Transform2D t = CentredTransform(rows, cols, 0.25);
    // Shifting the x offset moves the origin off centre, so the farthest pixel centre lies on one
    // side only.
    t.a[2] += 0.7;  // origin off centre
    t.UpdateInverse();
    auto invalid = [](int r, int c) { return r < 3 || c > 36 || (r + c) % 5 == 0; };
    Surface probe = MakeSurface(
        rows, cols, t, 1.0, [](double, double) { return 0.0; }, invalid);
    // Heights are irrelevant here; this surface only serves to locate the farthest valid pixel
    // centre.
    const double radius = LargestDistance(probe, nullptr);
    ASSERT_GT(radius, 0.0);
    // Compared exactly, so the library must measure from the same pixel centres.
    EXPECT_EQ(DefaultNormalizationRadius(probe), radius);

    Surface s = MakeSurface(
        rows, cols, t, 1.0, [&](double x, double y) { return ClosedFormSum(kTruth, radius, x, y); },
        invalid);
    // A radius of 0 asks the fit to pick the radius and write it into the set.
    Zernike z(0, 0.0);
    NullLongOperation progress;
    ASSERT_EQ(FitSurface(s, z, Range(16), 500, progress).status, ZernikeFitStatus::FitOk);
    EXPECT_EQ(z.normalizationRadius, radius);
    for (int j = 0; j < 16; ++j) EXPECT_NEAR(z[j], kTruth[j], 1e-10) << "term " << j;
}

TEST(ZernikeFitTest, MaskedFitIgnoresWhatTheMaskCovers) {
    const int rows = 50, cols = 50;
    Transform2D t = CentredTransform(rows, cols);
    BandMask mask(1.0);
    // Garbage under the mask: the masked fit must not see it, the plain fit does.
    Surface s = MakeSurface(rows, cols, t, 1.0, [](double x, double y) {
        // Outside the strip the heights gain 40 + 10y, so any masked pixel that leaked into the
        // fit would visibly shift piston.
        return ClosedFormSum(kTruth, 2.5, x, y) + (std::fabs(x) > 1.0 ? 40.0 + 10 * y : 0.0);
    });
    NullLongOperation progress;
    Zernike masked(0, 2.5);
    ZernikeFitResult result = FitSurfaceMasked(s, masked, Range(16), 1000, mask, progress);
    ASSERT_EQ(result.status, ZernikeFitStatus::FitOk);
    for (int j = 0; j < 16; ++j) EXPECT_NEAR(masked[j], kTruth[j], 1e-10) << "term " << j;
    EXPECT_LT(result.rms, 1e-10);

    Zernike plain(0, 2.5);
    ZernikeFitResult unmasked = FitSurface(s, plain, Range(16), 1000, progress);
    ASSERT_EQ(unmasked.status, ZernikeFitStatus::FitOk);
    EXPECT_GT(std::fabs(plain[0] - kTruth[0]), 1.0);
    EXPECT_GT(unmasked.rms, 1.0);
    // The mask removes pixels, so the masked fit samples fewer points.
    EXPECT_GT(unmasked.points, result.points);

    EXPECT_EQ(DefaultNormalizationRadius(s, &mask), LargestDistance(s, &mask));
    // The mask hides the corners, which hold the farthest pixels, so the masked radius is smaller.
    EXPECT_LT(DefaultNormalizationRadius(s, &mask), DefaultNormalizationRadius(s));
}

TEST(ZernikeFitTest, PistonOfAFlatSurfaceLeavesNoResidual) {
    Surface s =
        MakeSurface(10, 10, CentredTransform(10, 10), 1.0, [](double, double) { return 5.0; });
    Zernike z;
    NullLongOperation progress;
    ZernikeFitResult result = FitSurface(s, z, {0}, 1000, progress);
    ASSERT_EQ(result.status, ZernikeFitStatus::FitOk);
    // On 10 × 10 the steps go 5, 2, 1; even all 100 pixels fall short of 1000, so every pixel is
    // used.
    EXPECT_EQ(result.points, 100);  // steps halve down to 1: every pixel
    ASSERT_EQ(z.Count(), 1);
    EXPECT_NEAR(z[0], 5.0, 1e-14);
    EXPECT_NEAR(result.pv, 0.0, 1e-14);
    EXPECT_NEAR(result.rms, 0.0, 1e-14);
}

TEST(ZernikeFitTest, ResidualStatisticsDescribeWhatTheTermsCannotFollow) {
    // Piston fitted to the plane z = x on a symmetric 4 × 4 grid of unit pixels: the fit is the
    // mean 0 and the residuals are −x for x = ±0.5, ±1.5: P-V 3, RMS √1.25.
    Surface s =
        MakeSurface(4, 4, CentredTransform(4, 4, 1.0), 1.0, [](double x, double) { return x; });
    Zernike z;
    NullLongOperation progress;
    ZernikeFitResult result = FitSurface(s, z, {0}, 1000, progress);
    ASSERT_EQ(result.status, ZernikeFitStatus::FitOk);
    EXPECT_EQ(result.points, 16);
    EXPECT_NEAR(z[0], 0.0, 1e-15);
    EXPECT_NEAR(result.pv, 3.0, 1e-14);
    // Four residuals of ±0.5 and four of ±1.5 in each row: the mean square is (0.25 + 2.25) / 2 =
    // 1.25.
    EXPECT_NEAR(result.rms, std::sqrt(1.25), 1e-14);
}

TEST(ZernikeFitTest, TermListSetsTheSizeAndOrderDoesNotMatter) {
    Transform2D t = CentredTransform(30, 30);
    Surface s = MakeSurface(30, 30, t, 1.0,
                            [](double x, double y) { return ClosedFormSum(kTruth, 2.0, x, y); });
    NullLongOperation progress;

    Zernike focusOnly(0, 2.0);
    // Fitting only term 3 still sizes the set to four coefficients, and unlisted terms stay
    // exactly zero.
    ASSERT_EQ(FitSurface(s, focusOnly, {3}, 1000, progress).status, ZernikeFitStatus::FitOk);
    ASSERT_EQ(focusOnly.Count(), 4);
    EXPECT_EQ(focusOnly[0], 0.0);
    EXPECT_EQ(focusOnly[1], 0.0);
    EXPECT_EQ(focusOnly[2], 0.0);

    Zernike shuffled(0, 2.0), ordered(0, 2.0);
    ASSERT_EQ(FitSurface(s, shuffled, {8, 3, 0}, 1000, progress).status, ZernikeFitStatus::FitOk);
    ASSERT_EQ(FitSurface(s, ordered, {0, 3, 8}, 1000, progress).status, ZernikeFitStatus::FitOk);
    ASSERT_EQ(shuffled.Count(), 9);
    for (int j = 0; j < 9; ++j) EXPECT_NEAR(shuffled[j], ordered[j], 1e-13) << "term " << j;
    // Term 8 was really fitted, not left at zero.
    EXPECT_NE(shuffled[8], 0.0);
}

TEST(ZernikeFitTest, ATermListedTwiceGetsItsWholeCoefficient) {
    Surface s = MakeSurface(20, 20, CentredTransform(20, 20), 1.0, [](double x, double y) {
        // Term 3 in fringe order is focus, 2ρ² − 1.
        return 0.5 + 3.0 * (2 * (x * x + y * y) - 1);
    });
    Zernike z;
    NullLongOperation progress;
    // Listing focus twice must not split 3.0 between two identical columns; the whole value must
    // reach z[3].
    ASSERT_EQ(FitSurface(s, z, {0, 3, 3}, 1000, progress).status, ZernikeFitStatus::FitOk);
    EXPECT_NEAR(z[0], 0.5, 1e-12);
    EXPECT_NEAR(z[3], 3.0, 1e-12);
}

TEST(ZernikeFitTest, OnlyValidPixelAtTheOriginGivesNoRadius) {
    Transform2D t = CentredTransform(3, 3, 1.0);
    Surface s = MakeSurface(
        3, 3, t, 1.0, [](double, double) { return 1.0; },
        [](int r, int c) { return r != 1 || c != 1; });
    Zernike z(0, 0.0);
    test::RecordingLongOperation progress;
    ZernikeFitResult result = FitSurface(s, z, {0}, 1000, progress);
    EXPECT_EQ(result.status, ZernikeFitStatus::FitNoRadius);
    EXPECT_EQ(z.Count(), 0);
    // The fit gives up before starting any progress.
    EXPECT_EQ(progress.started, false);
}

TEST(ZernikeFitTest, SurfacesWithoutValidPixelsFailWithoutNan) {
    Surface empty;
    Surface allInvalid = MakeSurface(
        8, 8, CentredTransform(8, 8), 1.0, [](double, double) { return 0.0; },
        [](int, int) { return true; });
    // A default surface and an 8 × 8 surface with every pixel invalid must fail the same way.
    for (Surface* s : {&empty, &allInvalid}) {
        NullLongOperation progress;
        Zernike given(3, 1.0);
        given[1] = 7.0;
        ZernikeFitResult result = FitSurface(*s, given, {0, 1}, 1000, progress);
        EXPECT_EQ(result.status, ZernikeFitStatus::FitFailed);
        EXPECT_EQ(result.points, 0);
        EXPECT_EQ(result.pv, 0.0);
        EXPECT_EQ(result.rms, 0.0);
        // On failure the given set keeps its size, radius and coefficients.
        EXPECT_EQ(given, [] {
            Zernike z(3, 1.0);
            z[1] = 7.0;
            return z;
        }());

        // With no pixels the automatic radius is 0, so the missing radius is reported before
        // anything else fails.
        Zernike automatic(0, 0.0);
        EXPECT_EQ(FitSurface(*s, automatic, {0}, 1000, progress).status,
                  ZernikeFitStatus::FitNoRadius);
    }
}

TEST(ZernikeFitTest, EmptyTermListReturnsAtOnce) {
    Surface s = MakeSurface(4, 4, CentredTransform(4, 4), 1.0, [](double, double) { return 1.0; });
    Zernike z(2, 1.0);
    test::RecordingLongOperation progress;
    // An empty term list is rejected before any sampling or progress, and the set keeps its two
    // coefficients.
    ZernikeFitResult result = FitSurface(s, z, {}, 1000, progress);
    EXPECT_EQ(result.status, ZernikeFitStatus::FitNoTerms);
    EXPECT_TRUE(progress.texts.empty());
    EXPECT_EQ(progress.ends, 0);
    EXPECT_EQ(z.Count(), 2);
}

TEST(ZernikeFitTest, HeightsThatAreNotFiniteFailInsteadOfGivingNan) {
    // An intrinsic scale of 0 turns every height into ±infinity.
    Surface s =
        MakeSurface(6, 6, CentredTransform(6, 6), 1.0, [](double x, double) { return 1.0 + x; });
    s.GetTransform1D().intrinsicScale = 0.0;
    Zernike z(2, 1.0);
    NullLongOperation progress;
    ZernikeFitResult result = FitSurface(s, z, {0, 1}, 1000, progress);
    EXPECT_EQ(result.status, ZernikeFitStatus::FitFailed);
    // The set is left as it was on failure.
    EXPECT_EQ(z, Zernike(2, 1.0));
    EXPECT_FALSE(std::isnan(result.pv) || std::isnan(result.rms));
}

TEST(ZernikeFitTest, NegativeTermsAndRadiiFail) {
    Surface s = MakeSurface(6, 6, CentredTransform(6, 6), 1.0, [](double, double) { return 1.0; });
    NullLongOperation progress;
    Zernike z(1, 1.0);
    // A negative term index fails, as does a negative radius in the set.
    EXPECT_EQ(FitSurface(s, z, {0, -1}, 1000, progress).status, ZernikeFitStatus::FitFailed);
    Zernike negative(1, -2.0);
    EXPECT_EQ(FitSurface(s, negative, {0}, 1000, progress).status, ZernikeFitStatus::FitFailed);
}

TEST(ZernikeFitTest, ReportsSamplingThenFittingAndEndsTheProgress) {
    Surface s =
        MakeSurface(10, 10, CentredTransform(10, 10), 1.0, [](double x, double) { return x; });
    Zernike z;
    test::RecordingLongOperation progress;
    ASSERT_EQ(FitSurface(s, z, {0, 1}, 1000, progress).status, ZernikeFitStatus::FitOk);
    EXPECT_EQ(progress.texts,
              (std::vector<std::string>{"Sampling points...", "Fitting Zernike..."}));
    // Ten sampled rows: 100·i ÷ 9 after row i; the decomposition's percentages follow.
    ASSERT_GE(progress.percents.size(), 10u);
    EXPECT_EQ(std::vector<int>(progress.percents.begin(), progress.percents.begin() + 10),
              (std::vector<int>{0, 11, 22, 33, 44, 55, 66, 77, 88, 100}));
    EXPECT_GE(progress.ends, 1);
    // Ending the operation leaves it no longer started.
    EXPECT_FALSE(progress.started);
}

TEST(ZernikeFitTest, OneColumnWideSurfaceSamplesEveryHalfHeight) {
    Surface s =
        MakeSurface(10, 1, CentredTransform(10, 1), 1.0, [](double, double y) { return 2.0 + y; });
    Zernike z;
    NullLongOperation progress;
    // As the sampling cases show, 10 × 1 gives steps (1, 5), so only rows 0 and 5 are sampled
    // despite the target of 1000.
    ZernikeFitResult result = FitSurface(s, z, {0}, 1000, progress);
    ASSERT_EQ(result.status, ZernikeFitStatus::FitOk);
    EXPECT_EQ(result.points, 2);  // rows 0 and 5
}

// ----- Sampling grid -----------------------------------------------------------------------

TEST(SamplingStepsTest, HalvesBothStepsUntilTheTargetIsReached) {
    struct Case {
        int rows, cols;
        int64_t target;
        bool anyEligible;
        SamplingSteps expected;
    };
    const Case cases[] = {
        // 100 × 100, all eligible: 50 → 4 points, 25 → 16, 12 → 81, 6 → 289, 3 → 1156.
        {100, 100, 1000, true, {3, 3}},
        {100, 100, 4, true, {50, 50}},
        {100, 100, 5, true, {25, 25}},
        // Nothing eligible: down to steps of 1, then stop.
        {100, 100, 1000, false, {1, 1}},
        // One column: stepX starts at 0, the loop never runs.
        {10, 1, 1000, true, {1, 5}},
        {1, 1, 1000, true, {1, 1}},
        // Three columns: (1, 50) does not reach the target, halving gives (0, 25) and ends.
        {100, 3, 1000, true, {1, 25}},
        {0, 0, 1000, true, {1, 1}},
    };
    for (const Case& c : cases) {
        // The callback makes every pixel eligible or none, so only the grid size decides the
        // count.
        SamplingSteps steps =
            ChooseSamplingSteps(c.rows, c.cols, c.target, [&](int, int) { return c.anyEligible; });
        EXPECT_EQ(steps, c.expected) << c.rows << "x" << c.cols << " target " << c.target;
    }
}

TEST(SamplingStepsTest, CountsOnlyEligiblePixelsOfTheGrid) {
    // Only even rows are eligible; at steps 3 the rows 0, 6, 12, … count (17 rows × 34 columns).
    auto evenRows = [](int r, int) { return r % 2 == 0; };
    // Even rows 0, 6, …, 96 give 17, columns 0, 3, …, 99 give 34: 17 · 34 = 578 meets the target
    // exactly.
    EXPECT_EQ(ChooseSamplingSteps(100, 100, 578, evenRows), (SamplingSteps{3, 3}));
    // One more than the grid at steps 3 holds forces another halving, to steps of 1.
    EXPECT_EQ(ChooseSamplingSteps(100, 100, 579, evenRows), (SamplingSteps{1, 1}));
}

// ----- The point fitter ---------------------------------------------------------------------

TEST(ZernikePointFitTest, IdenticalColumnsShareTheMinimumNormSolution) {
    // At ρ = 1 piston and focus are both 1: the columns are identical.
    ZernikeFit fit;
    fit.SetTerms({0, 3});
    // AddPoint takes ρ, θ and the height; five points at ρ = 1 with height 4.
    for (int i = 0; i < 5; ++i) fit.AddPoint(1.0, 0.3 * i, 4.0);
    Zernike z;
    NullLongOperation progress;
    ASSERT_TRUE(fit.Fit(z, progress));
    EXPECT_NEAR(z[0], 2.0, 1e-14);
    EXPECT_NEAR(z[3], 2.0, 1e-14);
    // Every added point is counted in the residual statistics.
    EXPECT_EQ(fit.Residuals().count, 5);
}

TEST(ZernikePointFitTest, NoPointsFailsAndLeavesTheSetAlone) {
    ZernikeFit fit;
    fit.SetTerms({0, 1});
    Zernike z(1, 2.0);
    z[0] = 3.0;
    test::RecordingLongOperation progress;
    // Without points the fit fails, yet it still sets its text and ends the progress once.
    EXPECT_FALSE(fit.Fit(z, progress));
    EXPECT_EQ(z.Count(), 1);
    EXPECT_EQ(z[0], 3.0);
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"Fitting Zernike..."}));
    EXPECT_EQ(progress.ends, 1);
    // SetTerms throws on a negative index, whereas FitSurface reports such an index as a failed
    // status.
    EXPECT_THROW(fit.SetTerms({2, -1}), std::invalid_argument);
}

TEST(ZernikePointFitTest, SetTermsClearsEarlierPoints) {
    ZernikeFit fit;
    fit.SetTerms({0});
    fit.AddPoint(0.5, 0.0, 1.0);
    fit.SetTerms({1, 2});
    // Earlier points are dropped, and the column count follows the new term list.
    EXPECT_EQ(fit.Rows(), 0);
    EXPECT_EQ(fit.Columns(), 2);
    fit.AddPoint(0.5, 0.0, 1.0);
    EXPECT_EQ(fit.Design().Cols(), 2);
    // At ρ = 0.5, θ = 0, term 1 gives 0.5 and term 2 gives 0.
    EXPECT_NEAR(fit.Design()(0, 0), 0.5, 1e-15);  // ρ cos θ
    EXPECT_NEAR(fit.Design()(0, 1), 0.0, 1e-15);  // ρ sin θ
}

}  // namespace
}  // namespace orvane
