// ASCII surface file: exact bytes written, round trip, the reader's section rules, and damaged
// or lying files.
#include "filetypes/OrvaneASCIISurfaceFile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Surface.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::RecordingLongOperation;
using test::TempDir;

// Builds a 2 × 3 grid whose heights test the writer's number format. The 18-digit value is written
// rounded to 15 significant digits (0.123456789012346 in kSampleFile). The invalid marker is
// written as B. 4294967296 is printed in full, without an exponent, and -7.25e20 as -7.25E+20.
Surface Sample() {
    Surface s(2, 3);
    const double heights[2][3] = {{1.5, -2, 0.123456789012345678},
                                  {InvalidPixelValue, 4294967296.0, -7.25e20}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) s.Set(r, c, heights[r][c]);
    s.RebuildStats();
    // The trailing tab, space and blank lines of these notes do not reach the file: kSampleFile
    // keeps only "first line\r\nsecond" before the blank line that closes the section.
    s.SetNotes("first line\r\nsecond\t \r\n\r\n");
    // A group with false gets no line after its name. The one with true, "g two", is followed by
    // "hidden" in kSampleFile.
    s.CoordinateData().AddGroup({{1.5, 2}, {-3, 4.25}}, {"g1", false});
    s.CoordinateData().AddGroup({{0, 0}}, {"g two", true});
    return s;
}

// Exact bytes for Sample with its default transforms. Every line ends in CRLF and every section
// ends with a blank line. [cols] comes before [rows]. The six scale coefficients are each followed
// by a space, and all six heights sit on one data line ending in a space.
const char* const kSampleFile =
    "[notes]\r\nfirst line\r\nsecond\r\n\r\n"
    "[cols]\r\n3\r\n\r\n"
    "[rows]\r\n2\r\n\r\n"
    "[fiducial group]\r\ng1\r\n1.5 2\r\n-3 4.25\r\n\r\n"
    "[fiducial group]\r\ng two\r\nhidden\r\n0 0\r\n\r\n"
    "[scale]\r\npixel width\r\n1 0 0 0 1 0 \r\n1 pixels\r\n1 pixels\r\n"
    "1 counts\r\n1 counts\r\n\r\n"
    "[data]\r\n1.5 -2 0.123456789012346 B 4294967296 -7.25E+20 \r\n\r\n";

// Result of one load: what Serialize returned, the surface it filled, the messages the sink
// recorded during the call, and the percents reported to the operation.
struct Loaded {
    bool ok = false;
    Surface surface;
    std::vector<std::string> messages;
    std::vector<int> percents;
};

// Writes text to a fresh temporary .saf file and loads it. The sink is alive across the Serialize
// call, and its messages are copied out before it goes out of scope.
Loaded LoadText(const std::string& text) {
    TempDir dir;
    std::string path = dir.File("in.saf");
    test::WriteFileBytes(path, text);
    RecordingMessageSink sink;
    RecordingLongOperation op;
    Loaded result;
    // An empty second FileRef member makes the service read the named path itself.
    result.ok = OrvaneASCIISurfaceFile().Serialize(result.surface, FileRef{path, {}},
                                                   SerializeMode::Load, op);
    result.messages = sink.Messages();
    result.percents = op.percents;
    return result;
}

TEST(OrvaneASCIISurfaceFileTest, DescribesItself) {
    OrvaneASCIISurfaceFile f;
    EXPECT_EQ(f.GetDescription(), "ASCII Surface File");
    EXPECT_EQ(f.GetFilter(), "*.saf");
    // The extension matches whatever its case, and also inside a backslash path.
    EXPECT_TRUE(f.MatchesExtension("C:\\maps\\SCAN.SAF"));
    EXPECT_FALSE(f.MatchesExtension("scan.srf"));
    EXPECT_TRUE(f.IsSurfaceFormat());
    EXPECT_FALSE(f.IsImageFormat());
    EXPECT_TRUE(f.SupportsCoordinateSystem() && f.SupportsFiducials() && f.SupportsNotes());
    EXPECT_TRUE(f.PrepareSave());
}

