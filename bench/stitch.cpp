// Speed and memory of surface stitching against one plain mapping pass over the output grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/BlockCache.h"
#include "core/Surface.h"
#include "operations/SurfaceStitch.h"

namespace orvane {
namespace {

// The median of the ratios of each iteration's two timings: on a shared machine a burst of
// other work slows single iterations, and the median is not moved by a few of them.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

constexpr int kSize = 2048;
constexpr double kOffsetX = 512.0, kOffsetY = 384.0;
const std::vector<int> kTerms = {0, 1, 2, 3, 4, 5, 6, 7, 8};

Surface MakeMap(double dx, double dy, double tilt) {
    Surface s(kSize, kSize);
    for (int r = 0; r < kSize; ++r) {
        double* row = s.RowPtr(r);
        for (int c = 0; c < kSize; ++c) {
            double x = (c + dx) / kSize - 0.6, y = (r + dy) / kSize - 0.6;
            // A few invalid pixels, a smooth figure and a tilt that differs between the maps.
            row[c] = ((r * 31 + c * 17) % 97 == 0)
                         ? InvalidPixelValue
                         : 0.3 * x * x - 0.2 * y + 0.05 * x * y + tilt * x;
        }
    }
    s.GetTransform2D().a = {1, 0, dx - 1000.0, 0, 1, dy - 1000.0};
    s.GetTransform2D().UpdateInverse();
    s.RebuildStats();
    return s;
}

struct Maps {
    Surface target = MakeMap(0, 0, 0.0);
    Surface source = MakeMap(kOffsetX, kOffsetY, 0.01);
};

Maps& Fixture() {
    static Maps maps;
    return maps;
}

// The reference: one pass over the output grid that maps each pixel centre through the
// target's ToIntrinsic and the source's ToPixel and copies the value found there.
double ReferencePass(const Surface& target, const Surface& source, std::vector<double>& out,
                     int rows, int cols, int ox, int oy) {
    const Transform2D& t = target.Transform();
    const Transform2D& s = source.Transform();
    const int sRows = source.Rows(), sCols = source.Cols();
    for (int i = 0; i < rows; ++i) {
        double* dst = out.data() + static_cast<size_t>(i) * cols;
        for (int j = 0; j < cols; ++j) {
            XYPoint p = s.ToPixel(t.ToIntrinsic({j + ox + 0.5, i + oy + 0.5}));
            int r = static_cast<int>(p.y), c = static_cast<int>(p.x);
            dst[j] = (p.x >= 0 && p.y >= 0 && r < sRows && c < sCols) ? source.Get(r, c)
                                                                      : InvalidPixelValue;
        }
    }
    return out[out.size() / 2];
}

// The same pass producing a new surface: the output grid is allocated for the pass and its
// statistics are built, as any operation that makes a surface must.
double ReferenceSurfacePass(const Surface& target, const Surface& source, int rows, int cols) {
    Surface out(rows, cols);
    const Transform2D& t = target.Transform();
    const Transform2D& s = source.Transform();
    const int sRows = source.Rows(), sCols = source.Cols();
    for (int i = 0; i < rows; ++i) {
        double* dst = out.RowPtr(i);
        for (int j = 0; j < cols; ++j) {
            XYPoint p = s.ToPixel(t.ToIntrinsic({j + 0.5, i + 0.5}));
            int r = static_cast<int>(p.y), c = static_cast<int>(p.x);
            dst[j] = (p.x >= 0 && p.y >= 0 && r < sRows && c < sCols) ? source.Get(r, c)
                                                                      : InvalidPixelValue;
        }
    }
    out.RebuildStats();
    return out.GetStats().Mean();
}

// One stitch of the source into a copy of the target, with a fresh overlay or none.
StitchResult StitchOnce(Maps& maps, Surface& target, bool keepOverlay) {
    PixelOverlay overlay;
    NullLongOperation op;
    return keepOverlay ? StitchSurface(target, maps.source, kTerms, 0.0, 1000, overlay, op)
                       : StitchSurface(target, maps.source, kTerms, 0.0, 1000, op);
}

// Times the stitch against both reference passes, alternately. One stitch comes before the
// timed ones, as the reference's buffer is filled before it is timed: the timed stitches
// measure the steady state of a session that stitches, with the memory of earlier results
// reused; the first stitch into fresh memory is reported apart.
void CompareWithPlainPass(benchmark::State& state, bool keepOverlay) {
    Maps& maps = Fixture();
    const int rows = kSize + static_cast<int>(kOffsetY), cols = kSize + static_cast<int>(kOffsetX);
    std::vector<double> reference(static_cast<size_t>(rows) * cols, 0.0);
    double stitchSeconds = 0.0, referenceSeconds = 0.0, surfaceSeconds = 0.0;
    std::vector<double> ratios;
    ReleaseCachedBlocks();
    {
        Surface target = maps.target;
        auto t0 = std::chrono::steady_clock::now();
        StitchOnce(maps, target, keepOverlay);
        state.counters["first_stitch_ms"] =
            1e3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    for (auto _ : state) {
        state.PauseTiming();
        Surface target = maps.target;
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        StitchResult result = StitchOnce(maps, target, keepOverlay);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            ReferencePass(maps.target, maps.source, reference, rows, cols, 0, 0));
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReferenceSurfacePass(maps.target, maps.source, rows, cols));
        auto t3 = std::chrono::steady_clock::now();
        stitchSeconds += std::chrono::duration<double>(t1 - t0).count();
        referenceSeconds += std::chrono::duration<double>(t2 - t1).count();
        ratios.push_back(std::chrono::duration<double>(t1 - t0) / (t2 - t1));
        surfaceSeconds += std::chrono::duration<double>(t3 - t2).count();
        if (result.status != StitchStatus::Stitched || target.Rows() != rows ||
            target.Cols() != cols)
            state.SkipWithError("unexpected stitch result");
        state.PauseTiming();
        target = Surface();  // the freeing is not part of either pass
        state.ResumeTiming();
    }
    state.counters["stitch_ms"] = 1e3 * stitchSeconds / state.iterations();
    state.counters["reference_ms"] = 1e3 * referenceSeconds / state.iterations();
    state.counters["ratio"] = stitchSeconds / referenceSeconds;
    state.counters["median_ratio"] = Median(ratios);
    state.counters["surface_pass_ms"] = 1e3 * surfaceSeconds / state.iterations();
    state.counters["ratio_to_surface_pass"] = stitchSeconds / surfaceSeconds;
}

void BM_StitchAgainstPlainPass(benchmark::State& state) {
    CompareWithPlainPass(state, true);
}
BENCHMARK(BM_StitchAgainstPlainPass)->Unit(benchmark::kMillisecond)->Iterations(9);

// The document's Stitch: no overlay is kept.
void BM_StitchWithoutOverlay(benchmark::State& state) {
    CompareWithPlainPass(state, false);
}
BENCHMARK(BM_StitchWithoutOverlay)->Unit(benchmark::kMillisecond)->Iterations(9);

long StatusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    return 0;
}

