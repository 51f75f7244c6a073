/*
 * Runs each posted task later on the application object's thread via a queued invokeMethod call.
 */
#include "shell/QtUiPoster.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace orvane {

void QtUiPoster::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task),
                              Qt::QueuedConnection);
}

}  // namespace orvane
