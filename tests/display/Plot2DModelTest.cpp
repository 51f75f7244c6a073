// The 2D plots' numbers: attaching data, display limits, texts, tools, zoom commands,
// renderings, and the grid plot.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "display/Plot2DModel.h"

namespace orvane {
namespace {

// A 4 × 8 surface of heights r·8 + c with pixel (0, 0) invalid; pixels half an intrinsic unit
// wide starting at (−2, 1); X shown × 2 in mm, Y × 3 in inches, heights × 0.5 in nm. Its full
// extent is X −4 … 4 and Y 3 … 9, its data range 0.5 … 15.5.
class SurfacePlot : public ::testing::Test {
protected:
    void SetUp() override {
        surface = Surface(4, 8);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c) surface.Set(r, c, r * 8 + c);
        surface.Set(0, 0, InvalidPixelValue);
        surface.RebuildStats();
        Transform2D& t = surface.GetTransform2D();
        t.a = {0.5, 0, -2, 0, 0.5, 1};
        t.UpdateInverse();
        t.SetXInterpretation(2, "mm");
        t.SetYInterpretation(3, "in");
        surface.GetTransform1D().SetInterpretation(0.5, "nm");
        ASSERT_TRUE(plot.SetSurface(&surface, kResetBoth));
    }
    // The display coordinates of the centre of grid pixel (r, c).
    static XYPoint Centre(int r, int c) {
        return {(0.5 * (c + 0.5) - 2) * 2, (0.5 * (r + 0.5) + 1) * 3};
    }

    Surface surface;
    SurfacePlotModel plot;
};

TEST_F(SurfacePlot, AttachingComputesExtentRangeUnitsAndFormats) {
    EXPECT_EQ(plot.extent, (DisplayWindow{-4, 4, 3, 9}));
    EXPECT_EQ(plot.window, plot.extent);
    EXPECT_DOUBLE_EQ(plot.dataMin, 0.5);
    EXPECT_DOUBLE_EQ(plot.dataMax, 15.5);
    EXPECT_EQ(plot.zMin, plot.dataMin);
    EXPECT_EQ(plot.zMax, plot.dataMax);
    EXPECT_EQ(plot.xUnit, "mm");
    EXPECT_EQ(plot.yUnit, "in");
    EXPECT_EQ(plot.zUnit, "nm");
    // Widths 8, 6 and 15: a ten-thousandth rounds to 0.001, 0.0005 and 0.002.
    EXPECT_EQ(plot.xFormat, "%+.3f");
    EXPECT_EQ(plot.yFormat, "%+.4f");
    EXPECT_EQ(plot.zFormat, "%+.3f");
}

TEST_F(SurfacePlot, ResetKindsSayWhatIsKept) {
    struct Case {
        int reset;
        bool windowReset, limitsReset;
    } cases[] = {{kResetNone, false, false},
                 {kResetWindow, true, false},
                 {kResetLimits, false, true},
                 {kResetBoth, true, true}};
    const DisplayWindow zoomed{-1, 1, 4, 5};
    for (const Case& c : cases) {
        plot.window = zoomed;
        plot.zMin = 2;
        plot.zMax = 3;
        const std::string before = plot.PropertiesText();
        ASSERT_TRUE(plot.SetSurface(&surface, c.reset));
        EXPECT_EQ(plot.window, c.windowReset ? plot.extent : zoomed) << c.reset;
        EXPECT_EQ(plot.zMin, c.limitsReset ? 0.5 : 2) << c.reset;
        EXPECT_EQ(plot.zMax, c.limitsReset ? 15.5 : 3) << c.reset;
        // A surface was shown already, so its properties became the previous ones.
        EXPECT_EQ(plot.PreviousProperties(), before);
    }
    EXPECT_FALSE(plot.SetSurface(nullptr, kResetBoth));
    EXPECT_FALSE(plot.HasData());
    EXPECT_FALSE(plot.ZoomIn200());
    EXPECT_EQ(plot.CursorReadoutText({0, 5}), "");
}

TEST_F(SurfacePlot, EqualLimitsBecomeTheDataRangeOnEveryRebuild) {
    Surface flat(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) flat.Set(r, c, 5);
    flat.RebuildStats();
    SurfacePlotModel flatPlot;
    flatPlot.zMin = flatPlot.zMax = 7;  // equal: not limits but "the data range"
    flatPlot.SetSurface(&flat, kResetNone);
    EXPECT_EQ(flatPlot.zMin, 5);
    EXPECT_EQ(flatPlot.zMax, 5);
    // Reversed limits from a file are put in order; an empty window is the extent.
    plot.zMin = 9;
    plot.zMax = 1;
    plot.window = {};
    plot.ResolveLimits();
    EXPECT_EQ(plot.zMin, 1);
    EXPECT_EQ(plot.zMax, 9);
    EXPECT_EQ(plot.window, plot.extent);
}

TEST_F(SurfacePlot, HeightsUnderPointsInDisplayUnits) {
    EXPECT_DOUBLE_EQ(plot.ValueAt(Centre(2, 3)), 9.5);
    EXPECT_EQ(plot.ValueAt(Centre(0, 0)), InvalidPixelValue);
    EXPECT_EQ(plot.ValueAt({-4.5, 6}), InvalidPixelValue);  // left of the grid
    EXPECT_EQ(plot.ValueAt({0, 9.01}), InvalidPixelValue);  // above it
    const std::optional<GridPixel> pixel = plot.PixelAt(Centre(3, 7));
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->row, 3);
    EXPECT_EQ(pixel->col, 7);
}

