// Tests of the BMP file service and the shared BMP stream: round trips, the stream layout,
// foreign bitmaps and the refusal of damaged ones.
#include "filetypes/BMPFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <random>

#include "core/Image.h"
#include "core/Surface.h"
#include "filetypes/BmpStream.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::PutU16;
using test::PutU32;
using test::ReadFileBytes;
using test::RecordingLongOperation;
using test::TempDir;
using test::U32At;
using test::WriteFileBytes;

using Messages = std::vector<std::string>;

// A BMP written field by field: file header, information header, table bytes, bit bytes.
struct BmpLayout {
    // By default the fields describe a valid uncompressed 2 × 2, 24-bit bitmap; each case changes
    // only what it needs.
    std::string signature = "BM";
    // Size of the information header; 40 is the Windows 3.x layout.
    uint32_t headerSize = 40;
    int32_t width = 2;
    int32_t height = 2;
    uint16_t bits = 24;
    uint32_t compression = 0;
    // 0 is allowed for uncompressed bitmaps, where the size follows from the rows.
    uint32_t sizeImage = 0;
    uint32_t colorsUsed = 0;
    // Bytes placed between the headers and the bits: a colour table or bit masks.
    std::string table;
    std::string pixels;
    // A negative offset is replaced by 54 plus the table length.
    int64_t offset = -1;  // −1: right after the table
};

// Writes the 40-byte information header field by field: size, width, height, one plane, bits,
// compression, image size, two zero resolutions, colours used and a zero important-colour count.
// It then prefixes the 14-byte file header: signature, file size, reserved word and bits offset.
std::string MakeBmp(const BmpLayout& s) {
    std::string info;
    PutU32(info, s.headerSize);
    // A negative height keeps its two's-complement bits, which is how a top-down bitmap is
    // written.
    PutU32(info, static_cast<uint32_t>(s.width));
    PutU32(info, static_cast<uint32_t>(s.height));
    PutU16(info, 1);
    PutU16(info, s.bits);
    PutU32(info, s.compression);
    PutU32(info, s.sizeImage);
    PutU32(info, 0);
    PutU32(info, 0);
    PutU32(info, s.colorsUsed);
    PutU32(info, 0);
    // For example, a 12-byte mask table gives a default offset of 54 + 12 = 66.
    uint32_t offset = s.offset >= 0 ? static_cast<uint32_t>(s.offset)
                                    : static_cast<uint32_t>(54 + s.table.size());
    std::string out = s.signature;
    // The size field always assumes 54 bytes of headers, whatever headerSize says.
    PutU32(out, static_cast<uint32_t>(54 + s.table.size() + s.pixels.size()));
    PutU32(out, 0);
    PutU32(out, offset);
    return out + info + s.table + s.pixels;
}

// Two rows of two 24-bit pixels, bottom row stored first: picture row 0 is (red, green),
// row 1 (blue, white).
const std::string kBottomUpPixels = std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8) +
                                    std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);

// Load and Save go through Serialize with a FileRef whose second part is empty. op records the
// progress each call reports.
class BMPFileTest : public ::testing::Test {
protected:
    bool Load(Image& image, const std::string& path) {
        return service.Serialize(image, FileRef{path, {}}, SerializeMode::Load, op);
    }
    bool Save(Image& image, const std::string& path) {
        return service.Serialize(image, FileRef{path, {}}, SerializeMode::Store, op);
    }
    // Loads bytes from a file and returns the messages shown.
    Messages LoadBytes(const std::string& bytes, Image& image) {
        // Overwrites in.bmp each time, so cases never see each other's bytes.
        std::string path = dir.File("in.bmp");
        WriteFileBytes(path, bytes);
        RecordingMessageSink sink;
        // The sink lives only for this load, so just this load's messages come back; the load is
        // expected to fail.
        EXPECT_FALSE(Load(image, path));
        return sink.Messages();
    }

    TempDir dir;
    BMPFile service;
    RecordingLongOperation op;
};

TEST_F(BMPFileTest, EveryDepthRoundTripsHeaderTableAndBits) {
    // A fixed seed, so a failing depth fails the same way every run.
    std::mt19937 rng(3);
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        Image image;
        // A width of 5 makes rows of every depth need padding to a 4-byte stride.
        ASSERT_TRUE(image.GetDib().CreateBlank(5, 3, bits));
        Dib& dib = image.GetDib();
        for (size_t i = 0; i < dib.ImageSize(); ++i) dib.Bits()[i] = static_cast<uint8_t>(rng());
        for (uint32_t i = 0; i < dib.ColorTableSize(); ++i)
            dib.ColorTable()[i] = RgbQuad{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                                          static_cast<uint8_t>(rng()), 0};
        std::string path = dir.File("d" + std::to_string(bits) + ".bmp");
        ASSERT_TRUE(Save(image, path)) << bits;

        std::string file = ReadFileBytes(path);
        // Depths up to 8 carry 2^bits table entries (2, 16 or 256); deeper bitmaps carry none.
        const size_t n = bits <= 8 ? (size_t{1} << bits) : 0;
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(U32At(file, 2), file.size()) << "size field holds the whole stream";
        // The bits start right after the table; for 8 bits that is 54 + 4 × 256 = 1078.
        EXPECT_EQ(U32At(file, 10), 54 + 4 * n);
        // Three rows of DibStride bytes each; for 24 bits that is 5 × 3 = 15 bytes padded to 16,
        // so 54 + 48 = 102.
        EXPECT_EQ(file.size(), 54 + 4 * n + 3 * DibStride(5, bits));

        Image back;
        ASSERT_TRUE(Load(back, path)) << bits;
        EXPECT_EQ(back.GetSize(), (GridSize{5, 3}));
        EXPECT_EQ(back.GetDib().BitsPerPixel(), bits);
        // PackDib covers header, table and bits, so any change in any of them shows.
        EXPECT_EQ(PackDib(back.GetDib()), PackDib(dib)) << bits;
    }
}

TEST_F(BMPFileTest, BottomUpAndTopDownFilesLoadUpright) {
    BmpLayout layout;
    layout.pixels = kBottomUpPixels;
    BmpLayout topDown = layout;
    // A negative height stores the top row first. The two 8-byte rows are swapped, so both files
    // hold the same picture.
    topDown.height = -2;
    topDown.pixels = kBottomUpPixels.substr(8) + kBottomUpPixels.substr(0, 8);
    for (const BmpLayout& s : {layout, topDown}) {
        std::string path = dir.File("p.bmp");
        WriteFileBytes(path, MakeBmp(s));
        Image image;
        ASSERT_TRUE(Load(image, path));
        EXPECT_EQ(image.GetSize(), (GridSize{2, 2}));
        // Points are (x, y) at pixel centres, with y counted down from the top. Each stored row is
        // two BGR pixels plus two bytes of padding.
        EXPECT_EQ(image.GetRGBInten({0.5, 0.5}), (RGBInten{1, 0, 0}));
        EXPECT_EQ(image.GetRGBInten({1.5, 0.5}), (RGBInten{0, 1, 0}));
        EXPECT_EQ(image.GetRGBInten({0.5, 1.5}), (RGBInten{0, 0, 1}));
        EXPECT_EQ(image.GetRGBInten({1.5, 1.5}), (RGBInten{1, 1, 1}));
        // Stored again as an ordinary bottom-up bitmap.
        EXPECT_EQ(image.GetDib().Header().height, 2);
        ASSERT_TRUE(Save(image, dir.File("again.bmp")));
        // Both files save as the same bottom-up bytes after the 54-byte header.
        EXPECT_EQ(ReadFileBytes(dir.File("again.bmp")).substr(54), kBottomUpPixels);
    }
}

TEST_F(BMPFileTest, ThirtyTwoBitBitFieldBitmapIsReadAsPlainData) {
    BmpLayout layout;
    layout.width = 1;
    layout.height = 1;
    layout.bits = 32;
    // Compression 3 is bit fields; the table carries three 4-byte masks, which moves the bits to
    // offset 66.
    layout.compression = 3;
    layout.table = std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00", 12);  // masks
    layout.pixels = std::string("\x33\x66\x99\x00", 4);
    std::string path = dir.File("bf.bmp");
    WriteFileBytes(path, MakeBmp(layout));
    Image image;
    ASSERT_TRUE(Load(image, path));
    // The four pixel bytes read as one little-endian value; red comes from the third byte.
    EXPECT_EQ(image.GetDib().GetPixelData(0, 0), 0x996633);
    EXPECT_DOUBLE_EQ(image.GetRInten({0, 0}), 0x99 / 255.0);
    // The masks are not carried on: the bitmap saves as plain 32-bit data.
    ASSERT_TRUE(Save(image, dir.File("plain.bmp")));
    std::string saved = ReadFileBytes(dir.File("plain.bmp"));
    // No mask table is written, so the bits start at 54 and the compression field at byte 30 is 0.
    EXPECT_EQ(U32At(saved, 10), 54u);
    EXPECT_EQ(U32At(saved, 30), 0u) << "compression";
}

