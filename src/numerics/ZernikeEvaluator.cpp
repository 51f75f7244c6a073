// Zernike sums over many points, sharing ρ, θ and the angular and radial powers across terms.
#include "numerics/ZernikeEvaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "core/Surface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane {
namespace {

// r[i] = √(x[i]² + y[i]²) for i < n (n even). The vector square root is the same correctly rounded
// operation as std::sqrt; written out because the errno convention of std::sqrt keeps the
// compiler from vectorising the loop.
void Distances(const double* __restrict__ x, const double* __restrict__ y, double* __restrict__ r,
               int n) {
#if defined(__SSE2__)
    for (int i = 0; i + 1 < n; i += 2) {
        __m128d vx = _mm_loadu_pd(x + i), vy = _mm_loadu_pd(y + i);
        __m128d squares = _mm_add_pd(_mm_mul_pd(vx, vx), _mm_mul_pd(vy, vy));
        _mm_storeu_pd(r + i, _mm_sqrt_pd(squares));
    }
#else
    for (int i = 0; i < n; ++i) r[i] = std::sqrt(x[i] * x[i] + y[i] * y[i]);
#endif
}

// Two doubles, one vector register on every common target (GCC/Clang vector extension):
// the kernel below keeps the whole sum of four points in a handful of them.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));

inline Pair Splat(double value) {
    return Pair{value, value};
}

// (re + i·im) ← (re + i·im)·(u + i·v)
inline void MultiplyByW(Pair& re, Pair& im, Pair u, Pair v) {
    Pair nextRe = re * u - im * v;
    im = re * v + im * u;
    re = nextRe;
}

// Adds the terms of one frequency above LargestHornerDegree to the radial sums pc and ps of
// two points: Q_p(ρ²) = R_p(ρ) ÷ ρ^m through the recurrence in the degree, from Q_m = 1 and
// Q_(m+2).
template <typename Frequency>
void AddHighDegrees(const Frequency& f, Pair r2, Pair& pc, Pair& ps) {
    const double m = f.m;
    Pair older = Splat(1.0);
    Pair old = (m + 2.0) * r2 - (m + 1.0);
    size_t next = 0;
    auto addListed = [&](int degree, Pair q) {
        if (next >= f.high.size() || f.high[next].n != degree) return;
        pc += f.high[next].cosine * q;
        ps += f.high[next].sine * q;
        ++next;
    };
    addListed(f.m, older);
    addListed(f.m + 2, old);
    int degree = f.m + 2;
    for (const RadialRecurrenceStep& step : f.steps) {
        degree += 2;
        Pair q = (step.a * r2 + step.b) * old + step.c * older;
        older = old;
        old = q;
        addListed(degree, old);
    }
}

// Dense polynomials in (u, v) of degree below kSide: coefficient of u^k·v^l at [k·kSide + l].
template <int kSide>
struct Poly2 {
    std::array<double, kSide * kSide> c{};

    double& At(int k, int l) { return c[k * kSide + l]; }
    double At(int k, int l) const { return c[k * kSide + l]; }
    // Product, dropping powers of total degree ≥ kSide (callers stay below it).
    Poly2 operator*(const Poly2& o) const {
        Poly2 p;
        for (int k = 0; k < kSide; ++k)
            for (int l = 0; k + l < kSide; ++l) {
                if (At(k, l) == 0.0) continue;
                for (int k2 = 0; k + k2 < kSide; ++k2)
                    for (int l2 = 0; k + k2 + l + l2 < kSide; ++l2)
                        p.At(k + k2, l + l2) += At(k, l) * o.At(k2, l2);
            }
        return p;
    }
    void AddScaled(const Poly2& o, double factor) {
        for (int i = 0; i < kSide * kSide; ++i) c[i] += factor * o.c[i];
    }
};

}  // namespace

