// The container streams: zlib (read and write), adaptive Huffman and LZW (read only),
// uncompressed payloads, and the choice among them by signature.
#include "filetypes/CompressedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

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

// ---------------------------------------------------------------------------------------------
namespace detail {

BlockReader::~BlockReader() {
    Close();
}

bool BlockReader::Open(const std::string& path) {
    Close();
    error_ = false;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat st {};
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
    limit_ = UINT64_MAX;
}

bool BlockReader::Refill() {
    next_ = end_ = 0;
    if (fd_ < 0 || fileRemaining_ == 0 || error_) return false;
    const uint64_t at = fileSize_ - fileRemaining_;
    if (at >= limit_) return false;
    size_t want =
        static_cast<size_t>(std::min<uint64_t>({kStreamBufferSize, fileRemaining_, limit_ - at}));
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data(), want);
    } while (got < 0 && errno == EINTR);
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
    error_ = true;
    // A write that took no byte without an error number is a full device.
    if (osError_ == 0) osError_ = errno != 0 ? errno : ENOSPC;
}

bool BlockWriter::Flush() {
    if (fd_ < 0 || error_) return false;
    errno = 0;
    if (used_ > 0 && !WriteAll(fd_, buffer_.data(), used_)) Fail();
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
        if (used_ == buffer_.size() && !Flush()) return false;
    }
    return true;
}

