// Speed of the 2D plots' painting, each against a reference measured in the same run:
//   rebuilding the false-colour bitmap of a 4096 × 4096 surface at render resolution 2048
//     against one pass mapping 2048 × 2048 values through a 256-entry colour table (goal ≤ 2×);
//   repainting a view whose bitmap is built against drawing that bitmap alone over the same
//     target with QPainter::drawImage (goal ≤ 3×);
//   `orvane-cli render` of a 4096 × 4096 .srf to PNG against `orvane-cli info` on the same file,
//     both as processes (goal ≤ 1.5×).
// Each reports the median of the per-iteration ratios: on a shared machine a burst of other work
// slows single iterations, and the median is not moved by a few of them.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "display/Plot2DModel.h"
#include "display/qt/Plot2DBitmaps.h"
#include "display/qt/Plot2DPainter.h"
#include "ProcessTiming.h"
#include "SmoothSurface.h"

namespace orvane {
namespace {

using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kSide = 4096;
constexpr uint32_t kResolution = 2048;


// Painting needs the application object (fonts); one for the whole run, on the offscreen
// platform.
void EnsureGui() {
    static int argc = 1;
    static char name[] = "bench_render";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app;
    if (app) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
}

struct Fixture {
    Surface surface = bench::MakeSmoothSurface(kSide);
    SurfacePlotModel plot;
    Fixture() {
        plot.SetSurface(&surface, kResetBoth);
        plot.resolution = kResolution;
        plot.title = "bench.srf";
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// (a) The reference: 2048 × 2048 heights, already sampled, each scaled to an index of a
// 256-entry table and replaced by its colour.
void TablePass(const std::vector<double>& values, double lo, double hi,
               const std::array<uint32_t, 256>& table, std::vector<uint32_t>& out) {
    const double scale = 255.0 / (hi - lo);
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        int index = static_cast<int>((v - lo) * scale);
        index = index < 0 ? 0 : index > 255 ? 255 : index;
        out[i] = table[static_cast<size_t>(index)];
    }
}

void BM_RebuildBitmapAgainstTablePass(benchmark::State& state) {
    Fixture& f = TheFixture();
    const RenderGrid grid = f.plot.MainGrid();
    std::vector<double> values =
        SampleSurface(SurfaceSampler(grid, f.surface), f.surface, InvalidPixelValue);
    std::array<uint32_t, 256> table{};
    const std::array<ColorValue, 256> bar = f.plot.ColorBarColours();
    std::copy(bar.begin(), bar.end(), table.begin());
    std::vector<uint32_t> out(values.size());
    Plot2DBitmaps bitmaps;
    // The first rebuild of a process builds the palette's table once; it is reported apart.
    {
        const auto t0 = Clock::now();
        bitmaps.Update(f.plot, nullptr, false);
        state.counters["first_rebuild_ms"] = 1e3 * Seconds(t0, Clock::now());
    }
    std::vector<double> ratios;
    double rebuild = 0, reference = 0;
    for (auto _ : state) {
        bitmaps.Invalidate();
        const auto t0 = Clock::now();
        bitmaps.Update(f.plot, nullptr, false);
        const auto t1 = Clock::now();
        TablePass(values, f.plot.zMin, f.plot.zMax, table, out);
        benchmark::DoNotOptimize(out.data());
        const auto t2 = Clock::now();
        rebuild += Seconds(t0, t1);
        reference += Seconds(t1, t2);
        ratios.push_back(Seconds(t0, t1) / Seconds(t1, t2));
    }
    if (bitmaps.Picture().width() != static_cast<int>(kResolution))
        state.SkipWithError("unexpected bitmap size");
    state.counters["rebuild_ms"] = 1e3 * rebuild / state.iterations();
    state.counters["table_pass_ms"] = 1e3 * reference / state.iterations();
    state.counters["median_ratio"] = Median(ratios);
}
BENCHMARK(BM_RebuildBitmapAgainstTablePass)->Unit(benchmark::kMillisecond)->Iterations(15);

// (b) A whole repaint of an 800 × 600 view from kept bitmaps against drawing the bitmap alone
// over the same target.
void BM_RepaintAgainstDrawImage(benchmark::State& state) {
    EnsureGui();
    Fixture& f = TheFixture();
    Plot2DBitmaps bitmaps;
    Plot2DPaintOptions options;
    options.bitmaps = &bitmaps;
    QImage target(800, 600, QImage::Format_RGB32);
    const QRectF client(40, 30, 720, 540);
    {
        QPainter painter(&target);
        PaintSurfacePlot(painter, client, f.plot, f.surface, options);  // builds the bitmaps
    }
    const int renders = bitmaps.RenderCount();
    std::vector<double> ratios;
    double repaint = 0, reference = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            QPainter painter(&target);
            PaintSurfacePlot(painter, client, f.plot, f.surface, options);
        }
        const auto t1 = Clock::now();
        {
            QPainter painter(&target);
            painter.drawImage(QRectF(0, 0, 800, 600), bitmaps.Picture());
        }
        const auto t2 = Clock::now();
        repaint += Seconds(t0, t1);
        reference += Seconds(t1, t2);
        ratios.push_back(Seconds(t0, t1) / Seconds(t1, t2));
    }
    if (bitmaps.RenderCount() != renders) state.SkipWithError("a repaint rendered again");
    state.counters["repaint_ms"] = 1e3 * repaint / state.iterations();
    state.counters["draw_image_ms"] = 1e3 * reference / state.iterations();
    state.counters["median_ratio"] = Median(ratios);
}
BENCHMARK(BM_RepaintAgainstDrawImage)->Unit(benchmark::kMillisecond)->Iterations(30);

// (c) The two commands as processes.
std::string SurfaceFile() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "orvane-bench-render.srf").string();
        bench::WriteSurfaceFile(TheFixture().surface, p);
        return p;
    }();
    return path;
}

void BM_CliRenderAgainstInfo(benchmark::State& state) {
    const std::string cli = bench::SiblingProgram("orvane-cli"), file = SurfaceFile();
    const std::string png =
        (std::filesystem::temp_directory_path() / "orvane-bench-render.png").string();
    std::vector<double> ratios;
    double render = 0, info = 0;
    for (auto _ : state) {
        const double r = bench::RunProgram({cli, "render", file, png});
        const double i = bench::RunProgram({cli, "info", file});
        if (r < 0 || i < 0) {
            state.SkipWithError("orvane-cli failed");
            return;
        }
        render += r;
        info += i;
        ratios.push_back(r / i);
    }
    std::filesystem::remove(png);
    std::filesystem::remove(file);
    state.counters["render_ms"] = 1e3 * render / state.iterations();
    state.counters["info_ms"] = 1e3 * info / state.iterations();
    state.counters["median_ratio"] = Median(ratios);
}
BENCHMARK(BM_CliRenderAgainstInfo)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
}  // namespace orvane
