// Tests of the image file: payload layout, round trips with coordinate data, plain payloads and
// damaged files.
#include "filetypes/OrvaneImageFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>

#include "core/Image.h"
#include "core/Surface.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::InflatePayload;
using test::PutF64;
using test::PutI32;
using test::PutString;
using test::PutU32;
using test::PutU8;
using test::ReadFileBytes;
using test::RecordingLongOperation;
using test::TempDir;
using test::U32At;
using test::WriteFileBytes;
using test::ZlibContainer;

using Messages = std::vector<std::string>;

// The payload after the bitmap, field by field: the default transforms, one hidden group "G"
// of one point (2.5, 1.5), notes "hello".
std::string TailOfPayload() {
    // Six coefficients with the y one at -1, so y is flipped, which the check of ToIntrinsic({0,
    // 10}) giving (0, -10) below bears out.
    std::string out;
    for (double a : {1.0, 0.0, 0.0, 0.0, -1.0, 0.0}) PutF64(out, a);
    // Unit names and scales of 1. A blank Image saves a tail of the same length, which is why the
    // first test can measure its payload against this one.
    PutString(out, "pixel width");
    PutString(out, "pixels");
    PutF64(out, 1.0);
    PutString(out, "pixels");
    PutF64(out, 1.0);
    // Two unit and scale pairs for the height transform, both "counts" at 1.
    PutString(out, "counts");
    PutF64(out, 1.0);
    PutString(out, "counts");
    PutF64(out, 1.0);
    // The group count stands here, 4 bytes before the group record. The damage test finds it by
    // counting back from the end, and overwrites it there.
    PutI32(out, 1);
    // PutString stores a 4-byte length before the text, which is how the sizes quoted in the tests
    // come out. The group record is name 4 + 1, hidden flag 1, point count 4 and two doubles 16,
    // which makes 26. The notes are 4 + 5, which makes 9.
    PutString(out, "G");
    PutU8(out, 1);
    PutI32(out, 1);
    PutF64(out, 2.5);
    PutF64(out, 1.5);
    PutString(out, "hello");
    return out;
}

// A 2 × 1 24-bit BMP stream written by hand: red, then green.
std::string HandMadeBitmap() {
    std::string out = "BM";
    // The file size is the 54 bytes of headers plus 8 bytes of bits. The bits start at offset 54
    // because a 24-bit bitmap carries no colour table.
    PutU32(out, 54 + 8);
    PutU32(out, 0);
    PutU32(out, 54);
    // Info header size 40, width 2, height 1.
    for (uint32_t v : {40u, 2u, 1u}) PutU32(out, v);
    out += std::string("\x01\x00\x18\x00", 4);                // planes 1, 24 bits
    for (int i = 0; i < 6; ++i) PutU32(out, i == 1 ? 8 : 0);  // image size 8
    // Two 3-byte pixels, then two padding bytes that bring the row up to the 8-byte image size.
    out += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    return out;
}

// Each test drives the one service with the recording operation op, so it can check the progress
// texts, percents and end calls.
class OrvaneImageFileTest : public ::testing::Test {
protected:
    bool Load(Image& image, const std::string& path) {
        // The second FileRef member is left empty here. The /dev/full test shows that member is
        // the file opened, while messages name the first.
        return service.Serialize(image, FileRef{path, {}}, SerializeMode::Load, op);
    }
    bool Save(Image& image, const std::string& path) {
        return service.Serialize(image, FileRef{path, {}}, SerializeMode::Store, op);
    }

    TempDir dir;
    OrvaneImageFile service;
    RecordingLongOperation op;
};

TEST_F(OrvaneImageFileTest, EightBitImageIsWrittenAsVersionAndBmpStream) {
    Image image;
    // A 4 × 3 image at 8 bits has rows of exactly 4 bytes and a colour table of 256 four-byte
    // entries.
    ASSERT_TRUE(image.GetDib().CreateBlank(4, 3, 8));
    image.GetDib().Row(0)[3] = 77;
    std::string path = dir.File("a.eif");
    ASSERT_TRUE(Save(image, path));
    std::string file = ReadFileBytes(path);
    // The container signature takes 8 bytes, followed at offset 8 by the size of the inflated
    // payload.
    EXPECT_EQ(file.substr(0, 8), "**++AMJC");
    std::string payload = InflatePayload(file);
    EXPECT_EQ(U32At(file, 8), payload.size());
    ASSERT_GT(payload.size(), 1091u);
    // Payload byte 0 is the version. A payload with version 2 is refused in the damage test.
    EXPECT_EQ(payload[0], 1);
    std::string bmp = payload.substr(1);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32At(bmp, 2), 1090u) << "54 + 1024 + 12";
    EXPECT_EQ(U32At(bmp, 10), 1078u) << "54 + 4 · 256";
    EXPECT_EQ(U32At(bmp, 14), 40u);
    EXPECT_EQ(U32At(bmp, 18), 4u);
    EXPECT_EQ(U32At(bmp, 22), 3u);
    EXPECT_EQ(U32At(bmp, 34), 12u) << "image size: stride 4 × 3 rows";
    // Picture row 0 is the last stored row: byte 1078 + 8 + 3.
    EXPECT_EQ(static_cast<uint8_t>(bmp[1078 + 8 + 3]), 77);
    EXPECT_EQ(payload.size(), 1u + 1090u + TailOfPayload().size() - 26 - 5)
        << "the hand-made tail less its group record (26 bytes) and note text (5)";
    EXPECT_EQ(op.texts, Messages{"Saving EIF..."});
    EXPECT_EQ(op.percents, (std::vector<int>{0, 11, 22, 33, 44, 55, 66, 77, 88}));
    // The long operation is ended exactly once.
    EXPECT_EQ(op.ends, 1);
}