ZernikeEvaluator::ZernikeEvaluator(const Zernike& set)
    : radius_(set.normalizationRadius),
      usable_(std::isfinite(set.normalizationRadius) && set.normalizationRadius > 0.0) {
    std::map<int, Frequency> byFrequency;
    std::map<int, std::map<int, HighTerm>> highByFrequency;
    for (int j = 0; j < set.Count(); ++j) {
        double c = set.coefficients.Data()[j];
        if (c == 0.0) continue;
        ZernikeTerm t = ZernikeTermOf(j);
        Frequency& f = byFrequency[t.m];
        f.m = t.m;
        if (t.n > LargestHornerDegree) {
            HighTerm& h = highByFrequency[t.m][t.n];
            h.n = t.n;
            (t.IsSine() ? h.sine : h.cosine) += c;
            continue;
        }
        std::vector<double>& poly = t.IsSine() ? f.sine : f.cosine;
        // Align by power of ρ²: coefficient i of term j multiplies (ρ²)^(k − i).
        if (static_cast<int>(poly.size()) < t.k + 1)
            poly.insert(poly.begin(), t.k + 1 - poly.size(), 0.0);
        int offset = static_cast<int>(poly.size()) - (t.k + 1);
        for (int i = 0; i <= t.k; ++i) poly[offset + i] += c * ZernikeRadialCoefficient(t, i);
    }
    for (auto& [m, f] : byFrequency) {
        size_t length = std::max({f.cosine.size(), f.sine.size(), size_t{1}});
        f.hasSine = !f.sine.empty();
        f.cosine.insert(f.cosine.begin(), length - f.cosine.size(), 0.0);
        f.sine.insert(f.sine.begin(), length - f.sine.size(), 0.0);
        auto high = highByFrequency.find(m);
        if (high != highByFrequency.end()) {
            for (auto& [n, term] : high->second) f.high.push_back(term);
            for (int p = m + 4; p <= f.high.back().n; p += 2)
                f.steps.push_back(ZernikeRadialRecurrence(p, m));
        }
        frequencies_.push_back(std::move(f));
    }
    BuildMonomials();
}

void ZernikeEvaluator::BuildMonomials() {
    using P = Poly2<kSide>;
    for (const Frequency& f : frequencies_)
        if (!f.high.empty() || f.m + 2 * (static_cast<int>(f.cosine.size()) - 1) >= kSide) return;
    P one, r2, total;
    one.At(0, 0) = 1.0;
    r2.At(2, 0) = r2.At(0, 2) = 1.0;
    for (const Frequency& f : frequencies_) {
        // The radial sums in ρ² = u² + v², lowest power first.
        P radialCos, radialSin, power = one;
        const int count = static_cast<int>(f.cosine.size());
        for (int p = 0; p < count; ++p) {
            radialCos.AddScaled(power, f.cosine[count - 1 - p]);
            radialSin.AddScaled(power, f.sine[count - 1 - p]);
            power = power * r2;
        }
        // ρ^m·cos mθ and ρ^m·sin mθ: the real and imaginary parts of (u + iv)^m.
        P re, im;
        double binomial = 1.0;
        for (int k = 0; k <= f.m; ++k) {
            const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
            (k % 2 == 0 ? re : im).At(f.m - k, k) += sign * binomial;
            binomial = binomial * (f.m - k) / (k + 1);
        }
        total.AddScaled(radialCos * re, 1.0);
        total.AddScaled(radialSin * im, 1.0);
    }
    monomials_.assign(total.c.begin(), total.c.end());
}

void ZernikeEvaluator::EvaluateBlock(const double* x, const double* y, int n, double* out) const {
    alignas(64) double u[kBlock], v[kBlock], r2[kBlock];

    // ρ = √(x² + y²) ÷ R exactly as for a single term, so that ρ² is the same argument.
    Distances(x, y, r2, n);
    const double radius = radius_, inverseRadius = 1.0 / radius_;
    for (int i = 0; i < n; ++i) {
        double rho = r2[i] / radius;
        r2[i] = rho * rho;
        u[i] = x[i] * inverseRadius;
        v[i] = y[i] * inverseRadius;
    }

    // With w = u + iv = ρ·e^(iθ), Σ_m (Pc_m·ρ^m cos mθ + Ps_m·ρ^m sin mθ) is the real part of
    // Σ_m (Pc_m − i·Ps_m)·w^m, summed by Horner's rule in w from the highest m down; Pc_m and
    // Ps_m are the radial sums of frequency m by Horner's rule in ρ². Four points at a time,
    // as two pairs (a, b), all in registers.
    const int top = frequencies_.empty() ? 0 : frequencies_.back().m;
    for (int i = 0; i < n; i += 4) {
        const Pair ua{u[i], u[i + 1]}, ub{u[i + 2], u[i + 3]};
        const Pair va{v[i], v[i + 1]}, vb{v[i + 2], v[i + 3]};
        const Pair ra{r2[i], r2[i + 1]}, rb{r2[i + 2], r2[i + 3]};
        Pair reA = Splat(0.0), imA = reA, reB = reA, imB = reA;
        int m = top;
        for (auto f = frequencies_.rbegin(); f != frequencies_.rend(); ++f) {
            for (; m > f->m; --m) {
                MultiplyByW(reA, imA, ua, va);
                MultiplyByW(reB, imB, ub, vb);
            }
            const double* bc = f->cosine.data();
            const double* bs = f->sine.data();
            const int count = static_cast<int>(f->cosine.size());
            Pair pcA = Splat(bc[0]), pcB = pcA, psA = Splat(bs[0]), psB = psA;
            if (f->hasSine) {
                for (int q = 1; q < count; ++q) {
                    const Pair cq = Splat(bc[q]), sq = Splat(bs[q]);
                    pcA = pcA * ra + cq;
                    pcB = pcB * rb + cq;
                    psA = psA * ra + sq;
                    psB = psB * rb + sq;
                }
            } else {
                for (int q = 1; q < count; ++q) {
                    const Pair cq = Splat(bc[q]);
                    pcA = pcA * ra + cq;
                    pcB = pcB * rb + cq;
                }
            }
            if (!f->high.empty()) {
                AddHighDegrees(*f, ra, pcA, psA);
                AddHighDegrees(*f, rb, pcB, psB);
            }
            reA += pcA;
            reB += pcB;
            imA -= psA;
            imB -= psB;
        }
        for (; m > 0; --m) {
            MultiplyByW(reA, imA, ua, va);
            MultiplyByW(reB, imB, ub, vb);
        }
        out[i] = reA[0];
        out[i + 1] = reA[1];
        out[i + 2] = reB[0];
        out[i + 3] = reB[1];
    }
}

