// The "Zernike Transform" display: fitted coefficients laid out on the term grid.
#pragma once

#include <string>
#include <vector>

#include "numerics/Zernike.h"

namespace orvane {

// The grid the array plot shows, side × side cells with side = ⌈√K⌉ (at least 1), K being the
// coefficient count. Cell (u, v) of TermGridCell is column u of row v (row 0 at the top), so
// `values[v][u]` is term TermFromGridCell(u, v). Cells of terms that were not fitted, and
// cells past the last coefficient, hold InvalidPixelValue (4294967295.0) in both grids.
struct ZernikeTermGrid {
    int side = 1;
    std::vector<std::vector<double>> values;   // coefficient × height scale (display units)
    std::vector<std::vector<double>> indices;  // the term index of each fitted cell
    // The display range: least and greatest value of the fitted terms (0, 0 when none).
    double minimum = 0.0;
    double maximum = 0.0;
};

// Lays out the listed terms of `coefficients` (display value = coefficient × heightScale).
// Terms outside the set are ignored.
ZernikeTermGrid BuildZernikeTermGrid(const Zernike& coefficients, const std::vector<int>& terms,
                                     double heightScale);

// The term shown in a cell, or −1 for an unfitted cell or one outside the grid.
int TermInGridCell(const ZernikeTermGrid& grid, int row, int column);

// The status-bar text for the mouse over (row, column): "Z(%i)= %f %s * %s" (index, value,
// height unit, polynomial name) over a fitted cell, the ready text anywhere else.
std::string TermGridStatusText(const ZernikeTermGrid& grid, int row, int column,
                               const std::string& heightUnit);

}  // namespace orvane
