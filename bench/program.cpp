// Speed of the desktop program as processes under an X display (run under `xvfb-run -a`), each
// against a reference measured in the same run:
//   start-up until the main window is shown and painted, against an empty QMainWindow program
//     doing the same (goal ≤ 2×);
//   opening a 4096 × 4096 .srf named on the command line until its 2D view is painted, against
//     `orvane-cli info` on the same file (goal ≤ 1.5×).
// The program quits once its window has painted when ORVANE_QUIT_WHEN_SHOWN is set. Its settings
// live in a private folder, so that no tip or recovery question waits for an answer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProcessTiming.h"
#include "SmoothSurface.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using bench::Median;
using bench::RunProgram;
using bench::SiblingProgram;

// The environment of one program run: a fresh settings and data folder.
std::vector<std::string> ProgramEnvironment() {
    static const fs::path home = fs::temp_directory_path() / "orvane-bench-program-home";
    fs::remove_all(home);
    fs::create_directories(home);
    return {"ORVANE_QUIT_WHEN_SHOWN=1", "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(), "QT_QPA_PLATFORM=xcb"};
}

bool HaveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("needs an X display: run under xvfb-run -a");
    return false;
}

void BM_StartAgainstEmptyMainWindow(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    const std::string program = SiblingProgram("orvane"), empty = SiblingProgram("empty-main-window");
    std::vector<double> ratios;
    double start = 0, reference = 0;
    for (auto _ : state) {
        const double s = RunProgram({program}, ProgramEnvironment());
        const double e = RunProgram({empty}, {"QT_QPA_PLATFORM=xcb"});
        if (s < 0 || e < 0) {
            state.SkipWithError("a program failed");
            return;
        }
        start += s;
        reference += e;
        ratios.push_back(s / e);
    }
    state.counters["orvane_ms"] = 1e3 * start / state.iterations();
    state.counters["empty_window_ms"] = 1e3 * reference / state.iterations();
    state.counters["median_ratio"] = Median(ratios);
}
BENCHMARK(BM_StartAgainstEmptyMainWindow)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_OpenLargeMapAgainstInfo(benchmark::State& state) {
    if (!HaveDisplay(state)) return;
    const std::string file = (fs::temp_directory_path() / "orvane-bench-program.srf").string();
    {
        Surface surface = bench::MakeSmoothSurface(4096);
        bench::WriteSurfaceFile(surface, file);
    }
    const std::string program = SiblingProgram("orvane"), cli = SiblingProgram("orvane-cli");
    std::vector<double> ratios;
    double open = 0, info = 0;
    for (auto _ : state) {
        const double o = RunProgram({program, file}, ProgramEnvironment());
        const double i = RunProgram({cli, "info", file});
        if (o < 0 || i < 0) {
            state.SkipWithError("a program failed");
            return;
        }
        open += o;
        info += i;
        ratios.push_back(o / i);
    }
    fs::remove(file);
    state.counters["open_ms"] = 1e3 * open / state.iterations();
    state.counters["info_ms"] = 1e3 * info / state.iterations();
    state.counters["median_ratio"] = Median(ratios);
}
BENCHMARK(BM_OpenLargeMapAgainstInfo)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace orvane
