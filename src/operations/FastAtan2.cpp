// atan2 from a rational approximation of atan on [0, 0.66] and octant reduction.
#include "operations/FastAtan2.h"

#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvane {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kQuarterPi = std::numbers::pi / 4;
// The rounding error of π/4 in double precision, added back where π/4 enters a sum.
constexpr double kQuarterPiLow = 3.061616997868382943065e-17;

// atan(t) = t + t·z·P(z)/Q(z), z = t², for |t| ≤ 0.66 (the classic double-precision rational
// approximation).
inline double AtanSmall(double t) {
    const double z = t * t;
    const double p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z -
                       7.500855792314704667340e1) *
                          z -
                      1.228866684490136173410e2) *
                         z -
                     6.485021904942025371773e1;
    const double q = ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z +
                       4.328810604912902668951e2) *
                          z +
                      4.853903996359136964868e2) *
                         z +
                     1.945506571482613964425e2;
    return t + t * (z * p / q);
}

// Every branch is a selection between values computed on both sides, so that a loop over
// many arguments runs with vector instructions and without mispredicted branches.
inline double Atan2One(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const bool steep = ay > ax;
    const double big = steep ? ay : ax, small = steep ? ax : ay;
    // t = small / big in [0, 1]; above 0.66 use atan t = π/4 + atan((small − big) / (small +
    // big)), whose numerator is exact (small and big are within a factor of 2). One division.
    const bool reduce = small > 0.66 * big;
    const double u = (reduce ? small - big : small) / (reduce ? small + big : (big > 0.0 ? big : 1.0));
    const double a = AtanSmall(u);
    const double reduced = (a + kQuarterPiLow) + kQuarterPi;
    double r = reduce ? reduced : a;
    const double turned = kHalfPi - r;
    r = steep ? turned : r;
    const double mirrored = kPi - r;
    r = std::signbit(x) ? mirrored : r;
    return std::copysign(r, y);
}

#if defined(__SSE2__)
// The same computation on two lanes at a time, operation for operation, so that each lane
// gives exactly Atan2One's result.
inline __m128d Select(__m128d mask, __m128d a, __m128d b) {
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

inline __m128d Atan2Two(__m128d y, __m128d x) {
    const __m128d sign = _mm_set1_pd(-0.0), one = _mm_set1_pd(1.0);
    const __m128d ax = _mm_andnot_pd(sign, x), ay = _mm_andnot_pd(sign, y);
    const __m128d steep = _mm_cmpgt_pd(ay, ax);
    const __m128d big = Select(steep, ay, ax), small = Select(steep, ax, ay);
    const __m128d reduce = _mm_cmpgt_pd(small, _mm_mul_pd(_mm_set1_pd(0.66), big));
    const __m128d plainBig = Select(_mm_cmpgt_pd(big, _mm_setzero_pd()), big, one);
    const __m128d u = _mm_div_pd(Select(reduce, _mm_sub_pd(small, big), small),
                                 Select(reduce, _mm_add_pd(small, big), plainBig));
    const __m128d z = _mm_mul_pd(u, u);
    __m128d p = _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(-8.750608600031904122785e-1), z),
                           _mm_set1_pd(1.615753718733365076637e1));
    p = _mm_sub_pd(_mm_mul_pd(p, z), _mm_set1_pd(7.500855792314704667340e1));
    p = _mm_sub_pd(_mm_mul_pd(p, z), _mm_set1_pd(1.228866684490136173410e2));
    p = _mm_sub_pd(_mm_mul_pd(p, z), _mm_set1_pd(6.485021904942025371773e1));
    __m128d q = _mm_add_pd(z, _mm_set1_pd(2.485846490142306297962e1));
    q = _mm_add_pd(_mm_mul_pd(q, z), _mm_set1_pd(1.650270098316988542046e2));
    q = _mm_add_pd(_mm_mul_pd(q, z), _mm_set1_pd(4.328810604912902668951e2));
    q = _mm_add_pd(_mm_mul_pd(q, z), _mm_set1_pd(4.853903996359136964868e2));
    q = _mm_add_pd(_mm_mul_pd(q, z), _mm_set1_pd(1.945506571482613964425e2));
    const __m128d a = _mm_add_pd(u, _mm_mul_pd(u, _mm_div_pd(_mm_mul_pd(z, p), q)));
    const __m128d reduced =
        _mm_add_pd(_mm_add_pd(a, _mm_set1_pd(kQuarterPiLow)), _mm_set1_pd(kQuarterPi));
    __m128d r = Select(reduce, reduced, a);
    r = Select(steep, _mm_sub_pd(_mm_set1_pd(kHalfPi), r), r);
    // Lanes whose x has its sign bit set: the high word's sign spread over the lane.
    const __m128d negative = _mm_castsi128_pd(
        _mm_shuffle_epi32(_mm_srai_epi32(_mm_castpd_si128(x), 31), _MM_SHUFFLE(3, 3, 1, 1)));
    r = Select(negative, _mm_sub_pd(_mm_set1_pd(kPi), r), r);
    return _mm_or_pd(_mm_andnot_pd(sign, r), _mm_and_pd(sign, y));
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define ORVANE_HAS_AVX2_CLONE 1
// Four lanes with the 256-bit instructions of processors that have them, operation for
// operation as Atan2One (no fused multiply-add), so that each lane gives exactly its result.
using Quad = double __attribute__((vector_size(4 * sizeof(double))));
using QuadBits = long long __attribute__((vector_size(4 * sizeof(long long))));

