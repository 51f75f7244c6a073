// Tests of the binary surface file: exact payload layout, round trips, safe saving and the
// messages of damaged files.
#include "filetypes/OrvaneBinarySurfaceFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/Surface.h"
#include "filetypes/CompressedFile.h"
#include "platform/Messages.h"
#include "platform/ParallelRows.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::InflatePayload;
using test::PutF64;
using test::PutI32;
using test::PutString;
using test::PutU8;
using test::ReadFileBytes;
using test::RecordingLongOperation;
using test::TempDir;
using test::U32At;
using test::WriteFileBytes;
using test::ZlibContainer;

using Messages = std::vector<std::string>;

// The 2 × 3 surface of the layout test: one invalid pixel, a general coordinate system, one
// hidden group "A" of two points, notes "n".
const double kHeights[6] = {1.0, 2.5, InvalidPixelValue, -3.0, 4.25, 0.001};

// Builds the 2 × 3 grid from kHeights in row-major order: index i goes to row i / 3, column i % 3.
// It adds a general coordinate system, height units, one hidden group of two points and notes "n".
Surface SampleSurface() {
    Surface s(2, 3);
    for (int i = 0; i < 6; ++i) s.Set(i / 3, i % 3, kHeights[i]);
    s.RebuildStats();
    Transform2D& t = s.GetTransform2D();
    t.a = {0.5, 0.1, 10.0, -0.2, 0.25, 20.0};
    // Keeps the inverse in step with a, since the load test compares whole Transform2D values,
    // inverse included.
    t.UpdateInverse();
    t.intrinsicUnits = "mm";
    t.xUnits = "micron";
    t.xScale = 1000.0;
    t.yUnits = "in";
    t.yScale = 0.03937007874015748;
    Transform1D& h = s.GetTransform1D();
    h.intrinsicUnits = "nm";
    h.intrinsicScale = 1e6;
    h.interpUnits = "micron";
    h.interpretScale = 0.001;
    s.CoordinateData().AddGroup({{1.5, 2.5}, {0.25, 1.75}}, {"A", true});
    s.SetNotes("n");
    return s;
}

// The payload of SampleSurface, field by field.
std::string SampleHeightsPayload() {
    // Version byte 1, then rows and cols as 32-bit integers, then the six heights row-major as
    // 64-bit floats, the invalid marker included: 1 + 4 + 4 + 48 = 57 bytes.
    std::string p;
    PutU8(p, 1);
    PutI32(p, 2);
    PutI32(p, 3);
    for (double h : kHeights) PutF64(p, h);
    return p;
}

// The six 2D coefficients come first. Then intrinsic units, x units and x scale, y units and y
// scale, and last the height intrinsic units and scale and the interpreted units and scale.
std::string SampleTransformsPayload() {
    std::string p;
    for (double a : {0.5, 0.1, 10.0, -0.2, 0.25, 20.0}) PutF64(p, a);
    PutString(p, "mm");
    PutString(p, "micron");
    PutF64(p, 1000.0);
    PutString(p, "in");
    PutF64(p, 0.03937007874015748);
    PutString(p, "nm");
    PutF64(p, 1e6);
    PutString(p, "micron");
    PutF64(p, 0.001);
    return p;
}

std::string SampleGroupPayload() {
    std::string p;
    PutString(p, "A");
    PutU8(p, 1);
    PutI32(p, 2);
    for (double v : {1.5, 2.5, 0.25, 1.75}) PutF64(p, v);
    return p;
}

// Whole payload: heights, transforms, group count 1, the group (label, hidden flag, point count, x
// y pairs), then the notes.
std::string SamplePayload() {
    std::string p = SampleHeightsPayload() + SampleTransformsPayload();
    PutI32(p, 1);
    p += SampleGroupPayload();
    PutString(p, "n");
    return p;
}

