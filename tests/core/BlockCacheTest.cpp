// The large-block cache: reuse, zeroing, the budget and the small-block path.
#include "core/BlockCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace orvane {
namespace {

bool AllZero(const void* p, size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < bytes; i += 4093)
        if (b[i] != 0) return false;
    return b[bytes - 1] == 0;
}

TEST(BlockCacheTest, AFreedLargeBlockIsHandedOutAgainAndZeroedWhenAsked) {
    ReleaseCachedBlocks();
    const size_t bytes = kLargeBlockBytes + 12345;
    void* a = AllocateZeroedBlock(bytes);
    EXPECT_TRUE(AllZero(a, bytes));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % (size_t{2} << 20), 0u);
    std::memset(a, 0x5a, bytes);
    FreeBlock(a);
    EXPECT_GE(CachedBlockBytes(), bytes);

    // Nearly the same size reuses it; a zeroed request sees zeros, not the old contents.
    void* b = AllocateZeroedBlock(bytes - 1000);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(AllZero(b, bytes - 1000));
    EXPECT_EQ(CachedBlockBytes(), 0u);
    FreeBlock(b);

    // A much smaller request does not take the large block.
    void* c = AllocateBlock(kLargeBlockBytes / 2);
    EXPECT_NE(c, a);
    FreeBlock(c);
    ReleaseCachedBlocks();
    EXPECT_EQ(CachedBlockBytes(), 0u);
}

TEST(BlockCacheTest, KeptBlocksStayWithinTheBudget) {
    ReleaseCachedBlocks();
    const size_t bytes = CachedBlockBudget() / 3 + 1;
    void* blocks[4];
    for (void*& b : blocks) b = AllocateBlock(bytes);
    for (void* b : blocks) FreeBlock(b);
    EXPECT_LE(CachedBlockBytes(), CachedBlockBudget());
    EXPECT_GT(CachedBlockBytes(), 0u);
    ReleaseCachedBlocks();
}

TEST(BlockCacheTest, SmallAndEmptyBlocksAreUsable) {
    void* empty = AllocateBlock(0);
    EXPECT_NE(empty, nullptr);
    FreeBlock(empty);
    auto* zeros = static_cast<unsigned char*>(AllocateZeroedBlock(100));
    EXPECT_TRUE(AllZero(zeros, 100));
    FreeBlock(zeros);
    FreeBlock(nullptr);
}

}  // namespace
}  // namespace orvane