TEST(OrvaneASCIISurfaceFileTest, WritesTheSectionsByteForByte) {
    TempDir dir;
    Surface s = Sample();
    RecordingLongOperation op;
    ASSERT_TRUE(OrvaneASCIISurfaceFile().Serialize(s, FileRef{dir.File("a.saf"), {}},
                                                   SerializeMode::Store, op));
    EXPECT_EQ(test::ReadFileBytes(dir.File("a.saf")), kSampleFile);
    // A store reports one text and exactly the percents 0 and 100.
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Storing ASCII..."}));
    EXPECT_EQ(op.percents, (std::vector<int>{0, 100}));
    EXPECT_GE(op.ends, 1);
}

// Given a temporary path, the service writes only there: the named a.saf is not created, so
// putting the file in place is not done by Serialize.
TEST(OrvaneASCIISurfaceFileTest, WritesToTheTemporaryFileItIsGiven) {
    TempDir dir;
    Surface s = Sample();
    NullLongOperation op;
    ASSERT_TRUE(OrvaneASCIISurfaceFile().Serialize(
        s, FileRef{dir.File("a.saf"), dir.File(".a.saf.tmp")}, SerializeMode::Store, op));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{".a.saf.tmp"}));
}

// Round trip through a general transform and height units, compared with a relative tolerance of
// 1e-14. For example, 0.123456789012345678 is read back as 0.123456789012346, about 3.2e-16 away,
// well inside its bound of 1.2e-15.
TEST(OrvaneASCIISurfaceFileTest, WrittenFileReadsBackWhole) {
    Surface s = Sample();
    Transform2D& t = s.GetTransform2D();
    t.a = {0.01, 0.002, -5, -0.002, 0.01, 3};
    t.UpdateInverse();
    t.intrinsicUnits = "mm";
    t.SetXInterpretation(1000, "micron");
    t.SetYInterpretation(0.03937007874015748, "in");
    // The initializer fills intrinsic units, intrinsic scale, interpreted units and interpreted
    // scale, in that order, as the checks against HeightUnits below show.
    s.GetTransform1D() = {"nm", 4, "wave @ 633 nm", 1.0 / 632.8};

    TempDir dir;
    NullLongOperation op;
    ASSERT_TRUE(OrvaneASCIISurfaceFile().Serialize(s, FileRef{dir.File("a.saf"), {}},
                                                   SerializeMode::Store, op));
    Loaded back = LoadText(test::ReadFileBytes(dir.File("a.saf")));
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(back.messages.empty());
    const Surface& b = back.surface;
    // GridSize is columns first: {3, 2} is three columns by two rows.
    ASSERT_EQ(b.GetSize(), (GridSize{3, 2}));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            if (s.IsInvalid(r, c))
                EXPECT_TRUE(b.IsInvalid(r, c));
            else
                EXPECT_NEAR(b.Get(r, c), s.Get(r, c), std::fabs(s.Get(r, c)) * 1e-14);
    // The trailing whitespace of Sample's notes is lost on the way, so only the two text lines
    // return.
    EXPECT_EQ(b.GetNotes(), "first line\r\nsecond");
    EXPECT_EQ(b.FiducialGroups(), s.FiducialGroups());
    EXPECT_EQ(b.FiducialLabels(), s.FiducialLabels());
    EXPECT_EQ(b.Transform().intrinsicUnits, "mm");
    EXPECT_EQ(b.Transform().xUnits, "micron");
    EXPECT_EQ(b.Transform().yUnits, "in");
    // Transforms are kept to 15 significant digits.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(b.Transform().a[i], t.a[i], 1e-14 * std::fabs(t.a[i]));
    EXPECT_NEAR(b.Transform().yScale, t.yScale, 1e-14 * t.yScale);
    EXPECT_EQ(b.HeightUnits().interpUnits, "wave @ 633 nm");
    EXPECT_NEAR(b.HeightUnits().interpretScale, 1.0 / 632.8, 1e-14 / 632.8);
    EXPECT_EQ(b.HeightUnits().intrinsicScale, 4);
    // Statistics rebuilt from the valid heights in row-major order.
    EXPECT_EQ(b.GetStats().count, 5);
    EXPECT_EQ(b.GetStats().Offset(), 1.5);
}

// With a single row the load reports only 100, with no 0 before it. The data line also needs no
// line break at its end.
TEST(OrvaneASCIISurfaceFileTest, OneRowSurfaceReportsOneHundredPercent) {
    Loaded l = LoadText("[rows]\n1\n[cols]\n2\n[data]\n5 6 ");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.percents, (std::vector<int>{100}));
    EXPECT_EQ(l.surface.Get(0, 1), 6.0);
}