TEST_F(SurfacePlot, CaptionReadoutAndStatisticsTexts) {
    // P-V 15, RMS of 1 … 31 is √80, both × 0.5.
    EXPECT_EQ(plot.StatisticsCaptionText(), "P-V: +15.000 nm\nRMS: +4.472 nm\n31 valid pixels");
    EXPECT_EQ(plot.SizeCaptionText(), "4 rows by 8 cols");
    EXPECT_EQ(plot.CursorReadoutText(Centre(2, 3)), "X: -0.500 mm  Y: +6.7500 in   Z: +9.500 nm");
    const XYPoint start = Centre(0, 0);
    EXPECT_EQ(plot.CursorReadoutText(Centre(2, 3), &start),
              "X: -0.500 mm  Y: +6.7500 in   Z: +9.500 nm  dX: +3.000  dY: +3.0000  dZ: -------");
    const StatisticsPageTexts page = plot.StatisticsPageText();
    EXPECT_EQ(page.totalPoints, "4 X 8 = 32");
    EXPECT_EQ(page.validPoints, "31 (96.9%)");
    EXPECT_EQ(page.peak, "15.5 nm");
}

TEST_F(SurfacePlot, DisplayLimitToolsUseTheHeightUnderTheClick) {
    EXPECT_FALSE(plot.ApplyLimitTool(Centre(2, 3)));  // the zoom tool
    plot.ToggleTool(PlotTool::MaxLimit);
    EXPECT_TRUE(plot.ApplyLimitTool(Centre(2, 3)));
    EXPECT_EQ(plot.zMax, 9.5);
    plot.zMin = 5;
    EXPECT_TRUE(plot.ApplyLimitTool(Centre(0, 4)));  // 2, below the minimum
    EXPECT_EQ(plot.zMin, 2);
    EXPECT_EQ(plot.zMax, 9.5);
    EXPECT_FALSE(plot.ApplyLimitTool(Centre(0, 0)));  // invalid pixel: ignored
    EXPECT_FALSE(plot.ApplyLimitTool({100, 100}));    // off the grid: ignored
    plot.ToggleTool(PlotTool::MinLimit);
    EXPECT_TRUE(plot.ApplyLimitTool(Centre(3, 7)));  // 15.5, above the maximum
    EXPECT_EQ(plot.zMax, 15.5);
    plot.ToggleTool(PlotTool::MinLimit);
    EXPECT_EQ(plot.toolMode, PlotTool::Zoom);  // the same command again returns to the zoom
}

