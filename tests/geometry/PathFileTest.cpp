// Path files: the exact XML written, tolerant reading, gzip, binary fallback and failures.
#include "geometry/PathFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "geometry/CompressedText.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

constexpr double kPi = std::numbers::pi;
// Every line the writer emits ends in \r\n, starting with this declaration.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n";

// One path of each kind. The arc has two full turns. The eccentric's span of 1/3 has no exact
// 15-digit form. The points make a right angle of sides 3 and 4, so that path's length is 7.
CPathList SamplePaths() {
    CPathList paths;
    paths.Append(std::make_unique<CPathArc>(XYPoint{1.5, -2}, 3, 0.25, kPi, 2));
    CPathEccentric eccentric;
    eccentric.Center = {0, 0.1};
    eccentric.Pivot_Length = 2;
    eccentric.Arm_Ratio = 0.5;
    eccentric.span = 1.0 / 3;
    eccentric.amplitude = 0.1;
    eccentric.offset = -0.5;
    eccentric.ratio = 4;
    eccentric.UpdateGeometry();
    paths.Append(std::make_unique<CPathEccentric>(eccentric));
    paths.Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{0, 0}, {3, 0}, {3, 4}}));
    return paths;
}

// The exact text the writer must produce. Numbers carry at most 15 significant digits, so π prints
// as 3.14159265358979, and whole numbers have no decimal point.
const std::string kSampleXml =
    std::string(kDeclaration) +
    "<Path_List>\r\n"
    "<Path type=\"Arc_Path\">\r\n"
    "<Center X=\"1.5\" Y=\"-2\"/>\r\n"
    "<Radius>3</Radius>\r\n"
    "<Angle begin=\"0.25\" span=\"3.14159265358979\" full_turns=\"2\"/>\r\n"
    "</Path>\r\n"
    "<Path type=\"Eccentric_Path\">\r\n"
    "<Center X=\"0\" Y=\"0.1\"/>\r\n"
    "<Pivot_Length>2</Pivot_Length>\r\n"
    "<Arm_Ratio>0.5</Arm_Ratio>\r\n"
    "<Angle begin=\"0\" span=\"0.333333333333333\" full_turns=\"0\"/>\r\n"
    "<Eccentric amplitude=\"0.1\" offset=\"-0.5\" ratio=\"4\"/>\r\n"
    "</Path>\r\n"
    "<Path type=\"Points_Path\">\r\n"
    "<point_set>\r\n"
    "<point X=\"0\" Y=\"0\"/>\r\n"
    "<point X=\"3\" Y=\"0\"/>\r\n"
    "<point X=\"3\" Y=\"4\"/>\r\n"
    "</point_set>\r\n"
    "</Path>\r\n"
    "</Path_List>\r\n";

// Wraps path fragments in the root element without line breaks; the cases below are read from this
// layout.
std::string Xml(const std::string& paths) {
    return std::string(kDeclaration) + "<Path_List>" + paths + "</Path_List>";
}

// Same kinds, handles and lengths, within the 15 significant digits the XML keeps.
void ExpectSamePaths(const CPathList& a, const CPathList& b) {
    // The tolerances of 1e-12 for length and 1e-13 for handles absorb the rounding to 15
    // significant digits in the XML.
    ASSERT_EQ(a.Count(), b.Count());
    for (size_t i = 0; i < a.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(a.At(i).ClassName(), b.At(i).ClassName());
        EXPECT_NEAR(a.At(i).Length, b.At(i).Length, 1e-12);
        ASSERT_EQ(a.At(i).handles.size(), b.At(i).handles.size());
        for (size_t k = 0; k < a.At(i).handles.size(); ++k) {
            EXPECT_NEAR(a.At(i).handles[k].x, b.At(i).handles[k].x, 1e-13);
            EXPECT_NEAR(a.At(i).handles[k].y, b.At(i).handles[k].y, 1e-13);
        }
    }
}

// gzwrite returns the number of uncompressed bytes it took, so equality means the whole string
// went in.
void WriteGzip(const std::string& path, const std::string& bytes) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    ASSERT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    gzclose(f);
}