TEST(OrvaneBinarySurfaceFile, DescribesItself) {
    auto service = std::make_unique<OrvaneBinarySurfaceFile>();
    EXPECT_EQ(service->GetDescription(), "Surface File");
    EXPECT_EQ(service->GetFilter(), "*.srf");
    EXPECT_TRUE(service->MatchesExtension("A.SRF"));
    EXPECT_TRUE(service->IsSurfaceFormat());
    EXPECT_FALSE(service->IsImageFormat());
    EXPECT_TRUE(service->SupportsCoordinateSystem() && service->SupportsFiducials() &&
                service->SupportsNotes());
}

// The header holds the signature in its first 8 bytes. At offset 8 is the inflated payload size,
// and at offset 12 the number of bytes after the 16-byte header. Only s.srf remains in the folder
// afterwards, so no temporary is left behind.
TEST(OrvaneBinarySurfaceFile, WritesTheExactPayloadInAZlibContainer) {
    TempDir dir;
    RecordingMessageSink sink;
    Surface surface = SampleSurface();
    RecordingLongOperation op;
    OrvaneBinarySurfaceFile service;
    ASSERT_TRUE(StoreThroughService(service, surface, dir.File("s.srf"), op));
    EXPECT_EQ(op.texts, Messages{"Storing surface..."});
    EXPECT_EQ(op.percents, (std::vector<int>{0, 100}));
    EXPECT_EQ(op.ends, 1);

    std::string file = ReadFileBytes(dir.File("s.srf"));
    EXPECT_EQ(file.substr(0, 8), "**++AMJC");
    std::string payload = InflatePayload(file);
    EXPECT_EQ(payload.substr(0, 1 + 4 + 4 + 48), SampleHeightsPayload());
    EXPECT_EQ(payload, SamplePayload());
    EXPECT_EQ(U32At(file, 8), payload.size());
    EXPECT_EQ(U32At(file, 12), file.size() - 16);
    EXPECT_EQ(dir.Entries(), Messages{"s.srf"});
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(OrvaneBinarySurfaceFile, ReadsBackEverythingWithStatisticsOfTheValidHeights) {
    TempDir dir;
    RecordingMessageSink sink;
    OrvaneBinarySurfaceFile service;
    Surface original = SampleSurface();
    NullLongOperation quiet;
    ASSERT_TRUE(StoreThroughService(service, original, dir.File("s.srf"), quiet));

    // The old notes and group are set first to show that a load replaces them: only {"A", true}
    // and "n" remain.
    Surface loaded;
    loaded.SetNotes("old notes");
    loaded.CoordinateData().AddGroup({{9, 9}}, {"old", false});
    RecordingLongOperation op;
    ASSERT_TRUE(LoadThroughService(service, loaded, dir.File("s.srf"), op));
    EXPECT_EQ(op.texts, Messages{"Loading surface..."});
    EXPECT_EQ(op.percents, (std::vector<int>{0, 100}));
    EXPECT_EQ(op.ends, 1);

    ASSERT_EQ(loaded.GetSize(), (GridSize{3, 2}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(loaded.Get(i / 3, i % 3), kHeights[i]);
    EXPECT_TRUE(loaded.IsInvalid(0, 2));
    EXPECT_EQ(loaded.GetTransform2D(), original.GetTransform2D());  // inverse included
    EXPECT_EQ(loaded.GetTransform1D(), original.GetTransform1D());
    EXPECT_EQ(loaded.GetFiducialGroups(), original.GetFiducialGroups());
    EXPECT_EQ(loaded.GetFiducialLabels(), (std::vector<FiducialLabel>{{"A", true}}));
    EXPECT_EQ(loaded.GetNotes(), "n");

    // The five valid heights, in row-major order; the sums are about the first one.
    const Stats& stats = loaded.GetStats();
    const double valid[5] = {1.0, 2.5, -3.0, 4.25, 0.001};
    EXPECT_EQ(stats.count, 5);
    EXPECT_EQ(stats.values, StatsValues(valid, valid + 5));
    EXPECT_EQ(stats.Offset(), 1.0);
    EXPECT_EQ(stats.min, -3.0);
    EXPECT_EQ(stats.max, 4.25);
    // Worked figures: the sum is 4.751, so the mean is 0.9502. Rms is checked as the spread about
    // that mean, divided by the count 5; min is -3 and max is 4.25.
    double mean = (1.0 + 2.5 - 3.0 + 4.25 + 0.001) / 5;
    double squares = 0;
    for (double v : valid) squares += (v - mean) * (v - mean);
    EXPECT_NEAR(stats.Mean(), mean, 1e-14);
    EXPECT_NEAR(stats.Rms(), std::sqrt(squares / 5), 1e-14);
    EXPECT_TRUE(sink.Messages().empty());
}

// Large grids get their count, sums and extremes on a second thread while the heights
// inflate, and their values filled in sorted at the end: every figure must be the one-thread
// loop's, bit for bit, NaNs read as invalid on that thread too, and the values those of the
// loop, sorted.
TEST(OrvaneBinarySurfaceFile, StatisticsPreparedBesideTheInflateAreTheOneThreadOnesBitForBit) {
    // Each grid is stored once and loaded with 1, 2 and 3 row workers. Every figure is compared
    // for exact equality with a reference built on one thread from the loaded heights.
    TempDir dir;
    RecordingMessageSink sink;
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    // Past the size that starts the second thread; past the one that fills the values sorted.
    for (const auto& [rows, cols] : {std::pair{1030, 1024}, std::pair{2049, 2048}}) {
        Surface original(rows, cols);
        // The fixed seed makes the heights repeatable. They lie near 1e3 with small varying parts,
        // so floating-point sums depend on the order in which they are added.
        std::mt19937_64 rng(5);
        std::normal_distribution<double> noise(0.0, 1e-3);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                original.Set(r, c,
                             (r * 31 + c) % 97 == 0 ? InvalidPixelValue
                             : (r + c) % 1001 == 0  ? std::numeric_limits<double>::quiet_NaN()
                                                    : 1e3 + 1e-4 * r - 2e-4 * c + noise(rng));
        ASSERT_TRUE(StoreThroughService(service, original, dir.File("big.srf"), op));

        for (int workers : {1, 2, 3}) {
            SetRowWorkerCount(workers);
            Surface s;
            ASSERT_TRUE(LoadThroughService(service, s, dir.File("big.srf"), op));
            // The reference: the heights as loaded, added on one thread, row after row.
            Stats oneThread;
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < cols; ++c)
                    if (std::isnan(original.Get(r, c))) {
                        // Every NaN stored must come back as the invalid marker.
                        ASSERT_EQ(s.Get(r, c), InvalidPixelValue);
                    }
                // AddValid over each loaded row, in row order, is the one-thread order that the
                // threaded result must match bit for bit.
                oneThread.AddValid(s.RowPtr(r), cols, InvalidPixelValue);
            }
            Stats& got = s.GetStats();
            EXPECT_EQ(got.count, oneThread.count) << workers;
            EXPECT_EQ(got.sum, oneThread.sum) << workers;
            EXPECT_EQ(got.sumSquares, oneThread.sumSquares) << workers;
            EXPECT_EQ(got.Offset(), oneThread.Offset()) << workers;
            EXPECT_EQ(got.min, oneThread.min) << workers;
            EXPECT_EQ(got.max, oneThread.max) << workers;
            EXPECT_EQ(got.Percentiles(), oneThread.Percentiles()) << workers;
            EXPECT_TRUE(got.values == oneThread.values) << workers;
        }
    }
    // Sets the worker count back to 0 so later tests do not run with the last count, 3.
    SetRowWorkerCount(0);
    EXPECT_TRUE(sink.Messages().empty());
}

// Groups with no points are not written, and the remaining groups keep their order. The reader
// refuses a point count of zero ("point count zero" below), so writing empty groups would give a
// file that cannot be loaded.
TEST(OrvaneBinarySurfaceFile, SkipsGroupsWithoutPointsSoTheFileStaysReadable) {
    TempDir dir;
    RecordingMessageSink sink;
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    Surface surface(1, 1);
    surface.CoordinateData().AddGroup({}, {"empty", false});
    surface.CoordinateData().AddGroup({{0.5, 0.5}}, {"kept", false});
    surface.CoordinateData().AddGroup({}, {"empty too", true});
    ASSERT_TRUE(StoreThroughService(service, surface, dir.File("g.srf"), op));
    Surface loaded;
    ASSERT_TRUE(LoadThroughService(service, loaded, dir.File("g.srf"), op));
    EXPECT_EQ(loaded.GetFiducialGroups(), (std::vector<XYPointSet>{{{0.5, 0.5}}}));
    EXPECT_EQ(loaded.GetFiducialLabels(), (std::vector<FiducialLabel>{{"kept", false}}));
}

// A file without a container signature is read as a bare payload.
TEST(OrvaneBinarySurfaceFile, ReadsAPlainPayloadWithoutContainer) {
    TempDir dir;
    RecordingMessageSink sink;
    WriteFileBytes(dir.File("plain.srf"), SamplePayload());
    Surface loaded;
    NullLongOperation op;
    OrvaneBinarySurfaceFile service;
    ASSERT_TRUE(LoadThroughService(service, loaded, dir.File("plain.srf"), op));
    EXPECT_EQ(loaded.Get(1, 2), 0.001);
    EXPECT_EQ(loaded.GetNotes(), "n");
    EXPECT_EQ(loaded.GetStats().count, 5);
}

TEST(OrvaneBinarySurfaceFile, NotANumberHeightsReadAsInvalidPixels) {
    TempDir dir;
    RecordingMessageSink sink;
    // Hand-built payload: one row of three with NaN in the middle, zero groups, and a notes length
    // of zero. Only 2.0 and 4.0 count, so the mean is 3.0.
    std::string p;
    PutU8(p, 1);
    PutI32(p, 1);
    PutI32(p, 3);
    PutF64(p, 2.0);
    PutF64(p, std::numeric_limits<double>::quiet_NaN());
    PutF64(p, 4.0);
    p += std::string(SampleTransformsPayload());
    PutI32(p, 0);
    PutI32(p, 0);  // no notes
    WriteFileBytes(dir.File("nan.srf"), ZlibContainer(p));
    Surface loaded;
    loaded.SetNotes("kept");
    RecordingLongOperation op;
    OrvaneBinarySurfaceFile service;
    ASSERT_TRUE(LoadThroughService(service, loaded, dir.File("nan.srf"), op));
    EXPECT_EQ(loaded.Get(0, 1), InvalidPixelValue);
    EXPECT_EQ(loaded.GetStats().count, 2);
    EXPECT_EQ(loaded.GetStats().Mean(), 3.0);
    EXPECT_EQ(loaded.GetNotes(), "kept");           // an empty notes string leaves the notes
    EXPECT_EQ(op.percents, std::vector<int>{100});  // a single row reports 100
}

// Data that is not a Surface is refused for both load and store. No message, no progress text and
// no new file result, and the data stays unchanged.
TEST(OrvaneBinarySurfaceFile, LeavesDataThatIsNoSurfaceAlone) {
    TempDir dir;
    RecordingMessageSink sink;
    CCoordinateData data;
    data.SetNotes("untouched");
    RecordingLongOperation op;
    OrvaneBinarySurfaceFile service;
    WriteFileBytes(dir.File("s.srf"), ZlibContainer(SamplePayload()));
    EXPECT_FALSE(service.Serialize(data, FileRef{dir.File("s.srf"), {}}, SerializeMode::Load, op));
    EXPECT_FALSE(service.Serialize(data, FileRef{dir.File("t.srf"), {}}, SerializeMode::Store, op));
    EXPECT_EQ(data.GetNotes(), "untouched");
    EXPECT_TRUE(data.GetFiducialGroups().empty());
    EXPECT_EQ(dir.Entries(), Messages{"s.srf"});
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_TRUE(op.texts.empty());
}

// ---------------------------------------------------------------------------------------------
// Saving that fails

TEST(OrvaneBinarySurfaceFile, WriteFailuresReportCantSave) {
    // Three ways a store can fail: the open fails in a missing folder, /dev/full fails during the
    // writes for the big grid, and for the small grid only when the file is completed. Each
    // reports the shown name and ends the operation once.
    TempDir dir;
    OrvaneBinarySurfaceFile service;
    Surface surface = SampleSurface();
    // 300 × 300 random doubles give 720,000 bytes that barely compress.
    Surface big(300, 300);  // more coded bytes than one stream buffer
    std::mt19937 gen(1);
    std::uniform_real_distribution<double> height(-1, 1);
    for (int r = 0; r < 300; ++r)
        for (int c = 0; c < 300; ++c) big.Set(r, c, height(gen));
    struct Case {
        Surface* data;
        std::string ioPath;
    } cases[] = {
        {&surface, dir.File("no-such-folder/s.srf")},
        {&big, "/dev/full"},
        {&surface, "/dev/full"},  // fails only when the file is completed
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        RecordingLongOperation op;
        EXPECT_FALSE(service.Serialize(*c.data, FileRef{dir.File("s.srf"), c.ioPath},
                                       SerializeMode::Store, op));
        EXPECT_EQ(sink.Messages(), Messages{"Can't save " + dir.File("s.srf")}) << c.ioPath;
        EXPECT_EQ(op.ends, 1);
    }
    RecordingMessageSink sink;
    // A 0 × 0 surface is refused on store, in step with the reader, which rejects zero rows.
    Surface empty;
    NullLongOperation op;
    EXPECT_FALSE(
        service.Serialize(empty, FileRef{dir.File("e.srf"), {}}, SerializeMode::Store, op));
    EXPECT_EQ(sink.Messages(), Messages{"Can't save " + dir.File("e.srf")});
}

// The file-size limit makes the write fail part way through the temporary file.
TEST(OrvaneBinarySurfaceFile, SaveFailingHalfwayKeepsThePreviousFileAndNoTemporary) {
    // The existing file must survive a store that fails part way, and the temporary must be
    // removed.
    TempDir dir;
    RecordingMessageSink sink;
    std::string path = dir.File("s.srf");
    std::string previous = ZlibContainer(SamplePayload());
    WriteFileBytes(path, previous);

    // 256 × 256 × 8 = 524,288 bytes of random heights, far past the 100,000-byte limit set below.
    Surface big(256, 256);
    std::mt19937 gen(2);
    std::uniform_real_distribution<double> height(-1, 1);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c) big.Set(r, c, height(gen));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit return an error instead of ending the process.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 100000;  // the surface needs about 500 kB
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    NullLongOperation op;
    OrvaneBinarySurfaceFile service;
    bool ok = StoreThroughService(service, big, path, op);
    // The limit and the handler are restored right after the store, before any check, so no check
    // can run with them still in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(sink.Messages(), Messages{"Can't save " + path});
    EXPECT_EQ(ReadFileBytes(path), previous);
    EXPECT_EQ(dir.Entries(), Messages{"s.srf"});
}

