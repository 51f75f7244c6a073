// Mask files: the exact XML written, tolerant reading, gzip, binary fallback and failures.
#include "geometry/MaskFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>

#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "geometry/PathFile.h"
#include "geometry/PathList.h"
#include "platform/HostileFiles.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The written declaration, ended by CR LF like every line the writer emits.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n";

// One primitive of each kind: a circle, an ellipse with the inexact Minor 1/3 to exercise number
// formatting, and a three-vertex polygon with inside and overlay_mode set.
CMask SampleMask() {
    CMask mask;
    auto circle = std::make_unique<CMaskCircle>(XYPoint{1.5, -2}, 3);
    circle->inside = 1;
    mask.Append(std::move(circle));
    auto ellipse = std::make_unique<CMaskEllipse>(XYPoint{0, 0}, XYPoint{0.1, 2}, 1.0 / 3);
    ellipse->overlay_mode = kOverlayInvert;
    mask.Append(std::move(ellipse));
    auto polygon = std::make_unique<CMaskRectangle>(std::vector<XYPoint>{{0, 0}, {4, 0}, {4, 4}});
    polygon->inside = 1;
    polygon->overlay_mode = kOverlaySubtract;
    mask.Append(std::move(polygon));
    return mask;
}

// The exact bytes expected for SampleMask: attributes in the order overlay_mode, inside, type, the
// overlay codes written as integers, and numbers written to 15 significant digits, so 1/3 becomes
// fifteen threes.
const std::string kSampleXml =
    std::string(kDeclaration) +
    "<Mask>\r\n"
    "<Mask_Primitive overlay_mode=\"0\" inside=\"1\" type=\"Circle_Mask\">\r\n"
    "<Center X=\"1.5\" Y=\"-2\"/>\r\n"
    "<Radius>3</Radius>\r\n"
    "</Mask_Primitive>\r\n"
    "<Mask_Primitive overlay_mode=\"3\" inside=\"0\" type=\"Ellipse_Mask\">\r\n"
    "<Center X=\"0\" Y=\"0\"/>\r\n"
    "<Major X=\"0.1\" Y=\"2\"/>\r\n"
    "<Minor>0.333333333333333</Minor>\r\n"
    "</Mask_Primitive>\r\n"
    "<Mask_Primitive overlay_mode=\"2\" inside=\"1\" type=\"Rectangle_Mask\">\r\n"
    "<vertex_set>\r\n"
    "<vertex X=\"0\" Y=\"0\"/>\r\n"
    "<vertex X=\"4\" Y=\"0\"/>\r\n"
    "<vertex X=\"4\" Y=\"4\"/>\r\n"
    "</vertex_set>\r\n"
    "</Mask_Primitive>\r\n"
    "</Mask>\r\n";

// Builds a reader input with no line breaks between elements, unlike what the writer produces.
std::string Xml(const std::string& primitives) {
    return std::string(kDeclaration) + "<Mask>" + primitives + "</Mask>";
}

// Compares IsMasked of both masks at about 33 × 30 sample points over [−6, 6] in each direction.
void ExpectSameMasking(const CMask& a, const CMask& b) {
    for (double x = -6; x <= 6; x += 0.37)
        for (double y = -6; y <= 6; y += 0.41)
            EXPECT_EQ(a.IsMasked({x, y}), b.IsMasked({x, y})) << x << "," << y;
}

// Writes bytes as a gzip stream through zlib; a failed ASSERT only returns from this helper, not
// from the calling test.
void WriteGzip(const std::string& path, const std::string& bytes) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    ASSERT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    gzclose(f);
}

