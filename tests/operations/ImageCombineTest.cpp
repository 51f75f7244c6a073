// Pixel-wise maximum, minimum and median of images.
#include "operations/ImageCombine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::MakeRgbImage;
using test::PixelBytes;
using test::Rgb;

// The list holds pointers into images, so the vector must outlive the list and must not reallocate
// while it is in use.
std::vector<const IImage*> Pointers(const std::vector<Image>& images) {
    std::vector<const IImage*> list;
    for (const Image& image : images) list.push_back(&image);
    return list;
}

TEST(ImageCombineTest, ListResultsPerChannelAtOnePixel) {
    // Green intensities 0.2, 0.9 and 0.5 (as bytes 51, 230, 128).
    std::vector<Image> images;
    for (int g : {51, 230, 128})
        images.push_back(MakeRgbImage(2, 1, [g](int, int c) { return Rgb{c, g, 255 - g}; }));
    Image maximum, minimum, median;
    images[0].SetNotes("first");
    test::RecordingLongOperation op;
    ASSERT_TRUE(ListMaximum(Pointers(images), maximum, op));
    // The recording operation gathers every progress text; after three calls the last one is the
    // median's.
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Calculating maximum..."}));
    ASSERT_TRUE(ListMinimum(Pointers(images), minimum, op));
    ASSERT_TRUE(ListMedian(Pointers(images), median, op));
    EXPECT_EQ(op.texts.back(), "Calculating median...");
    EXPECT_EQ(maximum.GetGInten({0.5, 0.5}), 230 / 255.0);
    EXPECT_EQ(minimum.GetGInten({0.5, 0.5}), 51 / 255.0);
    EXPECT_EQ(median.GetGInten({0.5, 0.5}), 128 / 255.0);
    // Column 1's blues are 204, 25 and 127; sorted, the median is 127.
    EXPECT_EQ(median.GetBInten({1.5, 0.5}), 127 / 255.0);
    // The result takes the notes of the first image in the list.
    EXPECT_EQ(maximum.GetNotes(), "first");
}

// Per-pixel reference: the values of one channel, reduced as the Stats record would.
uint8_t ReferenceByte(std::vector<double> v, int kind) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    // For an even count the median is the mean of the two middle values; for an odd count both
    // indices name the same value.
    double x = kind == 0 ? v.back() : kind == 1 ? v.front() : (v[n / 2] + v[(n - 1) / 2]) * 0.5;
    // The cast truncates, so the reference rounds down exactly as a byte conversion of the
    // combined intensity would.
    return static_cast<uint8_t>(x * 255.0);
}

TEST(ImageCombineTest, ByteRowsAndSampledPathsAgreeWithTheStatsRule) {
    std::mt19937 random(7);
    // Even counts (2, 4) test the averaged median and odd counts (5, 9) the single middle value.
    for (int n : {2, 4, 5, 9}) {
        std::vector<Image> images;
        for (int k = 0; k < n; ++k)
            images.push_back(MakeRgbImage(5, 3, [&](int, int) {
                return Rgb{static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                           static_cast<int>(random() % 256)};
            }));
        // The same pictures, one with a transform that differs only in its display scale: it
        // maps every pixel to itself but cannot be read row by row.
        std::vector<Image> sampled = images;
        // A display scale changes no pixel position but makes the transforms differ, which forces
        // the per-pixel sampling path instead of direct byte rows.
        sampled[1].GetTransform2D().xScale = 2.0;
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind);
            Image fast, slow;
            NullLongOperation op;
            auto run = kind == 0 ? ListMaximum : kind == 1 ? ListMinimum : ListMedian;
            // Both paths must reproduce the same byte per channel as the reference, so the fast
            // row path and the sampled path cannot drift apart.
            ASSERT_TRUE(run(Pointers(images), fast, op));
            ASSERT_TRUE(run(Pointers(sampled), slow, op));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 5; ++c) {
                    std::vector<double> red, green, blue;
                    for (const Image& image : images) {
                        RGBInten v = image.Bitmap().PixelInten(c, r);
                        red.push_back(v.r);
                        green.push_back(v.g);
                        blue.push_back(v.b);
                    }
                    uint32_t expected =
                        MakeColor(ReferenceByte(red, kind), ReferenceByte(green, kind),
                                  ReferenceByte(blue, kind));
                    auto color = [&](const Image& im) {
                        Rgb b = PixelBytes(im, r, c);
                        return MakeColor(b.r, b.g, b.b);
                    };
                    EXPECT_EQ(color(fast), expected);
                    EXPECT_EQ(color(slow), expected);
                }
        }
    }
}

