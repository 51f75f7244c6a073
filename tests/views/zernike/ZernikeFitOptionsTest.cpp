// The fit view's options: the "Zernike_Fit_Opt" element (exact text, round trip, partial and
// hostile input) and the settings of "Surface Zernike Fit".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Settings.h"
#include "views/zernike/ZernikeFitOptions.h"

namespace orvane {
namespace {

// Wraps the given children in a CALC_OPTIONS / Zernike_Fit_Opt pair on one line, without the
// "\r\n" breaks the writer emits, so tests can feed short partial documents to the reader.
std::string Element(const std::string& children) {
    return "<CALC_OPTIONS><Zernike_Fit_Opt>" + children + "</Zernike_Fit_Opt></CALC_OPTIONS>";
}

// Both ends are included: Range(0, 8) gives the nine terms 0 … 8, and from > to gives an empty
// list.
std::vector<int> Range(int from, int to) {
    std::vector<int> terms;
    for (int j = from; j <= to; ++j) terms.push_back(j);
    return terms;
}

TEST(ZernikeFitOptionsTest, ElementIsWrittenInOrderAndReadBack) {
    ZernikeFitOptions options;
    options.radius = 12.5;
    options.terms = {0, 3, 8};
    options.pointsToSample = 500;
    options.drawNormalization = false;
    options.drawSummary = false;
    // The expected text fixes the child order: num_points, then norm_radius with six decimals,
    // then coeffs with a comma after every term, then the four draw flags as 1 or 0 in the order
    // coefficients, normalization, transform, summary; every line ends in "\r\n".
    const std::string text = ZernikeFitOptionsDocument(options);
    EXPECT_EQ(text,
              "<CALC_OPTIONS>\r\n"
              "<Zernike_Fit_Opt>\r\n"
              "<num_points>500</num_points>\r\n"
              "<norm_radius>12.500000</norm_radius>\r\n"
              "<coeffs>0,3,8,</coeffs>\r\n"
              "<draw_coefficients>1</draw_coefficients>\r\n"
              "<draw_normalization>0</draw_normalization>\r\n"
              "<draw_transform>1</draw_transform>\r\n"
              "<draw_summary>0</draw_summary>\r\n"
              "</Zernike_Fit_Opt>\r\n"
              "</CALC_OPTIONS>\r\n");
    // The target starts with an empty term list and drawTransform off, so equality after reading
    // proves both values came from the text and not from the struct's defaults.
    ZernikeFitOptions read;
    read.terms = {};
    read.drawTransform = false;
    ASSERT_TRUE(ReadZernikeFitOptionsDocument(text, read));
    EXPECT_EQ(read, options);

    // A term list of every term the dialogs offer survives too.
    options.terms = Range(0, kHighestZernikeTerm);
    // Writes every term 0 … kHighestZernikeTerm and reads it back, so the reader's cleaning must
    // keep the whole allowed range intact.
    ASSERT_TRUE(ReadZernikeFitOptionsDocument(ZernikeFitOptionsDocument(options), read));
    EXPECT_EQ(read.terms, options.terms);
}

TEST(ZernikeFitOptionsTest, MissingChildrenKeepTheirValuesAndLaterElementsWin) {
    ZernikeFitOptions options;
    options.radius = 3;
    // Only coeffs is present, so the radius of 3 set beforehand and the default point count must
    // both come through unchanged.
    ASSERT_TRUE(ReadZernikeFitOptionsDocument(Element("<coeffs>0,1,2,</coeffs>"), options));
    EXPECT_EQ(options.terms, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(options.radius, 3);
    EXPECT_EQ(options.pointsToSample, DefaultSampleTarget);

    // Two option elements follow an unrelated <Other/>; the second one's num_points 30 overwrites
    // the first's 20, and its draw_summary "true" overwrites the first's "0" but still reads as
    // off.
    const std::string two =
        "<CALC_OPTIONS><Other/><Zernike_Fit_Opt><num_points>20</num_points>"
        "<draw_summary>0</draw_summary></Zernike_Fit_Opt>"
        "<Zernike_Fit_Opt><num_points>30</num_points><draw_summary>true</draw_summary>"
        "</Zernike_Fit_Opt></CALC_OPTIONS>";
    ASSERT_TRUE(ReadZernikeFitOptionsDocument(two, options));
    EXPECT_EQ(options.pointsToSample, 30);
    EXPECT_FALSE(options.drawSummary);  // only "1" is on

    // Each rejected text (empty, not XML, wrong root, wrong child name) must make the reader
    // return false and leave every field as in this snapshot.
    const ZernikeFitOptions before = options;
    for (const char* text : {"", "not xml", "<PROPERTIES><Zernike_Fit_Opt/></PROPERTIES>",
                             "<CALC_OPTIONS><Zernike_Fit/></CALC_OPTIONS>"}) {
        EXPECT_FALSE(ReadZernikeFitOptionsDocument(text, options)) << text;
        EXPECT_EQ(options, before) << text;
    }
}

// Term lists from a file are cleaned: sorted, distinct, within 0 … 10000, so no text can
// make the fit allocate more than the dialogs allow or see a negative index.
TEST(ZernikeFitOptionsTest, HostileTermListsAreCleaned) {
    struct Case {
        std::string coeffs;
        std::vector<int> terms;
    };
    // thousands lists 0 … 19999, twice the allowed range, and repeated holds 200000 copies of 7;
    // both show that large input ends up bounded to the range and without duplicates.
    std::string thousands, repeated;
    for (int j = 0; j < 20000; ++j) thousands += std::to_string(j) + ",";
    for (int j = 0; j < 200000; ++j) repeated += "7,";
    // Traced cases: " 4 ,+5,-0," reads spaces, a plus sign and minus zero as 4, 5 and 0; in the
    // long mixed case, -1, 10001, the 20-digit overflow, "abc", "4x" and "2.5" are each dropped
    // without ending the list, leaving {3, 10000}.
    const Case cases[] = {
        {"0,1,2,", {0, 1, 2}},
        {"0,1,2", {0, 1, 2}},
        {"", {}},
        {"0,1,,5,", {0, 1}},  // an empty piece ends the list
        {"8,3,0,", {0, 3, 8}},
        {"3,3,3,", {3}},
        {" 4 ,+5,-0,", {0, 4, 5}},
        {"-1,3,10001,99999999999999999999,10000,abc,4x,2.5,", {3, 10000}},
        {thousands, Range(0, kHighestZernikeTerm)},
        {repeated, {7}},
    };
    for (const Case& c : cases) {
        ZernikeFitOptions options;
        ASSERT_TRUE(
            ReadZernikeFitOptionsDocument(Element("<coeffs>" + c.coeffs + "</coeffs>"), options));
        // The message is cut to 60 characters so the 20000-term and 200000-term inputs do not
        // flood a failure report.
        EXPECT_EQ(options.terms, c.terms) << c.coeffs.substr(0, 60);
    }
}

// A radius that is not a finite number ≥ 0 means "automatic" (0); points are clamped into the
// range of the dialog's spin box.
TEST(ZernikeFitOptionsTest, HostileNumbersAreClampedOrMadeAutomatic) {
    struct Case {
        const char* radius;
        double expectedRadius;
        const char* points;
        int expectedPoints;
    };
    // Radius "nan", "-3", "inf", "1e400" (overflows a double) and "abc" all become 0; points -5
    // and 0 give 0, both large counts clamp to kMaxPointsToSample, and "12abc" keeps its leading
    // digits as 12.
    const Case cases[] = {
        {"2.5", 2.5, "64", 64},
        {"nan", 0, "-5", 0},
        {"-3", 0, "999999999999", kMaxPointsToSample},
        {"inf", 0, "128000001", kMaxPointsToSample},
        {"1e400", 0, "0", 0},
        {"abc", 0, "12abc", 12},
    };
    for (const Case& c : cases) {
        ZernikeFitOptions options;
        // The radius starts at 9, so an expected 0 proves the reader stored "automatic" instead of
        // keeping the old value.
        options.radius = 9;
        ASSERT_TRUE(ReadZernikeFitOptionsDocument(
            Element(std::string("<norm_radius>") + c.radius + "</norm_radius><num_points>" +
                    c.points + "</num_points>"),
            options));
        EXPECT_EQ(options.radius, c.expectedRadius) << c.radius;
        EXPECT_EQ(options.pointsToSample, c.expectedPoints) << c.points;
    }
    // Traced: -2 and 10001 are out of range, the second 9 is a duplicate, and sorting the rest
    // gives {0, 3, 9}.
    EXPECT_EQ(CleanZernikeTerms({9, -2, 3, 9, 10001, 0}), (std::vector<int>{0, 3, 9}));
}

TEST(ZernikeFitOptionsTest, SettingsRoundTripWithTheCoefficientCountAsOrder) {
    MemorySettings settings;
    // Empty settings yield the defaults: terms 0 … 8, 1000 points and all four draw flags on.
    ZernikeFitOptions defaults = ReadZernikeFitSettings(settings);
    EXPECT_EQ(defaults.terms, Range(0, 8));
    EXPECT_EQ(defaults.pointsToSample, 1000);
    EXPECT_TRUE(defaults.drawCoefficients && defaults.drawTransform && defaults.drawNormalization &&
                defaults.drawSummary);

    ZernikeFitOptions options;
    options.terms = {3, 15};
    options.pointsToSample = 4000;
    options.drawTransform = false;
    options.drawNormalization = false;
    // The term list itself is not stored; the coefficient count 16 is written as "order", and
    // reading turns it back into every term 0 … 15, so {3, 15} returns as Range(0, 15).
    WriteZernikeFitSettings(settings, options, 16);
    EXPECT_EQ(settings.GetInt(kZernikeFitSection, "order", 0), 16);
    // The default argument 1 differs from the expected 0, so the check fails unless the "draw
    // transform" key was actually written.
    EXPECT_EQ(settings.GetInt(kZernikeFitSection, "draw transform", 1), 0);
    ZernikeFitOptions read = ReadZernikeFitSettings(settings);
    EXPECT_EQ(read.terms, Range(0, 15));
    EXPECT_EQ(read.pointsToSample, 4000);
    EXPECT_FALSE(read.drawTransform);
    EXPECT_FALSE(read.drawNormalization);
    EXPECT_TRUE(read.drawCoefficients);
    EXPECT_EQ(read.radius, 0);

    // Without a fit there is no coefficient count: the stored order stays.
    WriteZernikeFitSettings(settings, options, 0);
    EXPECT_EQ(settings.GetInt(kZernikeFitSection, "order", 0), 16);
}

TEST(ZernikeFitOptionsTest, DamagedSettingsFallBackToUsableValues) {
    struct Case {
        int order;
        int points;
        std::vector<int> terms;
        int expectedPoints;
    };
    // Traced: order 1 gives {0}; order 0, -7 and 2000000000 fall back to the default 0 … 8; order
    // 10001 gives 0 … 10000. Points -1 become 0 and 2000000000 clamps to kMaxPointsToSample.
    const Case cases[] = {
        {1, 0, {0}, 0},
        {0, -1, Range(0, 8), 0},
        {-7, 2000000000, Range(0, 8), kMaxPointsToSample},
        {2000000000, 50, Range(0, 8), 50},
        {10001, 50, Range(0, 10000), 50},
    };
    for (const Case& c : cases) {
        MemorySettings settings;
        settings.SetInt(kZernikeFitSection, "order", c.order);
        settings.SetInt(kZernikeFitSection, "num_points", c.points);
        ZernikeFitOptions read = ReadZernikeFitSettings(settings);
        EXPECT_EQ(read.terms, c.terms) << c.order;
        EXPECT_EQ(read.pointsToSample, c.expectedPoints) << c.points;
    }
}

}  // namespace
}  // namespace orvane
