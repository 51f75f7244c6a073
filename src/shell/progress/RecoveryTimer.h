// The program's side of recovery: copies written at intervals, a note left when the program
// dies of a fatal signal, and the offer at start-up to restore what an earlier run left.
#pragma once

#include <QObject>

#include <chrono>
#include <string>

class QTimer;

namespace orvane {

class CRecovery;

// Where the program keeps its recovery folder: the user's application data folder
// (~/.local/share/Morlenso/Orvane once the application's organisation and name are set).
std::string RecoveryDataDirectory();

// Writes the modified documents of the running application into `recovery` every `interval`
// (copies are written only for documents that changed since their last copy). No copy is taken
// while a long operation runs: a document in the middle of a change is not one to keep.
class CRecoveryTimer : public QObject {
    Q_OBJECT
public:
    explicit CRecoveryTimer(CRecovery& recovery,
                            std::chrono::milliseconds interval = std::chrono::minutes(2),
                            QObject* parent = nullptr);
    ~CRecoveryTimer() override;

    // One round now; returns the copies written (0 when skipped or nothing changed).
    int WriteNow();
    QTimer* Timer() const { return timer_; }

private:
    CRecovery& recovery_;
    QTimer* timer_;
};

// At start-up: when earlier runs left documents, asks "Orvane ended without saving ...
// Restore them?" (Yes/No). Yes opens them (modified, with their own paths and titles), writes
// them into this run's copies and then removes what the earlier runs left; No removes it. Returns
// the number of documents restored.
int OfferRecovery(CRecovery& recovery);

// Handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. Writing documents is not possible
// from a signal handler (it allocates, takes locks and walks data that may be damaged), so the
// handler only writes a line naming the recovery folder to stderr with write(2) and ends the
// process with the default action; the copies of the last interval are what is recovered. The
// folder text is prepared here, outside the handler.
void InstallFatalSignalHandlers(const CRecovery& recovery);

}  // namespace orvane
