// The binary list form of masks and the clipboard element, byte by byte.
#include <gtest/gtest.h>

#include "geometry/Mask.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskClipboard.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "platform/Clipboard.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::PutF64;
using test::PutI32;

// Writes v as two bytes, low byte first, so Word(0x8001) gives 0x01 then 0x80.
std::string Word(uint16_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
// A class tag for a class not seen before in the archive: the word 0xFFFF, the word 1, then the
// name's length as a word and the name's bytes.
std::string NewClass(const std::string& name) {
    return Word(0xFFFF) + Word(1) + Word(static_cast<uint16_t>(name.size())) + name;
}
// The two 32-bit fields every primitive writes first. Judging by the cases below, they are the
// inside flag and then the overlay mode.
std::string Ints(int32_t a, int32_t b) {
    std::string s;
    PutI32(s, a);
    PutI32(s, b);
    return s;
}
std::string Doubles(std::initializer_list<double> values) {
    std::string s;
    for (double v : values) PutF64(s, v);
    return s;
}

// Stores a five-object mask and compares the bytes in full, then reads those bytes back. The
// circle payload is radius then centre, and the ellipse payload is both points then the last
// number.
TEST(MaskBinaryTest, ListFormIsCountThenClassTaggedObjects) {
    CMask mask;
    auto c1 = std::make_unique<CMaskCircle>(XYPoint{1, 2}, 3);
    c1->inside = 1;
    mask.Append(std::move(c1));
    auto c2 = std::make_unique<CMaskCircle>(XYPoint{-1, 0.5}, 4);
    c2->overlay_mode = kOverlayInvert;
    mask.Append(std::move(c2));
    mask.Append(std::make_unique<CMaskRectangle>(std::vector<XYPoint>{{0, 1}, {2, 3}}));
    mask.Append(std::make_unique<CMaskEllipse>(XYPoint{5, 6}, XYPoint{7, 8}, 0.25));
    auto r2 = std::make_unique<CMaskRectangle>(std::vector<XYPoint>{});
    r2->overlay_mode = kOverlaySubtract;
    mask.Append(std::move(r2));

    // Classes and objects numbered together: CMaskCircle 1, objects 2 and 3, CMaskRectangle
    // 4, object 5, CMaskEllipse 6, object 7, then a rectangle again by class 4.
    std::string expected = Word(5);
    expected += NewClass("CMaskCircle") + Ints(1, 0) + Doubles({3, 1, 2});
    // 0x8000 combined with class number 1 refers back to CMaskCircle, so the second circle carries
    // no name.
    expected += Word(0x8001) + Ints(0, 3) + Doubles({4, -1, 0.5});
    expected += NewClass("CMaskRectangle") + Ints(0, 0);
    // The rectangle's point count comes before its coordinates, here two points making four
    // doubles.
    PutI32(expected, 2);
    expected += Doubles({0, 1, 2, 3});
    expected += NewClass("CMaskEllipse") + Ints(0, 0) + Doubles({5, 6, 7, 8, 0.25});
    // The same back-reference form, pointing to class 4, CMaskRectangle.
    expected += Word(0x8004) + Ints(0, 2);
    // The empty rectangle writes a count of zero and no coordinates.
    PutI32(expected, 0);

    Archive ar = Archive::ForStoring();
    mask.Store(ar);
    EXPECT_EQ(ar.Bytes(), expected);

    CMask read;
    Archive in = Archive::ForLoading(expected);
    read.Load(in);
    ASSERT_EQ(read.Count(), 5u);
    EXPECT_EQ(read.At(1).overlay_mode, kOverlayInvert);
    EXPECT_EQ(read.At(1).handles, mask.At(1).handles);  // recomputed after reading
    const auto& e = dynamic_cast<const CMaskEllipse&>(read.At(3));
    EXPECT_EQ(e.focus1, dynamic_cast<const CMaskEllipse&>(mask.At(3)).focus1);
    // A rectangle with no points reads back with no handles.
    EXPECT_TRUE(read.At(4).handles.empty());
    EXPECT_EQ(read.At(4).overlay_mode, kOverlaySubtract);
}

// Each payload, whether an enormous or negative count or a class name that is not a concrete
// element, must throw ArchiveError. The mask must be left with no partly read objects.
TEST(MaskBinaryTest, HostileCountsFailBeforeAllocating) {
    // A count word of 0xFFFF followed by a 32-bit count of 0x7FFFFFFF.
    std::string hugeList = Word(0xFFFF);
    PutI32(hugeList, 0x7FFFFFFF);
    std::string hugePolygon = Word(1) + NewClass("CMaskRectangle") + Ints(0, 0);
    PutI32(hugePolygon, 0x7FFFFFFF);
    std::string negativePolygon = Word(1) + NewClass("CMaskRectangle") + Ints(0, 0);
    PutI32(negativePolygon, -1);
    const std::string baseClass = Word(1) + NewClass("CMaskPrimitive") + Ints(0, 0);
    const std::string wholeMask = Word(1) + NewClass("CMask") + Word(0);
    for (const std::string& bytes :
         {hugeList, hugePolygon, negativePolygon, baseClass, wholeMask}) {
        CMask mask;
        Archive in = Archive::ForLoading(bytes);
        EXPECT_THROW(mask.Load(in), ArchiveError);
        EXPECT_TRUE(mask.IsEmpty());
    }
}

// A copied element is one class-tagged object, not a list, so no leading count word appears.
// Pasting appends it after the elements already in the mask.
TEST(MaskBinaryTest, ClipboardElementIsOneObjectWithoutCount) {
    MemoryClipboard clipboard;
    // The scope makes CopyToClipboard and PasteMaskElement use this memory clipboard, which is why
    // GetData can see the copy.
    ScopedClipboard scope(clipboard);
    CMaskEllipse ellipse({1, 2}, {4, 6}, 2);
    ellipse.inside = 1;
    ellipse.overlay_mode = kOverlayMultiply;
    ASSERT_TRUE(ellipse.CopyToClipboard());
    std::string bytes;
    ASSERT_TRUE(clipboard.GetData("Orvane Mask Element", bytes));
    EXPECT_EQ(bytes, NewClass("CMaskEllipse") + Ints(1, 1) + Doubles({1, 2, 4, 6, 2}));

    CMask mask;
    mask.Append(std::make_unique<CMaskCircle>());
    // The existing circle stays at index 0, so the pasted ellipse lands at index 1.
    ASSERT_TRUE(PasteMaskElement(mask));
    ASSERT_EQ(mask.Count(), 2u);
    const auto& pasted = dynamic_cast<const CMaskEllipse&>(mask.At(1));
    EXPECT_EQ(pasted.Major, (XYPoint{4, 6}));
    EXPECT_EQ(pasted.overlay_mode, kOverlayMultiply);
    // 5 is the distance from (1, 2) to (4, 6), which is sqrt(3² + 4²).
    EXPECT_DOUBLE_EQ(pasted.semiMajor, 5);
}

// None of these four payloads can be pasted: an empty clipboard, text only, element bytes cut to
// 20, and the null object. The mask stays empty after each.
TEST(MaskBinaryTest, PasteWithoutMaskDataDoesNothing) {
    MemoryClipboard clipboard;
    ScopedClipboard scope(clipboard);
    CMask mask;
    EXPECT_FALSE(PasteMaskElement(mask));
    clipboard.SetData({{kClipboardText, "circle"}});
    EXPECT_FALSE(PasteMaskElement(mask));
    const std::string damaged = MaskElementBytes(CMaskCircle()).substr(0, 20);
    clipboard.SetData({{kClipboardMaskElement, damaged}});
    EXPECT_FALSE(PasteMaskElement(mask));
    clipboard.SetData({{kClipboardMaskElement, Word(0)}});  // the null object
    EXPECT_FALSE(PasteMaskElement(mask));
    EXPECT_TRUE(mask.IsEmpty());
}

}  // namespace
}  // namespace orvane
