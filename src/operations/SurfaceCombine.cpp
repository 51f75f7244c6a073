// Pixel-wise combination of two surfaces through the intrinsic plane.
#include "operations/SurfaceCombine.h"

#include <cmath>
#include <optional>

#include "operations/GridHelpers.h"

namespace orvane {
namespace {

// Runs `combine(t, o)` (target stored value, other height in target stored units) over every
// target pixel with a valid partner.
template <typename Combine>
void CombineSurfaces(Surface& target, const Surface& otherIn, ILongOperation& op, const char* text,
                     Combine combine) {
    EndOnExit end(op);
    op.SetText(text);
    // Reading a surface while writing it needs a copy of what is read.
    std::optional<Surface> copy;
    if (&otherIn == &target) copy.emplace(otherIn);
    const Surface& other = copy ? *copy : otherIn;

    const int rows = target.Rows(), cols = target.Cols();
    const int otherRows = other.Rows(), otherCols = other.Cols();
    const double factor = target.HeightUnits().intrinsicScale / other.HeightUnits().intrinsicScale;
    // With the same grid in the same place every pixel centre maps onto the same pixel.
    const bool sameGrid =
        other.Transform() == target.Transform() && otherRows == rows && otherCols == cols;
    const Affine toIntrinsic = Affine::Forward(target.Transform());
    const Affine toOther = Affine::Inverse(other.Transform());

    Stats& stats = target.GetStats();
    stats.Reset();
    for (int r = 0; r < rows; ++r) {
        double* row = target.RowPtr(r);
        for (int c = 0; c < cols; ++c) {
            double t = row[c];
            if (t == InvalidPixelValue) continue;
            double o;
            if (sameGrid) {
                o = other.Get(r, c);
            } else {
                XYPoint s = toOther(toIntrinsic({c + 0.5, r + 0.5}));
                if (!other.IsInside(s)) {
                    row[c] = InvalidPixelValue;
                    continue;
                }
                int sr = TruncateToInt(s.y), sc = TruncateToInt(s.x);
                o = (sr >= 0 && sc >= 0 && sr < otherRows && sc < otherCols) ? other.Get(sr, sc)
                                                                             : InvalidPixelValue;
            }
            double v = o == InvalidPixelValue ? InvalidPixelValue : combine(t, o * factor);
            // A height scale of 0 in a damaged file must not put an infinity or NaN into the map.
            row[c] = std::isfinite(v) ? v : InvalidPixelValue;
        }
        stats.AddValid(row, cols, InvalidPixelValue);
        op.SetProgress(UnitPercent(r, rows));
    }
}

}  // namespace

void AddSurface(Surface& target, const Surface& other, ILongOperation& op) {
    CombineSurfaces(target, other, op, "Adding...", [](double t, double o) { return t + o; });
}

void SubtractSurface(Surface& target, const Surface& other, ILongOperation& op) {
    CombineSurfaces(target, other, op, "Subtracting...", [](double t, double o) { return t - o; });
}

void MaximumSurface(Surface& target, const Surface& other, ILongOperation& op) {
    CombineSurfaces(target, other, op, "Calculating maximum...",
                    [](double t, double o) { return t > o ? t : o; });
}

void MinimumSurface(Surface& target, const Surface& other, ILongOperation& op) {
    CombineSurfaces(target, other, op, "Calculating minimum...",
                    [](double t, double o) { return t < o ? t : o; });
}

}  // namespace orvane
