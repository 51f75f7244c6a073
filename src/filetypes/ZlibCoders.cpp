// ISA-L inflate and the piecewise parallel deflate of the zlib container.
#include "filetypes/ZlibCoders.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <system_error>

#include "filetypes/CompressedFile.h"

namespace orvane::detail {
namespace {

// igzip counts in uint32_t; larger requests go in pieces of this size.
constexpr size_t kMaxIsalChunk = size_t{1} << 30;

// Level 3 of igzip codes our height maps within a fraction of a percent of zlib's default
// level, at several times its speed; levels 1 and 2 are faster still but lose up to 1 %.
constexpr int kDeflateLevel = 3;
constexpr uint32_t kLevelBufferBytes = ISAL_DEF_LVL3_DEFAULT;

// The zlib header written before the pieces: deflate, 32 KiB window, "fast" level, no
// dictionary; (0x78 × 256 + 0x5E) is a multiple of 31.
constexpr uint8_t kZlibHeader[2] = {0x78, 0x5E};

}  // namespace

bool IsPlainZlibHeader(uint8_t cmf, uint8_t flg) {
    return cmf == 0x78 && (cmf * 256u + flg) % 31u == 0 && (flg & 0x20) == 0;
}

// ---------------------------------------------------------------------------------------------
// Inflate

struct FastInflater::State {
    inflate_state s;
};

FastInflater::FastInflater() : state_(std::make_unique<State>()) {
    isal_inflate_init(&state_->s);
    state_->s.crc_flag = ISAL_DEFLATE;
}

FastInflater::~FastInflater() = default;

FastInflater::Status FastInflater::Read(BlockReader& in, uint8_t* out, size_t n, size_t& produced) {
    inflate_state& s = state_->s;
    produced = 0;
    if (finished_) return Status::Finished;
    bool inputEnded = false;
    while (produced < n) {
        if (s.block_state == ISAL_BLOCK_FINISH) return EndOfStream(in);
        if (s.avail_in == 0 && !inputEnded) {
            const uint8_t* block = nullptr;
            size_t got = in.TakeBlock(block);
            if (got == 0 && in.Error()) return Status::IoError;
            // At the end of the file the decoder may still hold bits of the last blocks.
            inputEnded = got == 0;
            s.next_in = const_cast<uint8_t*>(block);
            s.avail_in = static_cast<uint32_t>(got);
        }
        const size_t want = std::min(n - produced, kMaxIsalChunk);
        s.next_out = out + produced;
        s.avail_out = static_cast<uint32_t>(want);
        const uint32_t inputBefore = s.avail_in;
        const int rc = isal_inflate(&s);
        const size_t made = want - s.avail_out;
        adler_ = isal_adler32(adler_, out + produced, made);
        produced += made;
        if (rc != ISAL_DECOMP_OK && rc != ISAL_END_INPUT && rc != ISAL_OUT_OVERFLOW)
            return Status::Abnormal;
        // Nothing taken and nothing given: the stream stops short of its end, or the decoder
        // is in a state it cannot leave.
        if (made == 0 && s.avail_in == inputBefore && s.block_state != ISAL_BLOCK_FINISH &&
            (inputEnded || s.avail_out > 0))
            return inputEnded ? Status::Starved : Status::Abnormal;
    }
    return s.block_state == ISAL_BLOCK_FINISH ? EndOfStream(in) : Status::More;
}

// The four bytes after the last block are the Adler-32, most significant first. The decoder
// has read whole bytes ahead into its bit buffer (past the padding bits of the last block's
// byte); the rest follow in the input.
FastInflater::Status FastInflater::EndOfStream(BlockReader& in) {
    inflate_state& s = state_->s;
    finished_ = true;
    uint8_t trailer[4];
    size_t have = 0;
    const int bits = std::max(s.read_in_length, 0);
    uint64_t ahead = s.read_in >> (bits % 8);
    for (int bytes = bits / 8; bytes > 0 && have < 4; --bytes, ahead >>= 8)
        trailer[have++] = static_cast<uint8_t>(ahead & 0xFF);
    for (; have < 4 && s.avail_in > 0; --s.avail_in) trailer[have++] = *s.next_in++;
    while (have < 4) {
        uint8_t byte = 0;
        if (!in.ReadByte(byte)) return in.Error() ? Status::IoError : Status::Abnormal;
        trailer[have++] = byte;
    }
    const uint32_t expected = (uint32_t{trailer[0]} << 24) | (uint32_t{trailer[1]} << 16) |
                              (uint32_t{trailer[2]} << 8) | trailer[3];
    return expected == adler_ ? Status::Finished : Status::Abnormal;
}

bool FastInflater::AtBlockBoundary() const {
    const inflate_state& s = state_->s;
    // Asked for a header without input, the decoder says it is reading one; with no bit and
    // no byte of it kept, it has read none.
    return s.avail_in == 0 && s.read_in_length == 0 && s.tmp_in_size == 0 &&
           s.tmp_out_valid == s.tmp_out_processed &&
           (s.block_state == ISAL_BLOCK_NEW_HDR || s.block_state == ISAL_BLOCK_HDR);
}

uint64_t FastInflater::PendingCodedBytes() const {
    return state_->s.avail_in + static_cast<uint64_t>(std::max<int>(state_->s.tmp_in_size, 0));
}

uint64_t FastInflater::HeldPayloadBytes() const {
    const inflate_state& s = state_->s;
    // Decoded bytes waiting in the decoder's own buffer, and a match or literals it has not
    // finished copying out.
    int64_t held = int64_t{s.tmp_out_valid} - s.tmp_out_processed;
    held += std::max(s.copy_overflow_length, 0) + std::max(s.write_overflow_len, 0) +
            (s.write_overflow_lits != 0 ? 4 : 0);
    return static_cast<uint64_t>(std::max<int64_t>(held, 0));
}

// ---------------------------------------------------------------------------------------------
// Deflate

namespace {

PieceDeflater::Piece CodePiece(std::vector<uint8_t> data, bool last) {
    PieceDeflater::Piece piece;
    piece.length = data.size();
    piece.adler = isal_adler32(1, data.data(), data.size());
    std::vector<uint8_t> levelBuffer(kLevelBufferBytes);
    isal_zstream z;
    isal_deflate_init(&z);
    z.level = kDeflateLevel;
    z.level_buf = levelBuffer.data();
    z.level_buf_size = kLevelBufferBytes;
    z.gzip_flag = IGZIP_DEFLATE;
    // Incompressible data grows by a few bytes per stored block; the buffer grows if needed.
    piece.coded.resize(data.size() + data.size() / 64 + 1024);
    size_t at = 0;
    size_t written = 0;
    for (;;) {
        const size_t take = std::min(data.size() - at, kMaxIsalChunk);
        z.next_in = data.data() + at;
        z.avail_in = static_cast<uint32_t>(take);
        z.end_of_stream = last && at + take == data.size() ? 1 : 0;
        // A full flush is asked only with the piece's last input.
        z.flush = !last && at + take == data.size() ? FULL_FLUSH : NO_FLUSH;
        for (;;) {
            if (piece.coded.size() - written < 64) piece.coded.resize(piece.coded.size() * 2);
            const size_t room = std::min(piece.coded.size() - written, kMaxIsalChunk);
            z.next_out = piece.coded.data() + written;
            z.avail_out = static_cast<uint32_t>(room);
            const int rc = isal_deflate(&z);
            written += room - z.avail_out;
            if (rc != COMP_OK) {
                piece.error = rc;
                return piece;
            }
            const bool ended = z.end_of_stream ? z.internal_state.state == ZSTATE_END
                                               : z.avail_in == 0 && z.avail_out > 0;
            if (ended) break;
        }
        at += take;
        if (at == data.size()) break;
    }
    piece.coded.resize(written);
    // Behind the full flush's empty stored block, one more marks the boundary for readers.
    if (!last && written >= 4 && std::equal(kPieceMark, kPieceMark + 4, piece.coded.end() - 4))
        piece.coded.insert(piece.coded.end(), kPieceMark + 4, kPieceMark + 9);
    return piece;
}

void PutBe32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

PieceDeflater::PieceDeflater(BlockWriter& out, size_t pieceBytes, int workers)
    : out_(out), pieceBytes_(std::max<size_t>(pieceBytes, 1)), workers_(std::max(workers, 1)) {}

PieceDeflater::~PieceDeflater() {
    // Pieces still being coded finish before their buffers go.
    for (Job& job : inFlight_)
        if (job.thread.joinable()) job.thread.join();
}

bool PieceDeflater::Put(const uint8_t* data, size_t n) {
    if (!out_.Write(data, n)) {
        failed_ = true;
        return false;
    }
    coded_ += n;
    return true;
}

bool PieceDeflater::Start() {
    current_.reserve(pieceBytes_);
    return Put(kZlibHeader, sizeof kZlibHeader);
}

bool PieceDeflater::WriteOldest() {
    Piece piece = inFlight_.front().result.get();
    if (inFlight_.front().thread.joinable()) inFlight_.front().thread.join();
    inFlight_.pop_front();
    if (failed_) return false;
    if (piece.error != 0) {
        codeError_ = piece.error;
        failed_ = true;
        return false;
    }
    adler_ = static_cast<uint32_t>(
        adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.length)));
    return Put(piece.coded.data(), piece.coded.size());
}

