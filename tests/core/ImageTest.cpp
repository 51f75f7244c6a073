// Tests of the image: intensities at points, writes, copies and extents.
#include "core/Image.h"

#include <gtest/gtest.h>

#include "platform/Messages.h"

namespace orvane {
namespace {

TEST(ImageTest, SettingAOneBitPixelWhiteSetsItsBitInTheStoredRow) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(3, 2, 1));
    // Three one-bit pixels fit in one byte, yet each stored row takes four bytes, so the second
    // stored row starts at byte 4.
    EXPECT_EQ(image.GetDib().Stride(), 4u);
    image.SetRGBInten({1.5, 1.5}, 1.0, 1.0, 1.0);  // column 1, row 1
    // Row 1 of two is stored first; column 1 is bit 6 of the row's first byte.
    EXPECT_EQ(image.GetDib().Bits()[0], 0x40);
    // Byte 4 begins the other stored row, which is row 0 here and must stay clear.
    EXPECT_EQ(image.GetDib().Bits()[4], 0x00);
    // Reading back a set bit gives full white in all three channels.
    EXPECT_EQ(image.GetRGBInten({1.5, 1.5}), (RGBInten{1, 1, 1}));
}

TEST(ImageTest, OneBitThresholdIsStrictlyAboveOneHalf) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(1, 1, 1));
    // The pixel is set first so that writing exactly 0.5 has to clear a set bit, not just leave a
    // blank one.
    image.SetRGBInten({0, 0}, 1.0, 1.0, 1.0);
    image.SetRGBInten({0, 0}, 0.5, 0.5, 0.5);
    EXPECT_EQ(image.GetDib().GetPixelData(0, 0), 0);
    image.SetRGBInten({0, 0}, RGBInten{0.0, 0.9, 0.0});  // 0.59 · 0.9 = 0.531
    EXPECT_EQ(image.GetDib().GetPixelData(0, 0), 1);
}

// The sink records any message sent while the test runs; none may be sent.
TEST(ImageTest, PointsOutsideReadAsZeroOrWhiteAndAreNotWritten) {
    RecordingMessageSink sink;
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(2, 2, 24));
    // −0.5 floors to column −1, so it is outside although truncation would give 0; 2 is one past
    // the last column or row of this 2×2 image.
    for (XYPoint p : {XYPoint{-1, 0}, XYPoint{-0.5, 0}, XYPoint{2, 0}, XYPoint{0, 2}}) {
        // Outside the grid the colour reads as white, while each single channel and the weighted
        // intensity read as zero.
        EXPECT_EQ(image.GetRGBInten(p), (RGBInten{1, 1, 1}));
        EXPECT_EQ(image.GetRInten(p), 0.0);
        EXPECT_EQ(image.GetGInten(p), 0.0);
        EXPECT_EQ(image.GetBInten(p), 0.0);
        EXPECT_EQ(image.GetInten(p), 0.0);
        EXPECT_FALSE(image.IsInside(p));
        image.SetRGBInten(p, 1, 1, 1);
    }
    // The blank 24-bit image is checked to be all zero bytes, so any write that landed despite the
    // point being outside would show up here.
    for (size_t i = 0; i < image.GetDib().ImageSize(); ++i) EXPECT_EQ(image.GetDib().Bits()[i], 0);
    // Dropping out-of-range writes sends nothing to the message sink.
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(ImageTest, PointsAddressPixelsByFloorWithTheTinyToleranceBelowIntegers) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(3, 1, 24));
    // Only column 2 is red, so the red intensity shows which column a point resolves to.
    image.GetDib().SetColor(2, 0, MakeColor(255, 0, 0));
    EXPECT_EQ(image.GetRInten({2 - 1e-11, 0}), 1.0);  // counts as 2
    EXPECT_EQ(image.GetRInten({2 - 1e-9, 0}), 0.0);   // column 1
    // 2.999 and 0.999 floor to column 2, row 0.
    EXPECT_EQ(image.GetRInten({2.999, 0.999}), 1.0);
    EXPECT_TRUE(image.IsInside(2, 0));
    EXPECT_FALSE(image.IsInside(3, 0));
    // ToIndex floors, so −0.5 gives −1, not the 0 that truncation would give.
    EXPECT_EQ(image.ToIndex(-0.5), -1);
}

