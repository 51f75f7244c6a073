// Pixel-to-intrinsic transform: mapping both ways, scale and rotation, pixel geometry, and the
// checked interpretation setters of both transforms.
#include "core/Transform2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Transform1D.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// Compares both coordinates with an absolute tolerance of 1e-12, for results that pass through
// trigonometry or a division and so cannot be compared exactly.
void ExpectNear(XYPoint a, XYPoint b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
}

TEST(Transform2DTest, DefaultIsTheIdentityInPixels) {
    Transform2D t;
    EXPECT_EQ(t.ToIntrinsic({3.5, 2}), (XYPoint{3.5, 2}));
    EXPECT_EQ(t.ToPixel({3.5, 2}), (XYPoint{3.5, 2}));
    EXPECT_EQ(t.intrinsicUnits, "pixel width");
    EXPECT_EQ(t.xUnits, "pixels");
    EXPECT_EQ(t.yUnits, "pixels");
    EXPECT_EQ(t.xScale, 1.0);
    EXPECT_FALSE(t.IsRotated());
    EXPECT_TRUE(t.HasSquarePixels());
}

// The six entries are two rows, x' = a[0]x + a[1]y + a[2] and y' = a[3]x + a[4]y + a[5]. Scale(2,
// 3) multiplies the first row by 2 and the second by 3, giving {2, 0, 10, 0, 3, −3}. Then (1, 1)
// maps to (2 + 10, 3 − 3) = (12, 0).
TEST(Transform2DTest, ScaleMultipliesEachRowAndUpdatesTheInverse) {
    Transform2D t;
    t.a = {1, 0, 5, 0, 1, -1};
    // a is a plain array field, so writing it does not touch inverse. UpdateInverse must follow
    // every direct write, or ToPixel keeps using the old map.
    t.UpdateInverse();
    t.Scale(2, 3);
    EXPECT_EQ(t.a, (std::array<double, 6>{2, 0, 10, 0, 3, -3}));
    EXPECT_EQ(t.ToIntrinsic({1, 1}), (XYPoint{12, 0}));
    ExpectNear(t.ToPixel({12, 0}), {1, 1});
}

// A quarter turn takes the x axis onto the y axis. A rotation changes no lengths, so the pixels
// stay square while IsRotated turns true.
TEST(Transform2DTest, RotateQuarterTurnMapsXOntoY) {
    Transform2D t;
    t.Rotate(M_PI / 2);
    ExpectNear(t.ToIntrinsic({1, 0}), {0, 1});
    ExpectNear(t.ToPixel({0, 1}), {1, 0});
    EXPECT_TRUE(t.IsRotated());
    EXPECT_TRUE(t.HasSquarePixels());
}

// Only two of the six inverse entries are checked. inverse[0] is a[4]/det = 1.3/0.99. inverse[2]
// is (a[1]a[5] − a[4]a[2])/det = (1.6 − 3.9)/0.99. It gets a looser tolerance because it comes
// from more operations.
TEST(Transform2DTest, InverseUndoesAGeneralAffineMap) {
    Transform2D t;
    t.a = {0.7, -0.2, 3.0, 0.4, 1.3, -8.0};
    t.UpdateInverse();
    // det = 0.7·1.3 − 0.4·(−0.2) = 0.99
    EXPECT_NEAR(t.inverse[0], 1.3 / 0.99, 1e-15);
    EXPECT_NEAR(t.inverse[2], (-0.2 * -8.0 - 1.3 * 3.0) / 0.99, 1e-14);
    for (XYPoint p : {XYPoint{0, 0}, XYPoint{12.5, -3}, XYPoint{-7, 100}})
        ExpectNear(t.ToPixel(t.ToIntrinsic(p)), p);
}

// Scale leaves a valid inverse. The singular map that follows must not replace it, so ToPixel
// still gives the inverse of the last invertible map.
TEST(Transform2DTest, SingularTransformKeepsThePreviousInverse) {
    Transform2D t;
    t.Scale(2, 4);
    std::array<double, 6> before = t.inverse;
    t.a = {1, 2, 0, 2, 4, 0};  // det = 0
    t.UpdateInverse();
    EXPECT_EQ(t.inverse, before);
}

