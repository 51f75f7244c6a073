// The 2D plots' numbers: attaching data, display limits, texts, tools, zoom commands,
// renderings, and the grid plot.
#include <gtest/gtest.h>

#include <cmath>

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
