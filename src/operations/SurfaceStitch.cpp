// Surface stitching: overlap sampling, Zernike adjustment, grid growth and the merge.
#include "operations/SurfaceStitch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "numerics/ZernikeEvaluator.h"
#include "numerics/ZernikeFit.h"
#include "operations/GridHelpers.h"
#include "platform/ParallelRows.h"

namespace orvane {
namespace {

constexpr double kInvalid = InvalidPixelValue;
// Rows per thread below which a merge is not worth splitting.
constexpr int kMinRowsPerThread = 64;

// The source height (stored value) at an intrinsic point: the pixel whose truncated index is
// the point's position, when the point lies inside the source grid; invalid otherwise.
class SourceLookup {
public:
    explicit SourceLookup(const Surface& source)
        : source_(source),
          toPixel_(Affine::Inverse(source.Transform())),
          rows_(source.Rows()),
          cols_(source.Cols()) {}

    bool Inside(XYPoint w) const {
        XYPoint p = toPixel_(w);
        int r = FastToIndex(p.y), c = FastToIndex(p.x);
        return r >= 0 && c >= 0 && r < rows_ && c < cols_;
    }
    double At(XYPoint w) const { return Inside(w) ? Read(w) : kInvalid; }
    // The height at a point inside: inside means p > −1e-10, so truncation stays within
    // 0 … index (clamped all the same, for points a rounding away from an inside one).
    double Read(XYPoint w) const {
        XYPoint p = toPixel_(w);
        const int r = std::clamp(static_cast<int>(p.y), 0, rows_ - 1);
        const int c = std::clamp(static_cast<int>(p.x), 0, cols_ - 1);
        return source_.Get(r, c);
    }

private:
    const Surface& source_;
    Affine toPixel_;
    int rows_, cols_;
};

// For each row of the grown grid, the columns whose centres may fall inside the source: the
// composed map from grid pixels to source pixels is affine along a row, so the columns that
// land within a pixel of the source's bounds form one interval. Each candidate is then
// looked up exactly; the margin keeps rounding from dropping any.
class SourceColumns {
public:
    SourceColumns(const Surface& target, const Surface& source, int ox, int cols)
        : cols_(cols), sCols_(source.Cols()), sRows_(source.Rows()) {
        const Affine t = Affine::Forward(target.Transform());
        const Affine s = Affine::Inverse(source.Transform());
        // Source pixel coordinates of new grid pixel position (j, py): (c0·j + c1·py + c2, …).
        c0_ = s.a0 * t.a0 + s.a1 * t.a3;
        c1_ = s.a0 * t.a1 + s.a1 * t.a4;
        c2_ = s.a0 * (t.a0 * (ox + 0.5) + t.a2) + s.a1 * (t.a3 * (ox + 0.5) + t.a5) + s.a2;
        c3_ = s.a3 * t.a0 + s.a4 * t.a3;
        c4_ = s.a3 * t.a1 + s.a4 * t.a4;
        c5_ = s.a3 * (t.a0 * (ox + 0.5) + t.a2) + s.a4 * (t.a3 * (ox + 0.5) + t.a5) + s.a5;
    }

    std::pair<int, int> Candidates(double py) const {
        double lo = 0.0, hi = cols_;
        Clip(c0_, c1_ * py + c2_, sCols_, lo, hi);
        Clip(c3_, c4_ * py + c5_, sRows_, lo, hi);
        if (!(lo < hi)) return {0, 0};
        const int from = static_cast<int>(std::max(0.0, std::floor(lo) - 2.0));
        const int to = static_cast<int>(std::min<double>(cols_, std::ceil(hi) + 2.0));
        return {from, std::max(from, to)};
    }

private:
    // Narrows [lo, hi) to the j with −1 ≤ slope·j + offset ≤ size + 1.
    static void Clip(double slope, double offset, int size, double& lo, double& hi) {
        const double low = -1.0 - offset, high = size + 1.0 - offset;
        if (!std::isfinite(slope) || !std::isfinite(offset)) return;  // no narrowing
        if (std::fabs(slope) < 1e-12) {
            if (low > 0.0 || high < 0.0) hi = lo;  // the whole row is outside
            return;
        }
        double a = low / slope, b = high / slope;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    }

