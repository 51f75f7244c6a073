// The batch progress window.
#include "shell/progress/ProgressWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "display/qt/QtConvert.h"
#include "shell/progress/InputGate.h"

namespace orvane {

// The tool flag with a parent keeps the window above the main window, and the hint pair shows a
// title bar without a close button.
QtProgressWindow::QtProgressWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      mainWindow_(mainWindow) {
    setWindowTitle(tr("Progress"));
    setFixedWidth(390);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    text_->setMinimumHeight(text_->fontMetrics().lineSpacing() * 3);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    cancel_ = new QPushButton(QStringLiteral(" Cancel "), this);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    adjustSize();
    // It is allowed from the start, so while the gate blocks, input still reaches this window and
    // its children, the Cancel button among them.
    InputGate::Instance().Allow(this);
}

// A window destroyed while still shown releases its own Block here, so the gate's depth stays
// balanced.
QtProgressWindow::~QtProgressWindow() {
    InputGate::Instance().Disallow(this);
    if (blocking_) InputGate::Instance().Unblock();
}

// A given position is used only when it lies inside some screen's available area. Otherwise the
// window is centred on the visible main window, or else on the primary screen.
void QtProgressWindow::Place(bool hasPosition, int x, int y) {
    adjustSize();
    if (hasPosition) {
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->availableGeometry().contains(QPoint(x, y))) {
                move(x, y);
                return;
            }
        }
    }
    QRect around;
    if (mainWindow_ && mainWindow_->isVisible())
        around = mainWindow_->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    move(around.center() - QPoint(width() / 2, height() / 2));
}

void QtProgressWindow::SetTitle(const std::string& title) {
    setWindowTitle(ToQString(title));
}

void QtProgressWindow::SetText(const std::string& text) {
    text_->setText(ToQString(text));
}

// An empty or reversed range becomes one step wide, and the position is clamped into it: SetBar(5,
// 10, 10) gives the range 10 to 11 and the value 10.
void QtProgressWindow::SetBar(int position, int lower, int upper) {
    bar_->setRange(lower, upper > lower ? upper : lower + 1);
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

// Repeated shows block only once. The Esc count taken at that moment means an Esc released before
// the window appeared does not cancel.
void QtProgressWindow::SetVisible(bool visible) {
    if (visible) {
        if (!blocking_) {
            InputGate::Instance().Block();
            blocking_ = true;
            escapesSeen_ = InputGate::Instance().EscapeCount();
        }
        show();
        raise();
    } else {
        hide();
        if (blocking_) {
            InputGate::Instance().Unblock();
            blocking_ = false;
        }
    }
}

// Reads and clears the Cancel click. The Esc baseline moves forward even when escapeCancels is
// false, so an Esc ignored now cannot cancel a later call.
bool QtProgressWindow::ProcessPendingEvents(bool escapeCancels) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const quint64 escapes = InputGate::Instance().EscapeCount();
    const bool cancel = cancelled_ || (escapeCancels && escapes != escapesSeen_);
    cancelled_ = false;
    escapesSeen_ = escapes;
    return cancel;
}

void QtProgressWindow::RaiseMainWindow() {
    if (!mainWindow_) return;
    QWidget* main = mainWindow_->window();
    main->raise();
    main->activateWindow();
}

bool QtProgressWindow::Position(int& x, int& y) const {
    x = pos().x();
    y = pos().y();
    return true;
}

void InstallProgressWindowFactory(QWidget* mainWindow) {
    QPointer<QWidget> main(mainWindow);
    // Because the main window is held in a QPointer, windows made after it is deleted get no
    // parent and centre on the primary screen.
    SetProgressWindowFactory([main]() -> std::unique_ptr<IProgressWindowUi> {
        return std::make_unique<QtProgressWindow>(main.data());
    });
}

}  // namespace orvane
