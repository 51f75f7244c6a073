// Reading a 2048 × 2048 phase map from the foreign binary formats (".dat", ".h5", ".map"),
// against reading the same raw bytes from a file and converting them, in the same run.
//
// Each benchmark times (in thread CPU time) its reader and its reference alternately and reports
// "ratio" = reader time ÷ reference time (goal: at most 1.5). The reference reads the pixel bytes
// with one fread, converts them in one loop (byte order, invalid marker, to double) into freshly
// allocated storage; for ".h5", whose pixels are deflated, it reads the deflated bytes and
// inflates them with zlib. "ratio_with_stats" compares with a reference that also builds the
// statistics, which every reader must do.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "filetypes/OpticodeFile.h"
#include "filetypes/ZygoFile.h"
#include "filetypes/_4SightFile.h"
#include "platform/LongOperation.h"
#include "platform/Messages.h"

namespace {

using namespace orvane;

constexpr int kSize = 2048;

struct Files {
    std::filesystem::path folder;
    std::string dat, h5, map, deflated;
    size_t deflatedSize = 0;
};

// A smooth phase map with some noise, invalid outside a circular aperture.
void FillMap(Surface& s, double peak) {
    unsigned seed = 12345;
    for (int r = 0; r < kSize; ++r) {
        double* row = s.RowPtr(r);
        for (int c = 0; c < kSize; ++c) {
            double x = (c - kSize / 2.0) / (kSize / 2.0), y = (r - kSize / 2.0) / (kSize / 2.0);
            if (x * x + y * y > 1.0) {
                row[c] = InvalidPixelValue;
                continue;
            }
            seed = seed * 1103515245u + 12345u;
            double noise = ((seed >> 16) & 0x7FFF) / 32768.0 - 0.5;
            row[c] = peak * (0.6 * (x * x + y * y) + 0.3 * x * y * y + 0.02 * noise);
        }
    }
    s.RebuildStats();
}

const Files& TestFiles() {
    static Files files = [] {
        Files f;
        f.folder = std::filesystem::temp_directory_path() / "orvane-bench-vendor";
        std::filesystem::create_directories(f.folder);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / "orvane-bench-vendor", ignored);
        });
        f.dat = (f.folder / "map.dat").string();
        f.h5 = (f.folder / "map.h5").string();
        f.map = (f.folder / "map.map").string();
        f.deflated = (f.folder / "map.z").string();
        ConsoleMessageSink sink(Answer::No);
        ScopedMessageSink scoped(sink);
        NullLongOperation op;

        Surface s(kSize, kSize);
        s.GetTransform1D().SetIntrinsic(1.0, "mm");
        FillMap(s, 1e-3);  // a millimetre: large counts in ".dat"
        ZygoFile zygo;
        zygo.Serialize(s, FileRef{f.dat, {}}, SerializeMode::Store, op);
        FillMap(s, 1e-3);
        _4SightFile sight;
        sight.Serialize(s, FileRef{f.h5, {}}, SerializeMode::Store, op);
        FillMap(s, 30000.0);  // whole 16-bit counts in ".map"
        s.GetTransform1D().SetIntrinsic(3000.0, "mm");
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize; ++c)
                if (s.Get(r, c) != InvalidPixelValue) s.Set(r, c, std::trunc(s.Get(r, c)));
        OpticodeFile opticode;
        opticode.Serialize(s, FileRef{f.map, {}}, SerializeMode::Store, op);

        // The ".h5" pixels as one zlib stream, as the reference reads them.
        Surface back;
        sight.Serialize(back, FileRef{f.h5, {}}, SerializeMode::Load, op);
        std::vector<float> waves(static_cast<size_t>(kSize) * kSize);
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize; ++c)
                waves[static_cast<size_t>(r) * kSize + c] =
                    back.IsInvalid(r, c) ? FLT_MAX : static_cast<float>(back.Get(r, c));
        uLongf size = compressBound(static_cast<uLong>(waves.size() * 4));
        std::vector<Bytef> packed(size);
        compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(waves.data()),
                  static_cast<uLong>(waves.size() * 4), 6);
        f.deflatedSize = size;
        std::FILE* out = std::fopen(f.deflated.c_str(), "wb");
        std::fwrite(packed.data(), 1, size, out);
        std::fclose(out);
        return f;
    }();
    return files;
}

// Reads `n` bytes at `offset` of a file with one call.
std::unique_ptr<char[]> ReadRaw(const std::string& path, long offset, size_t n) {
    std::unique_ptr<char[]> bytes(new char[n]);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::fseek(in, offset, SEEK_SET);
    size_t got = std::fread(bytes.get(), 1, n, in);
    std::fclose(in);
    benchmark::DoNotOptimize(got);
    return bytes;
}

struct Converted {
    std::unique_ptr<double, void (*)(void*)> values{nullptr, std::free};
    Stats stats;
};