// The reader takes the values of all rows as one blank-separated run. So the line break before the
// second row fails at its first value, reported zero-based as row 1 column 0, and the values
// already read stay in the grid.
TEST(OrvaneASCIISurfaceFileTest, DataRowsSeparatedByLineBreaksFailAtTheSecondRow) {
    Loaded l = LoadText("[rows]\r\n2\r\n[cols]\r\n2\r\n[data]\r\n1 2\r\n3 4\r\n");
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(
        l.messages,
        (std::vector<std::string>{"Error: Can't interpret pixel value \r\nRow: 1 Column: 0"}));
    EXPECT_EQ(l.surface.Get(0, 1), 2.0);  // what was read stays
}

// Notes stop only at a line whose first character is '['. An indented bracket and the blank line
// inside the notes are kept. The data "7 B " gives 7 and one invalid pixel.
TEST(OrvaneASCIISurfaceFileTest, NotesEndAtALineBeginningWithABracket) {
    Loaded l = LoadText(
        "[notes]\r\nfirst\r\n\r\n  [indented stays\r\n[cols]\r\n2\r\n[rows]\r\n1\r\n[data]\r\n7 B "
        "\r\n");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.surface.GetNotes(), "first\r\n\r\n  [indented stays");
    EXPECT_EQ(l.surface.GetSize(), (GridSize{2, 1}));
    EXPECT_EQ(l.surface.Get(0, 0), 7.0);
    EXPECT_TRUE(l.surface.IsInvalid(0, 1));

    // An unknown header also ends the notes, and its contents are skipped without a message or a
    // failure.
    Loaded unknown = LoadText("[notes]\nabc\n[not a header]\nignored\n");
    ASSERT_TRUE(unknown.ok);
    EXPECT_EQ(unknown.surface.GetNotes(), "abc");
}

TEST(OrvaneASCIISurfaceFileTest, DataBeforeTheSizesReadsNothingAndLeavesAnEmptyGrid) {
    // A [data] section met before both sizes reads no values, and the sizes that come later do not
    // size the grid. The load still succeeds with no message.
    Loaded l = LoadText("[data]\n1 2 3 4 \n[rows]\n2\n[cols]\n2\n");
    EXPECT_TRUE(l.ok);
    EXPECT_TRUE(l.messages.empty());
    EXPECT_EQ(l.surface.GetSize(), (GridSize{0, 0}));
    EXPECT_TRUE(l.surface.IsInvalid(0, 0));
}

TEST(OrvaneASCIISurfaceFileTest, SizesWithoutDataLoadAnEmptyConsistentGrid) {
    // Without a [data] section the sizes are never applied. 100000 × 100000 is accepted here,
    // while the same sizes followed by data fail in the damaged-files cases.
    Loaded l = LoadText("[notes]\nkept\n[rows]\n100000\n[cols]\n100000\n");
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.surface.GetSize(), (GridSize{0, 0}));
    EXPECT_EQ(l.surface.GetNotes(), "kept");
    EXPECT_EQ(l.surface.GetStats().count, 0);
}

TEST(OrvaneASCIISurfaceFileTest, FiducialGroupEndingTheFileIsKept) {
    // The last point has no line break after it and is still read. The "hidden" line after the
    // name sets the label's flag to true.
    Loaded l = LoadText("[fiducial group]\r\nend\r\nhidden\r\n1 2\r\n3.5 -4");
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.surface.GetFiducialGroups().size(), 1u);
    EXPECT_EQ(l.surface.GetFiducialGroups()[0], (XYPointSet{{1, 2}, {3.5, -4}}));
    EXPECT_EQ(l.surface.GetFiducialLabels()[0], (FiducialLabel{"end", true}));
}

TEST(OrvaneASCIISurfaceFileTest, FiducialGroupEndsAtALineThatIsNotTwoNumbers) {
    // The group ends at the first line that is not two numbers.
    Loaded l = LoadText("[fiducial group]\ng\n1 2\n[cols]\n5\n[rows]\n7\n");
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.surface.GetFiducialGroups()[0], (XYPointSet{{1, 2}}));
    // The line that ended the group is dropped, not taken as a header.
    EXPECT_EQ(l.surface.GetFiducialLabels().size(), 1u);
}

