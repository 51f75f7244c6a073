// The container streams' common reading in steps, the two streams without a decoder (LZW and
// uncompressed payloads), and the choice among the streams by signature. The zlib container
// lives in ZlibFile.cpp and ZlibFileHalves.cpp, the adaptive Huffman one in HuffmanFile.cpp.
#include "filetypes/CompressedFile.h"
#include "platform/ReadableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orvane {

size_t CCompressedFile::ReadSteps(uint8_t* buffer, size_t from, size_t to, size_t step,
                                  const std::function<void(size_t)>& done) {
    step = std::max<size_t>(step, 1);
    size_t at = from;
    while (at < to) {
        const size_t want = std::min(step, to - at);
        const size_t got = Read(buffer + at, want);
        at += got;
        if (got > 0) done(at);
        if (got < want) break;
    }
    return at;
}

size_t CCompressedFile::ReadBuffer(void* buffer, size_t n, size_t step,
                                   const std::function<void(size_t)>& done) {
    return ReadSteps(static_cast<uint8_t*>(buffer), 0, n, step, done);
}

bool CLzwFile::OpenRead(const std::string& path) {
    return in_.Open(path);
}

bool CLzwFile::Close() {
    in_.Close();
    return true;
}

bool CUncompressedFile::Close() {
    in_.Close();
    return true;
}

std::unique_ptr<CCompressedFile> CreateStreamForFile(const std::string& path) {
    if (path.empty()) return std::make_unique<CZLIBFile>();
    char signature[8] = {};
    size_t got = 0;
    int fd = OpenRegularFile(path);
    if (fd >= 0) {
        while (got < sizeof signature) {
            ssize_t r = ::read(fd, signature + got, sizeof signature - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        ::close(fd);
    }
    if (got == sizeof signature) {
        if (std::memcmp(signature, kHuffmanSignature, 8) == 0)
            return std::make_unique<CHuffmanFile>();
        if (std::memcmp(signature, kLzwSignature, 8) == 0) return std::make_unique<CLzwFile>();
        if (std::memcmp(signature, kZlibSignature, 8) == 0) return std::make_unique<CZLIBFile>();
    }
    return std::make_unique<CUncompressedFile>();
}

}  // namespace orvane
