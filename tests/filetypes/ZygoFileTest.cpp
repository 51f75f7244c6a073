// The ".dat" phase-map service: reading, the header record, writing, the header question,
// damaged files and the real sample files.
#include "filetypes/ZygoFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>

#include "core/Surface.h"
#include "filetypes/TemplateChooser.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ReadFileBytes;
using test::RecordingLongOperation;
using test::TempDir;
using test::WriteFileBytes;

// Big-endian fixture building, written out here by hand so that the reader's own byte helpers
// are not what checks them.
void SetBE(std::string& bytes, size_t offset, uint64_t value, int size) {
    // Writes the low size bytes of value, most significant first. For example, SetBE(b, 0, 0x1234,
    // 2) stores 0x12 then 0x34.
    for (int i = 0; i < size; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * (size - 1 - i))) & 0xFF);
}
void SetBE16(std::string& b, size_t o, int v) {
    // The cast keeps the two's-complement bits of a negative value, so -3 is stored as 0xFFFD.
    SetBE(b, o, static_cast<uint16_t>(v), 2);
}
void SetBE32(std::string& b, size_t o, int64_t v) {
    SetBE(b, o, static_cast<uint32_t>(v), 4);
}
void SetBEFloat(std::string& b, size_t o, float v) {
    // The float's bit pattern is stored, not a converted integer.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    SetBE(b, o, bits, 4);
}
uint64_t GetBE(const std::string& b, size_t o, int size) {
    uint64_t v = 0;
    // Bytes are accumulated most significant first. The unsigned char cast stops bytes of 0x80 and
    // above from being sign-extended.
    for (int i = 0; i < size; ++i) v = (v << 8) | static_cast<unsigned char>(b[o + i]);
    return v;
}
int GetBE16(const std::string& b, size_t o) {
    // The result is signed, so 0xFFFD reads back as -3. This is what lets the negative row and
    // column cases build.
    return static_cast<int16_t>(GetBE(b, o, 2));
}
int32_t GetBE32(const std::string& b, size_t o) {
    return static_cast<int32_t>(GetBE(b, o, 4));
}
float GetBEFloat(const std::string& b, size_t o) {
    uint32_t bits = static_cast<uint32_t>(GetBE(b, o, 4));
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// A phase-map file built field by field.
struct DatFile {
    // 834 zero bytes, the header size this file writes at offset 6 for format 1.
    std::string header = std::string(834, '\0');
    std::string intensity;
    std::vector<int32_t> counts;

    DatFile(int rows, int cols) {
        // The magic value of format 1 goes at 0, the format number at 4 and the header size at 6.
        // Formats 2 and 3 use the next two magic values, as ReadsHeaderFormatsTwoAndThree sets.
        SetBE32(header, 0, 0x881B036F);
        SetBE16(header, 4, 1);
        SetBE32(header, 6, 834);
        // Columns go at 68 and rows at 70. Offset 72 holds the phase byte count, 4 bytes per
        // point.
        SetBE16(header, 68, cols);
        SetBE16(header, 70, rows);
        SetBE32(header, 72, rows * cols * 4);
        // 164 holds the wedge, which the notes print, 168 the wavelength in metres, and 176 a
        // third factor. One count is their product over R metres.
        SetBEFloat(header, 164, 0.5f);
        SetBEFloat(header, 168, 6.328e-7f);
        SetBEFloat(header, 176, 1.0f);
        // A phase-resolution flag of 1 gives R = 32768.
        SetBE16(header, 218, 1);
        counts.assign(static_cast<size_t>(rows) * cols, 0);
    }
    // The intensity block is width × height × buckets values of 2 bytes each. It lies between the
    // header and the counts, and is filled with a constant the reader must skip.
    void Intensity(int width, int height, int buckets) {
        SetBE16(header, 52, width);
        SetBE16(header, 54, height);
        SetBE16(header, 56, buckets);
        intensity.assign(static_cast<size_t>(width) * height * buckets * 2, '\x5A');
    }
    std::string Bytes() const {
        // The header, then the intensity block, then one big-endian 32-bit count per point in row
        // order.
        std::string out = header + intensity;
        for (int32_t c : counts) {
            std::string v(4, '\0');
            SetBE32(v, 0, c);
            out += v;
        }
        return out;
    }
};

class ZygoFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ctime in the notes follows the time zone; the expected texts are written for UTC.
        const char* tz = std::getenv("TZ");
        if (tz) savedTz_ = tz;
        // hadTz_ tells an unset TZ from an empty one, so TearDown restores exactly what was there.
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // tzset makes the C library read TZ again right away, before any ctime call.
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", savedTz_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    bool Load(const std::string& bytes, Surface& surface) {
        std::string path = dir_.File("map.dat");
        // A fresh file each time: rewriting a truncated file makes the file system flush it.
        std::remove(path.c_str());
        WriteFileBytes(path, bytes);
        return service_.Serialize(surface, FileRef{path, {}}, SerializeMode::Load, op_);
    }
    bool Save(Surface& surface, const std::string& path) {
        return service_.Serialize(surface, FileRef{path, {}}, SerializeMode::Store, op_);
    }

    TempDir dir_;
    ZygoFile service_;
    // Records messages and takes scripted answers to questions for each test.
    RecordingMessageSink sink_;
    RecordingLongOperation op_;
    std::string savedTz_;
    bool hadTz_ = false;
};

