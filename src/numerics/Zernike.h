// Zernike polynomials in fringe order: numbering, values, display names, the term grid, and
// the coefficient set `Zernike` with its normalization radius and Seidel quantities.
//
// Terms are numbered j = 0, 1, 2, … in the fringe (University of Arizona) order, zero-based,
// without upper limit: 0 piston, 1 and 2 tilt in x and y, 3 focus, 4 and 5 astigmatism at 0°
// and 45°, 6 and 7 coma in x and y, 8 third-order spherical, 9 and 10 trefoil, 15 fifth-order
// spherical. The polynomials are not normalised: cosine and rotationally symmetric terms have
// the value 1 at ρ = 1, θ = 0. Angles are in radians, θ measured from the intrinsic +x axis
// towards +y.
#pragma once

#include <string>

#include "core/XYPoint.h"
#include "numerics/Vector.h"

namespace orvane {

// The indices that describe term j.
struct ZernikeTerm {
    int d = 0;  // group ⌊√j⌋: group d holds the indices d² … (d + 1)² − 1
    int s = 0;  // 1 for a sine term, 0 for a cosine or rotationally symmetric term
    int m = 0;  // azimuthal frequency
    int n = 0;  // radial degree, 2d − m
    int k = 0;  // (n − m) / 2 = d − m: the radial polynomial has k + 1 terms in ρ²
    bool IsSine() const { return s == 1; }
};

// The indices of term j (j ≥ 0; a negative j throws std::invalid_argument).
ZernikeTerm ZernikeTermOf(int j);

// Radial polynomials up to this degree are evaluated by Horner's rule over their explicit
// coefficients; above it the explicit sum loses its digits to cancellation (about 1e-6 at
// degree 30, all of them by degree 46), so the stable recurrence in the degree is used.
inline constexpr int LargestHornerDegree = 20;

// The i-th coefficient (i = 0 … k) of the radial polynomial in ρ², highest power first:
// (−1)^i · (n − i)! / (i! · (d − i)! · (k − i)!), multiplying ρ^(m + 2(k − i)). Factorials are
// taken in double precision; above radial degree 170, where they overflow, the value comes
// from log-gamma (and may be infinite).
double ZernikeRadialCoefficient(const ZernikeTerm& term, int i);

// One step of the three-term recurrence of the radial polynomials of frequency m in the
// degree p (p ≥ m + 4): R_p = (a·ρ² + b)·R_(p−2) + c·R_(p−4), starting from R_m = ρ^m and
// R_(m+2) = ((m + 2)ρ² − (m + 1))·ρ^m.
struct RadialRecurrenceStep {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};
RadialRecurrenceStep ZernikeRadialRecurrence(int p, int m);

// Zj(ρ, θ) = R(ρ)·cos(mθ) (or sin(mθ) for sine terms). Up to radial degree
// LargestHornerDegree, R(ρ) = ρ^m · Σ_i coefficient(i) · ρ^(2(k − i)), summed by Horner's rule
// in ρ² from i = 0; above it by the recurrence. ρ is not clipped: values outside the unit
// circle are the polynomial's. A negative j throws std::invalid_argument.
double ZernikeValue(double rho, double theta, int j);

// The polynomial as the user sees it, with R for ρ and A for θ, e.g. 0 → "1",
// 1 → "Rcos(A)", 3 → "[2(R^2) - 1]", 7 → "[3(R^2) - 2]Rsin(A)",
// 11 → "[4(R^2) - 3](R^2)cos(2A)".
std::string ZernikeName(int j);

// Cell (u, v) of term j in the square term grid ("Zernike Transform" display, term check
// grid): cosine and symmetric terms at (d, d − m), sine terms at (d − m, d); the symmetric
// terms lie on the diagonal.
struct TermCell {
    int u = 0;
    int v = 0;
    friend bool operator==(const TermCell&, const TermCell&) = default;
};
TermCell TermGridCell(int j);
// The term in cell (u, v) (u, v ≥ 0): the inverse of TermGridCell.
int TermFromGridCell(int u, int v);
// Cells a side of the grid holding terms 0 … highestTerm: ⌈√(highestTerm + 1)⌉.
int TermGridSide(int highestTerm);

// A coefficient set: c[j] for j = 0 … Count() − 1 in the surface's intrinsic height unit
// (stored value ÷ Transform1D::intrinsicScale), and the normalization radius R in the
// intrinsic lateral units of the surface's Transform2D. The height it describes at an
// intrinsic point (x, y) is Σ c[j] · Zj(√(x² + y²) / R, atan2(y, x)). A term not fitted has
// coefficient 0. R = 0 asks a surface fit to choose the radius (DefaultNormalizationRadius);
// evaluating a set needs R > 0.
class Zernike {
public:
    Zernike() = default;  // no coefficients, radius 1
    explicit Zernike(int count, double radius = 1.0) : normalizationRadius(radius) {
        coefficients.Resize(count);
    }

    int Count() const { return coefficients.Size(); }
    void Resize(int count) { coefficients.Resize(count); }  // new coefficients are 0
    double& operator[](int j) { return coefficients[j]; }   // checked index
    double operator[](int j) const { return coefficients[j]; }

    // Σ c[j] · Zj at one intrinsic point, term by term (ZernikeEvaluator does many points).
    double ValueAt(XYPoint intrinsic) const;

    // Seidel quantities; each returns InvalidPixelValue (4294967295.0) when the set has fewer
    // coefficients than it needs. Angles in radians.
    double Piston() const;                // c0                      (1 coefficient)
    double TiltMagnitude() const;         // √(c1² + c2²)             (3)
    double TiltAngle() const;             // atan2(c2, c1)           (3)
    double Focus() const;                 // 2·c3, uncorrected       (4)
    double AstigmatismMagnitude() const;  // 2·√(c4² + c5²)           (6)
    double AstigmatismAngle() const;      // 0.5·atan2(c5, c4)       (6)
    double ComaMagnitude() const;         // 3·√(c6² + c7²)           (8)
    double ComaAngle() const;             // atan2(c7, c6)           (8)
    double Spherical() const;             // 6·c8                    (9)

    friend bool operator==(const Zernike&, const Zernike&) = default;

    Vector coefficients;
    double normalizationRadius = 1.0;
};

}  // namespace orvane
