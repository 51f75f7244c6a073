// Singular value decomposition and the least-squares solution built on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numerics/Svd.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

// Takes the column count from the first row, so an empty list gives a 0 × 0 matrix; every later
// row must be at least as long as the first.
Matrix FromRows(const std::vector<std::vector<double>>& rows) {
    Matrix a(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (int r = 0; r < a.Rows(); ++r)
        for (int c = 0; c < a.Cols(); ++c) a(r, c) = rows[r][c];
    return a;
}

// Seeded generator, so each case gets the same matrix on every run and a failure can be
// reproduced; entries are uniform in [−1, 1).
Matrix Random(int rows, int cols, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    Matrix a(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) a(r, c) = dist(gen);
    return a;
}

// Copies the singular values and orders them largest first, so the checks do not depend on the
// order in which Svd returns them.
std::vector<double> Sorted(const Vector& w) {
    std::vector<double> s(w.Values());
    std::sort(s.begin(), s.end(), std::greater<>());
    return s;
}

// Largest entry magnitude, 0 for an all-zero or empty matrix; it scales the reconstruction
// tolerance.
double MaxAbs(const Matrix& a) {
    double m = 0;
    for (int r = 0; r < a.Rows(); ++r)
        for (int c = 0; c < a.Cols(); ++c) m = std::max(m, std::fabs(a(r, c)));
    return m;
}

// A = U·diag(w)·Vᵀ, w ≥ 0, V orthogonal, U's columns orthonormal where w ≠ 0.
void ExpectValidDecomposition(const Matrix& a, const Matrix& u, const Vector& w, const Matrix& v) {
    const int m = a.Rows(), n = a.Cols();
    ASSERT_EQ(u.Rows(), m);
    ASSERT_EQ(u.Cols(), n);
    ASSERT_EQ(w.Size(), n);
    ASSERT_EQ(v.Rows(), n);
    ASSERT_EQ(v.Cols(), n);
    // The tolerance grows with the largest entry (never taken below 1) and with the size: a 40 × 6
    // random matrix with entries up to 1 gets 1e-12 · 1 · 46 = 4.6e-11.
    const double tol = 1e-12 * std::max(1.0, MaxAbs(a)) * (m + n);
    for (int j = 0; j < n; ++j) {
        EXPECT_TRUE(std::isfinite(w[j]));
        EXPECT_GE(w[j], 0.0);
    }
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < n; ++c) {
            double sum = 0;
            // Row c of V is column c of Vᵀ, so this sums u(r, k) · w[k] · v(c, k) over k to
            // rebuild A(r, c).
            for (int k = 0; k < n; ++k) sum += u(r, k) * w[k] * v(c, k);
            EXPECT_NEAR(sum, a(r, c), tol) << "element " << r << "," << c;
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double vv = 0;
            for (int k = 0; k < n; ++k) vv += v(k, i) * v(k, j);
            EXPECT_NEAR(vv, i == j ? 1.0 : 0.0, 1e-12 * n);
            // U's columns for zero singular values carry no constraint, and when m < n an m × n U
            // cannot have n orthonormal columns, so the U check is skipped in those cases.
            if (w[i] == 0.0 || w[j] == 0.0 || m < n) continue;
            double uu = 0;
            for (int k = 0; k < m; ++k) uu += u(k, i) * u(k, j);
            EXPECT_NEAR(uu, i == j ? 1.0 : 0.0, 1e-12 * m);
        }
}

struct SvdCase {
    std::string name;
    Matrix a;
    int kept;  // singular values left by DiscardSmallSingularValues
};

std::vector<SvdCase> SvdCases() {
    std::vector<SvdCase> cases;
    // Tall, square and wide shapes cover m > n, m = n and m < n; the 3 × 5 matrix has rank at most
    // 3, so two of its five values must be cut.
    cases.push_back({"tall random", Random(40, 6, 1), 6});
    cases.push_back({"square random", Random(7, 7, 2), 7});
    cases.push_back({"wide random", Random(3, 5, 3), 3});
    Matrix identical = Random(12, 4, 4);
    // Column 3 becomes a copy of column 1, dropping the rank from 4 to 3.
    for (int r = 0; r < 12; ++r) identical(r, 3) = identical(r, 1);
    cases.push_back({"two identical columns", identical, 3});
    Matrix zeroColumn = Random(6, 3, 5);
    for (int r = 0; r < 6; ++r) zeroColumn(r, 1) = 0.0;
    cases.push_back({"zero middle column", zeroColumn, 2});
    cases.push_back(
        {"zero first column", FromRows({{0, 1, 2}, {0, 3, 1}, {0, -1, 4}, {0, 2, 2}}), 2});
    cases.push_back({"collinear points", FromRows({{0, 0, 1}, {1, 1, 1}, {2, 2, 1}}), 2});
    cases.push_back({"rank one", FromRows({{1, 2, 3}, {2, 4, 6}, {-1, -2, -3}, {3, 6, 9}}), 1});
    cases.push_back({"one column", FromRows({{3}, {4}}), 1});
    cases.push_back({"one row", FromRows({{1, -2, 2}}), 1});
    // The cutoff is relative to the largest value, here 0, so no value lies strictly below it and
    // all three count as kept.
    cases.push_back({"all zero (nothing below 1e-10 of 0)", Matrix(4, 3), 3});
    cases.push_back({"graded", FromRows({{1e6, 0, 0}, {0, 1, 0}, {0, 0, 1e-6}, {1, 1, 1}}), 3});
    return cases;
}