TEST_F(ZygoFileTest, DescribesTheFormat) {
    EXPECT_EQ(service_.GetDescription(), "ZYGO File");
    EXPECT_EQ(service_.GetFilter(), "*.dat");
    // The extension match ignores both case and directories.
    EXPECT_TRUE(service_.MatchesExtension("a/b/SCAN.DAT"));
    EXPECT_TRUE(service_.IsSurfaceFormat());
    EXPECT_FALSE(service_.IsImageFormat());
    EXPECT_FALSE(service_.SupportsCoordinateSystem());
    EXPECT_TRUE(service_.SupportsFiducials());
    EXPECT_TRUE(service_.SupportsNotes());
}

TEST_F(ZygoFileTest, ReadsCountsSkipsIntensityAndMarksInvalidCounts) {
    DatFile f(2, 3);
    f.Intensity(2, 2, 3);
    // 0x7FFFFFF7 is still a valid count. 0x7FFFFFF8 and 0x7FFFFFFF both mark a point as invalid.
    f.counts = {0x7FFFFFF7, 0x7FFFFFF8, 0x7FFFFFFF, -5, 0, 1000};
    Surface s;
    // The 2 × 2 × 3 intensity block of 24 bytes comes before the counts. Reading it as counts
    // would shift every value.
    ASSERT_TRUE(Load(f.Bytes(), s));
    // GridSize is width first: 3 columns by 2 rows.
    ASSERT_EQ(s.GetSize(), (GridSize{3, 2}));
    EXPECT_EQ(s.Get(0, 0), 2147483639.0);
    EXPECT_TRUE(s.IsInvalid(0, 1));
    EXPECT_TRUE(s.IsInvalid(0, 2));
    EXPECT_EQ(s.Get(1, 0), -5.0);
    EXPECT_EQ(s.Get(1, 1), 0.0);
    EXPECT_EQ(s.Get(1, 2), 1000.0);
    const Stats& st = s.GetStats();
    // Four of the six points are valid.
    EXPECT_EQ(st.count, 4);
    EXPECT_EQ(st.Offset(), 2147483639.0);  // the first valid value in row-major order
    EXPECT_EQ(st.max, 2147483639.0);
    EXPECT_EQ(st.min, -5.0);
    EXPECT_DOUBLE_EQ(st.Mean(), (2147483639.0 - 5 + 0 + 1000) / 4);
    EXPECT_EQ(op_.texts.front(), "Loading ZYGO Surface...");
    EXPECT_EQ(op_.percents, (std::vector<int>{0, 50}));
    EXPECT_EQ(op_.ends, 1);
    EXPECT_TRUE(sink_.Messages().empty());
}

