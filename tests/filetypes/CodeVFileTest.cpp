// The CODE V interferogram text service: header, values, comments, messages and writing.
#include "filetypes/CodeVFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>

#include "core/Surface.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ReadFileBytes;
using test::RecordingLongOperation;
using test::TempDir;
using test::WriteFileBytes;

class CodeVFileTest : public ::testing::Test {
protected:
    // Removes the old file, writes the text byte for byte, and loads it, so each case reads only
    // its own text.
    bool Load(const std::string& text, Surface& s) {
        // A fresh file each time: rewriting a truncated file makes the file system flush it.
        std::remove(path_.c_str());
        WriteFileBytes(path_, text);
        return service_.Serialize(s, FileRef{path_, {}}, SerializeMode::Load, op_);
    }
    bool Save(Surface& s) {
        return service_.Serialize(s, FileRef{path_, {}}, SerializeMode::Store, op_);
    }

    // dir_ must stay declared before path_, whose initializer calls it; members are built in
    // declaration order.
    TempDir dir_;
    std::string path_ = dir_.File("fringes.int");
    CodeVFile service_;
    RecordingMessageSink sink_;
    RecordingLongOperation op_;
};

TEST_F(CodeVFileTest, DescribesTheFormat) {
    EXPECT_EQ(service_.GetDescription(), "CodeV INT File");
    EXPECT_EQ(service_.GetFilter(), "*.int");
    EXPECT_TRUE(service_.MatchesExtension("x.INT"));
    EXPECT_TRUE(service_.IsSurfaceFormat());
    EXPECT_FALSE(service_.SupportsCoordinateSystem());
    EXPECT_FALSE(service_.SupportsFiducials());
    EXPECT_TRUE(service_.SupportsNotes());
    // Saving needs no preparation and asks the user nothing.
    EXPECT_TRUE(service_.PrepareSave());
    EXPECT_TRUE(sink_.Questions().empty());
}

TEST_F(CodeVFileTest, ReadsCommentsHeaderAndValuesOverAnyLineLayout) {
    Surface s;
    // Lines starting with "!" are notes and lose the marker. The next line is a title. GRD gives
    // columns then rows, and NDA 9999 marks pixels invalid. Values fill the grid row by row across
    // any line breaks, mixed "\n" and "\r\n" alike.
    ASSERT_TRUE(Load(
        "!first note\r\n!  second\r\nA wavefront\r\nGRD 4 2 WFR WVL 0.5 SSZ 100 NDA 9999 XSC 1\r\n"
        "1 -2 9999\n4 5\r\n6 7 9999\r\n",
        s));
    // GRD 4 2 makes a grid 4 wide and 2 high.
    ASSERT_EQ(s.GetSize(), (GridSize{4, 2}));
    EXPECT_EQ(s.Get(0, 0), 1.0);
    EXPECT_EQ(s.Get(0, 1), -2.0);
    EXPECT_TRUE(s.IsInvalid(0, 2));
    EXPECT_EQ(s.Get(0, 3), 4.0);
    EXPECT_EQ(s.Get(1, 0), 5.0);
    EXPECT_TRUE(s.IsInvalid(1, 3));
    // Eight values less the two 9999 markers leaves six valid pixels.
    EXPECT_EQ(s.GetStats().count, 6);
    EXPECT_EQ(s.GetStats().Offset(), 1.0);
    EXPECT_DOUBLE_EQ(s.GetStats().Mean(), (1 - 2 + 4 + 5 + 6 + 7) / 6.0);
    EXPECT_EQ(s.GetNotes(), "first note\r\n  second\r\n");
    // 100 counts per wave of 0.5 µm, doubled for a wavefront: 400 counts per µm.
    EXPECT_DOUBLE_EQ(s.GetTransform1D().intrinsicScale, 400000.0);
    EXPECT_EQ(s.GetTransform1D().intrinsicUnits, "mm");
    EXPECT_EQ(s.GetTransform1D().interpretScale, 1000.0);
    EXPECT_EQ(s.GetTransform1D().interpUnits, "micron");
    const Transform2D& t = s.GetTransform2D();
    EXPECT_EQ(t.ToIntrinsic({3, 1}), (XYPoint{1.5, -1.0}));  // X factor rows·x/cols = 0.5
    EXPECT_EQ(t.intrinsicUnits, "pixel width");
    EXPECT_EQ(t.xUnits, "pixel width");
    EXPECT_EQ(op_.texts.front(), "Loading Code V...");
    // Three progress reports, ending at 100, and one end.
    EXPECT_EQ(op_.percents, (std::vector<int>{37, 62, 100}));
    EXPECT_EQ(op_.ends, 1);
}

