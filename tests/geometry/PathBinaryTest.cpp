// The binary list form of paths and the clipboard path, byte by byte, and hostile archives.
#include <gtest/gtest.h>

#include "geometry/PathArc.h"
#include "geometry/PathClipboard.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathList.h"
#include "geometry/PathPoints.h"
#include "platform/Clipboard.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::PutF64;
using test::PutI32;
using test::PutU32;

// Little-endian 16-bit word, low byte first. For example, 0x8001 gives the bytes 0x01, 0x80.
std::string Word(uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// The form for a class met for the first time: the 0xFFFF tag, schema word 1, the name's length as
// a word, then the name's bytes.
std::string NewClass(const std::string& name) {
    return Word(0xFFFF) + Word(1) + Word(static_cast<uint16_t>(name.size())) + name;
}
// Appends each value through PutF64 in the order given, matching the field order the expected
// bytes spell out.
std::string Doubles(std::initializer_list<double> values) {
    std::string s;
    for (double v : values) PutF64(s, v);
    return s;
}
std::string U32(uint32_t v) {
    std::string s;
    PutU32(s, v);
    return s;
}
std::string I32(int32_t v) {
    std::string s;
    PutI32(s, v);
    return s;
}

// Sets every stored field, then calls UpdateGeometry so the handles and length agree with those
// values before any comparison.
CPathEccentric SampleEccentric() {
    CPathEccentric p;
    p.Center = {5, 6};
    p.Pivot_Length = 2;
    p.Arm_Ratio = 0.5;
    p.begin = 0.25;
    p.span = -1.5;
    p.full_turns = 3;
    p.amplitude = 0.2;
    p.offset = -0.1;
    p.ratio = 7;
    p.UpdateGeometry();
    return p;
}

TEST(PathBinaryTest, ListFormIsCountThenClassTaggedObjects) {
    CPathList paths;
    paths.Append(std::make_unique<CPathArc>(XYPoint{1, 2}, 3, 0.5, 1.25, 0));
    paths.Append(std::make_unique<CPathArc>(XYPoint{-1, 0}, 4, 0, -2, 4000000000u));
    paths.Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{0, 1}, {2, 3}}));
    paths.Append(std::make_unique<CPathEccentric>(SampleEccentric()));
    paths.AppendFreeform();

    // Classes and objects numbered together: CPathArc 1, objects 2 and 3, CPathPoints 4,
    // object 5, CPathEccentric 6, object 7, then a freeform path again by class 4.
    std::string expected = Word(5);
    // An arc is written as radius, centre x and y, begin and span, then full_turns as an unsigned
    // 32-bit value.
    expected += NewClass("CPathArc") + Doubles({3, 1, 2, 0.5, 1.25}) + U32(0);
    // The second arc refers back to class number 1 as 0x8000 | 1 instead of repeating the name.
    // 4000000000 still fits in the unsigned 32-bit field.
    expected += Word(0x8001) + Doubles({4, -1, 0, 0, -2}) + U32(4000000000u);
    // A points path is a signed 32-bit count followed by x, y pairs.
    expected += NewClass("CPathPoints") + I32(2) + Doubles({0, 1, 2, 3});
    // Eccentric: Pivot_Length, centre, begin, span and full_turns, then Arm_Ratio, amplitude,
    // offset and ratio.
    expected += NewClass("CPathEccentric") + Doubles({2, 5, 6, 0.25, -1.5}) + U32(3) +
                Doubles({0.5, 0.2, -0.1, 7});
    // The empty freeform path reuses class 4 (CPathPoints) with a point count of 0.
    expected += Word(0x8004) + I32(0);

    Archive ar = Archive::ForStoring();
    paths.Store(ar);
    EXPECT_EQ(ar.Bytes(), expected);

    CPathList read;
    Archive in = Archive::ForLoading(expected);
    read.Load(in);
    // Nothing left unread shows that Load consumed exactly the bytes Store wrote.
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(read.Count(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(read.At(i).ClassName(), paths.At(i).ClassName());
        EXPECT_EQ(read.At(i).handles, paths.At(i).handles);  // recomputed after reading
        EXPECT_EQ(read.At(i).Length, paths.At(i).Length);
    }
    EXPECT_EQ(dynamic_cast<const CPathArc&>(read.At(1)).full_turns, 4000000000u);
    EXPECT_EQ(dynamic_cast<const CPathEccentric&>(read.At(3)).ratio, 7.0);
    EXPECT_TRUE(read.At(4).handles.empty());
}