TEST_F(ZygoFileTest, HeightScaleFollowsThePhaseResolutionFlag) {
    struct Case {
        int flag;
        double counts;
    } cases[] = {{0, 4096}, {1, 32768}, {2, 131072}, {7, 32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        DatFile f(1, 1);
        SetBE16(f.header, 218, c.flag);
        SetBEFloat(f.header, 164, 0.25f);
        SetBEFloat(f.header, 168, 5.5e-7f);
        SetBEFloat(f.header, 176, 2.0f);
        Surface s;
        ASSERT_TRUE(Load(f.Bytes(), s));
        const Transform1D& h = s.GetTransform1D();
        // One count is λ·S·O/R metres; the scale is counts per millimetre.
        double metres = static_cast<double>(5.5e-7f) * 0.25 * 2.0 / c.counts;
        // With flag 1, 5.5e-7 · 0.25 · 2 / 32768 ≈ 8.39e-12 m per count, which is about 1.19e8
        // counts per millimetre.
        EXPECT_NEAR(h.intrinsicScale, 1.0 / (metres * 1000.0), 1e-9 * h.intrinsicScale);
        EXPECT_EQ(h.intrinsicUnits, "mm");
        // Heights are shown in micron, at 1000 micron per millimetre.
        EXPECT_EQ(h.interpretScale, 1000.0);
        EXPECT_EQ(h.interpUnits, "micron");
    }
}

TEST_F(ZygoFileTest, LateralResolutionGivesMillimetresWithYUpwards) {
    DatFile f(2, 2);
    // A lateral resolution of 1e-5 m per pixel at offset 184, which is 0.01 mm per pixel.
    SetBEFloat(f.header, 184, 1e-5f);
    Surface s;
    ASSERT_TRUE(Load(f.Bytes(), s));
    const Transform2D& t = s.GetTransform2D();
    double step = 1000.0 * static_cast<double>(1e-5f);
    // Pixel (3, 2) maps to x = 0.03 mm and y = -0.02 mm, so y points upwards.
    EXPECT_NEAR(t.ToIntrinsic({3, 2}).x, 3 * step, 1e-15);
    EXPECT_NEAR(t.ToIntrinsic({3, 2}).y, -2 * step, 1e-15);
    EXPECT_EQ(t.intrinsicUnits, "mm");
    // An xScale of 0.001 with units "m" shows the millimetre values in metres.
    EXPECT_EQ(t.xScale, 0.001);
    EXPECT_EQ(t.yUnits, "m");
    EXPECT_NEAR(t.ToPixel({3 * step, -2 * step}).x, 3.0, 1e-9);
    EXPECT_NEAR(t.ToPixel({3 * step, -2 * step}).y, 2.0, 1e-9);

    // A resolution of 0 gives no physical size. The transform stays in pixel widths, with y still
    // flipped.
    SetBEFloat(f.header, 184, 0.0f);
    Surface p;
    ASSERT_TRUE(Load(f.Bytes(), p));
    EXPECT_EQ(p.GetTransform2D().ToIntrinsic({3, 2}), (XYPoint{3, -2}));
    EXPECT_EQ(p.GetTransform2D().intrinsicUnits, "pixel width");
    EXPECT_EQ(p.GetTransform2D().xUnits, "pixel width");
}

TEST_F(ZygoFileTest, FiducialsAreMovedToPhasePixelsAndCappedAtSeven) {
    DatFile f(2, 2);
    // The phase origin at 64 and 66, here (10, 20), is subtracted from each fiducial. So (11.5,
    // 25) becomes (1.5, 5) and (17.5, 19) becomes (7.5, -1).
    SetBE16(f.header, 64, 10);
    SetBE16(f.header, 66, 20);
    // The header claims 9 fiducials, but only 7 are read.
    SetBE16(f.header, 428, 9);
    for (int i = 0; i < 7; ++i) {
        SetBEFloat(f.header, 430 + 8 * i, 11.5f + i);
        SetBEFloat(f.header, 434 + 8 * i, 25.0f - i);
    }
    Surface s;
    // The existing group must be replaced, not kept.
    s.CoordinateData().AddGroup({{1, 1}}, {"old", true});
    ASSERT_TRUE(Load(f.Bytes(), s));
    ASSERT_EQ(s.GetFiducialGroups().size(), 1u);
    EXPECT_EQ(s.GetFiducialLabels()[0], (FiducialLabel{"fiducial", false}));
    ASSERT_EQ(s.GetFiducialGroups()[0].size(), 7u);
    EXPECT_EQ(s.GetFiducialGroups()[0][0], (XYPoint{1.5, 5.0}));
    EXPECT_EQ(s.GetFiducialGroups()[0][6], (XYPoint{7.5, -1.0}));

    // A count of 0 gives no group at all, not an empty one.
    SetBE16(f.header, 428, 0);
    Surface none;
    ASSERT_TRUE(Load(f.Bytes(), none));
    EXPECT_TRUE(none.GetFiducialGroups().empty());
}

TEST_F(ZygoFileTest, NotesHoldTheHeaderInformation) {
    DatFile f(1, 1);
    // Offset 76 holds seconds since the epoch. In UTC, 100 prints as 00:01:40 on 1 January 1970.
    SetBE32(f.header, 76, 100);
    std::memcpy(f.header.data() + 80, "first comment", 13);
    std::memcpy(f.header.data() + 246, "OBJECTIVE_12", 12);  // fills the field, no NUL
    std::memcpy(f.header.data() + 258, "part", 4);
    std::memcpy(f.header.data() + 320, "SN-7", 4);
    Surface s;
    ASSERT_TRUE(Load(f.Bytes(), s));
    // The note lines always come in this order: time, part, objective, serial, wavelength in
    // micron, wedge with six decimals, and the comment last with no CR LF.
    EXPECT_EQ(s.GetNotes(),
              "Zygo file imported by Orvane\r\n"
              "Time: Thu Jan  1 00:01:40 1970\r\n"
              "Part #: part\r\n"
              "Objective: OBJECTIVE_12\r\n"
              "Part Serial #: SN-7\r\n"
              "Wavelength: 0.6328 micron\r\n"
              "Wedge: 0.500000\r\n"
              "Comment: first comment");
}

TEST_F(ZygoFileTest, ReadsHeaderFormatsTwoAndThree) {
    for (int format : {2, 3}) {
        SCOPED_TRACE(format);
        DatFile f(1, 2);
        // Each format has its own magic value and header size: 834 for format 2 and 4096 for
        // format 3.
        SetBE32(f.header, 0, format == 2 ? 0x881B0370 : 0x881B0371);
        SetBE16(f.header, 4, format);
        int size = format == 2 ? 834 : 4096;
        SetBE32(f.header, 6, size);
        f.header.resize(static_cast<size_t>(size), '\x01');  // the larger header's own fields
        f.counts = {7, -7};
        Surface s;
        ASSERT_TRUE(Load(f.Bytes(), s));
        EXPECT_EQ(s.Get(0, 0), 7.0);
        EXPECT_EQ(s.Get(0, 1), -7.0);
    }
}

TEST_F(ZygoFileTest, DamagedFilesEndInTheirMessages) {
    const std::string cantRead = "Can't read " + dir_.File("map.dat");
    // A file that ends too early gives two messages: the end of file, then the general read
    // failure.
    const std::vector<std::string> endOfFile = {"Error: Unexpected end of file", cantRead};
    struct Case {
        const char* fault;
        std::function<std::string()> bytes;
        std::vector<std::string> messages;
    };
    // 2 × 2 points with 8 bytes of intensity make a file of 834 + 8 + 16 = 858 bytes. The
    // truncated phase case stops one byte short of that.
    auto base = [] {
        DatFile f(2, 2);
        f.Intensity(2, 2, 1);
        return f;
    };
    // A wrong magic value gives only the general failure. The format, header size and data size
    // checks each give their own message, with nothing else.
    std::vector<Case> cases = {
        {"wrong magic",
         [&] {
             auto f = base();
             SetBE32(f.header, 0, 0x12345678);
             return f.Bytes();
         },
         {cantRead}},
        {"format 2 in a format 1 file",
         [&] {
             auto f = base();
             SetBE16(f.header, 4, 2);
             return f.Bytes();
         },
         {"Unsupported header format"}},
        {"format 3 with the small size",
         [&] {
             auto f = base();
             SetBE32(f.header, 0, 0x881B0371);
             SetBE16(f.header, 4, 3);
             return f.Bytes();
         },
         {"Unexpected header size"}},
        {"header size 4096 in format 1",
         [&] {
             auto f = base();
             SetBE32(f.header, 6, 4096);
             return f.Bytes();
         },
         {"Unexpected header size"}},
        {"negative rows",
         [&] {
             auto f = base();
             SetBE16(f.header, 70, -3);
             return f.Bytes();
         },
         {"Error: Data size is not supported\r\nRows: -3 Columns: 2"}},
        {"negative columns",
         [&] {
             auto f = base();
             SetBE16(f.header, 68, -32768);
             return f.Bytes();
         },
         {"Error: Data size is not supported\r\nRows: 2 Columns: -32768"}},
        {"file of five bytes", [&] { return base().Bytes().substr(0, 5); }, endOfFile},
        {"truncated header", [&] { return base().Bytes().substr(0, 500); }, endOfFile},
        {"truncated intensity", [&] { return base().Bytes().substr(0, 838); }, endOfFile},
        {"truncated phase", [&] { return base().Bytes().substr(0, 834 + 8 + 15); }, endOfFile},
        {"intensity larger than the file",
         [&] {
             auto f = base();
             // 2 · 2 · 32767 · 2 bytes of intensity reach far past the 858-byte file.
             SetBE16(f.header, 56, 32767);
             return f.Bytes();
         },
         endOfFile},
        {"phase size far beyond the file",
         [&] {
             auto f = base();
             // 32767² points at 4 bytes each is about 4.3 GB of counts. That shortfall ends in an
             // end of file.
             SetBE16(f.header, 68, 32767);
             SetBE16(f.header, 70, 32767);
             return f.Bytes();
         },
         endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        sink_.Clear();
        Surface s;
        EXPECT_FALSE(Load(c.bytes(), s));
        EXPECT_EQ(sink_.Messages(), c.messages);
    }
    Surface s;
    // Last checks only the final message.
    EXPECT_FALSE(
        service_.Serialize(s, FileRef{dir_.File("missing.dat"), {}}, SerializeMode::Load, op_));
    EXPECT_EQ(sink_.Last(), "Can't read " + dir_.File("missing.dat"));
}

TEST_F(ZygoFileTest, MutatedHeadersNeverCrashAndFailWithAMessage) {
    DatFile f(3, 4);
    f.Intensity(3, 2, 2);
    for (size_t i = 0; i < f.counts.size(); ++i)
        f.counts[i] = static_cast<int32_t>(i * 1000 - 5000);
    // Two fiducials, so the fiducial block is read as well.
    SetBE16(f.header, 428, 2);
    const std::string good = f.Bytes();
    std::mt19937 random(20240601);
    // Each 16-bit field gets two of these patterns, chosen two apart. The pairs are 0x00/0x80,
    // 0xFF/0x7F, 0x80/0x01, 0x7F/0x00 and 0x01/0xFF.
    const uint8_t patterns[] = {0x00, 0xFF, 0x80, 0x7F, 0x01};
    int failures = 0;
    auto check = [&](const std::string& bytes) {
        sink_.Clear();
        Surface s;
        bool ok = Load(bytes, s);
        if (!ok) {
            ++failures;
            EXPECT_FALSE(sink_.Messages().empty());
        } else {
            GridSize size = s.GetSize();
            // A load that succeeds must not claim more points than the file's bytes can hold at 4
            // bytes each.
            EXPECT_LE(static_cast<int64_t>(size.width) * size.height * 4,
                      static_cast<int64_t>(bytes.size()));
        }
    };
    for (size_t offset = 0; offset < 834; offset += 2) {
        std::string bytes = good;
        bytes[offset] = static_cast<char>(patterns[offset / 2 % 5]);
        bytes[offset + 1] = static_cast<char>(patterns[(offset / 2 + 2) % 5]);
        check(bytes);
    }
    for (int trial = 0; trial < 300; ++trial) {
        std::string bytes = good;
        // Four random header bytes are changed, and every third trial is also cut to a random
        // length.
        for (int k = 0; k < 4; ++k) bytes[random() % 834] = static_cast<char>(random() & 0xFF);
        if (trial % 3 == 0) bytes.resize(random() % bytes.size());
        check(bytes);
    }
    // At least one of the mutations must be refused.
    EXPECT_GT(failures, 0);
}

TEST_F(ZygoFileTest, WritesTheHeaderFieldsAndCountsOfTheSurface) {
    Surface s(2, 3);
    s.GetTransform1D().intrinsicScale = 1000.0;  // stored values are micrometres
    s.GetTransform1D().intrinsicUnits = "mm";
    // The InvalidPixelValue at (0, 2) must be written as 0x7FFFFFF8.
    double values[2][3] = {{1.0, -2.5, InvalidPixelValue}, {0.0, 0.125, 3.0e-3}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) s.Set(r, c, values[r][c]);
    // Five points in a, then four in the hidden group b. The seventh point written is b's second
    // one, (13, 14), which offsets 478 and 482 check.
    s.CoordinateData().AddGroup({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}, {"a", false});
    s.CoordinateData().AddGroup({{11, 12}, {13, 14}, {15, 16}, {17, 18}}, {"b", true});
    // Of the 90 characters, 81 are written, then a NUL, within the 82 bytes from offset 80.
    s.SetNotes(std::string(90, 'n'));
    std::string path = dir_.File("out.dat");
    ASSERT_TRUE(Save(s, path));
    std::string b = ReadFileBytes(path);
    // There is no intensity block: the header is followed directly by 6 counts.
    ASSERT_EQ(b.size(), 834u + 2 * 3 * 4);
    EXPECT_EQ(static_cast<uint32_t>(GetBE32(b, 0)), 0x881B036Fu);
    EXPECT_EQ(GetBE16(b, 4), 1);
    EXPECT_EQ(GetBE32(b, 6), 834);
    EXPECT_EQ(GetBE16(b, 68), 3);
    EXPECT_EQ(GetBE16(b, 70), 2);
    EXPECT_EQ(GetBE32(b, 72), 24);
    // Offsets 234 and 236 repeat the columns and rows.
    EXPECT_EQ(GetBE16(b, 234), 3);
    EXPECT_EQ(GetBE16(b, 236), 2);
    EXPECT_EQ(GetBEFloat(b, 164), 0.5f);
    // The wavelength is written as 1e-6 m, the wedge as 0.5, offset 176 as 1 and the flag as 1.
    EXPECT_EQ(GetBEFloat(b, 168), 1e-6f);
    EXPECT_EQ(GetBEFloat(b, 176), 1.0f);
    EXPECT_EQ(GetBE16(b, 218), 1);
    EXPECT_EQ(b.substr(80, 82), std::string(81, 'n') + '\0');
    EXPECT_EQ(GetBE16(b, 428), 7);
    EXPECT_EQ(GetBEFloat(b, 430 + 8 * 6), 13.0f);
    EXPECT_EQ(GetBEFloat(b, 434 + 8 * 6), 14.0f);
    // One count is 1e-6·0.5/32768 m: a micrometre is 65536 counts (float wavelength aside).
    double countsPerMicron = 32768.0 / (0.5 * static_cast<double>(1e-6f) * 1000.0) / 1000.0;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            int32_t count = GetBE32(b, 834 + 4 * (3 * r + c));
            if (values[r][c] == InvalidPixelValue) {
                EXPECT_EQ(count, 0x7FFFFFF8);
            } else {
                // Values are truncated toward zero. For example, 0.003 µm × 65536 ≈ 196.6 is
                // written as 196.
                EXPECT_EQ(count, static_cast<int32_t>(std::trunc(values[r][c] * countsPerMicron)));
            }
        }
    }
    EXPECT_EQ(op_.texts.back(), "Writing ZYGO...");
    // The data now holds what the file holds.
    ASSERT_EQ(s.GetFiducialGroups().size(), 1u);
    EXPECT_EQ(s.GetFiducialGroups()[0].size(), 7u);
    EXPECT_EQ(s.GetFiducialLabels()[0].name, "fiducial");
    EXPECT_EQ(s.GetNotes().rfind("Zygo file exported by Orvane\r\nTime: ", 0), 0u);
    EXPECT_NE(s.GetNotes().find("Comment: " + std::string(81, 'n')), std::string::npos);
}

