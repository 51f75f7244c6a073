// Loading and saving a 4096 × 4096 binary surface file against bare zlib on the same payload,
// and the peak memory of loading it.
//
// Counters: "ratio" is the service's time over the bare zlib time measured in the same
// iterations (goals: load ≤ 1.3, save ≤ 1.2); for loading, the reference inflates into a
// buffer that is already in memory, and "ratio_fresh" compares with inflating into a buffer
// allocated afresh, as a load must (the kernel zeroes and maps every new page). "rss_ratio" is
// the peak resident memory of a fresh process that loads the file and takes its median, over
// the raw height bytes (goal ≤ 2.5). Times are CPU times of this thread.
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

#include "core/Surface.h"
#include "filetypes/CompressedFile.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"

extern char** environ;

namespace {

using namespace orvane;

// The machine is shared: time is taken as this thread's CPU time (user and system, so page
// faults of fresh allocations count), which other processes do not inflate.
struct CpuClock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    }
};
using Clock = CpuClock;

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
    for (auto _ : state) {
        double t0 = Clock::now();
        {
            Surface s;
            if (!service.Serialize(s, FileRef{gFile, {}}, SerializeMode::Load, op)) std::abort();
            benchmark::DoNotOptimize(s.GetStats().count);
        }
        double t1 = Clock::now();
        BareInflate(d.coded, buffer);
        benchmark::DoNotOptimize(buffer.data());
        double t2 = Clock::now();
        {
            std::unique_ptr<char[]> fresh(new char[d.payload.size()]);
            BareInflateInto(d.coded, fresh.get(), d.payload.size());
            benchmark::DoNotOptimize(fresh.get());
        }
        double t3 = Clock::now();
        if (!service.Serialize(reused, FileRef{gFile, {}}, SerializeMode::Load, op)) std::abort();
        double t4 = Clock::now();
        {
            auto in = CreateStreamForFile(gFile);
            if (!in->OpenRead(gFile)) std::abort();
            const size_t rowBytes = kSide * sizeof(double);
            for (size_t at = 0; at < buffer.size(); at += rowBytes)
                in->Read(buffer.data() + at, std::min(rowBytes, buffer.size() - at));
            in->Close();
        }
        double t5 = Clock::now();
        load += t1 - t0;
        inflate += t2 - t1;
        freshInflate += t3 - t2;
        reload += t4 - t3;
        stream += t5 - t4;
        state.SetIterationTime(t1 - t0);
    }
    double n = double(state.iterations());
    state.counters["load_ms"] = 1000 * load / n;
    state.counters["inflate_ms"] = 1000 * inflate / n;
    state.counters["ratio"] = load / inflate;
    state.counters["fresh_inflate_ms"] = 1000 * freshInflate / n;
    state.counters["ratio_fresh"] = load / freshInflate;
    state.counters["reload_ms"] = 1000 * reload / n;
    state.counters["ratio_reload"] = reload / inflate;
    state.counters["stream_ms"] = 1000 * stream / n;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.payload.size()));
}
BENCHMARK(BM_LoadAgainstBareInflate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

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
    for (auto _ : state) {
        double t0 = Clock::now();
        if (!service.Serialize(*d.surface, FileRef{target, {}}, SerializeMode::Store, op))
            std::abort();
        double t1 = Clock::now();
        bareSize = BareDeflate(d.payload, out);
        benchmark::DoNotOptimize(out.data());
        double t2 = Clock::now();
        save += t1 - t0;
        deflate += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    state.counters["save_ms"] = 1000 * save / state.iterations();
    state.counters["deflate_ms"] = 1000 * deflate / state.iterations();
    state.counters["ratio"] = save / deflate;
    state.counters["coded_MB"] = double(bareSize) / 1e6;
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
