// Dense matrix storage: sizing and row-by-row growth.
#include "numerics/Matrix.h"

#include <algorithm>

namespace orvane {

void Matrix::Resize(int rows, int cols) {
    if (rows < 0 || cols < 0) throw std::invalid_argument("Matrix size is negative");
    // With an unchanged width the row-major layout stays valid, so resizing the vector keeps the
    // leading rows and zero-fills any added ones.
    if (cols == cols_) {
        data_.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0.0);
        rows_ = rows;
        return;
    }
    // A width change needs a new layout: each kept row's overlapping columns are copied across.
    // Going from 2×3 to 2×2 keeps the first two elements of each row.
    std::vector<double> data(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0.0);
    int keepRows = std::min(rows, rows_), keepCols = std::min(cols, cols_);
    for (int r = 0; r < keepRows; ++r)
        std::copy_n(data_.data() + static_cast<size_t>(r) * static_cast<size_t>(cols_), keepCols,
                    data.data() + static_cast<size_t>(r) * static_cast<size_t>(cols));
    data_.swap(data);
    rows_ = rows;
    cols_ = cols;
}

void Matrix::AppendRow(const double* values) {
    // Reads exactly cols_ values from values.
    data_.insert(data_.end(), values, values + cols_);
    ++rows_;
}

void Matrix::ReserveRows(int rows) {
    // A zero or negative count does nothing.
    if (rows > 0) data_.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols_));
}

}  // namespace orvane
