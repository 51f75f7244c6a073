// Writing and checked reading of the stream between the HDF5 reader process and the program.
#include "filetypes/H5Stream.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "filetypes/FileBytes.h"
#include "filetypes/InputCheck.h"
#include "filetypes/_4SightModelReader.h"

namespace orvane {
namespace {

using Model = _4SightFile::Model;
using Measurement = _4SightFile::Measurement;

// Every stream opens with these four bytes and closes with the next four; ReadH5Stream rejects a
// stream unless both match byte for byte.
constexpr char kStartMarker[4] = {'O', 'H', '5', 'S'};
constexpr char kEndMarker[4] = {'O', 'H', '5', 'E'};
// ReadModel checks the declared number of measurements against this before it parses any of them.
constexpr uint32_t kLargestMeasurementCount = 65536;
// All strings of a model together; far beyond any real file, small enough to hold.
constexpr uint64_t kLargestModelBytes = uint64_t{64} << 20;
// Data is read in slices of whole rows of about this size, so that progress can follow.
constexpr size_t kSliceBytes = size_t{1} << 20;

// Writes at most 1 GiB per call and loops until everything is out, retrying on EINTR; any other
// failure or a zero-byte write returns false, and the caller cannot tell how much already went
// out.
bool WriteAll(int fd, const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t n = ::write(fd, p, std::min<size_t>(size, size_t{1} << 30));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Byte order is fixed, whatever the host: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Two's complement through the cast: -1 goes out as FF FF FF FF, and FieldReader::I32 turns it
// back into -1.
void PutI32(std::string& out, int32_t v) {
    PutU32(out, static_cast<uint32_t>(v));
}
// The raw bit pattern is sent, so NaN and infinities arrive unchanged.
void PutF32(std::string& out, float v) {
    PutU32(out, std::bit_cast<uint32_t>(v));
}
void PutString(std::string& out, const std::string& text) {
    PutU32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// Nine bytes: the marker, the version and the result byte.
std::string Header(bool fileRead) {
    std::string out(kStartMarker, 4);
    PutU32(out, kH5StreamVersion);
    out.push_back(fileRead ? 1 : 0);
    return out;
}

// The field order must match ReadModel and ReadMeasurement exactly. The reader fills only as many
// option strings as a fresh Measurement holds, so both sides depend on that count being the same.
std::string ModelBytes(const Model& model) {
    std::string out;
    PutString(out, model.fileVersion);
    PutString(out, model.date);
    PutString(out, model.schemaUrl);
    PutI32(out, model.measurementCount);
    PutU32(out, static_cast<uint32_t>(model.measurements.size()));
    for (const Measurement& m : model.measurements) {
        for (const std::string* s : {&m.title, &m.date, &m.guid, &m.note}) PutString(out, *s);
        for (const std::string& option : m.options) PutString(out, option);
        PutString(out, m.heightUnits);
        PutF32(out, m.aspect);
        PutString(out, m.xpix);
        PutString(out, m.wavelength);
        PutF32(out, m.wedge);
        PutString(out, m.lutType);
        PutI32(out, m.rows);
        PutI32(out, m.cols);
    }
    return out;
}

// On a little-endian host the array already has the stream's byte order and goes out as it is.
// Otherwise the values are swapped in slices of 262144, so the extra memory stays at 1 MiB.
bool WriteFloats(int fd, const float* data, size_t count) {
    if constexpr (std::endian::native == std::endian::little) {
        return WriteAll(fd, data, count * sizeof(float));
    } else {
        std::vector<uint32_t> slice;
        for (size_t done = 0; done < count;) {
            size_t n = std::min(count - done, kSliceBytes / 4);
            slice.resize(n);
            for (size_t i = 0; i < n; ++i)
                slice[i] = __builtin_bswap32(std::bit_cast<uint32_t>(data[done + i]));
            if (!WriteAll(fd, slice.data(), n * 4)) return false;
            done += n;
        }
        return true;
    }
}

// Reads the fields of a stream, counting the string bytes of the model against its budget.
class FieldReader {
public:
    explicit FieldReader(H5StreamSource& in) : in_(in) {}
    bool Marker(const char (&expected)[4]) {
        char bytes[4];
        return in_.Read(bytes, 4) && std::memcmp(bytes, expected, 4) == 0;
    }
    bool U8(uint8_t& v) { return in_.Read(&v, 1); }
    bool U32(uint32_t& v) {
        unsigned char b[4];
        if (!in_.Read(b, 4)) return false;
        v = LoadU32LE(b);
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool F32(float& v) {
        uint32_t u = 0;
        if (!U32(u)) return false;
        v = std::bit_cast<float>(u);
        return true;
    }
    // The byte count is charged to the model's budget before anything is allocated or read. The
    // limit is tested as a subtraction, so it cannot overflow: with 64 MiB less 10 bytes already
    // used, a declared 11 fails.
    bool String(std::string& text) {
        uint32_t size = 0;
        if (!U32(size) || size > k4SightLargestString || size > kLargestModelBytes - modelBytes_)
            return false;
        modelBytes_ += size;
        text.resize(size);
        return size == 0 || in_.Read(text.data(), size);
    }

private:
    H5StreamSource& in_;
    uint64_t modelBytes_ = 0;
};

// rows and cols go through locals so that negative values are rejected before they reach the
// measurement.
bool ReadMeasurement(FieldReader& f, Measurement& m) {
    for (std::string* s : {&m.title, &m.date, &m.guid, &m.note})
        if (!f.String(*s)) return false;
    for (std::string& option : m.options)
        if (!f.String(option)) return false;
    int32_t rows = 0, cols = 0;
    if (!f.String(m.heightUnits) || !f.F32(m.aspect) || !f.String(m.xpix) ||
        !f.String(m.wavelength) || !f.F32(m.wedge) || !f.String(m.lutType) || !f.I32(rows) ||
        !f.I32(cols) || rows < 0 || cols < 0)
        return false;
    m.rows = rows;
    m.cols = cols;
    return true;
}

// The declared measurementCount is stored as sent and never compared with the number of
// measurements actually read.
bool ReadModel(FieldReader& f, Model& model) {
    uint32_t count = 0;
    int32_t declared = 0;
    if (!f.String(model.fileVersion) || !f.String(model.date) || !f.String(model.schemaUrl) ||
        !f.I32(declared) || !f.U32(count) || count > kLargestMeasurementCount)
        return false;
    model.measurementCount = declared;
    model.measurements.clear();
    // Grown as the measurements really arrive, never sized from the declared count.
    for (uint32_t i = 0; i < count; ++i) {
        Measurement m;
        if (!ReadMeasurement(f, m)) return false;
        model.measurements.push_back(std::move(m));
    }
    return true;
}

// The grid must have exactly the first measurement's size and must pass GridFitsIn before
// LargeBuffer allocates anything.
bool ReadData(H5StreamSource& in, FieldReader& f, uint64_t largestDataBytes,
              H5StreamContent& content, const std::function<void(int row)>& onRow) {
    int32_t rows = 0, cols = 0;
    if (!f.I32(rows) || !f.I32(cols) || content.model.measurements.empty()) return false;
    const Measurement& first = content.model.measurements.front();
    if (rows != first.rows || cols != first.cols || !GridFitsIn(rows, cols, 4, largestDataBytes))
        return false;
    const size_t rowCount = static_cast<size_t>(rows), colCount = static_cast<size_t>(cols);
    content.data = LargeBuffer(rowCount * colCount * sizeof(float));
    if (!content.data) return false;
    content.rows = rows;
    content.cols = cols;
    const size_t rowBytes = colCount * sizeof(float);
    // Example: with 1000 columns a row is 4000 bytes, so a slice holds 262 rows; a row wider than
    // 1 MiB still makes a slice of one row.
    const size_t rowsPerSlice = std::max<size_t>(1, kSliceBytes / rowBytes);
    for (size_t r = 0; r < rowCount;) {
        size_t n = std::min(rowsPerSlice, rowCount - r);
        float* slice = content.data.As<float>() + r * colCount;
        if (!in.Read(slice, n * rowBytes)) return false;
        if constexpr (std::endian::native != std::endian::little) {
            for (size_t i = 0; i < n * colCount; ++i)
                slice[i] =
                    std::bit_cast<float>(__builtin_bswap32(std::bit_cast<uint32_t>(slice[i])));
        }
        // Rows are reported only once their whole slice has arrived, so progress can trail the
        // data by up to one slice.
        for (size_t k = 0; k < n; ++k)
            if (onRow) onRow(static_cast<int>(r + k));
        r += n;
    }
    return true;
}

}  // namespace

// The result byte 0 is followed directly by the end marker; ReadH5Stream accepts this and leaves
// fileRead false.
bool WriteH5StreamFailure(int fd) {
    std::string bytes = Header(false);
    bytes.append(kEndMarker, 4);
    return WriteAll(fd, bytes.data(), bytes.size());
}

bool WriteH5Stream(int fd, const Model& model, const float* data, int rows, int cols) {
    // If any condition fails, the hasData byte is 0 and the floats, rows and cols are all left
    // out.
    bool withData = data && !model.measurements.empty() && rows > 0 && cols > 0;
    std::string bytes = Header(true) + ModelBytes(model);
    bytes.push_back(withData ? 1 : 0);
    if (withData) {
        PutI32(bytes, rows);
        PutI32(bytes, cols);
    }
    // The floats go out straight from the caller's array, never through a copy of the stream.
    if (!WriteAll(fd, bytes.data(), bytes.size())) return false;
    // The count is multiplied in size_t so that the product of two ints cannot overflow int.
    if (withData && !WriteFloats(fd, data, static_cast<size_t>(rows) * static_cast<size_t>(cols)))
        return false;
    return WriteAll(fd, kEndMarker, 4);
}

bool ReadH5Stream(H5StreamSource& in, uint64_t largestDataBytes, H5StreamContent& content,
                  const std::function<void(int row)>& onRow) {
    // Clearing first means a failed call keeps nothing from an earlier stream.
    content = H5StreamContent();
    FieldReader f(in);
    uint32_t version = 0;
    uint8_t result = 0;
    // An unknown version, or a result byte other than 0 or 1, rejects the stream before any model
    // is read.
    if (!f.Marker(kStartMarker) || !f.U32(version) || version != kH5StreamVersion ||
        !f.U8(result) || result > 1)
        return false;
    if (result == 1) {
        uint8_t hasData = 0;
        if (!ReadModel(f, content.model) || !f.U8(hasData) || hasData > 1) return false;
        if (hasData == 1 && !ReadData(in, f, largestDataBytes, content, onRow)) return false;
    }
    // The end marker is required for both results. Bytes after it are not read here; ReadH5InChild
    // checks for them with AtEnd.
    if (!f.Marker(kEndMarker)) return false;
    content.fileRead = result == 1;
    return true;
}

}  // namespace orvane
