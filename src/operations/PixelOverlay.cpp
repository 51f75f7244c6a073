// Pixel-overlay storage, re-indexing and the RMS and P-V maps.
#include "operations/PixelOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/BlockCache.h"
#include "operations/GridHelpers.h"

namespace orvane {
namespace {

// Only the counts must start at zero: every other field of a cell is written before it is
// read, when the cell's count says it holds that many values. Fresh blocks are committed only
// where they are written, so fields no cell uses cost no memory.
template <typename T>
T* Allocate(size_t count, bool zeroed = false) {
    // An empty grid allocates nothing and yields a null pointer. The size check throws bad_alloc
    // before count * sizeof(T) could overflow size_t.
    if (count == 0) return nullptr;
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* p = zeroed ? AllocateZeroedBlock(count * sizeof(T)) : AllocateBlock(count * sizeof(T));
    return static_cast<T*>(p);
}

}  // namespace

PixelOverlay::PixelOverlay(const PixelOverlay& other) {
    *this = other;
}

// The copy is built in full in a separate overlay and only then moved in, so an allocation that
// throws leaves this overlay unchanged. The extra per-cell fields are prepared only when the
// source has them, as CopyCell needs them for cells of three or more values.
PixelOverlay& PixelOverlay::operator=(const PixelOverlay& other) {
    if (this == &other) return *this;
    PixelOverlay copy;
    copy.Reset(other.rows_, other.cols_);
    if (other.sum_) copy.PrepareForMore();
    size_t n = static_cast<size_t>(other.rows_) * static_cast<size_t>(other.cols_);
    for (size_t i = 0; i < n; ++i) copy.CopyCell(i, other, i);
    *this = std::move(copy);
    return *this;
}

// Copies only the fields the source count says are in use: first for one value, second as well for
// two, and the count, sums and extremes beyond that. The destination cell is expected to be empty.
void PixelOverlay::CopyCell(size_t to, const PixelOverlay& from, size_t index) {
    uint8_t n = from.count_[index];
    if (n == 0) return;
    count_[to] = n;
    first_[to] = from.first_[index];
    if (n == 1) return;
    if (n == 2) {
        second_[to] = from.second_[index];
        return;
    }
    many_[to] = from.many_[index];
    sum_[to] = from.sum_[index];
    sumSquares_[to] = from.sumSquares_[index];
    min_[to] = from.min_[index];
    max_[to] = from.max_[index];
}

void PixelOverlay::Clear() {
    *this = PixelOverlay();
}

void PixelOverlay::Reset(int rows, int cols) {
    // Negative sizes become zero, which leaves null buffers. Only the counts are zeroed, since
    // they alone mark which other fields hold data.
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    size_t n = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    PixelOverlay fresh;
    fresh.count_.reset(Allocate<uint8_t>(n, true));
    fresh.first_.reset(Allocate<double>(n));
    fresh.second_.reset(Allocate<double>(n));
    fresh.rows_ = rows;
    fresh.cols_ = cols;
    *this = std::move(fresh);
}

void PixelOverlay::PrepareForMore() {
    // Does nothing when the extra fields already exist or the overlay is empty. All five are
    // allocated before any is stored, and sum_ is set last because its presence is what callers
    // test.
    if (sum_ || IsEmpty()) return;
    size_t n = static_cast<size_t>(rows_) * static_cast<size_t>(cols_);
    Buffer<int32_t> many(Allocate<int32_t>(n));
    Buffer<double> sum(Allocate<double>(n)), sumSquares(Allocate<double>(n));
    Buffer<double> min(Allocate<double>(n)), max(Allocate<double>(n));
    many_ = std::move(many);
    sumSquares_ = std::move(sumSquares);
    min_ = std::move(min);
    max_ = std::move(max);
    sum_ = std::move(sum);
}

// Fills n empty cells from index on with the pairs a[j], b[j]. The count is how many of the pair
// are valid, and first holds x, or y when x is invalid.
void PixelOverlay::FillEmptyCells(size_t index, const double* a, const double* b, size_t n,
                                  double* means) {
    uint8_t* count = count_.get() + index;
    double* first = first_.get() + index;
    double* second = second_.get() + index;
    for (size_t j = 0; j < n; ++j) {
        const double x = a[j], y = b[j];
        const bool hasX = x != InvalidPixelValue, hasY = y != InvalidPixelValue;
        count[j] = static_cast<uint8_t>(hasX + hasY);
        first[j] = hasX ? x : y;
        means[j] = MeanOfTwo(x, y);
    }
    // Second values only where both are present: cells holding one value never touch (nor
    // commit) their second field.
    for (size_t j = 0; j < n; ++j)
        if (count[j] == 2) second[j] = b[j];
}

// New cell (i, j) takes old cell (i + oy, j + ox). With ox = 2, new column 0 holds old column 2;
// with ox = −3, columns 0 to 2 stay empty and column 3 holds old column 0.
PixelOverlay PixelOverlay::Reindexed(int rows, int cols, int ox, int oy) const {
    PixelOverlay fresh;
    fresh.Reset(rows, cols);
    if (sum_) fresh.PrepareForMore();
    // Rows and columns of the new grid that overlap the old one.
    int rowBegin = std::max(0, -oy), rowEnd = std::min(fresh.rows_, rows_ - oy);
    int colBegin = std::max(0, -ox), colEnd = std::min(fresh.cols_, cols_ - ox);
    for (int i = rowBegin; i < rowEnd; ++i) {
        size_t from = Index(i + oy, colBegin + ox);
        size_t to = fresh.Index(i, colBegin);
        for (int j = colBegin; j < colEnd; ++j, ++from, ++to) fresh.CopyCell(to, *this, from);
    }
    return fresh;
}

// Turns a two-value cell into a many-value one. The sums hold deviations from the first value,
// whose own deviation is zero, which keeps them small when all values sit near a large offset; the
// third value then goes through AddMore.
void PixelOverlay::AddThird(size_t index, double value) {
    PrepareForMore();
    const double first = first_[index], second = second_[index];
    double d = second - first;
    double mx = first, mn = first;
    if (second > mx) {
        mx = second;
    } else if (second < mn) {
        mn = second;
    }
    sum_[index] = 0.0 + d;
    sumSquares_[index] = 0.0 + d * d;
    max_[index] = mx;
    min_[index] = mn;
    many_[index] = 2;
    count_[index] = kMany;
    AddMore(index, value);
}

// Only for cells already holding three or more values. Since min ≤ max, at most one of the two can
// move.
void PixelOverlay::AddMore(size_t index, double value) {
    if (value > max_[index]) {
        max_[index] = value;
    } else if (value < min_[index]) {
        min_[index] = value;
    }
    double d = value - first_[index];
    sum_[index] += d;
    sumSquares_[index] += d * d;
    ++many_[index];
}

// Gives the population RMS about the mean, computed from deviations d from the first value as
// sqrt(|Σd² − (Σd)²/n| / n). For 1, 3 and 5, d is 0, 2 and 4, so sqrt((20 − 36/3) / 3) ≈ 1.63; for
// 1 and 3 the result is 1.
double PixelOverlay::Rms(size_t index) const {
    uint8_t n = count_[index];
    if (n < 2) return 0.0;
    if (n == 2) {
        double d = second_[index] - first_[index];
        double s = 0.0 + d, sq = 0.0 + d * d;
        return std::sqrt(std::fabs(sq - s * s / 2) / 2);
    }
    int32_t count = many_[index];
    double s = sum_[index], sq = sumSquares_[index];
    return std::sqrt(std::fabs(sq - s * s / count) / count);
}

// Empty cells read as 0, two-value cells compare their pair directly, and larger counts use the
// tracked minimum.
double PixelOverlay::Min(size_t index) const {
    switch (count_[index]) {
        case 0:
            return 0.0;
        case 1:
            return first_[index];
        case 2: {
            double first = first_[index], second = second_[index];
            return second > first ? first : (second < first ? second : first);
        }
        default:
            return min_[index];
    }
}

double PixelOverlay::Max(size_t index) const {
    switch (count_[index]) {
        case 0:
            return 0.0;
        case 1:
            return first_[index];
        case 2: {
            double first = first_[index], second = second_[index];
            return second > first ? second : first;
        }
        default:
            return max_[index];
    }
}

namespace {

template <typename CellValue>
void FillOverlayMap(const PixelOverlay& overlay, Surface& output, CellValue value) {
    // Each cell becomes one pixel of a new grid. Empty cells are invalid; the others take
    // value(index) times the output's intrinsic scale. Statistics are rebuilt before the grid
    // replaces the output's.
    Surface grid(overlay.Rows(), overlay.Cols());
    double scale = output.GetTransform1D().intrinsicScale;
    for (int r = 0; r < overlay.Rows(); ++r) {
        double* row = grid.RowPtr(r);
        size_t index = overlay.Index(r, 0);
        for (int c = 0; c < overlay.Cols(); ++c, ++index)
            row[c] = overlay.Count(index) > 0 ? value(index) * scale : InvalidPixelValue;
    }
    grid.RebuildStats();
    AdoptGrid(output, std::move(grid));
}

}  // namespace

void OverlayRms(const PixelOverlay& overlay, Surface& output) {
    FillOverlayMap(overlay, output, [&](size_t i) { return overlay.Rms(i); });
}

void OverlayPv(const PixelOverlay& overlay, Surface& output) {
    FillOverlayMap(overlay, output, [&](size_t i) { return overlay.Pv(i); });
}

}  // namespace orvane
