// Least-squares Zernike fits: the point fitter `ZernikeFit` and the fit of a surface (all
// valid pixels, or those a mask leaves) on an adaptive sampling grid.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Stats.h"
#include "core/Surface.h"
#include "numerics/IPointMask.h"
#include "numerics/Matrix.h"
#include "numerics/Vector.h"
#include "numerics/Zernike.h"
#include "platform/LongOperation.h"

namespace orvane {

// Fits chosen Zernike terms to points (ρ, θ, value) by least squares. Use in this order:
// SetTerms, AddPoint for every point, Fit.
class ZernikeFit {
public:
    // Clears all rows, values and residuals and takes the term list (indices ≥ 0, in any
    // order; a negative index throws std::invalid_argument). Columns() becomes its length.
    void SetTerms(const std::vector<int>& terms);
    // Appends the design row [Z_t0(ρ, θ), …] and the measured value. ρ is already normalised
    // (distance ÷ normalization radius); θ in radians.
    void AddPoint(double rho, double theta, double value);
    // Sets the progress text "Fitting Zernike...", solves the design against the values
    // (Matrix::Svd, singular values below 1e-10 of the largest discarded), then sizes
    // `coefficients` to (largest term index + 1), all 0, and stores each solved value at its
    // term index (a term listed twice gets the sum of its columns' values). The normalization
    // radius is not touched. Fills Residuals() with fitted − measured for every point and ends
    // the progress. Returns false, leaving `coefficients` as it was, when there are no points
    // or no terms, the decomposition does not converge, or the solution is not finite.
    bool Fit(Zernike& coefficients, ILongOperation& progress);

    const std::vector<int>& Terms() const { return terms_; }
    int Columns() const { return static_cast<int>(terms_.size()); }
    int Rows() const { return design_.Rows(); }
    const Matrix& Design() const { return design_; }
    const Vector& Values() const { return values_; }
    // Fitted − measured at each point, in the order of AddPoint (after a successful Fit).
    const Stats& Residuals() const { return residuals_; }

private:
    std::vector<int> terms_;
    Matrix design_;
    Vector values_;
    Stats residuals_;
    std::vector<double> row_;
};

enum class ZernikeFitStatus : uint8_t {
    FitOk = 0,
    FitNoRadius = 1,  // the automatic normalization radius came out 0
    FitNoTerms = 2,   // the term list is empty
    FitFailed = 3,    // no sample points, a negative term index, or no convergence
};

// Outcome of a surface fit. pv and rms describe the residuals (fitted − measured, intrinsic
// height units) and are 0 unless status is FitOk; never NaN.
struct ZernikeFitResult {
    ZernikeFitStatus status = ZernikeFitStatus::FitFailed;
    int32_t points = 0;  // sample points used (FitOk only)
    double pv = 0.0;     // residual maximum − minimum
    double rms = 0.0;    // residual standard deviation about the mean, divisor N
};

// The sample points of every Zernike fit: pixels on rows 0, stepY, 2·stepY, … and columns
// 0, stepX, 2·stepX, …
struct SamplingSteps {
    int stepX = 1;
    int stepY = 1;
    friend bool operator==(const SamplingSteps&, const SamplingSteps&) = default;
};

// The sampling-grid rule: stepX = ⌊cols / 2⌋, stepY = ⌊rows / 2⌋; while both are > 0, count
// the eligible pixels of that grid, stop when the count reaches `target` or both steps are
// ≤ 1, else halve both (integer division) and count again. A step of 0 becomes 1.
// `eligible(row, col)` says whether a pixel may be sampled (valid, unmasked, overlapping, …).
SamplingSteps ChooseSamplingSteps(int rows, int cols, int64_t target,
                                  const std::function<bool(int row, int col)>& eligible);

// The default number of sample points of a fit ("Number of Points to Sample").
inline constexpr int DefaultSampleTarget = 1000;

// The largest distance from the intrinsic origin of the centre (c + 0.5, r + 0.5), through
// the surface's Transform2D, of any valid pixel that the mask (if given) does not exclude.
// In intrinsic lateral units; 0 when there is no such pixel.
double DefaultNormalizationRadius(const ISurface& surface, const IPointMask* mask = nullptr);

// Fits the listed terms to the surface's valid pixels (and, with a mask, only those whose
// centre the mask does not exclude), sampled on the grid of ChooseSamplingSteps with
// `sampleTarget`. Heights enter in intrinsic units (stored ÷ Transform1D::intrinsicScale);
// positions are the pixel centres in intrinsic coordinates, ρ = distance from the intrinsic
// origin ÷ coefficients.normalizationRadius, θ = atan2(y, x).
//
// On entry `coefficients` gives the normalization radius; 0 is replaced by
// DefaultNormalizationRadius (FitNoRadius if that is 0 too). On FitOk the coefficients are
// the fit (size = largest term + 1, unfitted terms 0) and the radius is the one used; on any
// other status the coefficients are unchanged (the radius may have been filled in).
// Progress: "Sampling points..." with the percentage of sampled rows, then the fit's
// "Fitting Zernike..."; the progress is ended on return (except for FitNoTerms, which
// returns at once).
ZernikeFitResult FitSurface(const ISurface& surface, Zernike& coefficients,
                            const std::vector<int>& terms, int sampleTarget,
                            ILongOperation& progress, const IPointMask* mask = nullptr);
ZernikeFitResult FitSurfaceMasked(const ISurface& surface, Zernike& coefficients,
                                  const std::vector<int>& terms, int sampleTarget,
                                  const IPointMask& mask, ILongOperation& progress);

}  // namespace orvane
