// Regular-file-only, never-blocking opening of the files users name.
#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace orvane {
namespace {

// The errno that tells a caller why a name that exists is no file to read.
int NotRegularError(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

void CloseKeepingErrno(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
}

}  // namespace

int OpenRegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = NotRegularError(st);
        return -1;
    }
    // Between the stat and the open the name may come to mean a FIFO: O_NONBLOCK keeps even
    // that open from waiting, and the descriptor is checked again before anything is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0) {
        CloseKeepingErrno(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = NotRegularError(st);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        CloseKeepingErrno(fd);
        return -1;
    }
    return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) CloseKeepingErrno(fd);
    return file;
}

bool CanReadRegularFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

WholeFileRead ReadWholeRegularFile(const std::string& path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    const int fd = OpenRegularFile(path);
    if (fd < 0) return WholeFileRead::CannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return WholeFileRead::CannotOpen;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return WholeFileRead::TooLarge;
    }
    // The size may change while the file is read: at most one byte past the limit is read.
    const size_t cap = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    std::string buffer(std::min(static_cast<size_t>(st.st_size) + 1, cap), '\0');
    size_t done = 0;
    WholeFileRead result = WholeFileRead::Read;
    for (;;) {
        if (done == buffer.size()) {
            if (buffer.size() > maxBytes) {
                result = WholeFileRead::TooLarge;
                break;
            }
            buffer.resize(std::min(std::max<size_t>(buffer.size() * 2, 1), cap));
        }
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = WholeFileRead::CannotOpen;
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (result == WholeFileRead::Read && done > maxBytes) result = WholeFileRead::TooLarge;
    if (result != WholeFileRead::Read) return result;
    buffer.resize(done);
    bytes = std::move(buffer);
    return result;
}

}  // namespace orvane
