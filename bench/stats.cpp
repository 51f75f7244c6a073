// Percentiles of a large height set: Stats::Median (in-place radix sort) against std::sort.
#include <benchmark/benchmark.h>

#include <time.h>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/Stats.h"

namespace {

constexpr int kSide = 4096;  // 16 777 216 values

// A smooth measured-looking height map (tilt, curvature, a few waves, in microns) with
// instrument noise on top, in row-major order.
std::vector<double> SmoothHeights() {
    std::mt19937_64 rng(12345);
    std::normal_distribution<double> noise(0.0, 0.002);
    std::vector<double> v;
    v.reserve(static_cast<size_t>(kSide) * kSide);
    for (int r = 0; r < kSide; ++r) {
        double y = (r - kSide / 2) / double(kSide);
        for (int c = 0; c < kSide; ++c) {
            double x = (c - kSide / 2) / double(kSide);
            double h = 0.05 * x - 0.03 * y + 0.4 * (x * x + y * y) +
                       0.02 * std::sin(12.0 * x) * std::cos(9.0 * y);
            v.push_back(h + noise(rng));
        }
    }
    return v;
}

std::vector<double> UniformValues() {
    std::mt19937_64 rng(6789);
    std::uniform_real_distribution<double> u(-1000.0, 1000.0);
    std::vector<double> v(static_cast<size_t>(kSide) * kSide);
    for (double& x : v) x = u(rng);
    return v;
}

const std::vector<double>& Data(int which) {
    static const std::vector<double> smooth = SmoothHeights();
    static const std::vector<double> uniform = UniformValues();
    return which == 0 ? smooth : uniform;
}

// CPU time of this thread: the machine is shared, and time spent waiting for a core is not
// part of either sort's cost.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Each iteration times both ways on fresh copies of the same values; the copies are made
// outside the timed spans. "ratio" is std::sort time ÷ Median time (above 1: Median faster),
// both as CPU time of this thread.
void BM_MedianVersusStdSort(benchmark::State& state, int which) {
    const std::vector<double>& source = Data(which);
    orvane::Stats stats;
    stats.AddRange(source.data(), static_cast<int64_t>(source.size()));
    std::vector<double> plain;
    double sortSeconds = 0.0, medianSeconds = 0.0;
    bool allSorted = true, sameMedian = true;
    for (auto _ : state) {
        state.PauseTiming();
        plain = source;
        std::copy(source.begin(), source.end(), stats.values.begin());
        stats.sorted = false;
        double t0 = ThreadSeconds();
        std::sort(plain.begin(), plain.end());
        double t1 = ThreadSeconds();
        state.ResumeTiming();
        double median = stats.Median();
        state.PauseTiming();
        double t2 = ThreadSeconds();
        sortSeconds += t1 - t0;
        medianSeconds += t2 - t1;
        allSorted = allSorted && std::is_sorted(stats.values.begin(), stats.values.end()) &&
                    std::equal(plain.begin(), plain.end(), stats.values.begin());
        size_t n = plain.size();
        sameMedian = sameMedian && median == (plain[n / 2] + plain[n / 2 - 1]) * 0.5;
        benchmark::DoNotOptimize(median);
        state.ResumeTiming();
    }
    if (!allSorted || !sameMedian) state.SkipWithError("Median left the values unsorted or wrong");
    state.counters["std_sort_ms"] = 1000.0 * sortSeconds / state.iterations();
    state.counters["median_ms"] = 1000.0 * medianSeconds / state.iterations();
    state.counters["ratio"] = sortSeconds / medianSeconds;
}

}  // namespace

BENCHMARK_CAPTURE(BM_MedianVersusStdSort, smooth_heights, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_MedianVersusStdSort, uniform_random, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
