// The BMP stream (file header, information header, colour table, bottom-up bits) read and
// written by the same code for BMP files and for the bitmap inside the system's image files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/Dib.h"
#include "filetypes/CompressedFile.h"
#include "platform/LongOperation.h"

namespace orvane {

// Where the stream's bytes come from. OsError is the system's error number of the last failed
// read (0 when a short read was the end of the data).
class BmpByteSource {
public:
    virtual ~BmpByteSource() = default;
    virtual size_t Read(void* buffer, size_t n) = 0;
    // At most this many bytes can still be read (checked before anything is allocated).
    virtual uint64_t Remaining() const = 0;
    virtual int OsError() const = 0;
};

class BmpByteSink {
public:
    virtual ~BmpByteSink() = default;
    virtual bool Write(const void* buffer, size_t n) = 0;
    virtual int OsError() const = 0;  // of the last failed write, 0 when not known
};

enum class BmpStatus {
    Ok,
    HeaderError,    // fewer than 14 bytes of file header
    NotBitmap,      // signature other than "BM"
    NotWindowsBmp,  // information header size other than 40 (OS/2 and newer headers)
    Compressed,     // run-length coding, or 16-bit bit fields
    FileError,      // the system refused a read or write (see OsError of the source or sink)
    OtherError,     // lying sizes, truncated data, a depth or size no bitmap can have
    Empty,          // writing an image without a bitmap, or one of width or height 0
};

// Reads one stream into `dib`. Declared sizes are checked against source.Remaining() before
// anything is allocated. Top-down bitmaps of other programs are accepted and stored upright
// (bottom-up, positive height); bit-field masks of 32-bit bitmaps are skipped and the bits read
// as plain blue, green, red, unused. The bits come in ten pieces, with 100·i ÷ 9 reported
// before piece i (i = 0 … 8). On failure `dib` is released (empty).
BmpStatus ReadBmpStream(BmpByteSource& in, Dib& dib, ILongOperation& op);
// Writes "BM", the stream size 54 + 4n + image size, 0, the bits offset 54 + 4n, the
// information header, n table entries and the bits in the same ten pieces.
BmpStatus WriteBmpStream(BmpByteSink& out, const Dib& dib, ILongOperation& op);
// The ten pieces of the bits: nine of imageSize ÷ 10 bytes, then the remainder.
std::array<size_t, 10> BmpPieces(size_t imageSize);

// An open stdio file as source or sink (the caller opens and closes it).
class StdioByteSource : public BmpByteSource {
public:
    explicit StdioByteSource(std::FILE* file);
    size_t Read(void* buffer, size_t n) override;
    uint64_t Remaining() const override { return size_ > position_ ? size_ - position_ : 0; }
    int OsError() const override { return error_; }

private:
    std::FILE* file_;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    int error_ = 0;
};

class StdioByteSink : public BmpByteSink {
public:
    explicit StdioByteSink(std::FILE* file) : file_(file) {}
    bool Write(const void* buffer, size_t n) override;
    int OsError() const override { return error_; }

private:
    std::FILE* file_;
    int error_ = 0;
};

// A container stream as source or sink (the image file's bitmap).
class CompressedByteSource : public BmpByteSource {
public:
    explicit CompressedByteSource(CCompressedFile& in) : in_(in) {}
    size_t Read(void* buffer, size_t n) override { return in_.Read(buffer, n); }
    uint64_t Remaining() const override { return in_.MaxPayloadRemaining(); }
    int OsError() const override { return 0; }

private:
    CCompressedFile& in_;
};

class CompressedByteSink : public BmpByteSink {
public:
    explicit CompressedByteSink(CCompressedFile& out) : out_(out) {}
    bool Write(const void* buffer, size_t n) override;
    int OsError() const override { return error_; }

private:
    CCompressedFile& out_;
    int error_ = 0;
};

}  // namespace orvane
