// The status-bar long operation and the batch progress window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LongOperation.h"
#include "app/ProgressWnd.h"
#include "platform/Settings.h"

namespace orvane {
namespace {

// Records what an operation shows; the user cancels after `cancelAfter` event rounds.
class RecordingStatusBar : public IStatusBar {
public:
    // The constructor installs this recorder as the current status bar and keeps the one it
    // replaced. The destructor puts that one back, so each recorder is in effect only for its own
    // scope.
    RecordingStatusBar() : previous_(SetStatusBar(this)) {}
    ~RecordingStatusBar() override { SetStatusBar(previous_); }
    void SetStatusText(const std::string& t) override { texts.push_back(t); }
    void SetWaitCursor(bool on) override { waitCursor = on; }
    void ShowProgress(bool pane) override {
        ++bars;
        cancelPane = pane;
    }
    void HideProgress() override { --bars; }
    void SetProgressPosition(int p) override { positions.push_back(p); }
    // Every call counts a round. With cancelAfter at -1 no round ever reports a cancel. With
    // cancelAfter 0 the first round, where rounds becomes 1, already does.
    bool ProcessPendingEvents() override { return ++rounds > cancelAfter && cancelAfter >= 0; }

    std::vector<std::string> texts;
    std::vector<int> positions;
    bool waitCursor = false;
    bool cancelPane = false;
    // Counts ShowProgress calls minus HideProgress calls: 0 means no bar is up and 1 means one
    // bar.
    int bars = 0;
    int rounds = 0;
    int cancelAfter = -1;

private:
    IStatusBar* previous_;
};

TEST(LongOperation, ProgressShowsTheBarOnceAndMovesItOnlyOnChange) {
    RecordingStatusBar bar;
    {
        CLongOperation op(false, "Please wait...");
        EXPECT_TRUE(bar.waitCursor);
        EXPECT_EQ(bar.texts.back(), "Please wait...");
        op.SetProgress(-1);  // starts the display, no bar
        EXPECT_EQ(bar.bars, 0);
        op.SetText("Masking...");
        op.SetProgress(10);
        // The repeated 10 must not reach SetProgressPosition, so only the changes 10 and 50 are
        // recorded.
        op.SetProgress(10);
        op.SetProgress(50);
        EXPECT_EQ(bar.bars, 1);
        EXPECT_FALSE(bar.cancelPane);
        EXPECT_EQ(bar.positions, (std::vector<int>{10, 50}));
    }
    // Leaving the scope restores the ready text, the cursor and removes the bar.
    EXPECT_EQ(bar.texts.back(), kReadyText);
    EXPECT_FALSE(bar.waitCursor);
    EXPECT_EQ(bar.bars, 0);
}

TEST(LongOperation, OnlyACancellableOperationWithItsPaneCanBeCancelled) {
    RecordingStatusBar bar;
    bar.cancelAfter = 0;  // the user pressed Esc at once
    CLongOperation plain(false);
    // Every event round here reports a cancel, yet an operation built with false is expected never
    // to count as cancelled.
    plain.SetProgress(5);
    EXPECT_FALSE(plain.IsCancelled());
    plain.End();

    CLongOperation op(true);
    EXPECT_FALSE(op.IsCancelled());  // no Cancel pane before the first progress
    op.SetProgress(0);
    EXPECT_TRUE(bar.cancelPane);
    EXPECT_TRUE(op.IsCancelled());
    EXPECT_TRUE(op.IsCancelled());  // stays cancelled
    op.Begin();                     // a restart clears it
    // Begin is expected to clear the cancel. rounds is far below 1000, so the next progress round
    // reports nothing.
    bar.cancelAfter = 1000;
    op.SetProgress(0);
    EXPECT_FALSE(op.IsCancelled());
}

// A progress window that records what it shows and is cancelled after some event rounds.
struct ScriptedWindow : IProgressWindowUi {
    struct Log {
        bool placedAt = false;
        int x = 0, y = 0;
        std::vector<std::string> titles;
        bool visible = false;
        int raised = 0;
        int cancelAfter = -1;
        int rounds = 0;
    };
    explicit ScriptedWindow(Log& into) : log(into) {}
    // Records whether a remembered position was passed. has false means the window is centred.
    void Place(bool has, int x, int y) override {
        log.placedAt = has;
        log.x = x;
        log.y = y;
    }
    void SetTitle(const std::string& t) override { log.titles.push_back(t); }
    void SetText(const std::string&) override {}
    void SetBar(int, int, int) override {}
    void SetVisible(bool v) override { log.visible = v; }
    // rounds only grows while cancelAfter is non-negative. With cancelAfter 1 the first round
    // returns false and the second returns true.
    bool ProcessPendingEvents(bool) override {
        return log.cancelAfter >= 0 && ++log.rounds > log.cancelAfter;
    }
    void RaiseMainWindow() override { ++log.raised; }
    // Always reports (40, 60). The test expects these values to be stored in the settings when the
    // window is destroyed.
    bool Position(int& x, int& y) const override {
        x = 40;
        y = 60;
        return true;
    }
    Log& log;
};

TEST(ProgressWnd, TitleShowsThePercentageAndCancelHidesTheWindow) {
    MemorySettings settings;
    ScopedSettings scope(settings);
    ScriptedWindow::Log log;
    // The first PeekAndPump passes and the second cancels.
    log.cancelAfter = 1;
    ScopedProgressWindowFactory factory([&] { return std::make_unique<ScriptedWindow>(log); });
    {
        CProgressWnd wnd;
        EXPECT_FALSE(log.placedAt);  // nothing remembered: centred
        wnd.SetRange(0, 100);
        wnd.Show();
        wnd.SetPos(25);
        EXPECT_EQ(wnd.Title(), "Progress [25%]");
        wnd.SetRange(10, 30);
        // 20 in the range 10..30 is (20 − 10) / (30 − 10) = 50%.
        wnd.SetPos(20);
        EXPECT_EQ(log.titles.back(), "Progress [50%]");
        wnd.PeekAndPump();
        EXPECT_FALSE(wnd.Cancelled());
        wnd.PeekAndPump();
        EXPECT_TRUE(wnd.Cancelled());
        EXPECT_FALSE(log.visible);
        EXPECT_EQ(log.raised, 1);
    }
    // The position is remembered for the next window.
    EXPECT_EQ(settings.GetInt("Settings", "X", 0), 40);
    CProgressWnd next;
    EXPECT_TRUE(log.placedAt);
    EXPECT_EQ(log.y, 60);
}

TEST(ProgressWnd, WithoutAWindowNothingIsShownAndNothingCancels) {
    // No window factory is in scope, yet the title is still worked out and PeekAndPump never
    // cancels.
    CProgressWnd wnd("Batch");
    wnd.SetPos(100);
    wnd.PeekAndPump();
    EXPECT_FALSE(wnd.Cancelled());
    EXPECT_EQ(wnd.Title(), "Batch [100%]");
}

}  // namespace
}  // namespace orvane
