// Block-wise reading and writing of the container files through the operating system's calls.
#include "filetypes/BlockIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ReadableFile.h"

namespace orvane {
namespace detail {

BlockReader::~BlockReader() {
    Close();
}

// Any previous file is closed and its error flag cleared first.
bool BlockReader::Open(const std::string& path) {
    Close();
    error_ = false;
    fd_ = OpenRegularFile(path);
    if (fd_ < 0) return false;
    struct stat st {};
    // Only a regular file is accepted, since the size taken from fstat here is what Remaining and
    // Position count down from.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return false;
    }
    fileSize_ = fileRemaining_ = static_cast<uint64_t>(st.st_size);
    buffer_.resize(kStreamBufferSize);
    next_ = end_ = 0;
    return true;
}

void BlockReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    next_ = end_ = 0;
    fileRemaining_ = 0;
    // Closing lifts any limit; the file size and error flag stay until the next Open.
    limit_ = UINT64_MAX;
}

bool BlockReader::Refill() {
    next_ = end_ = 0;
    if (fd_ < 0 || fileRemaining_ == 0 || error_) return false;
    // at is the absolute offset of the next byte from the file; the read is capped by the buffer,
    // the file's rest and the limit: size 100000, 70000 remaining and limit 40000 give at 30000
    // and want 10000.
    const uint64_t at = fileSize_ - fileRemaining_;
    if (at >= limit_) return false;
    size_t want =
        static_cast<size_t>(std::min<uint64_t>({kStreamBufferSize, fileRemaining_, limit_ - at}));
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data(), want);
    } while (got < 0 && errno == EINTR);
    // An error sticks: every later Refill fails until the next Open.
    if (got < 0) {
        error_ = true;
        return false;
    }
    if (got == 0) {  // the file shrank under us
        fileRemaining_ = 0;
        return false;
    }
    end_ = static_cast<size_t>(got);
    fileRemaining_ -= static_cast<uint64_t>(got);
    return true;
}

bool BlockReader::Rewind(uint64_t offset) {
    if (fd_ < 0) return false;
    // Offsets past the end are clamped, leaving nothing to read; buffered bytes are dropped so the
    // next read starts at the offset.
    offset = std::min(offset, fileSize_);
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        error_ = true;
        return false;
    }
    next_ = end_ = 0;
    fileRemaining_ = fileSize_ - offset;
    return true;
}

bool BlockReader::SetLimit(uint64_t offset) {
    // fileSize_ − fileRemaining_ is how far the file has been read into the buffer; if that is
    // already past offset, buffered bytes beyond the limit could still be handed out, so the limit
    // is refused.
    if (offset != UINT64_MAX && fileSize_ - fileRemaining_ > offset) return false;
    limit_ = offset;
    return true;
}

void BlockReader::Swap(BlockReader& other) noexcept {
    std::swap(fd_, other.fd_);
    buffer_.swap(other.buffer_);
    std::swap(next_, other.next_);
    std::swap(end_, other.end_);
    std::swap(fileRemaining_, other.fileRemaining_);
    std::swap(fileSize_, other.fileSize_);
    std::swap(limit_, other.limit_);
    std::swap(error_, other.error_);
}

size_t BlockReader::TakeBlock(const uint8_t*& data) {
    // The pointer stays valid only until the next call that refills the buffer.
    if (next_ == end_ && !Refill()) return 0;
    data = buffer_.data() + next_;
    size_t n = end_ - next_;
    next_ = end_;
    return n;
}

size_t BlockReader::Read(void* buffer, size_t n) {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < n) {
        // The loop stops short at the end of the file, at the limit or on an error, returning the
        // count copied so far.
        if (next_ == end_ && !Refill()) break;
        size_t take = std::min(n - done, end_ - next_);
        std::memcpy(out + done, buffer_.data() + next_, take);
        next_ += take;
        done += take;
    }
    return done;
}

BlockWriter::~BlockWriter() {
    Abandon();
}

bool BlockWriter::Create(const std::string& path) {
    Abandon();
    error_ = false;
    osError_ = 0;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    buffer_.resize(kStreamBufferSize);
    used_ = 0;
    return true;
}

namespace {
// Partial writes are continued; a write that takes no bytes counts as a failure instead of looping
// forever.
bool WriteAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}
}  // namespace

void BlockWriter::Fail() {
    // Only the first error number is kept; errno is cleared before writing, so 0 here means none
    // was set.
    error_ = true;
    // A write that took no byte without an error number is a full device.
    if (osError_ == 0) osError_ = errno != 0 ? errno : ENOSPC;
}

bool BlockWriter::Flush() {
    if (fd_ < 0 || error_) return false;
    errno = 0;
    if (used_ > 0 && !WriteAll(fd_, buffer_.data(), used_)) Fail();
    // The buffer is emptied even when the write failed; error_ then makes every later Write and
    // Flush fail.
    used_ = 0;
    return !error_;
}

bool BlockWriter::Write(const void* data, size_t n) {
    if (fd_ < 0 || error_) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    while (n > 0) {
        size_t take = std::min(n, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, in, take);
        used_ += take;
        in += take;
        n -= take;
        // A full buffer is flushed mid-loop, so data larger than the buffer goes out in 32768-byte
        // blocks.
        if (used_ == buffer_.size() && !Flush()) return false;
    }
    return true;
}

bool BlockWriter::WriteAt(uint64_t offset, const void* data, size_t n) {
    // Buffered bytes must reach the file before the positional write; pwrite leaves the file
    // offset where it was, so later Writes continue after the buffered data.
    if (!Flush()) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    errno = 0;
    while (n > 0) {
        ssize_t put = ::pwrite(fd_, in, n, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            Fail();
            return false;
        }
        in += put;
        n -= static_cast<size_t>(put);
        offset += static_cast<uint64_t>(put);
    }
    return true;
}

bool BlockWriter::Close() {
    if (fd_ < 0) return false;
    bool ok = Flush();
    // The descriptor is closed even when the flush failed, and a failing close also makes the
    // result false.
    if (::close(fd_) != 0) ok = false;
    fd_ = -1;
    return ok;
}

void BlockWriter::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    used_ = 0;
}

}  // namespace detail
}  // namespace orvane