TEST_F(SurfacePlot, ZoomCommandsKeepThePreviousPropertiesForRestore) {
    const std::string start = plot.PropertiesText();
    EXPECT_TRUE(plot.ZoomIn200());
    EXPECT_EQ(plot.window, (DisplayWindow{-2, 2, 4.5, 7.5}));
    EXPECT_EQ(plot.PreviousProperties(), start);
    EXPECT_DOUBLE_EQ(plot.CurrentZoomLevel(), 200);
    EXPECT_TRUE(plot.ZoomOut50());
    EXPECT_EQ(plot.window, plot.extent);
    EXPECT_TRUE(plot.ZoomAutoscale());
    EXPECT_EQ(plot.window, DisplayWindow{});
    EXPECT_DOUBLE_EQ(plot.CurrentZoomLevel(), 100);
    EXPECT_TRUE(plot.ZoomToLevel(400));
    EXPECT_EQ(plot.window, (DisplayWindow{-1, 1, 5.25, 6.75}));
    EXPECT_FALSE(plot.ZoomToLevel(-1));

    EXPECT_TRUE(plot.ZoomToDrag({1, 8}, {-1, 5}));
    EXPECT_EQ(plot.window, (DisplayWindow{-1, 1, 5, 8}));
    EXPECT_FALSE(plot.ZoomToDrag({1, 8}, {1, 8}));  // a click is no rectangle
    plot.RestorePreviousProperties();
    EXPECT_EQ(plot.window, (DisplayWindow{-1, 1, 5.25, 6.75}));

    plot.zoomable = false;
    const std::string fixed = plot.PreviousProperties();
    EXPECT_FALSE(plot.ZoomIn150());
    EXPECT_FALSE(plot.ZoomAutoscale());
    EXPECT_EQ(plot.window, (DisplayWindow{-1, 1, 5.25, 6.75}));
    EXPECT_EQ(plot.PreviousProperties(), fixed);
}

TEST_F(SurfacePlot, NavigationStepsKeepThePreviousPropertiesOncePerGesture) {
    const PixelRect picture{0, 0, 80, 60};  // the extent, 8 × 6, at 10 pixels a unit
    const std::string start = plot.PropertiesText();
    // Not zoomed: nothing to pan to, and nothing is stored.
    EXPECT_FALSE(plot.Pan(10, 10, picture, true));
    EXPECT_FALSE(plot.CentreOn({3, 8}, true));
    EXPECT_EQ(plot.PreviousProperties(), "");

    // A burst of three wheel turns about (2, 6): one step.
    EXPECT_TRUE(plot.WheelZoom({2, 6}, 1, true));
    EXPECT_EQ(plot.PreviousProperties(), start);
    EXPECT_TRUE(plot.WheelZoom({2, 6}, 1, false));
    EXPECT_TRUE(plot.WheelZoom({2, 6}, 1, false));
    const double f = std::pow(kWheelZoomStep, -3);
    EXPECT_NEAR(plot.window.Width(), 8 * f, 1e-12);
    EXPECT_NEAR((2 - plot.window.xMin) / plot.window.Width(), 0.75, 1e-12);
    EXPECT_EQ(plot.PreviousProperties(), start);
    const DisplayWindow zoomed = plot.window;

    // A drag: each move from the window of the press; one step for the whole drag.
    const std::string beforeDrag = plot.PropertiesText();
    const PixelRect shown = picture;  // the picture keeps its size: the aspect is the same
    EXPECT_TRUE(plot.PanFrom(zoomed, 8, 0, shown, true));
    EXPECT_TRUE(plot.PanFrom(zoomed, 16, -4, shown, false));
    EXPECT_NEAR(plot.window.xMin, zoomed.xMin + 16 * zoomed.Width() / 80, 1e-12);
    EXPECT_NEAR(plot.window.yMin, zoomed.yMin + 4 * zoomed.Height() / 60, 1e-12);
    EXPECT_EQ(plot.PreviousProperties(), beforeDrag);
    // Far beyond the data: held at its edge.
    EXPECT_TRUE(plot.PanFrom(zoomed, 1e6, 0, shown, false));
    EXPECT_DOUBLE_EQ(plot.window.xMax, plot.extent.xMax);
    plot.RestorePreviousProperties();
    // The properties keep a window in six decimals.
    EXPECT_NEAR(plot.window.xMin, zoomed.xMin, 1e-6);
    EXPECT_NEAR(plot.window.xMax, zoomed.xMax, 1e-6);
    EXPECT_NEAR(plot.window.yMin, zoomed.yMin, 1e-6);
    EXPECT_NEAR(plot.window.yMax, zoomed.yMax, 1e-6);

    // The overview centres the window on its point, held inside the data.
    EXPECT_TRUE(plot.CentreOn({-4, 3}, true));
    EXPECT_DOUBLE_EQ(plot.window.xMin, plot.extent.xMin);
    EXPECT_DOUBLE_EQ(plot.window.yMin, plot.extent.yMin);
    EXPECT_NEAR(plot.window.Width(), zoomed.Width(), 1e-12);

    // Zooming in stops at two data pixels across (pixels are 1 × 1.5 display units).
    for (int i = 0; i < 40; ++i) plot.WheelZoom({0, 6}, 1, false);
    EXPECT_NEAR(std::min(plot.window.Width() / 2, plot.window.Height() / 3), 1, 1e-9);
    EXPECT_FALSE(plot.WheelZoom({0, 6}, 1, true));

    plot.zoomable = false;
    const std::string fixed = plot.PreviousProperties();
    EXPECT_FALSE(plot.WheelZoom({0, 6}, -1, true));
    EXPECT_FALSE(plot.Pan(5, 5, picture, true));
    EXPECT_EQ(plot.PreviousProperties(), fixed);
}

