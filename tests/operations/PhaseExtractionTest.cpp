// Modulation, phase step, wrapped phase and unwrapping of phase-shifted frames.
#include "operations/PhaseExtraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::MakeGreyImage;
using test::X;
constexpr double kPi = std::numbers::pi;

// The pointers refer into images, so the vector passed in must outlive the returned list; the
// tests pass named vectors for this reason.
std::vector<const IImage*> Pointers(const std::vector<Image>& images) {
    std::vector<const IImage*> list;
    for (const Image& image : images) list.push_back(&image);
    return list;
}

// Phase of column c of the 90° test frames.
double TestPhase(int c) {
    // Columns 0 … 8 run from −3.0 to 2.6 radians, so negative phases must come out wrapped into
    // [0, 2π).
    return -3.0 + 0.7 * c;
}

// Five grey frames with exact 90° steps: level 128 + 100·cos(φ + kπ/2), k = −2 … 2.
std::vector<Image> NinetyDegreeFrames(int width) {
    std::vector<Image> frames;
    for (int k = -2; k <= 2; ++k)
        frames.push_back(MakeGreyImage(width, 2, [k](int, int c) {
            // Levels stay within 28 … 228, and lround makes them whole grey levels.
            return std::lround(128 + 100 * std::cos(TestPhase(c) + k * kPi / 2));
        }));
    return frames;
}

TEST(PhaseExtractionTest, NinetyDegreeFramesGiveThePhaseAndAQuarterTurnStep) {
    std::vector<Image> frames = NinetyDegreeFrames(9);
    // Set only on the first frame; the wrapped surface is expected to carry it.
    frames[0].SetNotes("first frame");
    Surface wrapped, shift;
    test::RecordingLongOperation op;
    ASSERT_TRUE(WrappedPhase(Pointers(frames), wrapped, 0.02, 0.3, op));
    // One progress text, with percents 0 and 100, for the whole run.
    EXPECT_EQ(op.texts, (std::vector<std::string>{"Calculating wrapped phase..."}));
    EXPECT_EQ(op.percents, (std::vector<int>{0, 100}));
    ASSERT_TRUE(PhaseShift(Pointers(frames), shift, op));
    ASSERT_EQ(wrapped.Rows(), 2);
    ASSERT_EQ(wrapped.Cols(), 9);
    for (int c = 0; c < 9; ++c) {
        // Adding 4π makes the argument positive so fmod returns a value in [0, 2π). Column 0 gives
        // −3 + 4π ≈ 9.566, reduced to about 3.283.
        double expected = std::fmod(TestPhase(c) + 4 * kPi, 2 * kPi);
        // Grey levels are whole numbers: the phase is good to about 1/100 of a radian.
        double error = std::remainder(wrapped.Get(1, c) - expected, 2 * kPi);
        EXPECT_NEAR(error, 0.0, 0.02) << c;
        EXPECT_GE(wrapped.Get(1, c), 0.0);
        EXPECT_LT(wrapped.Get(1, c), 2 * kPi);
        // I1 and I5 are the same level (cos(φ − π) = cos(φ + π)), so the step is exactly π/2.
        EXPECT_EQ(shift.Get(1, c), kPi / 2) << c;
    }
    // 2 rows × 9 columns, with every pixel valid.
    EXPECT_EQ(wrapped.GetStats().count, 18);
    EXPECT_EQ(wrapped.GetNotes(), "first frame");
    EXPECT_EQ(wrapped.GetTransform1D().interpUnits, "radian");
    EXPECT_EQ(wrapped.GetTransform1D().intrinsicUnits, "counts");
    EXPECT_EQ(shift.GetTransform1D().interpUnits, "deg");
    // The step surface stores radians and reads in degrees: π/2 shows as 90.
    EXPECT_DOUBLE_EQ(shift.GetTransform1D().Interpret(kPi / 2), 90.0);
}

