// The zlib container "**++AMJC": opening, reading through the fast inflater or zlib, and
// writing through the piece deflater.
#include "filetypes/CompressedFile.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "filetypes/ZlibCoders.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ParallelRows.h"

namespace orvane {
namespace {

// zlib counts in unsigned int; larger requests are fed in pieces of this size.
constexpr size_t kMaxZlibChunk = static_cast<size_t>(UINT_MAX) & ~static_cast<size_t>(0xFFFF);

// Deflate's largest expansion: a 258-byte match coded in as little as two bits gives at most
// 1032 payload bytes per coded byte. The slack covers bits inflate already holds and a match
// it has not finished copying out.
constexpr uint64_t kDeflateMaxRatio = 1032;
constexpr uint64_t kInflateSlackBytes = 16;

void PutLe32(uint8_t* out, uint64_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

uint32_t GetLe32(const uint8_t* in) {
    return uint32_t{in[0]} | (uint32_t{in[1]} << 8) | (uint32_t{in[2]} << 16) |
           (uint32_t{in[3]} << 24);
}

}  // namespace

// The zlib stream that reads what the fast inflater does not: kept apart so that callers of
// the container see nothing of zlib.
struct CZLIBFile::ZlibState {
    z_stream stream{};
};

CZLIBFile::CZLIBFile(size_t pieceBytes, int workers)
    : pieceBytes_(pieceBytes),
      workers_(workers > 0 ? workers : RowWorkerCount()),
      zlib_(std::make_unique<ZlibState>()) {}

CZLIBFile::~CZLIBFile() {
    Release();
}

void CZLIBFile::Release() {
    if (mode_ == Mode::Reading) inflateEnd(&zlib_->stream);
    mode_ = Mode::Closed;
    fast_.reset();
    pieces_.reset();
    in_.Close();
    out_.Abandon();
}

bool CZLIBFile::OpenRead(const std::string& path) {
    Release();
    failed_ = ended_ = false;
    payloadLength_ = codedLength_ = 0;
    readByZlib_ = false;
    if (!in_.Open(path)) return false;
    path_ = path;
    uint8_t header[kContainerHeaderSize] = {};
    // A header cut short leaves no coded bytes: the payload is simply empty.
    in_.Read(header, sizeof header);
    headerPayloadLength_ = GetLe32(header + 8);
    headerCodedLength_ = GetLe32(header + 12);
    zlib_->stream = z_stream{};
    int rc = inflateInit(&zlib_->stream);
    if (rc != Z_OK) {
        ShowMessage(Format("Open stream error: %d", rc));
        in_.Close();
        return false;
    }
    mode_ = Mode::Reading;
    uint8_t zlibHeader[2];
    if (in_.Read(zlibHeader, 2) == 2 && detail::IsPlainZlibHeader(zlibHeader[0], zlibHeader[1]))
        fast_ = std::make_unique<detail::FastInflater>();
    else
        in_.Rewind(kContainerHeaderSize);
    return true;
}

size_t CZLIBFile::Read(void* buffer, size_t n) {
    if (mode_ != Mode::Reading || ended_ || failed_) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    if (fast_) {
        const auto status = fast_->Read(in_, out, n, done);
        payloadLength_ += done;
        switch (status) {
            case detail::FastInflater::Status::More:
                return done;
            case detail::FastInflater::Status::Finished:
                ended_ = true;
                fast_.reset();
                return done;
            case detail::FastInflater::Status::IoError:
                failed_ = true;
                return done;
            case detail::FastInflater::Status::Starved:
                // A read held short of a piece boundary stops there; otherwise the file ends
                // before its stream does, which zlib judges.
                if (in_.AtLimit()) return done;
                [[fallthrough]];
            case detail::FastInflater::Status::Abnormal:
                fast_.reset();
                if (!ReadAgainWithZlib()) return done;
                break;
        }
    }
    const size_t more = ZlibRead(out + done, n - done);
    payloadLength_ += more;
    return done + more;
}

// zlib takes over a stream the fast inflater could not end cleanly: it inflates the stream
// from its start again, passes over the payload already delivered, and goes on from there, so
// that a damaged stream ends (or fails, with zlib's message) where zlib alone would end it.
bool CZLIBFile::ReadAgainWithZlib() {
    readByZlib_ = true;
    in_.SetLimit(UINT64_MAX);
    if (!in_.Rewind(kContainerHeaderSize)) {
        failed_ = true;
        return false;
    }
    std::vector<uint8_t> scratch(static_cast<size_t>(std::min<uint64_t>(payloadLength_, 65536)));
    for (uint64_t skip = payloadLength_; skip > 0;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(skip, scratch.size()));
        const size_t got = ZlibRead(scratch.data(), want);
        skip -= got;
        if (got < want) return false;
    }
    return !ended_ && !failed_;
}

size_t CZLIBFile::ZlibRead(uint8_t* out, size_t n) {
    z_stream& z = zlib_->stream;
    size_t done = 0;
    while (done < n && !ended_ && !failed_) {
        if (z.avail_in == 0) {
            const uint8_t* block = nullptr;
            size_t got = in_.TakeBlock(block);
            if (got == 0 && in_.Error()) {
                failed_ = true;
                break;
            }
            z.next_in = const_cast<Bytef*>(block);
            z.avail_in = static_cast<uInt>(got);
        }
        size_t want = std::min(n - done, kMaxZlibChunk);
        uInt inputBefore = z.avail_in;
        z.next_out = out + done;
        z.avail_out = static_cast<uInt>(want);
        int rc = inflate(&z, Z_NO_FLUSH);
        size_t produced = want - z.avail_out;
        done += produced;
        if (rc == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) {
            ShowMessage(Format("read error: %d", rc == Z_NEED_DICT ? Z_DATA_ERROR : rc));
            failed_ = true;
            break;
        }
        // Neither input taken nor output given: the coded data ends before the stream does.
        if (produced == 0 && z.avail_in == inputBefore) {
            ended_ = true;
            break;
        }
    }
    return done;
}

uint64_t CZLIBFile::MaxPayloadRemaining() const {
    if (mode_ != Mode::Reading || ended_ || failed_) return 0;
    uint64_t coded =
        in_.Remaining() + (fast_ ? fast_->PendingCodedBytes() : zlib_->stream.avail_in);
    uint64_t bound = (coded + kInflateSlackBytes) * kDeflateMaxRatio;
    return fast_ ? bound + fast_->HeldPayloadBytes() : bound;
}

bool CZLIBFile::OpenWrite(const std::string& path) {
    Release();
    failed_ = ended_ = false;
    payloadLength_ = codedLength_ = 0;
    if (!out_.Create(path)) return false;
    uint8_t header[kContainerHeaderSize] = {};
    std::memcpy(header, kZlibSignature, 8);
    pieces_ = std::make_unique<detail::PieceDeflater>(out_, pieceBytes_, workers_);
    if (!out_.Write(header, sizeof header) || !pieces_->Start()) {
        Release();
        return false;
    }
    mode_ = Mode::Writing;
    return true;
}

bool CZLIBFile::Write(const void* buffer, size_t n) {
    if (mode_ != Mode::Writing || failed_) return false;
    if (!pieces_->Write(static_cast<const uint8_t*>(buffer), n)) {
        if (pieces_->CodeError() != 0) ShowMessage(Format("write error: %d", pieces_->CodeError()));
        failed_ = true;
        return false;
    }
    payloadLength_ += n;
    return true;
}

bool CZLIBFile::Close() {
    if (mode_ == Mode::Reading) {
        int rc = inflateEnd(&zlib_->stream);
        mode_ = Mode::Closed;
        fast_.reset();
        in_.Close();
        if (rc != Z_OK) {
            ShowMessage(Format("Close stream error: %d", rc));
            return false;
        }
        return true;
    }
    if (mode_ != Mode::Writing) return false;
    if (failed_ || !pieces_->Finish()) {
        if (!failed_ && pieces_->CodeError() != 0)
            ShowMessage(Format("compression error: %d", pieces_->CodeError()));
        Release();
        return false;
    }
    codedLength_ = pieces_->CodedBytes();
    pieces_.reset();
    mode_ = Mode::Closed;
    // Both lengths are 32-bit fields; readers do not check them, so a payload past 4 GiB
    // keeps only the low 32 bits.
    uint8_t lengths[8];
    PutLe32(lengths, payloadLength_);
    PutLe32(lengths + 4, codedLength_);
    bool ok = out_.WriteAt(8, lengths, sizeof lengths);
    ok = out_.Close() && ok;
    return ok;
}

}  // namespace orvane