TEST_F(ZygoFileTest, SavedFileReadsBackWithinOneCount) {
    Surface s(3, 4);
    s.GetTransform1D().SetIntrinsic(1.0, "mm");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) s.Set(r, c, (r * 4 + c - 5) * 1.234567e-4);
    s.Set(1, 2, InvalidPixelValue);
    s.CoordinateData().AddGroup({{0.5, 1.5}, {2.25, 0.75}}, {"marks", false});
    std::string path = dir_.File("round.dat");
    // The copy is taken before saving, because a save rewrites the surface's notes and fiducials.
    Surface original = s;
    ASSERT_TRUE(Save(s, path));
    Surface back;
    ASSERT_TRUE(service_.Serialize(back, FileRef{path, {}}, SerializeMode::Load, op_));
    ASSERT_EQ(back.GetSize(), (GridSize{4, 3}));
    double mmPerCount = 1.0 / back.GetTransform1D().intrinsicScale;
    // 0.5 · 1e-6 / 32768 · 1000 ≈ 1.526e-8 mm per count. That is one count, which the tolerance
    // below allows.
    EXPECT_NEAR(mmPerCount, 0.5 * static_cast<double>(1e-6f) / 32768 * 1000, 1e-22);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(back.IsInvalid(r, c), original.IsInvalid(r, c));
            if (original.IsInvalid(r, c)) continue;
            EXPECT_NEAR(back.Get(r, c) * mmPerCount, original.Get(r, c), 1.6e-8);
        }
    }
    // Twelve points less the one invalid one.
    EXPECT_EQ(back.GetStats().count, 11);
    ASSERT_EQ(back.GetFiducialGroups().size(), 1u);
    EXPECT_EQ(back.GetFiducialGroups()[0], (XYPointSet{{0.5, 1.5}, {2.25, 0.75}}));
    std::string expected = s.GetNotes();
    // "Zygo file exported by Orvane" is 28 characters long. On reading back, only "exported"
    // changes to "imported".
    EXPECT_EQ(back.GetNotes(), expected.replace(0, 28, "Zygo file imported by Orvane"));
}

