// Scaling, adding, subtracting and generating Zernike heights; aberration removal.
#include "operations/ZernikeOperations.h"

#include <cmath>
#include <vector>

#include "numerics/ZernikeEvaluator.h"
#include "operations/GridHelpers.h"
#include "platform/Format.h"

namespace orvane {
namespace {

// Pixels holding this marker are skipped by every change below and left out of the statistics.
constexpr double kInvalid = InvalidPixelValue;

// A sum or product that overflows (for example 1e300 × 1e10 = inf), or yields NaN, becomes
// invalid, so a pixel never holds a non-finite number.
inline double Finite(double v) {
    return std::isfinite(v) ? v : kInvalid;
}

// Runs `change(row of values, row of z)` over every row, with z in stored units.
template <typename Change>
bool ChangeByZernike(Surface& surface, const Zernike& set, ILongOperation& op, const char* text,
                     Change change) {
    // The guard is set up before the usability check, so it also covers the early false return.
    EndOnExit end(op);
    op.SetText(text);
    const ZernikeEvaluator evaluator(set);
    // This is checked before the statistics are reset, so a rejected set leaves both the pixels
    // and the statistics untouched.
    if (!evaluator.IsUsable()) return false;
    // The evaluator gives intrinsic heights, and they are scaled to stored units: z = 0.5 with an
    // intrinsicScale of 1000 changes a pixel by 500.
    const double scale = surface.HeightUnits().intrinsicScale;
    const int rows = surface.Rows(), cols = surface.Cols();
    // One row buffer is reused, because EvaluateRow overwrites all `cols` values on each row.
    std::vector<double> z(static_cast<size_t>(cols));
    Stats& stats = surface.GetStats();
    // The statistics are rebuilt from nothing, one row at a time after that row is changed, so
    // they cover exactly the pixels left valid.
    stats.Reset();
    for (int r = 0; r < rows; ++r) {
        evaluator.EvaluateRow(surface.Transform(), r, cols, z.data());
        for (double& v : z) v *= scale;
        double* row = surface.RowPtr(r);
        // The row index is passed for changes that need the pixel position, such as the radius
        // clip in CreateZernikeSurface.
        change(r, row, z.data(), cols);
        stats.AddValid(row, cols, kInvalid);
        op.SetProgress(UnitPercent(r, rows));
    }
    return true;
}

}  // namespace

bool ScalePixels(Surface& surface, double factor, ILongOperation& op) {
    EndOnExit end(op);
    op.SetText("Scaling Pixels...");
    // The factor is checked before the statistics are reset, so a false return changes nothing.
    if (!std::isfinite(factor)) return false;
    const int rows = surface.Rows(), cols = surface.Cols();
    Stats& stats = surface.GetStats();
    stats.Reset();
    for (int r = 0; r < rows; ++r) {
        double* row = surface.RowPtr(r);
        for (int c = 0; c < cols; ++c)
            if (row[c] != kInvalid) row[c] = Finite(row[c] * factor);
        stats.AddValid(row, cols, kInvalid);
        op.SetProgress(UnitPercent(r, rows));
    }
    return true;
}

bool AddZernike(Surface& surface, const Zernike& set, ILongOperation& op) {
    return ChangeByZernike(surface, set, op, "Adding Zernike...",
                           [](int, double* row, const double* z, int cols) {
                               for (int c = 0; c < cols; ++c)
                                   if (row[c] != kInvalid) row[c] = Finite(row[c] + z[c]);
                           });
}

bool SubtractZernike(Surface& surface, const Zernike& set, ILongOperation& op) {
    return ChangeByZernike(surface, set, op, "Subtracting Zernike...",
                           [](int, double* row, const double* z, int cols) {
                               for (int c = 0; c < cols; ++c)
                                   if (row[c] != kInvalid) row[c] = Finite(row[c] - z[c]);
                           });
}

bool CreateZernikeSurface(Surface& surface, const Zernike& set, bool propagateInvalid,
                          bool clipToRadius, ILongOperation& op) {
    // The transform is built once, outside the row loop, and is used only for the clip test.
    const Affine toIntrinsic = Affine::Forward(surface.Transform());
    const double radius = set.normalizationRadius;
    return ChangeByZernike(surface, set, op, "Creating Zernike surface...",
                           [&](int r, double* row, const double* z, int cols) {
                               for (int c = 0; c < cols; ++c) {
                                   // With propagation off, every pixel qualifies, so pixels that
                                   // were invalid also receive a height.
                                   bool qualifies = !propagateInvalid || row[c] != kInvalid;
                                   if (qualifies && clipToRadius) {
                                       XYPoint w = toIntrinsic({c + 0.5, r + 0.5});
                                       // The test is strict: a centre lying exactly at |w| = R
                                       // becomes invalid.
                                       qualifies = std::sqrt(w.x * w.x + w.y * w.y) < radius;
                                   }
                                   row[c] = qualifies ? Finite(z[c]) : kInvalid;
                               }
                           });
}

AberrationRemoval FitAberration(const Surface& surface, const std::vector<int>& terms,
                                double radius, int sampleTarget, ILongOperation& op) {
    AberrationRemoval removal;
    // Starting at 0 means an empty term list still yields a one-coefficient set, and FitSurface
    // then reports FitNoTerms.
    int highest = 0;
    for (int t : terms) highest = std::max(highest, t);
    // The size is the largest term + 1, so every listed index fits; terms {0, 3, 8} give 9
    // coefficients.
    removal.coefficients = Zernike(highest + 1, radius);
    removal.fit = FitSurface(surface, removal.coefficients, terms, sampleTarget, op);
    // On failure the note stays empty, and the caller gets the set with its message.
    if (removal.fit.status != ZernikeFitStatus::FitOk) {
        removal.message = removal.fit.status == ZernikeFitStatus::FitNoTerms
                              ? "Error: No Zernike terms specified"
                              : "Error fitting Zernikes";
        return removal;
    }
    for (size_t i = 0; i < terms.size(); ++i)
        removal.note += Format(i == 0 ? "\r\nZ%i" : ", Z%i", terms[i]);
    removal.note += " subtracted.";
    return removal;
}

AberrationRemoval RemoveAberration(Surface& surface, const std::vector<int>& terms, double radius,
                                   int sampleTarget, ILongOperation& op) {
    AberrationRemoval removal = FitAberration(surface, terms, radius, sampleTarget, op);
    // An empty message is the only success signal that FitAberration leaves.
    if (removal.message.empty()) {
        SubtractZernike(surface, removal.coefficients, op);
        surface.SetNotes(surface.GetNotes() + removal.note);
    }
    return removal;
}

}  // namespace orvane
