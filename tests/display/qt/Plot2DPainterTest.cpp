// Painting the 2D plots into images: where things go, which colours the picture and the colour
// bar carry, what is redrawn and what is not, and that nothing leaves the client.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QXmlStreamReader>

#include <cmath>

#include "display/qt/Plot2DBitmaps.h"
#include "display/qt/Plot2DOverlays.h"
#include "display/qt/Plot2DPainter.h"
#include "display/qt/RulerPainter.h"
#include "display/qt/Plot2DTestSupport.h"

namespace orvane {
namespace {

const QRgb kOutside = qRgb(255, 0, 255);

// A surface twice as wide as high: heights rising from left to right, a row of invalid pixels,
// pixels 0.5 mm wide shown in mm, heights shown × 1000 in nm.
class SurfacePainting : public ::testing::Test {
protected:
    void SetUp() override {
        surface = test::MakeRampSurface(1, "mm", "first line\r\nsecond line");
        ASSERT_TRUE(plot.SetSurface(&surface, kResetBoth));
        plot.title = "scan.srf";
        plot.font.name = "DejaVu Sans";
        plot.font.size = -12;
        plot.font.color = 0;
    }

    // Paints into a magenta image of `size` with the client inset by 20 pixels.
    QImage Paint(QSize size = {640, 480}, Plot2DPaintOptions options = {},
                 Plot2DLayout* layout = nullptr) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(kOutside);
        QPainter painter(&image);
        const Plot2DLayout l = PaintSurfacePlot(painter, Client(size), plot, surface, options);
        if (layout) *layout = l;
        return image;
    }
    static QRectF Client(QSize size) {
        return QRectF(20, 20, size.width() - 40, size.height() - 40);
    }

    Surface surface;
    SurfacePlotModel plot;
};

bool Inside(const QRectF& inner, const QRectF& outer) {
    return outer.adjusted(-0.01, -0.01, 0.01, 0.01).contains(inner);
}

// Every pixel outside the client keeps the colour it had.
int PaintedOutside(const QImage& image, const QRectF& client) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!client.contains(QPointF(x + 0.5, y + 0.5)) && image.pixel(x, y) != kOutside)
                ++painted;
    return painted;
}

