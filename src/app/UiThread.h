// Work handed from worker threads to the user-interface thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/ProcessWide.h"

namespace orvane {

// Runs tasks later on the thread that owns the documents. Post may be called from any thread;
// the tasks run one after another on the user-interface thread, in the order posted.
class IUiThreadPoster {
public:
    virtual ~IUiThreadPoster() = default;
    virtual void Post(std::function<void()> task) = 0;
};

// A queue that the owning thread drains itself: what the command-line tool and the tests use
// (the program posts to its event loop instead).
class QueuedUiPoster : public IUiThreadPoster {
public:
    void Post(std::function<void()> task) override;
    // Runs every task queued so far (and those they queue); returns how many ran.
    int RunPending();
    // Waits up to `timeout` for a task and runs everything queued; false when none came.
    bool WaitAndRun(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

// The poster documents use; a process-wide QueuedUiPoster until the program installs its own.
IUiThreadPoster& CurrentUiPoster();
IUiThreadPoster* SetUiPoster(IUiThreadPoster* poster);

using ScopedUiPoster = ScopedInstall<IUiThreadPoster, SetUiPoster>;
// Runs the tasks waiting in the default queue (for the command-line tool and the tests).
int RunPendingUiTasks();
// Waits up to `timeout` for a task of the default queue and runs what is queued.
bool WaitForUiTasks(std::chrono::milliseconds timeout);

}  // namespace orvane
