// Fast evaluation of a Zernike coefficient set at many points: whole pixel rows or point lists.
#pragma once

#include <vector>

#include "core/Transform2D.h"
#include "core/XYPoint.h"
#include "numerics/Zernike.h"

namespace orvane {

// Evaluates z(x, y) = Σ_j c[j] · Zj(√(x² + y²) / R, atan2(y, x)) for one coefficient set at
// intrinsic points (x, y), in the set's height unit (intrinsic heights; multiply by the
// surface's Transform1D::intrinsicScale for stored values).
//
// Built once per set, it groups the terms by azimuthal frequency m and combines the radial
// parts of one m into two polynomials in ρ² (cosine and sine part). Per point it computes
// ρ = √(x² + y²) ÷ R once, the radial sums by Horner's rule in ρ², and their angular factors
// ρ^m·cos mθ, ρ^m·sin mθ as powers of w = (x + iy) ÷ R, by Horner's rule in w. Terms above
// radial degree LargestHornerDegree are carried by the three-term recurrence in the degree.
// The cost per point is about one multiply-add per term whatever the number of terms; a
// 36-term surface costs about twice one degree-12 radial polynomial per pixel. Results agree
// with the term-by-term sum (Zernike::ValueAt) to rounding.
//
// The normalization radius must be a positive finite number; otherwise IsUsable() is false
// and every value is InvalidPixelValue. The object does not refer to the set after
// construction; it is immutable and may be used from several threads.
class ZernikeEvaluator {
public:
    explicit ZernikeEvaluator(const Zernike& set);

    bool IsUsable() const { return usable_; }

    // z at one intrinsic point.
    double At(XYPoint intrinsic) const;

    // z at `count` intrinsic points; out[i] belongs to points[i].
    void Evaluate(const XYPoint* points, int count, double* out) const;

    // z at the centres of the pixels of one grid row: pixel (row, c) for c = 0 … cols − 1,
    // centre (c + 0.5, row + 0.5) taken to intrinsic coordinates with the affine coefficients
    // of `t` (as Transform2D::ToIntrinsic). `out` receives `cols` values.
    void EvaluateRow(const Transform2D& t, int row, int cols, double* out) const;

    // z at `count` pixel positions along one row of a grid: (firstCentre.x + i, firstCentre.y)
    // for i = 0 … count − 1, in pixel coordinates of `t`, taken to intrinsic coordinates as
    // Transform2D::ToIntrinsic does. For rows of a grown or shifted grid, e.g. the centres
    // (j + ox + 0.5, i + oy + 0.5) of a stitched grid whose origin is old pixel (ox, oy).
    //
    // When the set's terms are all of radial degree RowPolynomialDegree or less and the rows
    // of `t` are level (intrinsic y constant along a row), the sum is taken as one polynomial
    // in u = x ÷ R whose coefficients are fixed per row: a handful of multiply-adds per pixel
    // and no square root. It agrees with the general path to about 1e-13 of the largest
    // coefficient (the monomial form of these low degrees has coefficients of at most 20).
    void EvaluatePixels(const Transform2D& t, XYPoint firstCentre, int count, double* out) const;

    static constexpr int RowPolynomialDegree = 6;

private:
    // Points are prepared in blocks of this many (coordinates, ρ², w), then summed four at a
    // time.
    static constexpr int kBlock = 128;
    struct HighTerm {
        int n = 0;
        double cosine = 0.0;  // coefficient of the cosine term of degree n (0 if none)
        double sine = 0.0;
    };
    struct Frequency {
        int m = 0;
        // Coefficients of ρ^(2p), highest power first, of the cosine and the sine terms; both
        // padded to the same length with leading zeros so that one loop sums both.
        std::vector<double> cosine;
        std::vector<double> sine;
        bool hasSine = false;
        std::vector<HighTerm> high;  // terms above LargestHornerDegree, by increasing degree
        std::vector<RadialRecurrenceStep> steps;  // for degrees m + 4, m + 6, … up to the last
    };

    // Fills monomials_ when every term is of low enough degree.
    void BuildMonomials();
    // z at the n intrinsic points (x[i], y[i]), n a multiple of 4 and at most kBlock.
    void EvaluateBlock(const double* x, const double* y, int n, double* out) const;

    static constexpr int kSide = RowPolynomialDegree + 1;
    // Coefficient of u^k·v^l (u = x ÷ R, v = y ÷ R) at [k·kSide + l], k + l ≤ RowPolynomialDegree;
    // empty when a term's degree is higher.
    std::vector<double> monomials_;

    std::vector<Frequency> frequencies_;  // by increasing m, only those with terms
    double radius_ = 1.0;
    bool usable_ = false;
};

}  // namespace orvane