TEST_F(SurfacePainting, PictureKeepsTheWindowAspectBetweenRulersAndBarInsideTheClient) {
    struct Case {
        QSize size;
        bool rulers;
    } cases[] = {{{640, 480}, true}, {{1600, 1200}, true}, {{300, 900}, true},
                 {{900, 260}, true}, {{640, 480}, false},  {{90, 70}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        plot.drawRulers = c.rulers;
        Plot2DLayout layout;
        const QImage image = Paint(c.size, {}, &layout);
        EXPECT_EQ(PaintedOutside(image, Client(c.size)), 0);
        EXPECT_LE(layout.layoutPasses, 5);
        if (!layout.hasData) {
            // Only a client too small for any picture may go without one.
            EXPECT_LT(c.size.width(), 200);
            continue;
        }
        const QRectF& pic = layout.picture;
        EXPECT_NEAR(pic.width() / pic.height(), 2.0, 2.0 / pic.height() + 0.01);
        EXPECT_EQ(pic, pic.toRect().toRectF());
        EXPECT_TRUE(Inside(pic, layout.plotArea));
        EXPECT_TRUE(Inside(layout.colorBar, layout.plotArea));
        EXPECT_TRUE(Inside(layout.zRuler, layout.plotArea));
        EXPECT_GT(layout.colorBar.left(), pic.right());
        EXPECT_EQ(layout.colorBar.top(), pic.top());
        EXPECT_EQ(layout.colorBar.height(), pic.height());
        if (c.rulers) {
            EXPECT_TRUE(Inside(layout.xRuler, layout.plotArea));
            EXPECT_TRUE(Inside(layout.yRuler, layout.plotArea));
            EXPECT_EQ(layout.xRuler.top(), pic.bottom());
            EXPECT_EQ(layout.yRuler.right(), pic.left());
        } else {
            EXPECT_TRUE(layout.xRuler.isEmpty());
            EXPECT_TRUE(layout.overview.isEmpty());
        }
    }
}

// Text and ticks are painted once in black and once in red: every pixel that differs belongs
// to a label, a title, a tick or a caption, and all of them must lie in the plot area.
TEST_F(SurfacePainting, LabelsTitlesAndTicksStayInsideThePlotArea) {
    plot.drawTitleStats = true;
    for (QSize size : {QSize(640, 480), QSize(400, 300), QSize(1600, 1200)}) {
        SCOPED_TRACE(size.width());
        Plot2DLayout layout;
        plot.font.color = MakeColor(0, 0, 0);
        const QImage black = Paint(size, {}, &layout);
        plot.font.color = MakeColor(255, 0, 0);
        const QImage red = Paint(size);
        int text = 0, strays = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (black.pixel(x, y) != red.pixel(x, y)) {
                    ++text;
                    strays += !layout.plotArea.contains(QPointF(x + 0.5, y + 0.5));
                }
        EXPECT_GT(text, 500);
        EXPECT_EQ(strays, 0);
    }
}

TEST_F(SurfacePainting, PictureAndColourBarCarryTheModelsColours) {
    plot.drawColorBarStats = false;
    Plot2DLayout layout;
    const QImage image = Paint({640, 480}, {}, &layout);
    ASSERT_TRUE(layout.hasData);
    // The picture: bitmap pixel (r, c) of the render grid fills its share of the picture.
    const RenderGrid grid = plot.MainGrid();
    const std::vector<ColorValue> colours = plot.RenderColours(grid);
    const QRectF& pic = layout.picture;
    for (auto [r, c] :
         {std::pair{2, 3}, std::pair{10, 200}, std::pair{120, 250}, std::pair{64, 5}}) {
        const QPoint at(static_cast<int>(pic.left() + (c + 0.5) * pic.width() / grid.cols),
                        static_cast<int>(pic.top() + (r + 0.5) * pic.height() / grid.rows));
        EXPECT_EQ(image.pixel(at), EncodePixel(colours[static_cast<size_t>(r * grid.cols + c)],
                                               PixelEncoding::Argb32))
            << r << "," << c;
    }
    // The invalid row in the middle shows the invalid colour.
    EXPECT_EQ(image.pixel(pic.center().toPoint()),
              EncodePixel(plot.falseColor.MapValue(InvalidPixelValue, plot.zMax, plot.zMin,
                                                   plot.paletteMode),
                          PixelEncoding::Argb32));
    // The bar: zMax at the top, zMin at the bottom.
    const QRectF& bar = layout.colorBar;
    const int x = static_cast<int>(bar.center().x());
    EXPECT_EQ(
        image.pixel(x, static_cast<int>(bar.top())),
        EncodePixel(plot.falseColor.MapValue(plot.zMax, plot.zMax, plot.zMin, plot.paletteMode),
                    PixelEncoding::Argb32));
    EXPECT_EQ(
        image.pixel(x, static_cast<int>(bar.bottom()) - 1),
        EncodePixel(plot.falseColor.MapValue(plot.zMin, plot.zMax, plot.zMin, plot.paletteMode),
                    PixelEncoding::Argb32));
}

TEST_F(SurfacePainting, BoxPlotMarkersLieOnTheBarWithTheirTooltips) {
    Plot2DLayout layout;
    Paint({640, 480}, {}, &layout);
    ASSERT_EQ(layout.boxPlotMarkers.size(), 8u);
    const BoxPlotValues box = plot.BoxPlot();
    const QRectF& bar = layout.colorBar;
    for (const BoxPlotMarker& m : layout.boxPlotMarkers) {
        EXPECT_GE(m.y, bar.top());
        EXPECT_LE(m.y, bar.bottom());
    }
    const double medianY =
        bar.top() + (plot.zMax - box.median) / (plot.zMax - plot.zMin) * bar.height();
    EXPECT_EQ(BoxPlotTooltip(layout.boxPlotMarkers, medianY).rfind("Median: ", 0), 0u);
    plot.drawColorBarStats = false;
    Paint({640, 480}, {}, &layout);
    EXPECT_TRUE(layout.boxPlotMarkers.empty());
}

TEST_F(SurfacePainting, CaptionBoxSitsRightOfTheTitleOnlyWithStatistics) {
    Plot2DLayout layout;
    Paint({640, 480}, {}, &layout);
    EXPECT_FALSE(layout.title.isEmpty());
    EXPECT_TRUE(layout.caption.isEmpty());
    plot.drawTitleStats = true;
    const QImage image = Paint({640, 480}, {}, &layout);
    ASSERT_FALSE(layout.caption.isEmpty());
    EXPECT_GE(layout.caption.left(), layout.title.right());
    EXPECT_EQ(layout.caption.right(), layout.plotArea.right());
    EXPECT_LE(layout.caption.bottom(), layout.picture.top());
    // Its border and text are painted.
    int dark = 0;
    for (int y = static_cast<int>(layout.caption.top()); y < layout.caption.bottom(); ++y)
        for (int x = static_cast<int>(layout.caption.left()); x < layout.caption.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200);
    // Statistics follow the title bar: without it, neither is drawn.
    plot.drawTitle = false;
    Paint({640, 480}, {}, &layout);
    EXPECT_TRUE(layout.caption.isEmpty());
    EXPECT_TRUE(layout.title.isEmpty());
}

TEST_F(SurfacePainting, OverviewOutlinesTheWindowInRedInTheCornerBetweenTheRulers) {
    ASSERT_TRUE(plot.ZoomIn200());
    plot.ResolveLimits();
    Plot2DLayout layout;
    const QImage image = Paint({640, 480}, {}, &layout);
    ASSERT_FALSE(layout.overview.isEmpty());
    EXPECT_LE(layout.overview.right(), layout.picture.left());
    EXPECT_GE(layout.overview.top(), layout.picture.bottom());
    EXPECT_NEAR(layout.overview.width() / layout.overview.height(), 2.0, 0.1);
    // The zoomed window is the middle half of the extent: its outline's edges are red, its
    // corners white.
    const QRect outline =
        WindowOnOverview(layout.overview, plot.extent, plot.RenderWindow()).toRect();
    EXPECT_NEAR(outline.width(), layout.overview.width() / 2, 2);
    const int midY = outline.center().y();
    EXPECT_EQ(image.pixel(outline.left(), midY), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(outline.right(), midY), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(outline.center().x(), outline.top()), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(outline.topLeft()), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(outline.bottomRight()), qRgb(255, 255, 255));
}

TEST_F(SurfacePainting, FiducialsInvertThePictureAndHiddenGroupsShowOnlyWhenAsked) {
    // One shown and one hidden group, in the left part of the picture where heights are low.
    surface.CoordinateData().AddGroup({{20.5, 15.5}}, {"A", false});
    surface.CoordinateData().AddGroup({{20.5, 45.5}}, {"B", true});
    plot.drawColorBarStats = false;
    Plot2DLayout layout;
    plot.showFiducials = false;
    const QImage plain = Paint({640, 480}, {}, &layout);
    plot.showFiducials = true;
    const QImage marked = Paint({640, 480}, {}, &layout);
    const QPoint shown = layout.pixelToPicture.map(QPointF(20.5, 15.5)).toPoint();
    const QPoint hidden = layout.pixelToPicture.map(QPointF(20.5, 45.5)).toPoint();
    ASSERT_TRUE(layout.picture.contains(shown));
    // The cross's arm is the inverse of the picture beneath it.
    const QPoint arm = shown + QPoint(3, 0);
    EXPECT_EQ(marked.pixel(arm) & 0xFFFFFF, ~plain.pixel(arm) & 0xFFFFFF);
    EXPECT_EQ(marked.pixel(hidden + QPoint(3, 0)), plain.pixel(hidden + QPoint(3, 0)));
    // The label "1 A" to the right of the point.
    int label = 0;
    for (int y = shown.y() - 5; y <= shown.y() + 5; ++y)
        for (int x = shown.x() + 8; x < shown.x() + 30; ++x)
            label += marked.pixel(x, y) != plain.pixel(x, y);
    EXPECT_GT(label, 10);
    plot.showHiddenFiducials = true;
    const QImage all = Paint({640, 480}, {}, &layout);
    EXPECT_NE(all.pixel(hidden + QPoint(3, 0)), plain.pixel(hidden + QPoint(3, 0)));
    // Printing draws them in white.
    Plot2DPaintOptions printing;
    printing.printing = true;
    const QImage printed = Paint({640, 480}, printing, &layout);
    EXPECT_EQ(printed.pixel(arm), qRgb(255, 255, 255));
}

TEST_F(SurfacePainting, CoordinateAxesCrossThePictureThroughTheOrigin) {
    // Move the origin into the picture: intrinsic (0, 0) at pixel (40, 20).
    Transform2D& t = surface.GetTransform2D();
    t.a = {0.5, 0, -20, 0, -0.5, 10};
    t.UpdateInverse();
    ASSERT_TRUE(plot.SetSurface(&surface, kResetBoth));
    plot.drawColorBarStats = false;
    Plot2DLayout layout;
    const QImage plain = Paint({640, 480}, {}, &layout);
    plot.displayCoords = true;
    const QImage axes = Paint({640, 480}, {}, &layout);
    const QPointF origin = layout.pixelToPicture.map(QPointF(40, 20));
    const int y = static_cast<int>(origin.y()), x = static_cast<int>(origin.x());
    const QRect pic = layout.picture.toRect();
    // The horizontal line spans the picture; the vertical one too; both invert the picture.
    for (int px : {pic.left() + 1, x - 20, pic.right() - 15})
        EXPECT_EQ(axes.pixel(px, y) & 0xFFFFFF, ~plain.pixel(px, y) & 0xFFFFFF) << px;
    for (int py : {pic.top() + 15, y + 20, pic.bottom() - 1})
        EXPECT_EQ(axes.pixel(x, py) & 0xFFFFFF, ~plain.pixel(x, py) & 0xFFFFFF) << py;
    // The arrowhead at the right end: 10 pixels back, 4 pixels up.
    EXPECT_NE(axes.pixel(pic.right() - 10, y - 4), plain.pixel(pic.right() - 10, y - 4));
}

TEST_F(SurfacePainting, NotesTakeTheSpaceBesideATallPictureOrNone) {
    // A tall window in a wide client leaves room at the right.
    plot.window = {0, 15, 0, 30};
    Plot2DLayout layout;
    plot.drawNotes = false;
    Paint({800, 400}, {}, &layout);
    EXPECT_TRUE(layout.notes.isEmpty());
    plot.drawNotes = true;
    const std::string notes = surface.GetNotes();
    surface.SetNotes("");
    const QImage without = Paint({800, 400}, {}, &layout);
    surface.SetNotes(notes);
    const QImage with = Paint({800, 400}, {}, &layout);
    ASSERT_FALSE(layout.notes.isEmpty());
    EXPECT_GE(layout.notes.left(), layout.zRuler.right());
    EXPECT_TRUE(Inside(layout.notes, layout.plotArea));
    int text = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 800; ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) {
                ++text;
                EXPECT_TRUE(layout.notes.adjusted(8, 8, -8, -8).contains(QPointF(x + 0.5, y + 0.5)))
                    << x << "," << y;
            }
    EXPECT_GT(text, 100);
    // A wide window in a tall client leaves room below.
    plot.window = {};
    Paint({600, 1000}, {}, &layout);
    ASSERT_FALSE(layout.notes.isEmpty());
    EXPECT_GE(layout.notes.top(), layout.xRuler.bottom());
    EXPECT_TRUE(Inside(layout.notes, layout.plotArea));
}