TEST_F(CodeVFileTest, DefaultsApplyWithoutNoDataAndXScale) {
    Surface s;
    // Without NDA, 32767 marks invalid pixels. Without notes, the notes are empty. Without XSC,
    // the X factor is 1 × 1 / 2 = 0.5.
    ASSERT_TRUE(Load("title\nGRD 2 1 SUR WVL 0.6328 SSZ 1\n32767 12\n", s));
    EXPECT_TRUE(s.IsInvalid(0, 0));
    EXPECT_EQ(s.Get(0, 1), 12.0);
    EXPECT_EQ(s.GetNotes(), "");
    EXPECT_DOUBLE_EQ(s.GetTransform2D().ToIntrinsic({1, 0}).x, 0.5);
    // The wavelength is held in single precision, so the scale is 1/λ counts per µm as a float,
    // times 1000. A SUR map is not doubled.
    EXPECT_DOUBLE_EQ(s.GetTransform1D().intrinsicScale,
                     static_cast<double>(1.0f / 0.6328f) * 1000.0);
}

TEST_F(CodeVFileTest, LinesOfMoreThanTenValuesAreReadWhole) {
    Surface s;
    std::string values;
    for (int i = 0; i < 16; ++i) values += std::to_string(i) + " ";
    // All 16 values on one line fill the 8 × 2 grid; the last lands at row 1, column 7.
    ASSERT_TRUE(Load("t\nGRD 8 2 SUR WVL 1 SSZ 1\n" + values + "\n", s));
    EXPECT_EQ(s.Get(1, 7), 15.0);
}

TEST_F(CodeVFileTest, HeaderAndCountErrorsShowTheirMessages) {
    // Each message quotes the line that failed. Without a title line, the GRD line is taken as the
    // title and "1 2" as the header. The four-letter word SURF stops the header being read before
    // WVL. A "nan" wavelength is reported as a missing SSZ. Counts that do not match the grid,
    // non-integers, and grids larger than the file all report a wrong pixel count.
    struct Case {
        const char* fault;
        std::string text;
        std::string message;
    } cases[] = {
        {"no grid", "t\nXYZ 2 1 SUR WVL 1 SSZ 1\n1 2\n",
         "Error interpreting INT header: \r\nRequire grid (GRD) data:\r\n1 2"},
        {"title line missing", "GRD 2 1 SUR WVL 1 SSZ 1\n1 2\n",
         "Error interpreting INT header: \r\nRequire grid (GRD) data:\r\n1 2"},
        {"no wavelength", "t\nGRD 2 1 SUR WAV 1 SSZ 1\n1 2\n",
         "Error interpreting INT header: \r\nRequire wavelength (WVL):\r\nGRD 2 1 SUR WAV 1 SSZ 1"},
        {"word of four characters", "t\nGRD 2 1 SURF WVL 1 SSZ 1\n1 2\n",
         "Error interpreting INT header: \r\nRequire wavelength (WVL):\r\nGRD 2 1 SURF WVL 1 SSZ "
         "1"},
        {"no scale", "t\nGRD 2 1 SUR WVL 1 SCL 1\n1 2\n",
         "Error interpreting INT header: \r\nRequire scale factor (SSZ):\r\nGRD 2 1 SUR WVL 1 SCL "
         "1"},
        {"zero scale", "t\nGRD 2 1 SUR WVL 1 SSZ 0\n1 2\n",
         "Error interpreting INT header: \r\nRequire scale factor (SSZ):\r\nGRD 2 1 SUR WVL 1 SSZ "
         "0"},
        {"zero rows", "t\nGRD 2 0 SUR WVL 1 SSZ 1\n1 2\n",
         "Error interpreting INT header:\r\n 0 rows:\r\n 2 columns:\r\n 1.000000 microns "
         "wavelength\r\nGRD 2 0 SUR WVL 1 SSZ 1"},
        {"negative columns", "t\nGRD -2 1 SUR WVL 1 SSZ 1\n1 2\n",
         "Error interpreting INT header:\r\n 1 rows:\r\n -2 columns:\r\n 1.000000 microns "
         "wavelength\r\nGRD -2 1 SUR WVL 1 SSZ 1"},
        {"zero wavelength", "t\nGRD 2 1 SUR WVL 0 SSZ 1\n1 2\n",
         "Error interpreting INT header:\r\n 1 rows:\r\n 2 columns:\r\n 0.000000 microns "
         "wavelength\r\nGRD 2 1 SUR WVL 0 SSZ 1"},
        {"wavelength not a number", "t\nGRD 2 1 SUR WVL nan SSZ 1\n1 2\n",
         "Error interpreting INT header: \r\nRequire scale factor (SSZ):\r\nGRD 2 1 SUR WVL nan "
         "SSZ 1"},
        {"too many values", "t\nGRD 2 1 SUR WVL 1 SSZ 1\n1 2 3\n",
         "Error reading INT file: \r\n Incorrect number of pixels"},
        {"too few values", "t\nGRD 2 2 SUR WVL 1 SSZ 1\n1 2\n3\n",
         "Error reading INT file: \r\n Incorrect number of pixels"},
        {"value that is not an integer", "t\nGRD 2 1 SUR WVL 1 SSZ 1\n1 2.5\n",
         "Error reading INT file: \r\n Incorrect number of pixels"},
        {"grid far beyond the file", "t\nGRD 30000 30000 SUR WVL 1 SSZ 1\n1 2\n",
         "Error reading INT file: \r\n Incorrect number of pixels"},
    };
    // Cleared per case, so each must show exactly one message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        sink_.Clear();
        Surface s;
        EXPECT_FALSE(Load(c.text, s));
        EXPECT_EQ(sink_.Messages(), std::vector<std::string>{c.message});
    }
}

