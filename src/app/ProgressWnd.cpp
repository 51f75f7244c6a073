// The batch progress window's state, drawn through the installed window factory.
#include "app/ProgressWnd.h"

#include <mutex>

#include "platform/Format.h"
#include "platform/Settings.h"

namespace orvane {
namespace {

// The mutex guards the factory both while it is swapped and while a window is being created.
std::mutex factoryMutex;
ProgressWindowFactory& Factory() {
    static ProgressWindowFactory factory;
    return factory;
}

constexpr char kSection[] = "Settings";
// This is the default GetInt returns when a setting is absent; the saved position is used only
// when both X and Y were stored.
constexpr int kNoPosition = -0x7fffffff;

}  // namespace

ProgressWindowFactory SetProgressWindowFactory(ProgressWindowFactory factory) {
    std::lock_guard lock(factoryMutex);
    // After the swap, factory holds the previous factory, which is returned so that the caller can
    // restore it.
    std::swap(Factory(), factory);
    return factory;
}

CProgressWnd::CProgressWnd(std::string title) : title_(std::move(title)), shownTitle_(title_) {
    {
        std::lock_guard lock(factoryMutex);
        if (Factory()) ui_ = Factory()();
    }
    // Without a factory there is no window, and the methods below only keep their state.
    if (!ui_) return;
    const ISettings& settings = CurrentSettings();
    const int x = settings.GetInt(kSection, "X", kNoPosition);
    const int y = settings.GetInt(kSection, "Y", kNoPosition);
    ui_->Place(x != kNoPosition && y != kNoPosition, x, y);
    ui_->SetTitle(shownTitle_);
    ui_->SetBar(position_, lower_, upper_);
}

CProgressWnd::~CProgressWnd() {
    if (!ui_) return;
    int x = 0, y = 0;
    // The position is stored only when the window reports one.
    if (ui_->Position(x, y)) {
        CurrentSettings().SetInt(kSection, "X", x);
        CurrentSettings().SetInt(kSection, "Y", y);
    }
    ui_->SetVisible(false);
}

void CProgressWnd::SetRange(int lower, int upper, int step) {
    lower_ = lower;
    // upper is forced above lower so that the divisor in SetPos is never zero: SetRange(5, 5, 1)
    // gives an upper bound of 6.
    upper_ = upper > lower ? upper : lower + 1;
    step_ = step;
    if (ui_) ui_->SetBar(position_, lower_, upper_);
}

void CProgressWnd::SetText(const std::string& text) {
    text_ = text;
    if (ui_) ui_->SetText(text_);
}

void CProgressWnd::SetPos(int position) {
    position_ = position;
    // The 64-bit product avoids overflow. For example, lower 0, upper 200 and position 50 give 25,
    // so the title becomes "title [25%]". Positions are not clamped, so the percent can fall
    // outside 0 … 100.
    const int percent = static_cast<int>(100LL * (position_ - lower_) / (upper_ - lower_));
    shownTitle_ = Format("%s [%d%%]", title_.c_str(), percent);
    if (ui_) {
        ui_->SetBar(position_, lower_, upper_);
        ui_->SetTitle(shownTitle_);
    }
}

void CProgressWnd::StepIt() {
    SetPos(position_ + step_);
}

void CProgressWnd::Show() {
    if (ui_) ui_->SetVisible(true);
}

void CProgressWnd::Hide() {
    if (ui_) ui_->SetVisible(false);
}

void CProgressWnd::PeekAndPump() {
    // After a cancel, events are no longer processed here.
    if (!ui_ || cancelled_) return;
    if (ui_->ProcessPendingEvents(escapeCancels_)) {
        cancelled_ = true;
        // A cancel hides the progress window and raises the main window.
        ui_->SetVisible(false);
        ui_->RaiseMainWindow();
    }
}

}  // namespace orvane
