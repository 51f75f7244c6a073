// What the main window looks like with a real measurement open, in a dark and a light look:
// nothing cut off in the status bar, the toolbars in two rows, the plot filling the tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include "display/CommandIds.h"
#include "display/qt/DialogTestSupport.h"
#include "shell/ApplicationLook.h"
#include "shell/DocumentArea.h"
#include "shell/ProgramParts.h"
#include "shell/ShellTestSupport.h"

namespace orvane {
namespace {

TEST(MainFrameLookTest, MainWindowWithASurfaceInTheDarkAndALightLook) {
    for (int look : {kDefaultLook, 234}) {
        test::ShellFixture f;
        f.settings.SetInt(kWorkspaceSection, kLookKey, look);
        CMainFrame& frame = f.MakeFrame();
        WireProgramParts(frame);
        ASSERT_NE(frame.OpenFile(test::DatSample()), nullptr) << f.messages.Last();
        frame.UpdateUi();
        // The surface's own commands are live on the toolbars.
        for (int id :
             {ids::kEditNotes, ids::kToCentroid, ids::kUnits, ids::kEditCopy, ids::kZoomIn})
            EXPECT_TRUE(frame.ToolbarAction(id)->isEnabled()) << id;
        frame.resize(1280, 800);
        const QImage picture = test::Grab(
            frame, look == kDefaultLook ? "main-frame-dark.png" : "main-frame-light.png");
        EXPECT_EQ(picture.size(), QSize(1280, 800) * picture.devicePixelRatio());
        const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
        if (!folder.isEmpty()) {
            // The toolbars at twice their size, to judge the icons.
            picture.copy(0, 18, 1000, 66)
                .scaled(2000, 132)
                .save(QDir(folder).filePath(look == kDefaultLook ? "toolbars-dark.png"
                                                                 : "toolbars-light.png"));
        }

        // Every pane shows its whole text.
        for (QLabel* pane : {frame.PixelPane(), frame.RmsPane(), frame.StatusTextPane()}) {
            EXPECT_GE(pane->width(), pane->fontMetrics().horizontalAdvance(pane->text()))
                << pane->objectName().toStdString() << ": " << pane->text().toStdString();
        }
        // The toolbars fit in their rows and the document takes the rest.
        for (QToolBar* bar : frame.Toolbars())
            EXPECT_LE(bar->geometry().right(), frame.width()) << bar->objectName().toStdString();
        const QRect area = frame.DocumentArea().geometry();
        EXPECT_GT(area.height(), 500);
        EXPECT_EQ(area.width(), frame.width());
        // A dark look is dark where the user looks longest: around the plot.
        const QColor ground = picture.pixelColor(picture.width() / 2, picture.height() - 5);
        if (IsDarkLook(look)) {
            EXPECT_LT(ground.lightness(), 100);
        } else {
            EXPECT_GT(ground.lightness(), 150);
        }
    }
}

// A stored look that names no look (a hand-edited or damaged store) gives the default look, and
// the store is mended; a valid one is read as it is and not written.
TEST(MainFrameLookTest, AStoredLookThatNamesNoLookFallsBackAndIsWrittenBackSane) {
    struct Case {
        int stored;
        int expected;
    } cases[] = {{99999, kDefaultLook}, {-1, kDefaultLook}, {223, kDefaultLook},
                 {235, kDefaultLook},   {224, 224},         {234, 234}};
    for (const Case& c : cases) {
        test::ShellFixture f;
        f.settings.SetInt(kWorkspaceSection, kLookKey, c.stored);
        CMainFrame& frame = f.MakeFrame();
        EXPECT_EQ(frame.ApplicationLook(), c.expected) << c.stored;
        EXPECT_EQ(f.settings.GetInt(kWorkspaceSection, kLookKey, 0), c.expected) << c.stored;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
                  LookPalette(c.expected).color(QPalette::Window))
            << c.stored;
    }
    // Nothing stored: the default look, and nothing written.
    test::ShellFixture f;
    f.MakeFrame();
    EXPECT_EQ(f.frame->ApplicationLook(), kDefaultLook);
    EXPECT_FALSE(f.settings.Has(kWorkspaceSection, kLookKey));
}

// Every icon drawn for the program, at toolbar and at double size, on a light and a dark ground,
// for a person to judge; each must load.
TEST(MainFrameLookTest, OwnIconsLoadAndShowOnBothGrounds) {
    const QStringList names = QDir(QStringLiteral(":/resources/icons")).entryList();
    ASSERT_GT(names.size(), 50);
    QImage sheet(names.size() * 40 + 8, 96, QImage::Format_RGB32);
    sheet.fill(QColor("#f0f0f0"));
    QPainter painter(&sheet);
    painter.fillRect(0, 48, sheet.width(), 48, QColor("#2d2e30"));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QIcon icon(QStringLiteral(":/resources/icons/") + names[i]);
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << names[i].toStdString();
        const int x = 8 + static_cast<int>(i) * 40;
        painter.drawPixmap(x, 8, icon.pixmap(32, 32));
        painter.drawPixmap(x, 56, icon.pixmap(16, 16));
        painter.drawPixmap(x + 18, 56, icon.pixmap(16, 16));
    }
    painter.end();
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!folder.isEmpty()) sheet.save(QDir(folder).filePath("icons.png"));
}

}  // namespace
}  // namespace orvane
