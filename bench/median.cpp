// Median of nine 24-bit images against reading their values into a buffer once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "core/Image.h"
#include "operations/ImageCombine.h"

namespace orvane {
namespace {

constexpr int kSize = 2048;
constexpr int kImages = 9;

std::vector<Image>& Images() {
    // Built once on first call; the generator always starts from 12345, so every run sees the same
    // nine images.
    static std::vector<Image> images = [] {
        std::vector<Image> list;
        uint32_t state = 12345;
        for (int k = 0; k < kImages; ++k) {
            Image image;
            image.GetDib().CreateBlank(kSize, kSize, 24);
            for (int r = 0; r < kSize; ++r) {
                uint8_t* row = image.GetDib().Row(r);
                for (int i = 0; i < 3 * kSize; ++i) {
                    state = state * 1664525u + 1013904223u;
                    // A gradient along the row and down the rows, plus up to 15 from the
                    // generator's top four bits: at column 100 (i = 300), row 200 it gives 18 +
                    // 0..15; near the far corner the sum passes 255 and wraps in the byte cast.
                    row[i] = static_cast<uint8_t>((i / 3 + r) / 16 + (state >> 28));
                }
            }
            list.push_back(std::move(image));
        }
        return list;
    }();
    return images;
}

// The reference: the nine images' red, green and blue intensities of every pixel read into a
// buffer once, row by row.
double ReadValuesOnce(const std::vector<Image>& images, std::vector<double>& buffer) {
    // Nine images × three channels gives 27 readers; reader k fills slice k of the buffer starting
    // at k × 2048, which is why the buffer holds 27 × 2048 doubles.
    std::vector<DibRowReader> readers;
    for (const Image& image : images)
        for (auto channel : {DibRowReader::Channel::Red, DibRowReader::Channel::Green,
                             DibRowReader::Channel::Blue})
            readers.emplace_back(image.Bitmap(), channel);
    double sum = 0.0;
    for (int r = 0; r < kSize; ++r) {
        for (size_t k = 0; k < readers.size(); ++k) readers[k].Read(r, buffer.data() + k * kSize);
        // One buffer value per row goes into the sum, so the reads have a visible result and the
        // loop cannot be dropped.
        sum += buffer[static_cast<size_t>(r) % buffer.size()];
    }
    return sum;
}

void BM_ListMedian(benchmark::State& state) {
    std::vector<Image>& images = Images();
    std::vector<const IImage*> list;
    // The pointers point into the static vector, so they stay valid across iterations.
    for (const Image& image : images) list.push_back(&image);
    std::vector<double> buffer(3 * kImages * static_cast<size_t>(kSize));
    double medianSeconds = 0.0, readSeconds = 0.0;
    for (auto _ : state) {
        Image output;
        NullLongOperation op;
        // Both passes are timed with steady_clock between t0 and t2, so the pause below affects
        // only the framework's own time, not these counters.
        auto t0 = std::chrono::steady_clock::now();
        ListMedian(list, output, op);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadValuesOnce(images, buffer));
        auto t2 = std::chrono::steady_clock::now();
        medianSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Reading a byte of the result keeps the median from being treated as unused.
        benchmark::DoNotOptimize(output.Bitmap().Bits()[0]);
        state.PauseTiming();
        // The result is freed while timing is paused, so its release counts in neither pass.
        output = Image();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = 1e3 * medianSeconds / state.iterations();
    state.counters["read_ms"] = 1e3 * readSeconds / state.iterations();
    // Above 1 means the median took longer than one read of all values.
    state.counters["ratio"] = medianSeconds / readSeconds;
}
BENCHMARK(BM_ListMedian)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace orvane
