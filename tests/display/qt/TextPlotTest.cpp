// The text plot: where title and text go, how they wrap, its menu, clipboard and properties.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/UiRequests.h"
#include "display/qt/TextPlot.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

#include "display/qt/DialogTestSupport.h"

namespace orvane {
namespace {

using test::Grab;
using test::RunModal;

// Pure red for the title and pure blue for the text, so the two kinds of ink can be told apart in
// a painted image.
const QColor kTitle(255, 0, 0);
const QColor kText(0, 0, 255);

// Turns off the 3D frame, paints everything white and fixes the font family and pixel size, so ink
// positions and font metrics come out the same on every run.
TextPlotStyle FlatStyle() {
    TextPlotStyle style;
    style.frame.draw3d = false;
    style.frame.background = Qt::white;
    style.frame.buttonFace = Qt::white;
    style.frame.shadow = Qt::black;
    style.font.setFamily("DejaVu Sans");
    style.font.setPixelSize(14);
    style.titleColor = kTitle;
    style.textColor = kText;
    return style;
}

// Renders a plot that fills the whole image. The image is pre-filled with white, so any pixel
// IsInk finds was drawn by PaintTextPlot. The default size is 300 × 200.
QImage Paint(const QString& title, const QString& text, const TextPlotStyle& style,
             QSize size = {300, 200}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintTextPlot(painter, QRectF(QPointF(0, 0), size), title, text, style);
    return image;
}

// Pixels strongly of one colour's kind: red ink for the title, blue for the text.
bool IsInk(QRgb pixel, const QColor& color) {
    // The thresholds tolerate anti-aliased edges, so only strongly coloured pixels count. Any
    // colour other than kTitle is checked as blue text ink.
    const QColor c = QColor::fromRgb(pixel);
    if (color == kTitle) return c.red() > 150 && c.green() < 120 && c.blue() < 120;
    return c.blue() > 150 && c.red() < 120 && c.green() < 120;
}

// The rows and columns holding ink of a colour: first and last row, last column; nullopt when
// there is none.
struct InkExtent {
    // -1 means no ink of the colour has been seen yet.
    int top = -1;
    int bottom = -1;
    int right = -1;
};
// Scans the image row by row, top to bottom. The first hit fixes top, every hit moves bottom down,
// and right keeps the largest column seen. If top is still -1 after the scan, the colour never
// appeared.
std::optional<InkExtent> Ink(const QImage& image, const QColor& color) {
    InkExtent extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsInk(image.pixel(x, y), color)) {
                if (extent.top < 0) extent.top = y;
                extent.bottom = y;
                extent.right = std::max(extent.right, x);
            }
    if (extent.top < 0) return std::nullopt;
    return extent;
}

// Each title line pushes the text down by 1.1 title-font heights. For example, "Two\nlines" should
// put the text 2.2 title heights below where it starts when the title is off.
TEST(TextPlot, TextStartsOnePointOneTitleHeightsBelowTheTitlesTop) {
    const TextPlotStyle style = FlatStyle();
    // The title is drawn in TitleFont, which is derived from the base font, so its line height
    // differs from the text's.
    const qreal titleLine = QFontMetricsF(TitleFont(style.font)).height();

    TextPlotStyle untitled = style;
    untitled.drawTitle = false;
    // Baseline: the position of the text with the title switched off, even though a title string
    // is passed.
    const auto alone = Ink(Paint("Heading", "Hxy", untitled), kText);
    ASSERT_TRUE(alone);
    EXPECT_FALSE(Ink(Paint("Heading", "Hxy", untitled), kTitle));  // no title drawn
    // With the title off, the text starts at the top of the plot area (inset by 10).
    EXPECT_GE(alone->top, 10);
    // The text should begin within half a text line below the 10-pixel inset.
    EXPECT_LT(alone->top, 10 + QFontMetricsF(style.font).height() / 2);

    // Three words of which one fits the 130-pixel plot area of a 150-pixel plot, two do not.
    const QFontMetricsF bold(TitleFont(style.font));
    // These guard the premise of the last case: a 150-pixel plot leaves 150 − 2 × 10 = 130 pixels,
    // so "MMMMMM MMMMMM MMMMMM" must wrap to exactly three lines.
    ASSERT_LT(bold.horizontalAdvance("MMMMMM"), 130);
    ASSERT_GT(bold.horizontalAdvance("MMMMMM MMMMMM"), 130);
    struct Case {
        QString title;
        int width;
        int titleLines;
    };
    // An empty title takes no room and draws no red ink. An explicit "\n" gives two lines.
    const Case cases[] = {{"Heading", 300, 1},
                          {"", 300, 0},
                          {"Two\nlines", 300, 2},
                          {"MMMMMM MMMMMM MMMMMM", 150, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QImage image = Paint(c.title, "Hxy", style, {c.width, 300});
        const auto text = Ink(image, kText);
        ASSERT_TRUE(text);
        // A 1.5-pixel tolerance absorbs rounding of fractional line positions to pixel rows.
        const qreal expected = 1.1 * titleLine * c.titleLines;
        EXPECT_NEAR(text->top - alone->top, expected, 1.5);
        const auto title = Ink(image, kTitle);
        EXPECT_EQ(title.has_value(), c.titleLines > 0);
        if (title) {
            // The whole title lies above the first row of text.
            EXPECT_LT(title->bottom, text->top);
            // The wrapped title stays left of the right inset.
            EXPECT_LT(title->right, c.width - 10);  // wrapped within the plot area
        }
    }
}

// Every height is the client height: 10 pixels of margin above and below, plus any title block,
// plus the text lines.
TEST(TextPlot, TextWrapsToTheWidthAndReportsTheHeightItNeeds) {
    const TextPlotStyle style = FlatStyle();
    const qreal line = QFontMetricsF(style.font).height();
    const qreal title = 1.1 * QFontMetricsF(TitleFont(style.font)).height();
    const QString sentence = "Normalization radius: 25 mm and 1000 points fitted here";

    // Client height = margins (10 above, 10 below) + 1.1 title heights + text lines; each of
    // "\r\n" and "\n" ends a line.
    TextPlotStyle untitled = style;
    untitled.drawTitle = false;
    // A width of 2000 keeps the sentence on one line. drawTitle is false, so "T" adds nothing.
    const qreal one = TextPlotHeightForWidth(2000, "T", sentence, untitled) - 20;
    EXPECT_NEAR(one, line, 1.0);
    // "\r\n" counts as one break, not two, so three lines are exactly three times one line.
    EXPECT_NEAR(TextPlotHeightForWidth(2000, "T", "a\r\nb\nc", untitled) - 20, 3 * one, 0.01);
    // The title block adds 1.1 title heights on top of the one text line.
    EXPECT_NEAR(TextPlotHeightForWidth(2000, "T", sentence, style) - 20 - one, title, 1.5);
    // An empty title adds no height even with drawTitle on.
    EXPECT_NEAR(TextPlotHeightForWidth(2000, "", sentence, style) - 20, one, 0.01);
    // A width of 120 leaves a 100-pixel area, which wraps the sentence onto at least three lines.
    EXPECT_GE(TextPlotHeightForWidth(120, "", sentence, style) - 20, 3 * one - 0.01);
    // With 3D effects the shadow adds its 10 pixels.
    TextPlotStyle raised = style;
    // With 3D on, the shadow takes 10 pixels of width as well as height. Width 2010 therefore
    // leaves the same wrapping width as 2000 flat, and only the height grows by 10.
    raised.frame.draw3d = true;
    EXPECT_NEAR(TextPlotHeightForWidth(2010, "T", sentence, raised),
                TextPlotHeightForWidth(2000, "T", sentence, style) + 10, 0.01);

    // A word longer than the plot is broken, not drawn past the plot area.
    const QString word(60, QChar('W'));
    const QImage image = Paint(QString(), word, style, {200, 300});
    const auto ink = Ink(image, kText);
    ASSERT_TRUE(ink);
    // 190 is the plot width of 200 less the 10-pixel right inset.
    EXPECT_LT(ink->right, 190);
    // Ink taller than two text lines means the word was split across at least three lines.
    EXPECT_GT(ink->bottom - ink->top, 2 * line);

    // The widget reports the same need for its width.
    CTextPlot plot;
    plot.SetTitle("T");
    plot.SetText(sentence.toStdString());
    EXPECT_TRUE(plot.hasHeightForWidth());
    // The widget rounds the fractional height up to whole pixels, using its own style and itself
    // as the painting context.
    EXPECT_EQ(plot.heightForWidth(150), static_cast<int>(std::ceil(TextPlotHeightForWidth(
                                            150, "T", sentence, plot.Style(), &plot))));
    // A narrower widget wraps more lines, so it needs more height.
    EXPECT_GT(plot.heightForWidth(150), plot.heightForWidth(600));
}

TEST(TextPlot, ContextMenuCarriesThePropertyAndCopyCommands) {
    CTextPlot plot;
    std::unique_ptr<QMenu> menu(plot.CreateContextMenu());
    const QList<QAction*> top = menu->actions();
    // Three entries: a Properties submenu, Copy Text and Copy Graphic, in that order. The
    // ampersands mark keyboard mnemonics.
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), "&Properties");
    ASSERT_NE(top[0]->menu(), nullptr);
    std::vector<QString> sub;
    for (QAction* action : top[0]->menu()->actions()) sub.push_back(action->text());
    EXPECT_EQ(sub, (std::vector<QString>{"&Edit...", "&Save...", "&Load...", "&Restore"}));
    EXPECT_EQ(top[1]->text(), "&Copy Text");
    EXPECT_EQ(top[1]->statusTip(), "Copy text to the clipboard");
    EXPECT_EQ(top[2]->text(), "Copy &Graphic");
    EXPECT_EQ(top[2]->statusTip(), "Copy a metafile image to the clipboard");
}

