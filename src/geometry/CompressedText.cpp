// Whole-file reading through zlib's gz interface, which passes plain files through.
#include "geometry/CompressedText.h"

#include <unistd.h>
#include <zlib.h>

#include "platform/ReadableFile.h"

namespace orvane {

bool ReadPossiblyCompressedFile(const std::string& path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    // Only a regular file is opened: a FIFO named as a mask would wait for a writer for ever.
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    gzFile file = gzdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return false;
    }
    constexpr unsigned kChunk = 65536;
    bool ok = true;
    for (;;) {
        if (bytes.size() > maxBytes) {
            ok = false;
            break;
        }
        const size_t start = bytes.size();
        bytes.resize(start + kChunk);
        const int n = gzread(file, bytes.data() + start, kChunk);
        if (n < 0) {
            ok = false;
            bytes.resize(start);
            break;
        }
        bytes.resize(start + static_cast<size_t>(n));
        if (n == 0) break;
    }
    int error = Z_OK;
    gzerror(file, &error);
    // A gzip stream that ends early is only reported as an error here.
    if (error != Z_OK && error != Z_STREAM_END) ok = false;
    gzclose(file);
    if (bytes.size() > maxBytes) ok = false;
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace orvane
