// Tests of the fast zlib coders behind the container: pieces coded on several threads join
// into one stream that plain zlib inflates; streams from other zlib writers still load; and
// damaged streams end exactly as zlib alone ends them (same bytes, same failure, same message).
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "filetypes/CompressedFile.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::PutU32;
using test::ReadFileBytes;
using test::TempDir;
using test::U32At;
using test::WriteFileBytes;

// Little-endian doubles of a smooth map with measurement noise and a few invalid runs: what
// surface files hold.
std::string HeightPayload(size_t values, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> noise(0.0, 0.002);
    std::string out(values * sizeof(double), '\0');
    for (size_t i = 0; i < values; ++i) {
        double x = static_cast<double>(i % 1024) / 1024.0,
               y = static_cast<double>(i / 1024) / 1024.0;
        double v =
            (i % 5000) < 300 ? -1e308 : 0.3 * x * x - 0.1 * y + 0.02 * std::sin(9 * x) + noise(rng);
        std::memcpy(out.data() + i * sizeof(double), &v, sizeof v);
    }
    return out;
}

std::string WriteContainer(const std::string& path, const std::string& payload, size_t pieceBytes,
                           int workers) {
    CZLIBFile out(pieceBytes, workers);
    EXPECT_TRUE(out.OpenWrite(path));
    // Uneven writes, some larger than a piece.
    for (size_t at = 0, n = 1; at < payload.size(); at += n, n = n * 5 + 3) {
        n = std::min(n, payload.size() - at);
        EXPECT_TRUE(out.Write(payload.data() + at, n));
    }
    EXPECT_TRUE(out.Close());
    return ReadFileBytes(path);
}

std::string ReadThroughContainer(const std::string& path, size_t chunk) {
    CZLIBFile in;
    EXPECT_TRUE(in.OpenRead(path));
    std::string out, buffer(chunk, '\0');
    for (;;) {
        size_t got = in.Read(buffer.data(), buffer.size());
        out.append(buffer.data(), got);
        if (got < chunk) break;
    }
    EXPECT_FALSE(in.Failed());
    EXPECT_TRUE(in.Close());
    return out;
}

TEST(ZlibPieces, JoinIntoOneStreamThatPlainZlibInflates) {
    TempDir dir;
    RecordingMessageSink sink;
    const size_t piece = 65536;
    const std::string heights = HeightPayload(3 * piece / 8 * 5 + 123, 1);
    struct Case {
        size_t size;
        int workers;
    };
    for (Case c : {Case{0, 2}, Case{1, 2}, Case{piece - 1, 2}, Case{piece, 2}, Case{piece + 1, 2},
                   Case{heights.size(), 1}, Case{heights.size(), 2}, Case{heights.size(), 5}}) {
        const std::string payload = heights.substr(0, c.size);
        const std::string file = WriteContainer(dir.File("z"), payload, piece, c.workers);
        SCOPED_TRACE(Format("%zu bytes on %d threads", c.size, c.workers));
        EXPECT_EQ(file.substr(0, 8), kZlibSignature);
        EXPECT_EQ(U32At(file, 8), payload.size());
        EXPECT_EQ(U32At(file, 12), file.size() - 16);
        EXPECT_EQ(test::InflatePayload(file), payload);
        EXPECT_EQ(ReadThroughContainer(dir.File("z"), 40000), payload);
    }
    // The coded stream does not depend on the number of threads.
    EXPECT_EQ(WriteContainer(dir.File("a"), heights, piece, 1),
              WriteContainer(dir.File("b"), heights, piece, 3));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(ZlibPieces, CostUnderOnePercentOverOneStreamAndOverZlibsDefaultLevel) {
    TempDir dir;
    const std::string payload = HeightPayload(size_t{1} << 21, 2);  // 16 MiB
    const size_t pieces = WriteContainer(dir.File("p"), payload, size_t{4} << 20, 2).size();
    const size_t single = WriteContainer(dir.File("s"), payload, payload.size(), 1).size();
    uLongf zlibSize = compressBound(static_cast<uLong>(payload.size()));
    std::string zlibCoded(zlibSize, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(zlibCoded.data()), &zlibSize,
                        reinterpret_cast<const Bytef*>(payload.data()),
                        static_cast<uLong>(payload.size()), Z_DEFAULT_COMPRESSION),
              Z_OK);
    EXPECT_LT(pieces, payload.size());
    EXPECT_LE(static_cast<double>(pieces), 1.01 * static_cast<double>(single));
    EXPECT_LE(static_cast<double>(pieces - 16), 1.01 * static_cast<double>(zlibSize));
}

