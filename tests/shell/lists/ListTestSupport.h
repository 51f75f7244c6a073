// Helpers of the list shell tests: a frame host that shows every list in a text view, and small
// data files.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <map>
#include <memory>
#include <string>

#include "app/AppTestSupport.h"
#include "app/ListDoc.h"
#include "shell/lists/ListView.h"

namespace orvane::test {

// Puts a CListView on every list document and closes it with the document, as the main window
// does; other documents get no window.
class ListViewFrameHost : public RecordingFrameHost {
public:
    ~ListViewFrameHost() override { views_.clear(); }
    void DocumentCreated(CDocument& d, bool visible) override {
        RecordingFrameHost::DocumentCreated(d, visible);
        if (auto* list = dynamic_cast<CListDoc*>(&d)) {
            auto view = std::make_unique<CListView>(*list);
            view->resize(420, 240);
            views_[&d] = std::move(view);
        }
    }
    void DocumentClosing(CDocument& d) override {
        RecordingFrameHost::DocumentClosing(d);
        views_.erase(&d);
    }
    CListView* ViewOf(const CDocument* d) const {
        auto it = views_.find(d);
        return it == views_.end() ? nullptr : it->second.get();
    }

private:
    std::map<const CDocument*, std::unique_ptr<CListView>> views_;
};

// Runs the event loop for `ms` milliseconds (timers fire).
inline void Wait(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A click of `button` at the widget's centre (or `at`), delivered as the window system does.
inline void ClickWith(QWidget* w, Qt::MouseButton button, QPoint at = QPoint(-1, -1)) {
    if (at == QPoint(-1, -1)) at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                      button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)),
                        button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Presses and releases a key with its text.
inline void Key(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

inline void Type(QWidget* w, const QString& text) {
    for (QChar c : text) Key(w, c.toUpper().unicode(), QString(c));
}

}  // namespace orvane::test
