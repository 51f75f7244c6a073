// The 2D plot widgets driven as a user would: mouse tools, readout, tooltips, context menus,
// pixel edits, exports, clipboard, printing and the display font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QToolTip>
#include <QWheelEvent>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ImageDoc.h"
#include "app/LongOperation.h"
#include "app/SurfaceDoc.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/Plot2DArrayCtrl.h"
#include "display/qt/Plot2DImageCtrl.h"
#include "display/qt/Plot2DSurfaceCtrl.h"
#include "display/qt/QtConvert.h"
#include "filetypes/BMPFile.h"
#include "geometry/MaskCircle.h"
#include "support/TestSupport.h"

#include "app/AppTestSupport.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/Plot2DTestSupport.h"

namespace orvane {
namespace {

using test::ClientAt;
using test::DataAt;
using test::MenuTexts;
using test::RampPixelCentre;

// True when the three channels match, as on a grey page.
bool IsGrey(QRgb pixel) {
    return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
}

// Each test starts from the ramp surface in a 640 × 480 widget at its full window, 0 … 60000 um
// across and 0 … 30000 um up. Heights read col × 10 nm, and row 30 is invalid.
class SurfacePlotWidget : public ::testing::Test {
protected:
    void SetUp() override {
        surface = test::MakeRampSurface();
        plot.resize(640, 480);
        ASSERT_TRUE(plot.SetSurface(&surface, kResetBoth));
    }
    // Maps a data point to widget pixels through the current render window, so after a zoom the
    // same data point lands elsewhere.
    QPoint At(XYPoint data) { return ClientAt(plot, data, plot.Model().RenderWindow()); }
    QPoint AtPixel(int row, int col) { return At(RampPixelCentre(row, col)); }

