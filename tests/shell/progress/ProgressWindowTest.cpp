// The batch progress window: title and text, " Cancel " and Esc, the remembered position, and
// the main window kept from input while it is shown.
#include "shell/progress/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include "display/qt/DialogTestSupport.h"
#include "platform/Settings.h"
#include "shell/lists/ListTestSupport.h"
#include "shell/progress/InputGate.h"

namespace orvane {
namespace {

// Fixture: a main window shown at a fixed place, the progress window factory installed over it,
// and settings kept in memory for the test's length.
class ProgressWindow : public ::testing::Test {
protected:
    ProgressWindow() {
        main.resize(600, 400);
        main.move(50, 40);
        main.show();
        InstallProgressWindowFactory(&main);
        QApplication::processEvents();
    }
    // The factory is removed so later tests create no windows over a main window that is gone.
    ~ProgressWindow() override { SetProgressWindowFactory(nullptr); }
    static QtProgressWindow* Shown() {
        // The first visible progress window among the top-level widgets, or null when none is
        // shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QtProgressWindow*>(w); p && p->isVisible()) return p;
        return nullptr;
    }

    MemorySettings settings;
    ScopedSettings scope{settings};
    QMainWindow main;
};

TEST_F(ProgressWindow, ShowsTheWorkAndCancelsWithTheButton) {
    CProgressWnd progress;
    progress.SetRange(0, 100);
    progress.SetText("Adding l.sls...\n\n/data/b.srf");
    progress.SetPos(50);
    progress.Show();
    QtProgressWindow* window = Shown();
    ASSERT_NE(window, nullptr);
    // The title carries the position as a percentage of the range: 50 in 0..100 gives 50%.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Progress [50%]"));
    EXPECT_EQ(window->TextLabel()->text(), QStringLiteral("Adding l.sls...\n\n/data/b.srf"));
    EXPECT_EQ(window->Bar()->value(), 50);
    EXPECT_EQ(window->width(), 390);
    EXPECT_EQ(window->CancelButton()->text(), QStringLiteral(" Cancel "));
    test::Grab(*window, "progress-window.png");

    // The main window takes no input while the batch runs.
    EXPECT_TRUE(InputGate::Instance().Blocking());
    // While input is blocked, closing the main window must not hide it, even after events are
    // pumped.
    main.close();
    progress.PeekAndPump();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(progress.Cancelled());

    test::ClickWith(window->CancelButton(), Qt::LeftButton);
    // The click takes effect once PeekAndPump handles events; cancelling hides the window and lets
    // input through again.
    progress.PeekAndPump();
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(InputGate::Instance().Blocking());
}

TEST_F(ProgressWindow, EscapeCancelsOnlyWhenTheCallerAllowsIt) {
    for (bool allowed : {false, true}) {
        CProgressWnd progress;
        progress.EnableEscapeCancel(allowed);
        progress.Show();
        QtProgressWindow* window = Shown();
        ASSERT_NE(window, nullptr);
        // Escape is sent to the cancel button; it cancels only when EnableEscapeCancel(true) was
        // called.
        test::Key(window->CancelButton(), Qt::Key_Escape);
        progress.PeekAndPump();
        EXPECT_EQ(progress.Cancelled(), allowed);
    }
}

TEST_F(ProgressWindow, ThePositionIsRememberedWhenItLiesOnAScreen) {
    {
        // The window's position is expected to be saved when `progress` goes out of scope at the
        // end of the block.
        CProgressWnd progress;
        progress.Show();
        QtProgressWindow* window = Shown();
        ASSERT_NE(window, nullptr);
        // Nothing remembered: centred on the main window.
        EXPECT_LE(
            std::abs(window->frameGeometry().center().x() - main.frameGeometry().center().x()), 2);
        window->move(120, 90);
    }
    EXPECT_EQ(settings.GetInt("Settings", "X", -1), 120);
    EXPECT_EQ(settings.GetInt("Settings", "Y", -1), 90);
    {
        CProgressWnd progress;
        progress.Show();
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(Shown()->pos(), QPoint(120, 90));
    }
    // A position on no screen (a monitor that is gone) opens centred again.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // An x 5000 pixels past the primary screen's right edge lies on no screen, so the stored
    // position is ignored.
    settings.SetInt("Settings", "X", screen.right() + 5000);
    settings.SetInt("Settings", "Y", 10);
    CProgressWnd progress;
    progress.Show();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_TRUE(screen.contains(Shown()->pos()));
}

}  // namespace
}  // namespace orvane