TEST(PathFileTest, WritesTheDocumentLineByLine) {
    EXPECT_EQ(PathsToXml(SamplePaths()), kSampleXml);
    // An empty list is written as a self-closing root element.
    EXPECT_EQ(PathsToXml(CPathList()), std::string(kDeclaration) + "<Path_List/>\r\n");
    CPathList odd;
    odd.AppendFreeform();
    // Exercises an empty freeform (written as a self-closing point_set), a radius small enough to
    // print with an exponent, and a turn count above the signed 32-bit range.
    odd.Append(std::make_unique<CPathArc>(XYPoint{0, 0}, 1e-20, -0.5, 0, 3000000000u));
    EXPECT_EQ(PathsToXml(odd),
              std::string(kDeclaration) +
                  "<Path_List>\r\n"
                  "<Path type=\"Points_Path\">\r\n<point_set/>\r\n</Path>\r\n"
                  "<Path type=\"Arc_Path\">\r\n"
                  "<Center X=\"0\" Y=\"0\"/>\r\n"
                  "<Radius>1e-20</Radius>\r\n"
                  "<Angle begin=\"-0.5\" span=\"0\" full_turns=\"3000000000\"/>\r\n"
                  "</Path>\r\n"
                  "</Path_List>\r\n");
}

TEST(PathFileTest, FileRoundTripKeepsEveryPath) {
    TempDir dir;
    const std::string path = dir.File("a.pth");
    const CPathList original = SamplePaths();
    ASSERT_TRUE(WritePathFile(path, original));
    // The file must match kSampleXml byte for byte, not just parse back to the same paths.
    EXPECT_EQ(ReadFileBytes(path), kSampleXml);
    CPathList read;
    ASSERT_TRUE(ReadPathFile(path, read));
    ExpectSamePaths(original, read);
    const auto& arc = dynamic_cast<const CPathArc&>(read.At(0));
    EXPECT_EQ(arc.full_turns, 2u);
    // Span π plus two full turns gives 5π, times radius 3.
    EXPECT_DOUBLE_EQ(arc.Length, 5 * kPi * 3);
    const auto& eccentric = dynamic_cast<const CPathEccentric&>(read.At(1));
    EXPECT_EQ(eccentric.offset, -0.5);
    EXPECT_EQ(eccentric.Arm_Ratio, 0.5);
    EXPECT_EQ(read.At(2).Length, 7.0);
}

TEST(PathFileTest, GzipCompressedFilesAreReadTransparently) {
    TempDir dir;
    const std::string path = dir.File("packed.pth");
    // The gzip file holds the same XML, and ReadPathFile must find the same paths without being
    // told it is compressed.
    WriteGzip(path, kSampleXml);
    CPathList read;
    ASSERT_TRUE(ReadPathFile(path, read));
    ExpectSamePaths(SamplePaths(), read);
}

