// Tests of the JPEG file service against files coded and decoded here with the library
// directly, and against real interferogram frames.
#include "filetypes/JPGFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

#include "core/Image.h"
#include "core/Surface.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ReadFileBytes;
using test::RecordingLongOperation;
using test::SamplesDir;
using test::TempDir;
using test::WriteFileBytes;

using Messages = std::vector<std::string>;

// A picture as the library gives it: rows top first, `components` bytes per pixel.
struct Decoded {
    // All three sizes stay zero and `pixels` stays empty when the file cannot be opened.
    // `components` is whatever the library outputs: 1 for grey, 3 for RGB.
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> pixels;
    int quant0 = 0;  // first entry of the first quantisation table
    // Rows are packed with no padding, so the index is (row · width + col) · components + k. For
    // example, row 1, col 2 of an 800-wide RGB picture, k = 0, gives (800 + 2) · 3 = 2406. There
    // is no bounds check.
    uint8_t At(int row, int col, int k) const {
        return pixels[(static_cast<size_t>(row) * width + col) * components + k];
    }
};

// The library's own decode, with its standard parameters (the reference for the service).
Decoded DecodeDirectly(const std::string& path) {
    // Uses the library's standard error manager, whose error exit ends the process. For that
    // reason it is only given files that are expected to decode.
    Decoded d;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return d;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Read after the header and before decompression starts, because that is when the tables from
    // the stream are in place; entry 0 is the DC step of table 0.
    if (cinfo.quant_tbl_ptrs[0]) d.quant0 = cinfo.quant_tbl_ptrs[0]->quantval[0];
    jpeg_start_decompress(&cinfo);
    // The output dimensions and component count are only valid once `jpeg_start_decompress` has
    // run.
    d.width = static_cast<int>(cinfo.output_width);
    d.height = static_cast<int>(cinfo.output_height);
    d.components = cinfo.output_components;
    d.pixels.resize(static_cast<size_t>(d.width) * d.height * d.components);
    // Each call reads one scanline into the row at `output_scanline`, so rows land top first in
    // the order the stream stores them.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            d.pixels.data() + static_cast<size_t>(cinfo.output_scanline) * d.width * d.components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // The source manager reads from `f`, so the file is closed only after the library has been
    // finished and destroyed.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return d;
}

// Codes rows (top first) with the library directly.
void EncodeDirectly(const std::string& path, int width, int height, int components,
                    J_COLOR_SPACE space, const std::vector<uint8_t>& pixels, int quality = 95) {
    // `ASSERT_NE` in a void helper only returns from the helper; the calling test goes on.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // `in_color_space` must be set before the defaults, because `jpeg_set_defaults` picks the
    // stream's colour space from it: grey stays grey, RGB becomes YCbCr and CMYK stays CMYK.
    jpeg_set_defaults(&cinfo);
    // Passing TRUE for baseline clamps every table entry to 1…255.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library takes a non-const row pointer but only reads the input rows.
        auto* row = const_cast<JSAMPLE*>(pixels.data()) +
                    static_cast<size_t>(cinfo.next_scanline) * width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

// Every test gets a new temporary folder, a new service and a new progress recorder. `Load` and
// `Save` pass a `FileRef` whose second part is empty.
class JPGFileTest : public ::testing::Test {
protected:
    bool Load(Image& image, const std::string& path) {
        return service.Serialize(image, FileRef{path, {}}, SerializeMode::Load, op);
    }
    bool Save(Image& image, const std::string& path) {
        return service.Serialize(image, FileRef{path, {}}, SerializeMode::Store, op);
    }
    // The quality dialog is static on `JPGFile`, so it is cleared here to stop one test's dialog
    // from reaching later tests.
    void TearDown() override { JPGFile::SetQualityDialog(nullptr); }

    TempDir dir;
    JPGFile service;
    RecordingLongOperation op;
};

TEST_F(JPGFileTest, GreyStreamLoadsAsAnUprightEightBitImageWithTheGreyRamp) {
    // 16 × 16, dark at the top, bright at the bottom: rows of 16·r.
    std::vector<uint8_t> grey(16 * 16);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) grey[r * 16 + c] = static_cast<uint8_t>(16 * r);
    std::string path = dir.File("grey.jpg");
    // The image is coded at quality 100, but pixels are still compared with the library's decode
    // rather than with the ramp, so any coding loss cancels out.
    EncodeDirectly(path, 16, 16, 1, JCS_GRAYSCALE, grey, 100);
    Decoded reference = DecodeDirectly(path);

    Image image;
    ASSERT_TRUE(Load(image, path));
    const Dib& dib = image.GetDib();
    ASSERT_EQ(dib.BitsPerPixel(), 8);
    EXPECT_EQ(image.GetSize(), (GridSize{16, 16}));
    // Entry i is grey with red = green = blue = i; for example, entry 128 is 0x808080.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(dib.GetPaletteEntry(i), i * 0x010101);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) ASSERT_EQ(dib.GetPixelData(c, r), reference.At(r, c, 0));
    // y = 0.5 falls in the top row (value 0) and y = 15.5 in the bottom row (240 ÷ 255 ≈ 0.94).
    EXPECT_LT(image.GetInten({3, 0.5}), 0.1);
    EXPECT_GT(image.GetInten({3, 15.5}), 0.9);
    EXPECT_EQ(op.texts, Messages{"Loading JPEG..."});
    EXPECT_EQ(op.percents.front(), 0);
    // Progress is reported before each row, so the last report comes after 15 of 16 rows: 100 · 15
    // ÷ 16 = 93 in integer arithmetic.
    EXPECT_EQ(op.percents.back(), 100 * 15 / 16);
}

