// Per-pixel statistics of every height merged into a stitched grid, and their RMS and P-V maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/BlockCache.h"
#include "core/Surface.h"

namespace orvane {

// The mean of an empty cell after it received a, then b, each only when it is not
// InvalidPixelValue: (b − a)/2 + a for both, the one present, or InvalidPixelValue for neither.
inline double MeanOfTwo(double a, double b) {
    const bool hasA = a != InvalidPixelValue, hasB = b != InvalidPixelValue;
    return hasA ? (hasB ? (b - a) / 2 + a : a) : b;
}

// A rows × cols grid of running statistics, one cell per output pixel (row-major, cell (r, c)
// at index r·cols + c). Each cell keeps only what the merge and the overlay maps use, and the
// mean, RMS, P-V, minimum and maximum of a cell are exactly those of a `Stats` fed the same
// values in the same order (the same sums about the first value, in the same order).
//
// Storage grows with what a cell holds, since most cells of a stitch hold one or two values:
// 1 byte per cell for the count, 8 for the first value, 8 more for a second value, and 36
// more once a cell holds three or more (their exact count, sums, extremes). The last fields
// exist only once some cell holds three values, and the system commits the pages of every
// field only where cells use them.
class PixelOverlay {
public:
    PixelOverlay() = default;
    PixelOverlay(PixelOverlay&&) noexcept = default;
    PixelOverlay& operator=(PixelOverlay&&) noexcept = default;
    PixelOverlay(const PixelOverlay& other);
    PixelOverlay& operator=(const PixelOverlay& other);

    bool IsEmpty() const { return rows_ == 0 || cols_ == 0; }
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    // Drops every cell (an empty overlay).
    void Clear();
    // Makes the grid rows × cols with every cell empty. Throws std::bad_alloc when the
    // storage cannot be had (the overlay is then unchanged).
    void Reset(int rows, int cols);
    // Re-indexes to a rows × cols grid whose cell (i, j) is the old cell (i + oy, j + ox),
    // empty where that lies outside the old grid. Throws std::bad_alloc when the storage
    // cannot be had (the overlay is then unchanged).
    void Reindex(int rows, int cols, int ox, int oy) { *this = Reindexed(rows, cols, ox, oy); }
    PixelOverlay Reindexed(int rows, int cols, int ox, int oy) const;

    void Add(size_t index, double value) {
        switch (count_[index]) {
            case 0:
                first_[index] = value;
                count_[index] = 1;
                return;
            case 1:
                second_[index] = value;
                count_[index] = 2;
                return;
            case 2:
                AddThird(index, value);
                return;
            default:
                AddMore(index, value);
                return;
        }
    }
    void Add(int row, int col, double value) { Add(Index(row, col), value); }

    // Gives `n` empty cells from `index` on their first values: cell index + j receives a[j],
    // then b[j], each only when it is not InvalidPixelValue (the same as Add for each).
    // `means` receives the cells' means, InvalidPixelValue for a cell left empty.
    void FillEmptyCells(size_t index, const double* a, const double* b, size_t n, double* means);

    // Makes sure that cells can take a third value without allocating (Add never throws
    // after this). The fields of cells with three or more values are allocated when the
    // first cell needs them.
    void PrepareForMore();

    size_t Index(int row, int col) const {
        return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
    }
    int32_t Count(size_t index) const {
        uint8_t n = count_[index];
        return n < kMany ? n : many_[index];
    }
    // Mean of the cell; 0 for an empty cell.
    double Mean(size_t index) const {
        switch (count_[index]) {
            case 0:
                return 0.0;
            case 1:
                return first_[index];
            case 2:
                return (second_[index] - first_[index]) / 2 + first_[index];
            default:
                return sum_[index] / many_[index] + first_[index];
        }
    }
    // Population standard deviation √(|S₂ − S₁²/n| / n); 0 for an empty cell.
    double Rms(size_t index) const;
    // Maximum − minimum; 0 for an empty cell.
    double Pv(size_t index) const { return Count(index) > 0 ? Max(index) - Min(index) : 0.0; }
    double Min(size_t index) const;
    double Max(size_t index) const;

private:
    static constexpr uint8_t kMany = 3;  // count_ value of a cell with three or more values
    template <typename T>
    using Buffer = std::unique_ptr<T[], BlockDeleter>;

    // The third value: the sums and extremes that Stats would hold after the first two, then
    // the third added to them.
    void AddThird(size_t index, double value);
    void AddMore(size_t index, double value);
    void CopyCell(size_t to, const PixelOverlay& from, size_t index);

    int rows_ = 0;
    int cols_ = 0;
    Buffer<uint8_t> count_;
    Buffer<double> first_;
    Buffer<double> second_;
    Buffer<int32_t> many_;
    Buffer<double> sum_;
    Buffer<double> sumSquares_;
    Buffer<double> min_;
    Buffer<double> max_;
};

// Fill `output` (which already carries the coordinate data of the stitched result) with one
// value per overlay cell: the population standard deviation (OverlayRms) or maximum − minimum
// (OverlayPv) of the cell, times the output's intrinsicScale; cells without entries become
// InvalidPixelValue. The output is resized to the overlay's grid and its statistics are
// rebuilt in row-major order. Throws std::bad_alloc (output unchanged) when memory runs out.
void OverlayRms(const PixelOverlay& overlay, Surface& output);
void OverlayPv(const PixelOverlay& overlay, Surface& output);

}  // namespace orvane