TEST_F(BMPFileTest, DamagedFilesAreRefusedWithTheirMessages) {
    const std::string unknown = "Unknown IO error during read";
    // Builds the good 2 × 2 bitmap, applies the change, and encodes the result.
    auto with = [](auto change) {
        BmpLayout s;
        s.pixels = kBottomUpPixels;
        change(s);
        return MakeBmp(s);
    };
    struct Case {
        const char* fault;
        std::string bytes;
        std::string message;
    };
    std::string good = with([](BmpLayout&) {});
    // Four bytes cannot hold the 14-byte file header. Header sizes 12 and 124 get the OS/2
    // message, and 32-bit bit fields are accepted elsewhere while 16-bit ones are refused. Every
    // structural fault (sizes, offsets, tables, zero dimensions, two bits per pixel) gets the
    // generic read message.
    const Case cases[] = {
        {"short file header", "BM\x10\x00", "Error reading header"},
        {"wrong signature", with([](BmpLayout& s) { s.signature = "MB"; }), "Invalid bitmap file"},
        {"OS/2 header", with([](BmpLayout& s) { s.headerSize = 12; }),
         "Is not a Windows 3.x or Windows NT BMP (OS/2 BMP?)"},
        {"version 5 header", with([](BmpLayout& s) { s.headerSize = 124; }),
         "Is not a Windows 3.x or Windows NT BMP (OS/2 BMP?)"},
        {"8-bit run-length", with([](BmpLayout& s) { s.bits = 8, s.compression = 1; }),
         "Compressed bitmaps not supported"},
        {"4-bit run-length", with([](BmpLayout& s) { s.bits = 4, s.compression = 2; }),
         "Compressed bitmaps not supported"},
        {"16-bit bit fields", with([](BmpLayout& s) { s.bits = 16, s.compression = 3; }),
         "Compressed bitmaps not supported"},
        {"information header cut short", good.substr(0, 30), unknown},
        {"bits cut short", good.substr(0, good.size() - 1), unknown},
        {"width larger than the bits", with([](BmpLayout& s) { s.width = 1 << 20; }), unknown},
        {"height larger than the bits", with([](BmpLayout& s) { s.height = -(1 << 20); }), unknown},
        {"more pixels than any grid",
         with([](BmpLayout& s) { s.width = 1 << 16, s.height = 1 << 16; }), unknown},
        {"image size larger than the file", with([](BmpLayout& s) { s.sizeImage = 0xFFFFFFF0u; }),
         unknown},
        {"image size smaller than the rows", with([](BmpLayout& s) { s.sizeImage = 8; }), unknown},
        {"table larger than the file",
         with([](BmpLayout& s) { s.bits = 8, s.colorsUsed = 0x40000000; }), unknown},
        {"8-bit without room for its table", with([](BmpLayout& s) { s.bits = 8; }), unknown},
        {"bits offset inside the header", with([](BmpLayout& s) { s.offset = 20; }), unknown},
        {"bits offset past the end", with([](BmpLayout& s) { s.offset = 0x7FFFFFFF; }), unknown},
        {"zero width", with([](BmpLayout& s) { s.width = 0; }), unknown},
        {"zero height", with([](BmpLayout& s) { s.height = 0; }), unknown},
        {"two bits per pixel", with([](BmpLayout& s) { s.bits = 2; }), unknown},
    };
    // Each load starts on an image that already holds a 3 × 3 bitmap.
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(image.GetDib().CreateBlank(3, 3, 8));
        EXPECT_EQ(LoadBytes(c.bytes, image), Messages{c.message}) << c.fault;
        // A failed load leaves the image empty rather than keeping old or partial bits.
        EXPECT_TRUE(image.GetDib().IsEmpty()) << c.fault;
    }
}

TEST_F(BMPFileTest, MissingFileNamesTheSystemError) {
    RecordingMessageSink sink;
    Image image;
    std::string path = dir.File("absent.bmp");
    EXPECT_FALSE(Load(image, path));
    // The message names the path and the system error number, 2 for a missing file, after two
    // spaces.
    EXPECT_EQ(sink.Messages(), Messages{path + " could not be opened (OS error information =  2)"});
}

TEST_F(BMPFileTest, LoadReportsTenPiecesOfProgressAndEnds) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(4, 4, 24));
    ASSERT_TRUE(Save(image, dir.File("p.bmp")));
    // Resets the recorder so only the load's reports are counted.
    op = RecordingLongOperation();
    ASSERT_TRUE(Load(image, dir.File("p.bmp")));
    EXPECT_EQ(op.texts, Messages{"Loading BMP..."});
    // Nine reports rising by 11 from 0, one "Loading BMP..." text, and exactly one end.
    EXPECT_EQ(op.percents, (std::vector<int>{0, 11, 22, 33, 44, 55, 66, 77, 88}));
    EXPECT_EQ(op.ends, 1);
}

