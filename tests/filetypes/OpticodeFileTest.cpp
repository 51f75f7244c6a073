// The ".map" service: the tagged header, reference points and transform, writing, the header
// question and damaged files.
#include "filetypes/OpticodeFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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

// Little-endian fixture building, written out here by hand.
void PutI16(std::string& out, int v) {
    // Low byte first. Negative values come out as two's complement through the masks; for example,
    // −2 gives 0xFE, 0xFF.
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Copies the float's bits and writes them low byte first whatever the host byte order is.
void PutF32(std::string& out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}
// One length byte, then the text with no terminator; lengths above 255 wrap in the cast.
void PutText(std::string& out, const std::string& text) {
    out.push_back(static_cast<char>(text.size()));
    out += text;
}
// The cast to int16_t sign-extends; for example, bytes 0x00, 0x80 give −32768.
int GetI16(const std::string& b, size_t o) {
    return static_cast<int16_t>(static_cast<unsigned char>(b[o]) |
                                (static_cast<unsigned char>(b[o + 1]) << 8));
}
float GetF32(const std::string& b, size_t o) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<unsigned char>(b[o + i])) << (8 * i);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

// Builds a .map file as the tests lay it out. It starts with magic 1111 and the version, plus two
// extra words at version 2, then columns and rows. Tagged blocks follow (51 texts, 101 wave
// values, 152 point sets, 201 scale, 451 with its extras, 301 end), and after them rows × columns
// int16 counts.
struct MapFile {
    int version = 1;
    int rows = 2, cols = 3;
    std::string title = "A title", operatorName = "Op", customer = "Cust", part = "P-1";
    std::string time = "12:34:56", date = "01-02-03";
    float waveFactor = 0.5f, wavelength = 0.6328f;
    std::vector<XYPoint> interferometer, test, dimension;
    float dimensionLength = 1.0f;
    std::string unit;
    float countScale = 1.0f;
    std::vector<int> extra;  // int16 values before the end tag
    // Six counts match the default 2 × 3 grid; other grids must set `counts` to rows · cols
    // themselves.
    std::vector<int> counts = std::vector<int>(6, 0);

    std::string Header() const {
        std::string b;
        PutI16(b, 1111);
        PutI16(b, version);
        if (version == 2) {
            PutI16(b, 77);
            PutI16(b, 88);
        }
        // Columns are written before rows.
        PutI16(b, cols);
        PutI16(b, rows);
        PutI16(b, 51);
        for (const std::string* t : {&title, &operatorName, &customer, &part}) PutText(b, *t);
        // Time and date are fixed 8-character fields with no length byte.
        b += time + date;
        PutI16(b, 101);
        // Each value is written twice; the reader checks in the writing test find `waveFactor` at
        // tag + 2 and `wavelength` at tag + 10.
        for (float v : {waveFactor, waveFactor, wavelength, wavelength}) PutF32(b, v);
        PutI16(b, 152);
        // For each set, in the order interferometer, test, dimension: a count, then every x, then
        // every y.
        for (const auto* set : {&interferometer, &test, &dimension}) {
            PutI16(b, static_cast<int>(set->size()));
            for (const XYPoint& p : *set) PutF32(b, static_cast<float>(p.x));
            for (const XYPoint& p : *set) PutF32(b, static_cast<float>(p.y));
        }
        PutF32(b, dimensionLength);
        PutText(b, unit);
        PutI16(b, 201);
        PutF32(b, countScale);
        PutI16(b, 451);
        PutI16(b, 1);
        // The extra words go between the 451 block and the end tag; the version-two test shows the
        // reader skips them.
        for (int v : extra) PutI16(b, v);
        PutI16(b, 301);
        return b;
    }
    std::string Bytes() const {
        std::string b = Header();
        for (int v : counts) PutI16(b, v);
        return b;
    }
};

class OpticodeFileTest : public ::testing::Test {
protected:
    // `sink_` records messages for every test of the fixture.
    bool Load(const std::string& bytes, Surface& s) {
        // A fresh file each time: rewriting a truncated file makes the file system flush it.
        std::remove(path_.c_str());
        WriteFileBytes(path_, bytes);
        return service_.Serialize(s, FileRef{path_, {}}, SerializeMode::Load, op_);
    }
    bool Save(Surface& s, const std::string& path) {
        return service_.Serialize(s, FileRef{path, {}}, SerializeMode::Store, op_);
    }

