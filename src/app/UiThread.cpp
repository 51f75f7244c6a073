// The queue of tasks for the user-interface thread.
#include "app/UiThread.h"

#include "platform/ProcessWide.h"

namespace orvane {
namespace {

using Installed = ProcessWide<IUiThreadPoster, QueuedUiPoster>;

}  // namespace

// Holds a mutex-guarded FIFO that any thread fills through Post and the owning thread drains with
// RunPending or WaitAndRun, which the condition variable wakes. The two drain functions at the end
// always use the default queue, even while another poster is installed.
void QueuedUiPoster::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    ready_.notify_all();
}

int QueuedUiPoster::RunPending() {
    int count = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) return count;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The task runs outside the lock, since one that posts again would block on the
        // non-recursive mutex; whatever it posts runs in this same loop.
        task();
        ++count;
    }
}

bool QueuedUiPoster::WaitAndRun(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(mutex_);
        // This is false only when the timeout passes with the queue still empty.
        if (!ready_.wait_for(lock, timeout, [this] { return !tasks_.empty(); })) return false;
    }
    RunPending();
    return true;
}

IUiThreadPoster& CurrentUiPoster() {
    return Installed::Current();
}

IUiThreadPoster* SetUiPoster(IUiThreadPoster* poster) {
    return Installed::Install(poster);
}

int RunPendingUiTasks() {
    return Installed::DefaultObject().RunPending();
}

bool WaitForUiTasks(std::chrono::milliseconds timeout) {
    return Installed::DefaultObject().WaitAndRun(timeout);
}

}  // namespace orvane
