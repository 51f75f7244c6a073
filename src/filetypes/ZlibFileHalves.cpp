// The two-half read of the zlib container: a stream of our own pieces decoded by two threads,
// each from its own piece boundary.
#include "filetypes/CompressedFile.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "filetypes/ZlibCoders.h"

namespace orvane {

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

}  // namespace orvane
