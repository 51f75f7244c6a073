// Bounded plain-file reading and writing and whole-row byte swapping.
#include "filetypes/FileBytes.h"

#include <sys/stat.h>

#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ReadableFile.h"

namespace orvane {

// On a big-endian host the values are already native, so the call returns at once; otherwise each
// value is byte-reversed in place, so 0x11223344 becomes 0x44332211. A count of zero touches
// nothing.
void BigEndianToNative32(uint32_t* values, size_t count) {
    if constexpr (std::endian::native == std::endian::big) return;
    for (size_t i = 0; i < count; ++i) values[i] = __builtin_bswap32(values[i]);
}

void BigEndianToNative16(uint16_t* values, size_t count) {
    if constexpr (std::endian::native == std::endian::big) return;
    for (size_t i = 0; i < count; ++i) values[i] = __builtin_bswap16(values[i]);
}

// This mirrors the big-endian case: only a big-endian host swaps here.
void LittleEndianToNative16(uint16_t* values, size_t count) {
    if constexpr (std::endian::native == std::endian::little) return;
    for (size_t i = 0; i < count; ++i) values[i] = __builtin_bswap16(values[i]);
}

BinaryFileReader::~BinaryFileReader() {
    if (file_) std::fclose(file_);
}

// Any file already held is closed and position and size are reset first, so a failed Open leaves
// Remaining() at 0 and every later Read or Skip fails.
bool BinaryFileReader::Open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = OpenRegularFileStream(path);
    position_ = size_ = 0;
    if (!file_) return false;
    struct stat st {};
    // fstat on the open stream checks the file that was actually opened, and its size becomes the
    // bound that Remaining() gives for every later read.
    if (::fstat(::fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    size_ = static_cast<uint64_t>(st.st_size);
    // Rows are read in large pieces; a bigger buffer only helps the small header reads.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    return true;
}

bool BinaryFileReader::Read(void* buffer, size_t n) {
    // A request past the known size fails before the file is touched, so a corrupt declared length
    // cannot read beyond the end. Zero bytes succeed without calling fread.
    if (!file_ || n > Remaining()) return false;
    if (n == 0) return true;
    size_t got = std::fread(buffer, 1, n, file_);
    // The position advances by what fread really delivered, so after a short read it still matches
    // the stream.
    position_ += got;
    return got == n;
}

bool BinaryFileReader::Skip(uint64_t n) {
    if (!file_ || n > Remaining()) return false;
    if (n == 0) return true;
    // This seeks to an absolute offset built from position_; the Remaining() check above keeps the
    // target inside the file.
    if (::fseeko(file_, static_cast<off_t>(position_ + n), SEEK_SET) != 0) return false;
    position_ += n;
    return true;
}

bool BinaryFileReader::ReadI16LE(int16_t& v) {
    unsigned char b[2];
    if (!Read(b, 2)) return false;
    // The unsigned value is reinterpreted as signed: the bytes FE FF give 0xFFFE and then -2.
    v = static_cast<int16_t>(LoadU16LE(b));
    return true;
}

bool BinaryFileReader::ReadU8(uint8_t& v) {
    return Read(&v, 1);
}

bool BinaryFileReader::ReadF32LE(float& v) {
    unsigned char b[4];
    if (!Read(b, 4)) return false;
    v = LoadF32LE(b);
    return true;
}

BinaryFileWriter::~BinaryFileWriter() {
    if (file_) std::fclose(file_);
}

bool BinaryFileWriter::Open(const std::string& path) {
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "wb");
    ok_ = file_ != nullptr;
    if (file_) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    return ok_;
}

bool BinaryFileWriter::Write(const void* data, size_t n) {
    if (!Ok()) return false;
    // Once a write falls short, ok_ stays false, so later writes do nothing and Close reports the
    // failure.
    if (n > 0 && std::fwrite(data, 1, n, file_) != n) ok_ = false;
    return ok_;
}

bool BinaryFileWriter::WriteI16LE(int16_t v) {
    unsigned char b[2];
    StoreU16LE(b, static_cast<uint16_t>(v));
    return Write(b, 2);
}

bool BinaryFileWriter::WriteF32LE(float v) {
    unsigned char b[4];
    StoreF32LE(b, v);
    return Write(b, 4);
}

bool BinaryFileWriter::Close() {
    if (!file_) return false;
    // Flushing before fclose makes a failure in buffered bytes count. A failed fclose also counts.
    // After this Ok() is false, and a second Close returns false.
    bool ok = ok_ && std::fflush(file_) == 0;
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    ok_ = ok;
    return ok;
}

void ShowUnexpectedEnd(const std::string& path) {
    ShowMessage(kUnexpectedEndOfFile);
    ShowCantRead(path);
}

void ShowCantRead(const std::string& path) {
    ShowMessage(Format("Can't read %s", path.c_str()));
}

void ShowCantSave(const std::string& path) {
    ShowMessage(Format("Can't save %s", path.c_str()));
}

}  // namespace orvane
