// The "Zernike Transform" term grid.
#include "views/zernike/ZernikeTermGrid.h"

#include <algorithm>
#include <cmath>

#include "app/LongOperation.h"
#include "core/Surface.h"
#include "platform/Format.h"

namespace orvane {

ZernikeTermGrid BuildZernikeTermGrid(const Zernike& coefficients, const std::vector<int>& terms,
                                     double heightScale) {
    const int count = coefficients.Count();
    ZernikeTermGrid grid;
    // The side comes from the last term index, and an empty coefficient set still gets a 1×1 grid,
    // so both grids always have at least one row and one cell.
    grid.side = count > 0 ? TermGridSide(count - 1) : 1;
    const auto side = static_cast<size_t>(grid.side);
    // Every cell starts as InvalidPixelValue, so cells of unlisted terms and cells past the last
    // coefficient stay marked as unfitted.
    grid.values.assign(side, std::vector<double>(side, InvalidPixelValue));
    // Copying `values` gives `indices` the same shape and the same marker, and fitted cells then
    // store their term index as a double.
    grid.indices = grid.values;
    bool any = false;
    for (int j : terms) {
        // Terms outside [0, count) are skipped silently, and a repeated term writes the same cell
        // with the same value again.
        if (j < 0 || j >= count) continue;
        const TermCell cell = TermGridCell(j);
        const double value = coefficients[j] * heightScale;
        grid.values[static_cast<size_t>(cell.v)][static_cast<size_t>(cell.u)] = value;
        grid.indices[static_cast<size_t>(cell.v)][static_cast<size_t>(cell.u)] = j;
        // The `any` flag lets the first fitted value seed both bounds. For example, values 2, −1
        // and 5 give minimum −1 and maximum 5, and with no fitted term both stay 0.
        grid.minimum = any ? std::min(grid.minimum, value) : value;
        grid.maximum = any ? std::max(grid.maximum, value) : value;
        any = true;
    }
    return grid;
}

int TermInGridCell(const ZernikeTermGrid& grid, int row, int column) {
    if (row < 0 || column < 0 || row >= static_cast<int>(grid.indices.size())) return -1;
    const std::vector<double>& cells = grid.indices[static_cast<size_t>(row)];
    if (column >= static_cast<int>(cells.size())) return -1;
    const double index = cells[static_cast<size_t>(column)];
    // The marker is compared exactly, and any other stored index is truncated back to an int.
    return index == InvalidPixelValue ? -1 : static_cast<int>(index);
}

std::string TermGridStatusText(const ZernikeTermGrid& grid, int row, int column,
                               const std::string& heightUnit) {
    const int j = TermInGridCell(grid, row, column);
    // A cell outside the grid or an unfitted cell shows the ready text.
    if (j < 0) return kReadyText;
    // `values` is indexed with the same row and column only after TermInGridCell has checked them
    // against `indices`, which has the same shape.
    return Format("Z(%i)= %f %s * %s", j,
                  grid.values[static_cast<size_t>(row)][static_cast<size_t>(column)],
                  heightUnit.c_str(), ZernikeName(j).c_str());
}

}  // namespace orvane
