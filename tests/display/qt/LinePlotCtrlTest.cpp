// The line plot widget driven as a user would: the zoom rectangle with the mouse, the cursor
// overlay and readout, the context menu, the clipboard, the properties sheet and printing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTabWidget>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "display/qt/LinePlotCtrl.h"
#include "display/qt/LinePlotPropertiesDialog.h"
#include "display/qt/NumberEdit.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

#include "display/qt/DialogTestSupport.h"
#include "display/qt/Plot2DTestSupport.h"

namespace orvane {
namespace {

using test::MenuTexts;

// A sine over 0 … 10 mm in 201 points, heights in nm, one hole at index 100.
std::vector<double> Sine() {
    // 201 points over 0 … 10 mm put one point every 0.05 mm, so i * 0.05 is the position in mm and
    // the heights run from 1 to 3 nm.
    std::vector<double> values(201);
    for (size_t i = 0; i < values.size(); ++i) values[i] = 2 + std::sin(i * 0.05);
    // Index 100 lies at x = 5 mm; the copy test expects this hole to come out as "***" in that
    // row.
    values[100] = InvalidPixelValue;
    return values;
}

// Each test gets a fresh 640 × 480 plot holding the sine, its title and both axis labels.
class LinePlotWidget : public ::testing::Test {
protected:
    void SetUp() override {
        plot.resize(640, 480);
        ASSERT_TRUE(plot.SetData(Sine(), 0, 10));
        plot.SetTitle("Line Profile");
        plot.SetLabels("mm", "nm");
    }
    // The client point of a value pair by the mapping of the plot area.
    QPoint At(double x, double y) {
        // Maps through the model with the plot's current layout, so the point follows any zoom;
        // toPoint rounds to the nearest pixel, which is why aimed values only come back within a
        // pixel.
        const XYPoint p = plot.Model().DataToPixel({x, y}, ToPixelRect(plot.Layout()));
        return QPointF(p.x, p.y).toPoint();
    }
    // Uses the widget's own conversion, the same one it applies to mouse points, so the zoom
    // results can be compared exactly.
    XYPoint DataAt(QPoint p) { return plot.PixelToData(p); }

