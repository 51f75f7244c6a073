// atan2 for the per-pixel phase loops: branch-free, to within a couple of units in the last place.
#pragma once

#include <cstddef>

namespace orvane {

// atan2(y, x) in radians, in (−π, π], for finite arguments; (0, 0) gives 0 (or ±π for
// x = −0). Agrees with std::atan2 to within about 2e-16 relative, and is written so that a
// row of arguments is computed with vector instructions.
double FastAtan2(double y, double x);
// out[i] = FastAtan2(y[i], x[i]) for i < n.
void FastAtan2Row(const double* y, const double* x, double* out, size_t n);
// The same with the two-lane instructions every x86-64 processor has, whatever this one has
// beyond them (the results are the same bits).
void FastAtan2RowTwoLanes(const double* y, const double* x, double* out, size_t n);

}  // namespace orvane
