// Large arrays taken from the block cache.
#include "filetypes/LargeBuffer.h"

#include <new>

#include "core/BlockCache.h"

namespace orvane {

LargeBuffer::LargeBuffer(size_t bytes) {
    if (bytes == 0) return;
    try {
        data_ = AllocateZeroedBlock(bytes);
        size_ = bytes;
    } catch (const std::bad_alloc&) {
        data_ = nullptr;  // the caller sees an empty buffer
    }
}

void LargeBuffer::Release() {
    FreeBlock(data_);
    data_ = nullptr;
    size_ = 0;
}

}  // namespace orvane
