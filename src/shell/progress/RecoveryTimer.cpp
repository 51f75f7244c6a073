// Recovery writes at intervals, the fatal-signal note and the start-up offer.
#include "shell/progress/RecoveryTimer.h"

#include <unistd.h>

#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "app/Application.h"
#include "app/Recovery.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "shell/progress/InputGate.h"

namespace orvane {
namespace {

// Prepared before any signal: the handler may only copy bytes.
char fatalNote[1024];
// Stays 0 until InstallFatalSignalHandlers has run, so a signal before then writes nothing and
// only takes the default action.
size_t fatalNoteLength = 0;

// Uses only write(2), which may be called from a signal handler. Restoring the default action and
// raising the signal again ends the process as the signal would have without this handler.
void OnFatalSignal(int signal) {
    if (fatalNoteLength > 0) {
        ssize_t ignored = ::write(STDERR_FILENO, fatalNote, fatalNoteLength);
        (void)ignored;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

std::string RecoveryDataDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString();
}

CRecoveryTimer::CRecoveryTimer(CRecovery& recovery, std::chrono::milliseconds interval,
                               QObject* parent)
    : QObject(parent), recovery_(recovery), timer_(new QTimer(this)) {
    timer_->setInterval(interval);
    connect(timer_, &QTimer::timeout, this, [this] { WriteNow(); });
    timer_->start();
}

CRecoveryTimer::~CRecoveryTimer() = default;

int CRecoveryTimer::WriteNow() {
    COrvaneApp* app = COrvaneApp::Instance();
    // Skipped, returning 0, before the application exists, before recovery has started, or while
    // the input gate blocks for a long operation.
    if (!app || !recovery_.Started() || InputGate::Instance().Blocking()) return 0;
    return recovery_.WriteRecovery(app->Documents());
}

int OfferRecovery(CRecovery& recovery) {
    const std::vector<RecoveredDocument> pending = recovery.PendingRecovery();
    // With nothing pending, whatever an earlier run left is still discarded.
    if (pending.empty()) {
        recovery.DiscardPending();
        return 0;
    }
    std::string names;
    for (const RecoveredDocument& d : pending) {
        // Each document takes one indented line: "(untitled)" stands in for an empty title,
        // followed by " - " and the path when there is one.
        names += "    " + (d.title.empty() ? std::string("(untitled)") : d.title);
        if (!d.originalPath.empty()) names += " - " + d.originalPath;
        names += "\n";
    }
    const std::string question =
        Format("Orvane ended without saving these documents:\n\n%s\nRestore them?", names.c_str());
    int restored = 0;
    if (AskQuestion(question, Buttons::YesNo) == Answer::Yes) {
        restored = static_cast<int>(recovery.Restore(pending).size());
        // Kept in this run's copies before the earlier ones go.
        if (COrvaneApp* app = COrvaneApp::Instance()) recovery.WriteRecovery(app->Documents());
        // When this run's copies could not be written, the function returns before discarding, so
        // the earlier runs' copies stay recoverable.
        if (recovery.LastWriteFailed()) return restored;
    }
    recovery.DiscardPending();
    return restored;
}

void InstallFatalSignalHandlers(const CRecovery& recovery) {
    const std::string note =
        Format("Orvane: fatal error. Documents not saved were last copied to %s\n",
               recovery.Folder().c_str());
    // A note longer than the buffer is cut at 1024 bytes. No terminating zero is needed, since
    // write(2) is given the length.
    fatalNoteLength = std::min(note.size(), sizeof fatalNote);
    std::memcpy(fatalNote, note.data(), fatalNoteLength);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND puts back the default action as the handler is entered, so a second fault
        // inside the handler ends the process.
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace orvane
