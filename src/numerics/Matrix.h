// A dense rows × cols matrix of doubles, row-major, with the singular value decomposition.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "numerics/Vector.h"

namespace orvane {

class ILongOperation;

// Element (r, c) is row r, column c. A new matrix of a given size holds zeros; Resize keeps
// the elements the new size still covers and zero-fills the rest. Element access through
// operator() is checked (std::invalid_argument on a bad index); RowData gives unchecked
// contiguous access to one row for inner loops. Allocation failure throws std::bad_alloc.
class Matrix {
public:
    Matrix() = default;
    Matrix(int rows, int cols) { Resize(rows, cols); }

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }

    double& operator()(int r, int c) { return data_[Checked(r, c)]; }
    double operator()(int r, int c) const { return data_[Checked(r, c)]; }
    double* RowData(int r) { return data_.data() + Checked(r, 0, true); }
    const double* RowData(int r) const { return data_.data() + Checked(r, 0, true); }
    // The whole matrix, row after row.
    double* Data() { return data_.data(); }
    const double* Data() const { return data_.data(); }

    void Resize(int rows, int cols);
    // Appends one row of Cols() values (amortised growth, for matrices built row by row).
    void AppendRow(const double* values);
    // Makes room for `rows` rows without changing the size.
    void ReserveRows(int rows);

    // Singular value decomposition of `a` (m × n) = U · diag(w) · Vᵀ, Golub–Reinsch. This
    // matrix receives U (m × n, column-orthonormal where w ≠ 0), `w` the n singular values
    // (≥ 0, not sorted) and `v` the n × n orthogonal V. Backward stable: the result is the
    // exact decomposition of a matrix within a small multiple of n·ε·‖a‖ of `a`, so every
    // singular value is right to about that much, however ill-conditioned `a` is. Reports
    // percentages through `progress` (never begins, ends or cancels it). Returns false when `a`
    // holds a value that is not finite, or when the QR sweeps do not converge within 30 per
    // singular value on average; the outputs then hold unspecified values. `a` may be this
    // matrix; `v` and `w` must be other objects. Deterministic: the same `a` gives the same
    // bits.
    bool Svd(const Matrix& a, Vector& w, Matrix& v, ILongOperation& progress);

    friend bool operator==(const Matrix&, const Matrix&) = default;

private:
    size_t Checked(int r, int c, bool rowOnly = false) const {
        if (r < 0 || r >= rows_ || c < 0 || (!rowOnly && c >= cols_))
            throw std::invalid_argument("Matrix index out of range");
        return static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c);
    }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<double> data_;
};

}  // namespace orvane
