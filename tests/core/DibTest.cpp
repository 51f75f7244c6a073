// Tests of the bitmap: layout, packing, colour tables, refusals, packed form and row access.
#include "core/Dib.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/Messages.h"

namespace orvane {
namespace {

// Each row is padded to whole four-byte words. For example, 33 one-bit pixels need (33 + 31) ÷ 32
// = 2 words, which is 8 bytes.
TEST(DibTest, RowStrideRoundsBitsUpToWholeFourByteWords) {
    struct Case {
        int width, bits;
        size_t stride;
    };
    // (bits × width + 31) ÷ 32 words of 4 bytes, worked by hand.
    const Case cases[] = {{3, 1, 4}, {32, 1, 4}, {33, 1, 8},  {7, 4, 4},  {9, 4, 8},
                          {5, 8, 8}, {3, 16, 8}, {3, 24, 12}, {1, 24, 4}, {1, 32, 4}};
    for (const Case& c : cases) {
        Dib dib;
        // With a height of 2 the image size is exactly two strides, with nothing beyond the padded
        // rows.
        ASSERT_TRUE(dib.CreateBlank(c.width, 2, c.bits));
        EXPECT_EQ(dib.Stride(), c.stride) << c.width << "x" << c.bits;
        EXPECT_EQ(dib.ImageSize(), 2 * c.stride);
    }
}

TEST(DibTest, ColourTableSizesFollowTheDepth) {
    // Depths of 1, 4 and 8 bits get 2^bits table entries. The wider depths have no table.
    const std::pair<int, uint32_t> cases[] = {{1, 2}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {32, 0}};
    for (auto [bits, entries] : cases) {
        Dib dib;
        ASSERT_TRUE(dib.CreateBlank(4, 3, bits));
        EXPECT_EQ(dib.ColorTableSize(), entries) << bits;
    }
}

TEST(DibTest, UnsupportedDepthsAreRefusedWithTheMessage) {
    // The sink is created before the loop and records one identical message for each refused
    // depth.
    RecordingMessageSink sink;
    for (int bits : {0, 2, 12, 15, 64}) {
        Dib dib;
        // A refused depth leaves the bitmap empty instead of half made.
        EXPECT_FALSE(dib.CreateBlank(2, 2, bits));
        EXPECT_TRUE(dib.IsEmpty());
    }
    EXPECT_EQ(sink.Messages(), std::vector<std::string>(
                                   5, "Image only supports 1, 4, 8, 16, 24 and 32 bits per pixel"));
}

TEST(DibTest, NewBitmapsGetTheirDefaultTables) {
    Dib one;
    ASSERT_TRUE(one.CreateBlank(3, 2, 1));
    // The 1-bit default table is black at entry 0 and white at entry 1.
    EXPECT_EQ(one.GetPaletteEntry(0), 0x000000);
    EXPECT_EQ(one.GetPaletteEntry(1), 0xFFFFFF);

    Dib eight;
    ASSERT_TRUE(eight.CreateBlank(3, 2, 8));
    // (red, green, blue) of chosen entries, as 0x00BBGGRR.
    EXPECT_EQ(eight.GetPaletteEntry(0), 0x000000);
    EXPECT_EQ(eight.GetPaletteEntry(1), 0x800000);    // (0, 0, 128)
    EXPECT_EQ(eight.GetPaletteEntry(9), 0xA6CAF0);    // (240, 202, 166)
    EXPECT_EQ(eight.GetPaletteEntry(10), 0x402000);   // (0, 32, 64): first of the walk
    EXPECT_EQ(eight.GetPaletteEntry(16), 0x004000);   // (0, 64, 0): blue wrapped, green stepped
    EXPECT_EQ(eight.GetPaletteEntry(64), 0x000040);   // (64, 0, 0): red stepped
    EXPECT_EQ(eight.GetPaletteEntry(245), 0xA0C0C0);  // (192, 192, 160): last of the walk
    EXPECT_EQ(eight.GetPaletteEntry(246), 0xFFFBF0);  // (240, 251, 255)
    EXPECT_EQ(eight.GetPaletteEntry(249), 0xFF0000);  // (0, 0, 255)
    EXPECT_EQ(eight.GetPaletteEntry(255), 0xFFFFFF);
}

TEST(DibTest, CameraRowsGetTheGreyRampAndTheirRowOrder) {
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6};
    Dib topDown, bottomUp;
    // From the expectations, the six bytes form two picture rows of three. The flag says whether
    // they are given top row first.
    ASSERT_TRUE(topDown.CreateFromRows(2, 3, 8, rows, true));
    ASSERT_TRUE(bottomUp.CreateFromRows(2, 3, 8, rows, false));
    EXPECT_EQ(topDown.GetPixelData(0, 0), 1);
    EXPECT_EQ(topDown.GetPixelData(2, 1), 6);
    // Given bottom-up, the second three bytes become the top picture row, so (0, 0) reads 4 and
    // (2, 1) reads 3.
    EXPECT_EQ(bottomUp.GetPixelData(0, 0), 4);
    EXPECT_EQ(bottomUp.GetPixelData(2, 1), 3);
    // Stored bottom-up: the first stored row of the top-down copy is picture row 1.
    EXPECT_EQ(topDown.Bits()[0], 4);
    // Camera rows get a grey table in which entry i holds i in every channel.
    for (int i : {0, 7, 128, 255}) EXPECT_EQ(topDown.GetPaletteEntry(i), i * 0x010101);
}

TEST(DibTest, FourBitPixelsShareAByteHighNibbleFirst) {
    Dib dib;
    ASSERT_TRUE(dib.CreateBlank(2, 1, 4));
    // The default 4-bit table is the grey ramp 17·i: 170 is entry 10 (0xA), 85 entry 5.
    dib.SetPixelInten(0, 0, 170 / 255.0, 170 / 255.0, 170 / 255.0);
    dib.SetPixelInten(1, 0, 85 / 255.0, 85 / 255.0, 85 / 255.0);
    // Column 0 takes the high nibble and column 1 the low nibble of the same byte.
    EXPECT_EQ(dib.Bits()[0], 0xA5);
    EXPECT_EQ(dib.GetPixelData(0, 0), 0xA);
    EXPECT_EQ(dib.GetPixelData(1, 0), 0x5);
}

TEST(DibTest, PixelDataIsTheRawValueAndMinusOneOutside) {
    Dib dib;
    ASSERT_TRUE(dib.CreateBlank(2, 2, 32));
    // Row uses the same row numbering as GetPixelData, so this addresses column 1 of row 1.
    uint8_t* p = dib.Row(1) + 4;
    p[0] = 0x11, p[1] = 0x22, p[2] = 0x33, p[3] = 0xFF;
    // A 32-bit pixel reads as its four bytes little-endian, including the top byte.
    EXPECT_EQ(dib.GetPixelData(1, 1), int64_t{0xFF332211});
    // A column or row outside the bitmap gives -1, never a read out of bounds.
    EXPECT_EQ(dib.GetPixelData(2, 0), -1);
    EXPECT_EQ(dib.GetPixelData(0, -1), -1);

    Dib rgb;
    ASSERT_TRUE(rgb.CreateBlank(1, 1, 24));
    // MakeColor(1, 2, 3) is 0x030201, red in the low byte. SetColor stores it with blue first, so
    // the raw bytes read back as 0x010203.
    rgb.SetColor(0, 0, MakeColor(1, 2, 3));
    EXPECT_EQ(rgb.Bits()[0], 3);  // blue first
    EXPECT_EQ(rgb.Bits()[2], 1);
    EXPECT_EQ(rgb.GetPixelData(0, 0), 0x010203);
}

TEST(DibTest, PaletteAndColourOperationsRefuseWithTheirMessages) {
    struct Case {
        int bits;
        int op;  // 0 GetPaletteEntry, 1 SetPaletteEntry, 2 SetColor, 3 SetPixelInten
        int index;
        const char* message;
    };
    const Case cases[] = {
        {1, 0, 2, "GetPaletteEntry: palette entry out of range"},
        {8, 0, 256, "GetPaletteEntry: palette entry out of range"},
        {4, 0, -1, "GetPaletteEntry: palette entry out of range"},
        {24, 0, 0, "GetPaletteEntry: image with 24 bits per pixel has no palette"},
        {16, 0, 0, "GetPaletteEntry: only supports 1, 4, 8 and 24 bits per pixel"},
        {32, 0, 0, "GetPaletteEntry: only supports 1, 4, 8 and 24 bits per pixel"},
        {1, 1, 2, "SetPaletteEntry: palette entry out of range"},
        {8, 1, 256, "SetPaletteEntry: palette entry out of range"},
        {24, 1, 0, "SetPaletteEntry: image with 24 bits per pixel has no palette"},
        {4, 1, 0, "Image only supports 1, 8 and 24 bits per pixel"},
        {32, 1, 0, "Image only supports 1, 8 and 24 bits per pixel"},
        {8, 2, 0, "SetColor: only implemented for 24 bit per pixel"},
        {32, 2, 0, "SetColor: only implemented for 24 bit per pixel"},
        {16, 3, 0, "SetRGBInten: not imeplemented for this pixel depth"},
        {32, 3, 0, "SetRGBInten: not imeplemented for this pixel depth"},
    };
    // Each refused operation must post exactly one message and leave the bitmap byte for byte as
    // it was.
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        Dib dib;
        ASSERT_TRUE(dib.CreateBlank(2, 2, c.bits));
        // This copy is the state the packed comparison below checks against.
        Dib before = dib;
        if (c.op == 0) {
            // A refused table read returns -1 instead of an entry.
            EXPECT_EQ(dib.GetPaletteEntry(c.index), -1);
        }
        if (c.op == 1) dib.SetPaletteEntry(c.index, 0x123456);
        if (c.op == 2) dib.SetColor(0, 0, 0x123456);
        if (c.op == 3) dib.SetPixelInten(0, 0, 1, 1, 1);
        EXPECT_EQ(sink.Messages(), std::vector<std::string>{c.message}) << c.bits << " " << c.op;
        EXPECT_EQ(PackDib(dib), PackDib(before)) << "a refusal changes nothing";
    }
}

