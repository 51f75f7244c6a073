// The batch commands' separate progress window: a small tool window with the text, a bar and a
// " Cancel " button.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/ProgressWnd.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvane {

// 390 wide, above the main window. While shown, user input reaches only this window (InputGate),
// so no command can change a list or its results between two entries. The " Cancel " button, or
// a released Esc when the caller allows it, cancels.
class QtProgressWindow : public QWidget, public IProgressWindowUi {
    Q_OBJECT
public:
    explicit QtProgressWindow(QWidget* mainWindow = nullptr);
    ~QtProgressWindow() override;

    void Place(bool hasPosition, int x, int y) override;
    void SetTitle(const std::string& title) override;
    void SetText(const std::string& text) override;
    void SetBar(int position, int lower, int upper) override;
    void SetVisible(bool visible) override;
    bool ProcessPendingEvents(bool escapeCancels) override;
    void RaiseMainWindow() override;
    bool Position(int& x, int& y) const override;

    QPushButton* CancelButton() const { return cancel_; }
    QLabel* TextLabel() const { return text_; }
    QProgressBar* Bar() const { return bar_; }

private:
    QPointer<QWidget> mainWindow_;
    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool blocking_ = false;
    bool cancelled_ = false;
    quint64 escapesSeen_ = 0;
};

// Every CProgressWnd from now on shows a QtProgressWindow above `mainWindow`.
void InstallProgressWindowFactory(QWidget* mainWindow);

}  // namespace orvane
