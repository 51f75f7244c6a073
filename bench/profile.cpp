// Speed of a wide, interpolated line profile against the plain one on the same map, measured in
// the same run: a bilinear profile averaged over 21 pixels across the line, of 4096 samples, is
// to take at most 5 times as long as the nearest-pixel, one-pixel profile.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "SmoothSurface.h"
#include "views/profiles/ProfileSampler.h"

namespace {

using orvane::ProfileInterpolation;
using orvane::ProfileSampling;
using orvane::SampleSurfaceLine;

constexpr int kSide = 2048;
constexpr int kSamples = 4096;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Counter "ratio" = bilinear 21-pixel profile time ÷ nearest 1-pixel profile time (goal ≤ 5),
// both along the same slanted line across the whole map.
void BM_WideBilinearAgainstNearest(benchmark::State& state) {
    const orvane::Surface surface = orvane::bench::MakeSmoothSurface(kSide);
    const orvane::XYPoint start{12.3, 40.7}, end{2031.9, 1990.2};
    const ProfileSampling wide{ProfileInterpolation::Bilinear, 21};
    double nearest = 0, bilinear = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::vector<double> a = SampleSurfaceLine(surface, start, end, kSamples);
        benchmark::DoNotOptimize(a.data());
        auto t1 = std::chrono::steady_clock::now();
        std::vector<double> b = SampleSurfaceLine(surface, start, end, kSamples, wide);
        benchmark::DoNotOptimize(b.data());
        auto t2 = std::chrono::steady_clock::now();
        nearest += Seconds(t0, t1);
        bilinear += Seconds(t1, t2);
    }
    state.counters["ratio"] = bilinear / nearest;
    state.counters["nearest_us"] = 1e6 * nearest / static_cast<double>(state.iterations());
    state.counters["bilinear21_us"] = 1e6 * bilinear / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WideBilinearAgainstNearest)->Unit(benchmark::kMicrosecond);

}  // namespace