TEST_F(JPGFileTest, ColourStreamLoadsAsTwentyFourBitsInBlueGreenRedOrder) {
    // Left half red, right half blue, 32 × 16 (whole blocks, so the colours survive coding).
    std::vector<uint8_t> rgb(32 * 16 * 3, 0);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 32; ++c) rgb[(r * 32 + c) * 3 + (c < 16 ? 0 : 2)] = 255;
    std::string path = dir.File("colour.jpg");
    EncodeDirectly(path, 32, 16, 3, JCS_RGB, rgb, 100);
    Image image;
    ASSERT_TRUE(Load(image, path));
    ASSERT_EQ(image.GetDib().BitsPerPixel(), 24);
    // Both spots sit well inside their halves, away from the colour edge at x = 16.
    EXPECT_GT(image.GetRInten({4, 4}), 0.9);
    EXPECT_LT(image.GetBInten({4, 4}), 0.1);
    EXPECT_GT(image.GetBInten({28, 12}), 0.9);
    EXPECT_LT(image.GetRInten({28, 12}), 0.1);
}

TEST_F(JPGFileTest, RealInterferogramsMatchTheLibrarysOwnDecode) {
    // These sample frames are expected to be 800 × 600 RGB; row r of the reference starts at byte
    // r · 800 · 3.
    for (const char* name : {"Image5.jpg", "Image197.jpg"}) {
        std::string path = SamplesDir() + "/mlpeck-psi-frames/" + name;
        Decoded reference = DecodeDirectly(path);
        ASSERT_EQ(reference.components, 3) << name;
        Image image;
        ASSERT_TRUE(Load(image, path)) << name;
        ASSERT_EQ(image.GetSize(), (GridSize{800, 600}));
        ASSERT_EQ(image.GetDib().BitsPerPixel(), 24);
        std::vector<uint8_t> rgb(800 * 3);
        for (int r = 0; r < 600; ++r) {
            // `ReadRgbBytes` gives one row in red, green, blue order, so it can be compared byte
            // for byte with the library's output.
            image.GetDib().ReadRgbBytes(r, rgb.data());
            ASSERT_EQ(0, std::memcmp(rgb.data(), &reference.pixels[r * 800 * 3], rgb.size()))
                << name << " row " << r;
        }
        // Spot checks through the intensity operations (row 0 is the top of the picture).
        for (auto [row, col] : {std::pair{0, 0}, std::pair{300, 400}, std::pair{599, 799}}) {
            // Adding 0.5 puts the point at the pixel centre, so the intensity is exactly that
            // pixel's byte ÷ 255 and exact equality holds.
            RGBInten v = image.GetRGBInten({col + 0.5, row + 0.5});
            EXPECT_EQ(v.r, reference.At(row, col, 0) / 255.0);
            EXPECT_EQ(v.g, reference.At(row, col, 1) / 255.0);
            EXPECT_EQ(v.b, reference.At(row, col, 2) / 255.0);
        }
    }
}

