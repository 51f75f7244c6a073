// Speed of reading a 2048 × 2048 image's intensities a row at a time, against the per-pixel
// intensity operation and against a bare byte-to-double loop, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "core/Image.h"

namespace {

using orvane::DibRowReader;
using orvane::Image;

constexpr int kSide = 2048;

Image NoisyImage(int bits) {
    Image image;
    image.GetDib().CreateBlank(kSide, kSide, bits);
    std::mt19937 rng(1);
    orvane::Dib& dib = image.GetDib();
    for (size_t i = 0; i < dib.ImageSize(); ++i) dib.Bits()[i] = static_cast<uint8_t>(rng());
    return image;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Counters: "ratio_pixel" = row reader time ÷ per-pixel GetInten time (smaller is better),
// "ratio_raw" = row reader time ÷ a bare loop dividing each byte by 255 (1 is the floor).
void BM_GrayRows(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    Image image = NoisyImage(bits);
    std::vector<double> row(kSide);
    double rows = 0, pixels = 0, raw = 0, sink = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        DibRowReader reader(image.GetDib(), DibRowReader::Channel::Gray);
        for (int r = 0; r < kSide; ++r) {
            reader.Read(r, row.data());
            benchmark::DoNotOptimize(row.data());
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) sink += image.GetInten({c + 0.5, r + 0.5});
        auto t2 = std::chrono::steady_clock::now();
        const int bytesPerPixel = bits / 8;
        for (int r = 0; r < kSide; ++r) {
            const uint8_t* p = image.GetDib().Row(r);
            for (int c = 0; c < kSide; ++c) row[c] = p[c * bytesPerPixel] / 255.0;
            benchmark::DoNotOptimize(row.data());
        }
        auto t3 = std::chrono::steady_clock::now();
        rows += Seconds(t0, t1);
        pixels += Seconds(t1, t2);
        raw += Seconds(t2, t3);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ratio_pixel"] = rows / pixels;
    state.counters["ratio_raw"] = rows / raw;
    state.counters["row_reader_ms"] = 1000 * rows / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GrayRows)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace
