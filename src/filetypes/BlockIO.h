// Block-wise file reading and writing under the container streams: one fixed buffer each way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane {

// Size of every block moved between a stream and its file.
inline constexpr size_t kStreamBufferSize = 32768;

namespace detail {

// A file read through one 32768-byte buffer, with the count of bytes not yet taken.
class BlockReader {
public:
    BlockReader() = default;
    ~BlockReader();
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // Up to n bytes (several blocks if needed); fewer at the end of the file or on an error.
    size_t Read(void* buffer, size_t n);
    // One byte; false at the end of the file or on an error.
    bool ReadByte(uint8_t& byte) {
        if (next_ == end_ && !Refill()) return false;
        byte = buffer_[next_++];
        return true;
    }
    // Hands out the rest of the current block (refilling it when empty); empty at the end.
    size_t TakeBlock(const uint8_t*& data);
    // Bytes of the file not yet handed out (buffered ones included).
    uint64_t Remaining() const { return fileRemaining_ + (end_ - next_); }
    // Goes back (or forth) to an absolute offset of the file; past its end nothing is left.
    bool Rewind(uint64_t offset);
    // Hands out nothing at or past this absolute offset of the file (until lifted with
    // UINT64_MAX); false when bytes past it were already read into the buffer.
    bool SetLimit(uint64_t offset);
    // The absolute offset of the next byte handed out, and the file's size.
    uint64_t Position() const { return fileSize_ - Remaining(); }
    uint64_t Size() const { return fileSize_; }
    bool AtLimit() const { return limit_ != UINT64_MAX && Position() >= limit_; }
    bool Error() const { return error_; }
    void Swap(BlockReader& other) noexcept;

private:
    bool Refill();
    int fd_ = -1;
    std::vector<uint8_t> buffer_;
    size_t next_ = 0;
    size_t end_ = 0;
    uint64_t fileRemaining_ = 0;
    uint64_t fileSize_ = 0;
    uint64_t limit_ = UINT64_MAX;
    bool error_ = false;
};

// A file written through one 32768-byte buffer.
class BlockWriter {
public:
    BlockWriter() = default;
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Creates the file anew (truncating an existing one).
    bool Create(const std::string& path);
    bool Write(const void* data, size_t n);
    bool Flush();
    // Writes n bytes at an absolute offset, past the buffered data (flush first).
    bool WriteAt(uint64_t offset, const void* data, size_t n);
    // Flushes and closes; false when any write or the close failed.
    bool Close();
    // Closes without flushing (an abandoned file).
    void Abandon();
    bool IsOpen() const { return fd_ >= 0; }
    // The system's error number of the first failed write (0: none).
    int OsError() const { return osError_; }

private:
    void Fail();
    int fd_ = -1;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    bool error_ = false;
    int osError_ = 0;
};

}  // namespace detail
}  // namespace orvane
