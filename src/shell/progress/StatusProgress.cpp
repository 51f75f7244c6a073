// The status-bar display of long operations.
#include "shell/progress/StatusProgress.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>

#include <algorithm>

#include "display/qt/QtConvert.h"
#include "shell/progress/InputGate.h"

namespace orvane {

// Only stores the panes. Nothing is shown and input is not blocked until the long-operation calls
// arrive.
QtStatusProgress::QtStatusProgress(QStatusBar* statusBar, QLabel* statusText, QObject* parent)
    : QObject(parent), statusBar_(statusBar), statusText_(statusText) {}

// Unregisters itself only if it is still the current status bar. It then turns the wait cursor
// off, which also releases the input gate if an operation was still running.
QtStatusProgress::~QtStatusProgress() {
    if (CurrentStatusBar() == this) SetStatusBar(nullptr);
    SetWaitCursor(false);
}

bool QtStatusProgress::OnUiThread() const {
    return QThread::currentThread() == thread();
}

void QtStatusProgress::SetStatusText(const std::string& text) {
    if (!OnUiThread()) return;
    if (statusText_) statusText_->setText(ToQString(text));
}

// waiting_ makes repeated calls with the same value do nothing, so each override cursor is
// restored once and each Block gets exactly one Unblock.
void QtStatusProgress::SetWaitCursor(bool on) {
    if (!OnUiThread() || on == waiting_) return;
    waiting_ = on;
    if (on) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        InputGate::Instance().Block();
    } else {
        QGuiApplication::restoreOverrideCursor();
        InputGate::Instance().Unblock();
    }
}

void QtStatusProgress::ShowProgress(bool cancelPane) {
    if (!OnUiThread() || !statusBar_) return;
    // Any pane and bar from an earlier call are removed first, and the cancel flag and the Esc
    // baseline start fresh for this operation.
    HideProgress();
    cancelRequested_ = false;
    escapesSeen_ = InputGate::Instance().EscapeCount();
    if (cancelPane) {
        auto* cancel = new QToolButton(statusBar_);
        cancel->setText(tr("Cancel"));
        cancel->setToolTip(tr("Cancel the current calculation"));
        cancel->setObjectName(QStringLiteral("cancelPane"));
        cancel->setAutoRaise(false);
        // The filter adds cancelling by right click; left clicks arrive through the clicked
        // signal.
        cancel->installEventFilter(this);
        connect(cancel, &QToolButton::clicked, this, [this] { cancelRequested_ = true; });
        // Only the pane is allowed, so the progress bar itself receives no input while the gate
        // blocks.
        InputGate::Instance().Allow(cancel);
        statusBar_->addPermanentWidget(cancel);
        cancel->show();
        cancel_ = cancel;
    }
    bar_ = new QProgressBar(statusBar_);
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setFixedSize(150, 22);
    bar_->setToolTip(tr("Calculating..."));
    statusBar_->addPermanentWidget(bar_);
    bar_->show();
}

void QtStatusProgress::HideProgress() {
    if (!OnUiThread()) return;
    if (cancel_) {
        // The pane is taken off the gate's allowed list while its pointer is still valid, before
        // it is deleted.
        InputGate::Instance().Disallow(cancel_);
        if (statusBar_) statusBar_->removeWidget(cancel_);
        delete cancel_;
        cancel_ = nullptr;
    }
    if (bar_) {
        if (statusBar_) statusBar_->removeWidget(bar_);
        delete bar_;
        bar_ = nullptr;
    }
}

void QtStatusProgress::SetProgressPosition(int percent) {
    if (!OnUiThread() || !bar_) return;
    bar_->setValue(std::clamp(percent, 0, 100));
}

// Unlike the progress window, a released Esc always cancels here. The click flag is cleared and
// the baseline moved, so each request is reported once.
bool QtStatusProgress::ProcessPendingEvents() {
    if (!OnUiThread()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const quint64 escapes = InputGate::Instance().EscapeCount();
    const bool cancel = cancelRequested_ || escapes != escapesSeen_;
    cancelRequested_ = false;
    escapesSeen_ = escapes;
    return cancel;
}

bool QtStatusProgress::eventFilter(QObject* watched, QEvent* event) {
    // A right click on the pane cancels as a left one does.
    if (watched == cancel_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a release inside the pane counts, so pressing and then dragging off the pane before
        // releasing does not cancel.
        if (mouse->button() == Qt::RightButton &&
            cancel_->rect().contains(mouse->position().toPoint()))
            cancelRequested_ = true;
    }
    return false;
}

QtStatusProgress* InstallStatusProgress(QStatusBar* statusBar, QLabel* statusText) {
    // Parented to the status bar, so it is deleted along with it, and its destructor then
    // unregisters it.
    auto* progress = new QtStatusProgress(statusBar, statusText, statusBar);
    SetStatusBar(progress);
    return progress;
}

}  // namespace orvane