TEST_F(SurfacePainting, RepaintsDrawTheKeptBitmapsAndRenderOnlyWhatChanged) {
    Plot2DBitmaps bitmaps;
    Plot2DPaintOptions options;
    options.bitmaps = &bitmaps;
    Paint({640, 480}, options);
    EXPECT_EQ(bitmaps.RenderCount(), 1);
    plot.title = "another title";
    Paint({400, 300}, options);
    EXPECT_EQ(bitmaps.RenderCount(), 1);
    plot.zMax = plot.zMax / 2;
    const QImage narrowed = Paint({640, 480}, options);
    EXPECT_EQ(bitmaps.RenderCount(), 2);
    plot.paletteMode = PaletteMode::Grayscale;
    Paint({640, 480}, options);
    EXPECT_EQ(bitmaps.RenderCount(), 3);
    ASSERT_TRUE(plot.ZoomIn200());
    Paint({640, 480}, options);
    EXPECT_EQ(bitmaps.RenderCount(), 4);
    bitmaps.Invalidate();
    Paint({640, 480}, options);
    EXPECT_EQ(bitmaps.RenderCount(), 5);
    // A changed height changes the statistics: rendered again without being told.
    surface.Set(5, 5, 0.5);
    surface.RebuildStats();
    Paint({640, 480}, options);
    EXPECT_EQ(bitmaps.RenderCount(), 6);
}

