// Image stitching: channel offsets, grid growth, merge, overlays and cancellation.
#include "operations/ImageStitch.h"

#include <gtest/gtest.h>

#include "OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::MakeRgbImage;
using test::PixelBytes;
using test::Rgb;

void PlaceAt(Image& image, double dx, double dy) {
    Transform2D& t = image.GetTransform2D();
    // Only the translation entries are set, so the image keeps unit pixels and is moved by (dx,
    // dy) in the intrinsic plane.
    t.a = {1, 0, dx, 0, 1, dy};
    t.UpdateInverse();
}

struct Overlays {
    PixelOverlay red, green, blue;
};

// Unpacks the overlay triple for StitchImage, which records each channel's values per output
// pixel.
bool Stitch(Image& target, const Image& source, Overlays& o, ILongOperation& op) {
    return StitchImage(target, source, o.red, o.green, o.blue, op);
}

TEST(ImageStitchTest, IdenticalSourceKeepsEveryColourButMakesTwentyFourBits) {
    Image target = test::MakeGreyImage(3, 2, [](int r, int c) { return 40 * r + 50 * c; });
    // The fiducial group shows that stitching keeps the target's coordinate data.
    target.CoordinateData().AddGroup({{1, 1}}, {"f", false});
    Image source = target;
    Overlays o;
    test::RecordingLongOperation op;
    ASSERT_TRUE(Stitch(target, source, o, op));
    EXPECT_EQ(target.Bitmap().BitsPerPixel(), 24);
    EXPECT_EQ(target.GetSize(), (GridSize{3, 2}));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(PixelBytes(target, r, c).g, 40 * r + 50 * c);
    EXPECT_EQ(target.GetFiducialGroups()[0][0], (XYPoint{1, 1}));
    EXPECT_EQ(target.GetTransform2D(), source.GetTransform2D());
    // Both images cover pixel (1, 2), so the green overlay holds two values there.
    EXPECT_EQ(o.green.Count(o.green.Index(1, 2)), 2);
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Registering Points...", "Stitching..."}));
}

TEST(ImageStitchTest, ChannelOffsetsAlignABrighterSource) {
    auto level = [](double x) { return static_cast<int>(20 + 10 * x); };
    Image target = MakeRgbImage(4, 1, [&](int, int c) { return Rgb{level(c), 100, 10}; });
    // The source sees the same scene 51 levels (0.2) brighter, placed two pixels right.
    Image source = MakeRgbImage(4, 1, [&](int, int c) { return Rgb{level(c + 2) + 51, 151, 61}; });
    PlaceAt(source, 2, 0);
    Overlays o;
    NullLongOperation op;
    ASSERT_TRUE(Stitch(target, source, o, op));
    // A four-pixel source placed two pixels right extends the four-pixel target to six columns.
    ASSERT_EQ(target.GetSize(), (GridSize{6, 1}));
    for (int c = 0; c < 6; ++c) {
        EXPECT_NEAR(PixelBytes(target, 0, c).r, level(c), 1) << c;
        EXPECT_NEAR(PixelBytes(target, 0, c).g, 100, 1) << c;
        // Blue 10 − 0.2 would be negative in the source's own area; here it is 61 − 51.
        EXPECT_NEAR(PixelBytes(target, 0, c).b, 10, 1) << c;
    }
    // Dark source pixels are not pushed below black.
    Image dark = MakeRgbImage(2, 1, [](int, int c) {
        return c ? Rgb{100, 100, 100} : Rgb{180, 180, 180};
    });
    Image darker = MakeRgbImage(2, 1, [](int, int c) {
        return c ? Rgb{25, 25, 25} : Rgb{255, 255, 255};
    });
    PlaceAt(darker, 1, 0);  // overlap: dark column 1 (100) with darker column 0 (255): offset 155
    Overlays p;
    ASSERT_TRUE(Stitch(dark, darker, p, op));
    EXPECT_EQ(PixelBytes(dark, 0, 2).r, 0);  // 25 − 155 clamps to 0
}

