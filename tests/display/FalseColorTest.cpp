// False colour: the eight palette modes, their special colours and the custom gradient setting.
#include "display/FalseColor.h"

#include <gtest/gtest.h>

#include "core/Surface.h"

namespace orvane {
namespace {

// Expected colours below were worked out by hand (or with a calculator) from the formulas:
// Rainbow(h, phase, span) = m·(127.5 + 127.5 sin a), m·(127.5 − 127.5 cos a),
// m·(127.5 − 127.5 sin a) with a = phase + span·h and m = 0.8 + 0.2·h, each truncated.

TEST(FalseColor, ModeNamesFollowTheSelectionList) {
    const char* names[] = {
        "Color",         "Grayscale",       "Contour Grayscale",   "Contour Color",
        "Contour Lines", "Stretched Color", "Stretched Grayscale", "Custom"};
    for (int mode = 1; mode <= kPaletteModeCount; ++mode)
        EXPECT_STREQ(PaletteModeName(static_cast<PaletteMode>(mode)), names[mode - 1]);
    EXPECT_STREQ(PaletteModeName(static_cast<PaletteMode>(0)), "");
    EXPECT_STREQ(PaletteModeName(static_cast<PaletteMode>(9)), "");
}

TEST(FalseColor, InvalidThenNoRangeThenOutsideColoursOfEveryMode) {
    CFalseColor fc;
    fc.Gradient().UpdatePeg(kBackgroundPeg, 111, 0);
    fc.Gradient().UpdatePeg(kOutOfRangePeg, 222, 0);
    struct Case {
        int mode;
        ColorValue invalid, noRange, outside;
    } cases[] = {
        {1, 6316128, 0, 0},   {2, 6291456, 96, 96}, {3, 6291456, 96, 96}, {4, 6316128, 0, 0},
        {5, 6291456, 96, 96}, {6, 6316128, 0, 0},   {7, 6291456, 96, 96}, {8, 111, 222, 222},
    };
    for (const Case& c : cases) {
        const auto mode = static_cast<PaletteMode>(c.mode);
        EXPECT_EQ(fc.MapValue(InvalidPixelValue, 10, 0, mode), c.invalid) << c.mode;
        // The invalid test comes before the no-range test.
        EXPECT_EQ(fc.MapValue(InvalidPixelValue, 0, 0, mode), c.invalid) << c.mode;
        // 0 with limits 0 and 0 would be on a contour, but the no-range test comes first.
        EXPECT_EQ(fc.MapValue(0, 0, 0, mode), c.noRange) << c.mode;
        EXPECT_EQ(fc.MapValue(0.5, 0, 0, mode), c.noRange) << c.mode;
        // Half a contour step away from the nearest level.
        EXPECT_EQ(fc.MapValue(10.5, 10, 0, mode), c.outside) << c.mode;
        EXPECT_EQ(fc.MapValue(-0.5, 10, 0, mode), c.outside) << c.mode;
    }
    for (int mode : {0, 9, -1, 1000}) {
        EXPECT_EQ(fc.MapValue(InvalidPixelValue, 10, 0, static_cast<PaletteMode>(mode)), 0u);
        EXPECT_EQ(fc.MapValue(5, 10, 0, static_cast<PaletteMode>(mode)), 0u);
    }
}

TEST(FalseColor, GrayscaleModesScaleLinearlyAndSquared) {
    const CFalseColor fc;
    struct Case {
        PaletteMode mode;
        double x, upper, lower;
        ColorValue color;
    } cases[] = {
        {PaletteMode::Grayscale, 127.5, 255, 0, GreyColor(127)},
        {PaletteMode::Grayscale, 255, 255, 0, kWhite},
        {PaletteMode::Grayscale, 0, 255, 0, kBlack},
        {PaletteMode::Grayscale, 255.0001, 255, 0, kDarkRed},
        {PaletteMode::Grayscale, -3, -2, -4, GreyColor(127)},
        {PaletteMode::StretchedGrayscale, 0.5, 1, 0, GreyColor(63)},  // 0.25·255 = 63.75
        {PaletteMode::StretchedGrayscale, 1, 1, 0, kWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fc.MapValue(c.x, c.upper, c.lower, c.mode), c.color)
            << static_cast<int>(c.mode) << " " << c.x;
}

TEST(FalseColor, ContourLinesLieWithinFourHundredthsOfAStepOfEachLevel) {
    // Limits 0 and 10: NiceNumber(10, false) = 10, step NiceNumber(10/9, true) = 1.
    const CFalseColor fc;
    struct Case {
        double x;
        ColorValue color;
    } cases[] = {
        {3.03, kBlack},  {2.97, kBlack},    {3.05, kWhite},
        {0, kBlack},     {10, kBlack},      {10.03, kBlack},  // outside, but on the level 10
        {-0.03, kBlack}, {10.05, kDarkRed}, {5.5, kWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fc.MapValue(c.x, 10, 0, PaletteMode::ContourLines), c.color) << c.x;
}

TEST(FalseColor, RainbowModesAndTheirContours) {
    const CFalseColor fc;
    struct Case {
        PaletteMode mode;
        double x;
        ColorValue color;
    } cases[] = {
        // Color, phase 0.4, span 1.8π: h = 0, 1 and 0.5.
        {PaletteMode::Color, 0, MakeColor(141, 8, 62)},
        {PaletteMode::Color, 10, MakeColor(98, 3, 156)},
        {PaletteMode::Color, 5, MakeColor(104, 229, 124)},
        // Contour Grayscale: on the level 3 Rainbow(0.3, 0.26179938, 6.2831852), else grey.
        {PaletteMode::ContourGrayscale, 3, MakeColor(201, 169, 17)},
        {PaletteMode::ContourGrayscale, 5.5, GreyColor(140)},  // 5.5·25.5 = 140.25
        // Contour Color: on the level 3 grey 76 (76.5), else Rainbow(0.55, 0.25, 1.8π).
        {PaletteMode::ContourColor, 3, GreyColor(76)},
        {PaletteMode::ContourColor, 5.5, MakeColor(90, 229, 141)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fc.MapValue(c.x, 10, 0, c.mode), c.color)
            << static_cast<int>(c.mode) << " " << c.x;
}

TEST(FalseColor, ContourGreyJustOutsideTheLimitsSaturatesInsteadOfWrapping) {
    // 10.0395·25.5 = 256.007 and −0.0395·25.5 = −1.007: kept to their low byte these would
    // draw the top contour black and the bottom one white.
    const CFalseColor fc;
    EXPECT_EQ(fc.MapValue(10.0395, 10, 0, PaletteMode::ContourColor), kWhite);
    EXPECT_EQ(fc.MapValue(-0.0395, 10, 0, PaletteMode::ContourColor), kBlack);
}

TEST(FalseColor, StretchedColorSweepsTheHueSquared) {
    // H = h²·330 − 15 (+360 below 0), sector floor(H/60), fraction f:
    // h = 0: H = 345, sector 5, f = 0.75 → (1, 0, 0.25); h = 0.5: H = 67.5, sector 1,
    // f = 0.125 → (0.875, 1, 0); h = 0.8: H = 196.2, sector 3, f = 0.27 → (0, 0.73, 1);
    // h = 1: H = 315, sector 5, f = 0.25 → (1, 0, 0.75).
    const CFalseColor fc;
    struct Case {
        double x;
        ColorValue color;
    } cases[] = {
        {0, MakeColor(255, 0, 63)},
        {0.5, MakeColor(223, 255, 0)},
        {0.8, MakeColor(0, 186, 255)},
        {1, MakeColor(255, 0, 191)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fc.MapValue(c.x, 1, 0, PaletteMode::StretchedColor), c.color) << c.x;
}

TEST(FalseColor, CustomMapsTheUpperLimitToTheStartAndTheLowerToTheEnd) {
    CFalseColor fc;
    EXPECT_EQ(fc.MapValue(1, 1, 0, PaletteMode::Custom), kWhite);
    EXPECT_EQ(fc.MapValue(0, 1, 0, PaletteMode::Custom), kBlack);
    // ColorAt(32767) = 32767·255/65533 = 127.5; ColorAt(49150) = 16384·255/65533 = 63.75.
    EXPECT_EQ(fc.MapValue(0.5, 1, 0, PaletteMode::Custom), GreyColor(127));
    EXPECT_EQ(fc.MapValue(0.25, 1, 0, PaletteMode::Custom), GreyColor(63));

    fc.Gradient().UpdatePeg(kStartPeg, kRed, 0);
    fc.Gradient().AddPeg(MakeColor(0, 0, 200), 100);
    // The upper limit evaluates position 0, just before the first segment.
    EXPECT_EQ(fc.MapValue(7, 7, -3, PaletteMode::Custom), kRed);
}

TEST(FalseColor, EqualOrHugeLimitsGiveAColourWithoutFault) {
    // Equal limits make h = 0/0; limits far from zero leave the contour step below the
    // spacing of doubles there. Both must end with a colour (and no undefined conversion).
    const CFalseColor fc;
    EXPECT_EQ(fc.MapValue(5, 5, 5, PaletteMode::Grayscale), kBlack);
    EXPECT_EQ(fc.MapValue(5, 5, 5, PaletteMode::Custom), kBlack);
    EXPECT_EQ(fc.MapValue(5, 5, 5, PaletteMode::ContourLines), kWhite);
    for (int mode = 1; mode <= kPaletteModeCount; ++mode) {
        fc.MapValue(5, 5, 5, static_cast<PaletteMode>(mode));
        fc.MapValue(1e300, 1e308, -1e308, static_cast<PaletteMode>(mode));
    }
    // Step 50, doubles 128 apart: a running sum of levels would never pass 1e18.
    const double lower = 1e18;
    const double upper = 1e18 + 256;
    EXPECT_EQ(fc.MapValue(upper, upper, lower, PaletteMode::ContourLines), kWhite);
    EXPECT_EQ(fc.MapValue(lower, upper, lower, PaletteMode::ContourLines), kBlack);
}

TEST(FalseColor, PreviewHoldsTwoHundredFiftySixSamplesLowestFirst) {
    CFalseColor fc;
    const std::vector<ColorValue> gray = PalettePreview(fc, PaletteMode::Grayscale);
    ASSERT_EQ(gray.size(), 256u);
    for (int i : {0, 1, 127, 254, 255}) EXPECT_EQ(gray[i], GreyColor(i)) << i;
    const std::vector<ColorValue> custom = PalettePreview(fc, PaletteMode::Custom);
    EXPECT_EQ(custom.front(), kBlack);
    EXPECT_EQ(custom.back(), kWhite);
}

TEST(FalseColor, CustomGradientTravelsThroughTheSettingsSection) {
    MemorySettings settings;
    CFalseColor source;
    source.Gradient().UpdatePeg(kBackgroundPeg, 12345, 0);
    source.Gradient().AddPeg(kRed, 999);
    source.SaveCustom(settings, "2D Surface");
    std::string stored;
    ASSERT_TRUE(settings.GetBinary("2D Surface", "custom_palette", stored));
    EXPECT_EQ(stored, source.Gradient().WriteBinary());

    CFalseColor loaded;
    EXPECT_TRUE(loaded.LoadCustom(settings, "2D Surface"));
    EXPECT_EQ(loaded.Gradient().WriteBinary(), stored);

    // Missing or damaged: the gradient stays as it was.
    CFalseColor other;
    other.Gradient().AddPeg(7, 7);
    const std::string before = other.Gradient().WriteBinary();
    EXPECT_FALSE(other.LoadCustom(settings, "Image View"));
    settings.SetBinary("Image View", "custom_palette", stored.substr(0, stored.size() - 3));
    EXPECT_FALSE(other.LoadCustom(settings, "Image View"));
    settings.SetInt("3D Surface", "custom_palette", 5);  // a value of another type
    EXPECT_FALSE(other.LoadCustom(settings, "3D Surface"));
    EXPECT_EQ(other.Gradient().WriteBinary(), before);
}

}  // namespace
}  // namespace orvane