// Kept bitmaps and the kept frame change nothing in what is painted, wherever the painter
// puts the plot.
TEST_F(SurfacePainting, KeptBitmapsPaintTheSamePixels) {
    Plot2DBitmaps bitmaps;
    Plot2DPaintOptions kept;
    kept.bitmaps = &bitmaps;
    plot.drawTitleStats = true;
    plot.displayCoords = true;
    for (QPoint shift : {QPoint(0, 0), QPoint(7, 3)}) {
        QImage direct(700, 520, QImage::Format_RGB32), cached(700, 520, QImage::Format_RGB32);
        direct.fill(kOutside);
        cached.fill(kOutside);
        for (int pass = 0; pass < 2; ++pass) {
            QPainter a(&direct), b(&cached);
            a.translate(shift);
            b.translate(shift);
            PaintSurfacePlot(a, QRectF(20, 20, 640, 480), plot, surface);
            PaintSurfacePlot(b, QRectF(20, 20, 640, 480), plot, surface, kept);
        }
        EXPECT_EQ(direct, cached);
    }
    EXPECT_EQ(bitmaps.RenderCount(), 1);
}

TEST_F(SurfacePainting, MonochromePrintingPaintsGreyAndLeavesTheKeptBitmapsInColour) {
    Plot2DBitmaps bitmaps;
    Plot2DPaintOptions options;
    options.bitmaps = &bitmaps;
    Plot2DLayout layout;
    const QImage screen = Paint({640, 480}, options, &layout);
    ASSERT_EQ(bitmaps.RenderCount(), 1);
    options.printing = true;
    options.printerColours = 2;
    const QImage printed = Paint({640, 480}, options, &layout);
    const QRect pic = layout.picture.toRect();
    int colourful = 0;
    for (int y = pic.top(); y <= pic.bottom(); y += 7)
        for (int x = pic.left(); x <= pic.right(); x += 7) {
            const QColor c = printed.pixelColor(x, y);
            colourful += c.red() != c.green() || c.green() != c.blue();
        }
    EXPECT_LT(colourful, 20);  // only fiducial-free grey; a few box-plot pixels at most
    EXPECT_EQ(bitmaps.RenderCount(), 1);
    EXPECT_EQ(plot.paletteMode, PaletteMode::Color);
    const QColor kept = bitmaps.Picture().pixelColor(3, 3);
    EXPECT_FALSE(kept.red() == kept.green() && kept.green() == kept.blue());
    // Printing does not fill the client with the button face: the corner outside the rounded
    // body keeps what was there.
    EXPECT_EQ(printed.pixel(20, 20), kOutside);
    EXPECT_NE(screen.pixel(20, 20), kOutside);
    // A colour printer prints the colours.
    options.printerColours = 256;
    const QImage colour = Paint({640, 480}, options);
    const QPoint inside = layout.picture.toRect().topLeft() + QPoint(5, 5);
    EXPECT_EQ(colour.pixel(inside), screen.pixel(inside));
    EXPECT_NE(printed.pixel(inside), screen.pixel(inside));
}