TEST_F(BMPFileTest, LoadedImageGetsThePlainPixelCoordinateSystem) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(4, 12, 8));
    ASSERT_TRUE(Save(image, dir.File("c.bmp")));
    Image back;
    // Whatever transform and units the image had are replaced on load.
    back.GetTransform2D().Scale(3, 3);  // whatever it had is replaced
    back.GetTransform2D().intrinsicUnits = "mm";
    ASSERT_TRUE(Load(back, dir.File("c.bmp")));
    const Transform2D& t = back.GetTransform2D();
    EXPECT_EQ(t.ToIntrinsic({0, 0}), (XYPoint{0, 0}));
    // Intrinsic y is pixel y negated, with no scaling: row 10 becomes -10, and back again.
    EXPECT_EQ(t.ToIntrinsic({0, 10}), (XYPoint{0, -10}));
    EXPECT_EQ(t.ToPixel({3, -7}), (XYPoint{3, 7}));
    EXPECT_EQ(t.intrinsicUnits, "pixel width");
    EXPECT_EQ(t.xUnits, "pixels");
    EXPECT_EQ(t.yUnits, "pixels");
    EXPECT_EQ(t.xScale, 1.0);
    EXPECT_EQ(t.yScale, 1.0);
}

TEST_F(BMPFileTest, SavingRefusesEmptyImagesAndOtherData) {
    RecordingMessageSink sink;
    Image empty, noRows;
    // A bitmap with zero rows counts as empty, just like one never created.
    ASSERT_TRUE(noRows.GetDib().CreateBlank(5, 0, 24));
    EXPECT_FALSE(Save(empty, dir.File("e.bmp")));
    EXPECT_FALSE(Save(noRows, dir.File("e.bmp")));
    EXPECT_EQ(sink.Messages(), Messages(2, "Bitmap is empty!"));
    // Neither refused save leaves a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("e.bmp")));
    sink.Clear();
    // A Surface is not image data, so the service refuses both directions without a message and
    // without touching the folder.
    Surface surface(2, 2);
    EXPECT_FALSE(
        service.Serialize(surface, FileRef{dir.File("s.bmp"), {}}, SerializeMode::Store, op));
    EXPECT_FALSE(
        service.Serialize(surface, FileRef{dir.File("s.bmp"), {}}, SerializeMode::Load, op));
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(BMPFileTest, AFullDiskIsReportedWithTheSystemError) {
    RecordingMessageSink sink;
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(64, 64, 24));
    // The first part of the FileRef is the name shown in messages; the second is where the bytes
    // go. /dev/full fails every write with error 28.
    EXPECT_FALSE(
        service.Serialize(image, FileRef{"shown.bmp", "/dev/full"}, SerializeMode::Store, op));
    EXPECT_EQ(sink.Messages(),
              Messages{"shown.bmp could not be opened (OS error information =  28)"});
}

TEST_F(BMPFileTest, WritingToAPathRemovesAPartlyWrittenFile) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(64, 64, 24));
    std::string path = dir.File("export.bmp");
    ASSERT_TRUE(WriteImageToBmp(image, path));
    // 64 pixels × 3 bytes = 192 bytes per row, already a multiple of 4, and 24 bits carry no
    // table.
    EXPECT_EQ(ReadFileBytes(path).size(), 54u + 64 * 192);

    // A file-size limit makes the writing fail after the file was created.
    RecordingMessageSink sink;
    // Keep the old limit so it can be put back.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, going past the limit makes the write fail with error 27 instead of
    // ending the process.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // 1000 bytes is well under the 12342 the file needs, so the file is created and then cut off.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = WriteImageToBmp(image, dir.File("cut.bmp"));
    // Limit and signal are put back before any assertion can end the test.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    // The cut-off file is deleted, not left half written.
    EXPECT_FALSE(std::filesystem::exists(dir.File("cut.bmp")));
    EXPECT_EQ(sink.Messages(),
              Messages{dir.File("cut.bmp") + " could not be opened (OS error information =  27)"});

    // An empty image fails before touching an existing file.
    sink.Clear();
    Image empty;
    // An empty image is refused before the path is opened, so the existing export survives.
    EXPECT_FALSE(WriteImageToBmp(empty, path));
    EXPECT_EQ(sink.Messages(), Messages{"Bitmap is empty!"});
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(BmpStreamTest, BitsAreMovedInNinePiecesOfATenthAndTheRemainder) {
    // Each of the first nine pieces is a tenth of the count, rounded down, and the last takes the
    // rest: 12 gives nine 1s and 3, and 1 puts everything in the last piece.
    EXPECT_EQ(BmpPieces(1), (std::array<size_t, 10>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(BmpPieces(12), (std::array<size_t, 10>{1, 1, 1, 1, 1, 1, 1, 1, 1, 3}));
    EXPECT_EQ(BmpPieces(100), (std::array<size_t, 10>{10, 10, 10, 10, 10, 10, 10, 10, 10, 10}));
}

}  // namespace
}  // namespace orvane
