// The "Zernike Transform" grid: layout of the fitted terms, unfitted cells, display range and
// the status-bar readout.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/LongOperation.h"
#include "core/Surface.h"
#include "views/zernike/ZernikeTermGrid.h"

namespace orvane {
namespace {

constexpr double X = InvalidPixelValue;

TEST(ZernikeTermGridTest, FittedTermsSitInTheirCellsAndTheRestAreInvalid) {
    // Terms {1, 2, 3} of a 9-term set: tilt x (cosine, cell (u, v) = (1, 0)) in row 0 column 1,
    // tilt y (sine, (0, 1)) in row 1 column 0, focus on the diagonal. Term 0 has a large value
    // but was not fitted: it is neither shown nor part of the range.
    Zernike z(9, 1.0);
    z[0] = 100;
    z[1] = 3;
    z[2] = -2;
    z[3] = 0.5;
    z[8] = 7;
    ZernikeTermGrid grid = BuildZernikeTermGrid(z, {1, 2, 3}, 10.0);
    ASSERT_EQ(grid.side, 3);
    EXPECT_EQ(grid.values, (std::vector<std::vector<double>>{
                               {X, 30, X},
                               {-20, 5, X},
                               {X, X, X},
                           }));
    EXPECT_EQ(grid.indices, (std::vector<std::vector<double>>{
                                {X, 1, X},
                                {2, 3, X},
                                {X, X, X},
                            }));
    EXPECT_EQ(grid.minimum, -20);
    EXPECT_EQ(grid.maximum, 30);
}

TEST(ZernikeTermGridTest, SideIsTheCeilingOfTheRootOfTheCoefficientCount) {
    struct Case {
        int count;
        int side;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{4, 2}, Case{5, 3}, Case{9, 3},
                   Case{10, 4}, Case{10001, 101}}) {
        Zernike z(c.count, 1.0);
        ZernikeTermGrid grid = BuildZernikeTermGrid(z, {}, 1.0);
        EXPECT_EQ(grid.side, c.side) << c.count;
        EXPECT_EQ(grid.values.size(), static_cast<size_t>(c.side));
        EXPECT_EQ(grid.minimum, 0.0);
    }
    // Listed terms the set does not have are ignored.
    Zernike z(4, 1.0);
    ZernikeTermGrid grid = BuildZernikeTermGrid(z, {8, -1}, 1.0);
    EXPECT_EQ(grid.indices, (std::vector<std::vector<double>>{{X, X}, {X, X}}));
}

TEST(ZernikeTermGridTest, StatusTextNamesTheFittedCellUnderTheMouse) {
    Zernike z(9, 1.0);
    z[1] = 0.25;
    z[8] = -1.5;
    ZernikeTermGrid grid = BuildZernikeTermGrid(z, {1, 8}, 2.0);
    EXPECT_EQ(TermGridStatusText(grid, 0, 1, "nm"), "Z(1)= 0.500000 nm * Rcos(A)");
    EXPECT_EQ(TermGridStatusText(grid, 2, 2, "nm"), "Z(8)= -3.000000 nm * [6(R^4) - 6(R^2) + 1]");
    for (auto [row, column] : std::vector<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 3}, {3, 0}})
        EXPECT_EQ(TermGridStatusText(grid, row, column, "nm"), kReadyText) << row << column;
}

}  // namespace
}  // namespace orvane