TEST(TextPlot, CopiesItsTextAsKeptAndItsGraphicAsSvgAndImage) {
    MemoryClipboard clipboard;
    // While installed, the memory clipboard receives CopyText's text. CopyGraphic's picture is
    // read back from the Qt clipboard.
    ScopedClipboard installed(clipboard);
    CTextPlot plot;
    plot.SetTitle("Zernike Polynomial Terms (nm)");
    plot.SetText("Z(0) = 1.5 * 1\r\nZ(1) = -2 * Rcos(A)");
    plot.resize(260, 120);

    ASSERT_TRUE(plot.CopyText());
    std::string text;
    ASSERT_TRUE(clipboard.GetData(kClipboardText, text));
    // The text is copied byte for byte, with its "\r\n" breaks kept.
    EXPECT_EQ(text, "Z(0) = 1.5 * 1\r\nZ(1) = -2 * Rcos(A)");

    ASSERT_TRUE(plot.CopyGraphic());
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat("image/svg+xml"));
    const QByteArray svg = mime->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("<svg"));
    // The SVG must be real SVG markup and must contain the string "XY Plot".
    EXPECT_TRUE(svg.contains("XY Plot"));
    ASSERT_TRUE(mime->hasImage());
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    // The bitmap matches the widget's 260 × 120 size.
    EXPECT_EQ(image.size(), QSize(260, 120));
    // The picture is the plot: the same pixels the window paints.
    QImage painted(plot.size(), QImage::Format_ARGB32_Premultiplied);
    // A transparent premultiplied canvas, so the reference picture is painted the same way the
    // copied image is made.
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        plot.Draw(painter, QRectF(0, 0, 260, 120));
    }
    // Converted to the same pixel format first, so the comparison is pixel by pixel.
    EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), painted);

    // A window of no size has no picture to give.
    RecordingMessageSink messages;
    CTextPlot empty;
    // A zero-sized widget cannot produce an image, so CopyGraphic reports failure instead.
    empty.resize(0, 0);
    EXPECT_FALSE(empty.CopyGraphic());
    EXPECT_EQ(messages.Last(), "Couldn't copy graphic");
}

