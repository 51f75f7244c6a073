// Zernike polynomials: fringe numbering, values, names, term grid, Seidel quantities, and the
// fast evaluation of whole rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "numerics/Zernike.h"
#include "numerics/ZernikeEvaluator.h"
#include "numerics/ZernikeReference.h"

namespace orvane {
namespace {

using namespace zernike_reference;

// The display name written from the mode and its integer coefficients.
std::string ExpectedName(const Mode& mode) {
    // k counts the radial terms beyond the leading one, so only polynomials with more than one
    // radial term get square brackets; for term 3 (n = 2, m = 0) the loop writes "2(R^2)" and then
    // " - 1", giving "[2(R^2) - 1]".
    int k = (mode.n - mode.m) / 2;
    std::string radial = k > 0 ? "[" : "";
    for (int s = 0; s <= k; ++s) {
        int64_t c = RadialCoefficient(mode.n, mode.m, s);
        int power = mode.n - mode.m - 2 * s;
        // The sign goes between terms and the magnitude follows, so a negative coefficient reads "
        // - 6(R^2)" and never "+ -6".
        if (s > 0) radial += c < 0 ? " - " : " + ";
        // A coefficient of magnitude 1 is dropped before a power of R ("R^2", not "1(R^2)"), but
        // kept on the constant term.
        if (!(std::abs(c) == 1 && power > 0)) radial += std::to_string(std::abs(c));
        if (power > 0) radial += "(R^" + std::to_string(power) + ")";
    }
    if (k > 0) radial += "]";
    std::string f = mode.sine ? "sin" : "cos";
    std::string angular;
    // m = 1 writes plain R before the trigonometric factor, and m above 1 writes the power and the
    // frequency; m = 0 leaves the angular part empty.
    if (mode.m == 1) angular = "R" + f + "(A)";
    if (mode.m > 1)
        angular = "(R^" + std::to_string(mode.m) + ")" + f + "(" + std::to_string(mode.m) + "A)";
    // A lone radial factor of 1 is dropped before an angular part, so tilt reads "Rcos(A)"; piston
    // keeps "1" because its angular part is empty.
    if (radial == "1" && !angular.empty()) radial.clear();
    return radial + angular;
}

// ----- Numbering, values, names -----------------------------------------------------------

TEST(ZernikeTest, TermIndicesFollowTheFringeOrder) {
    // The first 49 terms cover every mode of radial degree up to 12, checked against the reference
    // fringe order one index at a time.
    std::vector<Mode> modes = FringeOrder(49);
    for (int j = 0; j < 49; ++j) {
        ZernikeTerm t = ZernikeTermOf(j);
        EXPECT_EQ(t.n, modes[j].n) << "term " << j;
        EXPECT_EQ(t.m, modes[j].m) << "term " << j;
        EXPECT_EQ(t.IsSine(), modes[j].sine) << "term " << j;
        EXPECT_EQ(t.k, (t.n - t.m) / 2);
    }
    // Large indices: the group is ⌊√j⌋ exactly, even where the floating square root is close.
    ZernikeTerm last = ZernikeTermOf(2147483647);
    EXPECT_EQ(last.d, 46340);
    EXPECT_EQ(ZernikeTermOf(46340 * 46340).d, 46340);
    EXPECT_EQ(ZernikeTermOf(46340 * 46340 - 1).d, 46339);
    // Negative indices are rejected with an exception rather than mapped to a term.
    EXPECT_THROW(ZernikeTermOf(-1), std::invalid_argument);
}

TEST(ZernikeTest, ValuesOfTheFirst49TermsMatchTheClosedForm) {
    std::vector<Mode> modes = FringeOrder(49);
    // The radius 1.3 lies outside the unit disc, where the terms grow, so the tolerance is scaled
    // by the closed form's own magnitude estimate returned through scale.
    const double rhos[] = {0.0, 0.25, 0.5, 0.77, 1.0, 1.3};
    const double thetas[] = {0.0, 0.4, 1.9, -2.7, 3.14159};
    for (int j = 0; j < 49; ++j)
        for (double rho : rhos)
            for (double theta : thetas) {
                double scale = 0.0;
                double expected = ClosedForm(modes[j], rho, theta, &scale);
                EXPECT_NEAR(ZernikeValue(rho, theta, j), expected, 1e-14 * (1.0 + scale))
                    << "term " << j << " rho " << rho << " theta " << theta;
            }
}

TEST(ZernikeTest, CosineAndSymmetricTermsAreOneAtTheRimOnTheXAxis) {
    for (int j = 0; j < 400; ++j) {
        // Sine terms are skipped because sin(0) is zero at θ = 0; every cosine or symmetric term
        // has R(1) = 1 and cos(0) = 1 there.
        if (ZernikeTermOf(j).IsSine()) continue;
        EXPECT_NEAR(ZernikeValue(1.0, 0.0, j), 1.0, 1e-9) << "term " << j;
    }
    // Sine terms peak where sin(mθ) = 1: term 2 is y tilt, term 5 astigmatism at 45°.
    EXPECT_NEAR(ZernikeValue(1.0, M_PI / 2, 2), 1.0, 1e-15);
    EXPECT_NEAR(ZernikeValue(1.0, M_PI / 4, 5), 1.0, 1e-15);
}

TEST(ZernikeTest, HighDegreeTermsStayAccurate) {
    // Degrees past LargestHornerDegree, where the explicit sum loses its digits, up to past
    // 170, where its factorials overflow: compare with an independent recurrence at a few
    // radii; the polynomial stays within [−1, 1] on the unit disc.
    for (double rho : {0.1, 0.5, 0.83, 0.999, 1.0}) {
        // table[n][m] holds the radial value of degree n and frequency m at this ρ, computed up to
        // degree 190 by the test's own recurrence.
        std::vector<std::vector<double>> table = RadialTable(190, rho);
        for (int n = 14; n <= 190; n += 3)
            for (int m = n % 2; m <= n; m += 6) {
                int j = FringeIndex(n, m, false);
                // This confirms that FringeIndex and ZernikeTermOf invert each other at these high
                // degrees before the values are compared.
                ASSERT_EQ(ZernikeTermOf(j).n, n);
                double value = ZernikeValue(rho, 0.0, j);
                // The tolerance depends on whether n is within LargestHornerDegree, the split
                // between the two evaluation paths the function uses.
                EXPECT_NEAR(value, table[n][m], n <= LargestHornerDegree ? 1e-9 : 1e-11)
                    << "n " << n << " m " << m << " rho " << rho;
                // Besides matching the recurrence, the value must respect the bound |R| ≤ 1 on the
                // disc, up to a small allowance.
                EXPECT_LE(std::fabs(value), 1.0 + 1e-9);
            }
    }
    // Symmetric terms are Legendre polynomials in 2ρ² − 1.
    const int half = 90;  // n = 180
    // At ρ = 0.6 the argument is x = 2·0.36 − 1 = −0.28; p0 and p1 start as P0 = 1 and P1 = x.
    double x = 2 * 0.6 * 0.6 - 1, p0 = 1, p1 = x;
    for (int l = 1; l < half; ++l) {
        // Bonnet's recurrence (l + 1)P(l+1) = (2l + 1)x·P(l) − l·P(l−1); after l runs from 1 to
        // 89, p1 holds P90, the radial part of degree 180 and frequency 0.
        double p2 = ((2 * l + 1) * x * p1 - l * p0) / (l + 1);
        p0 = p1;
        p1 = p2;
    }
    EXPECT_NEAR(ZernikeValue(0.6, 0.0, FringeIndex(180, 0, false)), p1, 1e-12);
    // The test's recurrence agrees with the closed form where both are exact.
    std::vector<std::vector<double>> table = RadialTable(12, 0.7);
    // At degree 12 both the recurrence and the explicit sum are exact to rounding, so this anchors
    // the recurrence used for the high-degree checks.
    EXPECT_NEAR(table[12][4], ClosedForm({12, 4, false}, 0.7, 0.0), 1e-13);
}

TEST(ZernikeTest, NamesOfTheFirst49TermsAreWrittenFromTheirPolynomials) {
    // Fixed strings pin the format independently of ExpectedName, so a shared mistake in both
    // writers would still fail here.
    EXPECT_EQ(ZernikeName(0), "1");
    EXPECT_EQ(ZernikeName(1), "Rcos(A)");
    EXPECT_EQ(ZernikeName(3), "[2(R^2) - 1]");
    EXPECT_EQ(ZernikeName(5), "(R^2)sin(2A)");
    EXPECT_EQ(ZernikeName(7), "[3(R^2) - 2]Rsin(A)");
    EXPECT_EQ(ZernikeName(8), "[6(R^4) - 6(R^2) + 1]");
    EXPECT_EQ(ZernikeName(11), "[4(R^2) - 3](R^2)cos(2A)");
    EXPECT_EQ(ZernikeName(15), "[20(R^6) - 30(R^4) + 12(R^2) - 1]");
    EXPECT_EQ(ZernikeName(48),
              "[924(R^12) - 2772(R^10) + 3150(R^8) - 1680(R^6) + 420(R^4) - 42(R^2) + 1]");
    std::vector<Mode> modes = FringeOrder(49);
    // Every term of the first 49 is then checked against the name built from the reference radial
    // coefficients.
    for (int j = 0; j < 49; ++j) EXPECT_EQ(ZernikeName(j), ExpectedName(modes[j])) << "term " << j;
}

TEST(ZernikeTest, NamesOfVeryHighTermsHoldNoNan) {
    // At degree 180 the factorials of the explicit coefficients overflow a double, so the name
    // must still be written without "nan" and end with the angular part for m = 2 sine.
    std::string name = ZernikeName(FringeIndex(180, 2, true));
    EXPECT_EQ(name.find("nan"), std::string::npos);
    EXPECT_NE(name.find("(R^2)sin(2A)"), std::string::npos);
}

// ----- Term grid --------------------------------------------------------------------------

TEST(ZernikeTest, TermGridPlacesCosinesBelowAndSinesAboveTheDiagonal) {
    // Cosine terms land with u above v (term 1 at {1, 0}), sine terms mirror them (term 2 at {0,
    // 1}), and symmetric terms sit on the diagonal (term 3 at {1, 1}).
    EXPECT_EQ(TermGridCell(0), (TermCell{0, 0}));
    EXPECT_EQ(TermGridCell(1), (TermCell{1, 0}));
    EXPECT_EQ(TermGridCell(2), (TermCell{0, 1}));
    EXPECT_EQ(TermGridCell(3), (TermCell{1, 1}));
    EXPECT_EQ(TermGridCell(6), (TermCell{2, 1}));
    EXPECT_EQ(TermGridCell(7), (TermCell{1, 2}));
    EXPECT_EQ(TermGridCell(8), (TermCell{2, 2}));
    // The first side² terms fill the side × side grid exactly once, and the inverse maps back.
    for (int side = 1; side <= 12; ++side) {
        std::set<std::pair<int, int>> cells;
        // Each of the first side² terms must fit inside the grid, map back through
        // TermFromGridCell, and lie on the diagonal exactly when m is 0.
        for (int j = 0; j < side * side; ++j) {
            TermCell c = TermGridCell(j);
            EXPECT_LT(c.u, side);
            EXPECT_LT(c.v, side);
            cells.insert({c.u, c.v});
            EXPECT_EQ(TermFromGridCell(c.u, c.v), j);
            EXPECT_EQ(c.u == c.v, ZernikeTermOf(j).m == 0) << "term " << j;
        }
        // Distinct cells equal to side² shows that no two terms share a cell, so the grid is
        // filled with no gaps.
        EXPECT_EQ(static_cast<int>(cells.size()), side * side);
    }
    // A sparse sweep to 10000 checks the round trip well past the grids tested cell by cell.
    for (int j = 0; j <= 10000; j += 7) {
        TermCell c = TermGridCell(j);
        EXPECT_EQ(TermFromGridCell(c.u, c.v), j);
    }
}

TEST(ZernikeTest, TermGridSideIsTheCeilingOfTheSquareRootOfTheTermCount) {
    // The argument is the highest index, so the term count is one more: 35 gives 36 terms and side
    // 6, 36 gives 37 and side 7, and 10000 gives 10001 terms and side 101.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2},  {3, 2},  {4, 3},  {8, 3},
                                         {9, 4}, {35, 6}, {36, 7}, {48, 7}, {10000, 101}};
    for (auto [highest, side] : cases) EXPECT_EQ(TermGridSide(highest), side) << highest;
}

// ----- Coefficient set and Seidel quantities ------------------------------------------------

TEST(ZernikeTest, NewSetIsEmptyWithRadiusOneAndGrowsWithZeros) {
    Zernike z;
    EXPECT_EQ(z.Count(), 0);
    EXPECT_EQ(z.normalizationRadius, 1.0);
    // Resize keeps existing coefficients and fills the new ones with zero, which the checks after
    // the second Resize confirm.
    z.Resize(3);
    z[2] = 4.0;
    z.Resize(5);
    EXPECT_EQ(z[2], 4.0);
    EXPECT_EQ(z[4], 0.0);
    // Index 5 is one past the end of a five-term set and throws instead of growing the set.
    EXPECT_THROW(z[5], std::invalid_argument);
}

TEST(ZernikeTest, SeidelQuantitiesFromTheCoefficients) {
    Zernike z(9);
    const double c[] = {0.5, 3, -4, 1.25, 0, -2, -1, 0, 0.1};
    for (int j = 0; j < 9; ++j) z[j] = c[j];
    // The expected values follow from the coefficients: 2·1.25 for focus, 2·hypot(0, −2) and half
    // of atan2(−2, 0) for astigmatism, 3·hypot(−1, 0) and atan2(0, −1) for coma, and 6·0.1 for
    // spherical.
    EXPECT_EQ(z.Piston(), 0.5);
    EXPECT_DOUBLE_EQ(z.TiltMagnitude(), 5.0);
    EXPECT_DOUBLE_EQ(z.TiltAngle(), std::atan2(-4.0, 3.0));
    EXPECT_EQ(z.Focus(), 2.5);
    EXPECT_DOUBLE_EQ(z.AstigmatismMagnitude(), 4.0);
    EXPECT_DOUBLE_EQ(z.AstigmatismAngle(), -M_PI / 4);
    EXPECT_DOUBLE_EQ(z.ComaMagnitude(), 3.0);
    EXPECT_DOUBLE_EQ(z.ComaAngle(), M_PI);
    EXPECT_DOUBLE_EQ(z.Spherical(), 0.6);
}

TEST(ZernikeTest, SeidelQuantitiesOfATooShortSetAreTheInvalidValue) {
    Zernike z(3);
    // Three terms stop before term 3, so focus has no coefficient, while tilt, built from terms 1
    // and 2, exists and is zero.
    EXPECT_EQ(z.Focus(), 4294967295.0);
    EXPECT_EQ(z.TiltMagnitude(), 0.0);
    z.Resize(8);
    // Eight terms reach term 7, so coma (terms 6 and 7) is zero but spherical (term 8) is missing;
    // an empty set has no piston, and five terms lack term 5 of astigmatism.
    EXPECT_EQ(z.Spherical(), InvalidPixelValue);
    EXPECT_EQ(z.ComaMagnitude(), 0.0);
    EXPECT_EQ(Zernike().Piston(), InvalidPixelValue);
    Zernike five(5);
    EXPECT_EQ(five.AstigmatismAngle(), InvalidPixelValue);
}

// ----- Fast evaluation ------------------------------------------------------------------

Zernike SampleSet(int count, double radius) {
    Zernike z(count, radius);
    // Every fifth coefficient (j % 5 == 4) is zero, so the evaluators also meet terms that
    // contribute nothing.
    for (int j = 0; j < count; ++j) z[j] = std::sin(1.0 + 2.3 * j) * (j % 5 == 4 ? 0.0 : 1.0);
    return z;
}

// Scale of the rounding error of a term-by-term sum at a point.
double SumScale(const Zernike& z, XYPoint p) {
    // The radius is normalised by the set's normalization radius, as the set's own evaluation
    // does, so the scale matches the point being evaluated.
    double rho = std::hypot(p.x, p.y) / z.normalizationRadius, theta = std::atan2(p.y, p.x);
    double scale = 1.0;
    for (int j = 0; j < z.Count(); ++j) {
        ZernikeTerm t = ZernikeTermOf(j);
        double s = 0.0;
        // Only terms up to degree 12 take a magnitude estimate from the closed form; higher terms
        // count with weight 1, and every term counts at least 1.
        if (t.n <= 12) ClosedForm({t.n, t.m, t.IsSine()}, rho, theta, &s);
        scale += std::fabs(z[j]) * std::max(s, 1.0);
    }
    return scale;
}

TEST(ZernikeEvaluatorTest, RowsAgreeWithTheTermByTermSum) {
    Zernike z = SampleSet(49, 3.7);
    Transform2D t;
    t.Scale(0.05, 0.06);
    t.Rotate(0.3);
    // a[2] and a[5] are the translation entries of the affine map, so these shifts move the
    // intrinsic origin into the pixel grid.
    t.a[2] -= 2.4;
    t.a[5] += 1.1;
    ZernikeEvaluator evaluator(z);
    ASSERT_TRUE(evaluator.IsUsable());
    const int cols = 301;  // more than two blocks, with a tail
    std::vector<double> row(cols);
    for (int r : {0, 37, 90}) {
        // EvaluateRow evaluates the pixel centres (c + 0.5, r + 0.5) of row r, which are the
        // points the loop below maps to intrinsic coordinates.
        evaluator.EvaluateRow(t, r, cols, row.data());
        for (int c = 0; c < cols; ++c) {
            XYPoint p = t.ToIntrinsic({c + 0.5, r + 0.5});
            EXPECT_NEAR(row[c], z.ValueAt(p), 1e-14 * SumScale(z, p)) << r << "," << c;
        }
    }
}

TEST(ZernikeEvaluatorTest, LevelRowsOfLowDegreeSetsAgreeWithTheTermByTermSum) {
    // Every term up to radial degree 6 (the per-row polynomial), over a grid reaching half a
    // radius beyond the rim; and one degree-8 term more, which takes the general path.
    Zernike low = SampleSet(49, 2.0);
    // Clearing every term above RowPolynomialDegree leaves a set the evaluator can treat as one
    // polynomial per row.
    for (int j = 0; j < low.Count(); ++j)
        if (ZernikeTermOf(j).n > ZernikeEvaluator::RowPolynomialDegree) low[j] = 0.0;
    Zernike higher = low;
    // Term 24 is the degree-8 symmetric term; adding it moves the set off the per-row polynomial
    // onto the general path, checked on the next line.
    higher[24] = 0.7;  // degree 8, m = 0
    ASSERT_EQ(ZernikeTermOf(24).n, 8);
    Transform2D t;
    // The negative y scale flips the grid; with radius 2 the x range of about ±3 reaches half a
    // radius past the rim, where truncation errors grow fastest.
    t.Scale(0.02, -0.03);
    t.a[2] -= 3.0;
    t.a[5] += 2.9;
    for (const Zernike& z : {low, higher}) {
        ZernikeEvaluator evaluator(z);
        std::vector<double> row(301);
        for (int r : {0, 96, 193}) {
            // EvaluatePixels starts at the given pixel-space point and steps one column at a time,
            // here from the first centre of row r.
            evaluator.EvaluatePixels(t, {0.5, r + 0.5}, 301, row.data());
            for (int c = 0; c < 301; ++c) {
                XYPoint p = t.ToIntrinsic({c + 0.5, r + 0.5});
                EXPECT_NEAR(row[c], z.ValueAt(p), 1e-13 * SumScale(z, p)) << r << "," << c;
            }
        }
    }
}

TEST(ZernikeEvaluatorTest, PixelsOfAShiftedGridAndShortListsAgreeWithTheTermByTermSum) {
    Zernike z = SampleSet(36, 1.3);
    Transform2D t;
    t.Scale(0.1, 0.1);
    ZernikeEvaluator evaluator(z);
    // The centres (j − 12 + 0.5, 7.5) of a row of a grid whose origin is old pixel (−12, 7).
    std::vector<double> row(9);
    // The start lies at negative column coordinates, so pixel centres need not be non-negative.
    evaluator.EvaluatePixels(t, {-11.5, 7.5}, 9, row.data());
    for (int j = 0; j < 9; ++j) {
        XYPoint p = t.ToIntrinsic({j - 11.5, 7.5});
        EXPECT_NEAR(row[j], z.ValueAt(p), 1e-14 * SumScale(z, p)) << j;
    }
    // Lists of every length up to two groups of four.
    std::vector<XYPoint> points;
    for (int i = 0; i < 9; ++i) points.push_back({0.1 * i - 0.4, 0.05 * i});
    for (int count = 0; count <= 9; ++count) {
        // Each buffer has one extra slot holding a sentinel, which must survive every count from 0
        // to 9, including a count of zero.
        std::vector<double> values(count + 1, -7.0);
        evaluator.Evaluate(points.data(), count, values.data());
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(values[i], z.ValueAt(points[i]), 1e-14 * SumScale(z, points[i]));
        EXPECT_EQ(values[count], -7.0);  // nothing written past the end
    }
}

TEST(ZernikeEvaluatorTest, TheOriginTakesOnlyTheSymmetricTerms) {
    // Pixel (1, 2) is centred on the intrinsic origin.
    Transform2D t;
    // With these offsets pixel-space (2.5, 1.5), the centre of column 2 of row 1, maps to the
    // intrinsic origin, which is row[2].
    t.a[2] = -2.5;
    t.a[5] = -1.5;
    Zernike z = SampleSet(16, 2.0);
    std::vector<double> row(5);
    ZernikeEvaluator(z).EvaluateRow(t, 1, 5, row.data());
    // Zj(0) of the symmetric terms 0, 3, 8, 15 is 1, −1, 1, −1.
    EXPECT_NEAR(row[2], z[0] - z[3] + z[8] - z[15], 1e-14);
    EXPECT_NEAR(row[2], z.ValueAt({0, 0}), 1e-14);
}

TEST(ZernikeEvaluatorTest, PointListsAndHighDegreeTermsAgreeWithTheTermByTermSum) {
    Zernike z = SampleSet(10, 1.5);
    // High degrees of one frequency (cosine and sine), and terms of degree m and m + 2 above
    // the Horner range.
    const int high[] = {FringeIndex(30, 6, false),  FringeIndex(30, 6, true),
                        FringeIndex(46, 6, true),   FringeIndex(176, 6, true),
                        FringeIndex(24, 24, false), FringeIndex(25, 23, true),
                        FringeIndex(200, 0, false)};
    // The set is grown to the highest chosen index so that the seven high-degree terms fit, with
    // zeros between them and the first ten sample coefficients.
    z.Resize(*std::max_element(std::begin(high), std::end(high)) + 1);
    for (int j : high) z[j] = 0.25 + 0.01 * (j % 7);
    ZernikeEvaluator evaluator(z);
    std::vector<XYPoint> points;
    for (int i = 0; i < 300; ++i)
        points.push_back({std::cos(0.1 * i) * 0.005 * i, std::sin(0.37 * i) * 1.4});
    std::vector<double> values(points.size());
    evaluator.Evaluate(points.data(), static_cast<int>(points.size()), values.data());
    for (size_t i = 0; i < points.size(); ++i) {
        // Degree-200 terms reach 1e30 at ρ = 1.4: compare relative to the largest term.
        double scale = SumScale(z, points[i]);
        double rho = std::hypot(points[i].x, points[i].y) / 1.5;
        // Z at θ = 0 gives each high term's radial magnitude, so the tolerance tracks the largest
        // contribution and not the small sum.
        for (int j : high) scale += std::fabs(z[j] * ZernikeValue(rho, 0.0, j));
        EXPECT_NEAR(values[i], z.ValueAt(points[i]), 1e-13 * scale) << i;
        // At must give the same double as the batched Evaluate, not just a close one.
        EXPECT_EQ(values[i], evaluator.At(points[i]));
    }
}

TEST(ZernikeEvaluatorTest, ARadiusThatIsNotPositiveGivesInvalidValuesNotNan) {
    // Zero, negative, NaN and infinite radii all make the evaluator unusable.
    for (double radius : {0.0, -2.0, std::nan(""), static_cast<double>(INFINITY)}) {
        Zernike z = SampleSet(9, radius);
        ZernikeEvaluator evaluator(z);
        EXPECT_FALSE(evaluator.IsUsable());
        std::vector<double> row(3, 0.0);
        evaluator.EvaluateRow(Transform2D(), 0, 3, row.data());
        // Every output slot is set to the invalid value, so no NaN from dividing by a bad radius
        // reaches the row.
        for (double v : row) EXPECT_EQ(v, InvalidPixelValue);
        EXPECT_EQ(evaluator.At({1, 1}), InvalidPixelValue);
    }
}

TEST(ZernikeEvaluatorTest, AnEmptySetIsZeroEverywhere) {
    ZernikeEvaluator evaluator{Zernike()};
    std::vector<double> row(4, 9.0);
    // The row starts at 9.0, so all zeros show that the empty set writes every slot.
    evaluator.EvaluateRow(Transform2D(), 2, 4, row.data());
    for (double v : row) EXPECT_EQ(v, 0.0);
}

}  // namespace
}  // namespace orvane
