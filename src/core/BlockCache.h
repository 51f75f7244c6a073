// Large blocks of memory (height grids, statistics values, overlays) kept for reuse.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace orvane {

// Every surface, statistics array and overlay of a large map is a block of tens or hundreds of
// megabytes. Memory new to the process costs a page fault and a page clearing per page on its
// first touch, which on large maps is often slower than the work that fills it. Blocks of at
// least kLargeBlockBytes are therefore kept after they are freed (up to a budget of
// CachedBlockBudget() bytes, the oldest given back first) and handed out again to a request of
// nearly the same size. Smaller blocks go straight to malloc and free.
//
// All functions are thread-safe. Allocation throws std::bad_alloc when the memory cannot be
// had, after giving every kept block back to the system and trying once more.
inline constexpr size_t kLargeBlockBytes = size_t{4} << 20;

// A block of at least `bytes` bytes, aligned for any scalar (large blocks to 2 MiB); its
// contents are unspecified. `bytes` may be 0 (a valid, unique pointer is returned).
void* AllocateBlock(size_t bytes);
// The same, zero-filled.
void* AllocateZeroedBlock(size_t bytes);
// Frees a block of AllocateBlock or AllocateZeroedBlock; null is ignored.
void FreeBlock(void* block) noexcept;

// Gives every kept block back to the system.
void ReleaseCachedBlocks() noexcept;
// Bytes currently kept for reuse, and the most that is kept.
size_t CachedBlockBytes() noexcept;
size_t CachedBlockBudget() noexcept;

// unique_ptr deleter of blocks.
struct BlockDeleter {
    void operator()(void* block) const noexcept { FreeBlock(block); }
};

// A standard allocator over the blocks. Elements are default-initialised, so a vector resized
// before it is filled does not first write zeros over the whole block.
template <typename T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() noexcept = default;
    template <typename U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(AllocateBlock(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept { FreeBlock(p); }
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }
    template <typename U>
    friend bool operator==(const BlockAllocator&, const BlockAllocator<U>&) noexcept {
        return true;
    }
};

}  // namespace orvane