// Each text must fail with exactly these messages, in this order. 100000 × 100000 = 1e10 is past
// the int range and is refused as a size. 40000 × 40000 = 1.6e9 fits, but only three values
// follow. short-coefficients gives three of the six 2D coefficients.
TEST(OrvaneASCIISurfaceFileTest, DamagedFilesFailWithTheFormatsMessages) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> messages;
    } cases[] = {
        {"negative-size",
         "[rows]\n-1\n[cols]\n4\n[data]\n1 ",
         {"Error: Data size is not supported\r\nRows: -1 Columns: 4"}},
        {"grid-beyond-int-range",
         "[rows]\n100000\n[cols]\n100000\n[data]\n1 ",
         {"Error: Data size is not supported\r\nRows: 100000 Columns: 100000"}},
        {"huge-grid-little-data",
         "[rows]\n40000\n[cols]\n40000\n[data]\n1 2 3 ",
         {"Error: Unexpected end of file"}},
        {"ends-inside-data",
         "[rows]\n2\n[cols]\n2\n[data]\n1234567",
         {"Error: Unexpected end of file",
          "Error: Can't interpret pixel value \r\nRow: 0 Column: 1"}},
        {"no-digit",
         "[rows]\n1\n[cols]\n3\n[data]\n1 - 3 ",
         {"Error: Can't interpret pixel value \r\nRow: 0 Column: 1"}},
        {"double-blank",
         "[rows]\n1\n[cols]\n3\n[data]\n1  3 ",
         {"Error: Can't interpret pixel value \r\nRow: 0 Column: 1"}},
        {"short-coefficients",
         "[scale]\nmm\n1 0 0\n1 mm\n1 mm\n1 nm\n1 nm\n\n",
         {"Error parsing 2D [scale] coefficients."}},
        {"ends-inside-scale",
         "[scale]\nmm\n1 0 0 0 1 0\n1000 mic",
         {"Error: Unexpected end of file"}},
    };
    for (const Case& c : cases) {
        Loaded l = LoadText(c.text);
        EXPECT_FALSE(l.ok) << c.name;
        EXPECT_EQ(l.messages, c.messages) << c.name;
    }
}

TEST(OrvaneASCIISurfaceFileTest, NumbersBeyondDoubleRangeBecomeInvalidPixels) {
    // 1e999 overflows a double. It and "nan5" become invalid pixels rather than failures, so only
    // the 2 is counted in the statistics.
    Loaded l = LoadText("[rows]\n1\n[cols]\n3\n[data]\n1e999 nan5 2\n");
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(l.surface.IsInvalid(0, 0));
    EXPECT_TRUE(l.surface.IsInvalid(0, 1));
    EXPECT_EQ(l.surface.Get(0, 2), 2.0);
    EXPECT_EQ(l.surface.GetStats().count, 1);
}

TEST(OrvaneASCIISurfaceFileTest, FailedWritesAreReportedAsFailures) {
    TempDir dir;
    Surface s = Sample();
    // Both a missing folder and /dev/full, which accepts the open but fails writes, make the store
    // fail. The message names the FileRef's shown name, not the path written to.
    for (std::string path : {dir.File("missing-folder/a.saf"), std::string("/dev/full")}) {
        RecordingMessageSink sink;
        NullLongOperation op;
        EXPECT_FALSE(OrvaneASCIISurfaceFile().Serialize(s, FileRef{"shown.saf", path},
                                                        SerializeMode::Store, op))
            << path;
        EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"Can't save shown.saf"})) << path;
    }
}

// An unreadable path fails with "Can't read" and that path. Data that is not a Surface makes Store
// return false without any message.
TEST(OrvaneASCIISurfaceFileTest, UnreadableFileAndOtherDataAreRefused) {
    RecordingMessageSink sink;
    NullLongOperation op;
    Surface s;
    EXPECT_FALSE(OrvaneASCIISurfaceFile().Serialize(s, FileRef{"/nonexistent/x.saf", {}},
                                                    SerializeMode::Load, op));
    EXPECT_EQ(sink.Last(), "Can't read /nonexistent/x.saf");
    CCoordinateData notASurface;
    sink.Clear();
    EXPECT_FALSE(OrvaneASCIISurfaceFile().Serialize(notASurface, FileRef{"/tmp/x.saf", {}},
                                                    SerializeMode::Store, op));
    EXPECT_TRUE(sink.Messages().empty());
}

}  // namespace
}  // namespace orvane
