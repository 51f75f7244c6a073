// The input gate of long operations.
#include "shell/progress/InputGate.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace orvane {
namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::ToolTip:
        case QEvent::WhatsThis:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

}  // namespace

InputGate& InputGate::Instance() {
    static InputGate* gate = new InputGate;  // lives as long as the process
    return *gate;
}

void InputGate::Block() {
    if (depth_++ > 0) return;
    // Every window that exists now belongs to the work under way; windows opened later (a
    // message box in the middle of the work) are the user's to answer.
    blockedWindows_.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) blockedWindows_.emplace_back(w);
    escapePressed_ = false;
    qApp->installEventFilter(this);
}

void InputGate::Unblock() {
    if (depth_ == 0 || --depth_ > 0) return;
    qApp->removeEventFilter(this);
    blockedWindows_.clear();
}

void InputGate::Allow(QWidget* widget) {
    if (widget) allowed_.emplace_back(widget);
}

void InputGate::Disallow(QWidget* widget) {
    allowed_.erase(std::remove_if(allowed_.begin(), allowed_.end(),
                                  [widget](const QPointer<QWidget>& w) {
                                      return w.isNull() || w.data() == widget;
                                  }),
                   allowed_.end());
}

bool InputGate::NewWindow(QWidget* window) const {
    return std::none_of(blockedWindows_.begin(), blockedWindows_.end(),
                        [window](const QPointer<QWidget>& w) { return w.data() == window; });
}

bool InputGate::Allowed(QWidget* widget) const {
    for (const QPointer<QWidget>& a : allowed_)
        if (a && (a.data() == widget || a->isAncestorOf(widget))) return true;
    return NewWindow(widget->window());
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
    if (depth_ == 0 || !IsInput(event->type())) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) {
        // Window-system events reach the widgets through their windows: only shortcuts, which go
        // straight to actions, are stopped here.
        if (event->type() != QEvent::Shortcut) return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && NewWindow(modal)) return false;
        ++swallowed_;
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QWidget* modal = QApplication::activeModalWidget();
        const bool answering = modal && NewWindow(modal);
        if (key->key() == Qt::Key_Escape && !answering && !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress) {
                escapePressed_ = true;
            } else if (escapePressed_) {
                escapePressed_ = false;
                ++escapes_;
            }
        }
    }
    if (Allowed(widget)) return false;
    ++swallowed_;
    // A swallowed close must not close: an accepted close event closes the window anyway.
    if (event->type() == QEvent::Close)
        event->ignore();
    else
        event->accept();
    return true;
}

}  // namespace orvane