// A flat surface (equal limits), one pixel, no valid pixel at all, and a transform that turns
// the grid: each is painted inside the client with its picture, without rulers of nonsense.
TEST(DegenerateSurfacePainting, OddSurfacesPaintInsideTheClient) {
    struct Case {
        const char* name;
        int rows, cols;
        double height;  // every pixel's height
        double angle;   // rotation of the pixel grid, radians
    } cases[] = {{"flat", 20, 30, 2.5, 0},
                 {"one pixel", 1, 1, 1.0, 0},
                 {"all invalid", 10, 10, InvalidPixelValue, 0},
                 {"turned", 40, 40, 0.0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface surface(c.rows, c.cols);
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < c.cols; ++col)
                surface.Set(r, col, c.angle != 0 ? r + col : c.height);
        surface.RebuildStats();
        if (c.angle != 0) {
            surface.GetTransform2D().Rotate(c.angle);
            surface.GetTransform2D().UpdateInverse();
        }
        SurfacePlotModel plot;
        ASSERT_TRUE(plot.SetSurface(&surface, kResetBoth));
        plot.drawTitleStats = true;
        QImage image(500, 400, QImage::Format_RGB32);
        image.fill(kOutside);
        QPainter painter(&image);
        const Plot2DLayout layout =
            PaintSurfacePlot(painter, QRectF(10, 10, 480, 380), plot, surface);
        painter.end();
        EXPECT_TRUE(layout.hasData);
        EXPECT_FALSE(layout.picture.isEmpty());
        EXPECT_EQ(PaintedOutside(image, QRectF(10, 10, 480, 380)), 0);
        if (plot.zMin == plot.zMax) {
            EXPECT_TRUE(layout.boxPlotMarkers.empty());
        }
    }
}