bool BlockWriter::WriteAt(uint64_t offset, const void* data, size_t n) {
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

// ---------------------------------------------------------------------------------------------
// zlib

CZLIBFile::CZLIBFile(size_t pieceBytes, int workers)
    : pieceBytes_(pieceBytes), workers_(workers > 0 ? workers : RowWorkerCount()) {}

CZLIBFile::~CZLIBFile() {
    Release();
}

void CZLIBFile::Release() {
    if (mode_ == Mode::Reading) inflateEnd(&z_);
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
    z_ = z_stream{};
    int rc = inflateInit(&z_);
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

size_t CZLIBFile::ReadBuffer(void* buffer, size_t n, size_t step,
                             const std::function<void(size_t)>& done) {
    auto* out = static_cast<uint8_t*>(buffer);
    step = std::max<size_t>(step, 1);
    size_t at = 0;
    if (fast_ && !ended_ && !failed_ && workers_ >= 2 && n >= 4 * pieceBytes_) {
        const uint64_t before = payloadLength_;
        if (ReadHalves(out, n, step, done)) return n;
        at = static_cast<size_t>(payloadLength_ - before);
    }
    return ReadSteps(out, at, n, step, done);
}

namespace {

// The second half of a parallel read: the piece boundary it found, and its decoding.
struct SecondHalf {
    std::mutex mutex;
    std::condition_variable searched;
    bool searchDone = false;
    uint64_t start = 0;   // file offset where the piece begins (0: none found)
    uint64_t offset = 0;  // the piece's payload offset
    std::atomic<bool> cancel{false};
    bool decoded = false;
    bool finished = false;  // the stream ended with the buffer
    uint64_t length = 0;
    uint32_t adler = 1;
    detail::BlockReader in;
    std::unique_ptr<detail::FastInflater> inflater;

    // Says once where the second half starts (0: it does not).
    void Publish(uint64_t at, uint64_t payloadOffset) {
        {
            std::lock_guard lock(mutex);
            if (searchDone) return;
            start = at;
            offset = payloadOffset;
            searchDone = true;
        }
        searched.notify_all();
    }
};

// Finds the first piece mark at or after `from` and counts the marks from there to the end of
// the file; false when there is none or the file cannot be read.
bool FindMark(detail::BlockReader& in, uint64_t from, uint64_t& first, uint64_t& marks) {
    constexpr size_t kChunk = size_t{1} << 20;
    constexpr size_t kOverlap = sizeof detail::kPieceMark - 1;
    std::vector<uint8_t> chunk(kChunk + kOverlap);
    if (!in.Rewind(from)) return false;
    uint64_t base = from;  // file offset of chunk[0]
    size_t carried = 0;
    marks = 0;
    for (;;) {
        const size_t got = in.Read(chunk.data() + carried, kChunk);
        if (got == 0) return marks > 0 && !in.Error();
        const size_t size = carried + got;
        const uint8_t* at = chunk.data();
        const uint8_t* end = chunk.data() + size;
        while (const void* hit = ::memmem(at, static_cast<size_t>(end - at), detail::kPieceMark,
                                          sizeof detail::kPieceMark)) {
            const auto* h = static_cast<const uint8_t*>(hit);
            if (marks++ == 0) first = base + static_cast<uint64_t>(h - chunk.data());
            at = h + sizeof detail::kPieceMark;
        }
        // The last bytes may begin a mark that the next chunk completes (a mark found is never
        // carried, since its end lies past them).
        const size_t keep = std::min(kOverlap, size);
        const size_t keepFrom = std::max(static_cast<size_t>(at - chunk.data()), size - keep);
        carried = size - keepFrom;
        std::memmove(chunk.data(), chunk.data() + keepFrom, carried);
        base += keepFrom;
    }
}

}  // namespace

bool CZLIBFile::ReadHalves(uint8_t* out, size_t n, size_t step,
                           const std::function<void(size_t)>& done) {
    const uint64_t p0 = payloadLength_;
    // Our own files only: header lengths that agree with the file, pieces of this size, and
    // the buffer within the payload.
    if (in_.Size() != kContainerHeaderSize + uint64_t{headerCodedLength_} ||
        uint64_t{headerPayloadLength_} < p0 + n)
        return false;
    const uint64_t pieces = (uint64_t{headerPayloadLength_} + pieceBytes_ - 1) / pieceBytes_;
    const uint64_t from = in_.Position();
    // The second thread also searches and takes the page faults of its part: it gets less.
    const uint64_t searchFrom = from + (in_.Size() - from) * 9 / 16;

    auto half = std::make_shared<SecondHalf>();
    std::thread second;
    try {
        second = std::thread([half, out, n, p0, pieces, searchFrom, path = path_,
                              pieceBytes = uint64_t{pieceBytes_}] {
            SecondHalf& h = *half;
            try {
                uint64_t first = 0, marks = 0;
                if (!h.in.Open(path) || !FindMark(h.in, searchFrom, first, marks) ||
                    marks > pieces) {
                    h.Publish(0, 0);
                    return;
                }
                const uint64_t offset = (pieces - marks) * pieceBytes;
                if (offset <= p0 || offset >= p0 + n) {
                    h.Publish(0, 0);
                    return;
                }
                const uint64_t start = first + sizeof detail::kPieceMark;
                h.Publish(start, offset);
                if (!h.in.Rewind(start)) return;
                h.inflater = std::make_unique<detail::FastInflater>();
                uint8_t* region = out + (offset - p0);
                const size_t size = static_cast<size_t>(p0 + n - offset);
                constexpr size_t kStep = size_t{4} << 20;
                size_t at = 0;
                detail::FastInflater::Status status = detail::FastInflater::Status::More;
                while (at < size && status == detail::FastInflater::Status::More) {
                    if (h.cancel.load(std::memory_order_relaxed)) return;
                    size_t made = 0;
                    status = h.inflater->Read(h.in, region + at, std::min(kStep, size - at), made);
                    at += made;
                }
                h.finished = status == detail::FastInflater::Status::Finished;
                h.decoded =
                    at == size && (status == detail::FastInflater::Status::More || h.finished);
                h.length = at;
                h.adler = h.inflater->Adler();
            } catch (const std::bad_alloc&) {
                h.Publish(0, 0);
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    auto giveUp = [&] {
        half->cancel = true;
        second.join();
        in_.SetLimit(UINT64_MAX);
        return false;
    };

    // This thread decodes up to the boundary; it learns where that is before it comes near.
    constexpr uint64_t kNear = uint64_t{1} << 20;
    size_t at = 0, target = n;
    bool known = false;
    while (at < target) {
        if (!known) {
            std::unique_lock lock(half->mutex);
            if (!half->searchDone && in_.Position() + kNear >= searchFrom)
                half->searched.wait(lock, [&] { return half->searchDone; });
            if (half->searchDone) {
                known = true;
                if (half->start == 0) {
                    lock.unlock();
                    return giveUp();
                }
                target = static_cast<size_t>(half->offset - p0);
                lock.unlock();
                if (!in_.SetLimit(half->start)) return giveUp();
            }
        }
        const size_t stop = known ? target : std::min(target, at + step);
        const size_t want = std::min(step, stop - at);
        const size_t got = Read(out + at, want);
        at += got;
        if (got > 0) done(at);
        if (got < want || !fast_) return giveUp();
    }
    // Exactly the bytes before the boundary are out: the decoder must now stand at it, having
    // taken every coded byte up to it (the last block's end, the flush and the mark).
    using Status = detail::FastInflater::Status;
    uint8_t extra = 0;
    size_t made = 0;
    const Status status = fast_->Read(in_, &extra, 1, made);
    const bool atBoundary = status == Status::Starved && made == 0 && fast_->AtBlockBoundary() &&
                            in_.Position() == half->start;
    in_.SetLimit(UINT64_MAX);
    if (made == 1) {  // not a boundary after all: the byte is the buffer's next one
        out[at] = extra;
        payloadLength_ += 1;
        done(at + 1);
    }
    if (!atBoundary) {
        half->cancel = true;
        second.join();
        // The stream goes on in order from here, as Read would have gone on.
        if (status == Status::IoError) {
            failed_ = true;
        } else if (status == Status::Finished) {
            ended_ = true;
            fast_.reset();
        } else if (status == Status::Abnormal) {
            fast_.reset();
            ReadAgainWithZlib();
        }
        return false;
    }
    second.join();
    if (!half->decoded) return false;
    // The second half continues the stream: its decoder and its file position take over.
    half->inflater->SetAdler(static_cast<uint32_t>(
        adler32_combine(fast_->Adler(), half->adler, static_cast<z_off_t>(half->length))));
    fast_ = std::move(half->inflater);
    in_.Swap(half->in);
    payloadLength_ += half->length;
    if (half->finished) {
        ended_ = true;
        fast_.reset();
    }
    done(n);
    return true;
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
    size_t done = 0;
    while (done < n && !ended_ && !failed_) {
        if (z_.avail_in == 0) {
            const uint8_t* block = nullptr;
            size_t got = in_.TakeBlock(block);
            if (got == 0 && in_.Error()) {
                failed_ = true;
                break;
            }
            z_.next_in = const_cast<Bytef*>(block);
            z_.avail_in = static_cast<uInt>(got);
        }
        size_t want = std::min(n - done, kMaxZlibChunk);
        uInt inputBefore = z_.avail_in;
        z_.next_out = out + done;
        z_.avail_out = static_cast<uInt>(want);
        int rc = inflate(&z_, Z_NO_FLUSH);
        size_t produced = want - z_.avail_out;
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
        if (produced == 0 && z_.avail_in == inputBefore) {
            ended_ = true;
            break;
        }
    }
    return done;
}

uint64_t CZLIBFile::MaxPayloadRemaining() const {
    if (mode_ != Mode::Reading || ended_ || failed_) return 0;
    uint64_t coded = in_.Remaining() + (fast_ ? fast_->PendingCodedBytes() : z_.avail_in);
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
        int rc = inflateEnd(&z_);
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

// ---------------------------------------------------------------------------------------------
// Adaptive Huffman

namespace {

constexpr int kEndOfStream = 256;
constexpr int kEscape = 257;
constexpr int kSymbolCount = 258;
constexpr int kNodeCount = 2 * kSymbolCount - 1;  // 515
constexpr unsigned kMaxWeight = 32768;

}  // namespace

// The tree of the adaptive code: nodes kept in order of non-increasing weight, node 0 the
// root; the two children of an internal node sit at `child` and `child` + 1.
struct CHuffmanFile::Model {
    struct Node {
        unsigned weight = 0;
        int parent = -1;
        bool leaf = false;
        int child = 0;  // symbol of a leaf, first child of an internal node
    };
    std::array<Node, kNodeCount> nodes{};
    std::array<int, kSymbolCount> leafOf{};
    int nextFree = 0;

    Model() {
        leafOf.fill(-1);
        nodes[0] = {2, -1, false, 1};
        nodes[1] = {1, 0, true, kEndOfStream};
        nodes[2] = {1, 0, true, kEscape};
        leafOf[kEndOfStream] = 1;
        leafOf[kEscape] = 2;
        nextFree = 3;
    }

    void AddSymbol(int c) {
        int lightest = nextFree - 1;
        int copy = nextFree;
        int fresh = nextFree + 1;
        nextFree += 2;
        nodes[copy] = nodes[lightest];
        nodes[copy].parent = lightest;
        leafOf[nodes[copy].child] = copy;
        nodes[lightest].leaf = false;
        nodes[lightest].child = copy;
        nodes[fresh] = {0, lightest, true, c};
        leafOf[c] = fresh;
    }

    void Swap(int i, int j) {
        for (auto [from, to] : {std::pair{i, j}, std::pair{j, i}}) {
            const Node& n = nodes[from];
            if (n.leaf) {
                leafOf[n.child] = to;
            } else {
                nodes[n.child].parent = to;
                nodes[n.child + 1].parent = to;
            }
        }
        Node a = nodes[i];
        Node b = nodes[j];
        std::swap(a.parent, b.parent);
        nodes[i] = b;
        nodes[j] = a;
    }

    void Update(int c) {
        if (nodes[0].weight >= kMaxWeight) Rebuild();
        int current = leafOf[c];
        while (current != -1) {
            unsigned w = ++nodes[current].weight;
            int k = current;
            while (k > 1 && nodes[k - 1].weight < w) --k;
            if (k != current) {
                Swap(current, k);
                current = k;
            }
            current = nodes[current].parent;
        }
    }

    // Halves every leaf weight and rebuilds the internal nodes bottom-up, keeping the order
    // of non-increasing weights.
    void Rebuild() {
        int j = nextFree - 1;
        for (int i = nextFree - 1; i >= 0; --i) {
            if (nodes[i].leaf) {
                nodes[j] = nodes[i];
                nodes[j].weight = (nodes[j].weight + 1) / 2;
                --j;
            }
        }
        for (int i = nextFree - 2; j >= 0; i -= 2, --j) {
            unsigned w = nodes[i].weight + nodes[i + 1].weight;
            int k = j + 1;
            while (k < nextFree && w < nodes[k].weight) ++k;
            --k;
            std::memmove(&nodes[j], &nodes[j + 1], static_cast<size_t>(k - j) * sizeof(Node));
            nodes[k].weight = w;
            nodes[k].leaf = false;
            nodes[k].child = i;
        }
        for (int i = nextFree - 1; i >= 0; --i) {
            if (nodes[i].leaf) {
                leafOf[nodes[i].child] = i;
            } else {
                nodes[nodes[i].child].parent = i;
                nodes[nodes[i].child + 1].parent = i;
            }
        }
        nodes[0].parent = -1;
    }
};

CHuffmanFile::CHuffmanFile() = default;
CHuffmanFile::~CHuffmanFile() = default;

bool CHuffmanFile::OpenRead(const std::string& path) {
    if (!in_.Open(path)) return false;
    uint8_t header[kContainerHeaderSize];
    in_.Read(header, sizeof header);
    model_ = std::make_unique<Model>();
    mask_ = 0;
    tailBits_ = 0;
    ended_ = false;
    return true;
}

bool CHuffmanFile::Close() {
    in_.Close();
    model_.reset();
    ended_ = true;
    return true;
}

// The next coded bit, most significant first; past the end of the file a 1, until the tail
// allowance is used up.
bool CHuffmanFile::NextBit(int& bit) {
    if (mask_ == 0) {
        if (in_.ReadByte(byte_)) {
            mask_ = 0x80;
        } else {
            if (tailBits_ >= kHuffmanTailBits) return false;
            ++tailBits_;
            bit = 1;
            return true;
        }
    }
    bit = (byte_ & mask_) ? 1 : 0;
    mask_ >>= 1;
    return true;
}

size_t CHuffmanFile::Read(void* buffer, size_t n) {
    if (!model_ || ended_) return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    Model& m = *model_;
    size_t done = 0;
    while (done < n) {
        int node = 0;
        int bit = 0;
        while (!m.nodes[node].leaf) {
            if (!NextBit(bit)) {
                ended_ = true;
                return done;
            }
            node = m.nodes[node].child + bit;
        }
        int symbol = m.nodes[node].child;
        if (symbol == kEndOfStream) {
            ended_ = true;
            break;
        }
        if (symbol == kEscape) {
            int c = 0;
            for (int i = 0; i < 8; ++i) {
                if (!NextBit(bit)) {
                    ended_ = true;
                    return done;
                }
                c = (c << 1) | bit;
            }
            // A well-formed stream escapes only bytes not yet in the tree; a repeated escape is
            // decoded as the byte itself so that the tree can never outgrow its table.
            if (m.leafOf[c] == -1) m.AddSymbol(c);
            symbol = c;
        }
        out[done++] = static_cast<uint8_t>(symbol);
        m.Update(symbol);
    }
    return done;
}

uint64_t CHuffmanFile::MaxPayloadRemaining() const {
    if (!model_ || ended_) return 0;
    // Every symbol costs at least one bit (the root always has two children).
    uint64_t bitsInByte = 0;
    for (uint8_t m = mask_; m != 0; m >>= 1) ++bitsInByte;
    return in_.Remaining() * 8 + bitsInByte + (kHuffmanTailBits - tailBits_);
}

// ---------------------------------------------------------------------------------------------
// LZW and uncompressed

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

std::unique_ptr<CCompressedFile> CreateStreamForFile(const std::string& path) {
    if (path.empty()) return std::make_unique<CZLIBFile>();
    char signature[8] = {};
    size_t got = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
