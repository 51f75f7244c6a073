// Percentiles of a large height set: Stats::Median and its sort against std::sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// Wall-clock time: the sort runs on several threads, so the CPU time of the calling thread
// would leave out the work of the others. The machine may be shared; medians of several runs
// keep an occasional stolen core from deciding the ratio.
double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
}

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
        double t0 = Seconds();
        std::sort(plain.begin(), plain.end());
        double t1 = Seconds();
        state.ResumeTiming();
        double median = stats.Median();
        state.PauseTiming();
        double t2 = Seconds();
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

// The sort alone on 16 M values: SortValues (on the machine's threads), the earlier one-thread
// SortValuesByDistribution and std::sort, each on its own fresh copy of the same values (copied
// outside the timed spans), in turn within each iteration. "ratio" is the median over the
// iterations of std::sort time ÷ SortValues time; "ratio_old" the same against the earlier sort.
void BM_SortVersusStdSort(benchmark::State& state, int which) {
    const std::vector<double>& source = Data(which);
    std::vector<double> plain, fast, old;
    std::vector<double> sortMs, fastMs, oldMs, ratio, ratioOld;
    bool same = true;
    for (auto _ : state) {
        state.PauseTiming();
        plain = source;
        fast = source;
        old = source;
        const double t0 = Seconds();
        std::sort(plain.begin(), plain.end());
        const double t1 = Seconds();
        state.ResumeTiming();
        orvane::SortValues(fast.data(), static_cast<int64_t>(fast.size()));
        state.PauseTiming();
        const double t2 = Seconds();
        orvane::SortValuesByDistribution(old.data(), static_cast<int64_t>(old.size()));
        const double t3 = Seconds();
        sortMs.push_back(1000.0 * (t1 - t0));
        fastMs.push_back(1000.0 * (t2 - t1));
        oldMs.push_back(1000.0 * (t3 - t2));
        ratio.push_back((t1 - t0) / (t2 - t1));
        ratioOld.push_back((t3 - t2) / (t2 - t1));
        same = same && fast == plain && old == plain;
        state.ResumeTiming();
    }
    if (!same) state.SkipWithError("SortValues or the earlier sort differ from std::sort");
    state.counters["std_sort_ms"] = MedianOf(sortMs);
    state.counters["sort_ms"] = MedianOf(fastMs);
    state.counters["old_sort_ms"] = MedianOf(oldMs);
    state.counters["ratio"] = MedianOf(ratio);
    state.counters["ratio_old"] = MedianOf(ratioOld);
}

}  // namespace

BENCHMARK_CAPTURE(BM_MedianVersusStdSort, smooth_heights, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_MedianVersusStdSort, uniform_random, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_SortVersusStdSort, smooth_heights, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_SortVersusStdSort, uniform_random, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
