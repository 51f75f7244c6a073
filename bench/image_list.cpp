// Opening an image list: every frame loaded by the list's background loaders, against decoding
// the same frames one after another on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/ImageListDoc.h"
#include "app/UiThread.h"
#include "core/Image.h"
#include "filetypes/FileService.h"
#include "platform/LongOperation.h"

namespace orvane {
namespace {

constexpr int kFrames = 20;
constexpr int kWidth = 800, kHeight = 600;

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

IFileService& JpegService() {
    return *FindServiceByExtension(FileServiceRegistry::Instance().All(), "jpg");
}

// Twenty interferogram-like colour frames written as JPEG files, and the list naming them.
struct Frames {
    std::filesystem::path folder;
    std::vector<std::string> paths;
    std::string list;

    Frames() {
        folder = std::filesystem::temp_directory_path() / "orvane-bench-image-list";
        std::filesystem::create_directories(folder);
        std::string text;
        for (int k = 0; k < kFrames; ++k) {
            Image image;
            image.GetDib().CreateBlank(kWidth, kHeight, 24);
            for (int r = 0; r < kHeight; ++r)
                for (int c = 0; c < kWidth; ++c) {
                    const double x = (c - 400.0) / 300, y = (r - 300.0) / 300;
                    const int v = static_cast<int>(
                        127.5 + 120 * std::cos(20 * (x * x + y * y) + 0.8 * k + 3 * x));
                    image.GetDib().SetColor(c, r, MakeColor(v, v, (v + k * 7) & 0xFF));
                }
            const std::string name = "frame" + std::to_string(k) + ".jpg";
            paths.push_back((folder / name).string());
            NullLongOperation op;
            StoreThroughService(JpegService(), image, paths.back(), op);
            text += name + "\r\n";
        }
        list = (folder / "frames.ils").string();
        std::ofstream(list, std::ios::binary) << text;
    }
    ~Frames() { std::filesystem::remove_all(folder); }
};

Frames& Fixture() {
    static Frames frames;
    return frames;
}

// The reference: every frame decoded in turn on this thread through the same service, and
// kept, as a list keeps its frames (each in memory of its own: decoding into memory that the
// previous frame just gave back would skip the cost of fresh pages that any list pays).
std::vector<Image> DecodeOneAfterAnother(const Frames& frames) {
    std::vector<Image> images(frames.paths.size());
    for (size_t i = 0; i < frames.paths.size(); ++i) {
        NullLongOperation op;
        LoadThroughService(JpegService(), images[i], frames.paths[i], op);
        benchmark::DoNotOptimize(images[i].GetSize());
    }
    return images;
}

// Wall-clock time: the loaders' point is to use the other core while this one waits.
void OpenImageList(benchmark::State& state) {
    Frames& frames = Fixture();
    COrvaneApp app;
    std::vector<double> ratios;
    double listSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto* doc = dynamic_cast<CImageListDoc*>(app.OpenDocumentFile(frames.list));
        doc->WaitForLoaders();
        RunPendingUiTasks();
        auto t1 = std::chrono::steady_clock::now();
        if (doc->LoadedImageCount() != kFrames) state.SkipWithError("frames not loaded");
        app.CloseDocument(*doc, false);
        auto t2 = std::chrono::steady_clock::now();
        std::vector<Image> decoded = DecodeOneAfterAnother(frames);
        auto t3 = std::chrono::steady_clock::now();
        decoded.clear();  // freed outside the timing, as the list's frames are
        listSeconds += std::chrono::duration<double>(t1 - t0).count();
        referenceSeconds += std::chrono::duration<double>(t3 - t2).count();
        ratios.push_back(std::chrono::duration<double>(t1 - t0) / (t3 - t2));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["list_ms"] = 1e3 * listSeconds / n;
    state.counters["one_thread_ms"] = 1e3 * referenceSeconds / n;
    // Goal: at most 0.7.
    state.counters["ratio"] = Median(ratios);
}
BENCHMARK(OpenImageList)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

}  // namespace
}  // namespace orvane