TEST_F(SurfacePlot, PicturePixelsMapToTheWindowAndTheLineToolToIntrinsicUnits) {
    const PixelRect picture{0, 0, 80, 60};
    EXPECT_EQ(plot.PixelToData({40, 30}, picture), (XYPoint{0, 6}));
    EXPECT_EQ(plot.PixelToData({0, 60}, picture), (XYPoint{-4, 3}));
    const ProfileLine line = plot.LineToolResult({2, 6}, {-4, 9});
    EXPECT_EQ(line.start, (XYPoint{1, 2}));
    EXPECT_EQ(line.end, (XYPoint{-2, 3}));
}

TEST_F(SurfacePlot, RenderGridsAndColoursFollowTheWindowAndLimits) {
    // The window is 4 × 2 intrinsic units.
    const RenderGrid main = plot.MainGrid();
    EXPECT_EQ(main.cols, 256);
    EXPECT_EQ(main.rows, 128);
    const RenderGrid overview = plot.OverviewGrid();
    EXPECT_EQ(overview.cols, 100);
    EXPECT_EQ(overview.rows, 50);

    plot.paletteMode = PaletteMode::Grayscale;
    plot.ZoomOut50();  // so that part of the bitmap lies off the grid
    const RenderGrid grid = plot.MainGrid();
    const std::vector<ColorValue> colours = plot.RenderColours(grid);
    const std::vector<double> values = SampleSurface(SurfaceSampler(grid, surface), surface, -1);
    ASSERT_EQ(colours.size(), values.size());
    const ColorValue noRange = plot.falseColor.MapValue(0, 0, 0, PaletteMode::Grayscale);
    for (size_t i = 0; i < values.size(); ++i) {
        const ColorValue expected =
            values[i] == -1
                ? noRange
                : plot.falseColor.MapValue(values[i], 15.5, 0.5, PaletteMode::Grayscale);
        ASSERT_EQ(colours[i], expected) << i;
    }
    const std::array<ColorValue, 256> bar = plot.ColorBarColours();
    EXPECT_EQ(bar[0], plot.falseColor.MapValue(15.5, 15.5, 0.5, PaletteMode::Grayscale));
    EXPECT_EQ(bar[255], plot.falseColor.MapValue(0.5, 15.5, 0.5, PaletteMode::Grayscale));
}

// A 50 × 40 surface of a smooth bowl with one pixel far above it and one far below: the spikes
// set the full range, the robust range is the bowl's.
class SpikedSurfacePlot : public ::testing::Test {
protected:
    void SetUp() override {
        surface = Surface(40, 50);
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 50; ++c)
                surface.Set(r, c, (r - 20) * (r - 20) + (c - 25) * (c - 25));
        surface.Set(7, 9, 1e6);
        surface.Set(30, 40, -1e6);
        surface.RebuildStats();
        ASSERT_TRUE(plot.SetSurface(&surface, kResetBoth));
    }

    // The share of the valid heights within [lo, hi].
    double ShareWithin(double lo, double hi) const {
        int inside = 0, valid = 0;
        for (int r = 0; r < surface.Rows(); ++r)
            for (int c = 0; c < surface.Cols(); ++c) {
                const double v = surface.Get(r, c);
                if (v == InvalidPixelValue) continue;
                ++valid;
                inside += v >= lo && v <= hi;
            }
        return static_cast<double>(inside) / valid;
    }

    Surface surface;
    SurfacePlotModel plot;
};