// Streams of other zlib writers: every level and window size zlib offers, and one with a
// preset dictionary, which only zlib's own reader can refuse the same way.
std::string ZlibStream(const std::string& payload, int level, int windowBits) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(payload.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data()));
    z.avail_in = static_cast<uInt>(payload.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Container(const std::string& coded, size_t payloadSize) {
    std::string file = kZlibSignature;
    PutU32(file, static_cast<uint32_t>(payloadSize));
    PutU32(file, static_cast<uint32_t>(coded.size()));
    return file + coded;
}

// What the container read before the fast inflater: zlib alone, the same loop and messages.
struct ZlibOnlyResult {
    std::string bytes;
    bool failed = false;
    std::vector<std::string> messages;
};

ZlibOnlyResult ReadWithZlibOnly(const std::string& file, size_t chunk) {
    ZlibOnlyResult r;
    z_stream z{};
    inflateInit(&z);
    const std::string coded = file.size() > 16 ? file.substr(16) : std::string();
    size_t fed = 0;
    std::string buffer(chunk, '\0');
    bool ended = false;
    while (!ended && !r.failed) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(chunk);
        while (z.avail_out > 0) {
            if (z.avail_in == 0) {
                size_t take = std::min<size_t>(32768, coded.size() - fed);
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(coded.data() + fed));
                z.avail_in = static_cast<uInt>(take);
                fed += take;
            }
            uInt before = z.avail_in, room = z.avail_out;
            int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR ||
                rc == Z_MEM_ERROR) {
                r.messages.push_back(
                    Format("read error: %d", rc == Z_NEED_DICT ? Z_DATA_ERROR : rc));
                r.failed = true;
                break;
            }
            if (z.avail_out == room && z.avail_in == before) {
                ended = true;
                break;
            }
        }
        r.bytes.append(buffer.data(), chunk - z.avail_out);
    }
    inflateEnd(&z);
    return r;
}

ZlibOnlyResult ReadWithContainer(const std::string& path, size_t chunk) {
    RecordingMessageSink sink;
    ZlibOnlyResult r;
    CZLIBFile in;
    EXPECT_TRUE(in.OpenRead(path));
    std::string buffer(chunk, '\0');
    for (;;) {
        const uint64_t bound = in.MaxPayloadRemaining();
        size_t got = in.Read(buffer.data(), buffer.size());
        EXPECT_LE(got, bound);
        r.bytes.append(buffer.data(), got);
        if (got < chunk) break;
    }
    r.failed = in.Failed();
    in.Close();
    r.messages = sink.Messages();
    return r;
}

// The payload's first bytes through Read, the large middle through ReadBuffer (in two halves
// at once when the stream is ours), the rest through Read: what `.srf` reading does.
struct BufferRead {
    std::string bytes;
    std::vector<size_t> done;
    bool byZlib = false;
    bool failed = false;
};

BufferRead ReadThroughBuffer(const std::string& path, size_t pieceBytes, size_t head,
                             size_t middle) {
    BufferRead r;
    CZLIBFile in(pieceBytes, 2);
    EXPECT_TRUE(in.OpenRead(path));
    std::string buffer(head + middle + 1000, '\0');
    size_t got = in.Read(buffer.data(), head);
    if (got == head)
        got += in.ReadBuffer(buffer.data() + head, middle, 5000,
                             [&](size_t bytes) { r.done.push_back(bytes); });
    if (got == head + middle) got += in.Read(buffer.data() + got, 1000);
    r.bytes = buffer.substr(0, got);
    r.byZlib = in.ReadByZlib();
    r.failed = in.Failed();
    in.Close();
    return r;
}