TEST(DibTest, SetPaletteEntryStoresTheColourForPixelsToRead) {
    Dib dib;
    ASSERT_TRUE(dib.CreateBlank(1, 1, 8));
    dib.SetPaletteEntry(0, MakeColor(255, 51, 0));
    EXPECT_EQ(dib.GetPaletteEntry(0), 0x0033FF);
    RGBInten v = dib.PixelInten(0, 0);
    EXPECT_DOUBLE_EQ(v.r, 1.0);
    // 51 / 255 is 0.2, and the channels come from the table entry the pixel's index 0 points at.
    EXPECT_DOUBLE_EQ(v.g, 0.2);
    EXPECT_DOUBLE_EQ(v.b, 0.0);
}

TEST(DibTest, NearestTableEntryPrefersTheLowerIndexOnATie) {
    Dib dib;
    ASSERT_TRUE(dib.CreateBlank(1, 1, 8));
    // Pure red is entry 252 only.
    dib.SetPixelInten(0, 0, 1.0, 0.0, 0.0);
    EXPECT_EQ(dib.GetPixelData(0, 0), 252);
    // Mid grey truncates to 127: entries 164 (the walk's 128, 128, 128) and 248 are equally
    // near; the lower wins.
    dib.SetPixelInten(0, 0, 0.5, 0.5, 0.5);
    EXPECT_EQ(dib.GetPixelData(0, 0), 164);
}

