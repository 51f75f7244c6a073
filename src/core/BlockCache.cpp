// The large-block cache: fresh blocks mapped on 2 MiB boundaries, freed blocks kept for reuse.
#include "core/BlockCache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVANE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORVANE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORVANE_POISON(p, n) ((void)(p), (void)(n))
#define ORVANE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace orvane {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kMaxKeptBlocks = 32;

size_t RoundUp(size_t bytes) {
    return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// A fresh anonymous mapping of `size` bytes (a multiple of 2 MiB) starting on a 2 MiB
// boundary, so that it can be backed by huge pages from its first byte; zero-filled and
// committed page by page as it is touched. Null when the system refuses.
void* MapBlock(size_t size) {
    const size_t padded = size + kHugePage;
    if (padded < size) return nullptr;
    void* raw = ::mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto begin = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > begin) ::munmap(raw, aligned - begin);
    const uintptr_t tail = aligned + size, end = begin + padded;
    if (end > tail) ::munmap(reinterpret_cast<void*>(tail), end - tail);
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

// Bytes of a block whose pages are in memory: reusing those costs no page fault.
size_t ResidentBytes(void* block, size_t size) noexcept {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    unsigned char resident[4096];
    size_t count = 0;
    for (size_t offset = 0; offset < size; offset += sizeof resident * page) {
        const size_t pages = std::min(sizeof resident, (size - offset) / page);
        if (::mincore(static_cast<char*>(block) + offset, pages * page, resident) != 0) return 0;
        for (size_t i = 0; i < pages; ++i) count += resident[i] & 1;
    }
    return count * page;
}

struct Kept {
    void* block;
    size_t size;
    size_t resident;  // bytes in memory when it was freed
};

class Cache {
public:
    Cache() {
        const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
        const size_t physical =
            pages > 0 && pageSize > 0 ? static_cast<size_t>(pages) * pageSize : size_t{8} << 30;
        budget_ = std::min(size_t{1} << 30, physical / 8);
    }

    void* Allocate(size_t bytes, bool zeroed) {
        if (bytes < kLargeBlockBytes) {
            void* p = zeroed ? std::calloc(std::max<size_t>(bytes, 1), 1)
                             : std::malloc(std::max<size_t>(bytes, 1));
            if (!p) throw std::bad_alloc();
            return p;
        }
        const size_t size = RoundUp(bytes);
        if (size < bytes) throw std::bad_alloc();
        if (void* reused = TakeKept(size, bytes)) {
            if (zeroed) std::memset(reused, 0, bytes);
            return reused;
        }
        void* block = MapBlock(size);
        if (!block) {
            ReleaseAll();
            block = MapBlock(size);
            if (!block) throw std::bad_alloc();
        }
        std::lock_guard lock(mutex_);
        try {
            live_.emplace(block, size);
        } catch (...) {
            ::munmap(block, size);
            throw;
        }
        ORVANE_POISON(static_cast<char*>(block) + bytes, size - bytes);
        return block;
    }

    void Free(void* block) noexcept {
        if (!block) return;
        std::vector<Kept> evicted;
        {
            std::lock_guard lock(mutex_);
            auto it = live_.find(block);
            if (it == live_.end()) {
                std::free(block);
                return;
            }
            const size_t size = it->second;
            live_.erase(it);
            ORVANE_POISON(block, size);
            try {
                kept_.push_back({block, size, ResidentBytes(block, size)});
                keptBytes_ += size;
                // Oldest first out, until the kept blocks fit the budget.
                size_t drop = 0;
                while (drop < kept_.size() &&
                       (keptBytes_ > budget_ || kept_.size() - drop > kMaxKeptBlocks)) {
                    keptBytes_ -= kept_[drop].size;
                    evicted.push_back(kept_[drop++]);
                }
                kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(drop));
            } catch (...) {
                evicted.push_back({block, size, 0});  // no room to keep it: give it back
            }
        }
        for (const Kept& k : evicted) Unmap(k);
    }

    void ReleaseAll() noexcept {
        std::vector<Kept> all;
        {
            std::lock_guard lock(mutex_);
            all.swap(kept_);
            keptBytes_ = 0;
        }
        for (const Kept& k : all) Unmap(k);
    }

    size_t KeptBytes() {
        std::lock_guard lock(mutex_);
        return keptBytes_;
    }
    size_t Budget() const { return budget_; }

private:
    static void Unmap(const Kept& k) noexcept {
        ORVANE_UNPOISON(k.block, k.size);
        ::munmap(k.block, k.size);
    }

    // A kept block of `size` up to a quarter more (a much larger block would keep memory
    // committed that the request never uses), taken out of the cache; null if none. Of those,
    // the one with the most pages in memory, then the smallest.
    void* TakeKept(size_t size, size_t bytes) {
        std::lock_guard lock(mutex_);
        auto best = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->size < size || it->size > size + size / 4) continue;
            if (best == kept_.end() || it->resident > best->resident ||
                (it->resident == best->resident && it->size < best->size))
                best = it;
        }
        if (best == kept_.end()) return nullptr;
        Kept k = *best;
        try {
            live_.emplace(k.block, k.size);
        } catch (...) {
            return nullptr;
        }
        kept_.erase(best);
        keptBytes_ -= k.size;
        ORVANE_UNPOISON(k.block, bytes);
        return k.block;
    }

    std::mutex mutex_;
    std::unordered_map<void*, size_t> live_;  // large blocks handed out, with their mapped size
    std::vector<Kept> kept_;                  // oldest first
    size_t keptBytes_ = 0;
    size_t budget_ = 0;
};

Cache& TheCache() {
    // Never destroyed: blocks may be freed by static objects during exit.
    static Cache* cache = new Cache();
    return *cache;
}

}  // namespace

void* AllocateBlock(size_t bytes) {
    return TheCache().Allocate(bytes, false);
}

void* AllocateZeroedBlock(size_t bytes) {
    return TheCache().Allocate(bytes, true);
}

void FreeBlock(void* block) noexcept {
    TheCache().Free(block);
}

void ReleaseCachedBlocks() noexcept {
    TheCache().ReleaseAll();
}

size_t CachedBlockBytes() noexcept {
    return TheCache().KeptBytes();
}

size_t CachedBlockBudget() noexcept {
    return TheCache().Budget();
}

}  // namespace orvane
