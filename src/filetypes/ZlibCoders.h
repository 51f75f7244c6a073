// The fast coders behind the zlib container: a streaming inflater for ordinary zlib streams and
// a deflater that codes pieces of the payload on several threads and joins them into one zlib
// stream. Both use ISA-L's igzip. zlib itself stays the reference: any stream the fast inflater
// does not finish cleanly is read again by zlib, so that damaged files behave exactly as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace orvane::detail {

class BlockReader;
class BlockWriter;

// True for the two header bytes of a plain zlib stream that the fast inflater reads exactly as
// zlib does: deflate with a 32 KiB window, a valid check, no preset dictionary.
bool IsPlainZlibHeader(uint8_t cmf, uint8_t flg);

// Inflates the raw deflate data after a plain zlib header, keeps the Adler-32 of what it
// delivers and checks it against the stream's trailer.
class FastInflater {
public:
    enum class Status {
        More,      // the output was filled; the stream goes on
        Finished,  // the stream ended and its checksum matched
        Starved,   // the input ended before the stream did (the decoder would go on with more)
        Abnormal,  // damaged, cut short or mismatched: let zlib read the stream instead
        IoError,   // the file could not be read
    };

    FastInflater();
    ~FastInflater();
    FastInflater(const FastInflater&) = delete;
    FastInflater& operator=(const FastInflater&) = delete;

    // Fills out[0, n) from `in`; `produced` is the number of bytes written.
    Status Read(BlockReader& in, uint8_t* out, size_t n, size_t& produced);
    // True when every coded byte handed in has been decoded, no bit is held back and the next
    // thing in the stream is a block header: the place where a piece of ours ends.
    bool AtBlockBoundary() const;
    // The Adler-32 of every byte delivered so far (set when the decoding started mid-stream).
    uint32_t Adler() const { return adler_; }
    void SetAdler(uint32_t adler) { adler_ = adler; }
    // Coded bytes taken from the reader but not yet decoded, and decoded bytes held back.
    uint64_t PendingCodedBytes() const;
    uint64_t HeldPayloadBytes() const;

private:
    Status EndOfStream(BlockReader& in);
    struct State;
    std::unique_ptr<State> state_;
    uint32_t adler_ = 1;
    bool finished_ = false;
};

// What our writer puts after every piece but the last, behind the full flush's empty stored
// block: one more empty stored block. A reader finds piece boundaries by these nine bytes.
inline constexpr uint8_t kPieceMark[9] = {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF};

// Deflates the payload in pieces of `pieceBytes` on up to `workers` threads: every piece but the
// last ends in a full flush, so each is coded without the others and their concatenation is one
// deflate stream. Writes the zlib header, the pieces in order and the combined Adler-32.
class PieceDeflater {
public:
    PieceDeflater(BlockWriter& out, size_t pieceBytes, int workers);
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    // False when the file could not be written; `codeError` is then 0, or the coder's error
    // code when the coder failed.
    bool Start();
    bool Write(const uint8_t* data, size_t n);
    bool Finish();
    uint64_t CodedBytes() const { return coded_; }
    int CodeError() const { return codeError_; }

    struct Piece {
        std::vector<uint8_t> coded;
        uint32_t adler = 1;
        uint64_t length = 0;
        int error = 0;
    };

private:
    bool Submit(bool last);
    bool WriteOldest();
    bool Put(const uint8_t* data, size_t n);

    BlockWriter& out_;
    size_t pieceBytes_;
    int workers_;
    std::vector<uint8_t> current_;
    struct Job {
        std::future<Piece> result;
        std::thread thread;
    };
    std::deque<Job> inFlight_;
    uint32_t adler_ = 1;
    uint64_t coded_ = 0;
    int codeError_ = 0;
    bool failed_ = false;
};

}  // namespace orvane::detail