TEST(DibTest, CopiesAreDeep) {
    Dib a;
    ASSERT_TRUE(a.CreateBlank(2, 2, 8));
    Dib b = a;
    b.Bits()[0] = 7;
    // Both the pixel bytes and the colour table are changed on the copy only.
    b.SetPaletteEntry(0, 0xFFFFFF);
    EXPECT_EQ(a.Bits()[0], 0);
    EXPECT_EQ(a.GetPaletteEntry(0), 0);
}

TEST(DibTest, AMovedFromBitmapIsEmpty) {
    Dib a;
    ASSERT_TRUE(a.CreateBlank(4, 3, 24));
    Dib b = std::move(a);
    EXPECT_EQ(b.Width(), 4);
    EXPECT_TRUE(a.IsEmpty());  // NOLINT(bugprone-use-after-move): the state is defined
    EXPECT_EQ(a.Width(), 0);
    // A moved-from bitmap behaves as empty, so pixel reads give -1.
    EXPECT_EQ(a.GetPixelData(0, 0), -1);
    a = std::move(b);
    EXPECT_EQ(a.Height(), 3);
    EXPECT_TRUE(b.IsEmpty());
}

TEST(DibTest, PackedFormIsHeaderTableAndBits) {
    Dib dib;
    ASSERT_TRUE(dib.CreateBlank(4, 3, 8));
    dib.Row(0)[1] = 9;
    std::string packed = PackDib(dib);
    // The packed form is a 40-byte header, 256 four-byte table entries, and three rows of the
    // four-byte stride.
    EXPECT_EQ(packed.size(), 40u + 1024u + 12u);
    Dib back;
    ASSERT_TRUE(UnpackDib(packed, back));
    EXPECT_EQ(back.GetPixelData(1, 0), 9);
    EXPECT_EQ(PackDib(back), packed);
    // A block one byte short is refused.
    EXPECT_FALSE(UnpackDib(std::string_view(packed).substr(0, packed.size() - 1), back));
    EXPECT_EQ(back.GetPixelData(1, 0), 9) << "a refused block leaves the bitmap as it was";
}

