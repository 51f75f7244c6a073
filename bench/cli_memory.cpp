// Peak resident memory of `orvane-cli info` on a 4096 × 4096 surface file, against the raw
// height bytes (statistics keep every value, so 2× is the floor).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "platform/LongOperation.h"

// Declared so the spawned tool gets this process's environment unchanged.
extern char** environ;

namespace {

// 4096 × 4096 heights is 16,777,216 values, which with 8-byte doubles is 134,217,728 raw bytes,
// the divisor of ratio_to_raw_heights.
constexpr int kSide = 4096;

std::string CliPath() {
    char self[4096];
    // readlink does not add a terminator, so one byte is kept free for the one written just after.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // If the link cannot be read, the bare tool name is used instead of a full path.
    if (n <= 0) return "orvane-cli";
    self[n] = '\0';
    return (std::filesystem::path(self).parent_path() / "orvane-cli").string();
}

// The file has a fixed name in the temporary folder, so each run writes over the previous one; an
// invalid pixel sits wherever the row is a multiple of 97 and the column a multiple of 89.
std::string MakeFile() {
    std::string path = (std::filesystem::temp_directory_path() / "orvane-bench-cli.srf").string();
    orvane::Surface s(kSide, kSide);
    for (int r = 0; r < kSide; ++r) {
        double* row = s.RowPtr(r);
        for (int c = 0; c < kSide; ++c)
            row[c] = (r % 97 == 0 && c % 89 == 0) ? orvane::InvalidPixelValue
                                                  : std::sin(r * 0.01) * std::cos(c * 0.013) +
                                                        1e-3 * ((r * 7919 + c * 104729) % 1000);
    }
    s.RebuildStats();
    orvane::OrvaneBinarySurfaceFile service;
    orvane::NullLongOperation op;
    service.Serialize(s, orvane::FileRef{path, {}}, orvane::SerializeMode::Store, op);
    return path;
}

// Runs the tool once and returns the peak resident set of that child in bytes.
long RunInfo(const std::string& cli, const std::string& file) {
    pid_t pid;
    std::string a0 = cli, a1 = "info", a2 = file, a3 = "--json";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Only standard output goes to /dev/null; the tool's standard error still reaches the console.
    if (posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv, environ) != 0) return -1;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage {};
    // wait4 reports the resource use of this one child, so the peak is not mixed with the
    // benchmark's own memory.
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    // On Linux ru_maxrss is in kilobytes, hence the factor of 1024.
    return usage.ru_maxrss * 1024L;
}

void BM_CliInfoPeakMemory(benchmark::State& state) {
    // Static, so the file is written once per process however many times the benchmark runs.
    static std::string file = MakeFile();
    std::string cli = CliPath();
    long peak = 0;
    for (auto _ : state) {
        // Each run overwrites peak, so the counters report the last run.
        peak = RunInfo(cli, file);
        if (peak < 0) {
            state.SkipWithError("orvane-cli info failed");
            return;
        }
    }
    double raw = static_cast<double>(kSide) * kSide * sizeof(double);
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["ratio_to_raw_heights"] = peak / raw;
}
BENCHMARK(BM_CliInfoPeakMemory)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
