// Generating a full 36-term Zernike surface, against one radial polynomial per pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

#include "core/Surface.h"
#include "numerics/Zernike.h"
#include "numerics/ZernikeEvaluator.h"

namespace orvane {
namespace {

constexpr int kSize = 4096;
constexpr double kRadius = 1.0;

// Intrinsic coordinates from −1 to 1 across the grid, origin at its centre.
Transform2D GridTransform() {
    Transform2D t;
    t.a = {2.0 / kSize, 0, -1.0, 0, 2.0 / kSize, -1.0};
    t.UpdateInverse();
    return t;
}

Zernike ThirtySixTerms() {
    Zernike z(36, kRadius);
    for (int j = 0; j < 36; ++j) z[j] = 0.1 + 0.01 * j;
    return z;
}

// The reference: per pixel the same centre, intrinsic point and ρ, then R_12^0 (term 48, a
// degree-12 radial polynomial) by Horner's rule in ρ².
// The seven coefficients are a fixed-size array so that the compiler can unroll the sum.
void FillRadialPolynomial(Surface& s, const Transform2D& t) {
    ZernikeTerm term = ZernikeTermOf(48);
    std::array<double, 7> b{};
    for (int i = 0; i <= term.k; ++i) b[i] = ZernikeRadialCoefficient(term, i);
    const auto& a = t.a;
    for (int r = 0; r < kSize; ++r) {
        double* out = s.RowPtr(r);
        const double py = r + 0.5;
        for (int c = 0; c < kSize; ++c) {
            const double px = c + 0.5;
            double x = a[0] * px + a[1] * py + a[2];
            double y = a[3] * px + a[4] * py + a[5];
            double rho = std::sqrt(x * x + y * y) / kRadius;
            double r2 = rho * rho;
            double sum = b[0];
            for (size_t i = 1; i < b.size(); ++i) sum = sum * r2 + b[i];
            out[c] = sum;
        }
    }
}

void FillZernikeSurface(Surface& s, const Transform2D& t, const ZernikeEvaluator& evaluator) {
    for (int r = 0; r < kSize; ++r) evaluator.EvaluateRow(t, r, kSize, s.RowPtr(r));
}

// Processor time of this thread: the machine may be shared, and waiting for a core is not
// part of either computation.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + 1e-9 * ts.tv_nsec;
}

// Both fills in every iteration, on a surface already paged in. The counter "ratio" is the
// best Zernike surface time ÷ the best reference time over the iterations, in processor time
// of the thread (the best times are the least disturbed by other work on the machine).
void BM_ZernikeSurfaceVsRadialHorner(benchmark::State& state) {
    Surface s(kSize, kSize);
    Transform2D t = GridTransform();
    ZernikeEvaluator evaluator(ThirtySixTerms());
    FillRadialPolynomial(s, t);
    double zernike = std::numeric_limits<double>::max(), reference = zernike;
    for (auto _ : state) {
        double t0 = ThreadSeconds();
        FillRadialPolynomial(s, t);
        benchmark::DoNotOptimize(s.RowPtr(kSize / 2)[kSize / 3]);
        double t1 = ThreadSeconds();
        FillZernikeSurface(s, t, evaluator);
        benchmark::DoNotOptimize(s.RowPtr(kSize / 2)[kSize / 3]);
        double t2 = ThreadSeconds();
        reference = std::min(reference, t1 - t0);
        zernike = std::min(zernike, t2 - t1);
        state.SetIterationTime(t2 - t1);
    }
    state.counters["ratio"] = zernike / reference;
    state.counters["zernike_ms"] = 1000.0 * zernike;
    state.counters["reference_ms"] = 1000.0 * reference;
}
BENCHMARK(BM_ZernikeSurfaceVsRadialHorner)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

// The same 36 terms summed term by term with ZernikeValue on every 16th row, for comparison:
// the counter "time_per_pixel" against zernike_ms ÷ 16.8 M pixels above.
void BM_TermByTermEvery16thRow(benchmark::State& state) {
    Transform2D t = GridTransform();
    Zernike z = ThirtySixTerms();
    std::vector<double> row(kSize);
    for (auto _ : state) {
        for (int r = 0; r < kSize; r += 16) {
            for (int c = 0; c < kSize; ++c) row[c] = z.ValueAt(t.ToIntrinsic({c + 0.5, r + 0.5}));
            benchmark::DoNotOptimize(row.data());
        }
    }
    state.counters["time_per_pixel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSize * (kSize / 16),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TermByTermEvery16thRow)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
