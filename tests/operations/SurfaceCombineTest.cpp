// Pixel-wise sum, difference, maximum and minimum of two surfaces.
#include "operations/SurfaceCombine.h"

#include <gtest/gtest.h>

#include "OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::MakeSurface;
using test::Values;
using test::X;

TEST(SurfaceCombineTest, AddingASurfaceToItselfDoublesEveryValidValue) {
    Surface s = MakeSurface({{1, X, 3}, {-4, 5, X}});
    NullLongOperation op;
    AddSurface(s, s, op);
    EXPECT_EQ(Values(s), (std::vector<double>{2, X, 6, -8, 10, X}));
    EXPECT_EQ(s.GetStats().count, 4);
    EXPECT_EQ(s.GetStats().max, 10);
}

TEST(SurfaceCombineTest, HeightsAreCombinedInTheTargetsStoredUnits) {
    // The same heights stored once with scale 1 and once with scale 1000.
    Surface target = MakeSurface({{1, 2}, {3, X}});
    Surface other = MakeSurface({{1000, 2000}, {X, 4000}});
    other.GetTransform1D().SetIntrinsic(1000.0, "um");
    NullLongOperation op;
    Surface difference = target;
    SubtractSurface(difference, other, op);
    EXPECT_EQ(Values(difference), (std::vector<double>{0, 0, X, X}));

    // Equal heights keep the other's value converted; otherwise the larger (smaller) one.
    Surface a = MakeSurface({{5, 1, 2}});
    Surface b = MakeSurface({{5000, 3000, 1000}});
    b.GetTransform1D().SetIntrinsic(1000.0, "um");
    Surface maximum = a, minimum = a;
    MaximumSurface(maximum, b, op);
    MinimumSurface(minimum, b, op);
    EXPECT_EQ(Values(maximum), (std::vector<double>{5, 3, 2}));
    EXPECT_EQ(Values(minimum), (std::vector<double>{5, 1, 1}));
}

TEST(SurfaceCombineTest, PixelsArePairedThroughTheIntrinsicPlaneWithoutRegridding) {
    // The other grid starts 1.5 pixels to the right: target column c meets other column
    // ⌊c + 0.5 − 1.5⌋ = c − 1; column 0 falls outside and becomes invalid.
    Surface target = MakeSurface({{10, 20, 30, 40}});
    Surface other = MakeSurface({{1, 2, 3, 4}});
    test::SetAffine(other.GetTransform2D(), 1, 0, 1.5, 0, 1, 0);
    test::RecordingLongOperation op;
    AddSurface(target, other, op);
    EXPECT_EQ(Values(target), (std::vector<double>{X, 21, 32, 43}));
    EXPECT_EQ(target.Cols(), 4);
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Adding..."}));
    EXPECT_EQ(op.percents, (std::vector<int>{100}));
    EXPECT_GE(op.ends, 1);
}

TEST(SurfaceCombineTest, ReportsTheShareOfRowsDone) {
    Surface target = MakeSurface(3, 2, [](int, int) { return 1.0; });
    test::RecordingLongOperation op;
    MinimumSurface(target, target, op);
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Calculating minimum..."}));
    EXPECT_EQ(op.percents, (std::vector<int>{0, 50, 100}));
}

TEST(SurfaceCombineTest, AZeroHeightScaleNeverStoresAnInfinity) {
    Surface target = MakeSurface({{1, 2}});
    Surface other = MakeSurface({{1, 2}});
    other.GetTransform1D().intrinsicScale = 0.0;
    NullLongOperation op;
    AddSurface(target, other, op);
    EXPECT_EQ(Values(target), (std::vector<double>{X, X}));
    EXPECT_EQ(target.GetStats().count, 0);
}

}  // namespace
}  // namespace orvane