bool PieceDeflater::Submit(bool last) {
    while (static_cast<int>(inFlight_.size()) >= workers_)
        if (!WriteOldest()) return false;
    std::vector<uint8_t> data;
    data.swap(current_);
    if (!last) current_.reserve(pieceBytes_);
    auto task = std::make_shared<std::packaged_task<Piece()>>(
        [data = std::move(data), last]() mutable { return CodePiece(std::move(data), last); });
    Job job{task->get_future(), {}};
    // The last piece (and every piece without helpers, or when no thread can be had) is coded
    // on this thread.
    if (!last && workers_ > 1) {
        try {
            job.thread = std::thread([task] { (*task)(); });
        } catch (const std::system_error&) {
        }
    }
    if (!job.thread.joinable()) (*task)();
    inFlight_.push_back(std::move(job));
    return true;
}

bool PieceDeflater::Write(const uint8_t* data, size_t n) {
    if (failed_) return false;
    while (n > 0) {
        const size_t take = std::min(n, pieceBytes_ - current_.size());
        current_.insert(current_.end(), data, data + take);
        data += take;
        n -= take;
        if (current_.size() == pieceBytes_ && !Submit(false)) return false;
    }
    return true;
}

bool PieceDeflater::Finish() {
    if (failed_ || !Submit(true)) return false;
    while (!inFlight_.empty())
        if (!WriteOldest()) return false;
    uint8_t trailer[4];
    PutBe32(trailer, adler_);
    return Put(trailer, sizeof trailer);
}

}  // namespace orvane::detail