TEST_F(OrvaneImageFileTest, TwentyFourBitImageHasNoTableAndBitsAtFiftyFour) {
    Image image;
    // Each 3-pixel row holds 9 bytes and is padded to 12, so two rows give 24 bytes directly after
    // the 54-byte header.
    ASSERT_TRUE(image.GetDib().CreateBlank(3, 2, 24));
    ASSERT_TRUE(Save(image, dir.File("b.eif")));
    std::string bmp = InflatePayload(ReadFileBytes(dir.File("b.eif"))).substr(1);
    EXPECT_EQ(U32At(bmp, 10), 54u);
    EXPECT_EQ(U32At(bmp, 2), 54u + 2 * 12);
}

TEST_F(OrvaneImageFileTest, EveryDepthRoundTripsWithItsCoordinateData) {
    std::mt19937 rng(5);
    // The random bits come from a fixed seed, so any failing depth repeats the same way.
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        Image image;
        ASSERT_TRUE(image.GetDib().CreateBlank(7, 5, bits));
        Dib& dib = image.GetDib();
        for (size_t i = 0; i < dib.ImageSize(); ++i) dib.Bits()[i] = static_cast<uint8_t>(rng());
        // A CR LF inside the notes checks that line endings survive the save.
        image.SetNotes("first line\r\nsecond");
        image.CoordinateData().AddGroup({{1.25, 2.5}, {6.0, 0.5}}, {"edge", false});
        // The second group is hidden, so both values of the label flag are compared.
        image.CoordinateData().AddGroup({{3.0, 3.0}}, {"hidden one", true});
        Transform2D& t = image.GetTransform2D();
        // Every transform field is moved off its default, so a field missing from the payload
        // makes the comparison fail.
        t.Scale(0.02, -0.02);
        t.Rotate(0.1);
        t.intrinsicUnits = "mm";
        t.SetXInterpretation(1000, "micron");
        image.GetTransform1D().SetInterpretation(0.5, "waves");

        std::string path = dir.File("r.eif");
        ASSERT_TRUE(Save(image, path)) << bits;
        Image back;
        ASSERT_TRUE(Load(back, path)) << bits;
        EXPECT_EQ(PackDib(back.GetDib()), PackDib(dib)) << bits;
        EXPECT_EQ(back.GetNotes(), image.GetNotes());
        EXPECT_EQ(back.GetFiducialGroups(), image.GetFiducialGroups());
        EXPECT_EQ(back.GetFiducialLabels(), image.GetFiducialLabels());
        EXPECT_EQ(back.GetTransform2D(), image.GetTransform2D());
        EXPECT_EQ(back.GetTransform1D(), image.GetTransform1D());
    }
}

TEST_F(OrvaneImageFileTest, PlainAndCompressedPayloadsReadAlike) {
    // The same payload is written once as is and once inside the zlib container, and both files
    // must load alike.
    std::string payload = std::string(1, '\x01') + HandMadeBitmap() + TailOfPayload();
    WriteFileBytes(dir.File("plain.eif"), payload);
    WriteFileBytes(dir.File("zlib.eif"), ZlibContainer(payload));
    for (const char* name : {"plain.eif", "zlib.eif"}) {
        Image image;
        // The notes are preset to "old" so the check below proves the file's "hello" replaces
        // them.
        image.SetNotes("old");
        ASSERT_TRUE(Load(image, dir.File(name))) << name;
        EXPECT_EQ(image.GetSize(), (GridSize{2, 1}));
        EXPECT_EQ(image.GetRGBInten({0, 0}), (RGBInten{1, 0, 0}));
        EXPECT_EQ(image.GetRGBInten({1, 0}), (RGBInten{0, 1, 0}));
        EXPECT_EQ(image.GetNotes(), "hello");
        ASSERT_EQ(image.GetFiducialGroups().size(), 1u);
        EXPECT_EQ(image.GetFiducialGroups()[0], (XYPointSet{{2.5, 1.5}}));
        // The flag byte 1 in the tail reads back as a hidden label.
        EXPECT_EQ(image.GetFiducialLabels()[0], (FiducialLabel{"G", true}));
        EXPECT_EQ(image.GetTransform2D().ToIntrinsic({0, 10}), (XYPoint{0, -10}));
    }
}

