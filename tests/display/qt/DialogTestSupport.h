// Helpers of the dialog tests: finding widgets by their texts, running a modal dialog with a
// scripted hand, synthesised mouse and key input, and snapshots of what a dialog looks like.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFormLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace orvane::test {

// The button (push, check or radio) under `root` with exactly this text; null when none.
template <class Button = QAbstractButton>
Button* ButtonNamed(QWidget* root, const QString& text) {
    for (Button* b : root->findChildren<Button*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The field a form label names (its buddy) under `root`.
template <class Field>
Field* FieldLabelled(QWidget* root, const QString& label) {
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->text() == label && l->buddy()) return qobject_cast<Field*>(l->buddy());
    return nullptr;
}

// The page of a tab widget with this tab text; null when none.
inline QWidget* TabPage(QTabWidget* tabs, const QString& name) {
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == name) return tabs->widget(i);
    return nullptr;
}

inline QStringList TabNames(QTabWidget* tabs) {
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i) names << tabs->tabText(i);
    return names;
}

// Runs `hand` on the modal dialog that the next call opens (armed before that call). The hand
// must close the dialog. Nested dialogs arm their own hand from inside.
inline void OnNextModal(std::function<void(QWidget*)> hand) {
    QTimer::singleShot(0, [hand = std::move(hand)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no modal dialog opened";
        hand(modal);
    });
}

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}
inline void Click(QWidget* w, QPoint at) {
    SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
// Press at `from`, move through the points, release at the last.
inline void Drag(QWidget* w, QPoint from, std::initializer_list<QPoint> through) {
    SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    QPoint last = from;
    for (QPoint p : through) {
        SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        last = p;
    }
    SendMouse(w, QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
}
// The events of a double click as a window system delivers them.
inline void DoubleClick(QWidget* w, QPoint at) {
    Click(w, at);
    SendMouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}
inline void PressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Runs `ask` (which opens a modal dialog and returns whether it was accepted) while `act` works
// on that dialog; `answered` receives what `ask` returned.
inline void RunModal(const std::function<bool()>& ask, const std::function<void(QDialog&)>& act,
                     bool& answered) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        act(*dialog);
    });
    answered = ask();
    EXPECT_TRUE(seen);
}

// Shows a widget and grabs its picture, saved as `name` when ORVANE_GRAB_DIR names a folder, for
// a person to look at.
inline QImage Grab(QWidget& widget, const char* name) {
    widget.show();
    QApplication::processEvents();
    const QImage image = widget.grab().toImage();
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!folder.isEmpty()) image.save(QDir(folder).filePath(QString::fromLatin1(name)));
    return image;
}

// Shows a dialog as the user would first see it, checks that no visible text is cut short,
// and, when ORVANE_DIALOG_SNAPSHOTS names a folder, writes its picture there as `name`.png.
inline void ExpectReadableLayout(QWidget* dialog, const QString& name) {
    dialog->show();
    QApplication::processEvents();
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const bool text = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
        if (text && !w->sizeHint().isEmpty()) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width())
                << name.toStdString() << ": " << w->metaObject()->className() << " "
                << w->objectName().toStdString() << " is clipped";
        }
        // Every visible widget lies inside its parent.
        if (QWidget* parent = w->parentWidget(); parent && !w->isWindow()) {
            EXPECT_TRUE(parent->rect().contains(w->geometry()))
                << name.toStdString() << ": " << w->metaObject()->className() << " sticks out";
        }
    }
    const QByteArray folder = qgetenv("ORVANE_DIALOG_SNAPSHOTS");
    if (!folder.isEmpty()) {
        const QString path = QDir(QString::fromLocal8Bit(folder)).filePath(name + ".png");
        EXPECT_TRUE(dialog->grab().save(path)) << path.toStdString();
    }
}

}  // namespace orvane::test
