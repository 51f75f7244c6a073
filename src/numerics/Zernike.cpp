// Zernike polynomials: fringe numbering, radial polynomials, names, term grid, Seidel values.
#include "numerics/Zernike.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "core/Surface.h"
#include "platform/Format.h"

namespace orvane {
namespace {

// Above this radial degree the factorials overflow a double.
constexpr int kLargestFactorial = 170;

// Built once at compile time: f[i] = i! for i = 0 … 170, the largest factorial a double holds.
constexpr std::array<double, kLargestFactorial + 1> kFactorials = [] {
    std::array<double, kLargestFactorial + 1> f{};
    f[0] = 1.0;
    for (int i = 1; i <= kLargestFactorial; ++i) f[i] = f[i - 1] * i;
    return f;
}();

// Magnitude of a radial coefficient: (n − i)! / (i! · (d − i)! · (k − i)!).
double CoefficientMagnitude(const ZernikeTerm& t, int i) {
    // Since 0 ≤ i ≤ k ≤ d ≤ n, every index n − i, i, d − i and k − i stays within the table when n
    // ≤ 170; above that, lgamma(x + 1) = ln x! gives the same ratio as an exponential of a
    // difference of logs.
    if (t.n <= kLargestFactorial)
        return kFactorials[t.n - i] /
               (kFactorials[i] * kFactorials[t.d - i] * kFactorials[t.k - i]);
    return std::exp(std::lgamma(t.n - i + 1.0) - std::lgamma(i + 1.0) - std::lgamma(t.d - i + 1.0) -
                    std::lgamma(t.k - i + 1.0));
}

// R_n^m(ρ) = ρ^m · Q(ρ²), with Q carried through the recurrence in the degree.
double RadialByRecurrence(int n, int m, double rho) {
    // Q starts as Q_m = 1 (older) and Q_(m+2) (old); with n == m the loop never runs and the
    // result is ρ^m, and with n == m + 2 it returns ρ^m·((m + 2)ρ² − (m + 1)), e.g. m = 0 gives
    // 2ρ² − 1.
    double r2 = rho * rho;
    double older = 1.0;
    double old = (m + 2.0) * r2 - (m + 1.0);
    if (n == m) old = 1.0;
    for (int p = m + 4; p <= n; p += 2) {
        RadialRecurrenceStep step = ZernikeRadialRecurrence(p, m);
        double next = (step.a * r2 + step.b) * old + step.c * older;
        older = old;
        old = next;
    }
    return std::pow(rho, m) * old;
}

double RadialValue(const ZernikeTerm& t, double rho) {
    if (t.n > LargestHornerDegree) return RadialByRecurrence(t.n, t.m, rho);
    // Coefficient 0 belongs to the highest power, so Horner starts there; j = 3 (n = 2, k = 1)
    // gives 2·ρ² − 1.
    double r2 = rho * rho;
    double sum = ZernikeRadialCoefficient(t, 0);
    for (int i = 1; i <= t.k; ++i) sum = sum * r2 + ZernikeRadialCoefficient(t, i);
    return std::pow(rho, t.m) * sum;
}

}  // namespace

ZernikeTerm ZernikeTermOf(int j) {
    if (j < 0) throw std::invalid_argument("Zernike term index is negative");
    // The double square root can be off by one for large j; the two loops correct d to the exact
    // ⌊√j⌋, in 64 bits so (d + 1)² cannot overflow. Example j = 7: d = 2, s = 1, m = 1, n = 3, k =
    // 1.
    int64_t jj = j;
    int64_t d = static_cast<int64_t>(std::sqrt(static_cast<double>(j)));
    while (d * d > jj) --d;
    while ((d + 1) * (d + 1) <= jj) ++d;
    ZernikeTerm t;
    t.d = static_cast<int>(d);
    t.s = static_cast<int>((d % 2) ^ (jj % 2));
    t.m = static_cast<int>((d * (d + 2) + t.s - jj) / 2);
    t.n = 2 * t.d - t.m;
    t.k = t.d - t.m;
    return t;
}

double ZernikeRadialCoefficient(const ZernikeTerm& term, int i) {
    double magnitude = CoefficientMagnitude(term, i);
    // Odd i carry the minus sign of (−1)^i.
    return i % 2 == 0 ? magnitude : -magnitude;
}

RadialRecurrenceStep ZernikeRadialRecurrence(int degree, int frequency) {
    // Kintner's recurrence: K1·R_p = (K2·ρ² + K3)·R_(p−2) + K4·R_(p−4).
    double p = degree, q = frequency;
    // Called with p ≥ m + 4, so p + q, p − q and p − 2 are all positive and k1 is never zero.
    double k1 = (p + q) * (p - q) * (p - 2.0) / 2.0;
    double k2 = 2.0 * p * (p - 1.0) * (p - 2.0);
    double k3 = -q * q * (p - 1.0) - p * (p - 1.0) * (p - 2.0);
    double k4 = -p * (p + q - 2.0) * (p - q - 2.0) / 2.0;
    return {k2 / k1, k3 / k1, k4 / k1};
}

double ZernikeValue(double rho, double theta, int j) {
    ZernikeTerm t = ZernikeTermOf(j);
    double radial = RadialValue(t, rho);
    double angle = t.m * theta;
    return radial * (t.IsSine() ? std::sin(angle) : std::cos(angle));
}

std::string ZernikeName(int j) {
    ZernikeTerm t = ZernikeTermOf(j);
    std::string radial;
    if (t.k > 0) radial += "[";
    // A coefficient of 1 is printed only on the constant term: for j = 3 this builds "[2(R^2) -
    // 1]".
    for (int i = 0; i <= t.k; ++i) {
        if (i > 0) radial += i % 2 == 1 ? " - " : " + ";
        double coefficient = CoefficientMagnitude(t, i);
        int power = 2 * (t.k - i);
        if (!(coefficient == 1.0 && power > 0)) radial += Format("%.0f", coefficient);
        if (power > 0) radial += Format("(R^%i)", power);
    }
    if (t.k > 0) radial += "]";

    const char* function = t.IsSine() ? "sin" : "cos";
    std::string angular;
    if (t.m == 1)
        angular = Format("R%s(A)", function);
    else if (t.m > 1)
        angular = Format("(R^%i)%s(%iA)", t.m, function, t.m);

    // A bare radial "1" is dropped before an angular part, so j = 1 reads "Rcos(A)", while j = 0
    // keeps "1".
    if (radial == "1" && !angular.empty()) radial.clear();
    return radial + angular;
}

TermCell TermGridCell(int j) {
    ZernikeTerm t = ZernikeTermOf(j);
    // Example j = 7 (sine, d = 2, m = 1) lies at (1, 2), and j = 6 (cosine) at (2, 1).
    if (t.IsSine()) return {t.d - t.m, t.d};
    return {t.d, t.d - t.m};
}

int TermFromGridCell(int u, int v) {
    if (u < 0 || v < 0) throw std::invalid_argument("Zernike grid cell is negative");
    // c − 1 is the group d; the diagonal holds c² − 1, e.g. (2, 2) → 8, and off the diagonal (2,
    // 1) → 6 and (1, 2) → 7.
    int c = (u > v ? u : v) + 1;
    if (u == v) return c * c - 1;
    if (v < u) return c * c + 2 * (v - u) - 1;
    return c * c + 2 * (u - v);
}

int TermGridSide(int highestTerm) {
    if (highestTerm < 0) return 0;
    // The count is taken in 64 bits so highestTerm = INT_MAX does not overflow; the loops make
    // side the exact ceiling root, e.g. 8 → 3, 9 → 4.
    int64_t count = static_cast<int64_t>(highestTerm) + 1;
    int64_t side = static_cast<int64_t>(std::sqrt(static_cast<double>(count)));
    while (side * side < count) ++side;
    while (side > 0 && (side - 1) * (side - 1) >= count) --side;
    return static_cast<int>(side);
}

double Zernike::ValueAt(XYPoint p) const {
    double rho = std::sqrt(p.x * p.x + p.y * p.y) / normalizationRadius;
    double theta = std::atan2(p.y, p.x);
    double sum = 0.0;
    // Each call decodes every term again through ZernikeTermOf; terms with coefficient 0 are
    // skipped.
    for (int j = 0; j < Count(); ++j) {
        double c = coefficients.Data()[j];
        if (c != 0.0) sum += c * ZernikeValue(rho, theta, j);
    }
    return sum;
}

double Zernike::Piston() const {
    // Each Seidel value checks Count() before indexing, so the checked operator[] never throws
    // here.
    return Count() < 1 ? InvalidPixelValue : coefficients[0];
}

double Zernike::TiltMagnitude() const {
    return Count() < 3
               ? InvalidPixelValue
               : std::sqrt(coefficients[1] * coefficients[1] + coefficients[2] * coefficients[2]);
}

double Zernike::TiltAngle() const {
    return Count() < 3 ? InvalidPixelValue : std::atan2(coefficients[2], coefficients[1]);
}

double Zernike::Focus() const {
    return Count() < 4 ? InvalidPixelValue : 2.0 * coefficients[3];
}

double Zernike::AstigmatismMagnitude() const {
    return Count() < 6 ? InvalidPixelValue
                       : 2.0 * std::sqrt(coefficients[4] * coefficients[4] +
                                         coefficients[5] * coefficients[5]);
}

double Zernike::AstigmatismAngle() const {
    // Astigmatism varies as cos 2θ, so halving the atan2 gives the axis angle.
    return Count() < 6 ? InvalidPixelValue : 0.5 * std::atan2(coefficients[5], coefficients[4]);
}

double Zernike::ComaMagnitude() const {
    return Count() < 8 ? InvalidPixelValue
                       : 3.0 * std::sqrt(coefficients[6] * coefficients[6] +
                                         coefficients[7] * coefficients[7]);
}

double Zernike::ComaAngle() const {
    return Count() < 8 ? InvalidPixelValue : std::atan2(coefficients[7], coefficients[6]);
}

double Zernike::Spherical() const {
    // 6·c8 comes from the ρ⁴ coefficient of term 8, whose radial polynomial is 6ρ⁴ − 6ρ² + 1.
    return Count() < 9 ? InvalidPixelValue : 6.0 * coefficients[8];
}

}  // namespace orvane
