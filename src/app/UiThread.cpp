// The queue of tasks for the user-interface thread.
#include "app/UiThread.h"

#include <atomic>

namespace orvane {
namespace {

QueuedUiPoster& DefaultPoster() {
    static QueuedUiPoster poster;
    return poster;
}

std::atomic<IUiThreadPoster*> currentPoster{nullptr};

}  // namespace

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
        task();
        ++count;
    }
}

bool QueuedUiPoster::WaitAndRun(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(mutex_);
        if (!ready_.wait_for(lock, timeout, [this] { return !tasks_.empty(); })) return false;
    }
    RunPending();
    return true;
}

IUiThreadPoster& CurrentUiPoster() {
    IUiThreadPoster* poster = currentPoster.load();
    return poster ? *poster : DefaultPoster();
}

IUiThreadPoster* SetUiPoster(IUiThreadPoster* poster) {
    return currentPoster.exchange(poster);
}

int RunPendingUiTasks() {
    return DefaultPoster().RunPending();
}

bool WaitForUiTasks(std::chrono::milliseconds timeout) {
    return DefaultPoster().WaitAndRun(timeout);
}

}  // namespace orvane
