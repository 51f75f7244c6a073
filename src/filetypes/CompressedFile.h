// The compressed stream container of the system's own surface and image files: a 16-byte
// header (8-byte signature, payload length, coded length) followed by the coded payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvane {

// A byte stream in or out of one container file. Reads deliver payload bytes; writes take
// payload bytes. Failures show the container's own message (zlib codes) through the message
// sink and are reported by the return values.
class CCompressedFile {
public:
    virtual ~CCompressedFile() = default;
    virtual bool OpenRead(const std::string& path) = 0;
    virtual bool OpenWrite(const std::string& path) = 0;
    // Delivers up to n payload bytes; fewer at the end of the payload or on an error.
    virtual size_t Read(void* buffer, size_t n) = 0;
    virtual bool Write(const void* buffer, size_t n) = 0;
    // Completes the file (for writing: flushes the coder and fills in the header lengths).
    virtual bool Close() = 0;
    // An upper bound of the payload bytes that Read can still deliver, from the bytes really
    // present in the file (coded bytes times the coder's largest expansion). Readers check
    // declared sizes against it before allocating.
    virtual uint64_t MaxPayloadRemaining() const = 0;
    // True after a read error of the coder (as opposed to the end of the payload).
    virtual bool Failed() const = 0;
};

// For writing (empty path): a zlib container. For reading: the class that the file's first
// eight bytes name ("**++IVGG" adaptive Huffman, "**++KAX " LZW, "**++AMJC" zlib), or an
// uncompressed stream when none matches. The stream is returned unopened.
std::unique_ptr<CCompressedFile> CreateStreamForFile(const std::string& path);

}  // namespace orvane