TEST(DibTest, ForeignTopDownBitFieldBitmapUnpacksUpright) {
    BitmapInfoHeader h;
    h.width = 1;
    h.height = -2;  // top-down
    // A negative height marks the rows as given top row first.
    h.bitCount = 32;
    // Compression 3 means bit-field masks follow the header, as the 12 bytes below provide.
    h.compression = 3;
    uint8_t header[40];
    h.Encode(header);
    std::string packed(reinterpret_cast<char*>(header), 40);
    packed += std::string("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00", 12);  // masks
    packed += std::string("\x01\x02\x03\x00", 4);                                   // top row
    packed += std::string("\x04\x05\x06\x00", 4);
    Dib dib;
    ASSERT_TRUE(UnpackDib(packed, dib));
    // Unpacking stores the height as positive and clears the compression to 0.
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.Header().compression, 0u);
    // The first four bytes given form the top row, read little-endian.
    EXPECT_EQ(dib.GetPixelData(0, 0), 0x030201);
    EXPECT_EQ(dib.GetPixelData(0, 1), 0x060504);
}

// A bitmap of every depth with random bits and (for indexed depths) a random table.
Dib RandomDib(int bits, int width, int height, std::mt19937& rng) {
    Dib dib;
    dib.CreateBlank(width, height, bits);
    // Every byte is randomised, including row padding.
    for (size_t i = 0; i < dib.ImageSize(); ++i) dib.Bits()[i] = static_cast<uint8_t>(rng());
    // Only 4-bit and 8-bit bitmaps get a random table. A 1-bit bitmap keeps its default two
    // entries.
    if (bits == 4 || bits == 8)
        for (int i = 0; i < (1 << bits); ++i)
            dib.ColorTable()[i] = RgbQuad{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                                          static_cast<uint8_t>(rng()), 0};
    return dib;
}