TEST_F(JPGFileTest, SavingCodesRgbAtTheKeptQuality) {
    Image image;
    // The call is width 40, height 24, 24 bits. Red 6c reaches at most 234 and green 10r at most
    // 230, so no channel passes 255.
    ASSERT_TRUE(image.GetDib().CreateBlank(40, 24, 24));
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 40; ++c) image.GetDib().SetColor(c, r, MakeColor(6 * c, 10 * r, 128));
    // A service that has never been set keeps quality 30.
    EXPECT_EQ(service.GetQuality(), 30);
    ASSERT_TRUE(Save(image, dir.File("q30.jpg")));
    service.SetQuality(95);
    ASSERT_TRUE(Save(image, dir.File("q95.jpg")));

    Decoded low = DecodeDirectly(dir.File("q30.jpg")), high = DecodeDirectly(dir.File("q95.jpg"));
    ASSERT_EQ(high.components, 3);
    ASSERT_EQ(high.width, 40);
    ASSERT_EQ(high.height, 24);
    // The library scales its base luminance table (first entry 16) by 5000 ÷ q below quality
    // 50 and by 200 − 2q above: (16 · 166 + 50) ÷ 100 = 27 at 30, (16 · 10 + 50) ÷ 100 = 2 at 95.
    EXPECT_EQ(low.quant0, 27);
    EXPECT_EQ(high.quant0, 2);
    // The first scanline is the top of the picture, in red, green, blue (within what coding
    // with halved colour resolution keeps of a gradient).
    for (auto [row, col] : {std::pair{0, 0}, std::pair{5, 30}, std::pair{23, 39}}) {
        // A tolerance of 10 allows for the halved chroma resolution smearing the gradients.
        EXPECT_NEAR(high.At(row, col, 0), 6 * col, 10);
        EXPECT_NEAR(high.At(row, col, 1), 10 * row, 10);
        EXPECT_NEAR(high.At(row, col, 2), 128, 10);
    }
}

TEST_F(JPGFileTest, EveryDepthIsSavedThroughItsColours) {
    struct Case {
        int bits;
        int red, green, blue;  // expected colour of every pixel
    };
    // 1 bit: a set bit is white; 4 bits: grey ramp entry 10 = 170; 8 bits: table entry 252 is
    // pure red; 16 bits: 0x7C1F = red 31, green 0, blue 31; 32 bits: the bytes.
    const Case cases[] = {{1, 255, 255, 255},
                          {4, 170, 170, 170},
                          {8, 255, 0, 0},
                          {16, 255, 0, 255},
                          {32, 10, 200, 90}};
    for (const Case& c : cases) {
        Image image;
        Dib& dib = image.GetDib();
        ASSERT_TRUE(dib.CreateBlank(16, 16, c.bits));
        for (int r = 0; r < 16; ++r) {
            uint8_t* row = dib.Row(r);
            for (int x = 0; x < 16; ++x) {
                // At 1 bit, byte x ÷ 8 holds eight pixels, so 0xFF sets them all; repeated writes
                // to the same byte change nothing.
                if (c.bits == 1) row[x / 8] = 0xFF;
                // 0xAA holds palette entry 10 in both nibbles, giving two pixels per byte.
                if (c.bits == 4) row[x / 2] = 0xAA;
                if (c.bits == 8) row[x] = 252;
                // The word is stored low byte first, 0x1F then 0x7C, which makes 0x7C1F.
                if (c.bits == 16) row[2 * x] = 0x1F, row[2 * x + 1] = 0x7C;
                // Bytes are written blue, green, red (90, 200, 10), so the decode should read red
                // 10, green 200, blue 90.
                if (c.bits == 32) row[4 * x] = 90, row[4 * x + 1] = 200, row[4 * x + 2] = 10;
            }
        }
        // Quality 100 keeps solid colours within the ±3 tolerance.
        service.SetQuality(100);
        std::string path = dir.File("d" + std::to_string(c.bits) + ".jpg");
        ASSERT_TRUE(Save(image, path)) << c.bits;
        Decoded d = DecodeDirectly(path);
        // (8, 8) is the centre of the 16 × 16 picture.
        EXPECT_NEAR(d.At(8, 8, 0), c.red, 3) << c.bits;
        EXPECT_NEAR(d.At(8, 8, 1), c.green, 3) << c.bits;
        EXPECT_NEAR(d.At(8, 8, 2), c.blue, 3) << c.bits;
    }
}

TEST_F(JPGFileTest, QualityDialogDecidesAndIsRemembered) {
    EXPECT_TRUE(service.PrepareSave()) << "without a dialog the kept quality is used";
    EXPECT_EQ(service.GetQuality(), 30);
    std::vector<int> presets;
    bool accept = true;
    // The dialog gets the kept quality as its preset and writes its answer into it. On cancel it
    // writes 5, which the service must ignore, since the kept quality afterwards is still 80.
    JPGFile::SetQualityDialog([&](int& quality) {
        presets.push_back(quality);
        quality = accept ? 80 : 5;
        return accept;
    });
    EXPECT_TRUE(service.PrepareSave());
    EXPECT_EQ(service.GetQuality(), 80);
    accept = false;
    EXPECT_FALSE(service.PrepareSave());
    EXPECT_EQ(service.GetQuality(), 80) << "Cancel keeps the quality";
    // The second preset is 80, which shows that the accepted value was kept between calls.
    EXPECT_EQ(presets, (std::vector<int>{30, 80}));
}