TEST(SvdTest, DecomposesEveryKindOfMatrix) {
    for (const SvdCase& c : SvdCases()) {
        SCOPED_TRACE(c.name);
        Matrix u, v;
        Vector w;
        NullLongOperation progress;
        // Svd is called on the U output; w and v are filled as well, and it returns whether the
        // decomposition succeeded.
        ASSERT_TRUE(u.Svd(c.a, w, v, progress));
        ExpectValidDecomposition(c.a, u, w, v);
        // DiscardSmallSingularValues zeroes the small values in place and returns how many it
        // zeroed, so it works on a copy of w.
        Vector kept = w;
        EXPECT_EQ(kept.Size() - DiscardSmallSingularValues(kept), c.kept);
    }
}

TEST(SvdTest, SingularValuesMatchTheEigenvaluesOfTheNormalMatrix) {
    // [[3, 0], [4, 5]]: AᵀA = [[25, 20], [20, 25]] has eigenvalues 45 and 5.
    Matrix u, v;
    Vector w;
    NullLongOperation progress;
    ASSERT_TRUE(u.Svd(FromRows({{3, 0}, {4, 5}}), w, v, progress));
    std::vector<double> s = Sorted(w);
    EXPECT_NEAR(s[0], std::sqrt(45.0), 1e-14);
    EXPECT_NEAR(s[1], std::sqrt(5.0), 1e-14);

    // A diagonal matrix with a negative entry: the magnitudes, made non-negative.
    ASSERT_TRUE(u.Svd(FromRows({{3, 0, 0}, {0, -2, 0}, {0, 0, 0.5}}), w, v, progress));
    // Compared exactly: a diagonal input must come out as the magnitudes of its entries with no
    // rounding.
    EXPECT_EQ(Sorted(w), (std::vector<double>{3, 2, 0.5}));
}

TEST(SvdTest, OneColumnGivesTheColumnNorm) {
    Matrix u, v;
    Vector w;
    NullLongOperation progress;
    ASSERT_TRUE(u.Svd(FromRows({{1}, {2}, {2}}), w, v, progress));
    ASSERT_EQ(w.Size(), 1);
    EXPECT_NEAR(w[0], 3.0, 1e-15);
    // A singular vector's sign is arbitrary, so only the magnitude of V's single entry is checked.
    EXPECT_NEAR(std::fabs(v(0, 0)), 1.0, 1e-15);
}

TEST(SvdTest, ReportsQuarterPercentagesPerStageWithoutBeginningOrEnding) {
    // 4 × 3: reduction ⌊25i/3⌋ for i = 0, 1, 2; right-hand 25 + ⌊25(2 − i)/2⌋ for i = 2, 1, 0;
    // left-hand 50 + ⌊25(2 − i)/2⌋ likewise; diagonalisation 75 + ⌊25(2 − k)/2⌋.
    test::RecordingLongOperation progress;
    Matrix u, v;
    Vector w;
    ASSERT_TRUE(u.Svd(Random(4, 3, 9), w, v, progress));
    // Three percentages per stage: 0, 8, 16; then 25, 37, 50; then 50, 62, 75; then 75, 87, 100.
    EXPECT_EQ(progress.percents, (std::vector<int>{0, 8, 16, 25, 37, 50, 50, 62, 75, 75, 87, 100}));
    // Svd only reports percentages; beginning, ending and setting a text are left to its caller.
    EXPECT_EQ(progress.begins, 0);
    EXPECT_EQ(progress.ends, 0);
    EXPECT_TRUE(progress.texts.empty());
}

TEST(SvdTest, FailsWhenTheIterationDoesNotConverge) {
    // A NaN or an infinity would never pass the convergence test; the decomposition fails
    // without sweeping until the limit.
    Matrix a = Random(5, 3, 11);
    a(2, 1) = std::numeric_limits<double>::quiet_NaN();
    Matrix u, v;
    Vector w;
    NullLongOperation progress;
    // Failure is reported by the return value, not by an exception.
    EXPECT_FALSE(u.Svd(a, w, v, progress));
    a(2, 1) = -std::numeric_limits<double>::infinity();
    EXPECT_FALSE(u.Svd(a, w, v, progress));
}