TEST(MaskFileTest, WritesTheDocumentLineByLine) {
    EXPECT_EQ(MaskToXml(SampleMask()), kSampleXml);
    // An empty mask is written as a self-closing Mask element, and a polygon with no vertices as a
    // self-closing vertex_set.
    EXPECT_EQ(MaskToXml(CMask()), std::string(kDeclaration) + "<Mask/>\r\n");
    CMask empty;
    empty.Append(std::make_unique<CMaskRectangle>(std::vector<XYPoint>{}));
    EXPECT_EQ(MaskToXml(empty),
              std::string(kDeclaration) +
                  "<Mask>\r\n<Mask_Primitive overlay_mode=\"0\" inside=\"0\" "
                  "type=\"Rectangle_Mask\">\r\n<vertex_set/>\r\n</Mask_Primitive>\r\n</Mask>\r\n");
}

TEST(MaskFileTest, FileRoundTripKeepsEveryPrimitive) {
    TempDir dir;
    const std::string path = dir.File("a.msk");
    const CMask original = SampleMask();
    // The file must hold exactly the MaskToXml bytes, and reading it back must restore all three
    // primitives.
    ASSERT_TRUE(WriteMaskFile(path, original));
    EXPECT_EQ(ReadFileBytes(path), kSampleXml);
    CMask read;
    ASSERT_TRUE(ReadMaskFile(path, read));
    ASSERT_EQ(read.Count(), 3u);
    // The reference form of dynamic_cast throws std::bad_cast if the second primitive is not an
    // ellipse, which fails the test.
    const auto& ellipse = dynamic_cast<const CMaskEllipse&>(read.At(1));
    EXPECT_EQ(ellipse.Major, (XYPoint{0.1, 2}));
    // Minor comes back within 1e-15 but not exactly, since only 15 digits were written.
    EXPECT_NEAR(ellipse.Minor, 1.0 / 3, 1e-15);
    EXPECT_EQ(ellipse.overlay_mode, kOverlayInvert);
    EXPECT_EQ(read.At(2).handles, original.At(2).handles);
    EXPECT_EQ(read.At(0).handles, original.At(0).handles);
    ExpectSameMasking(original, read);
}

TEST(MaskFileTest, GzipCompressedFilesAreReadTransparently) {
    TempDir dir;
    const std::string path = dir.File("packed.msk");
    // The XML is only gzip-compressed here, and ReadMaskFile must decompress it without being
    // told.
    WriteGzip(path, kSampleXml);
    CMask read;
    ASSERT_TRUE(ReadMaskFile(path, read));
    EXPECT_EQ(read.Count(), 3u);
    ExpectSameMasking(SampleMask(), read);
}