TEST_F(JPGFileTest, DamagedAndUnsupportedFilesFailWithTheLibrarysMessage) {
    std::string sample = ReadFileBytes(SamplesDir() + "/mlpeck-psi-frames/Image5.jpg");
    // Frame headers claiming 65000 × 65000 pixels (past any grid) and 40000 × 40000 (far more
    // than 80 KB can code): height and width follow the marker, length and precision.
    size_t sof = sample.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // In a baseline frame header the marker is followed by length (2 bytes) and precision (1
    // byte). Height therefore sits at sof + 5…6 and width at sof + 7…8, both high byte first.
    auto withSize = [&](int side) {
        std::string bytes = sample;
        bytes[sof + 5] = bytes[sof + 7] = static_cast<char>(side >> 8);
        bytes[sof + 6] = bytes[sof + 8] = static_cast<char>(side & 0xFF);
        return bytes;
    };

    std::string cmykPath = dir.File("cmyk.jpg");
    // A four-component CMYK stream, which the loader must refuse.
    EncodeDirectly(cmykPath, 16, 16, 4, JCS_CMYK, std::vector<uint8_t>(16 * 16 * 4, 100));

    struct Case {
        const char* fault;
        std::string bytes;  // empty: use the file already there
        std::string path;
        Messages libraryMessages;
    };
    const Case cases[] = {
        {"not a JPEG", "hello", dir.File("text.jpg"), {"Not a JPEG file: starts with 0x68 0x65"}},
        {"cut in the middle",
         sample.substr(0, sample.size() / 2),
         dir.File("cut.jpg"),
         {"Premature end of JPEG file"}},
        {"more pixels than any grid", withSize(65000), dir.File("huge.jpg"), {}},
        {"more pixels than the file can code", withSize(40000), dir.File("big.jpg"), {}},
        {"four components", "", cmykPath, {}},
        {"missing file", "", dir.File("absent.jpg"), {}},
    };
    for (const Case& c : cases) {
        // Cases with empty bytes reuse the CMYK file written above or, for the missing file, find
        // nothing at all.
        if (!c.bytes.empty()) WriteFileBytes(c.path, c.bytes);
        RecordingMessageSink sink;
        Image image;
        // The image starts non-empty, so the later check shows that a failed load empties the DIB
        // instead of keeping its old content.
        ASSERT_TRUE(image.GetDib().CreateBlank(2, 2, 24));
        EXPECT_FALSE(Load(image, c.path)) << c.fault;
        // Any library messages come first, then the service's own "Can't read" with the path.
        Messages expected = c.libraryMessages;
        expected.push_back("Can't read " + c.path);
        EXPECT_EQ(sink.Messages(), expected) << c.fault;
        EXPECT_TRUE(image.GetDib().IsEmpty()) << c.fault;
    }
}

TEST_F(JPGFileTest, SavingFailuresAndOtherDataAreReported) {
    RecordingMessageSink sink;
    Image empty;
    // An Image with no DIB cannot be saved and reports "Can't save" with its path.
    EXPECT_FALSE(Save(empty, dir.File("e.jpg")));
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(16, 16, 24));
    // The file is written to the second part of `FileRef`, but the message names the first part.
    EXPECT_FALSE(service.Serialize(image, FileRef{"shown.jpg", dir.File("no/such/dir.jpg")},
                                   SerializeMode::Store, op));
    EXPECT_EQ(sink.Messages(),
              (Messages{"Can't save " + dir.File("e.jpg"), "Can't save shown.jpg"}));
    sink.Clear();
    Surface surface(2, 2);
    // A Surface is not image data; the service refuses it without any message.
    EXPECT_FALSE(
        service.Serialize(surface, FileRef{dir.File("s.jpg"), {}}, SerializeMode::Store, op));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(JPGFileTest, LoadedImageGetsThePlainPixelCoordinateSystem) {
    Image image;
    ASSERT_TRUE(Load(image, SamplesDir() + "/mlpeck-psi-frames/Image6.jpg"));
    const Transform2D& t = image.GetTransform2D();
    EXPECT_EQ(t.ToIntrinsic({0, 0}), (XYPoint{0, 0}));
    // Image rows run downward, so row 10 maps to intrinsic y = −10.
    EXPECT_EQ(t.ToIntrinsic({0, 10}), (XYPoint{0, -10}));
    EXPECT_EQ(t.intrinsicUnits, "pixel width");
    EXPECT_EQ(t.xUnits, "pixels");
    EXPECT_EQ(t.yScale, 1.0);
    XYPoint topLeft, bottomRight;
    image.GetExtents(topLeft, bottomRight);
    EXPECT_EQ(topLeft, (XYPoint{0, 0}));
    // For an 800 × 600 frame the extents run from (0, 0) to (800, −600).
    EXPECT_EQ(bottomRight, (XYPoint{800, -600}));
}

}  // namespace
}  // namespace orvane
