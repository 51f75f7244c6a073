// The status-bar long operation.
#include "app/LongOperation.h"

#include <atomic>

namespace orvane {
namespace {

// The bar is read again on every call rather than kept by an operation, so one installed or
// removed mid-operation applies from the next call onwards.
std::atomic<IStatusBar*> currentStatusBar{nullptr};

}  // namespace

IStatusBar* CurrentStatusBar() {
    return currentStatusBar.load();
}

IStatusBar* SetStatusBar(IStatusBar* statusBar) {
    // The previous bar is returned so that the caller can restore it.
    return currentStatusBar.exchange(statusBar);
}

CLongOperation::CLongOperation(bool cancellable, std::string text, bool startNow)
    : cancellable_(cancellable), text_(std::move(text)) {
    if (startNow) Begin();
}

CLongOperation::~CLongOperation() {
    if (started_) End();
}

void CLongOperation::Begin() {
    // Restarting ends first, which hides any bar and resets the position.
    if (started_) End();
    if (IStatusBar* bar = CurrentStatusBar()) {
        bar->SetStatusText(text_);
        bar->SetWaitCursor(true);
    }
    started_ = true;
    cancelled_ = false;
}

void CLongOperation::End() {
    if (!started_) return;
    if (IStatusBar* bar = CurrentStatusBar()) {
        if (progressShown_) bar->HideProgress();
        bar->SetStatusText(kReadyText);
        bar->SetWaitCursor(false);
    }
    progressShown_ = false;
    // Resetting to -1 means that the next SetProgress(0) still reaches the bar.
    position_ = -1;
    started_ = false;
}

void CLongOperation::SetProgress(int percent) {
    if (!started_) Begin();
    IStatusBar* bar = CurrentStatusBar();
    if (bar) bar->SetWaitCursor(true);
    // A negative percent keeps the wait cursor and shows no bar.
    if (percent < 0) return;
    if (!progressShown_) {
        if (bar) bar->ShowProgress(cancellable_);
        progressShown_ = true;
    }
    // The bar is updated only when the percent changes.
    if (percent != position_) {
        position_ = percent;
        if (bar) bar->SetProgressPosition(percent);
    }
}

void CLongOperation::SetText(const std::string& text) {
    text_ = text;
    if (IStatusBar* bar = CurrentStatusBar()) bar->SetStatusText(text_);
}

bool CLongOperation::IsCancelled() {
    // Only once the Cancel pane exists can the user reach it.
    if (!cancellable_ || !progressShown_) return false;
    IStatusBar* bar = CurrentStatusBar();
    if (!bar) return cancelled_;
    if (started_) bar->SetStatusText(text_);
    // Once set, cancelled_ stays true until Begin, and events are no longer pumped by this call.
    if (!cancelled_ && bar->ProcessPendingEvents()) cancelled_ = true;
    return cancelled_;
}

}  // namespace orvane