    TempDir dir_;
    // Initialised from `dir_`, so it must stay declared after `dir_`.
    std::string path_ = dir_.File("map.map");
    OpticodeFile service_;
    RecordingMessageSink sink_;
    RecordingLongOperation op_;
};

TEST_F(OpticodeFileTest, DescribesTheFormat) {
    EXPECT_EQ(service_.GetDescription(), "Opticode File");
    EXPECT_EQ(service_.GetFilter(), "*.map");
    EXPECT_TRUE(service_.MatchesExtension("x.MAP"));
    EXPECT_TRUE(service_.IsSurfaceFormat());
    EXPECT_FALSE(service_.SupportsCoordinateSystem());
    EXPECT_TRUE(service_.SupportsFiducials());
    EXPECT_TRUE(service_.SupportsNotes());
}

TEST_F(OpticodeFileTest, ReadsCountsPointSetsScaleAndNotes) {
    MapFile f;
    // 32767 marks an invalid pixel, while 32766 and −32768 are valid extremes; five of the six
    // counts are valid.
    f.counts = {32767, 32766, -32768, 0, 5, -1};
    f.dimension = {{10, 20}, {110, 20}};
    f.dimensionLength = 10.0f;
    f.unit = "mm";
    f.interferometer = {{1, 2}};
    f.test = {{3.5, 4.5}, {5, 6}};
    f.countScale = 2.0f;
    f.wavelength = 0.5f;
    f.waveFactor = 0.25f;
    Surface s;
    ASSERT_TRUE(Load(f.Bytes(), s));
    ASSERT_EQ(s.GetSize(), (GridSize{3, 2}));
    // `Get(row, col)` follows the file's row-major order: (1, 2) is the sixth count, −1.
    EXPECT_TRUE(s.IsInvalid(0, 0));
    EXPECT_EQ(s.Get(0, 1), 32766.0);
    EXPECT_EQ(s.Get(0, 2), -32768.0);
    EXPECT_EQ(s.Get(1, 2), -1.0);
    EXPECT_EQ(s.GetStats().count, 5);
    EXPECT_EQ(s.GetStats().Offset(), 32766.0);
    // 2 counts per 0.5·0.25 µm: 16 counts per µm.
    EXPECT_DOUBLE_EQ(s.GetTransform1D().intrinsicScale, 16000.0);
    EXPECT_EQ(s.GetTransform1D().interpUnits, "micron");
    // Two dimension points 100 pixels apart are 10 mm: s = 0.1 mm per pixel width.
    const Transform2D& t = s.GetTransform2D();
    // Column 2 × 0.1 mm gives 0.2. Row 1 gives −0.1 ÷ 0.853: y points up, and one row is 0.1 ÷
    // 0.853 mm.
    EXPECT_NEAR(t.ToIntrinsic({2, 1}).x, 0.2, 1e-12);
    EXPECT_NEAR(t.ToIntrinsic({2, 1}).y, -0.1 / 0.853, 1e-12);
    EXPECT_NEAR(t.ToIntrinsic({0, 0}).x, 0.0, 1e-12);
    EXPECT_NEAR(t.ToIntrinsic({0, 0}).y, 0.0, 1e-12);
    EXPECT_EQ(t.intrinsicUnits, "mm");
    EXPECT_EQ(t.xUnits, "mm");
    EXPECT_EQ(t.yScale, 1.0);
    // Labels come in the order dimension, interferometer, test, with only dimension flagged true.
    ASSERT_EQ(s.GetFiducialLabels().size(), 3u);
    EXPECT_EQ(s.GetFiducialLabels()[0], (FiducialLabel{"dimension", true}));
    EXPECT_EQ(s.GetFiducialLabels()[1], (FiducialLabel{"interferometer", false}));
    EXPECT_EQ(s.GetFiducialLabels()[2], (FiducialLabel{"test", false}));
    EXPECT_EQ(s.GetFiducialGroups()[2], (XYPointSet{{3.5, 4.5}, {5, 6}}));
    EXPECT_EQ(s.GetNotes(),
              "Opticode file imported by Orvane\r\nDate: 01-02-03\r\nTime: 12:34:56\r\n"
              "Title: A title\r\nPart: P-1\r\nOperator: Op\r\nCustomer: Cust");
    // The long operation is ended exactly once per load.
    EXPECT_EQ(op_.ends, 1);
}

