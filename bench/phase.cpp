// Wrapped phase and unwrapping of five frames against reading their intensities once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/BlockCache.h"
#include "core/Image.h"
#include "operations/PhaseExtraction.h"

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

// Five 8-bit grey frames of tilted fringes with 90° steps over a circular aperture.
std::vector<Image>& Frames() {
    static std::vector<Image> frames = [] {
        std::vector<Image> list;
        std::vector<uint8_t> rows(static_cast<size_t>(kSize) * kSize);
        for (int k = -2; k <= 2; ++k) {
            for (int r = 0; r < kSize; ++r)
                for (int c = 0; c < kSize; ++c) {
                    double x = (c - kSize / 2.0) / kSize, y = (r - kSize / 2.0) / kSize;
                    double phase = 90.0 * x + 40.0 * y + 30.0 * (x * x + y * y);
                    bool inside = x * x + y * y < 0.2;
                    double level =
                        inside ? 128 + 100 * std::cos(phase + k * std::numbers::pi / 2) : 5;
                    rows[static_cast<size_t>(r) * kSize + c] =
                        static_cast<uint8_t>(std::lround(level));
                }
            Image image;
            image.GetDib().CreateFromRows(kSize, kSize, 8, rows.data(), true);
            list.push_back(std::move(image));
        }
        return list;
    }();
    return frames;
}

// The reference: the five green intensities of every pixel read once, row by row.
double ReadFramesOnce(const std::vector<Image>& frames, std::vector<double>& buffer) {
    std::vector<DibRowReader> readers;
    for (const Image& frame : frames)
        readers.emplace_back(frame.Bitmap(), DibRowReader::Channel::Green);
    double sum = 0.0;
    for (int r = 0; r < kSize; ++r) {
        for (size_t k = 0; k < readers.size(); ++k) readers[k].Read(r, buffer.data() + k * kSize);
        sum += buffer[static_cast<size_t>(r) % buffer.size()];
    }
    return sum;
}

// The same reading producing a new surface: one value per pixel (their mean) written into a
// freshly allocated grid whose statistics are then built, as any operation that makes a
// surface must.
double ReadIntoSurface(const std::vector<Image>& frames, std::vector<double>& buffer) {
    std::vector<DibRowReader> readers;
    for (const Image& frame : frames)
        readers.emplace_back(frame.Bitmap(), DibRowReader::Channel::Green);
    Surface out(kSize, kSize);
    for (int r = 0; r < kSize; ++r) {
        for (size_t k = 0; k < readers.size(); ++k) readers[k].Read(r, buffer.data() + k * kSize);
        double* row = out.RowPtr(r);
        for (int c = 0; c < kSize; ++c) {
            double sum = 0.0;
            for (size_t k = 0; k < readers.size(); ++k) sum += buffer[k * kSize + c];
            row[c] = sum / 5.0;
        }
    }
    out.RebuildStats();
    return out.GetStats().Mean();
}

void BM_WrappedAndUnwrappedPhase(benchmark::State& state) {
    std::vector<Image>& frames = Frames();
    std::vector<const IImage*> list;
    for (const Image& frame : frames) list.push_back(&frame);
    std::vector<double> buffer(5 * static_cast<size_t>(kSize));
    double phaseSeconds = 0.0, wrappedSeconds = 0.0, readSeconds = 0.0, surfaceSeconds = 0.0;
    std::vector<double> ratios;
    {
        // One run before the timed ones, as the reference's buffer exists before it is timed:
        // the timed runs measure the steady state of a session, with the memory of earlier
        // results reused. Its time is reported apart.
        ReleaseCachedBlocks();
        Surface surface;
        NullLongOperation op;
        auto t0 = std::chrono::steady_clock::now();
        WrappedPhase(list, surface, 0.02, 0.3, op);
        UnwrapPhase(surface, op);
        state.counters["first_phase_ms"] =
            1e3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    for (auto _ : state) {
        Surface surface;
        NullLongOperation op;
        auto t0 = std::chrono::steady_clock::now();
        WrappedPhase(list, surface, 0.02, 0.3, op);
        auto t1 = std::chrono::steady_clock::now();
        UnwrapPhase(surface, op);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadFramesOnce(frames, buffer));
        auto t3 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadIntoSurface(frames, buffer));
        auto t4 = std::chrono::steady_clock::now();
        surfaceSeconds += std::chrono::duration<double>(t4 - t3).count();
        wrappedSeconds += std::chrono::duration<double>(t1 - t0).count();
        phaseSeconds += std::chrono::duration<double>(t2 - t0).count();
        readSeconds += std::chrono::duration<double>(t3 - t2).count();
        ratios.push_back(std::chrono::duration<double>(t2 - t0) / (t3 - t2));
        benchmark::DoNotOptimize(surface.GetStats().count);
        state.PauseTiming();
        surface = Surface();
        state.ResumeTiming();
    }
    state.counters["wrapped_ms"] = 1e3 * wrappedSeconds / state.iterations();
    state.counters["phase_ms"] = 1e3 * phaseSeconds / state.iterations();
    state.counters["read_ms"] = 1e3 * readSeconds / state.iterations();
    state.counters["ratio"] = phaseSeconds / readSeconds;
    state.counters["median_ratio"] = Median(ratios);
    state.counters["surface_pass_ms"] = 1e3 * surfaceSeconds / state.iterations();
    state.counters["ratio_to_surface_pass"] = phaseSeconds / surfaceSeconds;
}
BENCHMARK(BM_WrappedAndUnwrappedPhase)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
}  // namespace orvane
