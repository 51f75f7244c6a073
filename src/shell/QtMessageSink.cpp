// QMessageBox behind the message sink.
#include "shell/QtMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
    }
    // Reached only for a kind outside the three listed.
    return QMessageBox::NoIcon;
}

void ShowBox(const QString& text, MessageKind kind) {
    // The box is modal and parented to the active window, which may be none; exec blocks until it
    // is dismissed.
    QMessageBox box(IconOf(kind), QStringLiteral("Orvane"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

}  // namespace

void QtMessageSink::Show(const std::string& text, MessageKind kind) {
    const QString shown = ToQString(text);
    // On the user-interface thread the box shows at once, and Show returns only after it closes.
    // Elsewhere the text is copied into a call queued to the application object, and Show returns
    // at once.
    if (QThread::currentThread() == qApp->thread()) {
        ShowBox(shown, kind);
        return;
    }
    QMetaObject::invokeMethod(
        qApp, [shown, kind] { ShowBox(shown, kind); }, Qt::QueuedConnection);
}

Answer QtMessageSink::Ask(const std::string& text, const std::string& title, Buttons buttons) {
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    // escape is the answer given on dismissal: Cancel when present, else No, else Ok.
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (buttons) {
        case Buttons::Ok:
            break;
        case Buttons::OkCancel:
            shown = QMessageBox::Ok | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        case Buttons::YesNo:
            shown = QMessageBox::Yes | QMessageBox::No;
            escape = QMessageBox::No;
            break;
        case Buttons::YesNoCancel:
            shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
    }
    // A question needs an answer now; off the user-interface thread there is nobody to ask.
    if (QThread::currentThread() != qApp->thread()) {
        // Off that thread nothing is shown and the escape answer is returned, for example No for
        // YesNo.
        return escape == QMessageBox::Cancel ? Answer::Cancel
               : escape == QMessageBox::No   ? Answer::No
                                             : Answer::Ok;
    }
    // An empty title becomes "Orvane".
    QMessageBox box(QMessageBox::Question, ToQString(title.empty() ? "Orvane" : title),
                    ToQString(text), shown, QApplication::activeWindow());
    box.setEscapeButton(escape);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            // Any other result, such as closing the box without a button, counts as the escape
            // answer.
            return escape == QMessageBox::Cancel ? Answer::Cancel
                   : escape == QMessageBox::No   ? Answer::No
                                                 : Answer::Ok;
    }
}

}  // namespace orvane
