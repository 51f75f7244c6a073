// The aberration sheet's term selection (Seidel boxes, Radial, Angular, Select All, highest
// term) and the coefficient dialog's rules (radius range, editing, copy and paste).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "views/zernike/ZernikeFitSheets.h"

namespace orvane {
namespace {

std::vector<SeidelBox> EnabledBoxes(const ZernikeTermSelection& s) {
    // Boxes are collected in the order of kSeidelBoxes, so the expected lists must follow that
    // order.
    std::vector<SeidelBox> boxes;
    for (SeidelBox box : kSeidelBoxes)
        if (s.IsSeidelEnabled(box)) boxes.push_back(box);
    return boxes;
}

std::vector<SeidelBox> CheckedBoxes(const ZernikeTermSelection& s) {
    std::vector<SeidelBox> boxes;
    for (SeidelBox box : kSeidelBoxes)
        if (s.IsSeidelChecked(box)) boxes.push_back(box);
    return boxes;
}

using enum SeidelBox;

TEST(ZernikeTermSelectionTest, SeidelBoxesAreEnabledOnceTheHighestTermReachesThem) {
    struct Case {
        int highest;
        std::vector<SeidelBox> enabled;
    };
    // A box is enabled once the highest term reaches its last term: tilt at 2, focus at 3,
    // astigmatism at 5, coma at 7 and spherical at 8, so highest 6 still leaves coma off.
    const Case cases[] = {
        {0, {Piston}},
        {1, {Piston}},
        {2, {Piston, TipTilt}},
        {4, {Piston, TipTilt, Focus}},
        {5, {Piston, TipTilt, Focus, Astigmatism}},
        {6, {Piston, TipTilt, Focus, Astigmatism}},
        {7, {Piston, TipTilt, Focus, Astigmatism, Coma}},
        {8, {Piston, TipTilt, Focus, Astigmatism, Coma, Spherical}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnabledBoxes(ZernikeTermSelection(c.highest)), c.enabled) << c.highest;
}

TEST(ZernikeTermSelectionTest, SeidelBoxesTickTheirTermsAndFollowTheList) {
    ZernikeTermSelection s(8);
    s.SetSeidel(TipTilt, true);
    s.SetSeidel(Coma, true);
    // Tip/Tilt ticks terms 1 and 2 and Coma ticks 6 and 7; Terms() comes back sorted.
    EXPECT_EQ(s.Terms(), (std::vector<int>{1, 2, 6, 7}));
    EXPECT_EQ(CheckedBoxes(s), (std::vector<SeidelBox>{TipTilt, Coma}));
    // Ticking both astigmatism terms in the list checks its box; clearing one clears it.
    s.SetTicked(4, true);
    EXPECT_EQ(CheckedBoxes(s), (std::vector<SeidelBox>{TipTilt, Coma}));
    s.SetTicked(5, true);
    EXPECT_EQ(CheckedBoxes(s), (std::vector<SeidelBox>{TipTilt, Astigmatism, Coma}));
    // Clearing term 6 unchecks Coma even though 7 stays ticked, and unticking Tip/Tilt removes 1
    // and 2, leaving 4, 5 and 7.
    s.SetTicked(6, false);
    s.SetSeidel(TipTilt, false);
    EXPECT_EQ(s.Terms(), (std::vector<int>{4, 5, 7}));
    EXPECT_EQ(CheckedBoxes(s), (std::vector<SeidelBox>{Astigmatism}));

    // A disabled box does nothing.
    ZernikeTermSelection low(3);
    // With highest 3, both spherical (8) and astigmatism (4, 5) are out of reach, so their boxes
    // are disabled and the calls tick nothing.
    low.SetSeidel(Spherical, true);
    low.SetSeidel(Astigmatism, true);
    EXPECT_TRUE(low.Terms().empty());
    EXPECT_EQ(std::string(SeidelBoxLabel(TipTilt)), "Tip/Tilt");
}

TEST(ZernikeTermSelectionTest, RadialAndAngularTickOnlyTermsUpToTheHighest) {
    struct Case {
        int highest;
        std::vector<int> radial;
        std::vector<int> angular;
    };
    // Radial terms follow k² - 1 (0, 3, 8, 15, …) and Angular ticks every other term, both cut at
    // the highest.
    const Case cases[] = {
        {0, {0}, {}},
        {3, {0, 3}, {1, 2}},
        {8, {0, 3, 8}, {1, 2, 4, 5, 6, 7}},  // ⌈√8⌉ = 3 would also name 15
        {15, {0, 3, 8, 15}, {1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        ZernikeTermSelection radial(c.highest);
        radial.Radial();
        EXPECT_EQ(radial.Terms(), c.radial) << c.highest;
        ZernikeTermSelection angular(c.highest);
        angular.Angular();
        EXPECT_EQ(angular.Terms(), c.angular) << c.highest;
    }
    // Both only tick: together they give every term.
    ZernikeTermSelection both(15);
    both.Radial();
    both.Angular();
    // Radial and Angular split the terms between them, so calling both gives all 16 terms 0 … 15.
    EXPECT_EQ(both.Terms().size(), 16u);
    ZernikeTermSelection largest(kHighestZernikeTerm);
    largest.Radial();
    // Up to 10000, the radial terms are k² - 1 for k = 1 … 100, which makes 100 terms with 9999
    // last.
    EXPECT_EQ(largest.Terms().size(), 100u);
    EXPECT_EQ(largest.Terms().back(), 9999);
}

TEST(ZernikeTermSelectionTest, HighestTermChangesKeepOnlyTermsBelowIt) {
    // The constructor drops any preset term above the highest, so 12 never appears.
    ZernikeTermSelection s(8, {0, 3, 8, 12});  // 12 is above the highest term
    EXPECT_EQ(s.Terms(), (std::vector<int>{0, 3, 8}));
    s.SetHighestTerm(4);
    EXPECT_EQ(s.Terms(), (std::vector<int>{0, 3}));
    s.SetHighestTerm(9);
    EXPECT_EQ(s.Terms(), (std::vector<int>{0, 3}));  // 8 came back cleared
    s.SelectAll();
    EXPECT_EQ(s.Terms().size(), 10u);
    EXPECT_EQ(CheckedBoxes(s).size(), 6u);
    s.ClearAll();
    EXPECT_TRUE(s.Terms().empty());
    EXPECT_TRUE(CheckedBoxes(s).empty());
    // The highest term clamps to 0 … kHighestZernikeTerm: 50000 becomes kHighestZernikeTerm and -3
    // becomes 0, which leaves term 1 above it.
    s.SetHighestTerm(50000);
    EXPECT_EQ(s.HighestTerm(), kHighestZernikeTerm);
    s.SetHighestTerm(-3);
    EXPECT_EQ(s.HighestTerm(), 0);
    s.SetTicked(1, true);  // beyond the highest: ignored
    EXPECT_TRUE(s.Terms().empty());
}

TEST(ZernikeTermSelectionTest, ListRowsAndGridCells) {
    EXPECT_EQ(ZernikeTermSelection::RowLabel(3), "Z[3] * [2(R^2) - 1]");
    EXPECT_EQ(ZernikeTermSelection::RowLabel(0), "Z[0] * 1");
    ZernikeTermSelection s(4);
    // Highest 4 means 5 terms, and ⌈√5⌉ = 3 cells a side. Arguments (1, 0) give tilt x (term 1)
    // and (0, 1) give tilt y (term 2). Cell (2, 2) holds term 8, above the highest, and (3, 0)
    // lies outside the grid; both give -1.
    EXPECT_EQ(s.GridSide(), 3);
    EXPECT_EQ(s.TermInCell(1, 0), 1);
    EXPECT_EQ(s.TermInCell(0, 1), 2);
    EXPECT_EQ(s.TermInCell(2, 2), -1);  // term 8
    EXPECT_EQ(s.TermInCell(3, 0), -1);
}

TEST(ZernikeCoefficientDialogTest, RadiusIsAcceptedOnlyInItsRange) {
    struct Case {
        double display;
        double lateralScale;
        bool accepted;
        double stored;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The stored radius is display / lateralScale, so 20 at scale 2 stores 10. Each stored result
    // must lie in 1e-10 … 1e308: 1e308 / 0.5 overflows and 0.9e-10 is too small, while 0,
    // negatives, NaN and a zero scale are refused. A refused value leaves the radius at 7.
    const Case cases[] = {
        {20, 2, true, 10},      {1e-10, 1, true, 1e-10}, {1e308, 1, true, 1e308},
        {1e308, 0.5, false, 7}, {0.9e-10, 1, false, 7},  {0, 1, false, 7},
        {-5, 1, false, 7},      {nan, 1, false, 7},      {5, 0, false, 7},
    };
    for (const Case& c : cases) {
        Zernike z(9, 7.0);
        EXPECT_EQ(SetRadiusFromDisplay(z, c.display, c.lateralScale), c.accepted) << c.display;
        EXPECT_EQ(z.normalizationRadius, c.stored) << c.display;
    }
}

TEST(ZernikeCoefficientDialogTest, RowsEditsCopyAndPasteWorkInDisplayUnits) {
    Zernike z(3, 1.0);
    z[1] = 0.0025;
    EXPECT_EQ(CoefficientValueHeading("nm"), "Value (nm)");
    // One row per coefficient; the value is shown ×1000 (0.0025 as "2.5") beside the label "Z[1]"
    // and its polynomial.
    std::vector<CoefficientRow> rows = CoefficientRows(z, 1000);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].value, "2.5");
    EXPECT_EQ(rows[1].coeff, "Z[1]");
    EXPECT_EQ(rows[1].polynomial, "Rcos(A)");

    // SetHighestCoefficient makes the count highest + 1, keeps existing values and zeroes new
    // ones; a lower value truncates the set.
    SetHighestCoefficient(z, 5);
    EXPECT_EQ(z.Count(), 6);
    EXPECT_EQ(z[1], 0.0025);
    EXPECT_EQ(z[5], 0.0);
    SetHighestCoefficient(z, 1);
    EXPECT_EQ(z.Count(), 2);

    // 4 / 1000 stores 0.004. Index 2 is beyond the two-coefficient set, and NaN and a zero scale
    // are refused; each refusal leaves the set unchanged.
    EXPECT_TRUE(SetCoefficientFromDisplay(z, 0, 4, 1000));
    EXPECT_DOUBLE_EQ(z[0], 0.004);
    EXPECT_FALSE(SetCoefficientFromDisplay(z, 2, 4, 1000));
    EXPECT_FALSE(SetCoefficientFromDisplay(z, 0, std::nan(""), 1000));
    EXPECT_FALSE(SetCoefficientFromDisplay(z, 0, 1, 0));
    EXPECT_DOUBLE_EQ(z[0], 0.004);

    // Rows are copied in the order given, ×1000 at six decimals, one "\r\n" line each; row 7 is
    // not in the set and is skipped.
    EXPECT_EQ(CopyCoefficientText(z, {1, 0, 7}, 1000), "2.500000\r\n4.000000\r\n");
    // Line i goes into selected row i; a line that is not a number leaves its row alone.
    Zernike target(4, 1.0);
    target[2] = 0.009;
    // Lines pair with rows 3, 2, 0 in order: "1.5," sets row 3 to 0.0015 despite the trailing
    // comma, "not a number" skips row 2, and "-2" sets row 0. Line "7" has no row left. Both
    // "\r\n" and "\n" split lines, and the return value counts the rows set.
    EXPECT_EQ(PasteCoefficientText(target, {3, 2, 0}, "1.5,\r\nnot a number\r\n-2\n7\n", 1000), 2);
    EXPECT_DOUBLE_EQ(target[3], 0.0015);
    EXPECT_DOUBLE_EQ(target[2], 0.009);
    EXPECT_DOUBLE_EQ(target[0], -0.002);
    // "nan" is not taken as a value, so nothing is set and row 0 keeps -0.002.
    EXPECT_EQ(PasteCoefficientText(target, {0, 1}, "nan\r\n", 1000), 0);
    EXPECT_DOUBLE_EQ(target[0], -0.002);
}

}  // namespace
}  // namespace orvane