// ---------------------------------------------------------------------------------------------
// Damaged files

struct DamagedPayload {
    // One damaged payload. It is loaded both inside a zlib container and bare.
    const char* name;
    std::string payload;
    const char* message;  // the format's own message, nullptr for none
};

// Cases are cut or patched from the sample pieces. heights.substr(9) is the 48 height bytes after
// the version and the two sizes. labelled ends after the label "A" and its flag, just before the
// point count.
std::vector<DamagedPayload> DamagedPayloads() {
    const std::string heights = SampleHeightsPayload();
    const std::string coordinates = heights + SampleTransformsPayload();
    auto with = [](std::string p, std::initializer_list<int32_t> ints) {
        for (int32_t v : ints) PutI32(p, v);
        return p;
    };
    std::string labelled = coordinates;
    PutI32(labelled, 1);
    PutString(labelled, "A");
    PutU8(labelled, 0);
    std::string oneGroup = coordinates;
    PutI32(oneGroup, 1);
    oneGroup += SampleGroupPayload();
    std::string version2 = SamplePayload();
    // A version byte of 2 fails with only the generic "Can't read" message.
    version2[0] = 2;
    // 65536 × 65536 = 2^32 overflows a 32-bit product and is refused as a size. 1000000 × 1000 =
    // 1e9 fits, but only 48 bytes of heights follow. The truncated transform keeps 20 bytes, two
    // and a half coefficients.
    return {
        {"empty payload", "", "Can't read file version."},
        {"version 2", version2, nullptr},
        {"rows zero", with("\x01", {0, 3}), "Error reading data size."},
        {"cols negative", with("\x01", {2, -3}), "Error reading data size."},
        {"size cut short", with("\x01", {2}) + "\x03", "Error reading data size."},
        {"rows times cols overflowing", with("\x01", {65536, 65536}) + heights.substr(9),
         "Error reading data size."},
        {"huge rows with a tiny file", with("\x01", {1000000, 1000}) + heights.substr(9),
         "Corrupt pixel data."},
        {"truncated heights", heights.substr(0, heights.size() - 1), "Corrupt pixel data."},
        {"truncated transform", coordinates.substr(0, heights.size() + 20),
         "Error reading coordinate system."},
        {"unit text longer than the file", with(heights + std::string(48, '\0'), {0x7FFFFFFF}),
         "Error reading coordinate system."},
        {"truncated height units", coordinates.substr(0, coordinates.size() - 3),
         "Error reading coordinate system."},
        {"group count minus one", with(coordinates, {-1, 0}), "Corrupt number of fiducials."},
        {"group count missing", coordinates, "Corrupt number of fiducials."},
        {"more groups than the file holds", with(coordinates, {1000000}) + SampleGroupPayload(),
         "Error reading fiducial group."},
        {"label cut short", with(coordinates, {1, 50}) + "Ab", "Error reading fiducial group."},
        {"negative point count", with(labelled, {-2}), "Error reading fiducial group."},
        {"point count zero", with(labelled, {0, 0}), "Error reading fiducial group."},
        {"truncated point", oneGroup.substr(0, oneGroup.size() - 4),
         "Error reading fiducial coordinates."},
        {"point count beyond the file", with(labelled, {0x10000000}) + std::string(40, '\0'),
         "Error reading fiducial coordinates."},
        {"notes missing", oneGroup, nullptr},
        {"notes cut short", with(oneGroup, {10}) + "abc", nullptr},
    };
}