// The shear case counts as rotated because it has an off-diagonal term. Its width 1/√1.25 is its
// area 1 divided by the length √1.25 of the y edge, and its height 1 is that area divided by the x
// edge's length 1. A collapsed x edge reports 0 for both.
TEST(Transform2DTest, PixelShapeOfScaledRotatedAndShearedGrids) {
    struct Case {
        std::array<double, 6> a;
        bool square;
        bool rotated;
        double width;
        double height;
    } cases[] = {
        {{2, 0, 0, 0, 2, 0}, true, false, 2, 2},
        {{2, 0, 0, 0, 3, 0}, false, false, 2, 3},
        {{1, 0, 0, 0, -1, 0}, true, false, 1, 1},  // y flipped: still square
        {{std::cos(0.3), -std::sin(0.3), 0, std::sin(0.3), std::cos(0.3), 0}, true, true, 1, 1},
        // Shear: the unit pixel becomes a parallelogram of area 1 whose y edge is (0.5, 1).
        {{1, 0.5, 0, 0, 1, 0}, false, true, 1 / std::sqrt(1.25), 1},
        {{0, 0, 0, 0, 1, 0}, false, false, 0, 0},  // x edge collapsed
    };
    for (const Case& c : cases) {
        Transform2D t;
        t.a = c.a;
        t.UpdateInverse();
        // The first two map entries are streamed with each failure so the failing case can be
        // found.
        EXPECT_EQ(t.HasSquarePixels(), c.square) << c.a[0] << " " << c.a[1];
        EXPECT_EQ(t.IsRotated(), c.rotated) << c.a[0] << " " << c.a[1];
        EXPECT_NEAR(t.PixelWidth(), c.width, 1e-12) << c.a[0] << " " << c.a[1];
        EXPECT_NEAR(t.PixelHeight(), c.height, 1e-12) << c.a[0] << " " << c.a[1];
    }
}

// The constructor sets only the unit names and scale factors; the pixel map stays the identity.
TEST(Transform2DTest, ConstructorSetsUnitsAndAnIdentityMap) {
    Transform2D t("mm", 1000, "micron", 0.5, "in");
    EXPECT_EQ(t.intrinsicUnits, "mm");
    EXPECT_EQ(t.xScale, 1000);
    EXPECT_EQ(t.yUnits, "in");
    EXPECT_EQ(t.ToPixel({4, 5}), (XYPoint{4, 5}));
}

// Zero, a negative value and NaN are all refused, so the test must also fail for NaN. Each of the
// six refused calls leaves one message, and the earlier accepted values stay in place.
TEST(Transform2DTest, InterpretationSettersRefuseScalesNotAboveZero) {
    RecordingMessageSink sink;
    Transform2D t;
    ASSERT_TRUE(t.SetXInterpretation(1000, "micron"));
    for (double bad : {0.0, -2.0, std::nan("")}) {
        EXPECT_FALSE(t.SetXInterpretation(bad, "nm"));
        EXPECT_FALSE(t.SetYInterpretation(bad, "nm"));
    }
    EXPECT_EQ(t.xScale, 1000);
    EXPECT_EQ(t.xUnits, "micron");
    EXPECT_EQ(t.yScale, 1);
    EXPECT_EQ(t.yUnits, "pixels");
    EXPECT_EQ(sink.Messages().size(), 6u);
    EXPECT_EQ(sink.Last(), "Error: Scale factor must be > 0.");
}

// Only SetInterpretation checks its scale. SetIntrinsic takes 0 and adds no message, so the count
// stays at one.
TEST(Transform1DTest, InterpretationRefusesZeroButIntrinsicIsUnchecked) {
    RecordingMessageSink sink;
    Transform1D t;
    t.SetInterpretation(1000, "nm");
    EXPECT_FALSE(t.SetInterpretation(0, "nm"));
    EXPECT_EQ(t.interpretScale, 1000);
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"Error: Scale factor must be > 0."}));
    t.SetIntrinsic(0, "odd");
    EXPECT_EQ(t.intrinsicScale, 0);
    EXPECT_EQ(sink.Messages().size(), 1u);
}

}  // namespace
}  // namespace orvane
