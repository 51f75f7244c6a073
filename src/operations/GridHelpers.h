// Small helpers shared by the operations: grid replacement, origin shifts, sampling steps.
#pragma once

#include <climits>
#include <cstdint>
#include <utility>

#include "core/Surface.h"

namespace orvane {

// Gives `target` the pixels, size and statistics of `grid` while keeping the target's own
// coordinate data and notes. Never throws: the grid's storage is moved, not copied.
inline void AdoptGrid(Surface& target, Surface&& grid) noexcept {
    grid.CoordinateData() = std::move(target.CoordinateData());
    target = std::move(grid);
}

// Moves the data's origin to old pixel (ox, oy): every fiducial point moves by (−ox, −oy)
// and the transform's translation by T(ox, oy) − T(0, 0) (old T), so that every intrinsic
// position stays where it was.
void ShiftGridOrigin(ICoordinateData& data, double ox, double oy);

// A grid in the pixels of a target grid: its origin (ox, oy) in target pixels and its size.
struct GrownGrid {
    int ox = 0, oy = 0, rows = 0, cols = 0;
};

// The smallest grid in target pixels that covers both grids, each of `size` pixels placed in
// intrinsic coordinates by its transform; false when the transforms are degenerate or the grid
// would hold more than `maxPixels`.
bool GrowGrid(const Transform2D& target, GridSize targetSize, const Transform2D& source,
              GridSize sourceSize, int64_t maxPixels, GrownGrid& grid);

// Plain copy of the affine coefficients of a transform, for loops that map many points.
struct Affine {
    explicit Affine(const double* c) : a0(c[0]), a1(c[1]), a2(c[2]), a3(c[3]), a4(c[4]), a5(c[5]) {}
    static Affine Forward(const Transform2D& t) { return Affine(t.a.data()); }
    static Affine Inverse(const Transform2D& t) { return Affine(t.inverse.data()); }
    XYPoint operator()(XYPoint p) const {
        return {a0 * p.x + a1 * p.y + a2, a3 * p.x + a4 * p.y + a5};
    }
    double a0, a1, a2, a3, a4, a5;
};

// ToIndex (the tolerant floor: a value within 1e-10 below an integer counts as that integer)
// without library calls, for loops that locate many points. Values beyond ±2·10⁹ (and NaN)
// give INT_MIN or INT_MAX, which no grid contains.
inline int FastToIndex(double v) {
    if (!(v > -2e9)) return INT_MIN;
    if (!(v < 2e9)) return INT_MAX;
    int i = static_cast<int>(v);
    if (i > v) --i;
    if (static_cast<double>(i + 1) - v < 1e-10) ++i;
    return i;
}

}  // namespace orvane
