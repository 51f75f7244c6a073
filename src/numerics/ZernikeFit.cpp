// Least-squares Zernike fits of points and of surfaces on the adaptive sampling grid.
#include "numerics/ZernikeFit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "numerics/Svd.h"

namespace orvane {
namespace {

// Pixel (row, col) has its centre half a pixel in from its corner, so pixel (2, 3) becomes (3.5,
// 2.5) before any transform is applied.
XYPoint PixelCentre(int row, int col) {
    return {col + 0.5, row + 0.5};
}

// Valid, and not excluded by the mask (when there is one) at the pixel centre.
bool IsEligible(const ISurface& surface, const IPointMask* mask, int row, int col) {
    // Validity is checked first, so the transform and the mask are only consulted for valid
    // pixels.
    if (surface.IsInvalid(row, col)) return false;
    return mask == nullptr ||
           !mask->IsMasked(surface.Transform().ToIntrinsic(PixelCentre(row, col)));
}

// Returns the squared distance, so the scan in DefaultNormalizationRadius compares pixels without
// a square root and takes a single sqrt at the end.
double SquaredDistance(const ISurface& surface, int row, int col) {
    XYPoint p = surface.Transform().ToIntrinsic(PixelCentre(row, col));
    return p.x * p.x + p.y * p.y;
}

}  // namespace

// Every index is checked before any member changes, so a throw leaves the previous terms, rows and
// values as they were.
void ZernikeFit::SetTerms(const std::vector<int>& terms) {
    for (int t : terms)
        if (t < 0) throw std::invalid_argument("Zernike term index is negative");
    terms_ = terms;
    design_ = Matrix(0, static_cast<int>(terms_.size()));
    values_.Clear();
    residuals_.Reset();
    // row_ is the scratch row that AddPoint overwrites for each point, sized once to the number of
    // terms.
    row_.assign(terms_.size(), 0.0);
}

void ZernikeFit::AddPoint(double rho, double theta, double value) {
    for (size_t i = 0; i < terms_.size(); ++i) row_[i] = ZernikeValue(rho, theta, terms_[i]);
    design_.AppendRow(row_.data());
    values_.Append(value);
}

bool ZernikeFit::Fit(Zernike& coefficients, ILongOperation& progress) {
    progress.SetText("Fitting Zernike...");
    EndOnExit end(progress);
    // This return comes after EndOnExit is constructed, so the progress is still ended.
    if (design_.Rows() == 0 || terms_.empty()) return false;

    Matrix u;
    Vector w;
    Matrix v;
    if (!u.Svd(design_, w, v, progress)) return false;
    DiscardSmallSingularValues(w);
    Vector x = SolveLeastSquares(u, w, v, values_);
    // The finiteness check runs before `coefficients` is touched, so a failed solve leaves it
    // exactly as it was.
    for (int i = 0; i < x.Size(); ++i)
        if (!std::isfinite(x[i])) return false;

    // Terms {0, 4, 2} give size 5, with indices 1 and 3 left at 0 by the Fill.
    int largest = *std::max_element(terms_.begin(), terms_.end());
    coefficients.Resize(largest + 1);
    coefficients.coefficients.Fill(0.0);
    // Adding rather than assigning gives a term listed twice the sum of its two columns' values.
    for (size_t col = 0; col < terms_.size(); ++col) coefficients[terms_[col]] += x.Data()[col];

    residuals_.Reset();
    const int columns = design_.Cols();
    // Residuals are recomputed from the stored design rows times the solution, in AddPoint order,
    // as fitted minus measured.
    for (int r = 0; r < design_.Rows(); ++r) {
        const double* row = design_.RowData(r);
        double fitted = 0.0;
        for (int col = 0; col < columns; ++col) fitted += row[col] * x.Data()[col];
        residuals_.Add(fitted - values_.Data()[r]);
    }
    return true;
}

SamplingSteps ChooseSamplingSteps(int rows, int cols, int64_t target,
                                  const std::function<bool(int row, int col)>& eligible) {
    int stepX = cols / 2, stepY = rows / 2;
    while (stepX > 0 && stepY > 0) {
        int64_t count = 0;
        // Counting stops once the target is reached, so a pass never counts more than `target`
        // eligible pixels.
        for (int r = 0; r < rows && count < target; r += stepY)
            for (int c = 0; c < cols && count < target; c += stepX)
                if (eligible(r, c)) ++count;
        if (count >= target || (stepX <= 1 && stepY <= 1)) break;
        stepX /= 2;
        // Both steps halve together, so the smaller side can reach 0 first and end the loop. For
        // rows 3 and cols 100, the steps go (50, 1) then (25, 0), and the result is {25, 1} even
        // if the target was not reached.
        stepY /= 2;
    }
    // A 0 step becomes 1. For a single-row grid, rows / 2 is 0, the loop never runs, and the
    // result is {max(cols / 2, 1), 1}.
    return {std::max(stepX, 1), std::max(stepY, 1)};
}

double DefaultNormalizationRadius(const ISurface& surface, const IPointMask* mask) {
    // |centre|² is convex along a row, so its largest value over the eligible pixels of the
    // row is at the first or the last of them: scan from both ends only.
    GridSize size = surface.GetSize();
    double largest = 0.0;
    for (int r = 0; r < size.height; ++r) {
        int first = 0;
        while (first < size.width && !IsEligible(surface, mask, r, first)) ++first;
        // Rows with no eligible pixel add nothing. With no eligible pixel anywhere, largest stays
        // 0 and the radius is 0.
        if (first == size.width) continue;
        int last = size.width - 1;
        while (last > first && !IsEligible(surface, mask, r, last)) --last;
        largest = std::max(
            {largest, SquaredDistance(surface, r, first), SquaredDistance(surface, r, last)});
    }
    return std::sqrt(largest);
}

ZernikeFitResult FitSurface(const ISurface& surface, Zernike& coefficients,
                            const std::vector<int>& terms, int sampleTarget,
                            ILongOperation& progress, const IPointMask* mask) {
    ZernikeFitResult result;
    if (terms.empty()) {
        result.status = ZernikeFitStatus::FitNoTerms;
        return result;
    }
    EndOnExit end(progress);
    result.status = ZernikeFitStatus::FitFailed;
    // Negative indices are rejected here, so the result is FitFailed rather than the exception
    // SetTerms would throw.
    if (std::any_of(terms.begin(), terms.end(), [](int t) { return t < 0; })) return result;

    ZernikeFit fitter;
    fitter.SetTerms(terms);
    GridSize size = surface.GetSize();
    auto eligible = [&](int r, int c) { return IsEligible(surface, mask, r, c); };
    SamplingSteps steps = ChooseSamplingSteps(size.height, size.width, sampleTarget, eligible);

    double radius = coefficients.normalizationRadius;
    // The automatic radius is written back before anything can fail, so later failures still leave
    // it filled in.
    if (radius == 0.0) {
        radius = DefaultNormalizationRadius(surface, mask);
        coefficients.normalizationRadius = radius;
        if (radius == 0.0) {
            result.status = ZernikeFitStatus::FitNoRadius;
            return result;
        }
    }
    // A negative, infinite or NaN radius cannot normalise anything.
    if (!(radius > 0.0) || !std::isfinite(radius)) return result;

    progress.SetText("Sampling points...");
    const Transform2D& transform = surface.Transform();
    const double heightScale = surface.HeightUnits().intrinsicScale;
    // Ceiling division counts the sampled rows. With 10 rows and stepY 4, rows 0, 4 and 8 are
    // sampled, giving 3.
    const int sampledRows = (size.height + steps.stepY - 1) / steps.stepY;
    for (int r = 0, done = 0; r < size.height; r += steps.stepY, ++done) {
        for (int c = 0; c < size.width; c += steps.stepX) {
            if (!eligible(r, c)) continue;
            XYPoint p = transform.ToIntrinsic(PixelCentre(r, c));
            fitter.AddPoint(std::sqrt(p.x * p.x + p.y * p.y) / radius, std::atan2(p.y, p.x),
                            surface.Get(r, c) / heightScale);
        }
        // done is incremented after each sampled row, so the last row reports sampledRows of
        // sampledRows.
        progress.SetProgress(UnitPercent(done, sampledRows));
    }

    if (!fitter.Fit(coefficients, progress)) return result;
    const Stats& residuals = fitter.Residuals();
    result.status = ZernikeFitStatus::FitOk;
    result.points = residuals.count;
    result.pv = residuals.max - residuals.min;
    result.rms = residuals.Rms();
    return result;
}

ZernikeFitResult FitSurfaceMasked(const ISurface& surface, Zernike& coefficients,
                                  const std::vector<int>& terms, int sampleTarget,
                                  const IPointMask& mask, ILongOperation& progress) {
    return FitSurface(surface, coefficients, terms, sampleTarget, progress, &mask);
}

}  // namespace orvane