TEST(MaskFileTest, ReadingTakesWhatIsPresent) {
    struct Case {
        const char* what;
        std::string primitives;
        void (*check)(const CMask&);
    };
    // Each case reads one XML fragment and checks which attributes and children fall back to
    // defaults.
    const Case cases[] = {
        {"circle without mode or inside is an aperture added",
         "<Mask_Primitive type=\"Circle_Mask\"><Center X=\"1\" Y=\"2\"/><Radius>3</Radius>"
         "</Mask_Primitive>",
         [](const CMask& m) {
             // A missing overlay_mode gives kOverlayAdd and a missing inside gives 0, so the
             // circle's exterior is masked and its centre is not.
             ASSERT_EQ(m.Count(), 1u);
             EXPECT_EQ(m.At(0).overlay_mode, kOverlayAdd);
             EXPECT_EQ(m.At(0).inside, 0);
             EXPECT_FALSE(m.IsMasked({1, 2}));
             // (1,5) is exactly radius 3 from the centre; with inside 0 a point on the outline
             // counts as masked, and handles[4] is that same top point.
             EXPECT_TRUE(m.IsMasked({1, 5}));
             EXPECT_EQ(m.At(0).handles[4], (XYPoint{1, 5}));
         }},
        {"ellipse without mode or inside, and without Minor",
         "<Mask_Primitive type=\"Ellipse_Mask\"><Center X=\"1\"/><Major X=\"1\" Y=\"2\"/>"
         "</Mask_Primitive>",
         [](const CMask& m) {
             // The missing Y of Center reads as 0, Minor takes its default √0.5, and semiMajor is
             // derived again from Center and Major: |(1,2) − (1,0)| = 2.
             const auto& e = dynamic_cast<const CMaskEllipse&>(m.At(0));
             EXPECT_EQ(e.Center, (XYPoint{1, 0}));
             EXPECT_DOUBLE_EQ(e.Minor, std::sqrt(0.5));
             EXPECT_DOUBLE_EQ(e.semiMajor, 2);  // recomputed
             EXPECT_EQ(e.inside, 0);
             EXPECT_TRUE(m.IsMasked({5, 5}));
         }},
        {"circle without Radius keeps 1",
         "<Mask_Primitive inside=\"1\" type=\"Circle_Mask\"><Center X=\"4\" Y=\"4\"/>"
         "</Mask_Primitive>",
         [](const CMask& m) {
             // Without a Radius the circle has radius 1, so (4.5,4) is masked and (5.5,4) at
             // distance 1.5 is not.
             EXPECT_EQ(dynamic_cast<const CMaskCircle&>(m.At(0)).Radius, 1.0);
             EXPECT_TRUE(m.IsMasked({4.5, 4}));
             EXPECT_FALSE(m.IsMasked({5.5, 4}));
         }},
        {"children out of order are not found",
         "<Mask_Primitive type=\"Circle_Mask\"><Radius>7</Radius><Center X=\"4\" Y=\"4\"/>"
         "</Mask_Primitive>",
         [](const CMask& m) {
             // Center is still found after skipping Radius, but the search for Radius resumes only
             // after Center, so Radius keeps its default 1.
             const auto& c = dynamic_cast<const CMaskCircle&>(m.At(0));
             EXPECT_EQ(c.Center, (XYPoint{4, 4}));
             EXPECT_EQ(c.Radius, 1.0);
         }},
        {"polygon without vertex_set keeps four vertices at the origin",
         "<Mask_Primitive type=\"Rectangle_Mask\"/>",
         [](const CMask& m) { EXPECT_EQ(m.At(0).handles, std::vector<XYPoint>(4)); }},
        {"unknown and missing types are skipped",
         "<Mask_Primitive type=\"circle_mask\"/><Mask_Primitive/>"
         "<Mask_Primitive overlay_mode=\"1\" type=\"Rectangle_Mask\"><vertex_set>"
         "<vertex X=\"1\" Y=\"2\"/><other/><vertex Y=\"3\"/></vertex_set></Mask_Primitive>",
         [](const CMask& m) {
             // Type names match case-sensitively and a primitive without a type is dropped; inside
             // vertex_set, other children are ignored and a vertex missing X reads X as 0.
             ASSERT_EQ(m.Count(), 1u);
             EXPECT_EQ(m.At(0).overlay_mode, kOverlayMultiply);
             EXPECT_EQ(m.At(0).handles, (std::vector<XYPoint>{{1, 2}, {0, 3}}));
         }},
        {"numbers by the scanf rules, with white space from other writers",
         "\n  <Mask_Primitive overlay_mode=\" 3x\" inside=\"1\" type=\"Circle_Mask\">\n"
         "    <Center X=\" 2.5e0 \" Y=\"abc\"/>\n    <Radius>\n 4.25 \n</Radius>\n"
         "  </Mask_Primitive>\n",
         [](const CMask& m) {
             // " 3x" reads as 3, ignoring the leading space and trailing text; "abc" reads as 0;
             // and the Radius text, surrounded by newlines and spaces, reads as 4.25.
             const auto& c = dynamic_cast<const CMaskCircle&>(m.At(0));
             EXPECT_EQ(c.overlay_mode, kOverlayInvert);
             EXPECT_EQ(c.Center, (XYPoint{2.5, 0}));
             EXPECT_EQ(c.Radius, 4.25);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMask mask;
        // The read must succeed for every case, however much it had to default.
        ASSERT_TRUE(MaskFromXml(Xml(c.primitives), mask));
        c.check(mask);
    }
}

TEST(MaskFileTest, WithoutAMaskRootNothingIsLoadedOrSaid) {
    // The sink records every message raised during the read, so the test can check that none was.
    RecordingMessageSink sink;
    TempDir dir;
    const std::string path = dir.File("other.msk");
    WriteFileBytes(path, "<Path_List><Mask_Primitive type=\"Circle_Mask\"/></Path_List>");
    CMask mask;
    // A root element other than Mask yields success with nothing loaded, even when Mask_Primitive
    // elements appear under it.
    EXPECT_TRUE(ReadMaskFile(path, mask));
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(MaskFileTest, OlderBinaryListFilesAreRead) {
    TempDir dir;
    const std::string path = dir.File("old.msk");
    // Store gives the binary list form, which ReadMaskFile must accept when the file is not XML.
    Archive ar = Archive::ForStoring();
    SampleMask().Store(ar);
    WriteFileBytes(path, ar.Bytes());
    CMask read;
    ASSERT_TRUE(ReadMaskFile(path, read));
    ASSERT_EQ(read.Count(), 3u);
    EXPECT_EQ(dynamic_cast<const CMaskEllipse&>(read.At(1)).Minor, 1.0 / 3);  // exact in binary
    ExpectSameMasking(SampleMask(), read);

    const std::string packed = dir.File("old-packed.msk");
    // The binary form is also accepted inside gzip.
    WriteGzip(packed, ar.Bytes());
    CMask fromGzip;
    ASSERT_TRUE(ReadMaskFile(packed, fromGzip));
    EXPECT_EQ(fromGzip.Count(), 3u);
}

TEST(MaskFileTest, UnreadableFilesSayCantReadAndKeepTheMask) {
    TempDir dir;
    Archive ar = Archive::ForStoring();
    SampleMask().Store(ar);
    // gz holds a gzip copy of the XML; cutting 12 bytes removes the 8-byte gzip trailer and the
    // end of the compressed data.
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
    // Each file is empty, cut short, or bytes that form neither a mask document nor a complete
    // binary list.
    const Case cases[] = {
        {"empty.msk", ""},
        {"truncated-xml.msk", kSampleXml.substr(0, kSampleXml.size() / 2)},
        {"truncated-binary.msk", ar.Bytes().substr(0, ar.Bytes().size() - 3)},
        {"truncated-gzip.msk", gz.substr(0, gz.size() - 12)},
        {"garbage.msk",
         "\x01\x00\xFF\xFF\x01\x00\x03\x00"
         "CXY"
         "12345678"},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        const std::string path = dir.File(c.name);
        WriteFileBytes(path, c.bytes);
        CMask mask;
        // The mask starts with one circle so the test can see that a failed read leaves it
        // unchanged.
        mask.Append(std::make_unique<CMaskCircle>());
        EXPECT_FALSE(ReadMaskFile(path, mask)) << c.name;
        EXPECT_EQ(mask.Count(), 1u) << c.name;
        // Exactly one message is expected per failure, naming the path.
        EXPECT_EQ(sink.Messages(), std::vector<std::string>{"Can't read " + path}) << c.name;
    }
    RecordingMessageSink sink;
    CMask mask;
    EXPECT_FALSE(ReadMaskFile(dir.File("missing.msk"), mask));
    EXPECT_EQ(sink.Last(), "Can't read " + dir.File("missing.msk"));
}

// A FIFO would make the read wait for a writer for ever, and a device may never end: masks and
// paths are read from regular files only, and refused at once with the format's message.
TEST(MaskFileTest, OnlyRegularFilesAreReadAndNoneMakesTheReadWait) {
    TempDir dir;
    const std::string fifo = dir.File("fifo.msk");
    test::MakeFifo(fifo);
    std::filesystem::create_directory(dir.Path() / "folder.msk");
    // The symlink targets a device, so the check must apply to what the link resolves to, not to
    // the link itself.
    std::filesystem::create_symlink("/dev/zero", dir.Path() / "zero.msk");
    for (const std::string& path : {fifo, dir.File("folder.msk"), dir.File("zero.msk")}) {
        RecordingMessageSink sink;
        CMask mask;
        // Each read runs inside test::WithoutBlocking, which is given the FIFO's path, and must
        // return false with the same message as any unreadable file.
        EXPECT_FALSE(test::WithoutBlocking(fifo, [&] { return ReadMaskFile(path, mask); })) << path;
        EXPECT_EQ(sink.Messages(), std::vector<std::string>{"Can't read " + path});
        CPathList paths;
        // The path file reader refuses the same three paths; its message is not checked here.
        EXPECT_FALSE(test::WithoutBlocking(fifo, [&] { return ReadPathFile(path, paths); }))
            << path;
    }
}

// Every prefix shorter than the full binary list must throw ArchiveError and leave the mask empty,
// so no partly read primitive survives.
TEST(MaskFileTest, EveryTruncationOfABinaryFileFailsCleanly) {
    Archive ar = Archive::ForStoring();
    SampleMask().Store(ar);
    const std::string bytes = ar.Bytes();
    for (size_t n = 0; n < bytes.size(); ++n) {
        CMask mask;
        Archive in = Archive::ForLoading(std::string_view(bytes).substr(0, n));
        EXPECT_THROW(mask.Load(in), ArchiveError) << n;
        EXPECT_TRUE(mask.IsEmpty()) << n;
    }
}

TEST(MaskFileTest, WriteFailureSaysFileCouldNotBeOpened) {
    RecordingMessageSink sink;
    TempDir dir;
    // The folder does not exist, so opening fails and the message names no path.
    EXPECT_FALSE(WriteMaskFile(dir.File("no-such-folder/a.msk"), SampleMask()));
    EXPECT_EQ(sink.Messages(), std::vector<std::string>{"File could not be opened"});
}

TEST(MaskFileTest, LoadingAsksWhetherToDiscardTheCurrentMask) {
    TempDir dir;
    const std::string path = dir.File("a.msk");
    ASSERT_TRUE(WriteMaskFile(path, SampleMask()));
    // Each call builds a fresh mask holding one ellipse, so there is something to discard.
    auto present = [] {
        CMask mask;
        mask.Append(std::make_unique<CMaskEllipse>());
        return mask;
    };
    RecordingMessageSink sink;
    // The answers are consumed in order: Cancel makes the load return false and leaves the mask
    // alone, Yes replaces its contents, and No appends the file's primitives after the existing
    // ones.
    sink.Script({Answer::Cancel, Answer::Yes, Answer::No});

    CMask cancelled = present();
    EXPECT_FALSE(LoadMaskWithQuestion(path, cancelled));
    EXPECT_EQ(cancelled.Count(), 1u);

    CMask replaced = present();
    EXPECT_TRUE(LoadMaskWithQuestion(path, replaced));
    ASSERT_EQ(replaced.Count(), 3u);
    EXPECT_STREQ(replaced.At(0).ClassName(), "CMaskCircle");

    CMask appended = present();
    EXPECT_TRUE(LoadMaskWithQuestion(path, appended));
    ASSERT_EQ(appended.Count(), 4u);
    EXPECT_STREQ(appended.At(0).ClassName(), "CMaskEllipse");  // kept in front
    EXPECT_STREQ(appended.At(1).ClassName(), "CMaskCircle");
    EXPECT_EQ(sink.Questions(), std::vector<std::string>(3, "Discard current mask?"));

    // An empty mask is loaded without asking, so the question count stays at three.
    CMask empty;  // nothing to discard: no question
    EXPECT_TRUE(LoadMaskWithQuestion(path, empty));
    EXPECT_EQ(sink.Questions().size(), 3u);
}

}  // namespace
}  // namespace orvane