// The source sits diagonally, so the grown 4 × 4 grid has two corners covered by neither image.
TEST(ImageStitchTest, DiagonalImagesLeaveUncoveredCornersBlack) {
    Image target = MakeRgbImage(2, 2, [](int, int) { return Rgb{200, 200, 200}; });
    Image source = MakeRgbImage(2, 2, [](int, int) { return Rgb{90, 90, 90}; });
    PlaceAt(source, 2, 2);
    target.CoordinateData().AddGroup({{0.5, 0.5}}, {"f", false});
    Overlays o;
    NullLongOperation op;
    ASSERT_TRUE(Stitch(target, source, o, op));
    ASSERT_EQ(target.GetSize(), (GridSize{4, 4}));
    EXPECT_EQ(PixelBytes(target, 0, 3).r, 0);
    EXPECT_EQ(PixelBytes(target, 3, 0).g, 0);
    EXPECT_EQ(PixelBytes(target, 0, 0).r, 200);
    EXPECT_EQ(PixelBytes(target, 3, 3).b, 90);  // no overlap: no offset
    // A source up and to the left moves the origin.
    Image left = MakeRgbImage(1, 1, [](int, int) { return Rgb{1, 2, 3}; });
    PlaceAt(left, -1.5, -1);
    // The same overlays are reused; the stitch also moves the target's fiducials and transform by
    // the growth to the left and up.
    ASSERT_TRUE(Stitch(target, left, o, op));
    EXPECT_EQ(target.GetSize(), (GridSize{6, 5}));
    // The fiducial (0.5, 0.5) moves by two columns and one row, the space added for the new image.
    EXPECT_EQ(target.GetFiducialGroups()[0][0], (XYPoint{2.5, 1.5}));
    XYPoint origin = target.GetTransform2D().ToIntrinsic({2, 1});
    EXPECT_EQ(origin, (XYPoint{0, 0}));
}

TEST(ImageStitchTest, ListOfIdenticalImagesHasNoSpread) {
    Image frame = MakeRgbImage(3, 2, [](int r, int c) { return Rgb{10 * c, 20 * r, 77}; });
    Image shifted = frame;
    PlaceAt(shifted, 1, 0);
    // The frame twice and the copy shifted one pixel right make a stitched grid four columns wide.
    std::vector<const IImage*> list = {&frame, &frame, &shifted};
    Image stitched;
    Overlays o;
    test::RecordingLongOperation op;
    ASSERT_TRUE(StitchImageList(stitched, list, o.red, o.green, o.blue, op));
    EXPECT_EQ(op.texts.front(), "Stitching...");
    EXPECT_EQ(stitched.GetSize(), (GridSize{4, 2}));
    Image rms, pv;
    OverlayRmsImage(o.red, o.green, o.blue, rms);
    OverlayPvImage(o.red, o.green, o.blue, pv);
    ASSERT_EQ(rms.GetSize(), (GridSize{4, 2}));
    // Columns 1 and 2 hold three values: the frame twice and the shifted frame, whose red
    // ramp the offset (−10 levels) brings onto the same values. Column 3 has one.
    EXPECT_EQ(o.red.Count(o.red.Index(0, 1)), 3);
    EXPECT_EQ(o.red.Count(o.red.Index(1, 3)), 1);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            // The channel sums are zero at every pixel, so all values at each pixel agree after
            // the offsets, whatever their count.
            EXPECT_EQ(PixelBytes(rms, r, c).r + PixelBytes(rms, r, c).g + PixelBytes(rms, r, c).b,
                      0);
            EXPECT_EQ(PixelBytes(pv, r, c).r + PixelBytes(pv, r, c).g + PixelBytes(pv, r, c).b, 0);
        }
    // Column 3 comes only from the shifted frame's column 2 (red 20) and carries the ramp on by 10
    // per column to 30.
    EXPECT_EQ(PixelBytes(stitched, 0, 3).r, 30);
    EXPECT_EQ(pv.Bitmap().BitsPerPixel(), 24);
}

TEST(ImageStitchTest, CancellingInEitherStageLeavesTheTargetAlone) {
    Image target = test::MakeGreyImage(4, 4, [](int r, int c) { return 10 * r + c; });
    Image source = MakeRgbImage(4, 4, [](int, int) { return Rgb{9, 9, 9}; });
    PlaceAt(source, 2, 2);
    const std::string before = PackDib(target.Bitmap());
    // Cancelling at the first poll, in the registration stage and in the stitching stage must all
    // leave the bitmap and the identity transform untouched.
    for (int polls : {0, 2, 5}) {
        SCOPED_TRACE(polls);
        Overlays o;
        test::RecordingLongOperation op;
        op.cancelAfter = polls;
        EXPECT_FALSE(Stitch(target, source, o, op));
        EXPECT_EQ(PackDib(target.Bitmap()), before);
        EXPECT_EQ(target.GetTransform2D(), Transform2D());
        // Even a cancelled run must close its progress at least once.
        EXPECT_GE(op.ends, 1);
    }
    std::vector<const IImage*> list = {&source, &target, &source};
    Image result = MakeRgbImage(1, 1, [](int, int) { return Rgb{1, 1, 1}; });
    result.SetNotes("kept");
    Overlays o;
    test::RecordingLongOperation op;
    // A cancelled list stitch leaves the result's size and notes as they were.
    op.cancelAfter = 8;
    EXPECT_FALSE(StitchImageList(result, list, o.red, o.green, o.blue, op));
    EXPECT_EQ(result.GetSize(), (GridSize{1, 1}));
    EXPECT_EQ(result.GetNotes(), "kept");
}

}  // namespace
}  // namespace orvane