    C1DArrayCtrl plot;
};

TEST_F(LinePlotWidget, DragZoomTakesTheRectangleAndRestoreTakesItBack) {
    // Copied by value here, because the window changes under the reference once the drag zooms.
    const DisplayWindow full = plot.Model().window;
    const QPoint a = At(2, 2.5), b = At(6, 1.5);
    // The data values of the rounded pixels, not the values aimed at; the zoom must take exactly
    // these.
    const XYPoint da = DataAt(a), db = DataAt(b);
    int changed = 0;
    // Counts the signal so the test can prove that one completed drag emits it once, not once per
    // move.
    QObject::connect(&plot, &C1DArrayCtrl::propertiesChanged, [&] { ++changed; });

    // From the lower right to the upper left: the windows are ordered all the same.
    test::Drag(&plot, b, {QPoint((a.x() + b.x()) / 2, b.y()), a});
    // The drag ran from b (right, low) to a (left, high), so xMin and yMax come from a, and xMax
    // and yMin from b.
    const DisplayWindow& w = plot.Model().window;
    EXPECT_DOUBLE_EQ(w.xMin, da.x);
    EXPECT_DOUBLE_EQ(w.xMax, db.x);
    EXPECT_DOUBLE_EQ(w.yMin, db.y);
    EXPECT_DOUBLE_EQ(w.yMax, da.y);
    EXPECT_NEAR(w.xMin, 2, 0.05);  // within a pixel of what was aimed at
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(plot.Dragging());
    EXPECT_FALSE(plot.CursorOverlayShown());

    // The windows come back as the properties document keeps them ("%f").
    plot.RestoreProperties();
    const DisplayWindow& restored = plot.Model().window;
    EXPECT_NEAR(restored.xMin, full.xMin, 1e-6);
    EXPECT_NEAR(restored.xMax, full.xMax, 1e-6);
    EXPECT_NEAR(restored.yMin, full.yMin, 1e-6);
    EXPECT_NEAR(restored.yMax, full.yMax, 1e-6);
}

// The release lies 30 pixels right of the plot area and near the widget's top, above the area, so
// both far edges are clamped: xMax to the data's end at 10 and yMax to the top of the automatic Y
// range.
TEST_F(LinePlotWidget, ADragPastThePlotAreaEndsAtItsEdge) {
    const QRectF area = plot.Layout().plotArea;
    const QPoint start = At(5, 2);
    test::Drag(&plot, start, {QPoint(static_cast<int>(area.right()) + 30, 5)});
    EXPECT_NEAR(plot.Model().window.xMax, 10, 1e-9);
    EXPECT_NEAR(plot.Model().window.yMax, plot.Model().YAutoRange().max, 1e-9);
}

// A click presses and releases at one point, an empty rectangle, which must leave the window as it
// was; with zooming switched off, even the full drag of the first test changes nothing.
TEST_F(LinePlotWidget, AClickDoesNotZoomNorDoesADisabledZoom) {
    const DisplayWindow full = plot.Model().window;
    test::Click(&plot, At(5, 2));
    EXPECT_EQ(plot.Model().window, full);
    plot.SetZoomable(false);
    test::Drag(&plot, At(2, 2.5), {At(6, 1.5)});
    EXPECT_EQ(plot.Model().window, full);
}

// The recorder collects each readout text and counts the idle ones, so the test can see what every
// mouse move reported.
TEST_F(LinePlotWidget, ReadoutFollowsTheCursorAndLeavingShowsTheIdleText) {
    test::RecordingReadout readout;
    const QPoint at = At(2.5, 2);
    test::SendMouse(&plot, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    ASSERT_FALSE(readout.texts.empty());
    const double x = DataAt(at).x;
    EXPECT_EQ(readout.Last(), plot.Model().ReadoutText(x));
    EXPECT_EQ(readout.Last().substr(0, 3), "X: ");
    EXPECT_NE(readout.Last().find(" mm  Y: +"), std::string::npos);
    EXPECT_TRUE(plot.CursorOverlayShown());

    // While dragging, the distances from the press.
    test::SendMouse(&plot, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    const QPoint later = At(4, 2);
    test::SendMouse(&plot, QEvent::MouseMove, later, Qt::NoButton, Qt::LeftButton);
    const XYPoint press = DataAt(at);
    EXPECT_EQ(readout.Last(), plot.Model().ReadoutText(DataAt(later).x, &press));
    EXPECT_NE(readout.Last().find("  dX: +1."), std::string::npos) << readout.Last();
    test::SendMouse(&plot, QEvent::MouseButtonRelease, later, Qt::LeftButton, Qt::NoButton);

    // Kept so that only idle texts sent by leaving the plot area are counted.
    const int idles = readout.idles;
    const QPoint centre = plot.Layout().plotArea.center().toPoint();
    test::SendMouse(&plot, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(plot.CursorOverlayShown());
    // (2, 2) lies in the widget's corner, outside the plot area, so the overlay goes and the idle
    // text comes.
    test::SendMouse(&plot, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton, Qt::NoButton);
    EXPECT_GT(readout.idles, idles);
    EXPECT_FALSE(plot.CursorOverlayShown());
}

// The picture is grabbed before any cursor is shown; the paint counter must not grow while the
// cursor moves, because the overlay is drawn on the cached plot picture.
TEST_F(LinePlotWidget, TheCursorOverlayIsDrawnOverTheCachedPicture) {
    const QImage before = plot.grab().toImage();
    const int paints = plot.PlotPaints();
    ASSERT_GE(paints, 1);
    const QPoint at = At(7, 1.2);  // below the curve there
    test::SendMouse(&plot, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    const QImage after = plot.grab().toImage();
    EXPECT_EQ(plot.PlotPaints(), paints);
    // The vertical line inverts the plot area above and below the pointer.
    const QRectF area = plot.Layout().plotArea;
    // Three pixels below the area's top, in the pointer's column, far above the pointer: only the
    // vertical line can change this pixel.
    const int probeY = static_cast<int>(area.top()) + 3;
    const QRgb was = before.pixel(at.x(), probeY), is = after.pixel(at.x(), probeY);
    EXPECT_EQ(qRed(is), 255 - qRed(was));
    EXPECT_EQ(qGreen(is), 255 - qGreen(was));
    // The horizontal line at the curve's value crosses the whole plot area.
    const double value = plot.Model().ValueAt(DataAt(at).x);
    const int level = static_cast<int>(
        std::floor(plot.Model().DataToPixel({0, value}, ToPixelRect(plot.Layout())).y));
    const int probeX = static_cast<int>(area.left()) + 2;
    EXPECT_NE(after.pixel(probeX, level), before.pixel(probeX, level));
    // Moving on draws the overlay elsewhere, still without painting the plot.
    test::SendMouse(&plot, QEvent::MouseMove, At(3, 1.2), Qt::NoButton, Qt::NoButton);
    // The grab forces a repaint of the widget, which must still reuse the cached plot.
    plot.grab();
    EXPECT_EQ(plot.PlotPaints(), paints);
}

TEST_F(LinePlotWidget, ContextMenuCarriesThePartsCommandsAndIds) {
    // MenuTexts writes a submenu as its text followed by its items in brackets.
    std::unique_ptr<QMenu> menu(plot.CreateContextMenu());
    EXPECT_EQ(MenuTexts(*menu),
              QStringList({"&Properties > [&Edit..., &Save..., &Load..., &Restore]", "&Copy Values",
                           "Copy &Graphic"}));
    EXPECT_EQ(plot.Action(C1DArrayCtrl::kEditId)->text(), "&Edit...");
    // Each action carries its numeric id as its data, and an id with no action gives null.
    EXPECT_EQ(plot.Action(32847)->data().toInt(), 32847);
    EXPECT_EQ(plot.Action(38010)->text(), "&Save...");
    EXPECT_EQ(plot.Action(38011)->text(), "&Load...");
    EXPECT_EQ(plot.Action(38012)->text(), "&Restore");
    EXPECT_EQ(plot.Action(32773)->text(), "&Copy Values");
    EXPECT_EQ(plot.Action(32775)->text(), "Copy &Graphic");
    EXPECT_EQ(plot.Action(1), nullptr);
    EXPECT_TRUE(plot.Action(C1DArrayCtrl::kCopyValuesId)->isEnabled());

    // A plot without data: commands that need values are disabled.
    C1DArrayCtrl empty;
    menu.reset(empty.CreateContextMenu());
    EXPECT_FALSE(empty.Action(C1DArrayCtrl::kEditId)->isEnabled());
    EXPECT_FALSE(empty.Action(C1DArrayCtrl::kCopyValuesId)->isEnabled());
}

TEST_F(LinePlotWidget, CopyValuesPutsCsvAndTextTogether) {
    MemoryClipboard clipboard;
    ScopedClipboard scope(clipboard);
    // An overlay of 201 ones adds a third column to every copied row.
    ASSERT_TRUE(plot.SetOverlay(std::vector<double>(201, 1.0), "fit"));
    plot.Action(C1DArrayCtrl::kCopyValuesId)->trigger();
    std::string csv, text;
    ASSERT_TRUE(clipboard.GetData(kClipboardCsv, csv));
    ASSERT_TRUE(clipboard.GetData(kClipboardText, text));
    EXPECT_EQ(csv, plot.Model().CopyValuesCsv());
    EXPECT_EQ(text, plot.Model().CopyValuesText());
    // The first row is x 0, value 2 + sin 0 = 2 and overlay 1, tab separated with "\r\n" line
    // ends: 8 + 1 + 8 + 1 + 8 + 2 = 28 characters.
    EXPECT_EQ(text.substr(0, 28), "0.000000\t2.000000\t1.000000\r\n");
    EXPECT_NE(text.find("5.000000\t***\t1.000000\r\n"), std::string::npos);

    C1DArrayCtrl empty;
    clipboard.Clear();
    // Without data, nothing is copied and the call reports false.
    EXPECT_FALSE(empty.CopyValues());
    EXPECT_FALSE(clipboard.HasFormat(kClipboardText));
}

TEST_F(LinePlotWidget, CopyGraphicDrawsTheWholePlot) {
    // The graphic is offered both as SVG, whose text carries "Plot Graphic", and as a bitmap
    // image.
    const std::unique_ptr<QMimeData> mime = plot.GraphicMimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat("image/svg+xml"));
    EXPECT_TRUE(mime->data("image/svg+xml").contains("Plot Graphic"));
    EXPECT_TRUE(mime->hasImage());
}

TEST_F(LinePlotWidget, PropertiesSheetShowsThePagesAndAppliesOnOk) {
    // With error curves set but no overlay, the sheet enables Error Bars and disables Overlay and
    // Legend.
    ASSERT_TRUE(plot.SetErrors(std::vector<double>(201, 0.1), std::vector<double>(201, 0.1)));
    int changed = 0;
    QObject::connect(&plot, &C1DArrayCtrl::propertiesChanged, [&] { ++changed; });
    bool accepted = false;
    // RunModal arms its hand before EditProperties opens the sheet, then records whether the sheet
    // was accepted.
    test::RunModal([&] { return plot.EditProperties(); },
                   [](QDialog& sheet) {
                       EXPECT_EQ(sheet.windowTitle(), "Plot Properties");
                       auto* tabs = sheet.findChild<QTabWidget*>();
                       ASSERT_NE(tabs, nullptr);
                       EXPECT_EQ(test::TabNames(tabs),
                                 QStringList({"Preferences", "X-Axis", "Y-Axis", "Statistics"}));
                       EXPECT_EQ(test::ButtonNamed(&sheet, "Apply"), nullptr);
                       QWidget* prefs = test::TabPage(tabs, "Preferences");
                       EXPECT_TRUE(test::ButtonNamed(prefs, "Error Bars")->isEnabled());
                       EXPECT_FALSE(test::ButtonNamed(prefs, "Overlay")->isEnabled());
                       EXPECT_FALSE(test::ButtonNamed(prefs, "Legend:")->isEnabled());
                       // Grid starts on and Points off, so these clicks turn grid off and symbols
                       // on.
                       test::ButtonNamed(prefs, "Grid")->click();
                       test::ButtonNamed(prefs, "Points")->click();
                       QWidget* y = test::TabPage(tabs, "Y-Axis");
                       EXPECT_TRUE(test::ButtonNamed(y, "Autoscale")->isChecked());
                       // Autoscale must be off for the typed limits to be used.
                       test::ButtonNamed(y, "Autoscale")->click();
                       auto* max = test::FieldLabelled<NumberEdit>(y, "Maximum:");
                       auto* min = test::FieldLabelled<NumberEdit>(y, "Minimum:");
                       ASSERT_NE(max, nullptr);
                       max->setText("0.5");  // the wrong way round
                       min->setText("4");
                       QWidget* stats = test::TabPage(tabs, "Statistics");
                       auto* total = test::FieldLabelled<QLabel>(stats, "Total Number of Points:");
                       ASSERT_NE(total, nullptr);
                       // The count includes the hole at index 100.
                       EXPECT_EQ(total->text(), "201");
                       test::ButtonNamed(&sheet, "OK")->click();
                   },
                   accepted);
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(plot.Model().grid);
    EXPECT_TRUE(plot.Model().drawSymbols);
    // The limits typed the wrong way round come back ordered.
    EXPECT_EQ(plot.Model().window.yMin, 0.5);
    EXPECT_EQ(plot.Model().window.yMax, 4);
    EXPECT_EQ(changed, 1);
    // Restoring returns to the stored properties, so grid comes back on, not the sheet's choice.
    plot.RestoreProperties();
    EXPECT_TRUE(plot.Model().grid);
}

TEST_F(LinePlotWidget, TheLegendTextIsEnabledWhileOverlayAndLegendAreBothSet) {
    // The legend text holds a "\r\n", while no error curves are set, so Error Bars is disabled.
    ASSERT_TRUE(plot.SetOverlay(std::vector<double>(201, 1.0), "Normal distribution \r\n2 nm"));
    LinePlotPropertiesDialog sheet(plot.Model());
    QWidget* prefs = test::TabPage(sheet.Pages(), "Preferences");
    auto* overlay = test::ButtonNamed(prefs, "Overlay");
    auto* legend = test::ButtonNamed(prefs, "Legend:");
    EXPECT_FALSE(test::ButtonNamed(prefs, "Error Bars")->isEnabled());
    EXPECT_TRUE(overlay->isEnabled());
    EXPECT_TRUE(legend->isEnabled());
    EXPECT_TRUE(sheet.LegendEdit()->isEnabled());
    // The edit shows the line end as a plain "\n".
    EXPECT_EQ(sheet.LegendEdit()->toPlainText(), "Normal distribution \n2 nm");
    // The legend edit is enabled only while both Overlay and Legend are checked; each pair of
    // clicks leaves the box as it was.
    legend->click();
    EXPECT_FALSE(sheet.LegendEdit()->isEnabled());
    legend->click();
    overlay->click();
    EXPECT_FALSE(sheet.LegendEdit()->isEnabled());
    overlay->click();
    // Unedited texts come back as they were; an edited one with "\r\n" line ends.
    EXPECT_EQ(sheet.Values().legend, "Normal distribution \r\n2 nm");
    sheet.TitleEdit()->setPlainText("A\nB");
    EXPECT_EQ(sheet.Values().title, "A\r\nB");
    test::ExpectReadableLayout(&sheet, "line-plot-properties");
}

// accept() with a limit that is no number must keep the dialog open, report through the message
// sink and leave the plot's window alone.
TEST_F(LinePlotWidget, ALimitThatIsNotANumberKeepsTheSheetOpen) {
    RecordingMessageSink messages;
    LinePlotPropertiesDialog sheet(plot.Model());
    QWidget* x = test::TabPage(sheet.Pages(), "X-Axis");
    test::ButtonNamed(x, "Autoscale")->click();
    test::FieldLabelled<NumberEdit>(x, "Maximum:")->setText("abc");
    const DisplayWindow before = plot.Model().window;
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(messages.Last(), "Please enter a number.");
    EXPECT_EQ(plot.Model().window, before);
    // The page holding the bad field is made current so the user sees it.
    EXPECT_EQ(sheet.Pages()->currentWidget(), x);
}

TEST_F(LinePlotWidget, PrintsToAPdfFile) {
    test::TempDir dir;
    const std::string path = dir.File("plot.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    // PrintTo writes to the PDF file the printer names; a file of more than 1000 bytes starting
    // with "%PDF" shows a real page was written.
    ASSERT_TRUE(plot.PrintTo(printer));
    const std::string bytes = test::ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(bytes.substr(0, 4), "%PDF");
}

TEST_F(LinePlotWidget, PrintMapsTheClientOntoTheScaledTargetWithoutTheWindowColour) {
    // Magenta is a colour the plot never uses, so any pixel still magenta was left unpainted.
    const QRgb outside = qRgb(255, 0, 255);
    QImage page(1000, 800, QImage::Format_RGB32);
    page.fill(outside);
    {
        QPainter painter(&page);
        // Scale 2 maps the 640 × 480 client onto twice the target rectangle.
        plot.Print(painter, QRectF(100, 50, 320, 240), 2.0);
    }
    // Target × 2: (200, 100) to (840, 580).
    int outsidePainted = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const bool inside = x >= 200 && x < 840 && y >= 100 && y < 580;
            if (!inside && page.pixel(x, y) != outside) ++outsidePainted;
        }
    EXPECT_EQ(outsidePainted, 0);
    // The 3D shadow's corner shows the page: the client was not filled first.
    EXPECT_EQ(page.pixel(838, 102), outside);
}

// The section name is used as given; reading back with a default of -1 tells a missing key from a
// stored 0.
TEST_F(LinePlotWidget, SettingsGoUnderTheViewsSection) {
    MemorySettings settings;
    ScopedSettings scope(settings);
    plot.Model().drawSymbols = true;
    plot.SaveSettings("Surface Statistics.Histogram");
    EXPECT_EQ(settings.GetInt("Surface Statistics.Histogram", "drawsymbols", -1), 1);
    // A second plot loading the same section takes on the saved symbol setting.
    C1DArrayCtrl other;
    other.LoadSettings("Surface Statistics.Histogram");
    EXPECT_TRUE(other.Model().drawSymbols);
}

}  // namespace
}  // namespace orvane
