// The status-bar progress of long operations: text, progress bar, Cancel pane, wait cursor.
#pragma once

#include <string>

#include "platform/LongOperation.h"

namespace orvane {

// What a long operation shows, implemented by the main window's status bar. All calls come
// from the user-interface thread.
class IStatusBar {
public:
    virtual ~IStatusBar() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // Adds the progress bar (range 0 … 100) and, for a cancellable operation, the "Cancel"
    // pane; removes both.
    virtual void ShowProgress(bool cancelPane) = 0;
    virtual void HideProgress() = 0;
    virtual void SetProgressPosition(int percent) = 0;
    // Delivers the pending window events that may be delivered while work runs (painting,
    // window moves, the Cancel pane and Esc) and returns true when the user asked to cancel
    // (an Esc key release, or a button release on the Cancel pane) since the last call.
    virtual bool ProcessPendingEvents() = 0;
};

// The status bar long operations draw into; none (nothing shown) until the program installs
// one. The command-line tool and the tests leave it empty or install a recording one.
IStatusBar* CurrentStatusBar();
IStatusBar* SetStatusBar(IStatusBar* statusBar);

// The ready text shown when no operation runs.
inline constexpr char kReadyText[] = "Ready - For Help, Press (F1)";

// A long operation of a command, on the stack of the command that starts the work. Only a
// cancellable operation shows the Cancel pane and can be cancelled; cancelling is seen by
// IsCancelled between units of work, which also keeps the window painting.
class CLongOperation : public ILongOperation {
public:
    CLongOperation(bool cancellable, std::string text = "Please wait...", bool startNow = true);
    ~CLongOperation() override;
    CLongOperation(const CLongOperation&) = delete;
    CLongOperation& operator=(const CLongOperation&) = delete;

    // Restarts when already started (ends first), which clears a previous cancellation.
    void Begin() override;
    // Removes the progress display and shows the ready text; nothing when not started.
    void End() override;
    // Starts when not started; a negative percent starts the display and shows no bar.
    void SetProgress(int percent) override;
    void SetText(const std::string& text) override;
    bool IsCancelled() override;

    bool IsStarted() const { return started_; }
    bool IsCancellable() const { return cancellable_; }
    const std::string& Text() const { return text_; }

private:
    bool cancellable_;
    std::string text_;
    bool started_ = false;
    bool cancelled_ = false;
    bool progressShown_ = false;
    int position_ = -1;
};

}  // namespace orvane