TEST(PathFileTest, ReadingTakesWhatIsPresent) {
    struct Case {
        const char* what;
        std::string paths;
        void (*check)(const CPathList&);
    };
    // Each fragment leaves out some children or attributes, and its check states which values fall
    // back to defaults or to 0.
    const Case cases[] = {
        {"arc with only an angle keeps the unit circle and recomputes",
         "<Path type=\"Arc_Path\"><Angle begin=\"1\" span=\"2\" full_turns=\"1\"/></Path>",
         [](const CPathList& p) {
             // Only the angle is read, so centre and radius keep their defaults. With radius 1 the
             // length is 1 · (2 + 2π), and the end handle's x is cos(1 + 2).
             const auto& arc = dynamic_cast<const CPathArc&>(p.At(0));
             EXPECT_EQ(arc.Radius, 1.0);
             EXPECT_DOUBLE_EQ(arc.Length, 2 + 2 * kPi);
             EXPECT_NEAR(arc.handles[3].x, std::cos(3.0), 1e-15);
         }},
        {"arc angle attributes missing read as 0",
         "<Path type=\"Arc_Path\"><Center X=\"2\"/><Radius>4</Radius><Angle span=\"1\"/></Path>",
         [](const CPathList& p) {
             // The missing Y reads as 0, and so do the missing begin and full_turns. The length is
             // 4 · 1, and the start handle sits at (2 + 4, 0).
             const auto& arc = dynamic_cast<const CPathArc&>(p.At(0));
             EXPECT_EQ(arc.Center, (XYPoint{2, 0}));
             EXPECT_EQ(arc.begin, 0.0);
             EXPECT_EQ(arc.full_turns, 0u);
             EXPECT_DOUBLE_EQ(arc.Length, 4);
             EXPECT_EQ(arc.handles[2], (XYPoint{6, 0}));
         }},
        {"children out of order are not found",
         "<Path type=\"Arc_Path\"><Angle span=\"1\"/><Radius>7</Radius></Path>",
         [](const CPathList& p) {
             // The test expects Angle placed before Radius to be missed, while Radius 7 is still
             // read. The span stays 0, so the mid-span handle sits at angle 0, at (7, 0).
             const auto& arc = dynamic_cast<const CPathArc&>(p.At(0));
             EXPECT_EQ(arc.Radius, 7.0);
             EXPECT_EQ(arc.span, 0.0);
             EXPECT_EQ(arc.Length, 0.0);
             EXPECT_EQ(arc.handles[1], (XYPoint{7, 0}));
         }},
        {"eccentric with only its oscillation: missing attributes read as 0",
         "<Path type=\"Eccentric_Path\"><Eccentric amplitude=\"0.2\"/></Path>",
         [](const CPathList& p) {
             // Once the Eccentric element is present, its missing ratio reads as 0 rather than the
             // default 4. Pivot_Length, which is absent, keeps its default of 1.
             const auto& e = dynamic_cast<const CPathEccentric&>(p.At(0));
             EXPECT_EQ(e.amplitude, 0.2);
             EXPECT_EQ(e.ratio, 0.0);
             EXPECT_EQ(e.Pivot_Length, 1.0);
         }},
        {"eccentric without children keeps every default", "<Path type=\"Eccentric_Path\"/>",
         [](const CPathList& p) {
             // No children at all: every field keeps its default and the length is 0.
             const auto& e = dynamic_cast<const CPathEccentric&>(p.At(0));
             EXPECT_EQ(e.ratio, 4.0);
             EXPECT_EQ(e.amplitude, 0.1);
             EXPECT_EQ(e.Arm_Ratio, 1.0);
             EXPECT_EQ(e.Length, 0.0);
         }},
        {"eccentric angle read and the length recomputed",
         "<Path type=\"Eccentric_Path\"><Center X=\"1\" Y=\"1\"/><Pivot_Length>2</Pivot_Length>"
         "<Arm_Ratio>0</Arm_Ratio><Angle span=\"3.14159265358979\"/></Path>",
         [](const CPathList& p) {
             // With Arm_Ratio 0 the path is the pivot arc, measured by 100 chords over π. Each
             // chord is 2 · 2 · sin(π/200) long. The end handle at angle π has x = 1 − 2 = −1.
             EXPECT_NEAR(p.At(0).Length, 100 * 4 * std::sin(kPi / 200), 1e-9);
             EXPECT_NEAR(p.At(0).handles[3].x, -1, 1e-13);
         }},
        {"freeform without point_set stays empty; unknown and missing types are skipped",
         "<Path type=\"Points_Path\"/><Path type=\"points_path\"/><Path/>"
         "<Path type=\"Points_Path\"><point_set><point X=\"3\"/><other/><point Y=\"4\"/>"
         "</point_set></Path>",
         [](const CPathList& p) {
             // The lowercase type and the element without a type are skipped, leaving 2 paths. A
             // point missing X or Y reads it as 0, and <other/> is ignored. The remaining points
             // are (3,0) and (0,4), 5 apart.
             ASSERT_EQ(p.Count(), 2u);
             EXPECT_TRUE(p.At(0).handles.empty());
             EXPECT_EQ(p.At(1).handles, (std::vector<XYPoint>{{3, 0}, {0, 4}}));
             EXPECT_EQ(p.At(1).Length, 5.0);
         }},
        {"full turns: negative means none, beyond 32 bits the largest, text after digits ignored",
         "<Path type=\"Arc_Path\"><Angle full_turns=\"-3\"/></Path>"
         "<Path type=\"Arc_Path\"><Angle full_turns=\"99999999999\"/></Path>"
         "<Path type=\"Arc_Path\"><Angle full_turns=\" 7x\"/></Path>"
         "<Path type=\"Arc_Path\"><Angle full_turns=\"4294967295\"/></Path>",
         [](const CPathList& p) {
             // −3 reads as 0 and 99999999999 saturates to UINT32_MAX. In " 7x" the leading space
             // is accepted and the trailing text ignored. 4294967295 is exactly the largest value.
             EXPECT_EQ(dynamic_cast<const CPathArc&>(p.At(0)).full_turns, 0u);
             EXPECT_EQ(dynamic_cast<const CPathArc&>(p.At(1)).full_turns, UINT32_MAX);
             EXPECT_EQ(dynamic_cast<const CPathArc&>(p.At(2)).full_turns, 7u);
             EXPECT_EQ(dynamic_cast<const CPathArc&>(p.At(3)).full_turns, UINT32_MAX);
             // Even with UINT32_MAX turns on a unit circle, the length stays finite at about
             // 2.7e10.
             EXPECT_TRUE(std::isfinite(p.At(1).Length));
         }},
        {"non-finite numbers are taken, without trouble",
         "<Path type=\"Eccentric_Path\"><Pivot_Length>nan</Pivot_Length>"
         "<Angle span=\"inf\" full_turns=\"2\"/></Path>"
         "<Path type=\"Points_Path\"><point_set><point X=\"inf\"/><point X=\"1\"/></point_set>"
         "</Path>",
         [](const CPathList& p) {
             // Both paths are still loaded: NaN in the pivot length yields a NaN length, and an
             // infinite coordinate yields a non-finite length.
             ASSERT_EQ(p.Count(), 2u);
             EXPECT_TRUE(std::isnan(p.At(0).Length));
             EXPECT_FALSE(std::isfinite(p.At(1).Length));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPathList paths;
        // Every fragment must read successfully; only the resulting values differ between cases.
        ASSERT_TRUE(PathsFromXml(Xml(c.paths), paths));
        c.check(paths);
    }
}

TEST(PathFileTest, WithoutAPathListRootNothingIsLoadedOrSaid) {
    RecordingMessageSink sink;
    TempDir dir;
    const std::string path = dir.File("other.pth");
    // The root element is Mask, so the Path inside is never looked at.
    WriteFileBytes(path, "<Mask><Path type=\"Arc_Path\"/></Mask>");
    CPathList paths;
    // The test expects success with an empty list and no message.
    EXPECT_TRUE(ReadPathFile(path, paths));
    EXPECT_TRUE(paths.IsEmpty());
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(PathFileTest, OlderBinaryListFilesAreRead) {
    TempDir dir;
    Archive ar = Archive::ForStoring();
    SamplePaths().Store(ar);
    const std::string plain = dir.File("old.pth"), packed = dir.File("old-packed.pth");
    // The binary list form is written both plain and gzip-compressed.
    WriteFileBytes(plain, ar.Bytes());
    WriteGzip(packed, ar.Bytes());
    for (const std::string& path : {plain, packed}) {
        CPathList read;
        ASSERT_TRUE(ReadPathFile(path, read)) << path;
        ExpectSamePaths(SamplePaths(), read);
        // The binary form keeps full doubles, so the span compares exactly, unlike the 15-digit
        // XML.
        EXPECT_EQ(dynamic_cast<const CPathEccentric&>(read.At(1)).span, 1.0 / 3);  // exact
    }
}

TEST(PathFileTest, UnreadableFilesSayCantReadAndKeepThePaths) {
    TempDir dir;
    Archive ar = Archive::ForStoring();
    SamplePaths().Store(ar);
    std::string gz;
    {
        const std::string tmp = dir.File("tmp.gz");
        WriteGzip(tmp, kSampleXml);
        gz = ReadFileBytes(tmp);
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty.pth", ""},
        {"truncated-xml.pth", kSampleXml.substr(0, kSampleXml.size() / 2)},
        {"truncated-binary.pth", ar.Bytes().substr(0, ar.Bytes().size() - 3)},
        {"truncated-gzip.pth", gz.substr(0, gz.size() - 12)},
        {"garbage.pth", std::string("\x02\x00\xFF\xFF\x01\x00\x08\x00"
                                    "CPathArc1234",
                                    20)},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        const std::string path = dir.File(c.name);
        WriteFileBytes(path, c.bytes);
        CPathList paths;
        paths.Append(std::make_unique<CPathArc>());
        // Each failure returns false, leaves the existing arc, and posts exactly one "Can't read"
        // message naming the path.
        EXPECT_FALSE(ReadPathFile(path, paths)) << c.name;
        EXPECT_EQ(paths.Count(), 1u) << c.name;
        EXPECT_EQ(sink.Messages(), std::vector<std::string>{"Can't read " + path}) << c.name;
    }
    RecordingMessageSink sink;
    CPathList paths;
    // A missing file takes the same path: false and the same message.
    EXPECT_FALSE(ReadPathFile(dir.File("missing.pth"), paths));
    EXPECT_EQ(sink.Last(), "Can't read " + dir.File("missing.pth"));
}

TEST(PathFileTest, FilesExpandingBeyondTheLimitAreRefused) {
    // A valid document padded with blank lines past the limit, compressed to a small file.
    TempDir dir;
    const std::string path = dir.File("huge.pth");
    // Mode "wb1" selects fast compression. Megabyte runs of spaces shrink to a small file but
    // expand to more than kMaxGeometryFileBytes.
    gzFile f = gzopen(path.c_str(), "wb1");
    ASSERT_TRUE(f);
    ASSERT_GT(gzputs(f, kSampleXml.c_str()), 0);
    const std::string blanks(1 << 20, ' ');
    // Writing continues while the running total is at or below the limit, so the uncompressed size
    // ends above it.
    for (size_t written = 0; written <= kMaxGeometryFileBytes; written += blanks.size())
        ASSERT_EQ(gzwrite(f, blanks.data(), static_cast<unsigned>(blanks.size())),
                  static_cast<int>(blanks.size()));
    gzclose(f);
    RecordingMessageSink sink;
    CPathList paths;
    EXPECT_FALSE(ReadPathFile(path, paths));
    // The refused file adds no paths, even though its leading XML is valid.
    EXPECT_TRUE(paths.IsEmpty());
    EXPECT_EQ(sink.Last(), "Can't read " + path);
}

TEST(PathFileTest, WriteFailureSaysFileCouldNotBeOpened) {
    RecordingMessageSink sink;
    TempDir dir;
    // The folder does not exist, so opening for writing fails and exactly one message is posted.
    EXPECT_FALSE(WritePathFile(dir.File("no-such-folder/a.pth"), SamplePaths()));
    EXPECT_EQ(sink.Messages(), std::vector<std::string>{"File could not be opened"});
}

TEST(PathFileTest, LoadingAsksWhetherToDiscardTheCurrentPaths) {
    TempDir dir;
    const std::string path = dir.File("a.pth");
    ASSERT_TRUE(WritePathFile(path, SamplePaths()));
    auto present = [] {
        CPathList paths;
        paths.AppendFreeform();
        return paths;
    };
    RecordingMessageSink sink;
    // Answers are used in order, one per question asked: Cancel, Yes, No, Yes.
    sink.Script({Answer::Cancel, Answer::Yes, Answer::No, Answer::Yes});

    CPathList cancelled = present();
    // Cancel returns false and leaves the present freeform untouched.
    EXPECT_FALSE(LoadPathsWithQuestion(path, cancelled));
    EXPECT_EQ(cancelled.Count(), 1u);

    CPathList replaced = present();
    // Yes clears the list before reading, so only the file's 3 paths remain.
    EXPECT_TRUE(LoadPathsWithQuestion(path, replaced));
    ASSERT_EQ(replaced.Count(), 3u);
    EXPECT_STREQ(replaced.At(0).ClassName(), "CPathArc");

    CPathList appended = present();
    // No keeps the present freeform in front and appends the 3 read paths, giving 4.
    EXPECT_TRUE(LoadPathsWithQuestion(path, appended));
    ASSERT_EQ(appended.Count(), 4u);
    EXPECT_STREQ(appended.At(0).ClassName(), "CPathPoints");  // kept in front
    EXPECT_STREQ(appended.At(1).ClassName(), "CPathArc");

    // Yes, then a file that cannot be read: the list was cleared, so the plot is redrawn.
    CPathList clearedThenFailed = present();
    EXPECT_TRUE(LoadPathsWithQuestion(dir.File("missing.pth"), clearedThenFailed));
    EXPECT_TRUE(clearedThenFailed.IsEmpty());
    EXPECT_EQ(sink.Questions(), std::vector<std::string>(4, "Discard current paths?"));
    EXPECT_EQ(sink.Last(), "Can't read " + dir.File("missing.pth"));

    CPathList empty;  // nothing to discard: no question
    EXPECT_TRUE(LoadPathsWithQuestion(path, empty));
    // The empty list asked nothing, so the count stays at the 4 questions from before.
    EXPECT_EQ(sink.Questions().size(), 4u);
}

}  // namespace
}  // namespace orvane