// Answers the properties file dialogs with fixed paths.
class FixedPaths : public PresetUiRequests {
public:
    // Both the save and open dialogs answer with this one path; set it before any dialog is
    // raised.
    std::string path;
    // Always returns a path, so a save is never cancelled.
    std::optional<std::string> SaveFileName(const SaveFileRequest&) override { return path; }
    std::vector<std::string> OpenFileNames(const OpenFileRequest&) override { return {path}; }
};

// Saving writes XML and emits nothing. Loading replaces the model and emits propertiesChanged
// once. Each Restore swaps the current properties with the ones held before the last change and
// emits once.
TEST(TextPlot, PropertiesLoadSaveAndRestoreRebuildThePlot) {
    test::TempDir dir;
    FixedPaths paths;
    paths.path = dir.File("plot.xml");
    ScopedUiRequests installed(paths);
    CTextPlot plot;
    int changes = 0;
    QObject::connect(&plot, &CTextPlot::propertiesChanged, [&] { ++changes; });

    // Writing to Model() directly emits no signal; only load and restore are counted.
    plot.Model().drawTitle = false;
    ASSERT_TRUE(plot.SaveProperties());
    // The saved XML holds drawTitle as a 0/1 element.
    EXPECT_NE(test::ReadFileBytes(paths.path).find("<drawtitle>0</drawtitle>"), std::string::npos);
    plot.Model().drawTitle = true;
    ASSERT_TRUE(plot.LoadProperties());
    EXPECT_FALSE(plot.Model().drawTitle);
    EXPECT_EQ(changes, 1);
    // The first restore goes back to drawTitle true, as it was before the load. The second restore
    // swaps back to false.
    plot.RestoreProperties();
    EXPECT_TRUE(plot.Model().drawTitle);
    plot.RestoreProperties();
    EXPECT_FALSE(plot.Model().drawTitle);
    // One load plus two restores makes three signals.
    EXPECT_EQ(changes, 3);
}