TEST(DibTest, RowReaderGivesExactlyThePerPixelIntensities) {
    std::mt19937 rng(7);
    using Ch = DibRowReader::Channel;
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        Dib dib = RandomDib(bits, 13, 4, rng);
        for (Ch ch : {Ch::Red, Ch::Green, Ch::Blue, Ch::Gray}) {
            DibRowReader reader(dib, ch);
            std::vector<double> row(13);
            for (int r = 0; r < 4; ++r) {
                reader.Read(r, row.data());
                for (int c = 0; c < 13; ++c) {
                    RGBInten v = dib.PixelInten(c, r);
                    double expected = ch == Ch::Red     ? v.r
                                      : ch == Ch::Green ? v.g
                                      : ch == Ch::Blue  ? v.b
                                                        : 0.3 * v.r + 0.59 * v.g + 0.11 * v.b;
                    // The reader must match PixelInten exactly, not just within a tolerance. Grey
                    // is 0.3·r + 0.59·g + 0.11·b.
                    ASSERT_EQ(row[c], expected) << bits << " bits, row " << r << " col " << c;
                }
            }
        }
    }
}

TEST(DibTest, RowWriterMatchesPerPixelWritesAndRefusesOnceForWideDepths) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(-0.1, 1.1);  // out-of-range values clamp
    for (int bits : {1, 4, 8, 24}) {
        Dib byRow = RandomDib(bits, 9, 3, rng);
        Dib byPixel = byRow;
        // The copy is written pixel by pixel with the same values, so the packed forms must match
        // byte for byte.
        DibRowWriter writer(byRow);
        for (int r = 0; r < 3; ++r) {
            std::vector<double> red(9), green(9), blue(9);
            for (int c = 0; c < 9; ++c) {
                red[c] = unit(rng), green[c] = unit(rng), blue[c] = unit(rng);
                byPixel.SetPixelInten(c, r, red[c], green[c], blue[c]);
            }
            ASSERT_TRUE(writer.Write(r, red.data(), green.data(), blue.data()));
        }
        EXPECT_EQ(PackDib(byRow), PackDib(byPixel)) << bits;
    }
    RecordingMessageSink sink;
    Dib wide;
    ASSERT_TRUE(wide.CreateBlank(2, 2, 32));
    DibRowWriter writer(wide);
    double v[2] = {1, 1};
    // A 32-bit bitmap is refused on every row, but only the first refusal posts a message.
    EXPECT_FALSE(writer.Write(0, v, v, v));
    EXPECT_FALSE(writer.Write(1, v, v, v));
    EXPECT_EQ(sink.Messages().size(), 1u);
}

TEST(DibTest, RgbBytesOfARowAtEveryDepth) {
    Dib sixteen;
    ASSERT_TRUE(sixteen.CreateBlank(2, 1, 16));
    // The little-endian bytes FF 7F give 0x7FFF, with every five-bit field at 31, which is white.
    sixteen.Bits()[0] = 0xFF, sixteen.Bits()[1] = 0x7F;  // 0x7FFF: white
    // 0x0400 has 1 in the red field, and 1 of 31 scaled to 255 gives 8.
    sixteen.Bits()[2] = 0x00, sixteen.Bits()[3] = 0x04;  // 0x0400: red 1/31
    uint8_t rgb[6];
    sixteen.ReadRgbBytes(0, rgb);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 6), (std::vector<int>{255, 255, 255, 8, 0, 0}));

    Dib one;
    ASSERT_TRUE(one.CreateBlank(2, 1, 1));
    // The highest bit is column 0, so 0x40 sets column 1, which reads as white through the default
    // table.
    one.Bits()[0] = 0x40;  // column 1 set
    one.ReadRgbBytes(0, rgb);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 6), (std::vector<int>{0, 0, 0, 255, 255, 255}));

    Dib bgr;
    ASSERT_TRUE(bgr.CreateBlank(1, 1, 24));
    bgr.Bits()[0] = 1, bgr.Bits()[1] = 2, bgr.Bits()[2] = 3;
    bgr.ReadRgbBytes(0, rgb);
    // Stored bytes 1, 2, 3 are blue, green, red, so the RGB output reverses them.
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{3, 2, 1}));
}

}  // namespace
}  // namespace orvane
