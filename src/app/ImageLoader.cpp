// The worker threads of the image lists.
#include "app/ImageLoader.h"

namespace orvane {

// A thread count below 1 is raised to 1, so queued loads always have at least one worker to run
// them.
CImageLoaderPool::CImageLoaderPool(int threads) : threads_(threads < 1 ? 1 : threads) {}

CImageLoaderPool::~CImageLoaderPool() {
    Stop();
}

void CImageLoaderPool::Start(std::function<void()> load) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(load));
    // The new load is already queued here, so a worker is added only when every existing worker is
    // busy: with 1 idle worker, 0 running and 1 queued, 1 < 0 + 1 is false and notify_one wakes
    // that worker instead.
    if (static_cast<int>(workers_.size()) < threads_ &&
        static_cast<int>(workers_.size()) < running_ + static_cast<int>(queue_.size()))
        workers_.emplace_back([this] { Work(); });
    wake_.notify_one();
}

void CImageLoaderPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // Stop has already cleared the queue, so returning here drops no load that was waiting.
        if (stopping_) return;
        std::function<void()> load = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        // The lock is released while the load runs, so Start can queue more loads and Stop can set
        // stopping_ meanwhile.
        lock.unlock();
        load();
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) idle_.notify_all();
    }
}

void CImageLoaderPool::Stop() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        stopping_ = true;
        // The workers are joined outside the lock because each one must take the mutex to see
        // stopping_ and return.
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (std::thread& w : workers) w.join();
    std::lock_guard lock(mutex_);
    // stopping_ is cleared only after every worker has ended, so a later Start creates fresh
    // workers.
    stopping_ = false;
    idle_.notify_all();
}

void CImageLoaderPool::Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

}  // namespace orvane