// Peak resident memory of one stitch with a fresh overlay, beyond the two surfaces.
void BM_StitchMemory(benchmark::State& state) {
    Maps& maps = Fixture();
    for (auto _ : state) {
        state.PauseTiming();
        Surface target = maps.target;
        PixelOverlay overlay;
        NullLongOperation op;
        ReleaseCachedBlocks();  // kept blocks of earlier runs would hide new memory
        std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak count
        const double baseline = 1024.0 * StatusKilobytes("VmRSS:");
        state.ResumeTiming();
        StitchSurface(target, maps.source, kTerms, 0.0, 1000, overlay, op);
        state.PauseTiming();
        const double peak = 1024.0 * StatusKilobytes("VmHWM:");
        const double pixels = static_cast<double>(target.Rows()) * target.Cols();
        const double newTargetBytes = 8.0 * pixels + 8.0 * target.GetStats().values.capacity();
        // The grown target (heights and statistics) counted as one of the two surfaces:
        // everything else alive at the peak, per output pixel.
        state.counters["bytes_per_pixel"] = (peak - baseline - newTargetBytes) / pixels;
        // Everything the stitch added at its peak, the grown target's storage included.
        state.counters["bytes_per_pixel_all"] = (peak - baseline) / pixels;
        state.counters["overlap_share"] =
            static_cast<double>(kSize - kOffsetX) * (kSize - kOffsetY) / pixels;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StitchMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace orvane
