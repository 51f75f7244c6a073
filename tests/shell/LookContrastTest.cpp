// Every text of the program in every look reads on what lies behind it: the palettes' text and
// ground pairs, and the texts the painters really draw in the views and dialogs (their pen
// colours against the pixels around them in the same picture) reach 4.5 : 1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include <cstdio>
#include <functional>
#include <string>

#include "app/Document.h"
#include "app/SurfaceDoc.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/PaletteEditorDialog.h"
#include "display/qt/Plot2DCtrl.h"
#include "display/qt/PlotPropertiesDialog.h"
#include "display/qt/TextContrastSupport.h"
#include "display/qt/TextPlot.h"
#include "display/qt/ZoomDialog.h"
#include "shell/ApplicationLook.h"
#include "shell/DocumentArea.h"
#include "shell/NewDocumentDialog.h"
#include "shell/ProgramParts.h"
#include "shell/ShellTestSupport.h"
#include "shell/dialogs/UnitsSheet.h"
#include "views/zernike/qt/AberrationPages.h"
#include "views/zernike/qt/AberrationSheet.h"

namespace orvane {
namespace {

// The application's palette and style as the test found them, given back when it ends.
class LookScope {
public:
    LookScope() : palette_(QApplication::palette()) {}
    ~LookScope() { QApplication::setPalette(palette_); }

private:
    QPalette palette_;
};

std::string LookName(int look) {
    for (const LookEntry& entry : ApplicationLooks())
        if (entry.id == look) return entry.menuText.toStdString();
    return std::to_string(look);
}

// Saves the picture for a person to look at when ORVANE_GRAB_DIR names a folder.
void Keep(const QImage& picture, int look, const std::string& what) {
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (folder.isEmpty()) return;
    picture.save(QDir(folder).filePath(
        QStringLiteral("look-%1-%2.png").arg(look).arg(QString::fromStdString(what))));
}

// The plots keep a picture of their own, which QWidget::render copies: their texts are recorded
// by painting them again in place.
void PaintPlotsInPlace(QPainter& painter, QWidget& root) {
    for (CPlot2DCtrl* plot : root.findChildren<CPlot2DCtrl*>()) {
        if (!plot->isVisibleTo(&root)) continue;
        painter.save();
        painter.translate(plot->mapTo(&root, QPoint(0, 0)));
        plot->Draw(painter, QRectF(QPointF(0, 0), plot->size()));
        painter.restore();
    }
}

// Measures a widget, and each page of every tab widget in it; at least `least` texts are
// expected in all (so that a recording that saw nothing does not pass).
void ExpectWidgetReadable(QWidget& widget, int look, const std::string& what, int least,
                          double& lowest) {
    widget.show();
    QApplication::processEvents();
    std::vector<QTabWidget*> tabs = {nullptr};
    for (QTabWidget* t : widget.findChildren<QTabWidget*>()) tabs.push_back(t);
    int seen = 0;
    for (QTabWidget* t : tabs) {
        const int pages = t ? t->count() : 1;
        for (int page = 0; page < pages; ++page) {
            if (t) t->setCurrentIndex(page);
            QApplication::processEvents();
            QImage picture;
            const std::vector<test::TextContrast> texts =
                test::MeasureWidgetTexts(widget, &picture, PaintPlotsInPlace);
            const std::string name = what + (t ? "-" + std::to_string(page) : std::string());
            test::ExpectReadable(texts, LookName(look) + " " + name);
            lowest = std::min(lowest, test::LowestRatio(texts));
            seen += static_cast<int>(texts.size());
            Keep(picture, look, name);
        }
    }
    EXPECT_GE(seen, least) << what << " in " << LookName(look);
}

void Report(int look, const std::string& what, double lowest) {
    if (!qEnvironmentVariableIsEmpty("ORVANE_GRAB_DIR"))
        std::printf("%-22s %-16s lowest %.2f : 1\n", LookName(look).c_str(), what.c_str(), lowest);
}

TEST(LookContrastTest, EveryTextRoleReadsOnItsGroundsInEveryLookAndGroup) {
    for (const LookEntry& entry : ApplicationLooks()) {
        const QPalette p = LookPalette(entry.id);
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (const LookTextPair& pair : LookTextPairs()) {
                for (QPalette::ColorRole ground : pair.grounds) {
                    const double ratio = ContrastRatio(FromQColor(p.color(group, pair.text)),
                                                       FromQColor(p.color(group, ground)));
                    EXPECT_GE(ratio, kMinimumTextContrast)
                        << LookName(entry.id) << " group " << group << ": role " << pair.text
                        << " on role " << ground;
                }
            }
        }
        // A dark look stays dark and a light one light: only the texts moved.
        EXPECT_EQ(p.color(QPalette::Window).lightness() < 128, IsDarkLook(entry.id))
            << LookName(entry.id);
        // Disabled texts still look disabled: nearer the ground than the enabled ones.
        const double enabled = ContrastRatio(FromQColor(p.color(QPalette::Active, QPalette::Text)),
                                             FromQColor(p.color(QPalette::Base)));
        const double disabled =
            ContrastRatio(FromQColor(p.color(QPalette::Disabled, QPalette::Text)),
                          FromQColor(p.color(QPalette::Base)));
        EXPECT_LT(disabled, enabled) << LookName(entry.id);
    }
}

// A list file with a comment, a quoted entry and plain entries, so that every colour of the list
// view shows.
std::string WriteList(const test::TempDir& dir) {
    const std::string path = dir.File("frames.sls");
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("// the frames of one measurement\r\n\"" +
               QByteArray::fromStdString(test::DatSample()) + "\"\r\n" +
               QByteArray::fromStdString(test::DatSample()) + "\r\n");
    return path;
}

TEST(LookContrastTest, TextsOfEveryViewReadInEveryLook) {
    LookScope scope;
    test::TempDir dir;
    const std::string list = WriteList(dir);
    const std::string image = test::SamplesDir() + "/mlpeck-psi-frames/Image10.jpg";
    for (const LookEntry& entry : ApplicationLooks()) {
        const int look = entry.id;
        test::ShellFixture f;
        f.settings.SetInt(kWorkspaceSection, kLookKey, look);
        CMainFrame& frame = f.MakeFrame();
        WireProgramParts(frame);
        CDocument* surface = frame.OpenFile(test::DatSample());
        ASSERT_NE(surface, nullptr) << f.messages.Last();
        surface->OpenView(ViewKind::ZernikeFit);
        ASSERT_NE(frame.OpenFile(image), nullptr) << f.messages.Last();
        ASSERT_NE(frame.OpenFile(list), nullptr) << f.messages.Last();
        frame.show();
        const char* names[] = {"surface-2d", "zernike-fit", "image-2d", "list"};
        const std::vector<CChildFrame*> frames = frame.DocumentArea().Frames();
        ASSERT_EQ(frames.size(), 4u);
        for (size_t i = 0; i < frames.size(); ++i) {
            frame.DocumentArea().Activate(frames[i]);
            QApplication::processEvents();
            QWidget* view = frames[i]->View();
            ASSERT_NE(view, nullptr);
            view->resize(900, 640);
            double lowest = 21.0;
            ExpectWidgetReadable(*view, look, names[i], 3, lowest);
            Report(look, names[i], lowest);
        }
    }
}

TEST(LookContrastTest, TextsOfTheDialogsReadInEveryLook) {
    LookScope scope;
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    CDocument* document = frame.OpenFile(test::DatSample());
    ASSERT_NE(document, nullptr) << f.messages.Last();
    SurfacePlotModel plot;
    Surface& surface = dynamic_cast<CSurfaceDoc&>(*document).GetSurface();
    plot.SetSurface(&surface, kResetBoth);
    // A sheet whose highest term leaves some Seidel boxes unavailable (disabled).
    AberrationRequest aberration;
    aberration.title = "Remove Aberration";
    aberration.terms = {0, 1, 2};
    aberration.highestTerm = 5;
    aberration.radius = 1.5;
    aberration.radiusUnits = "mm";
    for (const LookEntry& entry : ApplicationLooks()) {
        const int look = entry.id;
        ApplyLook(look);
        const std::vector<std::pair<std::string, std::function<QWidget*()>>> dialogs = {
            {"plot-properties", [&] { return new PlotPropertiesDialog(plot); }},
            {"remove-aberration", [&] { return new AberrationSheet(aberration); }},
            {"zernike-fit-options",
             [&] {
                 ZernikeFitOptionsSheet sheet;
                 sheet.terms = ZernikeTermSelection(3, {0, 1});
                 sheet.radiusUnits = "mm";
                 return new ZernikeFitOptionsDialog(sheet);
             }},
            {"customize-palette",
             [&] { return new PaletteEditorDialog(plot.falseColor.Gradient()); }},
            {"zoom-level", [&] { return new ZoomDialog(150.0); }},
            {"units", [&] { return new UnitsSheet(surface.Transform(), &surface.HeightUnits()); }},
            {"new", [&] { return new CNewDocumentDialog(*f.app); }},
        };
        for (const auto& [name, make] : dialogs) {
            std::unique_ptr<QWidget> dialog(make());
            double lowest = 21.0;
            ExpectWidgetReadable(*dialog, look, name, 3, lowest);
            Report(look, name, lowest);
        }
        // The text pane's sheet, over a text pane.
        CTextPlot pane;
        pane.SetTitle("Zernike Coefficients");
        pane.SetText("Z(0) 1.0\r\nZ(1) -0.5");
        pane.resize(300, 200);
        TextPlotPropertiesDialog properties(pane);
        double lowest = 21.0;
        ExpectWidgetReadable(properties, look, "text-plot-properties", 3, lowest);
        ExpectWidgetReadable(pane, look, "text-pane", 3, lowest);
        Report(look, "text pane", lowest);
    }
}

}  // namespace
}  // namespace orvane
