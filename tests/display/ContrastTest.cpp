// Luminance, contrast ratios and readable colours (the reference values are the accessibility
// guidelines' own examples and their formula worked by hand).
#include <gtest/gtest.h>

#include "display/Contrast.h"

namespace orvane {
namespace {

TEST(Contrast, RatiosOfTheGuidelinesExamples) {
    EXPECT_DOUBLE_EQ(RelativeLuminance(kBlack), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(kWhite), 1.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kBlack), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kRed, kRed), 1.0);
    // #777777 on white is the grey that just fails 4.5 : 1, #767676 the one that just passes.
    EXPECT_LT(ContrastRatio(GreyColor(0x77), kWhite), 4.5);
    EXPECT_GT(ContrastRatio(GreyColor(0x76), kWhite), 4.5);
    // Pure red: L = 0.2126.
    EXPECT_NEAR(ContrastRatio(kRed, kWhite), 1.05 / 0.2626, 1e-12);
    // The top byte of a colour value is not a channel.
    EXPECT_DOUBLE_EQ(RelativeLuminance(0xFF000000u | kWhite), 1.0);
}

TEST(Contrast, ReadableColorMovesOnlyWhatFailsAndOnlyAsFarAsNeeded) {
    struct Case {
        const char* what;
        ColorValue colour;
        std::vector<ColorValue> grounds;
    };
    const ColorValue darkGround = MakeColor(0x1e, 0x1f, 0x21);
    const ColorValue paleYellow = MakeColor(0xff, 0xd8, 0x6b);
    const Case cases[] = {
        {"black on the dark look's fields", kBlack, {darkGround}},
        {"pale yellow title on white", paleYellow, {kWhite, GreyColor(0xf2)}},
        {"sky blue on white", MakeColor(0x33, 0x99, 0xff), {kWhite}},
        {"green comment on dark", MakeColor(0, 128, 0), {darkGround}},
        {"grey on two dark greys", GreyColor(0x80), {GreyColor(0x20), GreyColor(0x30)}},
    };
    for (const Case& c : cases) {
        const ColorValue readable = ReadableColor(c.colour, c.grounds);
        double worst = 21.0;
        for (ColorValue g : c.grounds) worst = std::min(worst, ContrastRatio(readable, g));
        EXPECT_GE(worst, kMinimumTextContrast) << c.what;
        // Already readable: left as it is.
        EXPECT_EQ(ReadableColor(readable, c.grounds), readable) << c.what;
    }
    // What reads already is not touched.
    EXPECT_EQ(ReadableColor(kBlack, {kWhite}), kBlack);
    EXPECT_EQ(ReadableColor(MakeColor(0xe6, 0xe6, 0xe6), {darkGround}),
              MakeColor(0xe6, 0xe6, 0xe6));
    EXPECT_EQ(ReadableColor(kRed, {}), kRed);
    // On a dark ground colours lighten, on a light one they darken, and keep their hue.
    const ColorValue lighter = ReadableColor(MakeColor(0, 128, 0), {darkGround});
    EXPECT_GT(RelativeLuminance(lighter), RelativeLuminance(MakeColor(0, 128, 0)));
    EXPECT_GT(GreenOf(lighter), RedOf(lighter));
    const ColorValue darker = ReadableColor(paleYellow, {kWhite});
    EXPECT_LT(RelativeLuminance(darker), RelativeLuminance(paleYellow));
    EXPECT_GT(RedOf(darker), BlueOf(darker));
    // The least move: a little less of it does not reach the ratio.
    const ColorValue sky = MakeColor(0x33, 0x99, 0xff);
    const ColorValue moved = ReadableColor(sky, {kWhite});
    const ColorValue lessMoved =
        MakeColor(static_cast<uint8_t>(RedOf(moved) + 2), static_cast<uint8_t>(GreenOf(moved) + 2),
                  static_cast<uint8_t>(std::min(255, BlueOf(moved) + 2)));
    EXPECT_LT(ContrastRatio(lessMoved, kWhite), kMinimumTextContrast);
    // Where no colour reaches the ratio on every ground, the end that comes nearest.
    const ColorValue impossible = ReadableColor(GreyColor(0x80), {kBlack, kWhite});
    EXPECT_TRUE(impossible == kBlack || impossible == kWhite);
}

TEST(Contrast, TextOnAColouredCellTakesBlackOrWhiteWhicheverStandsOut) {
    for (ColorValue cell : {kRed, MakeColor(0, 0, 255), MakeColor(0, 255, 0), GreyColor(0x80),
                            GreyColor(0x77), kDarkRed, kWhite, kBlack}) {
        const ColorValue text = TextColorOn(cell);
        EXPECT_TRUE(text == kBlack || text == kWhite);
        EXPECT_GE(ContrastRatio(text, cell), 4.58) << std::hex << cell;
    }
    // Pure red reads better in black (5.25 : 1) than in white (4.0 : 1).
    EXPECT_EQ(TextColorOn(kRed), kBlack);
    EXPECT_EQ(TextColorOn(MakeColor(0, 0, 255)), kWhite);
}

}  // namespace
}  // namespace orvane
