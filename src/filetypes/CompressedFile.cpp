// The container streams: zlib (read and write), adaptive Huffman and LZW (read only),
// uncompressed payloads, and the choice among them by signature.
#include "filetypes/CompressedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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
}

bool BlockReader::Refill() {
    next_ = end_ = 0;
    if (fd_ < 0 || fileRemaining_ == 0 || error_) return false;
    size_t want = static_cast<size_t>(std::min<uint64_t>(kStreamBufferSize, fileRemaining_));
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
    if (!in_.Open(path)) return false;
    uint8_t header[kContainerHeaderSize];
    // A header cut short leaves no coded bytes: the payload is simply empty.
    in_.Read(header, sizeof header);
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
