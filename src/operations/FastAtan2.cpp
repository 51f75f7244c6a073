// atan2 from a rational approximation of atan on [0, 0.66] and octant reduction.
#include "operations/FastAtan2.h"

#include <cmath>
#include <cstring>
#include <numbers>

// The kernels below pass 256-bit vectors between functions that are always inlined into one
// compiled for AVX2, so no call with the vector ABI ever happens; GCC notes the ABI anyway.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace orvane {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = std::numbers::pi / 2;
constexpr double kQuarterPi = std::numbers::pi / 4;
// The rounding error of π/4 in double precision, added back where π/4 enters a sum.
constexpr double kQuarterPiLow = 3.061616997868382943065e-17;

// atan(t) = t + t·z·P(z)/Q(z), z = t², for |t| ≤ 0.66 (the classic double-precision rational
// approximation). T is double or a vector of doubles: the same operations either way.
template <typename T>
__attribute__((always_inline)) inline T AtanSmall(T t) {
    const T z = t * t;
    const T p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z -
                  7.500855792314704667340e1) *
                     z -
                 1.228866684490136173410e2) *
                    z -
                6.485021904942025371773e1;
    const T q = ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z +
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

// Atan2One on N lanes at a time (GCC/Clang vector extension), operation for operation and
// without fused multiply-adds, so that each lane gives exactly Atan2One's result.
template <int N>
struct Lanes;
template <>
struct Lanes<2> {
    using Values = double __attribute__((vector_size(16)));
    using Bits = long long __attribute__((vector_size(16)));
};
template <>
struct Lanes<4> {
    using Values = double __attribute__((vector_size(32)));
    using Bits = long long __attribute__((vector_size(32)));
};

template <int N>
__attribute__((always_inline)) inline void Atan2Lanes(const double* y, const double* x,
                                                      double* out) {
    using V = typename Lanes<N>::Values;
    using B = typename Lanes<N>::Bits;
    const B sign = B{} + static_cast<long long>(0x8000000000000000ULL);
    V vy, vx;
    std::memcpy(&vy, y, sizeof vy);
    std::memcpy(&vx, x, sizeof vx);
    const V ax = reinterpret_cast<V>(reinterpret_cast<B>(vx) & ~sign);
    const V ay = reinterpret_cast<V>(reinterpret_cast<B>(vy) & ~sign);
    const B steep = ay > ax;
    const V big = steep ? ay : ax, small = steep ? ax : ay;
    const B reduce = small > 0.66 * big;
    const V plainBig = big > V{} ? big : V{} + 1.0;
    const V a = AtanSmall((reduce ? small - big : small) / (reduce ? small + big : plainBig));
    V r = reduce ? (a + kQuarterPiLow) + kQuarterPi : a;
    r = steep ? kHalfPi - r : r;
    r = reinterpret_cast<B>(vx) < 0 ? kPi - r : r;
    const V result = reinterpret_cast<V>((reinterpret_cast<B>(r) & ~sign) |
                                         (reinterpret_cast<B>(vy) & sign));
    std::memcpy(out, &result, sizeof result);
}

template <int N>
__attribute__((always_inline)) inline void Atan2Row(const double* y, const double* x, double* out, size_t n) {
    size_t i = 0;
    for (; i + N <= n; i += N) Atan2Lanes<N>(y + i, x + i, out + i);
    for (; i < n; ++i) out[i] = Atan2One(y[i], x[i]);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define ORVANE_HAS_AVX2_CLONE 1
// Four lanes with the 256-bit instructions of processors that have them.
__attribute__((target("avx2"))) void Atan2RowAvx2(const double* y, const double* x, double* out,
                                                   size_t n) {
    Atan2Row<4>(y, x, out, n);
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
    FastAtan2RowTwoLanes(y, x, out, n);
}

void FastAtan2RowTwoLanes(const double* y, const double* x, double* out, size_t n) {
    Atan2Row<2>(y, x, out, n);
}

}  // namespace orvane
