// The long operations' display in the main window's status bar: the text, a progress bar, the
// "Cancel" pane of cancellable work, and the wait cursor.
#pragma once

#include <QObject>

#include "app/LongOperation.h"

class QAbstractButton;
class QLabel;
class QProgressBar;
class QStatusBar;

namespace orvane {

// While an operation runs (from its Begin, which sets the wait cursor, to its End) user input
// reaches only the Cancel pane (InputGate); ProcessPendingEvents delivers what may be delivered,
// so the windows keep painting and can be moved. Cancel is a left or right click on the pane or
// a released Esc. Calls from other threads than the user interface's are ignored (the status
// bar belongs to that thread).
class QtStatusProgress : public QObject, public IStatusBar {
    Q_OBJECT
public:
    // `statusText` is the pane that shows the texts; both must outlive this object (make it a
    // child of the status bar).
    QtStatusProgress(QStatusBar* statusBar, QLabel* statusText, QObject* parent = nullptr);
    ~QtStatusProgress() override;

    void SetStatusText(const std::string& text) override;
    void SetWaitCursor(bool on) override;
    void ShowProgress(bool cancelPane) override;
    void HideProgress() override;
    void SetProgressPosition(int percent) override;
    bool ProcessPendingEvents() override;

    // The progress bar (id 165 of the status bar) and the "Cancel" pane (155), while shown.
    QProgressBar* ProgressBar() const { return bar_; }
    QAbstractButton* CancelPane() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnUiThread() const;

    QStatusBar* statusBar_;
    QLabel* statusText_;
    QProgressBar* bar_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
    bool waiting_ = false;
    bool cancelRequested_ = false;
    quint64 escapesSeen_ = 0;
};

// Makes the status bar the one long operations draw into (a child of `statusBar`, uninstalled
// when the status bar goes) and returns it.
QtStatusProgress* InstallStatusProgress(QStatusBar* statusBar, QLabel* statusText);

}  // namespace orvane