// Each load gets a fresh sink and surface. The load must fail, and the sink's messages are
// returned.
Messages LoadMessages(const std::string& path, RecordingLongOperation& op) {
    RecordingMessageSink sink;
    Surface surface;
    OrvaneBinarySurfaceFile service;
    EXPECT_FALSE(service.Serialize(surface, FileRef{path, {}}, SerializeMode::Load, op));
    return sink.Messages();
}

// Every damage gives the same messages in a zlib container and as a plain payload.
TEST(OrvaneBinarySurfaceFile, DamagedPayloadsFailWithTheirOwnMessage) {
    // The expected messages are the format's own message, when it has one, followed by "Can't
    // read" and the path. Each load must end the operation exactly once.
    TempDir dir;
    std::string path = dir.File("damaged.srf");
    for (const DamagedPayload& d : DamagedPayloads()) {
        Messages expected;
        if (d.message) expected.push_back(d.message);
        expected.push_back("Can't read " + path);
        for (bool zlib : {true, false}) {
            WriteFileBytes(path, zlib ? ZlibContainer(d.payload) : d.payload);
            RecordingLongOperation op;
            EXPECT_EQ(LoadMessages(path, op), expected)
                << d.name << (zlib ? " (zlib)" : " (plain)");
            EXPECT_EQ(op.ends, 1) << d.name;
        }
    }
}

