// Surface stitching: overlap sampling, Zernike adjustment, grid growth and the merge.
#include "operations/SurfaceStitch.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "numerics/ZernikeEvaluator.h"
#include "numerics/ZernikeFit.h"
#include "operations/GridHelpers.h"

namespace orvane {
namespace {

constexpr double kInvalid = InvalidPixelValue;

// The source height (stored value) at an intrinsic point: the pixel whose truncated index is
// the point's position, when the point lies inside the source grid; invalid otherwise.
class SourceLookup {
public:
    explicit SourceLookup(const Surface& source)
        : source_(source),
          toPixel_(Affine::Inverse(source.Transform())),
          rows_(source.Rows()),
          cols_(source.Cols()) {}

    double At(XYPoint w) const {
        XYPoint p = toPixel_(w);
        int r = FastToIndex(p.y), c = FastToIndex(p.x);
        if (r < 0 || c < 0 || r >= rows_ || c >= cols_) return kInvalid;
        // Inside means p ≥ −1e-10, so truncation stays within 0 … index.
        return source_.Get(static_cast<int>(p.y), static_cast<int>(p.x));
    }

private:
    const Surface& source_;
    Affine toPixel_;
    int rows_, cols_;
};

struct GrownGrid {
    int ox = 0, oy = 0, rows = 0, cols = 0;
};

// The smallest grid in target pixels that covers both surfaces; false when the transforms
// are degenerate or the grid would be too large.
bool GrowGrid(const Surface& target, const Surface& source, GrownGrid& grid) {
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    bool finite = true;
    auto extend = [&](XYPoint p) {
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    for (const Surface* s : {&target, &source}) {
        const Transform2D& t = s->Transform();
        double w = s->Cols(), h = s->Rows();
        for (XYPoint corner : {XYPoint{0, 0}, XYPoint{w, 0}, XYPoint{w, h}, XYPoint{0, h}})
            extend(t.ToIntrinsic(corner));
    }
    const XYPoint box[4] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
    minX = minY = INFINITY;
    maxX = maxY = -INFINITY;
    for (XYPoint corner : box) extend(target.Transform().ToPixel(corner));
    double ox = std::floor(minX), oy = std::floor(minY);
    double cols = std::ceil(maxX) - ox, rows = std::ceil(maxY) - oy;
    if (!(finite && std::fabs(ox) < 1e9 && std::fabs(oy) < 1e9 && cols >= 1 && rows >= 1 &&
          cols * rows <= static_cast<double>(kMaxStitchPixels)))
        return false;
    grid = {static_cast<int>(ox), static_cast<int>(oy), static_cast<int>(rows),
            static_cast<int>(cols)};
    return true;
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
    if (!GrowGrid(target, source, g)) {
        result.status = StitchStatus::TooLarge;
        result.correction = Zernike();
        return result;
    }
    result.ox = g.ox;
    result.oy = g.oy;

    // Everything that can fail is allocated before anything changes.
    Surface grid(g.rows, g.cols);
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
    const size_t width = static_cast<size_t>(g.cols);
    std::vector<XYPoint> points(width);
    std::vector<double> sourceValues(width), correction(width, 0.0);
    // The old statistics are rebuilt below; their values need not wait for the merge.
    target.GetStats() = Stats();

    op.SetText("Stitching...");
    const ZernikeEvaluator evaluator(corrected ? result.correction : Zernike());
    const bool applyCorrection = corrected && evaluator.IsUsable();
    // New columns j with an old column j + ox inside the old grid.
    const int oldBegin = std::clamp(-g.ox, 0, g.cols), oldEnd = std::clamp(cols - g.ox, 0, g.cols);
    Stats& stats = grid.GetStats();
    // With both height scales 1 the conversions are exact no-ops and are skipped.
    const bool unitScales = tScale == 1.0 && sScale == 1.0;
    for (int i = 0; i < g.rows; ++i) {
        const int oldRow = i + g.oy;
        const double py = oldRow + 0.5;
        int first = g.cols, last = -1;
        for (int j = 0; j < g.cols; ++j) {
            XYPoint w = toIntrinsic({j + g.ox + 0.5, py});
            points[j] = w;
            double y = lookup.At(w);
            sourceValues[j] = y;
            if (y != kInvalid) {
                first = std::min(first, j);
                last = j;
            }
        }
        if (applyCorrection && first <= last)
            evaluator.Evaluate(points.data() + first, last - first + 1, correction.data() + first);

        const double* old = (oldRow >= 0 && oldRow < rows) ? target.RowPtr(oldRow) : nullptr;
        const int begin = old ? oldBegin : 0, stop = old ? oldEnd : 0;
        double* out = grid.RowPtr(i);
        const size_t index = static_cast<size_t>(i) * width;
        for (int j = 0; j < g.cols; ++j) {
            const double x = (j >= begin && j < stop) ? old[j + g.ox] : kInvalid;
            const double y = sourceValues[j];
            double v = kInvalid;
            if (y != kInvalid) {
                const double corrected_y = y - sScale * correction[j];
                if (corrected_y != kInvalid && std::isfinite(corrected_y))
                    v = unitScales ? corrected_y : corrected_y / sScale * tScale;
            }
            double merged;
            if (!keepCells) {
                if (x == kInvalid) {
                    merged = v;
                } else if (v == kInvalid) {
                    merged = x;
                } else {
                    // The mean of a fresh cell holding x and v, as the overlay computes it.
                    const double a = unitScales ? x : x / tScale;
                    const double b = unitScales ? v : v / tScale;
                    const double mean = (b - a) / 2 + a;
                    merged = unitScales ? mean : mean * tScale;
                }
                out[j] = merged;
                continue;
            }
            if (freshOverlay && x != kInvalid) cells.Add(index + j, unitScales ? x : x / tScale);
            if (v != kInvalid) cells.Add(index + j, unitScales ? v : v / tScale);
            if (x == kInvalid) {
                merged = v;
            } else if (v == kInvalid) {
                merged = x;
            } else {
                merged = unitScales ? cells.Mean(index + j) : cells.Mean(index + j) * tScale;
            }
            out[j] = merged;
        }
        stats.AddValid(out, g.cols, kInvalid);
        op.SetProgress(UnitPercent(i, g.rows));
    }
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
