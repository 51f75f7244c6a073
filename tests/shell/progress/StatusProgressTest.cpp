// Long operations in the status bar: texts, bar, Cancel pane, wait cursor, and no other input
// while the work runs.
#include "shell/progress/StatusProgress.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "display/qt/DialogTestSupport.h"
#include "shell/lists/ListTestSupport.h"
#include "shell/progress/InputGate.h"

namespace orvane {
namespace {

// A main window with a button and a field, its status bar drawn into by long operations.
class StatusProgress : public ::testing::Test {
protected:
    // Builds the window the tests click into: a Run button that counts its clicks, a text field,
    // and a status label starting at kReadyText. The label and the status bar are handed to
    // InstallStatusProgress. The window is shown and events are processed so that later clicks
    // reach visible widgets.
    StatusProgress() {
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        button = new QPushButton(QStringLiteral("Run"), central);
        field = new QLineEdit(central);
        layout->addWidget(button);
        layout->addWidget(field);
        window.setCentralWidget(central);
        statusText = new QLabel(QString::fromLatin1(kReadyText));
        window.statusBar()->addWidget(statusText, 1);
        progress = InstallStatusProgress(window.statusBar(), statusText);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.resize(480, 200);
        window.show();
        QApplication::processEvents();
    }
    // SetStatusBar(nullptr) runs in the destructor body, before the window member that owns the
    // status bar is destroyed.
    ~StatusProgress() override { SetStatusBar(nullptr); }

    QMainWindow window;
    QPushButton* button;
    QLineEdit* field;
    QLabel* statusText;
    QtStatusProgress* progress;
    int clicks = 0;
};

// True only when an application-wide override cursor is set and its shape is the wait cursor; with
// no override cursor it is false.
bool WaitCursorShown() {
    return QGuiApplication::overrideCursor() &&
           QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

TEST_F(StatusProgress, ShowsTextBarAndCancelPaneAndRestoresTheReadyText) {
    {
        // The first argument decides whether a Cancel pane appears; constructing the operation
        // already sets the status text and the wait cursor.
        CLongOperation op(true, "Please wait...");
        EXPECT_EQ(statusText->text(), QStringLiteral("Please wait..."));
        EXPECT_TRUE(WaitCursorShown());
        op.SetProgress(-1);  // started, but no bar yet
        EXPECT_EQ(progress->ProgressBar(), nullptr);
        op.SetText("Stitching...");
        op.SetProgress(40);
        // The bar appears only once a percentage of 0 or more arrives, and it is expected at a
        // fixed 150 × 22 size.
        ASSERT_NE(progress->ProgressBar(), nullptr);
        EXPECT_EQ(progress->ProgressBar()->value(), 40);
        EXPECT_EQ(progress->ProgressBar()->size(), QSize(150, 22));
        ASSERT_NE(progress->CancelPane(), nullptr);
        EXPECT_EQ(progress->CancelPane()->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(progress->CancelPane()->toolTip(),
                  QStringLiteral("Cancel the current calculation"));
        EXPECT_EQ(statusText->text(), QStringLiteral("Stitching..."));
        // A picture of the window in this state is taken under the given file name.
        test::Grab(window, "status-progress.png");
    }  // left without End: the destructor cleans up
    // Leaving the scope without End must restore the ready text, remove the bar and the pane, drop
    // the wait cursor and stop the input gate from blocking.
    EXPECT_EQ(statusText->text(), QString::fromLatin1(kReadyText));
    EXPECT_EQ(progress->ProgressBar(), nullptr);
    EXPECT_EQ(progress->CancelPane(), nullptr);
    EXPECT_FALSE(WaitCursorShown());
    EXPECT_FALSE(InputGate::Instance().Blocking());

    // An operation that cannot be cancelled still gets a bar on SetProgress, but it gets no Cancel
    // pane.
    CLongOperation plain(false, "Please wait...");
    plain.SetProgress(10);
    EXPECT_NE(progress->ProgressBar(), nullptr);
    EXPECT_EQ(progress->CancelPane(), nullptr);  // nothing to cancel
}

TEST_F(StatusProgress, OnlyCancelReachesTheProgramWhileWorkRuns) {
    // With the operation begun and progress at 0, the input gate is expected to swallow input
    // addressed to the program.
    CLongOperation op(true, "Please wait...");
    op.SetProgress(0);
    // Clicks, keys and a close of the main window arrive between two rows of the work.
    test::ClickWith(button, Qt::LeftButton);
    test::Type(field, QStringLiteral("abc"));
    // The close request is among the swallowed inputs, so the window must still be visible
    // afterwards.
    window.close();
    QAction run(&window);
    int triggered = 0;
    QObject::connect(&run, &QAction::triggered, [&] { ++triggered; });
    // A Ctrl+R shortcut event sent straight to the action checks that shortcuts are held back too;
    // triggered counts any that get through.
    QShortcutEvent shortcut(QKeySequence(QStringLiteral("Ctrl+R")), 0);
    QApplication::sendEvent(&run, &shortcut);
    EXPECT_FALSE(op.IsCancelled());
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(window.isVisible());
    // A swallowed count above zero shows that the gate took the inputs, rather than the widgets
    // simply ignoring them.
    EXPECT_GT(InputGate::Instance().SwallowedCount(), 0u);

    // A window opened in the middle of the work (a message, a question) takes its answer.
    bool answered = false;
    // RunModal runs the first lambda, which opens a modal dialog owned by the window, and uses the
    // second to click its OK button; the dialog's result lands in answered.
    test::RunModal(
        [&] {
            QDialog box(&window);
            auto* ok = new QPushButton(QStringLiteral("OK"), &box);
            QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
            return box.exec() == QDialog::Accepted;
        },
        [](QDialog& box) { test::ClickWith(test::ButtonNamed(&box, "OK"), Qt::LeftButton); },
        answered);
    EXPECT_TRUE(answered);

    // The Cancel pane is the one control that gets through. After End, the same click and shortcut
    // reach the button and the action once each.
    test::ClickWith(progress->CancelPane(), Qt::LeftButton);
    EXPECT_TRUE(op.IsCancelled());
    op.End();
    test::ClickWith(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QApplication::sendEvent(&run, &shortcut);
    EXPECT_EQ(triggered, 1);
}

TEST_F(StatusProgress, EscapeAndARightClickCancelOnlyWhatCanBeCancelled) {
    {
        // Escape does nothing to an operation that cannot be cancelled.
        CLongOperation op(false, "Please wait...");
        op.SetProgress(0);
        test::Key(field, Qt::Key_Escape);
        EXPECT_FALSE(op.IsCancelled());
    }
    {
        CLongOperation op(true, "Please wait...");
        op.SetProgress(0);
        EXPECT_FALSE(op.IsCancelled());  // no Esc left over from before
        test::Key(field, Qt::Key_Escape);
        EXPECT_TRUE(op.IsCancelled());
        // Begin on the same operation clears the cancelled flag before the next step.
        op.Begin();  // a new start clears it
        op.SetProgress(0);
        EXPECT_FALSE(op.IsCancelled());
        // A right click on the Cancel pane cancels just as Escape does.
        test::ClickWith(progress->CancelPane(), Qt::RightButton);
        EXPECT_TRUE(op.IsCancelled());
    }
    // Both operations have gone out of scope, so the gate has stopped blocking.
    EXPECT_FALSE(InputGate::Instance().Blocking());
}

}  // namespace
}  // namespace orvane