TEST(PhaseExtractionTest, TallFramesComputedInParallelRowsMatchTheFiveFrameFormula) {
    // Tall enough that rows are shared between threads on a multi-core machine; every row
    // has its own phase, and a band of dark rows fails the intensity threshold.
    const int rows = 300, cols = 7;
    auto level = [](int k, int r, int c) {
        // Returns long so both returns match lround's type. Level 3 is 3/255 ≈ 0.012, below the
        // 0.02 intensity threshold, so rows 140 … 149 come out invalid.
        if (r >= 140 && r < 150) return 3L;
        return std::lround(128 + 100 * std::cos(0.05 * r - 0.4 * c + k * kPi / 2));
    };
    std::vector<Image> frames;
    for (int k = -2; k <= 2; ++k)
        frames.push_back(MakeGreyImage(cols, rows, [&](int r, int c) { return level(k, r, c); }));
    Surface wrapped;
    NullLongOperation op;
    ASSERT_TRUE(WrappedPhase(Pointers(frames), wrapped, 0.02, 0.3, op));
    int64_t valid = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (r >= 140 && r < 150) {
                ASSERT_EQ(wrapped.Get(r, c), X) << r;
                continue;
            }
            double i[5];
            // Grey levels are divided by 255, giving intensities from 0 to 1.
            for (int k = 0; k < 5; ++k) i[k] = level(k - 2, r, c) / 255.0;
            const double d = 2 * i[2] - i[0] - i[4];
            // The five-frame formula atan2(2(I2 − I4), 2I3 − I1 − I5). A zero denominator is
            // replaced by 1e-6, so the reference still gives a finite angle there.
            double phase = std::atan2(2 * (i[1] - i[3]), d == 0.0 ? 1e-6 : d);
            // atan2 returns values in (−π, π]; adding 2π to negatives moves the reference into [0,
            // 2π).
            if (phase < 0) phase += 2 * kPi;
            ASSERT_NEAR(wrapped.Get(r, c), phase, 1e-6) << r << ", " << c;
            ++valid;
        }
    // 300 × 7 pixels minus the 10 dark rows gives 2100 − 70 = 2030 valid.
    EXPECT_EQ(wrapped.GetStats().count, valid);
    // The first pixel of the first row leads the collected values, whichever thread made that row.
    EXPECT_EQ(wrapped.GetStats().values.front(), wrapped.Get(0, 0));
}

TEST(PhaseExtractionTest, WrappedPhaseIsTheSameForEveryDepthThatHoldsTheGreenLevels) {
    // The same green levels in 8-bit grey, 24-bit and 32-bit colour (red and blue other
    // levels, each giving another phase), and mixed depths; an odd width and a band of dark
    // pixels.
    const int rows = 5, cols = 11;
    auto level = [](int k, int r, int c) {
        // Column 4 holds level 2 in every frame, below the intensity threshold, so 5 × 10 = 50
        // pixels stay valid.
        if (c == 4) return 2L;
        return std::lround(128 + 100 * std::cos(0.3 * r - 0.9 * c + k * kPi / 2));
    };
    auto colour = [&](int k, int bits) {
        Image image;
        image.GetDib().CreateBlank(cols, rows, bits);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const int g = static_cast<int>(level(k, r, c));
                // bits / 8 gives 3 bytes per pixel at 24 bits and 4 at 32. Only the first three
                // bytes are written here.
                uint8_t* p = image.GetDib().Row(r) + bits / 8 * c;  // blue, green, red
                p[0] = static_cast<uint8_t>((g * 7 + 13) % 256);
                p[1] = static_cast<uint8_t>(g);
                // Red and blue get levels derived from green but different from it, so reading
                // either would give another phase.
                p[2] = static_cast<uint8_t>(255 - g);
            }
        return image;
    };
    std::vector<Image> grey, rgb, rgba, mixed;
    for (int k = -2; k <= 2; ++k) {
        grey.push_back(MakeGreyImage(cols, rows, [&](int r, int c) { return level(k, r, c); }));
        rgb.push_back(colour(k, 24));
        rgba.push_back(colour(k, 32));
        // k % 2 is nonzero for k = −1 and 1, so frames 2 and 4 are 24-bit colour while frames 1, 3
        // and 5 copy the grey frames.
        mixed.push_back(k % 2 ? colour(k, 24) : grey.back());
    }
    NullLongOperation op;
    Surface fromGrey;
    ASSERT_TRUE(WrappedPhase(Pointers(grey), fromGrey, 0.02, 0.3, op));
    EXPECT_EQ(fromGrey.GetStats().count, rows * (cols - 1));
    for (const std::vector<Image>* frames : {&rgb, &rgba, &mixed}) {
        SCOPED_TRACE(frames == &rgb ? "24 bits" : frames == &rgba ? "32 bits" : "mixed");
        Surface other;
        ASSERT_TRUE(WrappedPhase(Pointers(*frames), other, 0.02, 0.3, op));
        // Equal value vectors mean only the green byte decides the phase, whatever the depth.
        EXPECT_EQ(test::Values(other), test::Values(fromGrey));
        EXPECT_EQ(other.GetStats().values, fromGrey.GetStats().values);
    }
}

