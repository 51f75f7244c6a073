// The background loading of image-list entries: one slot per entry, filled by worker threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Image.h"

namespace orvane {

// The loaded image of one list entry. A loader writes `image` and then sets `finished`; the
// user-interface thread reads `image` only after it saw `finished`, so the two never race.
struct ImageSlot {
    std::unique_ptr<Image> image;
    std::atomic<bool> finished{false};

    // The image once its load has finished successfully, else nullptr.
    const Image* Loaded() const {
        return finished.load(std::memory_order_acquire) ? image.get() : nullptr;
    }
};

// The worker threads of one image list. Loads are queued and run on at most `threads` workers
// at a time, so a list of a thousand frames does not start a thousand threads; workers stay
// idle between loads until Stop.
class CImageLoaderPool {
public:
    explicit CImageLoaderPool(int threads);
    ~CImageLoaderPool();
    CImageLoaderPool(const CImageLoaderPool&) = delete;
    CImageLoaderPool& operator=(const CImageLoaderPool&) = delete;

    void Start(std::function<void()> load);
    // Drops the loads not yet begun, waits for those running to finish, and ends the workers.
    // The pool can be used again afterwards.
    void Stop();
    // Waits until every queued load has run.
    void Wait();

private:
    void Work();

    int threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    int running_ = 0;
    bool stopping_ = false;
};

}  // namespace orvane