TEST_F(SpikedSurfacePlot, TheFullRangeStaysTheDefaultAndTheRobustRangeLeavesTheSpikesOut) {
    EXPECT_FALSE(plot.robustRange);
    EXPECT_EQ(plot.zMin, -1e6);
    EXPECT_EQ(plot.zMax, 1e6);
    // The robust range: heights of the data, holding at least 99.8 % of them, not the spikes.
    EXPECT_GE(plot.robustMin, 0);
    EXPECT_LE(plot.robustMax, 20 * 20 + 25 * 25);
    EXPECT_LT(plot.robustMin, plot.robustMax);
    EXPECT_GE(ShareWithin(plot.robustMin, plot.robustMax), 0.998);
    const std::pair<double, double> stored = RobustRangeOf(surface.GetStats());
    EXPECT_EQ(stored.first, plot.robustMin);  // no height scale here
    EXPECT_EQ(stored.second, plot.robustMax);

    const std::string full = plot.PropertiesText();
    EXPECT_TRUE(plot.SetRobustRange(true));
    EXPECT_EQ(plot.PreviousProperties(), full);
    EXPECT_EQ(plot.zMin, plot.robustMin);
    EXPECT_EQ(plot.zMax, plot.robustMax);
    EXPECT_FALSE(plot.SetRobustRange(true));  // already chosen
    // "Autoscale" (equal limits) and a new surface give the robust range now.
    plot.zMin = plot.zMax = 0;
    plot.ResolveLimits();
    EXPECT_EQ(plot.zMin, plot.robustMin);
    EXPECT_EQ(plot.zMax, plot.robustMax);
    plot.zMax = 5;
    plot.SetSurface(&surface, kResetLimits);
    EXPECT_EQ(plot.zMax, plot.robustMax);
    plot.RestorePreviousProperties();
    EXPECT_TRUE(plot.robustRange);
    EXPECT_EQ(plot.zMax, 5);
    EXPECT_TRUE(plot.SetRobustRange(false));
    EXPECT_EQ(plot.zMin, -1e6);
    EXPECT_EQ(plot.zMax, 1e6);

    SurfacePlotModel none;
    EXPECT_FALSE(none.SetRobustRange(true));
    Stats empty;
    EXPECT_EQ(RobustRangeOf(empty), (std::pair<double, double>{0, 0}));
}

TEST_F(SpikedSurfacePlot, WithTheRobustRangeHeightsBeyondTheLimitsTakeTheEndColours) {
    const RenderGrid grid = MakeRenderGrid(plot.extent, 1, 1, 50);  // one pixel per height
    const std::vector<double> values = SampleSurface(SurfaceSampler(grid, surface), surface, -1);
    const auto colourOf = [&](double v) {
        return plot.falseColor.MapValue(v, plot.zMax, plot.zMin, plot.paletteMode);
    };
    // The full range narrowed by hand: the spikes take the out-of-range colour, as always.
    plot.zMin = 0;
    plot.zMax = 1000;
    const std::vector<ColorValue> plain = plot.RenderColours(grid);
    ASSERT_EQ(plain.size(), values.size());
    int spikes = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (std::fabs(values[i]) != 1e6) continue;
        ++spikes;
        EXPECT_EQ(plain[i], colourOf(values[i]));
        EXPECT_NE(plain[i], colourOf(values[i] > 0 ? 1000 : 0));
    }
    EXPECT_EQ(spikes, 2);

    // The robust range: the spikes take the colours of the limit they pass, the rest its own.
    plot.SetRobustRange(true);
    const std::vector<ColorValue> robust = plot.RenderColours(grid);
    int beyond = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        double v = values[i];
        if (v > plot.zMax || v < plot.zMin) {
            ++beyond;
            v = v > plot.zMax ? plot.zMax : plot.zMin;
        }
        ASSERT_EQ(robust[i], colourOf(v)) << i << " " << values[i];
    }
    EXPECT_GE(beyond, 2);
    // The bowl's colours spread over the palette, where the spikes left it one or two.
    const std::set<ColorValue> spread(robust.begin(), robust.end());
    plot.SetRobustRange(false);
    const std::vector<ColorValue> full = plot.RenderColours(grid);
    const std::set<ColorValue> flat(full.begin(), full.end());
    EXPECT_GT(spread.size(), 10 * flat.size());
}

