// Speed of overlay editing on the 2D surface plot of a 4096 × 4096 map, each against a reference
// measured in the same run:
//   one mouse move while a mask element is dragged (the outlines drawn again over the kept
//     bitmaps) against a repaint of the cached view (goal ≤ 2×); the false-colour bitmap must not
//     be rendered again while the element moves;
//   "&Mask" with ten primitives in the plot against `orvane-cli crop --mask` with the same saved
//     mask, as a process (goal ≤ 1.2×).
// Each reports the median of the per-iteration ratios.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <clocale>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProcessTiming.h"
#include "SmoothSurface.h"
#include "core/Surface.h"
#include "display/CommandIds.h"
#include "display/qt/Plot2DSurfaceCtrl.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskFile.h"
#include "geometry/MaskRectangle.h"

namespace orvane {
namespace {

using bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kSide = 4096;

// The application object for one benchmark (fonts, widgets), on the offscreen platform; made and
// destroyed inside each, around its widgets.
struct Gui {
    int argc = 1;
    char name[14] = "bench_overlay";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    Gui() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
    }
};

// Ten primitives of every kind and mode over the map (pixel coordinates are intrinsic here).
void AddTenPrimitives(CMask& mask) {
    auto add = [&](std::unique_ptr<CMaskPrimitive> p, int inside, int mode) {
        p->inside = inside;
        p->overlay_mode = mode;
        mask.Append(std::move(p));
    };
    add(std::make_unique<CMaskCircle>(XYPoint{2048, 2048}, 1900), 0, kOverlayAdd);
    add(std::make_unique<CMaskCircle>(XYPoint{2048, 2048}, 300), 1, kOverlayAdd);
    add(std::make_unique<CMaskCircle>(XYPoint{1000, 3000}, 400), 1, kOverlayInvert);
    add(std::make_unique<CMaskEllipse>(XYPoint{2800, 1200}, XYPoint{3400, 1500}, 250), 1,
        kOverlayAdd);
    add(std::make_unique<CMaskEllipse>(XYPoint{1200, 1200}, XYPoint{1200, 1700}, 600), 1,
        kOverlayInvert);
    add(std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({500, 1800}, {3600, 2200})), 1,
        kOverlayAdd);
    add(std::make_unique<CMaskRectangle>(std::vector<XYPoint>{
            {2500, 2500}, {3800, 2700}, {3300, 3800}, {2900, 3100}, {2400, 3600}}),
        1, kOverlayInvert);
    add(std::make_unique<CMaskCircle>(XYPoint{3000, 3000}, 150), 0, kOverlaySubtract);
    add(std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({100, 100}, {4000, 4000})), 1,
        kOverlayMultiply);
    add(std::make_unique<CMaskEllipse>(XYPoint{2000, 3500}, XYPoint{2300, 3500}, 100), 1,
        kOverlayAdd);
}

void SendMouse(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

void BM_MoveMaskElementAgainstRepaint(benchmark::State& state) {
    Gui gui;
    Surface surface = bench::MakeSmoothSurface(kSide);
    C2DSurfaceCtrl plot;
    plot.resize(900, 700);
    plot.SetSurface(&surface, kResetBoth);
    plot.SetMaskOverlay(true);
    AddTenPrimitives(plot.Mask());
    plot.MaskEdited();
    plot.Layout();
    // Press on the centre handle of the first circle.
    const XYPoint centre{2048, 2048};
    const QRectF picture = plot.Layout().picture;
    const DisplayWindow w = plot.Model().RenderWindow();
    const QPointF at(picture.left() + (centre.x - w.xMin) / w.Width() * picture.width(),
                     picture.bottom() - (centre.y - w.yMin) / w.Height() * picture.height());
    SendMouse(plot, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    const int renders = plot.Bitmaps().RenderCount();
    std::vector<double> ratios;
    double move = 0, repaint = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        const QPointF to = at + QPointF(step % 40, (step * 3) % 30);
        const auto t0 = Clock::now();
        SendMouse(plot, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        plot.Layout();
        const auto t1 = Clock::now();
        plot.Relayout();
        plot.Layout();
        const auto t2 = Clock::now();
        move += Seconds(t0, t1);
        repaint += Seconds(t1, t2);
        ratios.push_back(Seconds(t0, t1) / Seconds(t1, t2));
    }
    if (plot.Bitmaps().RenderCount() != renders)
        state.SkipWithError("a move rendered the bitmap again");
    SendMouse(plot, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    state.counters["move_ms"] = 1e3 * move / state.iterations();
    state.counters["repaint_ms"] = 1e3 * repaint / state.iterations();
    state.counters["median_ratio"] = Median(ratios);
}
BENCHMARK(BM_MoveMaskElementAgainstRepaint)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ApplyMaskAgainstCliCropMask(benchmark::State& state) {
    Gui gui;
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    const std::string in = (temp / "orvane-bench-overlay.srf").string();
    const std::string out = (temp / "orvane-bench-overlay-out.srf").string();
    const std::string maskFile = (temp / "orvane-bench-overlay.msk").string();
    Surface original = bench::MakeSmoothSurface(kSide);
    bench::WriteSurfaceFile(original, in);
    CMask mask;
    AddTenPrimitives(mask);
    WriteMaskFile(maskFile, mask);
    const std::string cli = bench::SiblingProgram("orvane-cli");

    Surface surface = original;
    C2DSurfaceCtrl plot;
    plot.resize(900, 700);
    plot.SetSurface(&surface, kResetBoth);
    plot.SetMaskOverlay(true);
    AddTenPrimitives(plot.Mask());
    plot.MaskEdited();
    plot.Layout();
    std::vector<double> ratios;
    double apply = 0, crop = 0;
    for (auto _ : state) {
        state.PauseTiming();
        surface = original;
        plot.SetSurface(&surface, kResetNone);
        plot.Rebuild();
        plot.Layout();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        plot.ApplyMask();
        plot.Layout();
        const auto t1 = Clock::now();
        const double c = bench::RunProgram({cli, "crop", out, in, "--mask", maskFile});
        if (c < 0) {
            state.SkipWithError("orvane-cli failed");
            break;
        }
        apply += Seconds(t0, t1);
        crop += c;
        ratios.push_back(Seconds(t0, t1) / c);
    }
    for (const std::string& file : {in, out, maskFile}) std::filesystem::remove(file);
    state.counters["apply_ms"] = 1e3 * apply / state.iterations();
    state.counters["cli_ms"] = 1e3 * crop / state.iterations();
    state.counters["median_ratio"] = Median(ratios);
}
BENCHMARK(BM_ApplyMaskAgainstCliCropMask)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace orvane
