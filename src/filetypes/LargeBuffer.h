// Memory for a large array that is filled at once, from the block cache.
#pragma once

#include <cstddef>
#include <utility>

namespace orvane {

// Zero-filled memory from AllocateZeroedBlock (large blocks start on huge-page boundaries and
// are reused once freed), owned. Aligned for any type.
class LargeBuffer {
public:
    LargeBuffer() = default;
    // Empty (null) when `bytes` is 0 or the memory cannot be had.
    explicit LargeBuffer(size_t bytes);
    ~LargeBuffer() { Release(); }
    LargeBuffer(LargeBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    LargeBuffer& operator=(LargeBuffer&& other) noexcept {
        if (this != &other) {
            Release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    void* get() const { return data_; }
    template <typename T>
    T* As() const {
        return static_cast<T*>(data_);
    }
    size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    void Release();
    void* data_ = nullptr;
    size_t size_ = 0;  // as asked for
};

}  // namespace orvane
