// Zernike polynomials computed independently of the library, for the tests: the fringe
// order built group by group, the closed-form radial polynomials, and a radial recurrence.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace orvane::zernike_reference {

// One polynomial as (radial degree, azimuthal frequency, sine or not).
struct Mode {
    int n;
    int m;
    bool sine;
};

// The fringe order built group by group: group g holds the modes with (n + m) / 2 = g, with m
// falling from g to 1 (cosine before sine) and the symmetric mode (2g, 0) last.
inline std::vector<Mode> FringeOrder(int count) {
    std::vector<Mode> modes;
    for (int g = 0; static_cast<int>(modes.size()) < count; ++g) {
        for (int m = g; m >= 1; --m) {
            modes.push_back({2 * g - m, m, false});
            modes.push_back({2 * g - m, m, true});
        }
        modes.push_back({2 * g, 0, false});
    }
    modes.resize(count);
    return modes;
}

inline int64_t Factorial(int n) {
    int64_t f = 1;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

// Coefficient of ρ^(n − 2s) in R_n^m: (−1)^s (n − s)! / (s! ((n + m)/2 − s)! ((n − m)/2 − s)!).
inline int64_t RadialCoefficient(int n, int m, int s) {
    int64_t c =
        Factorial(n - s) / (Factorial(s) * Factorial((n + m) / 2 - s) * Factorial((n - m) / 2 - s));
    return s % 2 == 0 ? c : -c;
}

// The closed form summed power by power, and the sum of the magnitudes of its terms (the scale
// of the rounding error any evaluation makes).
inline double ClosedForm(const Mode& mode, double rho, double theta, double* scale = nullptr) {
    double radial = 0.0, magnitude = 0.0;
    for (int s = 0; s <= (mode.n - mode.m) / 2; ++s) {
        double term = RadialCoefficient(mode.n, mode.m, s) * std::pow(rho, mode.n - 2 * s);
        radial += term;
        magnitude += std::fabs(term);
    }
    if (scale) *scale = magnitude;
    double angle = mode.m * theta;
    return radial * (mode.sine ? std::sin(angle) : std::cos(angle));
}

// R_n^m for every n, m ≤ maxN by the recurrence R_n^m = ρ(R_(n−1)^|m−1| + R_(n−1)^(m+1)) −
// R_(n−2)^m (a different route from the one the library takes for high degrees).
inline std::vector<std::vector<double>> RadialTable(int maxN, double rho) {
    std::vector<std::vector<double>> r(maxN + 1, std::vector<double>(maxN + 2, 0.0));
    r[0][0] = 1.0;
    for (int n = 1; n <= maxN; ++n) {
        for (int m = n % 2; m <= n; m += 2) {
            if (m == n) {
                r[n][m] = std::pow(rho, n);
                continue;
            }
            double down = n >= 2 ? r[n - 2][m] : 0.0;
            r[n][m] = rho * (r[n - 1][std::abs(m - 1)] + r[n - 1][m + 1]) - down;
        }
    }
    return r;
}

// Fringe index of (n, m, sine): the group is (n + m) / 2, and within it the index falls by two
// per unit of m from the symmetric term at g(g + 2).
inline int FringeIndex(int n, int m, bool sine) {
    int g = (n + m) / 2;
    return g * (g + 2) - 2 * m + (sine ? 1 : 0);
}

// Σ c[j] · Zj(|p| / radius, atan2(p.y, p.x)) from the closed form (terms of degree ≤ 20).
inline double ClosedFormSum(const std::vector<double>& c, double radius, double x, double y) {
    std::vector<Mode> modes = FringeOrder(static_cast<int>(c.size()));
    double rho = std::sqrt(x * x + y * y) / radius, theta = std::atan2(y, x), sum = 0.0;
    for (size_t j = 0; j < c.size(); ++j)
        if (c[j] != 0.0) sum += c[j] * ClosedForm(modes[j], rho, theta);
    return sum;
}

}  // namespace orvane::zernike_reference