TEST_F(CodeVFileTest, WritesCommentsHeaderAndTenValuesPerLine) {
    Surface s(3, 4);
    s.GetTransform1D().SetIntrinsic(400000.0, "mm");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) s.Set(r, c, r * 10 - c);
    s.Set(2, 1, InvalidPixelValue);
    // Each note line is written after "!" with blanks trimmed from both ends.
    s.SetNotes("first\r\n  second line \t\r\nthird");
    ASSERT_TRUE(Save(s));
    // GRD gives 4 columns and 3 rows. SSZ is 400000 counts per mm over WVL 1, which is 400 per µm.
    // XSC is 4/3, so the reader's factor 3 × x / 4 comes back as 1. Values go ten to a line with a
    // trailing space, and the last line has no break.
    EXPECT_EQ(ReadFileBytes(path_),
              "!first\r\n!second line\r\n!third\r\n"
              "Code V surface from Orvane\r\n"
              "GRD 4 3 SUR WVL 1.000000 SSZ 400.000000 NDA 32767 XSC 1.3333333333333333\r\n"
              "0 -1 -2 -3 10 9 8 7 20 32767 \r\n18 17 ");
    EXPECT_EQ(op_.texts.back(), "Writing Code V...");
    // One report per row before it is written: 0, 33, 66.
    EXPECT_EQ(op_.percents, (std::vector<int>{0, 33, 66}));

    Surface back;
    ASSERT_TRUE(service_.Serialize(back, FileRef{path_, {}}, SerializeMode::Load, op_));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(back.IsInvalid(r, c), s.IsInvalid(r, c));
            if (!s.IsInvalid(r, c)) {
                EXPECT_EQ(back.Get(r, c), s.Get(r, c));
            }
        }
    }
    // Read back, every note line ends in "\r\n", including the last.
    EXPECT_EQ(back.GetNotes(), "first\r\nsecond line\r\nthird\r\n");
    EXPECT_DOUBLE_EQ(back.GetTransform1D().intrinsicScale, 400000.0);
    // Pixel (3, 2) maps to intrinsic (3, −2): unit pixel widths, with y flipped.
    EXPECT_EQ(back.GetTransform2D().ToIntrinsic({3, 2}).x, 3.0);
    EXPECT_EQ(back.GetTransform2D().ToIntrinsic({3, 2}).y, -2.0);
}

TEST_F(CodeVFileTest, FractionalHeightsAreScaledInsteadOfCutToIntegers) {
    Surface s(1, 4);
    s.GetTransform1D().SetIntrinsic(1.0, "mm");  // stored values are millimetres
    double heights[] = {2.5e-4, -1.0e-4, 1.25e-5, 0.0};
    for (int c = 0; c < 4; ++c) s.Set(0, c, heights[c]);
    ASSERT_TRUE(Save(s));
    Surface back;
    ASSERT_TRUE(service_.Serialize(back, FileRef{path_, {}}, SerializeMode::Load, op_));
    // The largest magnitude becomes 32766 counts; a height keeps its value within half a count
    // and the precision of the single-precision scale.
    EXPECT_EQ(back.Get(0, 0), 32766.0);
    // One count in millimetres; the tolerance is half of it plus the relative error of a float
    // scale.
    double mmPerCount = 2.5e-4 / 32766;
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(back.Get(0, c) / back.GetTransform1D().intrinsicScale, heights[c],
                    0.5 * mmPerCount + 1e-7 * 2.5e-4);
    // Whole-number data that holds the no-data value is scaled too, so 32767 stays valid.
    Surface edge(1, 2);
    // 32767 equals the no-data value, so unscaled it would read back as invalid.
    edge.Set(0, 0, 32767);
    edge.Set(0, 1, -10);
    ASSERT_TRUE(Save(edge));
    ASSERT_TRUE(service_.Serialize(back, FileRef{path_, {}}, SerializeMode::Load, op_));
    // Both pixels are still valid after the round trip.
    EXPECT_EQ(back.GetStats().count, 2);
}

