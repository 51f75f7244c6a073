// The compressed stream container of the system's own surface and image files: a 16-byte
// header (8-byte signature, payload length, coded length) followed by the coded payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "filetypes/BlockIO.h"

namespace orvane {

// The eight signature bytes at the start of a container file.
inline constexpr char kHuffmanSignature[] = "**++IVGG";
inline constexpr char kLzwSignature[] = "**++KAX ";
inline constexpr char kZlibSignature[] = "**++AMJC";
// Signature (8), payload length (u32 LE), coded length (u32 LE).
inline constexpr size_t kContainerHeaderSize = 16;

// A byte stream in or out of one container file. Reads deliver payload bytes; writes take
// payload bytes. Failures show the container's own message (zlib codes) through the message
// sink and are reported by the return values; a failed open or a failed file write or read of
// the operating system shows nothing (the caller names the file). Destroying a stream that is
// still open releases it without completing the file.
class CCompressedFile {
public:
    virtual ~CCompressedFile() = default;
    virtual bool OpenRead(const std::string& path) = 0;
    virtual bool OpenWrite(const std::string& path) = 0;
    // Delivers up to n payload bytes; fewer at the end of the payload or on an error.
    virtual size_t Read(void* buffer, size_t n) = 0;
    // Reads like Read into one large buffer, in steps of `step` bytes; after each step
    // `done(bytes)` says, on the calling thread, that the buffer's first `bytes` bytes are final.
    // A coder may decode a later part of the buffer on a second thread meanwhile.
    virtual size_t ReadBuffer(void* buffer, size_t n, size_t step,
                              const std::function<void(size_t)>& done);

protected:
    // ReadBuffer's steps through Read over buffer[from, to); returns where the reading stopped.
    size_t ReadSteps(uint8_t* buffer, size_t from, size_t to, size_t step,
                     const std::function<void(size_t)>& done);

public:
    virtual bool Write(const void* buffer, size_t n) = 0;
    // Completes the file (for writing: flushes the coder and fills in the header lengths).
    virtual bool Close() = 0;
    // An upper bound of the payload bytes that Read can still deliver, from the bytes really
    // present in the file (coded bytes times the coder's largest expansion). Readers check
    // declared sizes against it before allocating.
    virtual uint64_t MaxPayloadRemaining() const = 0;
    // True after a read error of the coder (as opposed to the end of the payload). The coder
    // has then shown its own message, so the caller adds no format message of its own.
    virtual bool Failed() const = 0;
};

namespace detail {

class FastInflater;
class PieceDeflater;

}  // namespace detail

// "**++AMJC": a zlib stream (RFC 1950), window bits 15. The only variant the system writes; the
// header lengths are filled in by Close. Reading inflates straight into the caller's buffer (no
// copy of the whole payload is ever held), with ISA-L for a plain zlib stream; a stream it does
// not end cleanly (damaged, cut short, a wrong checksum) and any other header are read by zlib
// from the start, so messages and results are zlib's. Writing codes pieces of `pieceBytes` on
// up to `workers` threads (0: RowWorkerCount()) and joins them into one stream that any zlib
// reader inflates.
// Messages: "Open stream error: %d", "read error: %d" (a stream that asks for a dictionary
// reports -3), "write error: %d", "compression error: %d", "Close stream error: %d". A stream
// cut short simply ends the payload.
class CZLIBFile final : public CCompressedFile {
public:
    static constexpr size_t kDefaultPieceBytes = size_t{4} << 20;

    explicit CZLIBFile(size_t pieceBytes = kDefaultPieceBytes, int workers = 0);
    ~CZLIBFile() override;
    bool OpenRead(const std::string& path) override;
    bool OpenWrite(const std::string& path) override;
    size_t Read(void* buffer, size_t n) override;
    // A stream of pieces that this class wrote is decoded in two halves at once: a second
    // thread finds a piece boundary near the middle of the coded data and decodes from there,
    // while this thread decodes up to it and checks that it is one. Anything unexpected (another
    // writer, other piece sizes, damage) leaves the whole buffer to this thread, so results are
    // those of Read.
    size_t ReadBuffer(void* buffer, size_t n, size_t step,
                      const std::function<void(size_t)>& done) override;
    bool Write(const void* buffer, size_t n) override;
    bool Close() override;
    uint64_t MaxPayloadRemaining() const override;
    bool Failed() const override { return failed_; }
    // True once zlib has taken over a stream that the fast inflater did not end cleanly.
    bool ReadByZlib() const { return readByZlib_; }

