// The profile views' options: the "Line_Profile" and "Path_Profile_Options" elements (exact
// text, reading rules, hostile values), settings, titles, axes, layout, view-state copy and the
// polar entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Settings.h"
#include "views/profiles/ProfileOptions.h"

namespace orvane {
namespace {

// Wraps the children in one element of the given name inside a CALC_OPTIONS root, without the CR
// LF breaks that writing adds.
std::string Document(const char* element, const std::string& children) {
    return std::string("<CALC_OPTIONS><") + element + ">" + children + "</" + element +
           "></CALC_OPTIONS>";
}

TEST(ProfileOptionsTest, ElementsAreWrittenInOrderAndReadBack) {
    ProfileOptions options;
    options.resolution = 2048;
    options.drawImage = false;
    options.start = {1.5, -2.25};
    options.end = {10, 20};
    options.selectedPath = 2;
    options.sampling = {ProfileInterpolation::Bilinear, 21};
    // The line element writes draw_plot before draw_image and the points with six decimals, and
    // every line ends in CR LF.
    EXPECT_EQ(ProfileOptionsDocument(ProfileKind::SurfaceLine, options),
              "<CALC_OPTIONS>\r\n<Line_Profile>\r\n"
              "<draw_plot>1</draw_plot>\r\n<draw_image>0</draw_image>\r\n"
              "<resolution>2048</resolution>\r\n"
              "<start_point>\r\n<X>1.500000</X>\r\n<Y>-2.250000</Y>\r\n</start_point>\r\n"
              "<end_point>\r\n<X>10.000000</X>\r\n<Y>20.000000</Y>\r\n</end_point>\r\n"
              "<interpolation>1</interpolation>\r\n<averaging_width>21</averaging_width>\r\n"
              "</Line_Profile>\r\n</CALC_OPTIONS>\r\n");
    // The path element has its own order, starting with resolution; it adds selected_pos and has
    // no start or end point.
    EXPECT_EQ(ProfileOptionsDocument(ProfileKind::SurfacePath, options),
              "<CALC_OPTIONS>\r\n<Path_Profile_Options>\r\n"
              "<resolution>2048</resolution>\r\n<draw_plot>1</draw_plot>\r\n"
              "<draw_image>0</draw_image>\r\n<selected_pos>2</selected_pos>\r\n"
              "<interpolation>1</interpolation>\r\n<averaging_width>21</averaging_width>\r\n"
              "</Path_Profile_Options>\r\n</CALC_OPTIONS>\r\n");
    // Both line kinds read back what they wrote, while selectedPath keeps the default of −1
    // because a line element carries no selected_pos.
    for (ProfileKind kind : {ProfileKind::SurfaceLine, ProfileKind::ImageLine}) {
        ProfileOptions read;
        ASSERT_TRUE(ReadProfileOptionsDocument(kind, ProfileOptionsDocument(kind, options), read));
        EXPECT_EQ(read.start, options.start);
        EXPECT_EQ(read.end, options.end);
        EXPECT_EQ(read.resolution, 2048);
        EXPECT_FALSE(read.drawImage);
        EXPECT_EQ(read.sampling, options.sampling);
        EXPECT_EQ(read.selectedPath, -1);  // not a line view's option
    }
    ProfileOptions read;
    // The trailing 3 is the number of paths, which bounds the selected_pos read back; 2 lies
    // within it.
    ASSERT_TRUE(ReadProfileOptionsDocument(
        ProfileKind::SurfacePath, ProfileOptionsDocument(ProfileKind::SurfacePath, options), read,
        3));
    EXPECT_EQ(read.selectedPath, 2);
    EXPECT_EQ(read.sampling, options.sampling);
}

TEST(ProfileOptionsTest, ReadingFindsChildrenAnywhereAndKeepsWhatIsMissing) {
    ProfileOptions options;
    options.start = {7, 8};
    options.end = {9, 10};
    options.sampling.width = 5;
    // Order does not matter; a missing Y keeps its value; "true" is not "1"; atoi and atof
    // read the leading number; unknown children are ignored.
    ASSERT_TRUE(ReadProfileOptionsDocument(
        ProfileKind::SurfaceLine,
        Document("Line_Profile",
                 "<future_option>3</future_option><end_point><X>4.5abc</X></end_point>"
                 "<resolution>300 samples</resolution><draw_plot>true</draw_plot>"
                 "<start_point><Y>x</Y><X> -2</X></start_point>"),
        options));
    // The start's Y of "x" reads as 0 and its X of " -2" as −2; the end's "4.5abc" gives 4.5, and
    // its Y stays 10 because end_point has no Y child.
    EXPECT_EQ(options.start, (XYPoint{-2, 0}));
    EXPECT_EQ(options.end, (XYPoint{4.5, 10}));
    // "300 samples" reads as 300. The draw_plot value "true" is not "1", so it reads as false, and
    // draw_image, which is absent, stays true.
    EXPECT_EQ(options.resolution, 300);
    EXPECT_FALSE(options.drawPlot);
    EXPECT_TRUE(options.drawImage);
    EXPECT_EQ(options.sampling.width, 5);  // an older file has no sampling: kept
    // Several elements are applied in turn: the last one wins where it says something.
    ASSERT_TRUE(ReadProfileOptionsDocument(
        ProfileKind::SurfaceLine,
        "<CALC_OPTIONS><Line_Profile><resolution>100</resolution><draw_image>0</draw_image>"
        "</Line_Profile><Other/><Line_Profile><resolution>200</resolution></Line_Profile>"
        "</CALC_OPTIONS>",
        options));
    // The second Line_Profile sets resolution 200 over the first one's 100. The first one's
    // draw_image of 0 stays, because the second says nothing about it, and the Other element
    // between them is skipped.
    EXPECT_EQ(options.resolution, 200);
    EXPECT_FALSE(options.drawImage);
    // Not XML, another root, no element of the view's name: nothing read.
    const ProfileOptions before = options;
    for (const char* text : {"<CALC_OPTIONS><Line_Profile>", "<OTHER><Line_Profile/></OTHER>",
                             "<CALC_OPTIONS><Path_Profile_Options/></CALC_OPTIONS>"})
        EXPECT_FALSE(ReadProfileOptionsDocument(ProfileKind::SurfaceLine, text, options)) << text;
    EXPECT_EQ(options, before);
}

TEST(ProfileOptionsTest, HostileValuesAreBounded) {
    const struct {
        const char* children;
        int resolution;
        int width;
        ProfileInterpolation interpolation;
    } cases[] = {
        {"<resolution>2000000000</resolution>", 64000, 1, ProfileInterpolation::Nearest},
        {"<resolution>-5</resolution>", 0, 1, ProfileInterpolation::Nearest},
        {"<resolution>junk</resolution>", 0, 1, ProfileInterpolation::Nearest},
        {"<averaging_width>100000</averaging_width>", 1024, 101, ProfileInterpolation::Nearest},
        {"<averaging_width>-3</averaging_width>", 1024, 1, ProfileInterpolation::Nearest},
        {"<interpolation>7</interpolation>", 1024, 1, ProfileInterpolation::Nearest},
        {"<interpolation>1</interpolation>", 1024, 1, ProfileInterpolation::Bilinear},
    };
    // Each row is read as a path view with one path. Resolution is held to 0 … 64000 (2000000000
    // gives 64000, while −5 and junk give 0), width to 1 … 101, and interpolation code 7 falls
    // back to Nearest. Fields that are absent keep the defaults of 1024, 1 and Nearest.
    for (const auto& c : cases) {
        ProfileOptions options;
        ASSERT_TRUE(ReadProfileOptionsDocument(
            ProfileKind::SurfacePath, Document("Path_Profile_Options", c.children), options, 1));
        EXPECT_EQ(options.resolution, c.resolution) << c.children;
        EXPECT_EQ(options.sampling.width, c.width) << c.children;
        EXPECT_EQ(options.sampling.interpolation, c.interpolation) << c.children;
    }
    // A coordinate that is not a finite number keeps the current one.
    ProfileOptions options;
    options.start = {3, 4};
    // "nan" and "1e999", which atof turns into infinity, both fail the finite check, so start
    // stays at {3, 4}.
    ReadProfileOptionsDocument(
        ProfileKind::SurfaceLine,
        Document("Line_Profile", "<start_point><X>nan</X><Y>1e999</Y></start_point>"), options);
    EXPECT_EQ(options.start, (XYPoint{3, 4}));
}

TEST(ProfileOptionsTest, SelectedPathMustNameAPath) {
    const struct {
        const char* text;
        size_t count;
        int expected;
    } cases[] = {{"1", 2, 1},   {"2", 2, -1}, {"-1", 2, -1},
                 {"-7", 2, -1}, {"0", 0, -1}, {"x", 3, 0}};
    // Starting from 1 each time, an index is kept only if 0 ≤ index < count. "1" of 2 stays, "2"
    // of 2 and the negatives become −1, as does any index when there are no paths, and "x" reads
    // as 0, which is valid for 3 paths.
    for (const auto& c : cases) {
        ProfileOptions options;
        options.selectedPath = 1;
        ReadProfileOptionsDocument(ProfileKind::SurfacePath,
                                   Document("Path_Profile_Options", std::string("<selected_pos>") +
                                                                        c.text + "</selected_pos>"),
                                   options, c.count);
        EXPECT_EQ(options.selectedPath, c.expected) << c.text << " of " << c.count;
    }
    // The path a view profiles: the selected one, else the first; none without paths.
    EXPECT_EQ(ProfiledPathIndex(2, 3), 2u);
    EXPECT_EQ(ProfiledPathIndex(5, 3), 0u);
    EXPECT_EQ(ProfiledPathIndex(-1, 3), 0u);
    EXPECT_FALSE(ProfiledPathIndex(0, 0).has_value());
}

TEST(ProfileOptionsTest, SettingsUseTheViewsSectionsAndRefuseDamagedValues) {
    MemorySettings settings;
    // Empty settings give exactly the default options.
    const ProfileOptions defaults = ReadProfileSettings(settings, ProfileKind::SurfaceLine);
    EXPECT_EQ(defaults, ProfileOptions{});
    ProfileOptions options;
    options.resolution = 50000;
    options.drawPlot = false;
    options.sampling = {ProfileInterpolation::Bilinear, 11};
    WriteProfileSettings(settings, ProfileKind::SurfacePath, options);
    // The path view writes to section "Surface Path Profile", with booleans stored as 0 or 1. Each
    // GetInt default differs from the expected value, so a missing key would fail the check.
    EXPECT_EQ(settings.GetInt("Surface Path Profile", "resolution", 0), 50000);
    EXPECT_EQ(settings.GetInt("Surface Path Profile", "draw plot", 1), 0);
    EXPECT_EQ(settings.GetInt("Surface Path Profile", "draw image", 0), 1);
    EXPECT_EQ(ReadProfileSettings(settings, ProfileKind::SurfacePath), options);
    // 50000 is beyond a line view's range: the default; so is a width out of range.
    settings.SetInt("Image Line Profile", "resolution", 50000);
    settings.SetInt("Image Line Profile", "averaging width", 0);
    const ProfileOptions image = ReadProfileSettings(settings, ProfileKind::ImageLine);
    EXPECT_EQ(image.resolution, 1024);
    EXPECT_EQ(image.sampling.width, 1);
    // The plot and image sections are the view's section with ".Profile" or ".Image" appended.
    EXPECT_EQ(ProfilePlotSection(ProfileKind::ImageLine), "Image Line Profile.Profile");
    EXPECT_EQ(ProfileImageSection(ProfileKind::SurfaceLine), "Surface Line Profile.Image");
    EXPECT_EQ(ResolutionRangeMessage(ProfileKind::SurfaceLine),
              "Please enter an integer between 64 and 32767.");
    EXPECT_FALSE(IsAcceptedResolution(ProfileKind::SurfaceLine, 63));
    EXPECT_TRUE(IsAcceptedResolution(ProfileKind::SurfacePath, 64000));
    EXPECT_FALSE(IsAcceptedResolution(ProfileKind::SurfacePath, 64001));
}

TEST(ProfileOptionsTest, TitleDecimalsFollowTheLengthOfTheLine) {
    const struct {
        double length, scale;
        int decimals;
    } cases[] = {{12.5, 1, 4},    {100000, 1, 0}, {1e7, 1, 0},    {0.001, 1, 8},
                 {12.5, 1000, 1}, {0, 1, 6},      {1e-300, 1, 15}};
    // The cases fit 5 − floor(log10(length × scale)), kept within 0 … 15. For example, 12.5 gives
    // 4, 12.5 × 1000 = 12500 gives 1, 0.001 gives 8 and 1e-300 gives 15, while a zero length gives
    // 6.
    for (const auto& c : cases)
        EXPECT_EQ(ProfileCoordinateDecimals(c.length, c.scale), c.decimals) << c.length;

    Transform2D t;
    t.xScale = 1000;
    t.xUnits = "um";
    t.yScale = 1;
    t.yUnits = "%d mm";  // a unit is copied, never read as a format
    // Each coordinate's decimals come from the line length times its own scale. X uses 12.5 × 1000
    // and gets 1 decimal, so 1.25 shows as +1250.0, while Y uses scale 1 and gets 4 decimals.
    EXPECT_EQ(LineProfileTitle("scan.srf", {1.25, 0}, {1.25, 12.5}, t),
              "Line Profile of scan.srf\r\n  X: +1250.0 um Y: +0.0000 %d mm to\r\n"
              "X: +1250.0 um Y: +12.5000 %d mm");
    EXPECT_EQ(PathProfileTitle("scan.srf"), "Path Profile of scan.srf");
}

TEST(ProfileOptionsTest, AxesRunOverTheCurvesLengthInDisplayedUnits) {
    Transform2D t;
    t.xScale = 2;
    t.xUnits = "mm";
    Transform1D h;
    h.interpUnits = "nm";
    // The line from (0, 0) to (3, 4) has intrinsic length 5, and xScale 2 gives xMax 10. The x
    // label is xUnits; the y label is interpUnits for surfaces and "Intensity" for image lines.
    const ProfileAxes surface = LineProfileAxes(ProfileKind::SurfaceLine, {0, 0}, {3, 4}, t, h);
    EXPECT_EQ(surface.xMax, 10.0);
    EXPECT_EQ(surface.xLabel, "mm");
    EXPECT_EQ(surface.yLabel, "nm");
    EXPECT_EQ(LineProfileAxes(ProfileKind::ImageLine, {0, 0}, {3, 4}, t, h).yLabel, "Intensity");
    // A path's length is scaled by xScale in the same way: 7.5 × 2 = 15.
    EXPECT_EQ(PathProfileAxes(7.5, t, h).xMax, 15.0);
}

TEST(ProfileOptionsTest, LayoutSplitsTheLongerSide) {
    const struct {
        ProfileRect area;
        bool image, plot;
        ProfileRect expectImage, expectPlot;
    } cases[] = {
        {{0, 0, 1000, 500}, true, true, {0, 0, 290, 500}, {310, 0, 690, 500}},
        {{0, 0, 400, 400}, true, true, {0, 0, 116, 400}, {124, 0, 276, 400}},
        {{10, 20, 500, 1000}, true, true, {10, 20, 500, 490}, {10, 530, 500, 490}},
        {{0, 0, 500, 300}, true, false, {0, 0, 500, 300}, {}},
        {{0, 0, 500, 300}, false, true, {}, {0, 0, 500, 300}},
        {{0, 0, 500, 300}, false, false, {}, {}},
    };
    for (const auto& c : cases) {
        // Rectangles are x, y, width, height. A wide or square area is split left to right into 29
        // % image, a 2 % gap and the rest for the plot (1000 gives 290, 20, 690; 400 gives 116, 8,
        // 276). A tall area is split top to bottom into two equal parts around a 2 % gap (1000
        // gives 490, 20, 490). A single pane takes the whole area.
        const ProfileLayout layout = LayOutProfileView(c.area, c.image, c.plot);
        EXPECT_EQ(layout.image, c.expectImage) << c.area.width << "x" << c.area.height;
        EXPECT_EQ(layout.plot, c.expectPlot) << c.area.width << "x" << c.area.height;
    }
    // A page keeps a margin of 5 % of its smaller side: 50 of 1000 × 2000.
    const ProfileLayout page = LayOutProfilePage({0, 0, 1000, 2000}, true, true);
    EXPECT_EQ(page.image, (ProfileRect{50, 50, 900, 931}));
    EXPECT_EQ(page.plot, (ProfileRect{50, 50 + 969, 900, 1900 - 969}));
}

TEST(ProfileOptionsTest, ViewStateCopyTakesTheCurveOnlyForLines) {
    ProfileOptions from;
    from.resolution = 99;
    from.drawImage = false;
    from.start = {1, 2};
    from.end = {3, 4};
    from.selectedPath = 3;
    from.sampling = {ProfileInterpolation::Bilinear, 3};
    ProfileOptions line;
    // For a line kind, start, end, resolution, drawImage and sampling are all copied.
    CopyProfileViewState(ProfileKind::SurfaceLine, from, line);
    EXPECT_EQ(line.start, from.start);
    EXPECT_EQ(line.end, from.end);
    EXPECT_EQ(line.resolution, 99);
    EXPECT_FALSE(line.drawImage);
    EXPECT_EQ(line.sampling, from.sampling);
    ProfileOptions path;
    path.selectedPath = 1;
    // For a path kind, resolution is copied, but the target's selectedPath of 1 stays instead of
    // 3, and start keeps its default of {0, 0}.
    CopyProfileViewState(ProfileKind::SurfacePath, from, path);
    EXPECT_EQ(path.selectedPath, 1);
    EXPECT_EQ(path.resolution, 99);
    EXPECT_EQ(path.start, (XYPoint{0, 0}));
}

TEST(ProfileOptionsTest, PolarEntryWorksOnTheIntrinsicPair) {
    // R = 10 at 90 degrees: X is 0, Y is 10·yScale/xScale.
    const XYPoint shown = ShownFromPolar({10, 90}, 4, 2);
    EXPECT_NEAR(shown.x, 0.0, 1e-12);
    EXPECT_NEAR(shown.y, 10 * 2.0 / 4.0, 1e-12);
    // X = 4, Y = 2 with scales 4 and 2 is the intrinsic (1, 1): R = √2 × 4, 45 degrees.
    const PolarEntry polar = PolarFromShown(4, 2, 4, 2);
    EXPECT_NEAR(polar.radius, std::sqrt(2.0) * 4, 1e-12);
    EXPECT_NEAR(polar.degrees, 45.0, 1e-12);
    // Converting the polar entry back must give shown X 4 and Y 2 again.
    const XYPoint back = ShownFromPolar(polar, 4, 2);
    EXPECT_NEAR(back.x, 4, 1e-12);
    EXPECT_NEAR(back.y, 2, 1e-12);
}

}  // namespace
}  // namespace orvane