TEST_F(SpikedSurfacePlot, TheRobustRangeIsKeptInThePropertiesAndSettings) {
    const std::string full = plot.PropertiesText();
    EXPECT_EQ(full.find("robustrange"), std::string::npos);  // as every program wrote them
    plot.SetRobustRange(true);
    const std::string robust = plot.PropertiesText();
    EXPECT_NE(robust.find("<render_zmin>"), std::string::npos);
    EXPECT_NE(robust.find("<robustrange>1</robustrange>\r\n</Z_Axis>"), std::string::npos);

    SurfacePlotModel read;
    read.ReadPropertiesText(robust);
    EXPECT_TRUE(read.robustRange);
    // A Z_Axis without the element is the full range (older files, and Restore back to one).
    read.ReadPropertiesText(full);
    EXPECT_FALSE(read.robustRange);
    read.robustRange = true;
    read.ReadPropertiesText("<PROPERTIES><draw3d>1</draw3d></PROPERTIES>");
    EXPECT_TRUE(read.robustRange);  // no Z_Axis: nothing of it changes

    MemorySettings settings;
    plot.SaveSettings(settings, "S");
    EXPECT_EQ(settings.GetInt("S", "robust_range", -1), 1);
    SurfacePlotModel loaded;
    loaded.LoadSettings(settings, "S");
    EXPECT_TRUE(loaded.robustRange);
    MemorySettings empty;
    loaded.LoadSettings(empty, "S");
    EXPECT_FALSE(loaded.robustRange);
}

TEST_F(SurfacePlot, ModifyingAPixelStoresItInStoredUnits) {
    EXPECT_TRUE(plot.ModifyPixel({1, 1}, 100.0));
    EXPECT_EQ(surface.Get(1, 1), 200);  // 100 nm at 0.5 nm per count
    EXPECT_EQ(plot.dataMax, 100);
    EXPECT_TRUE(plot.ModifyPixel({1, 1}, std::nullopt));
    EXPECT_EQ(surface.Get(1, 1), InvalidPixelValue);
    EXPECT_EQ(surface.GetStats().count, 30);
    EXPECT_EQ(plot.dataMax, 15.5);
    EXPECT_FALSE(plot.ModifyPixel({4, 0}, 1.0));
    EXPECT_FALSE(plot.ModifyPixel({0, -1}, 1.0));
    EXPECT_FALSE(plot.ModifyPixel({1, 1}, NAN));
}

TEST(ImagePlot, ExtentAndReadoutOfAnImage) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(3, 2, 24));
    image.GetDib().SetColor(0, 1, 0x00FF0000u);  // blue
    ImagePlotModel plot;
    ASSERT_TRUE(plot.SetImage(&image, kResetBoth));
    EXPECT_EQ(plot.extent, (DisplayWindow{0, 3, 0, 2}));
    EXPECT_EQ(plot.window, plot.extent);
    EXPECT_EQ(plot.CursorReadoutText({0.5, 1.5}),
              "X: +0.5000 pixels  Y: +1.5000 pixels   (0.000 R, 0.000 G, 1.000 B)");
    const std::vector<ColorValue> pixels = plot.RenderColours(plot.MainGrid());
    ASSERT_EQ(pixels.size(), 256u * 170u);
    EXPECT_EQ(pixels[0], 0x00FF0000u);  // the top left of the bitmap is grid row 1
}

TEST(PrintPalette, MonochromePrintersGetGreyUnlessTheModeIsAlreadyGrey) {
    struct Case {
        PaletteMode mode;
        int colours;
        PaletteMode printed;
    } cases[] = {
        {PaletteMode::Color, 2, PaletteMode::Grayscale},
        {PaletteMode::Custom, 1, PaletteMode::Grayscale},
        {PaletteMode::ContourLines, 2, PaletteMode::ContourLines},
        {PaletteMode::StretchedGrayscale, 2, PaletteMode::StretchedGrayscale},
        {PaletteMode::Color, 256, PaletteMode::Color},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintPaletteMode(c.mode, c.colours), c.printed) << static_cast<int>(c.mode);
}