// Square, unrotated pixels in a length unit become the lateral resolution (metres per pixel,
// single precision, so the size reads back within 6e-8 of itself); any other grid leaves the
// header record's value, here that of a template file.
TEST_F(ZygoFileTest, SquarePixelSizeIsWrittenAsTheLateralResolution) {
    DatFile t(1, 1);
    SetBEFloat(t.header, 184, 2.5e-6f);
    std::string templatePath = dir_.File("template.dat");
    WriteFileBytes(templatePath, t.Bytes());
    // The widths per case are 0.0011 mm, 7.111 micron = 0.007111 mm, and 0.0004 in × 25.4 =
    // 0.01016 mm. A y axis that is flipped or shifted still counts as square.
    struct Case {
        const char* name;
        const char* unit;
        std::array<double, 6> a;
        double widthMm;  // 0 when the template's resolution stays
    } cases[] = {
        {"mm, y up", "mm", {0.0011, 0, 0, 0, -0.0011, 0}, 0.0011},
        {"micron, y down and shifted", "micron", {7.111, 0, 2, 0, 7.111, 3}, 0.007111},
        {"inch", "in", {0.0004, 0, 0, 0, -0.0004, 0}, 0.01016},
        {"rectangular", "mm", {0.001, 0, 0, 0, -0.002, 0}, 0},
        {"rotated", "mm", {0.0008, -0.0006, 0, 0.0006, 0.0008, 0}, 0},
        {"pixels", "pixel width", {1, 0, 0, 0, -1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The template is loaded before every save, so the cases that keep it still see 2.5e-6.
        ASSERT_TRUE(service_.LoadTemplate(templatePath));
        Surface s(2, 3);
        s.GetTransform2D().intrinsicUnits = c.unit;
        s.GetTransform2D().a = c.a;
        s.GetTransform2D().UpdateInverse();
        std::string path = dir_.File("pixels.dat");
        ASSERT_TRUE(Save(s, path));
        float written = GetBEFloat(ReadFileBytes(path), 184);
        Surface back;
        ASSERT_TRUE(service_.Serialize(back, FileRef{path, {}}, SerializeMode::Load, op_));
        const Transform2D& b = back.GetTransform2D();
        if (c.widthMm == 0) {
            EXPECT_EQ(written, 2.5e-6f);
            continue;
        }
        // The width is written in metres as a float.
        EXPECT_FLOAT_EQ(written, static_cast<float>(c.widthMm / 1000));
        EXPECT_EQ(b.intrinsicUnits, "mm");
        EXPECT_EQ(b.xUnits, "m");
        // It reads back in mm, with x interpreted in metres, within float precision.
        EXPECT_NEAR(b.PixelWidth(), c.widthMm, c.widthMm * 6e-8);
        EXPECT_NEAR(b.PixelHeight(), c.widthMm, c.widthMm * 6e-8);
    }
}

TEST_F(ZygoFileTest, HeaderQuestionAppliesATemplateOrTheDefaults) {
    DatFile t(1, 1);
    SetBE32(t.header, 76, 123456);
    std::memcpy(t.header.data() + 246, "50X", 3);
    std::memcpy(t.header.data() + 258, "mirror", 6);
    std::memcpy(t.header.data() + 320, "S/N 9", 5);
    SetBEFloat(t.header, 184, 2.5e-6f);
    t.header[500] = '\x42';  // a byte the service does not interpret
    std::string templatePath = dir_.File("template.dat");
    WriteFileBytes(templatePath, t.Bytes());

    std::vector<std::string> filters;
    // The chooser records the filter it receives and always returns the template.
    ScopedTemplateFileChooser chooser([&](const std::string& filter) {
        filters.push_back(filter);
        return std::optional<std::string>(templatePath);
    });
    // Answering Yes makes the next save take its header from the template.
    sink_.Script({Answer::Yes});
    ASSERT_TRUE(service_.PrepareSave());
    EXPECT_EQ(sink_.Questions(),
              (std::vector<std::string>{"Do you want to apply the header from another file?"}));
    EXPECT_EQ(filters, (std::vector<std::string>{"ZYGO File (*.dat)|*.dat||"}));
    Surface s(1, 1);
    std::string path = dir_.File("with-template.dat");
    ASSERT_TRUE(Save(s, path));
    std::string b = ReadFileBytes(path);
    // Time, objective, part, serial, resolution and the uninterpreted byte 500 all come from the
    // template.
    EXPECT_EQ(GetBE32(b, 76), 123456);
    EXPECT_EQ(b.substr(246, 3), "50X");
    EXPECT_EQ(b.substr(258, 6), "mirror");
    EXPECT_EQ(b.substr(320, 5), "S/N 9");
    EXPECT_EQ(GetBEFloat(b, 184), 2.5e-6f);
    EXPECT_EQ(b[500], '\x42');

    // Answering No gives the defaults: text fields zeroed, resolution 0, byte 500 zero, and the
    // current time at offset 76.
    sink_.Script({Answer::No});
    ASSERT_TRUE(service_.PrepareSave());
    ASSERT_TRUE(Save(s, path));
    b = ReadFileBytes(path);
    EXPECT_EQ(b.substr(246, 12), std::string(12, '\0'));
    EXPECT_EQ(b.substr(258, 40), std::string(40, '\0'));
    EXPECT_EQ(b.substr(320, 40), std::string(40, '\0'));
    EXPECT_EQ(GetBEFloat(b, 184), 0.0f);
    EXPECT_EQ(b[500], '\0');
    // Five seconds of slack covers the time the save takes.
    EXPECT_NEAR(GetBE32(b, 76), static_cast<double>(std::time(nullptr)), 5.0);

    // Cancel makes PrepareSave return false.
    sink_.Script({Answer::Cancel});
    EXPECT_FALSE(service_.PrepareSave());
}

TEST_F(ZygoFileTest, HeaderQuestionCancelsWithoutAFileOrWithABadTemplate) {
    sink_.Script({Answer::Yes});
    {
        // A chooser that returns no file acts as a closed dialog. PrepareSave returns false and
        // says nothing.
        ScopedTemplateFileChooser closed([](const std::string&) { return std::nullopt; });
        EXPECT_FALSE(service_.PrepareSave());
    }
    sink_.Script({Answer::Yes});
    EXPECT_FALSE(service_.PrepareSave());  // no chooser installed: as a closed dialog
    EXPECT_TRUE(sink_.Messages().empty());

    DatFile bad(1, 1);
    // Format 5 at offset 4 makes the template be refused with the format message.
    SetBE16(bad.header, 4, 5);
    std::string badPath = dir_.File("bad.dat");
    WriteFileBytes(badPath, bad.Bytes());
    ScopedTemplateFileChooser chooser([&](const std::string&) { return std::optional(badPath); });
    sink_.Script({Answer::Yes});
    EXPECT_FALSE(service_.PrepareSave());
    EXPECT_EQ(sink_.Messages(), (std::vector<std::string>{"Unsupported header format"}));
    // The direct template load says the same.
    sink_.Clear();
    EXPECT_FALSE(service_.LoadTemplate(badPath));
    EXPECT_EQ(sink_.Messages(), (std::vector<std::string>{"Unsupported header format"}));
}

TEST_F(ZygoFileTest, RefusesWhatTheFormatCannotHold) {
    // 40000 columns is past the 32767 that a signed 16-bit field can hold.
    Surface wide(1, 40000);
    EXPECT_FALSE(Save(wide, dir_.File("wide.dat")));
    EXPECT_EQ(sink_.Last(), "Error: Data size is not supported\r\nRows: 1 Columns: 40000");
    Surface s(1, 1);
    s.SetNotes("kept");
    s.CoordinateData().AddGroup({{1, 1}}, {"mine", true});
    // A folder that doesn't exist makes the open fail.
    std::string unwritable = dir_.File("no-such-folder/x.dat");
    EXPECT_FALSE(Save(s, unwritable));
    EXPECT_EQ(sink_.Last(), "Can't save " + unwritable);
    // A failed save leaves the data as it was.
    EXPECT_EQ(s.GetNotes(), "kept");
    EXPECT_EQ(s.GetFiducialLabels()[0].name, "mine");
    // Coordinate data alone is not a Surface, so Store returns false.
    CCoordinateData notASurface;
    EXPECT_FALSE(service_.Serialize(notASurface, FileRef{dir_.File("x.dat"), {}},
                                    SerializeMode::Store, op_));
}

// The real files are checked against values derived here from their raw bytes, with the
// layout written out by hand, and against the figures their READMEs give.
struct RealDat {
    int rows, cols;
    int64_t valid = 0;
    double metresPerCount = 0;
    double lateral = 0;
    std::string bytes;
    size_t phaseStart = 0;

    // Expectations come straight from the file's bytes through the helpers above, without going
    // through ZygoFile.
    explicit RealDat(const std::string& path) : bytes(ReadFileBytes(path)) {
        int acWidth = GetBE16(bytes, 52), acHeight = GetBE16(bytes, 54),
            buckets = GetBE16(bytes, 56);
        cols = GetBE16(bytes, 68);
        rows = GetBE16(bytes, 70);
        // The counts start after the header and the intensity block, at 834 + width · height ·
        // buckets · 2.
        phaseStart = 834 + static_cast<size_t>(acWidth) * acHeight * buckets * 2;
        double s = GetBEFloat(bytes, 164), w = GetBEFloat(bytes, 168), o = GetBEFloat(bytes, 176);
        // Any nonzero flag is taken as R = 32768 here, which is right for flag 1.
        metresPerCount = s * w * o / (GetBE16(bytes, 218) == 0 ? 4096.0 : 32768.0);
        lateral = GetBEFloat(bytes, 184);
        // A point is valid when its count is below 0x7FFFFFF8.
        for (int i = 0; i < rows * cols; ++i)
            if (Count(i / cols, i % cols) < 0x7FFFFFF8) ++valid;
    }
    int32_t Count(int r, int c) const { return GetBE32(bytes, phaseStart + 4 * (r * cols + c)); }
};

void CheckRealFile(const std::string& path, Surface& s, const RealDat& raw) {
    ASSERT_EQ(s.GetSize(), (GridSize{raw.cols, raw.rows}));
    EXPECT_EQ(s.GetStats().count, raw.valid);
    double mmPerCount = 1.0 / s.GetTransform1D().intrinsicScale;
    EXPECT_NEAR(mmPerCount, raw.metresPerCount * 1000.0, 1e-12 * raw.metresPerCount * 1000.0);
    for (int k = 0; k < 40; ++k) {
        // Forty points spread over the grid by strides of 37 rows and 101 columns.
        int r = (k * 37) % raw.rows, c = (k * 101) % raw.cols;
        int32_t count = raw.Count(r, c);
        if (count >= 0x7FFFFFF8) {
            EXPECT_TRUE(s.IsInvalid(r, c));
        } else {
            EXPECT_EQ(s.Get(r, c), count);
        }
    }
    EXPECT_NEAR(s.GetTransform2D().PixelWidth(), raw.lateral * 1000.0, 1e-15);
    // PixelWidth in mm times xScale gives metres, which must match the raw lateral value.
    EXPECT_NEAR(s.GetTransform2D().PixelWidth() * s.GetTransform2D().xScale, raw.lateral, 1e-18);
}

TEST_F(ZygoFileTest, OpensTheRealPhaseMapWithASubApertureOrigin) {
    std::string path = test::SamplesDir() + "/prysm-zygo-dat/valid_zygo_dat_file.dat";
    RealDat raw(path);
    Surface s;
    ASSERT_TRUE(service_.Serialize(s, FileRef{path, {}}, SerializeMode::Load, op_));
    CheckRealFile(path, s, raw);
    // Figures of the sample's README: 425 × 432, 136,359 valid, heights in metres.
    EXPECT_EQ(raw.cols, 425);
    EXPECT_EQ(raw.rows, 432);
    EXPECT_EQ(s.GetStats().count, 136359);
    // 1e-3 divided by counts per millimetre gives metres per count.
    double metresPerCount = 1e-3 / s.GetTransform1D().intrinsicScale;
    EXPECT_NEAR(s.GetStats().min * metresPerCount, -2.505187e-07, 1e-13);
    EXPECT_NEAR(s.GetStats().max * metresPerCount, 8.018144e-08, 1e-13);
    EXPECT_NEAR(s.GetStats().Rms() * metresPerCount, 4.459141e-08, 1e-13);
    EXPECT_NEAR(s.GetTransform2D().PixelWidth(), 1.1792420e-01, 1e-7);
}

TEST_F(ZygoFileTest, OpensTheRealFullFrameMapWithItsPublishedRms) {
    std::string path = test::SamplesDir() + "/surfacetopography-metropro-dat/metropro-1.dat";
    RealDat raw(path);
    Surface s;
    ASSERT_TRUE(service_.Serialize(s, FileRef{path, {}}, SerializeMode::Load, op_));
    CheckRealFile(path, s, raw);
    EXPECT_EQ(s.GetSize(), (GridSize{640, 480}));
    EXPECT_EQ(s.GetStats().count, 307200);
    double metresPerCount = 1e-3 / s.GetTransform1D().intrinsicScale;
    // Published: rms_height_from_area 7.528822204734589e-08 m (rtol 1e-6), and the physical
    // sizes 0.0007028812979115173 × 0.000527160973433638 m.
    EXPECT_NEAR(s.GetStats().Rms() * metresPerCount, 7.528822204734589e-08, 7.6e-14);
    const Transform2D& t = s.GetTransform2D();
    EXPECT_NEAR(640 * t.PixelWidth() * t.xScale, 0.0007028812979115173, 7e-13);
    EXPECT_NEAR(480 * t.PixelHeight() * t.yScale, 0.000527160973433638, 5.3e-13);
    // The objective text keeps its padding spaces.
    EXPECT_NE(s.GetNotes().find("Objective:  20X  Mirau\r\n"), std::string::npos);
    EXPECT_NE(s.GetNotes().find("Wavelength: 0.57 micron\r\n"), std::string::npos);
}

}  // namespace
}  // namespace orvane