__attribute__((target("avx2"))) void Atan2RowAvx2(const double* y, const double* x, double* out,
                                                   size_t n) {
    const QuadBits signBit = QuadBits{} + static_cast<long long>(0x8000000000000000ULL);
    const Quad one = Quad{} + 1.0, zero = Quad{};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Quad vy, vx;
        std::memcpy(&vy, y + i, sizeof vy);
        std::memcpy(&vx, x + i, sizeof vx);
        const Quad ax = reinterpret_cast<Quad>(reinterpret_cast<QuadBits>(vx) & ~signBit);
        const Quad ay = reinterpret_cast<Quad>(reinterpret_cast<QuadBits>(vy) & ~signBit);
        const QuadBits steep = ay > ax;
        const Quad big = steep ? ay : ax, small = steep ? ax : ay;
        const QuadBits reduce = small > 0.66 * big;
        const Quad plainBig = big > zero ? big : one;
        const Quad u = (reduce ? small - big : small) / (reduce ? small + big : plainBig);
        const Quad z = u * u;
        const Quad p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z -
                         7.500855792314704667340e1) *
                            z -
                        1.228866684490136173410e2) *
                           z -
                       6.485021904942025371773e1;
        const Quad q = ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z +
                         4.328810604912902668951e2) *
                            z +
                        4.853903996359136964868e2) *
                           z +
                       1.945506571482613964425e2;
        const Quad a = u + u * (z * p / q);
        const Quad reduced = (a + kQuarterPiLow) + kQuarterPi;
        Quad r = reduce ? reduced : a;
        r = steep ? kHalfPi - r : r;
        r = (reinterpret_cast<QuadBits>(vx) < 0) ? kPi - r : r;
        const Quad result = reinterpret_cast<Quad>((reinterpret_cast<QuadBits>(r) & ~signBit) |
                                                   (reinterpret_cast<QuadBits>(vy) & signBit));
        std::memcpy(out + i, &result, sizeof result);
    }
    for (; i < n; ++i) out[i] = Atan2One(y[i], x[i]);
}
#endif

}  // namespace

double FastAtan2(double y, double x) {
    return Atan2One(y, x);
}

void FastAtan2Row(const double* y, const double* x, double* out, size_t n) {
#if defined(ORVANE_HAS_AVX2_CLONE)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        Atan2RowAvx2(y, x, out, n);
        return;
    }
#endif
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(out + i, Atan2Two(_mm_loadu_pd(y + i), _mm_loadu_pd(x + i)));
#endif
    for (; i < n; ++i) out[i] = Atan2One(y[i], x[i]);
}

}  // namespace orvane