    // The system's error number when writing the file failed (0: it did not). The file is
    // written in large pieces, so a full disk may show only when Close completes it.
    int OsWriteError() const { return out_.OsError(); }
    // Payload bytes taken and coded bytes written so far (the header's two lengths).
    uint64_t PayloadLength() const { return payloadLength_; }
    uint64_t CodedLength() const { return codedLength_; }

private:
    enum class Mode { Closed, Reading, Writing };
    struct ZlibState;
    void Release();
    size_t ZlibRead(uint8_t* out, size_t n);
    bool ReadAgainWithZlib();
    bool ReadHalves(uint8_t* buffer, size_t n, size_t step,
                    const std::function<void(size_t)>& done);

    Mode mode_ = Mode::Closed;
    size_t pieceBytes_;
    int workers_;
    std::unique_ptr<ZlibState> zlib_;
    detail::BlockReader in_;
    detail::BlockWriter out_;
    std::unique_ptr<detail::FastInflater> fast_;
    std::unique_ptr<detail::PieceDeflater> pieces_;
    uint64_t payloadLength_ = 0;
    uint64_t codedLength_ = 0;
    std::string path_;
    uint32_t headerPayloadLength_ = 0, headerCodedLength_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool readByZlib_ = false;
};

// "**++IVGG": an adaptive Huffman code over 258 symbols (bytes, 256 end of stream, 257 escape
// followed by a new byte in 8 plain bits), read only. Bits are taken most significant first;
// past the end of the file every bit reads as 1, for at most kHuffmanTailBits bits, after which
// the payload ends (a stream without its end symbol cannot make decoding run on).
class CHuffmanFile final : public CCompressedFile {
public:
    static constexpr uint64_t kHuffmanTailBits = 64;

    CHuffmanFile();
    ~CHuffmanFile() override;
    bool OpenRead(const std::string& path) override;
    bool OpenWrite(const std::string&) override { return false; }
    size_t Read(void* buffer, size_t n) override;
    bool Write(const void*, size_t) override { return false; }
    bool Close() override;
    uint64_t MaxPayloadRemaining() const override;
    bool Failed() const override { return in_.Error(); }

private:
    struct Model;
    bool NextBit(int& bit);
    detail::BlockReader in_;
    std::unique_ptr<Model> model_;
    uint8_t byte_ = 0;
    uint8_t mask_ = 0;  // 0: the next bit starts a new byte
    uint64_t tailBits_ = 0;
    bool ended_ = true;
};

// "**++KAX ": no decoder exists for this coding; reading yields no bytes.
class CLzwFile final : public CCompressedFile {
public:
    bool OpenRead(const std::string& path) override;
    bool OpenWrite(const std::string&) override { return false; }
    size_t Read(void*, size_t) override { return 0; }
    bool Write(const void*, size_t) override { return false; }
    bool Close() override;
    uint64_t MaxPayloadRemaining() const override { return 0; }
    bool Failed() const override { return false; }

private:
    detail::BlockReader in_;
};

// No known signature: the whole file is the payload (no header). Read only.
class CUncompressedFile final : public CCompressedFile {
public:
    bool OpenRead(const std::string& path) override { return in_.Open(path); }
    bool OpenWrite(const std::string&) override { return false; }
    size_t Read(void* buffer, size_t n) override { return in_.Read(buffer, n); }
    bool Write(const void*, size_t) override { return false; }
    bool Close() override;
    uint64_t MaxPayloadRemaining() const override { return in_.Remaining(); }
    bool Failed() const override { return in_.Error(); }

private:
    detail::BlockReader in_;
};

// For writing (empty path): a zlib container. For reading: the class that the file's first
// eight bytes name ("**++IVGG" adaptive Huffman, "**++KAX " LZW, "**++AMJC" zlib), or an
// uncompressed stream when none matches (also for a file shorter than eight bytes or one that
// cannot be opened, whose OpenRead then fails). The stream is returned unopened.
std::unique_ptr<CCompressedFile> CreateStreamForFile(const std::string& path);

}  // namespace orvane
