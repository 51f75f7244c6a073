// Reading and writing the BMP stream, with every declared size checked before allocation.
#include "filetypes/BmpStream.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "filetypes/InputCheck.h"

namespace orvane {
namespace {

constexpr size_t kFileHeaderBytes = 14;
// Same little-endian order as GetU32 below: 54 is stored as the bytes 36 00 00 00.
constexpr size_t kHeadersBytes = kFileHeaderBytes + BitmapInfoHeader::kBytes;  // 54

// Assembles a little-endian 32-bit value. For example, bytes 36 04 00 00 give 0x436 = 1078.
uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A short read counts as FileError only when the source recorded a system error. Otherwise the
// data simply ended early, which is OtherError.
BmpStatus ShortRead(const BmpByteSource& in) {
    return in.OsError() != 0 ? BmpStatus::FileError : BmpStatus::OtherError;
}

BmpStatus FailedWrite(const BmpByteSink& out) {
    return out.OsError() != 0 ? BmpStatus::FileError : BmpStatus::OtherError;
}

// A zero count returns true without calling Read, so an empty colour table or an empty piece needs
// no source call.
bool ReadExactly(BmpByteSource& in, void* buffer, size_t n) {
    return n == 0 || in.Read(buffer, n) == n;
}

// Reads and drops n bytes (a gap between the table and the bits, such as bit-field masks).
bool Skip(BmpByteSource& in, uint64_t n) {
    // Drops the bytes in 4096-byte chunks, so a gap of 10000 bytes takes reads of 4096, 4096 and
    // 1808.
    uint8_t scratch[4096];
    while (n > 0) {
        size_t step = n < sizeof scratch ? static_cast<size_t>(n) : sizeof scratch;
        if (in.Read(scratch, step) != step) return false;
        n -= step;
    }
    return true;
}

BmpStatus ReadInto(BmpByteSource& in, Dib& dib, ILongOperation& op) {
    uint8_t fileHeader[kFileHeaderBytes];
    size_t got = in.Read(fileHeader, kFileHeaderBytes);
    if (got != kFileHeaderBytes)
        return in.OsError() != 0 ? BmpStatus::FileError : BmpStatus::HeaderError;
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return BmpStatus::NotBitmap;
    uint32_t bitsOffset = GetU32(fileHeader + 10);

    uint8_t info[BitmapInfoHeader::kBytes];
    // Only the size field is read first, so that other header sizes are refused before the rest is
    // read as a 40-byte header.
    if (!ReadExactly(in, info, 4)) return ShortRead(in);
    if (GetU32(info) != BitmapInfoHeader::kBytes) return BmpStatus::NotWindowsBmp;
    if (!ReadExactly(in, info + 4, BitmapInfoHeader::kBytes - 4)) return ShortRead(in);
    BitmapInfoHeader header = BitmapInfoHeader::Decode(info);

    switch (CheckForeignHeader(header)) {
        case DibHeaderCheck::Ok:
            break;
        case DibHeaderCheck::NotWindowsBitmap:
            return BmpStatus::NotWindowsBmp;
        case DibHeaderCheck::Compressed:
            return BmpStatus::Compressed;
        case DibHeaderCheck::Invalid:
            return BmpStatus::OtherError;
    }
    // The bits start where the file header says; the colour table must fit before them and
    // everything announced must really be there before a byte is allocated.
    if (bitsOffset < kHeadersBytes) return BmpStatus::OtherError;
    // Example: an offset of 1078 leaves 1024 bytes before the bits, room for 256 four-byte
    // entries.
    uint64_t beforeBits = bitsOffset - kHeadersBytes;
    uint64_t entries = DeclaredTableEntries(header);
    if (!FitsIn(static_cast<int64_t>(entries), 4, beforeBits)) return BmpStatus::OtherError;
    uint64_t imageBytes = DeclaredImageBytes(header);
    uint64_t available = in.Remaining();
    // Comparing against available - beforeBits cannot wrap, because beforeBits <= available was
    // checked first.
    if (beforeBits > available || imageBytes > available - beforeBits) return BmpStatus::OtherError;

    try {
        // An allocation failure becomes OtherError instead of escaping to the caller.
        if (dib.AllocateForHeader(header) != DibHeaderCheck::Ok) return BmpStatus::OtherError;
    } catch (const std::bad_alloc&) {
        return BmpStatus::OtherError;
    }
    if (!ReadExactly(in, dib.ColorTable(), 4 * entries)) return ShortRead(in);
    // The part of the gap the table does not use, such as 32-bit bit-field masks, is read and
    // dropped.
    if (!Skip(in, beforeBits - 4 * entries)) return ShortRead(in);

    std::array<size_t, 10> pieces = BmpPieces(dib.ImageSize());
    uint8_t* bits = dib.Bits();
    for (int i = 0; i < 10; ++i) {
        // Reports 0, 11, 22 … 88 before pieces 0 to 8; nothing is reported before the last piece.
        if (i < 9) op.SetProgress(100 * i / 9);
        if (!ReadExactly(in, bits, pieces[i])) return ShortRead(in);
        bits += pieces[i];
    }
    if (header.height < 0) dib.FlipRows();
    return BmpStatus::Ok;
}

}  // namespace

// Example: 1003 bytes give nine pieces of 100 and a last piece of 103. Fewer than 10 bytes (say 7)
// give nine empty pieces and a last piece of 7.
std::array<size_t, 10> BmpPieces(size_t imageSize) {
    std::array<size_t, 10> pieces;
    pieces.fill(imageSize / 10);
    pieces[9] = imageSize - 9 * (imageSize / 10);
    return pieces;
}

BmpStatus ReadBmpStream(BmpByteSource& in, Dib& dib, ILongOperation& op) {
    // Reading goes into a fresh Dib, so the caller's bitmap is replaced only on success and
    // released on any failure.
    Dib result;
    BmpStatus status = ReadInto(in, result, op);
    if (status == BmpStatus::Ok)
        dib = std::move(result);
    else
        dib.Release();
    return status;
}

BmpStatus WriteBmpStream(BmpByteSink& out, const Dib& dib, ILongOperation& op) {
    // A bitmap without pixels would make a file that no reader (this one included) accepts.
    if (dib.IsEmpty() || dib.Width() == 0 || dib.Height() == 0) return BmpStatus::Empty;
    // Sizes are summed in 64 bits so that the check against the 32-bit file-size field cannot
    // overflow first.
    uint64_t tableBytes = 4 * uint64_t{dib.ColorTableSize()};
    uint64_t total = kHeadersBytes + tableBytes + dib.ImageSize();
    if (total > UINT32_MAX) return BmpStatus::OtherError;  // beyond what the size field holds

    uint8_t headers[kHeadersBytes] = {'B', 'M'};
    PutU32(headers + 2, static_cast<uint32_t>(total));
    PutU32(headers + 6, 0);
    // With 256 table entries the bits start at 54 + 1024 = 1078.
    PutU32(headers + 10, static_cast<uint32_t>(kHeadersBytes + tableBytes));
    dib.Header().Encode(headers + kFileHeaderBytes);
    if (!out.Write(headers, kHeadersBytes)) return FailedWrite(out);
    if (tableBytes != 0 && !out.Write(dib.ColorTable(), tableBytes)) return FailedWrite(out);

    std::array<size_t, 10> pieces = BmpPieces(dib.ImageSize());
    const uint8_t* bits = dib.Bits();
    for (int i = 0; i < 10; ++i) {
        if (i < 9) op.SetProgress(100 * i / 9);
        // Empty pieces are skipped, so the sink is never asked to write zero bytes.
        if (pieces[i] != 0 && !out.Write(bits, pieces[i])) return FailedWrite(out);
        bits += pieces[i];
    }
    return BmpStatus::Ok;
}

StdioByteSource::StdioByteSource(std::FILE* file) : file_(file) {
    struct stat st {};
    // If fstat fails or reports no size, size_ stays 0. Remaining then gives 0, and ReadInto
    // refuses any stream that announces a table or bits.
    if (::fstat(fileno(file), &st) == 0 && st.st_size > 0) {
        long at = std::ftell(file);
        size_ = static_cast<uint64_t>(st.st_size);
        // ftell returns -1 on failure; the position then counts from 0.
        position_ = at > 0 ? static_cast<uint64_t>(at) : 0;
    }
}

size_t StdioByteSource::Read(void* buffer, size_t n) {
    size_t got = std::fread(buffer, 1, n, file_);
    position_ += got;
    // EIO stands in when errno is 0, so a stream error still makes OsError non-zero and ShortRead
    // reports FileError.
    if (got != n && std::ferror(file_)) error_ = errno != 0 ? errno : EIO;
    return got;
}

bool StdioByteSink::Write(const void* buffer, size_t n) {
    // Cleared first so that an errno left over from earlier calls is not blamed for this write.
    errno = 0;
    if (std::fwrite(buffer, 1, n, file_) == n) return true;
    error_ = errno != 0 ? errno : EIO;
    return false;
}

bool CompressedByteSink::Write(const void* buffer, size_t n) {
    errno = 0;
    if (out_.Write(buffer, n)) return true;
    // error_ stays 0 when the container set no errno, and FailedWrite then reports OtherError.
    error_ = errno;
    return false;
}

}  // namespace orvane
