// Masking and grey conversion of images.
#include "operations/ImageCropOperations.h"

#include <gtest/gtest.h>

#include "OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::PixelBytes;
using test::Rgb;

// Masks everything with x below a limit.
class LeftOf : public IMask {
public:
    LeftOf(double limit, bool empty = false) : limit_(limit), empty_(empty) {}
    // Points on the limit itself are not masked, because the comparison is strict.
    bool IsMasked(XYPoint p) const override { return p.x < limit_; }
    // The empty flag lets a test present a mask that reports no content whatever its limit.
    bool IsEmpty() const override { return empty_; }

private:
    double limit_;
    bool empty_;
};

TEST(ImageCropOperationsTest, MaskBlackensExcludedPixelsAtEveryDepth) {
    Image rgb = test::MakeRgbImage(3, 2, [](int, int c) { return Rgb{200, 100 + c, 50}; });
    Image grey = test::MakeGreyImage(3, 2, [](int, int c) { return 90 + c; });
    Image sixteen;
    sixteen.GetDib().CreateBlank(3, 2, 16);
    // Two bytes of the first row of the 16-bit image are set, so there is something for the mask
    // to clear.
    sixteen.GetDib().Row(0)[0] = sixteen.GetDib().Row(0)[2] = 0xFF;
    test::RecordingLongOperation op;
    for (Image* image : {&rgb, &grey, &sixteen}) {
        // Pixel centres 0.5 and 1.5 lie below 1.7 and are masked; centre 2.5 is not.
        ASSERT_TRUE(ImageCropOperations(*image).ApplyMask(op, LeftOf(1.7)));  // columns 0, 1
        EXPECT_EQ(image->GetRInten({0.5, 0.5}), 0.0);
        EXPECT_EQ(image->GetGInten({1.5, 1.5}), 0.0);
    }
    EXPECT_EQ(PixelBytes(rgb, 1, 2).g, 102);
    EXPECT_EQ(PixelBytes(grey, 0, 2).g, 92);
    EXPECT_EQ(op.texts.back(), "Masking...");
    // An empty mask makes ApplyMask return false and leaves the image alone; column 2 keeps its
    // red 200 although the limit 10 would cover it.
    EXPECT_FALSE(ImageCropOperations(rgb).ApplyMask(op, LeftOf(10, true)));
    EXPECT_EQ(PixelBytes(rgb, 0, 2).r, 200);
}

TEST(ImageCropOperationsTest, GreyIsTheWeightedSumOfTheChannels) {
    Image image = test::MakeRgbImage(2, 1, [](int, int c) {
        return c ? Rgb{255, 255, 255} : Rgb{100, 200, 50};
    });
    test::RecordingLongOperation op;
    ImageCropOperations(image).ConvertToGrayscale(op);
    // The grey level is 0.3 R + 0.59 G + 0.11 B on intensities in [0, 1], truncated to a byte.
    const int g =
        static_cast<int>((0.3 * 100 / 255.0 + 0.59 * 200 / 255.0 + 0.11 * 50 / 255.0) * 255.0);
    EXPECT_EQ(PixelBytes(image, 0, 0).r, g);
    EXPECT_EQ(PixelBytes(image, 0, 0).g, g);
    EXPECT_EQ(PixelBytes(image, 0, 0).b, g);
    // White is allowed 254, since the weighted sum of 1s can fall just short of 1 before
    // truncation.
    EXPECT_GE(PixelBytes(image, 0, 1).r, 254);
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Converting to grayscale..."}));
    Image sixteen;
    sixteen.GetDib().CreateBlank(1, 1, 16);
    ImageCropOperations(sixteen).ConvertToGrayscale(op);
    // A 16-bit image is converted to 24 bits along with the grey conversion.
    EXPECT_EQ(sixteen.Bitmap().BitsPerPixel(), 24);
}

}  // namespace
}  // namespace orvane
