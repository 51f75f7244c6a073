// The limits of the undo history: the depth setting and the memory the levels may hold.
#include "app/UndoHistory.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "platform/Settings.h"

namespace orvane {
namespace {

std::atomic<std::size_t> installedMemoryLimit{0};

std::size_t MachineQuarter() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // Without an answer no limit but the depth applies.
    if (pages <= 0 || pageSize <= 0) return SIZE_MAX;
    return static_cast<std::size_t>(pages) / 4 * static_cast<std::size_t>(pageSize);
}

}  // namespace

int UndoDepth() {
    const int depth = CurrentSettings().GetInt(kUndoSection, kUndoLevelsKey, kDefaultUndoLevels);
    return depth >= 1 && depth <= kMaxUndoLevels ? depth : kDefaultUndoLevels;
}

std::size_t UndoMemoryLimit() {
    const std::size_t installed = installedMemoryLimit.load();
    if (installed != 0) return installed;
    static const std::size_t quarter = MachineQuarter();
    return quarter;
}

std::size_t SetUndoMemoryLimit(std::size_t bytes) {
    return installedMemoryLimit.exchange(bytes);
}

}  // namespace orvane
