// Masking, cropping to valid data and outlier erosion of a surface.
#include "operations/SurfaceCropOperations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "operations/GridHelpers.h"

namespace orvane {
namespace {

// Per row, scans from the left for the first valid pixel and from the right for the last, skipping
// rows with none. For example, valid pixels at (2, 3) and (4, 1) give first row 2, first column 1,
// 3 rows and 3 columns.
std::optional<ValidDataRect> FindValidRect(const Surface& s, ILongOperation& op) {
    const int rows = s.Rows(), cols = s.Cols();
    op.SetText("Finding valid data...");
    int minRow = INT_MAX, maxRow = -1, minCol = INT_MAX, maxCol = -1;
    for (int r = 0; r < rows; ++r) {
        const double* row = s.RowPtr(r);
        int first = -1, last = -1;
        for (int c = 0; c < cols; ++c)
            if (row[c] != InvalidPixelValue) {
                first = c;
                break;
            }
        if (first >= 0) {
            // The scan stops at `first`, which is valid, so last ≥ first.
            for (int c = cols - 1; c >= first; --c)
                if (row[c] != InvalidPixelValue) {
                    last = c;
                    break;
                }
            minRow = std::min(minRow, r);
            maxRow = r;
            minCol = std::min(minCol, first);
            maxCol = std::max(maxCol, last);
        }
        op.SetProgress(UnitPercent(r, rows));
    }
    // maxRow stays −1 only when no row held a valid pixel.
    if (maxRow < 0) return std::nullopt;
    return ValidDataRect{minRow, minCol, maxRow - minRow + 1, maxCol - minCol + 1};
}

void CropGrid(Surface& s, const ValidDataRect& rect, ILongOperation& op) {
    // Nothing outside the valid data: the grid stays as it is, not copied.
    if (rect.FillsGrid(s.GetSize())) return;
    op.SetText("Cropping...");
    Surface grid(rect.rows, rect.columns);
    // `rect` must lie within the grid; each memcpy copies one row's slice with no bounds check.
    for (int r = 0; r < rect.rows; ++r) {
        std::memcpy(grid.RowPtr(r), s.RowPtr(r + rect.firstRow) + rect.firstColumn,
                    static_cast<size_t>(rect.columns) * sizeof(double));
        op.SetProgress(UnitPercent(r, rect.rows));
    }
    // The set of valid values is unchanged, and so are the statistics.
    grid.GetStats() = std::move(s.GetStats());
    AdoptGrid(s, std::move(grid));
    // Shifts by the crop offset, so that every intrinsic position stays where it was.
    ShiftGridOrigin(s, rect.firstColumn, rect.firstRow);
}

}  // namespace

bool SurfaceCropOperations::ApplyMask(ILongOperation& op, const IMask& mask) {
    EndOnExit end(op);
    // Returns before any text or pixel change, so the statistics are left as they were.
    if (mask.IsEmpty()) return false;
    op.SetText("Masking...");
    Surface& s = surface_;
    const int rows = s.Rows(), cols = s.Cols();
    const Affine toIntrinsic = Affine::Forward(s.Transform());
    Stats& stats = s.GetStats();
    stats.Reset();
    for (int r = 0; r < rows; ++r) {
        double* row = s.RowPtr(r);
        for (int c = 0; c < cols; ++c)
            if (mask.IsMasked(toIntrinsic({c + 0.5, r + 0.5}))) row[c] = InvalidPixelValue;
        stats.AddValid(row, cols, InvalidPixelValue);
        op.SetProgress(UnitPercent(r, rows));
    }
    return true;
}

bool SurfaceCropOperations::CropToValidData(ILongOperation& op) {
    EndOnExit end(op);
    const std::optional<ValidDataRect> rect = FindValidRect(surface_, op);
    if (!rect) return false;  // no valid pixel: nothing to crop to
    CropGrid(surface_, *rect, op);
    return true;
}

std::optional<ValidDataRect> SurfaceCropOperations::FindValidData(ILongOperation& op) const {
    EndOnExit end(op);
    return FindValidRect(surface_, op);
}

void SurfaceCropOperations::CropTo(const ValidDataRect& rect, ILongOperation& op) {
    EndOnExit end(op);
    CropGrid(surface_, rect, op);
}

int SurfaceCropOperations::ErodeOutliers(double k, ILongOperation& op) {
    EndOnExit end(op);
    op.SetText("Eroding outliers...");
    Surface& s = surface_;
    Stats& stats = s.GetStats();
    const double sigma = stats.count < 2 ? 0.0 : stats.StdDev();
    // fabs makes negative k act like positive. With k = 0 or σ = 0 the limit is 0, and every
    // nonzero valid value goes. For example, σ = 2 and k = 3 give 6: 7 is removed, −5 is kept.
    const double limit = std::fabs(k * sigma);
    const int rows = s.Rows(), cols = s.Cols();
    int removed = 0;
    // σ was taken above, before the reset clears the statistics.
    stats.Reset();
    for (int r = 0; r < rows; ++r) {
        double* row = s.RowPtr(r);
        for (int c = 0; c < cols; ++c) {
            double v = row[c];
            if (v == InvalidPixelValue) continue;
            if (v > limit || v < -limit) {
                row[c] = InvalidPixelValue;
                ++removed;
            }
        }
        stats.AddValid(row, cols, InvalidPixelValue);
        op.SetProgress(UnitPercent(r, rows));
    }
    return removed;
}

}  // namespace orvane