TEST(PhaseExtractionTest, EqualFramesHaveNoPhase) {
    // Five copies of one frame with levels 0, 60 and 120, so nothing changes between frames.
    std::vector<Image> frames(5, MakeGreyImage(3, 1, [](int, int c) { return 60 * c; }));
    Surface wrapped, shift, modulation;
    NullLongOperation op;
    ASSERT_TRUE(WrappedPhase(Pointers(frames), wrapped, 0.02, 0.3, op));
    ASSERT_TRUE(PhaseShift(Pointers(frames), shift, op));
    ASSERT_TRUE(PhaseModulation(Pointers(frames), modulation, op));
    EXPECT_EQ(test::Values(wrapped), (std::vector<double>{X, X, X}));
    EXPECT_EQ(test::Values(shift), (std::vector<double>{X, X, X}));
    // Black everywhere: max + min = 0 is invalid; elsewhere no contrast.
    EXPECT_EQ(test::Values(modulation), (std::vector<double>{X, 0, 0}));
}

TEST(PhaseExtractionTest, ThresholdsAreStrict) {
    // Divided by 255 these are 0.2, 0.6, 0.4, 0.2 and 0.6. That gives high 0.6 and low 0.2, so
    // gamma = 0.4 / 0.8 = 0.5.
    const int levels[5] = {51, 153, 102, 51, 153};
    std::vector<Image> frames;
    for (int level : levels)
        frames.push_back(MakeGreyImage(1, 1, [level](int, int) { return level; }));
    const double high = 153 / 255.0, low = 51 / 255.0;
    const double gamma = (high - low) / (high + low);
    NullLongOperation op;
    auto phaseValid = [&](double intensity, double modulation) {
        Surface out;
        EXPECT_TRUE(WrappedPhase(Pointers(frames), out, intensity, modulation, op));
        // WrappedPhase succeeds either way; only the single pixel's validity changes.
        return out.Get(0, 0) != InvalidPixelValue;
    };
    // A modulation threshold just below 0.5 keeps the pixel and one equal to 0.5 drops it, so the
    // comparison is strictly greater.
    EXPECT_TRUE(phaseValid(0.02, std::nextafter(gamma, 0.0)));
    EXPECT_FALSE(phaseValid(0.02, gamma));
    // The intensity boundary sits exactly at 153/255, the highest level. Just below it keeps the
    // pixel, and equal to it drops the pixel.
    EXPECT_TRUE(phaseValid(std::nextafter(high, 0.0), 0.3));
    EXPECT_FALSE(phaseValid(high, 0.3));
}

TEST(PhaseExtractionTest, ModulationImageAndPhaseModulationUseTheFrameExtremes) {
    std::vector<Image> frames;
    // Three frames are enough for ModulationImage and PhaseModulation. Red is 0 and blue 255 in
    // all of them; only green varies.
    for (int g : {40, 200, 120})
        frames.push_back(test::MakeRgbImage(1, 1, [g](int, int) { return test::Rgb{0, g, 255}; }));
    Image modulation;
    Surface contrast;
    NullLongOperation op;
    ASSERT_TRUE(ModulationImage(Pointers(frames), modulation, op));
    ASSERT_TRUE(PhaseModulation(Pointers(frames), contrast, op));
    // The green extremes 200 and 40 give 160 / 240 = 2/3.
    const double expected = (200 / 255.0 - 40 / 255.0) / (200 / 255.0 + 40 / 255.0);
    EXPECT_EQ(contrast.Get(0, 0), expected);
    EXPECT_EQ(contrast.GetTransform1D().interpUnits, "");
    EXPECT_EQ(test::PixelBytes(modulation, 0, 0).r, 0);  // max 0 gives 0
    // The green byte is the contrast times 255, cut to an integer by the cast.
    EXPECT_EQ(test::PixelBytes(modulation, 0, 0).g, static_cast<int>(expected * 255));
    EXPECT_EQ(test::PixelBytes(modulation, 0, 0).b, 0);  // no contrast
}

TEST(PhaseExtractionTest, FewerThanFiveFramesOrACancelLeaveTheOutputAlone) {
    std::vector<Image> frames = NinetyDegreeFrames(4);
    Surface output = test::MakeSurface({{1, 2}});
    output.SetNotes("before");
    NullLongOperation op;
    std::vector<const IImage*> four = Pointers(frames);
    // With four frames, both functions refuse the input and return false.
    four.pop_back();
    EXPECT_FALSE(WrappedPhase(four, output, 0.02, 0.3, op));
    EXPECT_FALSE(PhaseShift(four, output, op));
    EXPECT_FALSE(PhaseModulation({}, output, op));
    test::RecordingLongOperation cancel;
    // The recording operation asks to cancel, and WrappedPhase then returns false.
    cancel.cancelAfter = 1;
    EXPECT_FALSE(WrappedPhase(Pointers(frames), output, 0.02, 0.3, cancel));
    // Neither the refusals nor the cancel wrote to output, so its values and notes are as set.
    EXPECT_EQ(test::Values(output), (std::vector<double>{1, 2}));
    EXPECT_EQ(output.GetNotes(), "before");
    // The progress was ended at least once even though the run was cancelled.
    EXPECT_GE(cancel.ends, 1);
}