TEST_F(SurfacePainting, WithoutDataOnlyTheFrameAndTitleArePainted) {
    SurfacePlotModel empty;
    empty.title = "nothing";
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(kOutside);
    QPainter painter(&image);
    const Plot2DLayout layout = PaintSurfacePlot(painter, QRectF(10, 10, 280, 180), empty, surface);
    painter.end();
    EXPECT_FALSE(layout.hasData);
    EXPECT_FALSE(layout.title.isEmpty());
    EXPECT_TRUE(layout.colorBar.isEmpty());
    EXPECT_EQ(PaintedOutside(image, QRectF(10, 10, 280, 180)), 0);
}

TEST(ImagePainting, ImagesKeepTheirAspectAndHaveNoColourBar) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(40, 30, 24));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.SetRGBInten({x + 0.5, y + 0.5}, x < 20 ? 1.0 : 0.0, 0.0, x < 20 ? 0.0 : 1.0);
    ImagePlotModel plot;
    ASSERT_TRUE(plot.SetImage(&image, kResetBoth));
    QImage device(640, 480, QImage::Format_RGB32);
    device.fill(kOutside);
    QPainter painter(&device);
    const Plot2DLayout layout = PaintImagePlot(painter, QRectF(0, 0, 640, 480), plot, image);
    painter.end();
    ASSERT_TRUE(layout.hasData);
    EXPECT_TRUE(layout.colorBar.isEmpty());
    EXPECT_NEAR(layout.picture.width() / layout.picture.height(), 40.0 / 30.0, 0.02);
    const QRectF& pic = layout.picture;
    EXPECT_EQ(device.pixel(QPointF(pic.left() + pic.width() / 4, pic.center().y()).toPoint()),
              qRgb(255, 0, 0));
    EXPECT_EQ(device.pixel(QPointF(pic.right() - pic.width() / 4, pic.center().y()).toPoint()),
              qRgb(0, 0, 255));
}

