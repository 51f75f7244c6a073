// Least-squares solution of A·x ≈ b through the singular value decomposition (Matrix::Svd).
//
// The one linear solver of the system, used in three steps:
//   Matrix u; Vector w; Matrix v;
//   if (!u.Svd(a, w, v, progress)) → the fit fails;
//   DiscardSmallSingularValues(w);              // w[j] < 1e-10 · max(w) becomes 0
//   Vector x = SolveLeastSquares(u, w, v, b);   // as often as there are right-hand sides
// A rank-deficient system gives the minimum-norm solution; an all-zero system gives x = 0.
#pragma once

#include "numerics/Matrix.h"
#include "numerics/Vector.h"

namespace orvane {

// Singular values below this fraction of the largest are treated as zero.
inline constexpr double SingularValueCutoff = 1e-10;

// Sets every w[j] strictly smaller than relativeCutoff × max(w) to 0 and returns how many
// were set. With max(w) = 0 nothing is changed (0 < 0 is false).
int DiscardSmallSingularValues(Vector& w, double relativeCutoff = SingularValueCutoff);

// The n-element least-squares solution x = V · diag(1/w) · Uᵀ · b of the decomposed m × n
// system, a zero w[j] contributing nothing. `b` has m elements. Mismatched sizes throw
// std::invalid_argument.
Vector SolveLeastSquares(const Matrix& u, const Vector& w, const Matrix& v, const Vector& b);

}  // namespace orvane