// A zlib container whose stream is one stored block that ends exactly where the reader's
// first 32768-byte block of the file ends, followed by a wrong Adler-32: the checksum is only
// seen when the reader goes on past the notes.
std::string StoredStreamWithWrongChecksumInNextBlock() {
    // Level 0 gives one stored block after 2 zlib header bytes and 5 block header bytes. fixed is
    // the payload so far plus the 4-byte notes length, and the notes pad the stream so the block's
    // data ends exactly where the reader's first block ends. That leaves the 4 checksum bytes,
    // whose last bit is flipped, in the next block.
    std::string payload = SampleHeightsPayload() + SampleTransformsPayload();
    PutI32(payload, 0);
    const size_t fixed = payload.size() + 4;
    const size_t wanted = kStreamBufferSize - kContainerHeaderSize - 2 - 5;  // zlib + block header
    PutString(payload, std::string(wanted - fixed, 'n'));
    std::string coded(payload.size() + 64, '\0');
    uLongf size = static_cast<uLongf>(coded.size());
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(coded.data()), &size,
                        reinterpret_cast<const Bytef*>(payload.data()),
                        static_cast<uLong>(payload.size()), 0),
              Z_OK);
    coded.resize(size);
    EXPECT_EQ(coded.size(), kStreamBufferSize - kContainerHeaderSize + 4);
    coded.back() = static_cast<char>(coded.back() ^ 1);
    // The 8 zero bytes fill the header's two size fields.
    return std::string(kZlibSignature) + std::string(8, '\0') + coded;
}

