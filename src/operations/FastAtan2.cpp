// atan2 from a rational approximation of atan on [0, 0.66] and octant reduction.
#include "operations/FastAtan2.h"

#include <cmath>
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

}  // namespace

double FastAtan2(double y, double x) {
    return Atan2One(y, x);
}

void FastAtan2Row(const double* y, const double* x, double* out, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2)
        _mm_storeu_pd(out + i, Atan2Two(_mm_loadu_pd(y + i), _mm_loadu_pd(x + i)));
#endif
    for (; i < n; ++i) out[i] = Atan2One(y[i], x[i]);
}

}  // namespace orvane
