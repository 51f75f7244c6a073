// The decomposition and the least-squares solution against Eigen's SVD on ill-conditioned
// matrices: graded singular values, and Zernike designs about an origin far off the map.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "numerics/Svd.h"
#include "numerics/ZernikeFit.h"
#include "platform/LongOperation.h"

namespace orvane {
namespace {

Eigen::MatrixXd ToEigen(const Matrix& a) {
    Eigen::MatrixXd e(a.Rows(), a.Cols());
    for (int r = 0; r < a.Rows(); ++r)
        for (int c = 0; c < a.Cols(); ++c) e(r, c) = a(r, c);
    return e;
}

Matrix FromEigen(const Eigen::MatrixXd& e) {
    Matrix a(static_cast<int>(e.rows()), static_cast<int>(e.cols()));
    for (int r = 0; r < a.Rows(); ++r)
        for (int c = 0; c < a.Cols(); ++c) a(r, c) = e(r, c);
    return a;
}

Eigen::VectorXd ToEigen(const Vector& v) {
    Eigen::VectorXd e(v.Size());
    for (int i = 0; i < v.Size(); ++i) e[i] = v[i];
    return e;
}

// ‖a·x − b‖ with the products summed in long double, so that the comparison at 1e-9 measures
// the solutions and not the rounding of this sum.
double ResidualNorm(const Eigen::MatrixXd& a, const Eigen::VectorXd& x, const Eigen::VectorXd& b) {
    long double sum = 0.0L;
    for (Eigen::Index r = 0; r < a.rows(); ++r) {
        long double f = -static_cast<long double>(b[r]);
        for (Eigen::Index c = 0; c < a.cols(); ++c)
            f += static_cast<long double>(a(r, c)) * static_cast<long double>(x[c]);
        sum += f * f;
    }
    return static_cast<double>(std::sqrt(sum));
}

struct Solution {
    std::vector<double> singularValues;  // largest first
    Eigen::VectorXd x;
};

// Our path, as the fits take it: Svd, DiscardSmallSingularValues, SolveLeastSquares.
Solution SolveOurs(const Matrix& a, const Vector& b) {
    Matrix u, v;
    Vector w;
    NullLongOperation progress;
    EXPECT_TRUE(u.Svd(a, w, v, progress));
    Solution s;
    s.singularValues = w.Values();
    std::sort(s.singularValues.begin(), s.singularValues.end(), std::greater<>());
    DiscardSmallSingularValues(w);
    s.x = ToEigen(SolveLeastSquares(u, w, v, b));
    return s;
}

// The reference: Eigen's two-sided Jacobi SVD after a column-pivoted QR, its most accurate
// decomposition, with the same cutoff of 1e-10 of the largest singular value.
Solution SolveReference(const Eigen::MatrixXd& a, const Eigen::VectorXd& b) {
    Eigen::JacobiSVD<Eigen::MatrixXd, Eigen::ColPivHouseholderQRPreconditioner> svd(
        a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    svd.setThreshold(SingularValueCutoff);
    Solution s;
    s.singularValues.assign(svd.singularValues().data(),
                            svd.singularValues().data() + svd.singularValues().size());
    s.x = svd.solve(b);
    return s;
}

void ExpectSameSolution(const Eigen::MatrixXd& a, const Eigen::VectorXd& b, const Solution& ours,
                        const Solution& reference) {
    ASSERT_EQ(ours.singularValues.size(), reference.singularValues.size());
    const double largest = reference.singularValues.front();
    for (size_t i = 0; i < ours.singularValues.size(); ++i)
        EXPECT_NEAR(ours.singularValues[i], reference.singularValues[i], 1e-12 * largest)
            << "singular value " << i;
    const double residual = ResidualNorm(a, ours.x, b);
    const double optimum = ResidualNorm(a, reference.x, b);
    EXPECT_NEAR(residual / optimum, 1.0, 1e-9) << residual << " against " << optimum;
}

struct ConditionCase {
    double condition;
    int rows;
    int cols;
};

TEST(SvdAccuracyTest, MatchesTheReferenceFromCondition1e2To1e10) {
    // A = U₀·diag(σ)·V₀ᵀ with random orthonormal U₀, V₀ and σ falling geometrically from 1 to
    // 1/condition (the last condition just under 1e10, so that rounding cannot push the smallest
    // value across the cutoff). 240 × 24 takes the QR path, 40 × 24 the direct one.
    // b = U₀·β + r: r of norm 1 orthogonal to the columns of A (the optimal residual), β of 1e-4
    // along every left singular vector. A singular value that is wrong by 1e-8 changes the
    // residual by far more than 1e-9, while the solution (up to 1e6 at condition 1e10) is held
    // in double precision without its rounding moving the residual by as much.
    const std::vector<ConditionCase> cases = {
        {1e2, 240, 24}, {1e4, 240, 24}, {1e6, 240, 24}, {1e8, 240, 24}, {0.99e10, 240, 24},
        {1e2, 40, 24},  {1e4, 40, 24},  {1e6, 40, 24},  {1e8, 40, 24},  {0.99e10, 40, 24},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE("condition " + std::to_string(c.condition) + ", " + std::to_string(c.rows) +
                     " x " + std::to_string(c.cols));
        std::mt19937 gen(1);
        std::uniform_real_distribution<double> dist(-1.0, 1.0);
        auto random = [&](int rows, int cols) {
            Eigen::MatrixXd g(rows, cols);
            for (int r = 0; r < rows; ++r)
                for (int k = 0; k < cols; ++k) g(r, k) = dist(gen);
            return g;
        };
        Eigen::MatrixXd u0 =
            Eigen::HouseholderQR<Eigen::MatrixXd>(random(c.rows, c.cols)).householderQ() *
            Eigen::MatrixXd::Identity(c.rows, c.cols);
        Eigen::MatrixXd v0 =
            Eigen::HouseholderQR<Eigen::MatrixXd>(random(c.cols, c.cols)).householderQ();
        Eigen::VectorXd sigma(c.cols);
        for (int i = 0; i < c.cols; ++i) sigma[i] = std::pow(c.condition, -i / (c.cols - 1.0));
        Eigen::MatrixXd a = u0 * sigma.asDiagonal() * v0.transpose();
        Eigen::VectorXd g = random(c.rows, 1);
        Eigen::VectorXd r = g - u0 * (u0.transpose() * g);
        Eigen::VectorXd b = u0 * (1e-4 * random(c.cols, 1)) + r / r.norm();

        Vector bOurs(c.rows);
        for (int i = 0; i < c.rows; ++i) bOurs[i] = b[i];
        ExpectSameSolution(a, b, SolveOurs(FromEigen(a), bOurs), SolveReference(a, b));
    }
}

// The design of a 36-term fit (or more) to a disc of 10 mm radius whose centre lies `offset` mm
// from the origin, sampled on a `grid` × `grid` lattice, with a smooth surface and a ripple.
ZernikeFit OffCentreDesign(int terms, int grid, double offset) {
    std::vector<int> indices(static_cast<size_t>(terms));
    for (int i = 0; i < terms; ++i) indices[static_cast<size_t>(i)] = i;
    ZernikeFit fit;
    fit.SetTerms(indices);
    constexpr double kRadius = 10.0;
    std::vector<std::array<double, 3>> points;
    double normalization = 0.0;
    for (int i = 0; i < grid; ++i)
        for (int j = 0; j < grid; ++j) {
            double u = kRadius * (2.0 * (i + 0.5) / grid - 1.0);
            double v = kRadius * (2.0 * (j + 0.5) / grid - 1.0);
            if (u * u + v * v > kRadius * kRadius) continue;
            double height = 0.3 * u * u - 0.2 * u * v + 0.05 * std::sin(3 * u) * std::cos(2 * v) +
                            0.01 * std::cos(17 * u + 5 * v);
            points.push_back({offset + u, v, height});
            normalization = std::max(normalization, std::hypot(offset + u, v));
        }
    for (const auto& p : points)
        fit.AddPoint(std::hypot(p[0], p[1]) / normalization, std::atan2(p[1], p[0]), p[2]);
    return fit;
}

TEST(SvdAccuracyTest, FitsZernikeTermsAboutAnOriginFarOutsideTheMap) {
    // 36 terms, 1313 points, origin 20 mm from the centre of a 10 mm disc: a condition of 3.7e9
    // with no singular value within a factor 2 of the cutoff. A decomposition that counted
    // everything under 6e-8 of the norm as zero left a residual 0.9 % above the optimum here.
    ZernikeFit fit = OffCentreDesign(36, 41, 20.0);
    Eigen::MatrixXd a = ToEigen(fit.Design());
    Eigen::VectorXd b = ToEigen(fit.Values());
    Solution reference = SolveReference(a, b);
    ASSERT_GT(reference.singularValues.front() / reference.singularValues.back(), 1e9);
    ExpectSameSolution(a, b, SolveOurs(fit.Design(), fit.Values()), reference);
}

TEST(SvdAccuracyTest, ConvergesWhenSmallSingularValuesLieUnderLargeOnes) {
    // 300 terms on 749 points 20 mm off: singular values from 1 down to 1e-17 of the largest.
    // The shift of a QR sweep is lost against the large elements; with ordinary sweeps the
    // first small value needs more than 30 of them (the others then one or two each).
    ZernikeFit fit = OffCentreDesign(300, 31, 20.0);
    const Matrix& design = fit.Design();
    ASSERT_EQ(design.Rows(), 749);
    Matrix u, v;
    Vector w;
    NullLongOperation progress;
    ASSERT_TRUE(u.Svd(design, w, v, progress));

    Eigen::VectorXd reference = Eigen::BDCSVD<Eigen::MatrixXd>(ToEigen(design)).singularValues();
    std::vector<double> ours = w.Values();
    std::sort(ours.begin(), ours.end(), std::greater<>());
    double worst = 0.0;
    for (size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::fabs(ours[i] - reference[static_cast<Eigen::Index>(i)]));
    EXPECT_LT(worst, 1e-12 * reference[0]);

    // A = U·diag(w)·Vᵀ to rounding.
    double error = 0.0, largest = 0.0;
    for (int r = 0; r < design.Rows(); ++r)
        for (int c = 0; c < design.Cols(); ++c) {
            double sum = 0.0;
            for (int k = 0; k < design.Cols(); ++k) sum += u(r, k) * w[k] * v(c, k);
            error = std::max(error, std::fabs(sum - design(r, c)));
            largest = std::max(largest, std::fabs(design(r, c)));
        }
    EXPECT_LT(error, 1e-12 * largest);
}

}  // namespace
}  // namespace orvane
