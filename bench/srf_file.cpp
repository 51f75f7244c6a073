// Loading and saving a 4096 × 4096 binary surface file against bare zlib on the same payload,
// `orvane-cli info` on it, and the peak memory of loading it.
//
// Counters: "ratio" is the service's time over the bare zlib time measured in the same
// iterations, the median of the per-iteration ratios. Loading (goal ≤ 0.6 for `info`, which
// loads and takes the median) is compared with inflating the file's coded bytes on one thread
// into a buffer already in memory, and "ratio_fresh" with inflating into a buffer allocated
// afresh, as a load must (the kernel clears and maps every new page). Saving (goal ≤ 0.4) is
// compared with a default-level deflate of the payload into a buffer; "size_ratio" is the
// coded size of the file over zlib's (goal ≤ 1.01). "rss_ratio" is the peak resident memory
// of a fresh process that loads the file and takes its median, over the raw height bytes
// (goal ≤ 2.5). Loading and saving use both cores, so times are wall-clock times.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "ProcessTiming.h"
#include "core/Surface.h"
#include "filetypes/CompressedFile.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"

namespace {

using namespace orvane;

using Clock = bench::Clock;
using bench::Median;
using bench::Seconds;

constexpr int kSide = 4096;
constexpr double kRawHeightBytes = double(kSide) * kSide * sizeof(double);

// A measured-looking map: tilt, curvature and waves in microns with instrument noise, valid
// inside a circular aperture, with scattered drop-outs.
std::unique_ptr<Surface> MakeSurface() {
    auto s = std::make_unique<Surface>(kSide, kSide);
    std::mt19937_64 rng(4242);
    std::normal_distribution<double> noise(0.0, 0.002);
    std::uniform_int_distribution<int> dropout(0, 999);
    for (int r = 0; r < kSide; ++r) {
        double y = (r - kSide / 2) / double(kSide);
        double* row = s->RowPtr(r);
        for (int c = 0; c < kSide; ++c) {
            double x = (c - kSide / 2) / double(kSide);
            if (x * x + y * y > 0.49 * 0.49 || dropout(rng) == 0) {
                row[c] = InvalidPixelValue;
                continue;
            }
            row[c] = 0.05 * x - 0.03 * y + 0.4 * (x * x + y * y) +
                     0.02 * std::sin(12.0 * x) * std::cos(9.0 * y) + noise(rng);
        }
    }
    s->RebuildStats();
    s->SetNotes("benchmark surface");
    s->CoordinateData().AddGroup({{100, 100}, {4000, 4000}}, {"corners", false});
    return s;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Where the file lives and the peak memory measured before the benchmarks start (children
// spawned while this process is still small: a child's ru_maxrss also counts the memory of
// the process it was started from).
std::string gFolder;
std::string gFile;
long gPeakKilobytes = -1;
long gIdleKilobytes = -1;

bool WriteSurfaceFile(const std::string& path) {
    auto surface = MakeSurface();
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    return service.Serialize(*surface, FileRef{path, {}}, SerializeMode::Store, op);
}

struct Fixture {
    std::string coded;    // the file's zlib stream (after the 16-byte header)
    std::string payload;  // the uncompressed payload
    std::unique_ptr<Surface> surface = MakeSurface();

    Fixture() {
        std::string bytes = ReadBytes(gFile);
        if (bytes.size() < 16) std::abort();
        coded = bytes.substr(16);
        uint32_t length;
        std::memcpy(&length, bytes.data() + 8, 4);
        payload.resize(length);
        uLongf size = length;
        if (uncompress(reinterpret_cast<Bytef*>(payload.data()), &size,
                       reinterpret_cast<const Bytef*>(coded.data()), coded.size()) != Z_OK)
            std::abort();
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BareInflateInto(const std::string& coded, char* out, size_t size) {
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(coded.data()));
    z.avail_in = static_cast<uInt>(coded.size());
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = static_cast<uInt>(size);
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    inflateEnd(&z);
}

void BareInflate(const std::string& coded, std::string& out) {
    BareInflateInto(coded, out.data(), out.size());
}

size_t BareDeflate(const std::string& payload, std::string& out) {
    uLongf size = static_cast<uLongf>(out.size());
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(payload.data()), payload.size(),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        std::abort();
    return size;
}

// The two references, in seconds: one-thread zlib inflating the file's coded bytes into a buffer
// already in memory, and into one allocated afresh.
struct BareInflateTimes {
    double warm, fresh;
};

BareInflateTimes TimeBareInflates(const Fixture& d, std::string& buffer) {
    const auto t0 = Clock::now();
    BareInflate(d.coded, buffer);
    benchmark::DoNotOptimize(buffer.data());
    const auto t1 = Clock::now();
    {
        std::unique_ptr<char[]> fresh(new char[d.payload.size()]);
        BareInflateInto(d.coded, fresh.get(), d.payload.size());
        benchmark::DoNotOptimize(fresh.get());
    }
    const auto t2 = Clock::now();
    return {Seconds(t0, t1), Seconds(t1, t2)};
}

// (a) against (b): a fresh surface loaded through the service (allocation, statistics and all)
// against inflating the same coded bytes into a buffer that is already in memory. For the
// breakdown also: inflating into a buffer allocated afresh, loading again into a surface that
// already has its storage and statistics capacity (no new pages), and the container stream
// alone read in rows.
void BM_LoadAgainstBareInflate(benchmark::State& state) {
    Fixture& d = Data();
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    std::string buffer(d.payload.size(), '\0');
    BareInflate(d.coded, buffer);
    Surface reused;
    if (!service.Serialize(reused, FileRef{gFile, {}}, SerializeMode::Load, op)) std::abort();
    double load = 0, inflate = 0, freshInflate = 0, reload = 0, stream = 0;
    std::vector<double> ratios, freshRatios;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            Surface s;
            if (!service.Serialize(s, FileRef{gFile, {}}, SerializeMode::Load, op)) std::abort();
            benchmark::DoNotOptimize(s.GetStats().count);
        }
        const auto t1 = Clock::now();
        const BareInflateTimes bare = TimeBareInflates(d, buffer);
        const auto t3 = Clock::now();
        if (!service.Serialize(reused, FileRef{gFile, {}}, SerializeMode::Load, op)) std::abort();
        const auto t4 = Clock::now();
        {
            auto in = CreateStreamForFile(gFile);
            if (!in->OpenRead(gFile)) std::abort();
            const size_t rowBytes = kSide * sizeof(double);
            for (size_t at = 0; at < buffer.size(); at += rowBytes)
                in->Read(buffer.data() + at, std::min(rowBytes, buffer.size() - at));
            in->Close();
        }
        const auto t5 = Clock::now();
        load += Seconds(t0, t1);
        inflate += bare.warm;
        freshInflate += bare.fresh;
        reload += Seconds(t3, t4);
        stream += Seconds(t4, t5);
        ratios.push_back(Seconds(t0, t1) / bare.warm);
        freshRatios.push_back(Seconds(t0, t1) / bare.fresh);
        state.SetIterationTime(Seconds(t0, t1));
    }
    double n = double(state.iterations());
    state.counters["load_ms"] = 1000 * load / n;
    state.counters["inflate_ms"] = 1000 * inflate / n;
    state.counters["ratio"] = Median(ratios);
    state.counters["fresh_inflate_ms"] = 1000 * freshInflate / n;
    state.counters["ratio_fresh"] = Median(freshRatios);
    state.counters["reload_ms"] = 1000 * reload / n;
    state.counters["ratio_reload"] = reload / inflate;
    state.counters["stream_ms"] = 1000 * stream / n;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.payload.size()));
}
BENCHMARK(BM_LoadAgainstBareInflate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// `orvane-cli info` (a fresh process that loads the file and prints its statistics, median
// included) against a bare one-thread zlib inflate of the file's coded bytes, into a buffer
// already in memory and into a fresh one.
void BM_InfoAgainstBareInflate(benchmark::State& state) {
    Fixture& d = Data();
    const std::string cli = bench::SiblingProgram("orvane-cli");
    std::string buffer(d.payload.size(), '\0');
    BareInflate(d.coded, buffer);
    double info = 0, inflate = 0, freshInflate = 0;
    std::vector<double> ratios, freshRatios;
    for (auto _ : state) {
        const double i = bench::RunProgram({cli, "info", gFile});
        if (i < 0) {
            state.SkipWithError("orvane-cli info failed");
            return;
        }
        const BareInflateTimes bare = TimeBareInflates(d, buffer);
        info += i;
        inflate += bare.warm;
        freshInflate += bare.fresh;
        ratios.push_back(i / bare.warm);
        freshRatios.push_back(i / bare.fresh);
        state.SetIterationTime(i);
    }
    const double n = double(state.iterations());
    state.counters["info_ms"] = 1000 * info / n;
    state.counters["inflate_ms"] = 1000 * inflate / n;
    state.counters["fresh_inflate_ms"] = 1000 * freshInflate / n;
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_fresh"] = Median(freshRatios);
}
BENCHMARK(BM_InfoAgainstBareInflate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// (c) against (d): the surface stored through the service (file written and closed) against
// deflating the same payload, default level, into a buffer.
void BM_SaveAgainstBareDeflate(benchmark::State& state) {
    Fixture& d = Data();
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    std::string out(compressBound(d.payload.size()), '\0');
    std::string target = gFolder + "/saved.srf";
    double save = 0, deflate = 0;
    size_t bareSize = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!service.Serialize(*d.surface, FileRef{target, {}}, SerializeMode::Store, op))
            std::abort();
        const auto t1 = Clock::now();
        bareSize = BareDeflate(d.payload, out);
        benchmark::DoNotOptimize(out.data());
        const auto t2 = Clock::now();
        save += Seconds(t0, t1);
        deflate += Seconds(t1, t2);
        ratios.push_back(Seconds(t0, t1) / Seconds(t1, t2));
        state.SetIterationTime(Seconds(t0, t1));
    }
    const double savedCoded = double(std::filesystem::file_size(target) - kContainerHeaderSize);
    state.counters["save_ms"] = 1000 * save / state.iterations();
    state.counters["deflate_ms"] = 1000 * deflate / state.iterations();
    state.counters["ratio"] = Median(ratios);
    state.counters["coded_MB"] = savedCoded / 1e6;
    state.counters["zlib_MB"] = double(bareSize) / 1e6;
    state.counters["size_ratio"] = savedCoded / double(bareSize);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.payload.size()));
}
BENCHMARK(BM_SaveAgainstBareDeflate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs this program again with a flag and a file; returns the child's peak resident memory in
// kilobytes (ru_maxrss), or -1 when it failed.
long RunChild(const char* flag, const std::string& file) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string flagText = flag;
    char* argv[] = {self.data(), flagText.data(), const_cast<char*>(file.c_str()), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// The peak memory of a fresh process that loads the file and computes the median, as the info
// command does; "idle" is the same process doing nothing.
void BM_LoadPeakMemory(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(gPeakKilobytes);
    if (gPeakKilobytes < 0 || gIdleKilobytes < 0) state.SkipWithError("child process failed");
    state.counters["peak_MB"] = gPeakKilobytes / 1024.0;
    state.counters["idle_MB"] = gIdleKilobytes / 1024.0;
    state.counters["raw_MB"] = kRawHeightBytes / (1024.0 * 1024.0);
    state.counters["rss_ratio"] = gPeakKilobytes * 1024.0 / kRawHeightBytes;
}
BENCHMARK(BM_LoadPeakMemory)->Iterations(1);

int LoadAndExit(const char* file) {
    if (*file == '\0') return 0;
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    Surface s;
    if (!LoadThroughService(service, s, file, op)) return 1;
    benchmark::DoNotOptimize(s.GetStats().Median());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--load-and-exit") == 0) return LoadAndExit(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--write-and-exit") == 0)
        return WriteSurfaceFile(argv[2]) ? 0 : 1;

    gFolder = (std::filesystem::temp_directory_path() /
               ("orvane-bench-srf-" + std::to_string(::getpid())))
                  .string();
    std::filesystem::create_directories(gFolder);
    gFile = gFolder + "/bench.srf";
    int rc = 1;
    if (RunChild("--write-and-exit", gFile) >= 0) {
        gPeakKilobytes = RunChild("--load-and-exit", gFile);
        gIdleKilobytes = RunChild("--load-and-exit", "");
        benchmark::Initialize(&argc, argv);
        if (!benchmark::ReportUnrecognizedArguments(argc, argv)) {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            rc = 0;
        }
    }
    std::filesystem::remove_all(gFolder);
    return rc;
}
