// Huge-page hint for large blocks.
#include "core/MemoryHints.h"

#include <sys/mman.h>

#include <cstdint>

namespace orvane {

void PreferHugePages(void* data, size_t bytes) {
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    // Blocks under 4 MiB are skipped; they may hold no whole aligned 2 MiB page.
    if (!data || bytes < 2 * kHuge) return;
    // Begin rounds up and end rounds down to 2 MiB boundaries: a 6 MiB block at 1 MiB advises 2 to
    // 6 MiB.
    auto begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    auto end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace orvane