// -3 is zlib's Z_DATA_ERROR. The header has zero size fields, and the garbage and checksum cases
// still reach zlib, so those zero sizes are not refused first. substr(0, 40) cuts the coded stream
// inside the heights.
TEST(OrvaneBinarySurfaceFile, DamagedContainersFailWithTheirOwnMessage) {
    TempDir dir;
    std::string path = dir.File("damaged.srf");
    std::string coded = ZlibContainer(SamplePayload());
    std::string header = std::string(kZlibSignature) + std::string(8, '\0');
    std::string corrupted = coded;
    corrupted.back() = static_cast<char>(corrupted.back() ^ 1);  // last byte of the Adler-32
    const struct {
        const char* name;
        std::string file;
        Messages messages;
    } cases[] = {
        {"lzw signature",
         std::string(kLzwSignature) + std::string(8, '\0') + SamplePayload(),
         {"Can't read file version."}},
        {"garbage zlib data", header + "this is not what deflate writes", {"read error: -3"}},
        {"zlib checksum not matching", corrupted, {"read error: -3"}},
        {"zlib checksum not matching, read after the notes",
         StoredStreamWithWrongChecksumInNextBlock(),
         {"read error: -3"}},
        {"zlib data cut in the heights", coded.substr(0, 40), {"Corrupt pixel data."}},
        {"signature only", kZlibSignature, {"Can't read file version."}},
    };
    for (const auto& c : cases) {
        WriteFileBytes(path, c.file);
        Messages expected = c.messages;
        expected.push_back("Can't read " + path);
        RecordingLongOperation op;
        // Every case also ends with "Can't read" and the path, and ends the operation once.
        EXPECT_EQ(LoadMessages(path, op), expected) << c.name;
        EXPECT_EQ(op.ends, 1) << c.name;
    }
}

}  // namespace
}  // namespace orvane
