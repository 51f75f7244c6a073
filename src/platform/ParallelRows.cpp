// The number of threads grid operations use.
#include "platform/ParallelRows.h"

#include <atomic>

namespace orvane {
namespace {

// 0 means no count is set, so the machine's count applies.
std::atomic<int> chosenCount{0};

}  // namespace

int RowWorkerCount() {
    // Computed once; a hardware count of 0 (unknown) becomes 1.
    static const int machine =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    const int chosen = chosenCount.load(std::memory_order_relaxed);
    return chosen > 0 ? chosen : machine;
}

void SetRowWorkerCount(int count) {
    // Negative counts become 0, the default, and 100 becomes 64.
    chosenCount.store(std::clamp(count, 0, 64), std::memory_order_relaxed);
}

}  // namespace orvane