TEST(ImageTest, SixteenBitFieldsScaleToThirtyOneSteps) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(2, 1, 16));
    uint8_t* bits = image.GetDib().Bits();
    // Little-endian bytes make pixel 0 0x7FFF, with each five-bit field at its maximum of 31,
    // which reads as 1.0 in every channel.
    bits[0] = 0xFF, bits[1] = 0x7F;  // 0x7FFF
    // 0x0400 sets only the lowest bit of bits 10 to 14, the field read as red: 1 of 31 steps, with
    // green and blue zero.
    bits[2] = 0x00, bits[3] = 0x04;  // 0x0400
    EXPECT_EQ(image.GetRGBInten({0, 0}), (RGBInten{1, 1, 1}));
    EXPECT_DOUBLE_EQ(image.GetRInten({1, 0}), 1.0 / 31.0);
    EXPECT_EQ(image.GetGInten({1, 0}), 0.0);
    EXPECT_EQ(image.GetBInten({1, 0}), 0.0);
}

TEST(ImageTest, IntensityWeighsRedGreenAndBlue) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(1, 1, 24));
    image.SetRGBInten({0, 0}, 1.0, 1.0, 0.0);
    // Red weighs 0.3 and green 0.59; blue is zero here, so its weight drops out.
    EXPECT_DOUBLE_EQ(image.GetInten({0, 0}), 0.3 + 0.59);
    // 24 bits store truncated bytes.
    image.SetRGBInten({0, 0}, 0.999, 0.5, 0.1);
    // 0.999 · 255 = 254.7 → 254, 0.5 · 255 = 127.5 → 127, 0.1 · 255 = 25.5 → 25; red sits in bits
    // 16 to 23 and blue in the low byte.
    EXPECT_EQ(image.GetDib().GetPixelData(0, 0), 254 << 16 | 127 << 8 | 25);
}

TEST(ImageTest, EightBitIntensitiesComeFromTheTable) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(1, 1, 8));
    image.GetDib().Bits()[0] = 9;  // (240, 202, 166)
    // (0.5, 0.5) lies inside the single pixel; each channel is the table entry divided by 255.
    RGBInten v = image.GetRGBInten({0.5, 0.5});
    EXPECT_DOUBLE_EQ(v.r, 240 / 255.0);
    EXPECT_DOUBLE_EQ(v.g, 202 / 255.0);
    EXPECT_DOUBLE_EQ(v.b, 166 / 255.0);
}

TEST(ImageTest, CloneAndCopyAreDeepAndCarryTheCoordinateData) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(4, 3, 8));
    image.SetNotes("n");
    image.CoordinateData().AddGroup({{1, 2}}, {"A", true});
    image.GetTransform2D().Scale(2, -2);
    // Clone and the copy constructor are both checked through the IImage interface.
    std::unique_ptr<IImage> clone = image.Clone();
    Image copy = image;
    for (IImage* other : {clone.get(), static_cast<IImage*>(&copy)}) {
        EXPECT_EQ(other->GetNotes(), "n");
        EXPECT_EQ(other->GetFiducialGroups(), image.GetFiducialGroups());
        EXPECT_EQ(other->GetFiducialLabels(), image.GetFiducialLabels());
        EXPECT_EQ(other->GetTransform2D(), image.GetTransform2D());
        EXPECT_EQ(other->GetSize(), (GridSize{4, 3}));
        // Writing into each copy's pixels must leave the source untouched; this is checked after
        // the loop.
        other->GetDib().Bits()[0] = 5;
    }
    EXPECT_EQ(image.GetDib().Bits()[0], 0);
    image.CopyFrom(image);  // copying onto itself keeps everything
    EXPECT_EQ(image.GetSize(), (GridSize{4, 3}));
}

TEST(ImageTest, SizeAndExtentsOfAnImage) {
    Image empty;
    // An image with no pixels has zero size, contains no point and reads as white.
    EXPECT_EQ(empty.GetSize(), (GridSize{0, 0}));
    EXPECT_FALSE(empty.IsInside(0, 0));
    EXPECT_EQ(empty.GetRGBInten({0, 0}), (RGBInten{1, 1, 1}));

    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(4, 3, 24));
    // Scale(1, −1) flips y, so the far corner at pixel (4, 3) maps to (4, −3).
    image.GetTransform2D().Scale(1, -1);
    XYPoint topLeft, bottomRight;
    image.GetExtents(topLeft, bottomRight);
    EXPECT_EQ(topLeft, (XYPoint{0, 0}));
    EXPECT_EQ(bottomRight, (XYPoint{4, -3}));
}

}  // namespace
}  // namespace orvane
