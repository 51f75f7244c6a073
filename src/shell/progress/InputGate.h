// While a long operation runs, the user's input reaches only the controls that cancel it: the
// documents being changed rely on cancelling being the only interaction offered.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

namespace orvane {

// An application-wide event filter, active between Block and the matching Unblock (nested).
// While active it swallows mouse, key, wheel, drag-and-drop, touch, tablet, context-menu,
// tooltip, shortcut and close events for every window that existed when the outermost Block
// began, except for widgets given to Allow (the Cancel pane, the progress window) and their
// children. Windows opened while it is active (a message box, a dialog a command asks) receive
// their input as usual. Timers, painting, window moves and posted work still run.
//
// Esc released anywhere but in such a newer modal window is counted: callers compare
// EscapeCount with what they saw before.
class InputGate : public QObject {
    Q_OBJECT
public:
    static InputGate& Instance();

    void Block();
    void Unblock();
    bool Blocking() const { return depth_ > 0; }

    void Allow(QWidget* widget);
    void Disallow(QWidget* widget);

    quint64 EscapeCount() const { return escapes_; }
    // Input events swallowed since the program started (what the tests look at).
    quint64 SwallowedCount() const { return swallowed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputGate() = default;
    bool Allowed(QWidget* widget) const;
    bool NewWindow(QWidget* window) const;

    int depth_ = 0;
    std::vector<QPointer<QWidget>> allowed_;
    std::vector<QPointer<QWidget>> blockedWindows_;
    quint64 escapes_ = 0;
    quint64 swallowed_ = 0;
    bool escapePressed_ = false;
};

// Blocks input for the lifetime of the guard.
class InputBlock {
public:
    InputBlock() { InputGate::Instance().Block(); }
    ~InputBlock() { InputGate::Instance().Unblock(); }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;
};

}  // namespace orvane