TEST_F(OpticodeFileTest, WithoutTwoDimensionPointsTheGridKeepsPixelWidths) {
    // A scale is taken only from exactly two dimension points, so 0, 1 or 3 points leave pixel
    // widths.
    for (size_t points : {0u, 1u, 3u}) {
        SCOPED_TRACE(points);
        MapFile f;
        for (size_t i = 0; i < points; ++i) f.dimension.push_back({10.0 * i, 3.0 * i});
        f.counts = {1, 2, 3, 4, 5, 6};
        Surface s;
        ASSERT_TRUE(Load(f.Bytes(), s));
        const Transform2D& t = s.GetTransform2D();
        EXPECT_NEAR(t.ToIntrinsic({3, 2}).x, 3.0, 1e-12);
        EXPECT_NEAR(t.ToIntrinsic({3, 2}).y, -2.0 / 0.853, 1e-12);
        EXPECT_EQ(t.intrinsicUnits, "pixel width");
        // The defaults: 1 count per 0.6328·0.5 µm, from the single-precision wavelength.
        EXPECT_DOUBLE_EQ(s.GetTransform1D().intrinsicScale,
                         1.0 / (static_cast<double>(0.6328f) * 0.5 * 0.001));
    }
    // A grid whose counts are all 32767 (every pixel invalid) still loads, with the same
    // transform.
    MapFile empty;
    empty.counts = std::vector<int>(6, 32767);
    Surface s;
    ASSERT_TRUE(Load(empty.Bytes(), s));
    EXPECT_NEAR(s.GetTransform2D().ToIntrinsic({3, 2}).x, 3.0, 1e-12);
    EXPECT_NEAR(s.GetTransform2D().ToIntrinsic({3, 2}).y, -2.0 / 0.853, 1e-12);
}

TEST_F(OpticodeFileTest, ReadsVersionTwoAndSkipsUnknownBlocks) {
    MapFile f;
    f.version = 2;
    f.extra = {7, -3, 1000};
    f.counts = {1, 2, 3, 4, 5, 6};
    Surface s;
    ASSERT_TRUE(Load(f.Bytes(), s));
    EXPECT_EQ(s.Get(1, 2), 6.0);
    // Loading a version-2 file leaves the service's template at version 1.
    EXPECT_EQ(service_.Template().version, 1);
}