TEST(ZlibPieces, OurStreamsAreReadInTwoHalvesAtOnceOthersInOrder) {
    TempDir dir;
    RecordingMessageSink sink;
    const size_t piece = 65536;
    const std::string payload = HeightPayload(12 * piece / 8 + 333, 7);
    const size_t head = 9, middle = payload.size() - 9 - 200;
    struct Case {
        std::string name, file;
    };
    const std::vector<Case> cases = {
        {"ours", WriteContainer(dir.File("a"), payload, piece, 2)},
        {"ours, other pieces", WriteContainer(dir.File("b"), payload, 3 * piece, 2)},
        {"zlib", Container(ZlibStream(payload, 6, 15), payload.size())},
    };
    for (const Case& c : cases) {
        WriteFileBytes(dir.File("r"), c.file);
        const BufferRead r = ReadThroughBuffer(dir.File("r"), piece, head, middle);
        EXPECT_EQ(r.bytes, payload) << c.name;
        EXPECT_FALSE(r.byZlib) << c.name;
        EXPECT_FALSE(r.failed) << c.name;
        // What is final only grows, and ends with the whole buffer.
        EXPECT_TRUE(std::is_sorted(r.done.begin(), r.done.end())) << c.name;
        ASSERT_FALSE(r.done.empty()) << c.name;
        EXPECT_EQ(r.done.back(), middle) << c.name;
        // Two halves: the first half steps, the second arrives at once.
        if (c.name == "ours") {
            EXPECT_LT(r.done.size(), middle / 5000) << c.name;
        }
    }
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(ZlibPieces, StreamsOfOtherZlibWritersLoad) {
    TempDir dir;
    const std::string payload = HeightPayload(40000, 3) + std::string(50000, 'x');
    for (int level : {0, 1, 6, 9}) {
        for (int windowBits : {9, 12, 15}) {
            SCOPED_TRACE(Format("level %d, window bits %d", level, windowBits));
            WriteFileBytes(dir.File("z"),
                           Container(ZlibStream(payload, level, windowBits), payload.size()));
            EXPECT_EQ(ReadThroughContainer(dir.File("z"), 7777), payload);
        }
    }
}

// Damaged copies of streams from both writers, read in several chunk sizes: the container
// delivers what zlib alone delivers, fails where it fails, with its one message; a bound is
// never exceeded.
TEST(ZlibPieces, DamagedStreamsEndAsZlibAloneEndsThem) {
    TempDir dir;
    const std::string payload = HeightPayload(30000, 4) + std::string(20000, '\0');
    std::vector<std::string> files = {
        Container(ZlibStream(payload, 6, 15), payload.size()),
        WriteContainer(dir.File("ours"), payload, 65536, 2),
    };
    std::mt19937 rng(99);
    int failures = 0, cuts = 0;
    for (int round = 0; round < 400; ++round) {
        std::string file = files[static_cast<size_t>(round) % files.size()];
        const size_t coded = file.size() - 16;
        switch (round % 5) {
            case 0:  // a flipped bit anywhere in the coded bytes
                file[16 + rng() % coded] ^= static_cast<char>(1 << (rng() % 8));
                break;
            case 1:  // cut short
                file.resize(16 + rng() % coded);
                break;
            case 2:  // a run of random bytes
                for (size_t at = 16 + rng() % coded, k = 0; k < 8 && at + k < file.size(); ++k)
                    file[at + k] = static_cast<char>(rng());
                break;
            case 3:  // the checksum or the header
                file[rng() % 2 ? file.size() - 1 - rng() % 4 : 16 + rng() % 2] ^=
                    static_cast<char>(1 + rng() % 255);
                break;
            default:  // a damage, then a cut after it
                file[16 + rng() % coded] ^= static_cast<char>(1 << (rng() % 8));
                file.resize(16 + coded / 2 + rng() % (coded / 2));
        }
        WriteFileBytes(dir.File("d"), file);
        {
            // Ours read in two halves at once: the same outcome.
            SCOPED_TRACE(Format("round %d, two halves", round));
            const ZlibOnlyResult expected = ReadWithZlibOnly(file, 1000);
            RecordingMessageSink sink;
            const BufferRead got =
                ReadThroughBuffer(dir.File("d"), 65536, 9, payload.size() - 9 - 100);
            EXPECT_EQ(got.failed, expected.failed);
            EXPECT_EQ(sink.Messages(), expected.messages);
            const size_t common = std::min(got.bytes.size(), expected.bytes.size());
            EXPECT_EQ(got.bytes.substr(0, common), expected.bytes.substr(0, common));
            if (!expected.failed) {
                EXPECT_EQ(got.bytes,
                          expected.bytes.substr(
                              0, std::min(expected.bytes.size(), payload.size() - 100 + 1000)));
            }
        }
        for (size_t chunk : {size_t{1000}, size_t{65536}}) {
            SCOPED_TRACE(Format("round %d, chunk %zu", round, chunk));
            const ZlibOnlyResult expected = ReadWithZlibOnly(file, chunk);
            const ZlibOnlyResult got = ReadWithContainer(dir.File("d"), chunk);
            EXPECT_EQ(got.failed, expected.failed);
            EXPECT_EQ(got.messages, expected.messages);
            if (expected.failed) {
                // What came before the failure is discarded by every reader; it agrees as far
                // as both delivered it.
                size_t common = std::min(got.bytes.size(), expected.bytes.size());
                EXPECT_EQ(got.bytes.substr(0, common), expected.bytes.substr(0, common));
            } else {
                EXPECT_EQ(got.bytes, expected.bytes);
            }
            failures += expected.failed;
            cuts += !expected.failed && expected.bytes.size() < payload.size();
        }
    }
    // The damages reach both outcomes often.
    EXPECT_GT(failures, 100);
    EXPECT_GT(cuts, 100);
}

}  // namespace
}  // namespace orvane