    Surface surface;
    C2DSurfaceCtrl plot;
};

// The expected zoom level averages the two axis ratios in percent: a 20000 × 20000 window gives 50
// × (3 + 1.5) = 225.
TEST_F(SurfacePlotWidget, DragZoomTakesTheDraggedRectangleAndKeepsThePreviousWindow) {
    const DisplayWindow full{0, 60000, 0, 30000};
    ASSERT_EQ(plot.Model().RenderWindow(), full);
    const QPoint a = At({10000, 25000}), b = At({30000, 5000});
    // Read through the full window, because the drag replaces it.
    const XYPoint da = DataAt(plot, a, full), db = DataAt(plot, b, full);

    // Dragged from the lower right to the upper left: the window is ordered all the same.
    test::Drag(&plot, b, {QPoint((a.x() + b.x()) / 2, b.y()), a});
    // The drag passes through a midpoint, but the rectangle comes from the press and release
    // points alone.
    const DisplayWindow w = plot.Model().window;
    EXPECT_NEAR(w.xMin, da.x, 1e-6);
    EXPECT_NEAR(w.xMax, db.x, 1e-6);
    EXPECT_NEAR(w.yMin, db.y, 1e-6);
    EXPECT_NEAR(w.yMax, da.y, 1e-6);
    EXPECT_NEAR(w.xMin, 10000, 200);  // within a pixel or two of what was aimed at
    EXPECT_NEAR(plot.ZoomLevel(), 50.0 * (60000 / w.Width() + 30000 / w.Height()), 1e-9);

    // "&Restore" brings back the window before the drag.
    plot.RestoreProperties();
    EXPECT_EQ(plot.Model().RenderWindow(), full);
}

TEST_F(SurfacePlotWidget, DragZoomStopsAtThePictureEdgeAndAClickDoesNotZoom) {
    const QRectF picture = plot.Layout().picture;
    // The snapshot text before the click: a click must leave it as it is, while a real drag
    // replaces it.
    const std::string previous = plot.Model().PreviousProperties();
    test::Click(&plot, AtPixel(10, 10));
    EXPECT_EQ(plot.Model().RenderWindow(), (DisplayWindow{0, 60000, 0, 30000}));
    EXPECT_EQ(plot.Model().PreviousProperties(), previous);

    // Released far beyond the bottom right corner: the window ends at the data's edge.
    test::Drag(&plot, At({30000, 15000}), {(picture.bottomRight() + QPointF(80, 80)).toPoint()});
    // Clamped to the data, with the right edge at 60000 and the bottom at 0.
    EXPECT_NEAR(plot.Model().window.xMax, 60000, 1e-6);
    EXPECT_NEAR(plot.Model().window.yMin, 0, 1e-6);
    EXPECT_NE(plot.Model().PreviousProperties(), previous);
}

TEST_F(SurfacePlotWidget, DisplayLimitToolsMoveTheLimitOnTheirSideOfTheClickedHeight) {
    constexpr PlotTool kMax = PlotTool::MaxLimit, kMin = PlotTool::MinLimit;
    // Heights read col × 10 nm; the data range is 0 … 1190 nm.
    struct Step {
        PlotTool tool;
        int row, col;
        double zMin, zMax;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The max tool sets the maximum to the clicked height unless that height lies below the
    // minimum, in which case the minimum takes it; the min tool mirrors this. For example, with
    // the minimum at 600, max at col 40 (400 nm) moves the minimum to 400.
    const std::vector<Case> cases = {
        {"max above the minimum moves the maximum", {{kMax, 10, 40, 0, 400}}},
        {"max below the minimum moves the minimum",
         {{kMin, 10, 60, 600, 1190}, {kMax, 10, 40, 400, 1190}}},
        {"min below the maximum moves the minimum", {{kMin, 10, 60, 600, 1190}}},
        {"min above the maximum moves the maximum",
         {{kMax, 10, 40, 0, 400}, {kMin, 10, 100, 0, 1000}}},
        {"an invalid pixel changes nothing", {{kMax, 30, 40, 0, 1190}, {kMin, 30, 40, 0, 1190}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // kResetLimits puts the limits back to 0 … 1190 before each case.
        plot.SetSurface(&surface, kResetLimits);
        for (const Step& s : c.steps) {
            // Reset to Zoom first, since selecting the tool already active returns to Zoom instead
            // of keeping it.
            plot.Model().toolMode = PlotTool::Zoom;
            plot.SelectTool(s.tool);
            test::Click(&plot, AtPixel(s.row, s.col));
            EXPECT_NEAR(plot.Model().zMin, s.zMin, 1e-9);
            EXPECT_NEAR(plot.Model().zMax, s.zMax, 1e-9);
        }
        // The tools never zoom.
        EXPECT_EQ(plot.Model().RenderWindow(), (DisplayWindow{0, 60000, 0, 30000}));
    }
    // Released beside the picture, over no height: nothing.
    plot.SetSurface(&surface, kResetLimits);
    const QRectF picture = plot.Layout().picture;
    // The press is over a height, but only the release point counts, and it lies over none.
    test::Drag(&plot, AtPixel(10, 40), {QPoint(static_cast<int>(picture.right()) + 20, 100)});
    EXPECT_EQ(plot.Model().zMin, 0);
    EXPECT_NEAR(plot.Model().zMax, 1190, 1e-9);
}

TEST_F(SurfacePlotWidget, ChoosingALimitToolAgainReturnsToZoomAndTheMarksFollow) {
    // Choosing one limit tool unticks the other; choosing the same one again returns to Zoom and
    // unticks it.
    plot.SelectTool(PlotTool::MaxLimit);
    EXPECT_EQ(plot.Tool(), PlotTool::MaxLimit);
    EXPECT_TRUE(plot.MaxLimitAction()->isChecked());
    plot.MinLimitAction()->trigger();
    EXPECT_EQ(plot.Tool(), PlotTool::MinLimit);
    EXPECT_FALSE(plot.MaxLimitAction()->isChecked());
    EXPECT_TRUE(plot.MinLimitAction()->isChecked());
    plot.MinLimitAction()->trigger();
    EXPECT_EQ(plot.Tool(), PlotTool::Zoom);
    EXPECT_FALSE(plot.MinLimitAction()->isChecked());
}

TEST_F(SurfacePlotWidget, LineToolEmitsTheDraggedLineInIntrinsicCoordinates) {
    std::vector<std::pair<QPointF, QPointF>> lines;
    QObject::connect(&plot, &CCoordinateDataCtrl::lineDrawn,
                     [&](QPointF start, QPointF end) { lines.emplace_back(start, end); });
    plot.SelectTool(PlotTool::Line);
    const DisplayWindow full = plot.Model().RenderWindow();
    const QPoint a = At({10000, 20000}), b = At({50000, 8000});
    // A click alone emits no line, and the drag does not zoom either: the window stays full.
    test::Click(&plot, a);  // no line without a drag
    test::Drag(&plot, a, {b});
    ASSERT_EQ(lines.size(), 1u);
    // Shown in um, intrinsic in mm: the interpretation scale of 1000 is divided out.
    const XYPoint da = DataAt(plot, a, full), db = DataAt(plot, b, full);
    EXPECT_NEAR(lines[0].first.x(), da.x / 1000, 1e-9);
    EXPECT_NEAR(lines[0].first.y(), da.y / 1000, 1e-9);
    EXPECT_NEAR(lines[0].second.x(), db.x / 1000, 1e-9);
    EXPECT_NEAR(lines[0].second.y(), db.y / 1000, 1e-9);
    EXPECT_EQ(plot.Model().RenderWindow(), full);
}

TEST_F(SurfacePlotWidget, ReadoutFollowsTheCursorAndTheIdleTextComesBackOutside) {
    // Captures each readout text and counts the idle texts.
    test::RecordingReadout readout;
    const QPoint at40 = AtPixel(10, 40);
    test::SendMouse(&plot, QEvent::MouseMove, at40, Qt::NoButton, Qt::NoButton);
    // Z limits 0 … 1190 nm: 1190 / 10000 gives 0.1, one decimal.
    EXPECT_NE(readout.Last().find("X: +"), std::string::npos) << readout.Last();
    EXPECT_NE(readout.Last().find(" um  Y: +"), std::string::npos) << readout.Last();
    EXPECT_NE(readout.Last().find("Z: +400.0 nm"), std::string::npos) << readout.Last();

    // Over the invalid row the height is dashed out, and the unit is kept.
    test::SendMouse(&plot, QEvent::MouseMove, AtPixel(30, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_NE(readout.Last().find("Z: ------- nm"), std::string::npos) << readout.Last();

    // While dragging, the distance from the start: 200 nm higher.
    test::SendMouse(&plot, QEvent::MouseButtonPress, at40, Qt::LeftButton, Qt::LeftButton);
    test::SendMouse(&plot, QEvent::MouseMove, AtPixel(10, 60), Qt::NoButton, Qt::LeftButton);
    EXPECT_NE(readout.Last().find("dX: +"), std::string::npos) << readout.Last();
    EXPECT_NE(readout.Last().find("dZ: +200.0"), std::string::npos) << readout.Last();
    test::SendMouse(&plot, QEvent::MouseButtonRelease, AtPixel(10, 60), Qt::LeftButton,
                    Qt::NoButton);

    // Over the Y ruler, beside the picture: the idle text.
    const QRectF picture = plot.Layout().picture;
    // Idle texts are counted: one for moving onto the ruler, and one more for the Leave event
    // after coming back over the picture.
    const int idles = readout.idles;
    test::SendMouse(&plot, QEvent::MouseMove,
                    QPoint(static_cast<int>(picture.left()) - 15, at40.y()), Qt::NoButton,
                    Qt::NoButton);
    EXPECT_EQ(readout.idles, idles + 1);
    test::SendMouse(&plot, QEvent::MouseMove, at40, Qt::NoButton, Qt::NoButton);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&plot, &leave);
    EXPECT_EQ(readout.idles, idles + 2);
}

TEST_F(SurfacePlotWidget, CursorOverlayInvertsThePictureAlongItsLines) {
    const QRectF picture = plot.Layout().picture;
    const QImage plain = plot.grab().toImage();
    // True when the shown pixel's colour is the bitwise inverse of the plain one; the alpha byte
    // is masked off.
    auto inverted = [&](const QImage& shown, QPoint p) {
        return (shown.pixel(p) & 0xFFFFFF) == (~plain.pixel(p) & 0xFFFFFF);
    };
    const QPoint at = AtPixel(20, 60);
    // Points three pixels inside the picture's top and left edges, where the cursor's vertical and
    // horizontal lines cross them.
    const int top = static_cast<int>(picture.top()) + 3;
    const int left = static_cast<int>(picture.left()) + 3;
    test::SendMouse(&plot, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    const QImage crossed = plot.grab().toImage();
    EXPECT_TRUE(inverted(crossed, {at.x(), top}));
    EXPECT_TRUE(inverted(crossed, {left, at.y()}));
    // Ten pixels to the side of the vertical line nothing changes, so the overlay draws lines, not
    // a band.
    EXPECT_EQ(crossed.pixel(at.x() + 10, top), plain.pixel(at.x() + 10, top));
    // Gone when the cursor leaves the plot.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&plot, &leave);
    EXPECT_EQ(plot.grab().toImage().pixel(at.x(), top), plain.pixel(at.x(), top));

    // While dragging a zoom rectangle its outline is inverted instead.
    const QPoint end = AtPixel(5, 100);
    test::SendMouse(&plot, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    test::SendMouse(&plot, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    const QImage banded = plot.grab().toImage();
    // The drag runs up and to the right, so at.x() and end.x() are the rectangle's sides and
    // end.y() is its top.
    const int midY = (at.y() + end.y()) / 2, midX = (at.x() + end.x()) / 2;
    EXPECT_TRUE(inverted(banded, {at.x(), midY}));
    EXPECT_TRUE(inverted(banded, {end.x(), midY}));
    EXPECT_TRUE(inverted(banded, {midX, end.y()}));
    // The cursor lines are not drawn while the rectangle is.
    EXPECT_EQ(banded.pixel(at.x(), top), plain.pixel(at.x(), top));
    test::SendMouse(&plot, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

TEST_F(SurfacePlotWidget, BoxPlotTooltipShowsWithinThreePixelsOfAMarker) {
    const Plot2DLayout& layout = plot.Layout();
    ASSERT_FALSE(layout.colorBar.isEmpty());
    // Heights 0, 10, … 1190 nm equally often: mean 595, RMS 10·√((120² − 1) / 12) = 346.41; the
    // upper circle at 941.4 nm, its tooltip mean + the n − 1 deviation, 941 to three digits.
    const double rms = 10 * std::sqrt((120.0 * 120.0 - 1) / 12);
    // The colour bar puts 1190 nm at its top and 0 at its bottom, so the height 595 + 346.41 lies
    // 0.2089 of the bar's height down.
    const double y = layout.colorBar.top() + (1190 - (595 + rms)) / 1190 * layout.colorBar.height();
    const double x = layout.colorBar.center().x();
    // Hits reach up to three pixels from the marker: 2.9 below and 2.5 right of the bar still show
    // the text, while 3.2 below and 4 right do not.
    EXPECT_EQ(plot.ToolTipAt({x, y}), "Upper Confidence: 941 nm");
    EXPECT_EQ(plot.ToolTipAt({x, y + 2.9}), "Upper Confidence: 941 nm");
    EXPECT_EQ(plot.ToolTipAt({layout.colorBar.right() + 2.5, y}), "Upper Confidence: 941 nm");
    EXPECT_EQ(plot.ToolTipAt({x, y + 3.2}), "");
    EXPECT_EQ(plot.ToolTipAt({layout.colorBar.right() + 4, y}), "");

    // Through the tooltip event, as the window system asks.
    const QPoint at = QPointF(x, y).toPoint();
    // The same text again, this time through a ToolTip help event positioned in client and global
    // coordinates.
    QHelpEvent help(QEvent::ToolTip, at, plot.mapToGlobal(at));
    QApplication::sendEvent(&plot, &help);
    EXPECT_EQ(QToolTip::text(), "Upper Confidence: 941 nm");
    QToolTip::hideText();
}

TEST(Plot2DMenus, ContextMenusCarryTheirCommandsWithTheirTexts) {
    // MenuTexts writes a submenu as its title, " > ", and then its entries in brackets.
    const QString properties = "&Properties > [&Edit..., &Save..., &Load..., &Restore]";
    const QString zoom = "&Zoom > [50%, 150%, 200%, Autoscale, Zoom &Level...]";
    Surface surface = test::MakeRampSurface();
    C2DSurfaceCtrl surfacePlot;
    surfacePlot.resize(640, 480);
    surfacePlot.SetSurface(&surface, kResetBoth);
    const QRectF picture = surfacePlot.Layout().picture;
    // Opened over the picture centre, so the point commands apply to a pixel.
    std::unique_ptr<QMenu> menu(surfacePlot.CreateContextMenu(picture.center()));
    // The point commands first; the paste entries of the overlays shown (the paths here) last.
    EXPECT_EQ(MenuTexts(*menu),
              QStringList({properties, "&Add Fiducial Here...", "&Translate Center Here",
                           "Modify Pixel &Value...", zoom, "Set Ma&x Display Limit",
                           "Set M&in Display Limit", "Save &Rendered Image...", "&Export...",
                           "Copy &Graphic", "Paste Pat&h"}));
    EXPECT_TRUE(surfacePlot.ModifyPixelAction()->isEnabled());
    // Beside the picture there is no pixel to modify.
    menu.reset(surfacePlot.CreateContextMenu(picture.topLeft() - QPointF(5, 5)));
    EXPECT_FALSE(surfacePlot.ModifyPixelAction()->isEnabled());

    // The image plot offers neither Modify Pixel Value nor the display limits.
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(40, 30, 24));
    C2DImageCtrl imagePlot;
    imagePlot.resize(400, 300);
    imagePlot.SetImage(&image, kResetBoth);
    // This first menu is dropped. The one checked is made after the overlays change, and its paste
    // entry follows them: mask shown, paths hidden.
    menu.reset(imagePlot.CreateContextMenu({200, 150}));
    imagePlot.SetMaskOverlay(true);
    imagePlot.SetPathOverlay(false);
    menu.reset(imagePlot.CreateContextMenu({200, 150}));
    EXPECT_EQ(MenuTexts(*menu),
              QStringList({properties, "&Add Fiducial Here...", "&Translate Center Here", zoom,
                           "Save &Rendered Image...", "&Export...", "Copy &Graphic",
                           "Paste &Mask Element"}));

    // The array plot offers Copy Values, and no fiducial, zoom or export entries.
    C2DArrayCtrl arrayPlot;
    arrayPlot.SetGrid({{1, 2}, {3, 4}}, 0, 1, 0, 1);
    menu.reset(arrayPlot.CreateContextMenu({10, 10}));
    EXPECT_EQ(MenuTexts(*menu),
              QStringList({properties, "Set Ma&x Display Limit", "Set M&in Display Limit",
                           "Save &Rendered Image...", "&Copy Values", "Copy &Graphic"}));
}

TEST_F(SurfacePlotWidget, ModifyPixelTellsBeforeAndAfterAndRendersAgain) {
    // pixelAboutToChange and pixelChanged are recorded in order, as 126 and 127.
    std::vector<int> told;
    std::vector<double> heightWhenTold;  // undo is recorded before the change
    QObject::connect(&plot, &CCoordinateDataCtrl::pixelAboutToChange, [&] {
        told.push_back(126);
        heightWhenTold.push_back(surface.Get(10, 40));
    });
    QObject::connect(&plot, &CCoordinateDataCtrl::pixelChanged, [&] { told.push_back(127); });
    // The click chooses the pixel the edit applies to: row 10, col 40, shown as 400 nm.
    test::Click(&plot, AtPixel(10, 40));
    // Rendering waits for the next Layout, which must then render exactly once more.
    const int renders = plot.Bitmaps().RenderCount();

    ASSERT_TRUE(plot.ModifyPixelValue(250.0));
    EXPECT_EQ(told, (std::vector<int>{126, 127}));
    ASSERT_EQ(heightWhenTold.size(), 1u);
    EXPECT_NEAR(heightWhenTold[0], 0.4, 1e-12);
    EXPECT_NEAR(surface.Get(10, 40), 0.25, 1e-12);  // 250 nm ÷ 1000 per stored unit
    plot.Layout();
    EXPECT_EQ(plot.Bitmaps().RenderCount(), renders + 1);

    // std::nullopt invalidates the pixel. The stats drop it from the ramp's 59 × 120 valid pixels.
    ASSERT_TRUE(plot.ModifyPixelValue(std::nullopt));
    EXPECT_EQ(surface.Get(10, 40), InvalidPixelValue);
    EXPECT_EQ(surface.GetStats().count, 59 * 120 - 1);

    // A height that is not a number is refused before anything is told.
    told.clear();
    EXPECT_FALSE(plot.ModifyPixelValue(std::nan("")));
    EXPECT_TRUE(told.empty());

    // Through the dialog: the invalid pixel shows "Invalidate Pixel" set.
    bool accepted = false;
    // RunModal calls the first function while the second one answers the dialog it opens, and sets
    // accepted from the result.
    test::RunModal([&] { return plot.ModifyPixelValue(); },
                   [](QDialog& dialog) {
                       EXPECT_EQ(dialog.windowTitle(), "Modify Pixel Value");
                       auto* invalidate =
                           test::ButtonNamed<QAbstractButton>(&dialog, "Invalidate Pixel");
                       ASSERT_NE(invalidate, nullptr);
                       EXPECT_TRUE(invalidate->isChecked());
                       invalidate->setChecked(false);
                       dialog.findChild<NumberEdit*>()->setText("123");
                       dialog.accept();
                   },
                   accepted);
    EXPECT_TRUE(accepted);
    // 123 nm typed is stored as 0.123.
    EXPECT_NEAR(surface.Get(10, 40), 0.123, 1e-12);
}

TEST_F(SurfacePlotWidget, ModifyPixelOffTheGridDoesNothing) {
    // Zoomed out, the picture shows empty ground beside the data.
    ASSERT_TRUE(plot.ZoomOut50());
    int told = 0;
    QObject::connect(&plot, &CCoordinateDataCtrl::pixelAboutToChange, [&] { ++told; });
    // Left of the data, inside the picture of the zoomed-out window.
    test::Click(&plot, At({-10000, 15000}));
    EXPECT_FALSE(plot.CanModifyPixel());
    EXPECT_FALSE(plot.ModifyPixelValue(1.0));
    EXPECT_EQ(told, 0);
}

TEST_F(SurfacePlotWidget, ZoomStepsAreExactAndTellTheLevel) {
    std::vector<double> levels;
    QObject::connect(&plot, &CCoordinateDataCtrl::zoomLevelChanged,
                     [&](double level) { levels.push_back(level); });
    // ZoomIn200 halves the window about its centre, so 0 … 60000 becomes 15000 … 45000.
    ASSERT_TRUE(plot.ZoomIn200());
    const DisplayWindow zoomed = plot.Model().window;
    EXPECT_EQ(zoomed, (DisplayWindow{15000, 45000, 7500, 22500}));
    // Zooming out by half and in again returns the very same window, with no drift.
    ASSERT_TRUE(plot.ZoomOut50());
    ASSERT_TRUE(plot.ZoomIn200());
    EXPECT_EQ(plot.Model().window, zoomed);
    ASSERT_FALSE(levels.empty());
    EXPECT_DOUBLE_EQ(levels.back(), 200.0);

    // The slider while its button is held zooms without a snapshot.
    const std::string previous = plot.Model().PreviousProperties();
    ASSERT_TRUE(plot.ZoomToLevel(400, false));
    EXPECT_NEAR(plot.ZoomLevel(), 400, 1e-9);
    EXPECT_EQ(plot.Model().PreviousProperties(), previous);
    ASSERT_TRUE(plot.ZoomToLevel(100));
    EXPECT_NE(plot.Model().PreviousProperties(), previous);

    // With zoomable off, every zoom command fails.
    plot.Model().zoomable = false;
    EXPECT_FALSE(plot.ZoomIn150());
    EXPECT_FALSE(plot.ZoomToLevel(300));
}

TEST_F(SurfacePlotWidget, SavedRenderedImageReadsBackAtRenderResolution) {
    // The fixture's dialogs hand out savePaths in order and record each request; an empty queue
    // acts as a cancelled dialog.
    test::AppFixture f;
    test::TempDir dir;
    const std::string path = dir.File("render.bmp");
    f.dialogs.savePaths = {path};
    ASSERT_TRUE(plot.SaveRenderedImage());
    ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.saveRequests[0].filter,
              "Image Files (*.bmp)|*.bmp|PNG Files (*.png)|*.png||");
    EXPECT_EQ(f.dialogs.saveRequests[0].filterIndex, 1);  // BMP stays the default
    EXPECT_EQ(f.dialogs.saveRequests[0].defaultExtension, ".bmp");

    Image back;
    BMPFile bmp;
    NullLongOperation op;
    ASSERT_TRUE(LoadThroughService(bmp, back, path, op));
    // A window twice as wide as high at the default resolution of 256.
    EXPECT_EQ(back.GetSize(), (GridSize{256, 128}));
    // Saved at 24 bits per pixel.
    EXPECT_EQ(back.GetDib().BitsPerPixel(), 24);
    const QImage& picture = plot.Bitmaps().Picture();
    // Each channel, read back as a fraction, is scaled by 255 and rounded before it is compared
    // with the rendered picture.
    for (const QPoint p : {QPoint(0, 0), QPoint(100, 20), QPoint(255, 127)}) {
        const RGBInten c = back.GetDib().PixelInten(p.x(), p.y());
        const QRgb expected = picture.pixel(p);
        EXPECT_EQ(static_cast<int>(std::lround(c.r * 255)), qRed(expected));
        EXPECT_EQ(static_cast<int>(std::lround(c.g * 255)), qGreen(expected));
        EXPECT_EQ(static_cast<int>(std::lround(c.b * 255)), qBlue(expected));
    }

    // Cancelled: no file.
    EXPECT_FALSE(plot.SaveRenderedImage());
    // The cancelled save adds no file; only the first one is there.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"render.bmp"});
}

TEST_F(SurfacePlotWidget, SavedRenderedImageIsAPngWhenItsNameSaysSo) {
    test::AppFixture f;
    test::TempDir dir;
    // Three saves take these paths in turn; the upper-case .PNG still gives a PNG.
    f.dialogs.savePaths = {dir.File("render.png"), dir.File("other.PNG"),
                           dir.File("missing/render.png")};
    ASSERT_TRUE(plot.SaveRenderedImage());
    ASSERT_TRUE(plot.SaveRenderedImage());
    const QImage& picture = plot.Bitmaps().Picture();
    for (const char* name : {"render.png", "other.PNG"}) {
        const std::string bytes = test::ReadFileBytes(dir.File(name));
        // The first eight bytes must be the PNG signature.
        EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << name;
        QImage back;
        ASSERT_TRUE(back.load(QString::fromStdString(dir.File(name)), "PNG")) << name;
        ASSERT_EQ(back.size(), QSize(256, 128));
        for (const QPoint p : {QPoint(0, 0), QPoint(100, 20), QPoint(255, 127)})
            EXPECT_EQ(back.pixel(p) & 0xFFFFFF, picture.pixel(p) & 0xFFFFFF) << name;
    }
    // A folder that is not there: the message, and no file.
    EXPECT_FALSE(plot.SaveRenderedImage());
    EXPECT_EQ(f.messages.Last(), "Can't save " + dir.File("missing/render.png"));
    // Only the two earlier PNG files are there.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"other.PNG", "render.png"}));
}

// --- Navigating a zoomed plot with the wheel, a pan drag, the arrow keys and the overview ---

void Wheel(QWidget& w, QPoint at, int angle) {
    // One notch is 120 units of vertical angle delta: positive zooms in, negative zooms out.
    QWheelEvent event(QPointF(at), w.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &event);
}

void Key(QWidget& w, int key, bool autoRepeat = false, QEvent::Type type = QEvent::KeyPress) {
    // Sends a key press, or a release when type says so; autoRepeat marks the repeats that a held
    // key produces.
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(&w, &event);
}

void ExpectWindowNear(const DisplayWindow& actual, const DisplayWindow& expected, double within,
                      const char* what) {
    // Compares each edge within the given tolerance and labels any failure with what.
    EXPECT_NEAR(actual.xMin, expected.xMin, within) << what;
    EXPECT_NEAR(actual.xMax, expected.xMax, within) << what;
    EXPECT_NEAR(actual.yMin, expected.yMin, within) << what;
    EXPECT_NEAR(actual.yMax, expected.yMax, within) << what;
}

TEST_F(SurfacePlotWidget, TheWheelZoomsAboutTheCursorAndABurstIsOneStep) {
    const DisplayWindow full = plot.Model().RenderWindow();
    const QPoint p = AtPixel(15, 30);
    const XYPoint under = DataAt(plot, p, full);
    // Three notches in quick succession fall within one burst.
    for (int i = 0; i < 3; ++i) Wheel(plot, p, 120);
    const DisplayWindow w = plot.Model().RenderWindow();
    EXPECT_NEAR(w.Width(), full.Width() / std::pow(kWheelZoomStep, 3), 1e-6);
    // The point under the cursor is still under it, within a pixel.
    const XYPoint now = DataAt(plot, p, w);
    const double pixel = w.Width() / plot.Layout().picture.width();
    EXPECT_NEAR(now.x, under.x, 1.5 * pixel);
    EXPECT_NEAR(now.y, under.y, 1.5 * pixel);
    // One step: "&Restore" goes back to before the first turn.
    plot.RestoreProperties();
    ExpectWindowNear(plot.Model().RenderWindow(), full, 1e-6, "restored");

    // A pause starts a new step.
    plot.RestoreProperties();  // the three turns again
    // Waiting longer than kWheelBurstMs ends the burst, so the next notch makes a step of its own.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(CCoordinateDataCtrl::kWheelBurstMs + 100));
    Wheel(plot, p, -120);
    // Restore swaps the window with the snapshot, so after the lone outward notch it brings back
    // w, the window of the three notches.
    plot.RestoreProperties();
    ExpectWindowNear(plot.Model().RenderWindow(), w, 1e-6, "after the pause");
    // Turning out stops at the whole extent; the wheel is not the scroll area's then.
    for (int i = 0; i < 10; ++i) Wheel(plot, p, -120);
    EXPECT_EQ(plot.Model().RenderWindow(), full);
}

TEST_F(SurfacePlotWidget, MiddleDragAndSpaceDragPanAsOneStepAndTheZoomToolStays) {
    ASSERT_TRUE(plot.ZoomIn200());
    const DisplayWindow zoomed = plot.Model().RenderWindow();
    const QRectF picture = plot.Layout().picture;
    const QPoint from = picture.center().toPoint();
    const QPoint to = from + QPoint(40, -30);
    // Each move of the middle button pans, and the whole drag makes one step.
    test::SendMouse(&plot, QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
    for (QPoint p : {from + QPoint(10, -5), from + QPoint(25, -20), to})
        test::SendMouse(&plot, QEvent::MouseMove, p, Qt::NoButton, Qt::MiddleButton);
    test::SendMouse(&plot, QEvent::MouseButtonRelease, to, Qt::MiddleButton, Qt::NoButton);
    // The content follows the cursor: the window moves the other way.
    const double sx = zoomed.Width() / picture.width(), sy = zoomed.Height() / picture.height();
    // Moving 40 px right and 30 px up shifts the window 40 · sx left and 30 · sy down, in data
    // units.
    const DisplayWindow panned{zoomed.xMin - 40 * sx, zoomed.xMax - 40 * sx, zoomed.yMin - 30 * sy,
                               zoomed.yMax - 30 * sy};
    ExpectWindowNear(plot.Model().RenderWindow(), panned, 1e-6, "middle drag");
    plot.RestoreProperties();
    ExpectWindowNear(plot.Model().RenderWindow(), zoomed, 1e-3, "restored");

    // Space held: the left button pans instead of zooming.
    plot.setFocus();
    // Space pressed with focus makes the next left drag a pan.
    Key(plot, Qt::Key_Space);
    test::Drag(&plot, from, {to});
    ExpectWindowNear(plot.Model().RenderWindow(), panned, 1e-3, "space drag");
    Key(plot, Qt::Key_Space, true);  // the key repeats while held
    Key(plot, Qt::Key_Space, false, QEvent::KeyRelease);
    // Released: a left drag zooms again.
    test::Drag(&plot, from, {from + QPoint(60, 40)});
    // A zoom drag over 60 × 40 pixels gives a window far narrower than the zoomed one.
    EXPECT_LT(plot.Model().RenderWindow().Width(), zoomed.Width() / 2);
}

TEST_F(SurfacePlotWidget, ArrowKeysPanByATenthOfThePictureAndAHeldKeyIsOneStep) {
    plot.setFocus();
    // Not zoomed: nothing to pan to.
    Key(plot, Qt::Key_Right);
    EXPECT_EQ(plot.Model().RenderWindow(), (DisplayWindow{0, 60000, 0, 30000}));
    ASSERT_TRUE(plot.ZoomIn200());
    const DisplayWindow zoomed = plot.Model().RenderWindow();
    // The two repeats pan further but join the first press's step, so three presses move the
    // window 0.3 of its width.
    Key(plot, Qt::Key_Right);
    Key(plot, Qt::Key_Right, true);
    Key(plot, Qt::Key_Right, true);
    EXPECT_NEAR(plot.Model().RenderWindow().xMin, zoomed.xMin + 0.3 * zoomed.Width(), 1e-6);
    Key(plot, Qt::Key_Up);
    // Up raises the window by a tenth of its height.
    EXPECT_NEAR(plot.Model().RenderWindow().yMin, zoomed.yMin + 0.1 * zoomed.Height(), 1e-6);
    plot.RestoreProperties();  // the Up press alone
    EXPECT_NEAR(plot.Model().RenderWindow().yMin, zoomed.yMin, 1e-3);
    EXPECT_NEAR(plot.Model().RenderWindow().xMin, zoomed.xMin + 0.3 * zoomed.Width(), 1e-3);
    // Held against the data's edge.
    for (int i = 0; i < 30; ++i) Key(plot, Qt::Key_Left, i > 0);
    EXPECT_NEAR(plot.Model().RenderWindow().xMin, 0, 1e-6);
}

TEST_F(SurfacePlotWidget, ClickingOrDraggingInTheOverviewMovesTheWindow) {
    ASSERT_TRUE(plot.ZoomToLevel(400));
    const DisplayWindow zoomed = plot.Model().RenderWindow();
    const QRectF overview = plot.Layout().overview;
    ASSERT_FALSE(overview.isEmpty());
    // A quarter across and three quarters down the thumbnail: the window centred there.
    const QPoint click(static_cast<int>(overview.left() + overview.width() / 4),
                       static_cast<int>(overview.top() + 3 * overview.height() / 4));
    test::Click(&plot, click);
    // OverviewToData maps the thumbnail point into the full extent, and the window is centred
    // there at its old size.
    const XYPoint centre =
        OverviewToData(FromQPoint(click), ToPixelRect(overview), plot.Model().extent);
    const DisplayWindow w = plot.Model().RenderWindow();
    EXPECT_NEAR((w.xMin + w.xMax) / 2, centre.x, 1e-6);
    EXPECT_NEAR((w.yMin + w.yMax) / 2, centre.y, 1e-6);
    EXPECT_NEAR(w.Width(), zoomed.Width(), 1e-6);
    // A drag to the far corner: held within the data; one step for the drag.
    test::Drag(
        &plot, click,
        {QPoint(static_cast<int>(overview.right()) + 20, static_cast<int>(overview.top()) - 20)});
    EXPECT_NEAR(plot.Model().RenderWindow().xMax, 60000, 1e-6);
    EXPECT_NEAR(plot.Model().RenderWindow().yMax, 30000, 1e-6);
    // The click was a step of its own, so Restore undoes only the drag.
    plot.RestoreProperties();
    ExpectWindowNear(plot.Model().RenderWindow(), w, 1e-3, "before the drag");
}

TEST_F(SurfacePlotWidget, TheColourBarMenuChoosesTheFullOrTheRobustRange) {
    // A spike above the ramp, so that the ranges differ.
    surface.Set(5, 5, 100);
    surface.RebuildStats();
    plot.SetSurface(&surface, kResetLimits);
    const double full = plot.Model().zMax;
    const QRectF bar = plot.Layout().colorBar;
    ASSERT_FALSE(bar.isEmpty());
    // In the colour bar's own menu, the range entries come straight after the first entry.
    std::unique_ptr<QMenu> menu(plot.CreateContextMenu(bar.center()));
    QStringList texts = MenuTexts(*menu);
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.mid(1, 2), QStringList({"&Full Range", "R&obust Range"}));
    EXPECT_TRUE(plot.FullRangeAction()->isChecked());
    EXPECT_FALSE(plot.RobustRangeAction()->isChecked());
    plot.RobustRangeAction()->trigger();
    EXPECT_TRUE(plot.Model().robustRange);
    // The robust maximum lies below the spike, so the upper limit drops.
    EXPECT_LT(plot.Model().zMax, full);
    EXPECT_EQ(plot.Model().zMax, plot.Model().robustMax);
    // The Z ruler's menu shows the same ticked state.
    menu.reset(plot.CreateContextMenu(plot.Layout().zRuler.center()));
    EXPECT_TRUE(plot.RobustRangeAction()->isChecked());
    plot.FullRangeAction()->trigger();
    EXPECT_EQ(plot.Model().zMax, full);
    // Over the picture the menu is the plot's own.
    menu.reset(plot.CreateContextMenu(plot.Layout().picture.center()));
    EXPECT_FALSE(MenuTexts(*menu).contains("R&obust Range"));
}

TEST_F(SurfacePlotWidget, PrintsToAPdfFile) {
    test::TempDir dir;
    const std::string path = dir.File("plot.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    // Printed as a high-resolution PDF; the file must hold more than a thousand bytes and start
    // with the PDF header.
    ASSERT_TRUE(plot.PrintTo(printer));
    const std::string bytes = test::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 4), "%PDF");
}

TEST_F(SurfacePlotWidget, MonochromePrinterGetsGreyWhileTheScreenKeepsItsColours) {
    // A valid pixel in the middle of the colour range (row 30 through the centre is invalid).
    const QPoint centre = AtPixel(20, 60);
    auto print = [&](int colours) {
        QImage page(640, 480, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        // The last argument is the printer's number of colours: 2 prints grey, 1 << 24 prints
        // colour.
        plot.Print(painter, QRectF(0, 0, 640, 480), 1.0, colours);
        return page.pixel(centre);
    };
    EXPECT_TRUE(IsGrey(print(2)));
    EXPECT_FALSE(IsGrey(print(1 << 24)));
    // Printing in grey changes neither the palette mode nor the screen's colours.
    EXPECT_EQ(plot.Model().paletteMode, PaletteMode::Color);
    EXPECT_FALSE(IsGrey(plot.grab().toImage().pixel(centre)));
}

TEST_F(SurfacePlotWidget, PrintMapsTheClientOntoTheScaledTarget) {
    const QRgb outside = qRgb(255, 0, 255);
    QImage page(1000, 800, QImage::Format_RGB32);
    page.fill(outside);
    {
        QPainter painter(&page);
        // The client is drawn into the target at scale 2.
        plot.Print(painter, QRectF(100, 50, 320, 240), 2.0, 1 << 24);
    }
    // Target × 2: (200, 100) to (840, 580).
    int outsidePainted = 0, insideKept = 0;
    // Pixels outside the scaled target must stay untouched, and inside it, ten pixels in from each
    // edge, no pixel may keep the fill.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const bool inside = x >= 200 && x < 840 && y >= 100 && y < 580;
            if (!inside && page.pixel(x, y) != outside) ++outsidePainted;
            if (inside && x > 210 && x < 830 && y > 110 && y < 570 && page.pixel(x, y) == outside)
                ++insideKept;
        }
    EXPECT_EQ(outsidePainted, 0);
    EXPECT_EQ(insideKept, 0);
}

TEST_F(SurfacePlotWidget, CopyGraphicPutsSvgAndImage) {
    ASSERT_TRUE(plot.CopyGraphic());
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // The SVG carries "Plot Graphic", and the image is the widget's size, 640 × 480.
    EXPECT_TRUE(mime->data("image/svg+xml").contains("Plot Graphic"));
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(640, 480));
}

TEST_F(SurfacePlotWidget, MaskOverlayDimsThePixelsInsideTheMask) {
    int told = 0;
    QObject::connect(&plot, &CCoordinateDataCtrl::maskChanged, [&] { ++told; });
    plot.SetMaskOverlay(true);
    // This Layout renders the picture with the overlay on but no mask elements yet.
    plot.Layout();
    const QImage before = plot.Bitmaps().Picture();
    // A circle of 5 mm about (15 mm, 15 mm) (intrinsic coordinates).
    plot.Mask().Append(std::make_unique<CMaskCircle>(XYPoint{15, 15}, 5));
    plot.MaskEdited();
    plot.Layout();
    // MaskEdited tells maskChanged once.
    EXPECT_EQ(told, 1);
    const QImage& after = plot.Bitmaps().Picture();
    // A mask of one include circle masks what lies outside it. Render pixel (64, 64) lies at
    // (15.1 mm, 14.9 mm), inside the circle; (200, 64) at (47 mm, 14.9 mm), outside.
    EXPECT_EQ(after.pixel(64, 64), before.pixel(64, 64));
    for (int channel : {0, 1, 2}) {
        // Takes red, green and blue in turn by shifting 16, 8 and 0 bits; pixels outside the mask
        // keep 0.7 of each channel, truncated.
        auto value = [channel](QRgb p) { return (p >> (16 - 8 * channel)) & 0xFF; };
        EXPECT_EQ(value(after.pixel(200, 64)),
                  static_cast<unsigned>(std::trunc(0.7 * value(before.pixel(200, 64)))));
    }
}

TEST_F(SurfacePlotWidget, DisplayFontCommandTakesTheApplicationFontUnlessOwnFontIsSet) {
    test::AppFixture f;
    // The plot takes the application's font while useSystemFont is set.
    DisplayFont font = f.app.Font();
    font.name = "DejaVu Serif";
    f.app.SetFont(font);
    plot.DisplayFontChanged();
    EXPECT_EQ(plot.Model().font.name, "DejaVu Serif");

    // With its own font, the plot keeps what it has.
    plot.Model().useSystemFont = false;
    font.name = "DejaVu Sans Mono";
    f.app.SetFont(font);
    plot.DisplayFontChanged();
    EXPECT_EQ(plot.Model().font.name, "DejaVu Serif");
}

TEST(Plot2DExport, ExportMakesADocumentNamedExportAndSavesIt) {
    test::AppFixture f;
    test::TempDir dir;
    Surface surface = test::MakeRampSurface();
    C2DSurfaceCtrl plot;
    plot.SetSurface(&surface, kResetBoth);
    f.dialogs.savePaths = {dir.File("export.srf")};
    ASSERT_TRUE(plot.Export());
    // Export creates one document frame and saves it under the chosen path, where it is left
    // unmodified and titled by the file name.
    ASSERT_EQ(f.frames.created.size(), 1u);
    auto* doc = dynamic_cast<CSurfaceDoc*>(f.frames.created[0]);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.saveRequests[0].proposedName, "export");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "export.srf");
    test::ExpectSameSurface(doc->GetSurface(), surface);
    Surface back;
    // Read back through the service found for the .srf extension; the invalid pixel stays invalid.
    IFileService* srf = FindServiceByExtension(FileServiceRegistry::Instance().All(), "srf");
    ASSERT_NE(srf, nullptr);
    NullLongOperation op;
    ASSERT_TRUE(LoadThroughService(*srf, back, dir.File("export.srf"), op));
    EXPECT_EQ(back.GetSize(), surface.GetSize());
    EXPECT_EQ(back.Get(10, 40), surface.Get(10, 40));
    EXPECT_EQ(back.Get(30, 40), InvalidPixelValue);
}

TEST(Plot2DExport, CancelledExportLeavesNoDocumentBehind) {
    test::AppFixture f;
    Surface surface = test::MakeRampSurface();
    C2DSurfaceCtrl plot;
    plot.SetSurface(&surface, kResetBoth);
    // No path given: the dialog was cancelled.
    ASSERT_FALSE(plot.Export());
    // The save dialog is still asked, with "export" and a *.srf filter; the frame created is
    // closed again, and no document remains.
    ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.saveRequests[0].proposedName, "export");
    EXPECT_NE(f.dialogs.saveRequests[0].filter.find("*.srf"), std::string::npos);
    EXPECT_TRUE(f.app.Documents().empty());
    EXPECT_TRUE(f.frames.shown.empty());
    EXPECT_EQ(f.frames.closed, f.frames.created);

    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(8, 6, 24));
    C2DImageCtrl imagePlot;
    imagePlot.SetImage(&image, kResetBoth);
    ASSERT_FALSE(imagePlot.Export());
    // The image plot's export asks with an *.eif filter.
    EXPECT_NE(f.dialogs.saveRequests.at(1).filter.find("*.eif"), std::string::npos);
    EXPECT_TRUE(f.app.Documents().empty());
}

TEST(Plot2DExport, ImageExportCopiesTheImage) {
    test::AppFixture f;
    test::TempDir dir;
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(8, 6, 24));
    image.GetDib().SetColor(3, 2, MakeColor(10, 20, 30));
    C2DImageCtrl plot;
    plot.SetImage(&image, kResetBoth);
    f.dialogs.savePaths = {dir.File("export.eif")};
    ASSERT_TRUE(plot.Export());
    auto* doc = dynamic_cast<CImageDoc*>(f.frames.created.at(0));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetImage().GetSize(), (GridSize{8, 6}));
    // Pixel (3, 2) reads back packed with red in the high byte, so 10, 20, 30 becomes 0x0A141E.
    EXPECT_EQ(doc->GetImage().GetDib().GetPixelData(3, 2), 0x0A141E);
}

class ArrayPlotWidget : public ::testing::Test {
protected:
    // A 2 × 2 grid over 0 … 2 on both axes, with one invalid cell.
    void SetUp() override {
        plot.resize(400, 300);
        plot.SetGrid({{1.5, InvalidPixelValue}, {-2, 4}}, 0, 2, 0, 2);
    }
    C2DArrayCtrl plot;
};

// Installs itself as the status bar while it lives and puts the previous one back when destroyed;
// only status texts are recorded.
class RecordingStatusBar : public IStatusBar {
public:
    RecordingStatusBar() { previous_ = SetStatusBar(this); }
    ~RecordingStatusBar() override { SetStatusBar(previous_); }
    void SetStatusText(const std::string& text) override { texts.push_back(text); }
    void SetWaitCursor(bool) override {}
    void ShowProgress(bool) override {}
    void HideProgress() override {}
    void SetProgressPosition(int) override {}
    bool ProcessPendingEvents() override { return false; }
    std::vector<std::string> texts;

private:
    IStatusBar* previous_;
};

TEST_F(ArrayPlotWidget, CopyValuesPutsTextAndCsvWithEverySeparator) {
    test::AppFixture f;
    RecordingStatusBar bar;
    ASSERT_TRUE(plot.CopyValues());
    std::string text, csv;
    ASSERT_TRUE(f.clipboard.GetData(kClipboardText, text));
    ASSERT_TRUE(f.clipboard.GetData(kClipboardCsv, csv));
    // Each value has six decimals, and the invalid cell shows "***"; a separator follows every
    // cell and CRLF every row.
    EXPECT_EQ(text, "1.500000\t***\t\r\n-2.000000\t4.000000\t\r\n");
    EXPECT_EQ(csv, "1.500000,***,\r\n-2.000000,4.000000,\r\n");
    EXPECT_EQ(bar.texts,
              (std::vector<std::string>{"Please wait...", "Copying text...", "Copying Excel...",
                                        "Ready - For Help, Press (F1)"}));

    // No cells: the clipboard keeps what it held.
    plot.SetGrid({}, 0, 1, 0, 1);
    // An empty grid copies nothing, and the call fails.
    EXPECT_FALSE(plot.CopyValues());
    ASSERT_TRUE(f.clipboard.GetData(kClipboardText, text));
    EXPECT_EQ(text, "1.500000\t***\t\r\n-2.000000\t4.000000\t\r\n");
}

TEST_F(ArrayPlotWidget, LimitToolsAndReadoutWorkOnCells) {
    test::RecordingReadout readout;
    const DisplayWindow range{0, 2, 0, 2};
    // Cell (row 1, column 1) holds 4 and lies at X 1 … 2, Y 0 … 1 (row 0 at the top).
    const QPoint four = ClientAt(plot, {1.5, 0.5}, range);
    const QPoint minusTwo = ClientAt(plot, {0.5, 0.5}, range);
    const QPoint invalid = ClientAt(plot, {1.5, 1.5}, range);
    test::SendMouse(&plot, QEvent::MouseMove, four, Qt::NoButton, Qt::NoButton);
    EXPECT_NE(readout.Last().find("Z: +4.000"), std::string::npos) << readout.Last();
    const QPoint oneAndHalf = ClientAt(plot, {0.5, 1.5}, range);
    plot.SelectTool(PlotTool::MinLimit);
    // The invalid cell leaves the minimum at -2, the grid's least value.
    test::Click(&plot, invalid);
    EXPECT_EQ(plot.Model().zMin, -2);
    test::Click(&plot, oneAndHalf);
    EXPECT_EQ(plot.Model().zMin, 1.5);
    plot.SelectTool(PlotTool::MaxLimit);
    // Below the minimum: the minimum moves.
    test::Click(&plot, minusTwo);
    EXPECT_EQ(plot.Model().zMin, -2);
    EXPECT_EQ(plot.Model().zMax, 4);
    // 1.5 lies above the minimum, so the maximum moves to it.
    test::Click(&plot, oneAndHalf);
    EXPECT_EQ(plot.Model().zMax, 1.5);
    // A grid is not zoomed by dragging.
    test::Drag(&plot, minusTwo, {four});
    // ResolveWindow gives the window shown, which is still the whole range.
    EXPECT_EQ(ResolveWindow(plot.Model().window, plot.Model().range), range);
}

}  // namespace
}  // namespace orvane