TEST_F(OpticodeFileTest, DamagedFilesEndInTheirMessages) {
    const std::string cantInterpret = "Error: Can't interpret the Opticode header";
    const std::vector<std::string> endOfFile = {"Error: Unexpected end of file",
                                                "Can't read " + path_};
    auto bytes = [](auto change) {
        MapFile f;
        change(f);
        return f.Bytes();
    };
    struct Case {
        const char* fault;
        std::string bytes;
        std::vector<std::string> messages;
    } cases[] = {
        {"wrong magic", "\x58\x02" + MapFile().Bytes().substr(2), {cantInterpret}},
        {"version 3", bytes([](MapFile& f) { f.version = 3; }), {"Unknown Tag: 3", cantInterpret}},
        {"title of 22 characters",
         bytes([](MapFile& f) { f.title = std::string(22, 't'); }),
         {cantInterpret}},
        {"five test points",
         bytes([](MapFile& f) {
             // Five test points are refused on reading, while the writer keeps only four.
             f.test.assign(5, {1, 1});
         }),
         {cantInterpret}},
        {"unit of 16 characters",
         bytes([](MapFile& f) { f.unit = std::string(16, 'u'); }),
         {cantInterpret}},
        {"negative rows",
         bytes([](MapFile& f) { f.rows = -2; }),
         {"Error: Data size is not supported\r\nRows: -2 Columns: 3"}},
        {"size far beyond the file", bytes([](MapFile& f) { f.rows = f.cols = 32767; }), endOfFile},
        {"truncated header", MapFile().Bytes().substr(0, 40), endOfFile},
        {"truncated pixels", MapFile().Bytes().substr(0, MapFile().Bytes().size() - 1), endOfFile},
        {"no end tag", MapFile().Header().substr(0, MapFile().Header().size() - 2), endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        sink_.Clear();
        Surface s;
        EXPECT_FALSE(Load(c.bytes, s));
        EXPECT_EQ(sink_.Messages(), c.messages);
    }
    // A wrong tag anywhere names the value found.
    std::string wrongTag = MapFile().Bytes();
    // Magic 2, version 2, columns and rows 4, tag 51 2, then the four texts with their length
    // bytes (8 + 3 + 5 + 4) and 16 for time and date: 46, where tag 101 starts.
    size_t at = 2 + 2 + 4 + 2 + (1 + 7) + (1 + 2) + (1 + 4) + (1 + 3) + 16;
    ASSERT_EQ(GetI16(wrongTag, at), 101);
    // 101 fits in the low byte with a zero high byte, so writing 99 there makes the tag 99.
    wrongTag[at] = 99;
    sink_.Clear();
    Surface s;
    EXPECT_FALSE(Load(wrongTag, s));
    EXPECT_EQ(sink_.Messages(), (std::vector<std::string>{"Unknown Tag: 99", cantInterpret}));
}

TEST_F(OpticodeFileTest, MutatedFilesNeverCrashAndFailWithAMessage) {
    MapFile f;
    f.dimension = {{1, 1}, {3, 2}};
    f.test = {{1, 2}};
    f.unit = "mm";
    f.counts = {1, 2, 3, 4, 5, 6};
    const std::string good = f.Bytes();
    const size_t headerSize = f.Header().size();
    std::mt19937 random(99);
    for (int trial = 0; trial < 400; ++trial) {
        std::string bytes = good;
        if (trial < static_cast<int>(headerSize)) {
            // The first `headerSize` trials each flip byte `trial`; the 0x80 bit in the XOR mask
            // guarantees that the byte changes.
            bytes[static_cast<size_t>(trial)] ^= static_cast<char>(0x80 | (trial & 0x7F));
        } else {
            // Later trials overwrite three random header bytes, and odd trials also cut the file
            // to a random length.
            for (int k = 0; k < 3; ++k) bytes[random() % headerSize] = static_cast<char>(random());
            if (trial % 2) bytes.resize(random() % bytes.size());
        }
        sink_.Clear();
        Surface s;
        if (!Load(bytes, s)) {
            EXPECT_FALSE(sink_.Messages().empty());
        } else {
            // Any grid that loads must have had two bytes per pixel in the file, so a mutated size
            // can never claim more pixels than the bytes hold.
            EXPECT_LE(static_cast<size_t>(s.GetSize().width) * s.GetSize().height * 2,
                      bytes.size());
        }
    }
}

TEST_F(OpticodeFileTest, WritesTheRecordTestPointsTitleAndCounts) {
    // Two rows of three columns; the header check below therefore finds 3 at offset 4 and 2 at
    // offset 6.
    Surface s(2, 3);
    s.GetTransform1D().SetIntrinsic(3000.0, "mm");
    int values[6] = {-32768, 32766, 0, 7, -7, 100};
    for (int i = 0; i < 6; ++i) s.Set(i / 3, i % 3, values[i]);
    // The invalid pixel is written as 32767 (`expected[4]`) and reads back as invalid.
    s.Set(1, 1, InvalidPixelValue);
    // Only the first four points of the first group are written as the test set; after saving, the
    // second group is gone (see the check below).
    s.CoordinateData().AddGroup({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}, {"six", false});
    s.CoordinateData().AddGroup({{9, 9}}, {"other", false});
    // The 30-character notes become a title cut to 20 characters, length byte 0x14.
    s.SetNotes("123456789012345678901234567890");
    // Answering No leaves an empty template, so texts other than the title are empty.
    sink_.Script({Answer::No});
    ASSERT_TRUE(service_.PrepareSave());
    std::string path = dir_.File("out.map");
    ASSERT_TRUE(Save(s, path));
    std::string b = ReadFileBytes(path);
    EXPECT_EQ(GetI16(b, 0), 1111);
    EXPECT_EQ(GetI16(b, 2), 1);
    EXPECT_EQ(GetI16(b, 4), 3);
    EXPECT_EQ(GetI16(b, 6), 2);
    EXPECT_EQ(GetI16(b, 8), 51);
    EXPECT_EQ(b.substr(10, 21),
              "\x14"
              "12345678901234567890");
    // Each empty text is just its zero length byte.
    size_t at = 10 + 21 + 3;  // title, three empty texts
    // Time and date come from the clock, so only the separator positions are checked.
    const std::string time = b.substr(at, 8), date = b.substr(at + 8, 8);
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(date[2], '-');
    at += 16;
    EXPECT_EQ(GetI16(b, at), 101);
    EXPECT_EQ(GetF32(b, at + 2), 0.5f);
    EXPECT_EQ(GetF32(b, at + 10), 0.6328f);
    // The tag plus four floats: 2 + 16 = 18.
    at += 18;
    EXPECT_EQ(GetI16(b, at), 152);
    EXPECT_EQ(GetI16(b, at + 2), 0);  // interferometer points
    EXPECT_EQ(GetI16(b, at + 4), 4);  // test points
    // All four x come before all four y: first x at + 6, fourth x at + 18, first y at + 22.
    EXPECT_EQ(GetF32(b, at + 6), 1.0f);
    EXPECT_EQ(GetF32(b, at + 6 + 12), 4.0f);
    EXPECT_EQ(GetF32(b, at + 6 + 16), 1.0f);
    // Tag 2, two counts 4, then 8 floats 32, which brings the position to the dimension count.
    at += 6 + 32;
    EXPECT_EQ(GetI16(b, at), 0);  // dimension points
    // The dimension length defaults to 1.0; the empty unit is a single zero length byte.
    EXPECT_EQ(GetF32(b, at + 2), 1.0f);
    EXPECT_EQ(b[at + 6], '\0');
    at += 7;
    EXPECT_EQ(GetI16(b, at), 201);
    // 3000 counts per mm × (0.6328 · 0.5 µm × 0.001) ≈ 0.949 counts per wave unit, rounded to a
    // float.
    EXPECT_FLOAT_EQ(GetF32(b, at + 2),
                    static_cast<float>(3000.0 * static_cast<double>(0.6328f) * 0.5 * 0.001));
    EXPECT_EQ(GetI16(b, at + 6), 451);
    EXPECT_EQ(GetI16(b, at + 8), 1);
    EXPECT_EQ(GetI16(b, at + 10), 301);
    at += 12;
    // Six counts × 2 bytes = 12.
    ASSERT_EQ(b.size(), at + 12);
    int expected[6] = {-32768, 32766, 0, 7, 32767, 100};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetI16(b, at + 2 * i), expected[i]) << i;

    ASSERT_EQ(s.GetFiducialGroups().size(), 1u);
    EXPECT_EQ(s.GetFiducialLabels()[0], (FiducialLabel{"test", false}));
    EXPECT_EQ(s.GetFiducialGroups()[0], (XYPointSet{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    // Saving rewrites the notes to the exported header, with the date and time that were written.
    EXPECT_EQ(s.GetNotes(), "Opticode file exported by Orvane\r\nDate: " + date +
                                "\r\nTime: " + time +
                                "\r\nTitle: 12345678901234567890\r\nPart: \r\n"
                                "Operator: \r\nCustomer: ");

    Surface back;
    ASSERT_TRUE(service_.Serialize(back, FileRef{path, {}}, SerializeMode::Load, op_));
    // The round trip loses precision only through the float scale, hence a relative tolerance of
    // 1e-7.
    EXPECT_NEAR(back.GetTransform1D().intrinsicScale, 3000.0, 3000.0 * 1e-7);
    for (int i = 0; i < 6; ++i) {
        if (i == 4) {
            EXPECT_TRUE(back.IsInvalid(1, 1));
        } else {
            EXPECT_EQ(back.Get(i / 3, i % 3), values[i]);
        }
    }
}

TEST_F(OpticodeFileTest, HeightsOutsideSixteenBitsAreScaledInsteadOfWrapped) {
    Surface s(1, 3);
    s.GetTransform1D().SetIntrinsic(1.0e5, "mm");
    // 2 000 000 counts at 1e5 per mm is 20 mm, far beyond 32766.
    s.Set(0, 0, 2000000.0);  // 20 mm: beyond 16 bits as counts
    s.Set(0, 1, -1000000.5);
    s.Set(0, 2, 12.0);
    ASSERT_TRUE(Save(s, dir_.File("big.map")));
    Surface back;
    ASSERT_TRUE(
        service_.Serialize(back, FileRef{dir_.File("big.map"), {}}, SerializeMode::Load, op_));
    // The largest magnitude maps to 32766, one below the invalid marker 32767.
    EXPECT_EQ(back.Get(0, 0), 32766.0);
    // One written count is 20 ÷ 32766 ≈ 0.00061 mm, so each height must come back within half a
    // step plus float rounding.
    double mmPerCount = 20.0 / 32766;
    for (int c = 0; c < 3; ++c) {
        double original = s.Get(0, c) / 1.0e5;
        EXPECT_NEAR(back.Get(0, c) / back.GetTransform1D().intrinsicScale, original,
                    0.5 * mmPerCount + 20.0 * 1e-7);
    }
}

TEST_F(OpticodeFileTest, HeaderQuestionAppliesATemplateRecord) {
    MapFile t;
    t.operatorName = "Ann";
    t.customer = "Lab";
    t.part = "Mirror";
    t.interferometer = {{7, 8}, {9, 10}};
    t.dimension = {{0, 0}, {50, 0}};
    t.dimensionLength = 25.0f;
    t.unit = "mm";
    t.test = {{1, 1}};
    std::string templatePath = dir_.File("template.map");
    WriteFileBytes(templatePath, t.Bytes());
    std::vector<std::string> filters;
    // The chooser returns the template's path and records the filter it was offered.
    ScopedTemplateFileChooser chooser([&](const std::string& filter) {
        filters.push_back(filter);
        return std::optional(templatePath);
    });
    sink_.Script({Answer::Yes});
    ASSERT_TRUE(service_.PrepareSave());
    EXPECT_EQ(sink_.Questions(),
              (std::vector<std::string>{"Do you want to apply the header from another file?"}));
    EXPECT_EQ(filters, (std::vector<std::string>{"Opticode File (*.map)|*.map||"}));

    Surface s(1, 2);  // no fiducials: the template's test set stays
    s.SetNotes("short");
    std::string path = dir_.File("saved.map");
    ASSERT_TRUE(Save(s, path));
    // Date and time come from the template rather than the clock; the title comes from the
    // surface's notes.
    EXPECT_EQ(s.GetNotes(),
              "Opticode file exported by Orvane\r\nDate: 01-02-03\r\nTime: 12:34:56\r\n"
              "Title: short\r\nPart: Mirror\r\nOperator: Ann\r\nCustomer: Lab");
    ASSERT_EQ(s.GetFiducialLabels().size(), 3u);
    EXPECT_EQ(s.GetFiducialGroups()[1], (XYPointSet{{7, 8}, {9, 10}}));
    EXPECT_EQ(s.GetFiducialGroups()[2], (XYPointSet{{1, 1}}));
    Surface back;
    ASSERT_TRUE(service_.Serialize(back, FileRef{path, {}}, SerializeMode::Load, op_));
    // Dimension points 50 pixels apart are 25 mm, so column 1 lies at x = 0.5 mm.
    EXPECT_NEAR(back.GetTransform2D().ToIntrinsic({1, 0}).x, 0.5, 1e-12);
    EXPECT_EQ(back.GetTransform2D().intrinsicUnits, "mm");

    // No clears the template that was applied before; Cancel makes `PrepareSave` fail.
    sink_.Script({Answer::No});
    ASSERT_TRUE(service_.PrepareSave());
    EXPECT_TRUE(service_.Template().operatorName.empty());
    EXPECT_TRUE(service_.Template().dimension.empty());
    sink_.Script({Answer::Cancel});
    EXPECT_FALSE(service_.PrepareSave());

    std::string badPath = dir_.File("bad.map");
    MapFile bad;
    bad.version = 9;
    WriteFileBytes(badPath, bad.Bytes());
    // A template with an unknown version fails `PrepareSave` with the reader's messages.
    ScopedTemplateFileChooser badChooser(
        [&](const std::string&) { return std::optional(badPath); });
    sink_.Script({Answer::Yes});
    sink_.Clear();
    EXPECT_FALSE(service_.PrepareSave());
    EXPECT_EQ(
        sink_.Messages(),
        (std::vector<std::string>{"Unknown Tag: 9", "Error: Can't interpret the Opticode header"}));
}

TEST_F(OpticodeFileTest, RefusesWhatTheFormatCannotHold) {
    // 33 000 rows does not fit the format's signed 16-bit size fields, so saving is refused.
    Surface tall(33000, 1);
    EXPECT_FALSE(Save(tall, dir_.File("tall.map")));
    EXPECT_EQ(sink_.Last(), "Error: Data size is not supported\r\nRows: 33000 Columns: 1");
    Surface s(1, 1);
    s.SetNotes("kept");
    std::string unwritable = dir_.File("no-folder/x.map");
    // The notes are rewritten only on a successful save, so a failed one leaves "kept".
    EXPECT_FALSE(Save(s, unwritable));
    EXPECT_EQ(sink_.Last(), "Can't save " + unwritable);
    EXPECT_EQ(s.GetNotes(), "kept");
    std::string missing = dir_.File("missing.map");
    EXPECT_FALSE(service_.Serialize(s, FileRef{missing, {}}, SerializeMode::Load, op_));
    EXPECT_EQ(sink_.Last(), "Can't read " + missing);
    // An object that is not a Surface is refused.
    CCoordinateData notASurface;
    EXPECT_FALSE(service_.Serialize(notASurface, FileRef{missing, {}}, SerializeMode::Load, op_));
}

}  // namespace
}  // namespace orvane