double ZernikeEvaluator::At(XYPoint intrinsic) const {
    double out = 0.0;
    Evaluate(&intrinsic, 1, &out);
    return out;
}

void ZernikeEvaluator::Evaluate(const XYPoint* points, int count, double* out) const {
    if (!usable_) {
        std::fill(out, out + std::max(count, 0), InvalidPixelValue);
        return;
    }
    alignas(64) double x[kBlock], y[kBlock], z[kBlock];
    for (int start = 0; start < count; start += kBlock) {
        int n = std::min(kBlock, count - start);
        int padded = (n + 3) & ~3;
        for (int i = 0; i < padded; ++i) {
            x[i] = i < n ? points[start + i].x : 0.0;
            y[i] = i < n ? points[start + i].y : 0.0;
        }
        EvaluateBlock(x, y, padded, z);
        std::copy_n(z, n, out + start);
    }
}

void ZernikeEvaluator::EvaluatePixels(const Transform2D& t, XYPoint firstCentre, int count,
                                      double* out) const {
    if (!usable_) {
        std::fill(out, out + std::max(count, 0), InvalidPixelValue);
        return;
    }
    const auto& a = t.a;
    const double py = firstCentre.y;
    if (!monomials_.empty() && a[3] == 0.0) {
        // Level rows: v is the same for the whole row, so z is a polynomial in u alone whose
        // coefficients b[k] = Σ_l c[k][l]·v^l are taken once.
        const double inverseRadius = 1.0 / radius_;
        const double v = (a[4] * py + a[5]) * inverseRadius;
        double b[kSide];
        int top = 0;
        for (int k = 0; k < kSide; ++k) {
            double sum = 0.0;
            for (int l = kSide - 1 - k; l >= 0; --l) sum = sum * v + monomials_[k * kSide + l];
            b[k] = sum;
            if (sum != 0.0) top = k;
        }
        const double x0 = a[1] * py + a[2];
        auto u = [&](double px) { return (a[0] * px + x0) * inverseRadius; };
        // Four pixels at a time as two pairs, so that the Horner chains overlap.
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const double px = firstCentre.x + i;
            const Pair ua{u(px), u(px + 1)}, ub{u(px + 2), u(px + 3)};
            Pair za = Splat(b[top]), zb = za;
            for (int k = top - 1; k >= 0; --k) {
                const Pair bk = Splat(b[k]);
                za = za * ua + bk;
                zb = zb * ub + bk;
            }
            out[i] = za[0];
            out[i + 1] = za[1];
            out[i + 2] = zb[0];
            out[i + 3] = zb[1];
        }
        for (; i < count; ++i) {
            const double ui = u(firstCentre.x + i);
            double z = b[top];
            for (int k = top - 1; k >= 0; --k) z = z * ui + b[k];
            out[i] = z;
        }
        return;
    }
    alignas(64) double x[kBlock], y[kBlock], z[kBlock];
    for (int start = 0; start < count; start += kBlock) {
        int n = std::min(kBlock, count - start);
        int padded = (n + 3) & ~3;
        for (int i = 0; i < padded; ++i) {
            double px = firstCentre.x + (start + i);
            x[i] = a[0] * px + a[1] * py + a[2];
            y[i] = a[3] * px + a[4] * py + a[5];
        }
        EvaluateBlock(x, y, padded, z);
        std::copy_n(z, n, out + start);
    }
}

void ZernikeEvaluator::EvaluateRow(const Transform2D& t, int row, int cols, double* out) const {
    EvaluatePixels(t, {0.5, row + 0.5}, cols, out);
}

}  // namespace orvane