TEST(PathBinaryTest, HostileArchivesFailBeforeAllocatingAndLeaveTheListAlone) {
    // The 0xFFFF word followed by a 32-bit count announces about two billion paths, far more than
    // the bytes that follow.
    std::string hugeList = Word(0xFFFF);
    PutI32(hugeList, 0x7FFFFFFF);
    const std::string hugeFreeform = Word(1) + NewClass("CPathPoints") + I32(0x7FFFFFFF);
    const std::string negativeFreeform = Word(1) + NewClass("CPathPoints") + I32(-1);
    const std::string shortFreeform = Word(1) + NewClass("CPathPoints") + I32(2) + Doubles({1, 2});
    const std::string baseClass = Word(1) + NewClass("CPath");
    const std::string wholeList = Word(1) + NewClass("CPathList") + Word(0);
    const std::string maskPrimitive =
        Word(1) + NewClass("CMaskCircle") + I32(0) + I32(0) + Doubles({1, 0, 0});
    // Schema word 2 instead of 1 in front of an otherwise well-formed arc.
    const std::string otherSchema =
        Word(1) + Word(0xFFFF) + Word(2) + Word(8) + "CPathArc" + Doubles({1, 0, 0, 0, 0}) + U32(0);
    // After the first object, a plain word 2 points back at that object instead of tagging a
    // class.
    const std::string backReference = Word(2) + NewClass("CPathPoints") + I32(0) + Word(2);
    for (const std::string& bytes :
         {hugeList, hugeFreeform, negativeFreeform, shortFreeform, baseClass, wholeList,
          maskPrimitive, otherSchema, backReference}) {
        CPathList paths;
        paths.Append(std::make_unique<CPathArc>());
        Archive in = Archive::ForLoading(bytes);
        // Each archive must throw ArchiveError and leave the list's one existing arc in place.
        EXPECT_THROW(paths.Load(in), ArchiveError);
        ASSERT_EQ(paths.Count(), 1u);
        EXPECT_STREQ(paths.At(0).ClassName(), "CPathArc");
    }
}

TEST(PathBinaryTest, EveryTruncationFailsCleanly) {
    CPathList paths;
    paths.Append(std::make_unique<CPathArc>(XYPoint{1, 2}, 3, 0.5, 1.25, 1));
    paths.Append(std::make_unique<CPathEccentric>(SampleEccentric()));
    paths.Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{0, 1}, {2, 3}}));
    Archive ar = Archive::ForStoring();
    paths.Store(ar);
    const std::string bytes = ar.Bytes();
    // Every prefix from 0 bytes up to one byte short of the full record must throw. The freeform
    // path added beforehand must remain the only entry.
    for (size_t n = 0; n < bytes.size(); ++n) {
        CPathList read;
        read.AppendFreeform();
        Archive in = Archive::ForLoading(std::string_view(bytes).substr(0, n));
        EXPECT_THROW(read.Load(in), ArchiveError) << n;
        EXPECT_EQ(read.Count(), 1u) << n;
    }
}

TEST(PathBinaryTest, ClipboardPathIsOneObjectWithoutCountAndPasteAppends) {
    MemoryClipboard clipboard;
    ScopedClipboard scope(clipboard);
    const CPathEccentric eccentric = SampleEccentric();
    // The clipboard holds a single class-tagged object with no count word in front, unlike the
    // list form.
    ASSERT_TRUE(eccentric.CopyToClipboard());
    std::string bytes;
    ASSERT_TRUE(clipboard.GetData("Orvane Path", bytes));
    EXPECT_EQ(bytes, NewClass("CPathEccentric") + Doubles({2, 5, 6, 0.25, -1.5}) + U32(3) +
                         Doubles({0.5, 0.2, -0.1, 7}));

    CPathList paths;
    paths.Append(std::make_unique<CPathArc>());
    ASSERT_TRUE(PastePath(paths));
    // Each paste appends after the existing arc, so two pastes give indices 1 and 2 as distinct
    // objects.
    ASSERT_TRUE(PastePath(paths));  // pasting again gives a second, separate copy
    ASSERT_EQ(paths.Count(), 3u);
    const auto& pasted = dynamic_cast<const CPathEccentric&>(paths.At(1));
    EXPECT_EQ(pasted.Center, (XYPoint{5, 6}));
    EXPECT_EQ(pasted.full_turns, 3u);
    EXPECT_EQ(pasted.handles, eccentric.handles);
    EXPECT_EQ(pasted.Length, eccentric.Length);
    EXPECT_NE(&paths.At(1), &paths.At(2));

    const CPathPoints freeform({{1, 1}, {4, 5}});
    ASSERT_TRUE(freeform.CopyToClipboard());
    ASSERT_TRUE(PastePath(paths));
    // The pasted freeform runs from (1,1) to (4,5), a 3-4-5 triangle, so its length is 5.
    EXPECT_EQ(paths.At(3).Length, 5.0);
}

TEST(PathBinaryTest, PasteWithoutPathDataDoesNothing) {
    MemoryClipboard clipboard;
    ScopedClipboard scope(clipboard);
    CPathList paths;
    EXPECT_FALSE(PastePath(paths));
    clipboard.SetData({{kClipboardText, "path"}});
    EXPECT_FALSE(PastePath(paths));
    // The first 20 bytes end inside the arc's numbers, so the record cannot be completed.
    const std::string damaged = PathBytes(CPathArc()).substr(0, 20);
    const std::string mask = NewClass("CMaskCircle") + I32(0) + I32(0) + Doubles({1, 0, 0});
    // None of these payloads parses into one path: damaged bytes, a lone zero word, a mask
    // primitive, or an empty string.
    for (const std::string& bytes : {damaged, Word(0), mask, std::string()}) {
        clipboard.SetData({{kClipboardPath, bytes}});
        EXPECT_FALSE(PastePath(paths));
    }
    // Valid path bytes stored under the mask-element format are not looked at by PastePath.
    clipboard.SetData({{kClipboardMaskElement, PathBytes(CPathArc())}});  // wrong format
    EXPECT_FALSE(PastePath(paths));
    EXPECT_TRUE(paths.IsEmpty());
}

}  // namespace
}  // namespace orvane