TEST(TextPlot, PropertiesDialogPreviewsRestoresOnCancelAndKeepsThePreviousOnOk) {
    CTextPlot plot;
    int changes = 0;
    QObject::connect(&plot, &CTextPlot::propertiesChanged, [&] { ++changes; });
    {
        // Scoped so this dialog is destroyed before the second dialog is opened.
        TextPlotPropertiesDialog dialog(plot);
        EXPECT_EQ(dialog.windowTitle(), "Properties");
        QTreeWidgetItem* header = dialog.Grid()->headerItem();
        EXPECT_EQ(header->text(0), "Property");
        EXPECT_EQ(header->text(1), "Value");
        QTreeWidgetItem* effects = dialog.Property("3D Effects");
        QTreeWidgetItem* title = dialog.Property("Title Bar");
        ASSERT_NE(effects, nullptr);
        ASSERT_NE(title, nullptr);
        // Column 1 holds the value as a check state; 3D effects are on by default.
        EXPECT_EQ(effects->checkState(1), Qt::Checked);
        dialog.Grid()->setCurrentItem(title);
        // Selecting a row shows that property's description below the grid.
        EXPECT_TRUE(dialog.Description()->text().contains("Title Bar"));
        EXPECT_EQ(dialog.Preview()->text(), "Preview");
        ASSERT_TRUE(dialog.Preview()->isChecked());

        // With Preview checked, an edit reaches the plot at once and emits a change.
        effects->setCheckState(1, Qt::Unchecked);
        EXPECT_FALSE(plot.Model().draw3d);  // shown at once
        EXPECT_GT(changes, 0);
        // Unchecking Preview puts the plot back to the properties the dialog opened with.
        dialog.Preview()->setChecked(false);
        EXPECT_TRUE(plot.Model().draw3d);  // back as it opened
        title->setCheckState(1, Qt::Unchecked);
        // Edits made while Preview is off are kept in the dialog only.
        EXPECT_TRUE(plot.Model().drawTitle);  // not previewed
        // Re-checking Preview applies every pending edit together.
        dialog.Preview()->setChecked(true);
        EXPECT_FALSE(plot.Model().draw3d);
        EXPECT_FALSE(plot.Model().drawTitle);
        // Cancelling returns the plot to the opening properties, even after a preview.
        dialog.reject();
        EXPECT_TRUE(plot.Model().draw3d);
        EXPECT_TRUE(plot.Model().drawTitle);
    }
    {
        TextPlotPropertiesDialog dialog(plot);
        dialog.Preview()->setChecked(false);
        dialog.Property("3D Effects")->setCheckState(1, Qt::Unchecked);
        // Accepting applies the edits even though they were never previewed.
        dialog.accept();
        EXPECT_FALSE(plot.Model().draw3d);
        EXPECT_TRUE(plot.Model().drawTitle);
    }
    // Restore returns to the properties the dialog opened with, and back.
    plot.RestoreProperties();
    EXPECT_TRUE(plot.Model().draw3d);
    plot.RestoreProperties();
    EXPECT_FALSE(plot.Model().draw3d);

    // "&Edit..." runs the dialog modally.
    bool seen = false;
    // A zero-delay timer fires once EditProperties has entered its modal loop, so the dialog can
    // be found, edited and accepted from inside the loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TextPlotPropertiesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        dialog->Property("3D Effects")->setCheckState(1, Qt::Checked);
        dialog->accept();
    });
    // EditProperties returns true when the dialog is accepted.
    EXPECT_TRUE(plot.EditProperties());
    EXPECT_TRUE(seen);
    EXPECT_TRUE(plot.Model().draw3d);
}

TEST(TextPlot, RendersAsTheFitViewShowsIt) {
    CTextPlot summary;
    summary.SetTitle("Zernike Fit of /data/measurements/mirror-07.srf to Z[8]");
    summary.SetText(
        "Normalization radius:     25 mm\r\n1000 points fitted\r\nP-V fit error: 0.0123 micron"
        "\r\nRMS fit error: 0.00234 micron\r\n\r\nSeidel Aberrations:\r\nPiston:  1.25 micron"
        "\r\nTilt: 0.5 micron @ 30.0 degrees\r\nFocus: -0.25 micron");
    // Sized to exactly the height the text needs at a width of 300.
    summary.resize(300, summary.heightForWidth(300));
    // Grab renders the widget and keeps the picture under the given file name.
    const QImage image = Grab(summary, "text-plot.png");
    ASSERT_FALSE(image.isNull());
    // The grabbed picture keeps the height the widget was given.
    EXPECT_EQ(image.height(), summary.heightForWidth(300));

    // The properties dialog must also render to a non-null picture.
    TextPlotPropertiesDialog dialog(summary);
    EXPECT_FALSE(Grab(dialog, "text-plot-properties.png").isNull());
}

}  // namespace
}  // namespace orvane