TEST(PhaseExtractionTest, FramesOfOtherSizesReadZeroOutsideTheirGrid) {
    std::vector<Image> frames = NinetyDegreeFrames(4);
    // I5 is 2 × 2 while the other frames are 4 × 2, so columns 2 and 3 have no I5 pixel.
    frames[4] = MakeGreyImage(2, 2, [](int, int) { return 28; });  // I5 covers columns 0, 1
    Surface shift;
    NullLongOperation op;
    ASSERT_TRUE(PhaseShift(Pointers(frames), shift, op));
    // Reads the green intensity of frame k at the centre of pixel (row 0, column c).
    auto level = [&](int k, int c) { return frames[k].GetGInten({c + 0.5, 0.5}); };
    for (int c = 0; c < 4; ++c) {
        double i5 = c < 2 ? 28 / 255.0 : 0.0;
        // Frames 0 … 4 are I1 … I5, so x = (I1 − I5) / (2 (I2 − I4)). acos applies only for |x| ≤
        // 1; otherwise the step is invalid.
        double x = 0.5 * (level(0, c) - i5) / (level(1, c) - level(3, c));
        double expected = std::fabs(x) <= 1 ? std::acos(x) : InvalidPixelValue;
        // Exact equality, because the reference repeats the same arithmetic on the same
        // intensities.
        EXPECT_EQ(shift.Get(0, c), expected) << c;
    }
}

// A wrapped plane φ = 0.3 + ax·c + ay·r reduced to [0, 2π); with `border` the first row and
// the last column are invalid.
Surface WrappedPlane(int rows, int cols, double ax, double ay, bool border = false) {
    return test::MakeSurface(rows, cols, [=](int r, int c) {
        if (border && (r == 0 || c == cols - 1)) return X;
        return std::fmod(0.3 + ax * c + ay * r, 2 * kPi);
    });
}

TEST(PhaseExtractionTest, UnwrappingATiltedPlaneLeavesNoTwoPiSteps) {
    struct Case {
        int rows, cols;
        double ax, ay;
        bool border;
    };
    // Each case steps at most 2.5 radians per column and 0.8 per row, both under π. Neighbouring
    // values therefore still show where the 2π jumps are.
    for (Case k : {Case{20, 60, 0.9, 0.0, false}, Case{40, 45, 0.4, 0.7, false},
                   Case{33, 50, -1.3, 0.25, true}, Case{24, 37, 2.5, 0.0, false},
                   Case{30, 41, 0.05, 0.8, true}, Case{300, 41, 0.4, 0.07, true}}) {
        SCOPED_TRACE(testing::Message() << k.rows << "x" << k.cols << " " << k.ax << " " << k.ay);
        Surface s = WrappedPlane(k.rows, k.cols, k.ax, k.ay, k.border);
        test::RecordingLongOperation op;
        ASSERT_TRUE(UnwrapPhase(s, op));
        EXPECT_EQ(op.texts.front(), "Unwrapping phase...");
        // Every valid pixel is the plane plus one common multiple of 2π.
        double offset = 0.0;
        bool first = true;
        int valid = 0;
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.cols; ++c) {
                if (s.Get(r, c) == InvalidPixelValue) {
                    EXPECT_TRUE(k.border && (r == 0 || c == k.cols - 1));
                    continue;
                }
                ++valid;
                double d = s.Get(r, c) - (0.3 + k.ax * c + k.ay * r);
                // The first valid pixel fixes the offset, and every other valid pixel must have
                // the same one.
                if (first) offset = d, first = false;
                ASSERT_NEAR(d, offset, 1e-9) << r << ", " << c;
            }
        // That shared offset must be a whole number of turns.
        EXPECT_NEAR(std::remainder(offset, 2 * kPi), 0.0, 1e-9);
        // Unwrapping rebuilds the statistics over the same valid pixels.
        EXPECT_EQ(s.GetStats().count, valid);
    }
}