constexpr size_t kPixels = static_cast<size_t>(kSize) * kSize;

Converted NewStorage() {
    Converted out;
    out.values.reset(static_cast<double*>(std::calloc(kPixels, sizeof(double))));
    return out;
}

void AddStats(Converted& out) {
    out.stats.Reserve(static_cast<int64_t>(kPixels));
    for (int r = 0; r < kSize; ++r)
        out.stats.AddValid(out.values.get() + static_cast<size_t>(r) * kSize, kSize,
                           InvalidPixelValue);
}

Converted ReferenceDat(bool stats) {
    auto bytes = ReadRaw(TestFiles().dat, 834, kPixels * 4);
    Converted out = NewStorage();
    double* v = out.values.get();
    const uint32_t* raw = reinterpret_cast<const uint32_t*>(bytes.get());
    for (size_t i = 0; i < kPixels; ++i) {
        int32_t c = static_cast<int32_t>(__builtin_bswap32(raw[i]));
        v[i] = c >= 0x7FFFFFF8 ? InvalidPixelValue : static_cast<double>(c);
    }
    if (stats) AddStats(out);
    return out;
}

Converted ReferenceMap(bool stats) {
    const std::string& path = TestFiles().map;
    long header = static_cast<long>(std::filesystem::file_size(path) - kPixels * 2);
    auto bytes = ReadRaw(path, header, kPixels * 2);
    Converted out = NewStorage();
    double* v = out.values.get();
    const int16_t* raw = reinterpret_cast<const int16_t*>(bytes.get());
    for (size_t i = 0; i < kPixels; ++i)
        v[i] = raw[i] == 32767 ? InvalidPixelValue : static_cast<double>(raw[i]);
    if (stats) AddStats(out);
    return out;
}

Converted ReferenceH5(bool stats) {
    const Files& f = TestFiles();
    auto packed = ReadRaw(f.deflated, 0, f.deflatedSize);
    std::vector<float> waves(kPixels);
    uLongf size = static_cast<uLongf>(kPixels * 4);
    uncompress(reinterpret_cast<Bytef*>(waves.data()), &size,
               reinterpret_cast<const Bytef*>(packed.get()), static_cast<uLong>(f.deflatedSize));
    Converted out = NewStorage();
    double* v = out.values.get();
    for (size_t i = 0; i < kPixels; ++i)
        v[i] = waves[i] == FLT_MAX || !std::isfinite(waves[i]) ? InvalidPixelValue
                                                               : static_cast<double>(waves[i]);
    if (stats) AddStats(out);
    return out;
}

// CPU time of this thread (page faults and copies out of the page cache included), so that
// other work on a busy machine does not enter the comparison, plus that of the child processes
// that have ended (the ".h5" reader runs in one).
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    auto seconds = [](const timeval& v) {
        return static_cast<double>(v.tv_sec) + 1e-6 * static_cast<double>(v.tv_usec);
    };
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec) +
           seconds(children.ru_utime) + seconds(children.ru_stime);
}

double Seconds(const std::function<void()>& work) {
    double start = ThreadSeconds();
    work();
    return ThreadSeconds() - start;
}

// Times the service's load and both references alternately, so that they share the same
// machine state, and reports the ratios.
void CompareWithReference(benchmark::State& state, IFileService& service, const std::string& path,
                          Converted (*reference)(bool)) {
    RecordingMessageSink quiet;
    NullLongOperation op;
    double reader = 0, plain = 0, withStats = 0;
    for (auto _ : state) {
        plain += Seconds([&] { benchmark::DoNotOptimize(reference(false)); });
        withStats += Seconds([&] { benchmark::DoNotOptimize(reference(true)); });
        reader += Seconds([&] {
            Surface s;
            if (!service.Serialize(s, FileRef{path, {}}, SerializeMode::Load, op))
                state.SkipWithError("the reader failed");
            benchmark::DoNotOptimize(s.GetStats().count);
        });
    }
    double n = static_cast<double>(state.iterations());
    state.counters["reader_ms"] = 1000 * reader / n;
    state.counters["reference_ms"] = 1000 * plain / n;
    state.counters["reference_with_stats_ms"] = 1000 * withStats / n;
    state.counters["ratio"] = reader / plain;
    state.counters["ratio_with_stats"] = reader / withStats;
}

void BM_ZygoDat(benchmark::State& state) {
    ZygoFile service;
    CompareWithReference(state, service, TestFiles().dat, ReferenceDat);
}

void BM_4SightH5(benchmark::State& state) {
    _4SightFile service;
    CompareWithReference(state, service, TestFiles().h5, ReferenceH5);
}

void BM_OpticodeMap(benchmark::State& state) {
    OpticodeFile service;
    CompareWithReference(state, service, TestFiles().map, ReferenceMap);
}

BENCHMARK(BM_ZygoDat)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_4SightH5)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpticodeMap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
