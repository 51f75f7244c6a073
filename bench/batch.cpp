// Speed of the surface list's "A&verage..." (non-valid pixels propagated) over 16 surfaces of
// 1024 × 1024 against reading the same 16 files alone.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "core/Surface.h"
#include "filetypes/FileService.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "platform/LongOperation.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

constexpr int kSize = 1024;
constexpr int kCount = 16;

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// CPU time of the whole process: work moved to another thread still counts.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A measured map: a smooth figure that differs from file to file, a little noise, and a
// scattering of invalid pixels.
Surface MakeMap(int k) {
    Surface s(kSize, kSize);
    unsigned noise = 12345u + static_cast<unsigned>(k);
    for (int r = 0; r < kSize; ++r) {
        double* row = s.RowPtr(r);
        for (int c = 0; c < kSize; ++c) {
            noise = noise * 1664525u + 1013904223u;
            const double x = (c - 512.0) / 512.0, y = (r - 512.0) / 512.0;
            row[c] = ((r * 31 + c * 17 + k) % 211 == 0)
                         ? InvalidPixelValue
                         : 0.2 * (x * x + y * y) + 0.01 * k * x + 1e-4 * (noise >> 20);
        }
    }
    s.GetTransform1D().SetIntrinsic(1e6, "nm");
    s.RebuildStats();
    return s;
}

// The 16 files and their list in a temporary folder, removed at exit.
struct ListOnDisk {
    ListOnDisk() {
        folder = std::filesystem::temp_directory_path() /
                 ("orvane-bench-batch-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        OrvaneBinarySurfaceFile service;
        NullLongOperation op;
        std::string text;
        for (int k = 0; k < kCount; ++k) {
            const std::string name = "map" + std::to_string(k) + ".srf";
            Surface map = MakeMap(k);
            paths.push_back((folder / name).string());
            StoreThroughService(service, map, paths.back(), op);
            text += name + "\r\n";
        }
        list = (folder / "maps.sls").string();
        FILE* file = std::fopen(list.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    ~ListOnDisk() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    std::filesystem::path folder;
    std::vector<std::string> paths;
    std::string list;
};

ListOnDisk& Files() {
    static ListOnDisk files;
    return files;
}

// The reference: every file read into a surface of its own, as the batch reads them.
double ReadAll(const std::vector<std::string>& paths) {
    OrvaneBinarySurfaceFile service;
    double sum = 0.0;
    for (const std::string& path : paths) {
        Surface s;
        NullLongOperation op;
        LoadThroughService(service, s, path, op);
        sum += s.GetStats().Mean();
    }
    return sum;
}

// Answers "Propagate non-valid pixels?" with Yes; messages are kept to report them.
class YesSink : public IMessageSink {
public:
    void Show(const std::string& text, MessageKind) override { shown.push_back(text); }
    Answer Ask(const std::string&, const std::string&, Buttons) override { return Answer::Yes; }
    std::vector<std::string> shown;
};

void BM_AverageAgainstReading(benchmark::State& state) {
    ListOnDisk& files = Files();
    YesSink sink;
    ScopedMessageSink sinkScope(sink);
    COrvaneApp app;
    auto* list = dynamic_cast<CSurfaceListDoc*>(app.OpenDocumentFile(files.list));
    if (!list || list->Entries().size() != kCount) {
        state.SkipWithError("the list did not open");
        return;
    }
    // One of each before timing, so that both find the files in the page cache.
    ReadAll(files.paths);
    if (SurfaceBatchResult warm = list->BatchAverage(); warm.result)
        app.CloseDocument(*warm.result, false);

    std::vector<double> cpuRatios, wallRatios;
    double batchCpu = 0.0, readCpu = 0.0;
    for (auto _ : state) {
        const double c0 = CpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        SurfaceBatchResult result = list->BatchAverage();
        const double c1 = CpuSeconds();
        const auto w1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadAll(files.paths));
        const double c2 = CpuSeconds();
        const auto w2 = std::chrono::steady_clock::now();
        batchCpu += c1 - c0;
        readCpu += c2 - c1;
        cpuRatios.push_back((c1 - c0) / (c2 - c1));
        wallRatios.push_back(std::chrono::duration<double>(w1 - w0) / (w2 - w1));
        if (!result.result || !result.complete || result.count != kCount) {
            state.SkipWithError("the average did not combine every entry");
            break;
        }
        state.PauseTiming();
        app.CloseDocument(*result.result, false);  // the freeing is not part of either pass
        state.ResumeTiming();
    }
    if (!sink.shown.empty()) state.SkipWithError(sink.shown.front().c_str());
    state.counters["average_cpu_ms"] = 1e3 * batchCpu / static_cast<double>(state.iterations());
    state.counters["read_cpu_ms"] = 1e3 * readCpu / static_cast<double>(state.iterations());
    state.counters["median_cpu_ratio"] = Median(cpuRatios);
    state.counters["median_wall_ratio"] = Median(wallRatios);
}
BENCHMARK(BM_AverageAgainstReading)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
}  // namespace orvane