TEST(PhaseExtractionTest, ConstantOrPairlessPhaseIsLeftAsItIs) {
    NullLongOperation op;
    // A constant surface has no jumps, so every value stays 1.25.
    Surface constant = test::MakeSurface(4, 5, [](int, int) { return 1.25; });
    ASSERT_TRUE(UnwrapPhase(constant, op));
    for (double v : test::Values(constant)) EXPECT_EQ(v, 1.25);
    // No two valid pixels are neighbours: nothing to unwrap by.
    Surface sparse =
        test::MakeSurface(4, 4, [](int r, int c) { return (r + c) % 2 ? X : 0.5 * r + c; });
    const std::vector<double> before = test::Values(sparse);
    // Each valid pixel has an even r + c while its four side neighbours have an odd one, so no
    // valid pair exists and the values stay as they were.
    ASSERT_TRUE(UnwrapPhase(sparse, op));
    EXPECT_EQ(test::Values(sparse), before);
}

TEST(PhaseExtractionTest, UnwrappingTinyGridsKeepsEveryPixelAndItsStatistics) {
    // The sizes include an empty 0 × 0 grid and single rows and columns. Every fourth diagonal ((r
    // + c) % 4 == 3) is invalid.
    for (auto [rows, cols] : {std::pair{0, 0}, {1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 9}}) {
        SCOPED_TRACE(testing::Message() << rows << "x" << cols);
        Surface s = test::MakeSurface(rows, cols, [](int r, int c) {
            return (r + c) % 4 == 3 ? X : std::fmod(2.5 * c + 1.7 * r, 2 * kPi);
        });
        const std::vector<double> before = test::Values(s);
        NullLongOperation op;
        ASSERT_TRUE(UnwrapPhase(s, op));
        const std::vector<double> after = test::Values(s);
        int valid = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            // Unwrapping neither validates nor invalidates any pixel.
            EXPECT_EQ(after[i] == X, before[i] == X) << i;
            if (after[i] == X) continue;
            ++valid;
            // Each valid value may move only by a multiple of 2π.
            EXPECT_NEAR(std::remainder(after[i] - before[i], 2 * kPi), 0.0, 1e-12) << i;
        }
        EXPECT_EQ(s.GetStats().count, valid);
    }
}

TEST(PhaseExtractionTest, UnwrapHonoursTheHeightScaleAndCancels) {
    // The same plane stored with intrinsicScale 1000 unwraps to the same phases.
    Surface plane = WrappedPlane(10, 30, 1.1, 0.2);
    // Stored values are the same phases times 1000, marked below with intrinsic scale 1000.
    Surface scaled = test::MakeSurface(10, 30, [&](int r, int c) {
        double v = plane.Get(r, c);
        return v == X ? X : v * 1000.0;
    });
    scaled.GetTransform1D().SetIntrinsic(1000.0, "milliradian");
    NullLongOperation op;
    ASSERT_TRUE(UnwrapPhase(plane, op));
    ASSERT_TRUE(UnwrapPhase(scaled, op));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 30; ++c)
            if (plane.Get(r, c) != X) {
                // Dividing by 1000 recovers the plain result, so the 2π jumps were added in stored
                // units (2000π).
                EXPECT_NEAR(scaled.Get(r, c) / 1000.0, plane.Get(r, c), 1e-9);
            }

    Surface wrapped = WrappedPlane(10, 30, 1.1, 0.2);
    const std::vector<double> before = test::Values(wrapped);
    test::RecordingLongOperation cancel;
    // Cancelled part-way through, UnwrapPhase returns false and the grid keeps its wrapped values.
    cancel.cancelAfter = 3;
    EXPECT_FALSE(UnwrapPhase(wrapped, cancel));
    EXPECT_EQ(test::Values(wrapped), before);
}

TEST(PhaseExtractionTest, UnwrappedSurfaceUnitsTurnTwoPiIntoHalfAWavelength) {
    Surface s = test::MakeSurface({{2 * kPi}});
    // With 632.8 and 0.5, a phase of 2π reads as 0.3164 micron: 632.8 × 0.5 = 316.4, and a
    // thousandth of that is 0.3164.
    ASSERT_TRUE(SetUnwrappedSurfaceUnits(s, 632.8, 0.5));
    EXPECT_EQ(s.GetTransform1D().intrinsicUnits, "mm");
    EXPECT_EQ(s.GetTransform1D().interpUnits, "micron");
    EXPECT_NEAR(s.GetTransform1D().Interpret(s.Get(0, 0)), 0.3164, 1e-12);
    // A zero first argument or a negative second one is refused.
    EXPECT_FALSE(SetUnwrappedSurfaceUnits(s, 0.0, 0.5));
    EXPECT_FALSE(SetUnwrappedSurfaceUnits(s, 632.8, -1.0));
}

}  // namespace
}  // namespace orvane