// A 4 × 5 grid over X 0 … 10 and Y 0 … 8, each cell its own value.
class ArrayPainting : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::vector<double>> rows;
        for (int r = 0; r < 4; ++r) {
            rows.emplace_back();
            for (int c = 0; c < 5; ++c) rows.back().push_back(r * 5 + c);
        }
        plot.SetGrid(rows, 0, 10, 0, 8);
        plot.drawColorBarStats = false;
    }
    QImage Paint(Plot2DLayout& layout) {
        QImage image(800, 400, QImage::Format_RGB32);
        image.fill(kOutside);
        QPainter painter(&image);
        layout = PaintArrayPlot(painter, QRectF(0, 0, 800, 400), plot);
        return image;
    }
    QRgb CellColour(int r, int c) const {
        return EncodePixel(
            plot.falseColor.MapValue(r * 5 + c, plot.zMax, plot.zMin, plot.paletteMode),
            PixelEncoding::Argb32);
    }
    ArrayPlotModel plot;
};

TEST_F(ArrayPainting, PictureFillsTheSpaceAndCellEdgesFallAtTheirDataPositions) {
    Plot2DLayout layout;
    QImage image = Paint(layout);
    ASSERT_TRUE(layout.hasData);
    const QRectF& pic = layout.picture;
    // No aspect kept: a wide client gives a wide picture, far from the grid's 10 : 8.
    EXPECT_GT(pic.width() / pic.height(), 2.0);
    EXPECT_EQ(image.pixel(QPointF(pic.left() + 1, pic.top() + 1).toPoint()), CellColour(0, 0));
    EXPECT_EQ(image.pixel(QPointF(pic.right() - 2, pic.bottom() - 2).toPoint()), CellColour(3, 4));
    // Zoomed to X 3 … 7, Y 1 … 5: the edge between cells 1 and 2 (X = 4) and between rows 1 and
    // 2 (Y = 4) lie where the window puts them.
    plot.window = {3, 7, 1, 5};
    image = Paint(layout);
    const PixelRect p = ToPixelRect(layout.picture);
    const double edgeX = DataToPixelX(4, 3, 7, p), edgeY = DataToPixelY(4, 1, 5, p);
    const int y = static_cast<int>(DataToPixelY(4.5, 1, 5, p));
    // Y 4.5 lies in row 1 (Y 4 … 6), X 4.5 in column 2 (X 4 … 6).
    EXPECT_EQ(image.pixel(static_cast<int>(edgeX) - 2, y), CellColour(1, 1));
    EXPECT_EQ(image.pixel(static_cast<int>(edgeX) + 2, y), CellColour(1, 2));
    const int x = static_cast<int>(DataToPixelX(4.5, 3, 7, p));
    EXPECT_EQ(image.pixel(x, static_cast<int>(edgeY) - 2), CellColour(1, 2));
    EXPECT_EQ(image.pixel(x, static_cast<int>(edgeY) + 2), CellColour(2, 2));
    // The window's corner cells are cut at the picture's edge, not drawn beyond it.
    EXPECT_EQ(PaintedOutside(image, QRectF(0, 0, 800, 400)), 0);
}

// The same painting on an SVG generator and a PDF writer: the outputs are an SVG document with
// the picture and the ruler labels, and a PDF.
TEST_F(SurfacePainting, PaintsIntoSvgAndPdf) {
    QBuffer svg;
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setSize(QSize(640, 480));
        generator.setViewBox(QRect(0, 0, 640, 480));
        QPainter painter(&generator);
        EXPECT_TRUE(PaintSurfacePlot(painter, QRectF(0, 0, 640, 480), plot, surface).hasData);
    }
    const QByteArray text = svg.data();
    QXmlStreamReader reader(text);
    int images = 0;
    bool label = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("image")) ++images;
        if (reader.isCharacters() && reader.text().contains(QLatin1String("scan.srf")))
            label = true;
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_GE(images, 2);  // the picture and the colour bar
    EXPECT_TRUE(label);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        QPainter painter(&writer);
        EXPECT_TRUE(PaintSurfacePlot(painter, QRectF(0, 0, 640, 480), plot, surface).hasData);
    }
    EXPECT_TRUE(pdf.data().startsWith("%PDF"));
}

}  // namespace
}  // namespace orvane