TEST(SvdTest, CanDecomposeItsOwnMatrixInPlace) {
    Matrix a = Random(6, 3, 12);
    Matrix u = a, v;
    Vector w;
    NullLongOperation progress;
    // The same matrix is both the input and the U output; the copy a keeps the original for the
    // check.
    ASSERT_TRUE(u.Svd(u, w, v, progress));
    ExpectValidDecomposition(a, u, w, v);
}

// Uses EXPECT_TRUE rather than ASSERT_TRUE because ASSERT_* can only be used in functions
// returning void.
Vector Solve(const Matrix& a, const Vector& b, int* discarded = nullptr) {
    Matrix u, v;
    Vector w;
    NullLongOperation progress;
    EXPECT_TRUE(u.Svd(a, w, v, progress));
    int d = DiscardSmallSingularValues(w);
    if (discarded) *discarded = d;
    return SolveLeastSquares(u, w, v, b);
}

TEST(SolveLeastSquaresTest, FitsALineThroughNoisyPointsAsTheNormalEquationsDo) {
    Matrix a = FromRows({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
    Vector b{1.1, 2.9, 5.1, 6.9};
    // Normal equations by hand: [[14, 6], [6, 4]]·x = [33.8, 16] → x = (1.96, 1.06).
    Vector x = Solve(a, b);
    EXPECT_NEAR(x[0], 1.96, 1e-13);
    EXPECT_NEAR(x[1], 1.06, 1e-13);
}

TEST(SolveLeastSquaresTest, IdenticalColumnsShareTheMinimumNormSolution) {
    int discarded = 0;
    // A = (1, 2, −1)ᵀ·(1, 1) has singular values √12 and 0, so one is discarded; every x with x₀ +
    // x₁ = 4 fits exactly, and the shortest of them is (2, 2).
    Vector x = Solve(FromRows({{1, 1}, {2, 2}, {-1, -1}}), Vector{4, 8, -4}, &discarded);
    EXPECT_EQ(discarded, 1);
    EXPECT_NEAR(x[0], 2.0, 1e-13);
    EXPECT_NEAR(x[1], 2.0, 1e-13);
}

TEST(SolveLeastSquaresTest, FewerRowsThanColumnsGivesTheMinimumNormSolution) {
    // Every x with x₀ + x₁ + x₂ = 3 fits; the shortest spreads it evenly as (1, 1, 1).
    Vector x = Solve(FromRows({{1, 1, 1}}), Vector{3});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], 1.0, 1e-14);
    // Neither row involves the third unknown, so the minimum-norm solution sets it to 0.
    Vector y = Solve(FromRows({{1, 0, 0}, {0, 2, 0}}), Vector{1, 4});
    EXPECT_NEAR(y[0], 1.0, 1e-14);
    EXPECT_NEAR(y[1], 2.0, 1e-14);
    EXPECT_NEAR(y[2], 0.0, 1e-14);
}

TEST(SolveLeastSquaresTest, AllZeroSystemDiscardsNothingAndGivesZero) {
    int discarded = -1;
    // Every singular value is 0, so none lies below the cutoff; the solution is still zero, so a
    // zero value adds no term.
    Vector x = Solve(Matrix(3, 2), Vector{1, 2, 3}, &discarded);
    EXPECT_EQ(discarded, 0);
    EXPECT_EQ(x, (Vector{0, 0}));
}

TEST(SolveLeastSquaresTest, DiscardsOnlyValuesStrictlyBelowTheCutoff) {
    // The cutoff here is 1e-10 · 2.0 = 2e-10: 2e-10 equals it and stays, while 1.9999e-10 and 0.0
    // fall below it, giving a count of 2.
    Vector w{2.0, 2e-10, 1.9999e-10, 0.0};
    EXPECT_EQ(DiscardSmallSingularValues(w), 2);
    EXPECT_EQ(w, (Vector{2.0, 2e-10, 0.0, 0.0}));
}

TEST(SolveLeastSquaresTest, MismatchedSizesThrow) {
    Matrix u(3, 2), v(2, 2);
    Vector w(2);
    // b has 2 entries for a 3-row U; in the second call w has 3 entries for U's 2 columns.
    EXPECT_THROW(SolveLeastSquares(u, w, v, Vector(2)), std::invalid_argument);
    EXPECT_THROW(SolveLeastSquares(u, Vector(3), v, Vector(3)), std::invalid_argument);
}

}  // namespace
}  // namespace orvane