class GridPlot : public ::testing::Test {
protected:
    void SetUp() override { plot.SetGrid({{1, 2, 3}, {4, InvalidPixelValue, 6}}, 10, 0, -1, 1); }
    ArrayPlotModel plot;
};

TEST_F(GridPlot, SettingAGridTakesCellsRangesAndLimits) {
    EXPECT_EQ(plot.Rows(), 2);
    EXPECT_EQ(plot.Cols(), 3);
    EXPECT_EQ(plot.range, (DisplayWindow{0, 10, -1, 1}));
    EXPECT_EQ(plot.window, plot.range);
    EXPECT_EQ(plot.zMin, 1);
    EXPECT_EQ(plot.zMax, 6);
    EXPECT_EQ(plot.GetStats().count, 5);
    // Row 0 lies at the top of the Y range.
    EXPECT_EQ(plot.ValueAt({1, 0.5}), 1);
    EXPECT_EQ(plot.ValueAt({9, -0.5}), 6);
    EXPECT_EQ(plot.ValueAt({5, -0.5}), InvalidPixelValue);
    EXPECT_EQ(plot.ValueAt({11, 0}), InvalidPixelValue);
    EXPECT_EQ(plot.CopyValuesText('\t'),
              "1.000000\t2.000000\t3.000000\t\r\n4.000000\t***\t6.000000\t\r\n");

    // A second grid keeps the first one's properties as the previous ones; a short row is
    // padded with invalid cells.
    const std::string before = plot.PropertiesText();
    plot.SetGrid({{1, 2, 3}, {4}}, 0, 3, 0, 2);
    EXPECT_EQ(plot.PreviousProperties(), before);
    EXPECT_EQ(plot.Cells()[4], InvalidPixelValue);
    EXPECT_EQ(plot.Cells()[5], InvalidPixelValue);
    plot.SetGrid({}, 0, 1, 0, 1);
    EXPECT_FALSE(plot.HasData());
    EXPECT_EQ(plot.CopyValuesText(','), "");
}

TEST_F(GridPlot, ColoursReadoutAndLimits) {
    plot.paletteMode = PaletteMode::Grayscale;
    const std::vector<ColorValue> colours = plot.RenderColours();
    ASSERT_EQ(colours.size(), 6u);
    EXPECT_EQ(colours[0], plot.falseColor.MapValue(1, 6, 1, PaletteMode::Grayscale));
    EXPECT_EQ(colours[4],
              plot.falseColor.MapValue(InvalidPixelValue, 6, 1, PaletteMode::Grayscale));
    EXPECT_EQ(plot.ColorBarColours()[0], plot.falseColor.MapValue(6, 6, 1, PaletteMode::Grayscale));
    // X spans 10, Y 2, Z 5: three, four and four decimals; this grid has no unit labels.
    EXPECT_EQ(plot.CursorReadoutText({9, -0.5}), "X: +9.000   Y: -0.5000    Z: +6.0000 ");
    plot.zMin = plot.zMax = 0;
    plot.ResolveLimits();
    EXPECT_EQ(plot.zMin, 1);
    EXPECT_EQ(plot.zMax, 6);
}

TEST(GridCells, TheCellsCoveringAWindowAndOneMoreOnEachSide) {
    struct Case {
        double lo, hi;
        bool descending;
        int first, count;
        double low, high;
    } cases[] = {
        {35, 62, false, 2, 6, 20, 80},  {31, 47, false, 2, 4, 20, 60},
        {31, 47, true, 4, 4, 20, 60},  // cell 0 at the top: cells 4 … 7 span 60 down to 20
        {0, 100, false, 0, 10, 0, 100}, {-50, 150, true, 0, 10, 0, 100},
        {150, 160, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CellSpan span = CellsCovering(0, 100, 10, c.lo, c.hi, c.descending);
        EXPECT_EQ(span.first, c.first) << c.lo << " " << c.descending;
        EXPECT_EQ(span.count, c.count) << c.lo << " " << c.descending;
        EXPECT_DOUBLE_EQ(span.low, c.low) << c.lo;
        EXPECT_DOUBLE_EQ(span.high, c.high) << c.lo;
    }
    EXPECT_EQ(CellsCovering(5, 5, 10, 0, 10, false).count, 0);
    EXPECT_EQ(CellsCovering(0, 10, 0, 0, 10, false).count, 0);
}

}  // namespace
}  // namespace orvane