TEST_F(OrvaneImageFileTest, DamagedFilesFailWithoutChangingTheImage) {
    const std::string bitmap = HandMadeBitmap(), tail = TailOfPayload();
    std::string badSignature = bitmap;
    badSignature[0] = 'X';
    std::string rle = bitmap;
    rle[14 + 16] = 1;  // compression
    std::string os2 = bitmap;
    os2[14] = 12;  // header size
    std::string lyingWidth = bitmap;
    lyingWidth[14 + 4 + 2] = 0x40;  // width 0x400002
    std::string negativeGroups = tail;
    // The group count stands before the group record (26 bytes) and the notes (9).
    negativeGroups.replace(tail.size() - 9 - 26 - 4, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    // Each case breaks one thing only. The empty payload lacks even the version byte.
    const std::pair<const char*, std::string> cases[] = {
        {"version 2", "\x02" + bitmap + tail},
        {"signature not BM", "\x01" + badSignature + tail},
        {"run-length bitmap", "\x01" + rle + tail},
        {"OS/2 header", "\x01" + os2 + tail},
        {"width larger than the bits", "\x01" + lyingWidth + tail},
        {"bits cut short", "\x01" + bitmap.substr(0, bitmap.size() - 3)},
        {"transforms cut short", "\x01" + bitmap + tail.substr(0, 20)},
        {"group count -1", "\x01" + bitmap + negativeGroups},
        {"notes missing", "\x01" + bitmap + tail.substr(0, tail.size() - 9)},
        {"empty payload", ""},
    };
    for (const auto& [fault, bytes] : cases) {
        std::string path = dir.File("bad.eif");
        // Every case is wrapped in a valid container, so the damage reaches the payload reader
        // itself.
        WriteFileBytes(path, ZlibContainer(bytes));
        RecordingMessageSink sink;
        Image image;
        // The 3 × 3 size and the "kept" notes must both survive a failed load, so no partly read
        // data may reach the image.
        ASSERT_TRUE(image.GetDib().CreateBlank(3, 3, 8));
        image.SetNotes("kept");
        EXPECT_FALSE(Load(image, path)) << fault;
        // Each fault produces exactly one message, and it is the same message for all of them.
        EXPECT_EQ(sink.Messages(), Messages{"Can't read " + path}) << fault;
        EXPECT_EQ(image.GetSize(), (GridSize{3, 3})) << fault;
        EXPECT_EQ(image.GetNotes(), "kept") << fault;
    }
}

TEST_F(OrvaneImageFileTest, SavingFailuresAreReportedAndOtherDataIsLeftAlone) {
    RecordingMessageSink sink;
    Image empty;
    // An Image with no bitmap can't be stored. The save reports one message and returns false.
    EXPECT_FALSE(Save(empty, dir.File("e.eif")));
    EXPECT_EQ(sink.Messages(), Messages{"Can't save " + dir.File("e.eif")});

    // Incompressible bits larger than one stream block reach the full disk while the bitmap
    // is written.
    sink.Clear();
    Image noisy;
    // 200 × 200 × 3 = 120,000 random bytes.
    ASSERT_TRUE(noisy.GetDib().CreateBlank(200, 200, 24));
    std::mt19937 rng(1);
    for (size_t i = 0; i < noisy.GetDib().ImageSize(); ++i)
        noisy.GetDib().Bits()[i] = static_cast<uint8_t>(rng());
    EXPECT_FALSE(
        service.Serialize(noisy, FileRef{"shown.eif", "/dev/full"}, SerializeMode::Store, op));
    // Both messages name the shown path, never the one that was opened.
    EXPECT_EQ(sink.Messages(),
              (Messages{"shown.eif could not be opened (OS error information =  28)",
                        "Can't save shown.eif"}));

    sink.Clear();
    // A Surface is not a document this service holds. Both directions return false with no
    // message, and no file is created.
    Surface surface(2, 2);
    EXPECT_FALSE(
        service.Serialize(surface, FileRef{dir.File("s.eif"), {}}, SerializeMode::Store, op));
    EXPECT_FALSE(
        service.Serialize(surface, FileRef{dir.File("s.eif"), {}}, SerializeMode::Load, op));
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.File("s.eif")));
}

}  // namespace
}  // namespace orvane