TEST(ImageCombineTest, OtherImageIsSampledThroughTheIntrinsicPlaneAndIsWhiteOutside) {
    Image target = MakeRgbImage(3, 1, [](int, int c) { return Rgb{10 * c, 100, 200}; });
    Image other = MakeRgbImage(3, 1, [](int, int c) { return Rgb{50, 50 + c, 50}; });
    // a[2] is the x translation, so the other image is shifted one pixel right in the intrinsic
    // plane.
    other.GetTransform2D().a[2] = 1.0;  // other column c sits under target column c + 1
    other.GetTransform2D().UpdateInverse();
    NullLongOperation op;
    Image low = target;
    // The minimum is taken into a copy, so the later maximum still starts from the original
    // target.
    ASSERT_TRUE(MinimumImage(low, other, op));
    // Column 0 has no partner: white, so the target's own colour stays.
    EXPECT_EQ(PixelBytes(low, 0, 0).r, 0);
    EXPECT_EQ(PixelBytes(low, 0, 0).g, 100);
    // Column 1 pairs target (10, 100, 200) with other column 0 (50, 50, 50); column 2 pairs (20,
    // 100, 200) with (50, 51, 50), giving green 51 and red 20.
    EXPECT_EQ(PixelBytes(low, 0, 1).g, 50);
    EXPECT_EQ(PixelBytes(low, 0, 2).g, 51);
    EXPECT_EQ(PixelBytes(low, 0, 2).r, 20);
    ASSERT_TRUE(MaximumImage(target, other, op));
    // White outside the other image leaves the target unchanged under the minimum but turns every
    // channel to 255 under the maximum.
    EXPECT_EQ(PixelBytes(target, 0, 0).b, 255);
    EXPECT_EQ(PixelBytes(target, 0, 2).r, 50);
}

TEST(ImageCombineTest, CancellingLeavesTheTargetAsItWas) {
    Image target = MakeRgbImage(2, 3, [](int r, int c) { return Rgb{r, c, 0}; });
    Image other = MakeRgbImage(2, 3, [](int, int) { return Rgb{255, 255, 255}; });
    const Image before = target;
    test::RecordingLongOperation op;
    // cancelAfter = 1 makes the operation report cancellation on an early poll, before the whole
    // image is done.
    op.cancelAfter = 1;
    EXPECT_FALSE(MaximumImage(target, other, op));
    EXPECT_EQ(PackDib(target.Bitmap()), PackDib(before.Bitmap()));
    Image output = before;
    // Clearing the poll count re-arms the same cancellation for the list median.
    op.polls = 0;
    std::vector<Image> list = {other, other};
    EXPECT_FALSE(ListMedian(Pointers(list), output, op));
    EXPECT_EQ(PackDib(output.Bitmap()), PackDib(before.Bitmap()));
}

TEST(ImageCombineTest, SixteenBitTargetBecomesTwentyFourBit) {
    Image target;
    // The blank 16-bit target has no colours set, so the maximum simply takes the other image's
    // colour.
    target.GetDib().CreateBlank(2, 1, 16);
    Image other = MakeRgbImage(2, 1, [](int, int) { return Rgb{255, 0, 255}; });
    NullLongOperation op;
    ASSERT_TRUE(MaximumImage(target, other, op));
    // The result is stored at 24 bits per pixel whatever the target's depth was.
    EXPECT_EQ(target.Bitmap().BitsPerPixel(), 24);
    EXPECT_EQ(PixelBytes(target, 0, 1).r, 255);
    EXPECT_EQ(PixelBytes(target, 0, 1).g, 0);
}

}  // namespace
}  // namespace orvane