// XSC is written to the last bit of a double, so that the X factor rows·x/cols comes back as
// exactly 1 (six decimals made a 640 × 480 map 0.99999976 pixels wide), and SSZ to the last
// bit of the single-precision scale the reader makes of it (six decimals lost bits of most
// scales and wrote tiny ones as 0, which no reader accepts).
TEST_F(CodeVFileTest, HeaderScalesReadBackExactly) {
    struct Case {
        int rows, cols;
        double intrinsicScale;  // counts per mm
    } cases[] = {
        {480, 640, 400000.0},
        {640, 480, 1e6 / 632.8},               // heights of a 4Sight file
        {3, 7, 1.0 / (0.6328 * 0.5 * 0.001)},  // heights of an Opticode file
        {999, 1000, 65536000.0},               // heights of a ZYGO file
        {1, 1, 1e-5},
        {2, 4093, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols << ", " << c.intrinsicScale);
        Surface s(c.rows, c.cols);
        s.GetTransform1D().SetIntrinsic(c.intrinsicScale, "mm");
        s.Set(0, 0, 5.0);
        s.Set(c.rows - 1, c.cols - 1, -7.0);
        ASSERT_TRUE(Save(s));
        Surface back;
        ASSERT_TRUE(service_.Serialize(back, FileRef{path_, {}}, SerializeMode::Load, op_));
        const Transform2D& t = back.GetTransform2D();
        // The coefficients are an identity map with y negated, so pixels come back one intrinsic
        // unit wide.
        EXPECT_EQ(t.a, (std::array<double, 6>{1, 0, 0, 0, -1, 0}));
        EXPECT_EQ(t.PixelWidth(), 1.0);
        // The scale survives as a float of counts per µm times 1000, with nothing lost beyond that
        // conversion.
        EXPECT_EQ(back.GetTransform1D().intrinsicScale,
                  static_cast<double>(static_cast<float>(c.intrinsicScale / 1000.0)) * 1000.0);
        // Values at the far corner come through unchanged.
        EXPECT_EQ(back.Get(c.rows - 1, c.cols - 1), -7.0);
    }
}

TEST_F(CodeVFileTest, MutatedFilesNeverCrash) {
    // A valid 5 × 4 file whose 20 values run ten to a line, ranging from −300 to 403.
    std::string good = "!note\r\ntitle\r\nGRD 5 4 WFR WVL 0.6328 SSZ 1 NDA 32767 XSC 1\r\n";
    for (int i = 0; i < 20; ++i)
        good += std::to_string(i * 37 - 300) + (i % 10 == 9 ? "\r\n" : " ");
    // A fixed seed makes every run try the same 300 mutations.
    std::mt19937 random(7);
    const char alphabet[] = "0123456789 -+.\r\neE!GRDWVLSSZNDAXSCnaif";
    for (int trial = 0; trial < 300; ++trial) {
        std::string text = good;
        for (int k = 0; k < 3; ++k)
            text[random() % text.size()] = alphabet[random() % (sizeof alphabet - 1)];
        if (trial % 4 == 0) text.resize(random() % text.size());
        sink_.Clear();
        Surface s;
        // A refused file must say why.
        if (!Load(text, s)) {
            EXPECT_FALSE(sink_.Messages().empty());
        } else {
            // An accepted grid cannot hold more pixels than the text has characters, since every
            // value needs at least one character.
            EXPECT_LE(static_cast<size_t>(s.GetSize().width) * s.GetSize().height, text.size());
        }
    }
}

TEST_F(CodeVFileTest, UnreadableAndUnwritablePathsAreNamed) {
    Surface s(1, 1);
    std::string missing = dir_.File("missing.int");
    EXPECT_FALSE(service_.Serialize(s, FileRef{missing, {}}, SerializeMode::Load, op_));
    EXPECT_EQ(sink_.Last(), "Can't read " + missing);
    // The folder does not exist, so the file cannot be created.
    std::string unwritable = dir_.File("no-folder/x.int");
    EXPECT_FALSE(service_.Serialize(s, FileRef{unwritable, {}}, SerializeMode::Store, op_));
    EXPECT_EQ(sink_.Last(), "Can't save " + unwritable);
}

}  // namespace
}  // namespace orvane