    int cols_, sCols_, sRows_;
    double c0_, c1_, c2_, c3_, c4_, c5_;
};

// Merges a row segment into the cells of a kept overlay, which already hold the old heights x:
// each cell receives v[j] ÷ scale when valid, and out[j] is the new height: the single height
// as stored, or the cell's mean times `scale`.
void MergeIntoCells(PixelOverlay& cells, size_t index, const double* x, const double* v, size_t n,
                    double scale, double* out) {
    for (size_t j = 0; j < n; ++j) {
        if (v[j] != kInvalid) cells.Add(index + j, scale == 1.0 ? v[j] : v[j] / scale);
        if (x[j] == kInvalid)
            out[j] = v[j];
        else if (v[j] == kInvalid)
            out[j] = x[j];
        else
            out[j] = scale == 1.0 ? cells.Mean(index + j) : cells.Mean(index + j) * scale;
    }
}

// The stitch; without an overlay (`kept` null) every new pixel holds at most the old target
// height and the source height, and their mean is the mean a fresh overlay cell would give.
StitchResult Stitch(Surface& target, const Surface& source, const std::vector<int>& terms,
                    double radius, int sampleTarget, PixelOverlay* kept, ILongOperation& op) {
    PixelOverlay none;
    PixelOverlay& overlay = kept ? *kept : none;
    StitchResult result;
    EndOnExit end(op);
    const double tScale = target.HeightUnits().intrinsicScale;
    const double sScale = source.HeightUnits().intrinsicScale;
    if (!std::isfinite(tScale) || tScale == 0.0 || !std::isfinite(sScale) || sScale == 0.0) {
        result.status = StitchStatus::BadHeightUnits;
        return result;
    }
    const int rows = target.Rows(), cols = target.Cols();
    // A fresh overlay holds exactly the target's valid heights; it is built during the merge.
    const bool freshOverlay = overlay.IsEmpty() || overlay.Rows() != rows || overlay.Cols() != cols;
    const Affine toIntrinsic = Affine::Forward(target.Transform());
    const SourceLookup lookup(source);
    auto centre = [&](int r, int c) { return toIntrinsic({c + 0.5, r + 0.5}); };
    auto eligible = [&](int r, int c) {
        return target.Get(r, c) != kInvalid && lookup.At(centre(r, c)) != kInvalid;
    };

    // Overlap samples and the normalization radius.
    const SamplingSteps steps = ChooseSamplingSteps(rows, cols, sampleTarget, eligible);
    double largest = 0.0;
    const bool automatic = !(radius > 0.0) || !std::isfinite(radius);
    if (automatic) {
        for (int r = 0; r < rows; r += steps.stepY)
            for (int c = 0; c < cols; c += steps.stepX)
                if (eligible(r, c)) {
                    XYPoint w = centre(r, c);
                    largest = std::max(largest, std::sqrt(w.x * w.x + w.y * w.y));
                }
        if (largest == 0.0) return result;  // no overlap: nothing changes
    }
    const double R = automatic ? largest : radius;
    result.radius = R;

    // Fits of the target (overlay means) and of the source over the samples.
    op.SetText("Registering Points...");
    ZernikeFit fitTarget, fitSource;
    bool termsUsable = true;
    try {
        fitTarget.SetTerms(terms);
        fitSource.SetTerms(terms);
    } catch (const std::invalid_argument&) {
        termsUsable = false;  // a negative term index: nothing can be fitted
    }
    for (int r = 0; r < rows; r += steps.stepY) {
        for (int c = 0; c < cols; c += steps.stepX) {
            if (!eligible(r, c)) continue;
            XYPoint w = centre(r, c);
            double rho = std::sqrt(w.x * w.x + w.y * w.y) / R, theta = std::atan2(w.y, w.x);
            double mine =
                freshOverlay ? target.Get(r, c) / tScale : overlay.Mean(overlay.Index(r, c));
            fitTarget.AddPoint(rho, theta, mine);
            fitSource.AddPoint(rho, theta, lookup.At(w) / sScale);
            ++result.samplePoints;
        }
        op.SetProgress(UnitPercent(r, rows));
    }
    op.End();
    Zernike targetFit, sourceFit;
    const bool corrected = termsUsable && !terms.empty() && fitTarget.Fit(targetFit, op) &&
                           fitSource.Fit(sourceFit, op) && targetFit.Count() == sourceFit.Count();
    if (corrected) {
        result.correction = Zernike(targetFit.Count(), R);
        for (int j = 0; j < targetFit.Count(); ++j)
            result.correction[j] = sourceFit[j] - targetFit[j];
    }

    GrownGrid g;
    if (!GrowGrid(target.Transform(), target.GetSize(), source.Transform(), source.GetSize(),
                  kMaxStitchPixels, g)) {
        result.status = StitchStatus::TooLarge;
        result.correction = Zernike();
        return result;
    }
    result.ox = g.ox;
    result.oy = g.oy;

    // Everything that can fail is allocated before anything changes. Every pixel of the new
    // grid is written below, so it is not cleared first.
    Surface grid(g.rows, g.cols, Surface::Unfilled);
    grid.GetStats().Reserve(static_cast<int64_t>(g.rows) * g.cols);
    const bool sameGrid = g.ox == 0 && g.oy == 0 && g.rows == rows && g.cols == cols;
    PixelOverlay fresh;
    if (freshOverlay) {
        if (kept) fresh.Reset(g.rows, g.cols);
    } else if (!sameGrid) {
        fresh = overlay.Reindexed(g.rows, g.cols, g.ox, g.oy);
    }
    PixelOverlay& cells = (freshOverlay || !sameGrid) ? fresh : overlay;
    const bool keepCells = kept != nullptr;
    if (keepCells && !freshOverlay) cells.PrepareForMore();  // the merge must not throw
    // With both height scales 1 the conversions are exact no-ops and are skipped.
    const bool unitScales = tScale == 1.0 && sScale == 1.0;
    const size_t width = static_cast<size_t>(g.cols);
    // Row buffers for each chunk of rows merged in parallel, allocated before anything
    // changes so that the merge itself cannot fail.
    struct RowBuffers {
        std::vector<double> sourceValues, correction, scaledOld, scaledNew, means;
    };
    const int workers = RowWorkerCount();
    std::vector<RowBuffers> buffers(static_cast<size_t>(workers));
    for (RowBuffers& b : buffers) {
        b.sourceValues.resize(width);
        b.correction.resize(width, 0.0);
        if (!unitScales) {
            b.scaledOld.resize(width);
            b.scaledNew.resize(width);
            b.means.resize(width);
        }
    }
    const std::vector<double> invalidRow(width, kInvalid);
    const SourceColumns sourceColumns(target, source, g.ox, g.cols);

    op.SetText("Stitching...");
    const ZernikeEvaluator evaluator(corrected ? result.correction : Zernike());
    const bool applyCorrection = corrected && evaluator.IsUsable();
    // New columns j with an old column j + ox inside the old grid.
    const int oldBegin = std::clamp(-g.ox, 0, g.cols), oldEnd = std::clamp(cols - g.ox, 0, g.cols);

    auto mergeRow = [&](RowBuffers& b, int i) {
        const int oldRow = i + g.oy;
        const double py = oldRow + 0.5;
        double* const y = b.sourceValues.data();
        double* const v = y;  // the corrected heights replace the source heights in place
        double* const correction = b.correction.data();
        // Source heights along the row, invalid outside the source.
        // The columns inside form one interval (both coordinates are affine along the row):
        // its ends are found with the exact test, its interior is read directly.
        auto gridCentre = [&](int j) { return toIntrinsic({j + g.ox + 0.5, py}); };
        auto [from, to] = sourceColumns.Candidates(py);
        while (from < to && !lookup.Inside(gridCentre(from))) ++from;
        while (to > from && !lookup.Inside(gridCentre(to - 1))) --to;
        std::fill(y, y + from, kInvalid);
        for (int j = from; j < to; ++j) y[j] = lookup.Read(gridCentre(j));
        std::fill(y + to, y + g.cols, kInvalid);
        int first = from, last = to - 1;
        while (first <= last && y[first] == kInvalid) ++first;
        while (last >= first && y[last] == kInvalid) --last;

        // Corrected source heights in the target's stored unit; a correction that leaves no
        // finite height (or lands on the invalid marker) leaves the pixel to the target.
        if (first <= last) {
            if (applyCorrection)
                evaluator.EvaluatePixels(target.Transform(), {first + g.ox + 0.5, py},
                                         last - first + 1, correction + first);
            for (int j = first; j <= last; ++j) {
                if (y[j] == kInvalid) continue;
                const double corrected_y = y[j] - sScale * correction[j];
                const bool usable = corrected_y != kInvalid && std::fabs(corrected_y) <= DBL_MAX;
                v[j] = !usable      ? kInvalid
                       : unitScales ? corrected_y
                                    : corrected_y / sScale * tScale;
            }
        }

        // The old heights of the row: the old grid's row where there is one, else none.
        const double* old = (oldRow >= 0 && oldRow < rows) ? target.RowPtr(oldRow) : nullptr;
        const int begin = old ? oldBegin : 0, stop = old ? oldEnd : 0;
        double* out = grid.RowPtr(i);
        const size_t index = static_cast<size_t>(i) * width;
        // Segments of the row: before, over and after the old grid's columns.
        const int bounds[4] = {0, begin, stop, g.cols};
        for (int k = 0; k < 3; ++k) {
            const int s0 = bounds[k], s1 = std::max(bounds[k + 1], s0);
            if (s1 == s0) continue;
            const double* x = k == 1 ? old + s0 + g.ox : invalidRow.data();
            const size_t n = static_cast<size_t>(s1 - s0);
            if (keepCells && !freshOverlay) {
                MergeIntoCells(cells, index + s0, x, v + s0, n, unitScales ? 1.0 : tScale,
                               out + s0);
            } else if (unitScales) {
                if (keepCells)
                    cells.FillEmptyCells(index + s0, x, v + s0, n, out + s0);
                else
                    for (size_t j = 0; j < n; ++j) out[s0 + j] = MeanOfTwo(x[j], v[s0 + j]);
            } else {
                // The cells hold intrinsic heights; a pixel with one height keeps it as stored.
                double* const a = b.scaledOld.data();
                double* const c = b.scaledNew.data();
                double* const means = b.means.data();
                for (size_t j = 0; j < n; ++j) {
                    a[j] = x[j] == kInvalid ? kInvalid : x[j] / tScale;
                    c[j] = v[s0 + j] == kInvalid ? kInvalid : v[s0 + j] / tScale;
                }
                if (keepCells)
                    cells.FillEmptyCells(index + s0, a, c, n, means);
                else
                    for (size_t j = 0; j < n; ++j) means[j] = MeanOfTwo(a[j], c[j]);
                for (size_t j = 0; j < n; ++j) {
                    const double xj = x[j], vj = v[s0 + j];
                    out[s0 + j] = xj == kInvalid ? vj : vj == kInvalid ? xj : means[j] * tScale;
                }
            }
        }
    };
    // The old statistics are rebuilt below; their values need not wait for the merge.
    target.GetStats() = Stats();
    // Rows are merged in parallel, each packed for the statistics as it is made; the
    // statistics take the rows in order afterwards.
    StatsRowPacker packer(g.rows, g.cols, kInvalid);
    ParallelRows(g.rows, kMinRowsPerThread, workers, [&](int chunk, int rowBegin, int rowEnd) {
        RowBuffers& b = buffers[static_cast<size_t>(chunk)];
        for (int i = rowBegin; i < rowEnd; ++i) {
            mergeRow(b, i);
            packer.Pack(i, rowBegin, grid.RowPtr(i));
            if (chunk == 0) op.SetProgress(UnitPercent(i - rowBegin, rowEnd - rowBegin));
        }
    });
    packer.Finish(grid.GetStats(), workers);
    op.End();

    AdoptGrid(target, std::move(grid));
    if (kept && &cells != &overlay) overlay = std::move(fresh);
    if (g.ox != 0 || g.oy != 0) ShiftGridOrigin(target, g.ox, g.oy);
    result.status = StitchStatus::Stitched;
    return result;
}

}  // namespace

StitchResult StitchSurface(Surface& target, const Surface& source, const std::vector<int>& terms,
                           double radius, int sampleTarget, PixelOverlay& overlay,
                           ILongOperation& op) {
    return Stitch(target, source, terms, radius, sampleTarget, &overlay, op);
}

StitchResult StitchSurface(Surface& target, const Surface& source, const std::vector<int>& terms,
                           double radius, int sampleTarget, ILongOperation& op) {
    return Stitch(target, source, terms, radius, sampleTarget, nullptr, op);
}

}  // namespace orvane
