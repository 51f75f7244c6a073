// The separate progress window of the list batch commands: text, bar, " Cancel " button.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace orvane {

// The window itself, made by the program (a small tool window) or by a test. All calls come
// from the user-interface thread.
class IProgressWindowUi {
public:
    virtual ~IProgressWindowUi() = default;
    // Places the window at a remembered position when it lies on a screen, else centred on the
    // main window; `hasPosition` false means centred.
    virtual void Place(bool hasPosition, int x, int y) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetBar(int position, int lower, int upper) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Delivers pending window events; true when the user pressed " Cancel " (or Esc, when
    // `escapeCancels`) since the last call.
    virtual bool ProcessPendingEvents(bool escapeCancels) = 0;
    // Brings the main window to the front (after a cancel).
    virtual void RaiseMainWindow() = 0;
    // Where the window is now, for the next time.
    virtual bool Position(int& x, int& y) const = 0;
};

// Makes the window of each progress window; without a factory (the default) progress windows
// show nothing and are never cancelled.
using ProgressWindowFactory = std::function<std::unique_ptr<IProgressWindowUi>()>;
ProgressWindowFactory SetProgressWindowFactory(ProgressWindowFactory factory);

class ScopedProgressWindowFactory {
public:
    explicit ScopedProgressWindowFactory(ProgressWindowFactory factory)
        : previous_(SetProgressWindowFactory(std::move(factory))) {}
    ~ScopedProgressWindowFactory() { SetProgressWindowFactory(std::move(previous_)); }
    ScopedProgressWindowFactory(const ScopedProgressWindowFactory&) = delete;
    ScopedProgressWindowFactory& operator=(const ScopedProgressWindowFactory&) = delete;

private:
    ProgressWindowFactory previous_;
};

// A modeless progress window. The window title shows the percentage as "%s [%d%%]". Its
// position is remembered in the settings (section "Settings", keys "X" and "Y") when it is
// destroyed.
class CProgressWnd {
public:
    explicit CProgressWnd(std::string title = "Progress");
    ~CProgressWnd();
    CProgressWnd(const CProgressWnd&) = delete;
    CProgressWnd& operator=(const CProgressWnd&) = delete;

    void SetRange(int lower, int upper, int step = 1);
    void SetText(const std::string& text);
    // Moves the bar and sets the title to "%s [%d%%]" with 100·(position − lower) ÷ (upper −
    // lower).
    void SetPos(int position);
    void StepIt();
    void Show();
    void Hide();
    void EnableEscapeCancel(bool on) { escapeCancels_ = on; }
    // Processes pending events; a cancel hides the window and raises the main window.
    void PeekAndPump();
    bool Cancelled() const { return cancelled_; }

    int Pos() const { return position_; }
    const std::string& Title() const { return shownTitle_; }
    const std::string& Text() const { return text_; }

private:
    std::unique_ptr<IProgressWindowUi> ui_;
    std::string title_;
    std::string shownTitle_;
    std::string text_;
    int lower_ = 0;
    int upper_ = 100;
    int step_ = 1;
    int position_ = 0;
    bool cancelled_ = false;
    bool escapeCancels_ = false;
};

}  // namespace orvane
