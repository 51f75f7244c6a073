// Little-endian strings, transforms and fiducial group records over a container stream.
#include "filetypes/BinaryForms.h"

#include <bit>
#include <cstring>
#include <limits>

#include "filetypes/InputCheck.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// The smallest group record: empty name, hidden byte, point count, one point.
constexpr uint64_t kMinGroupRecordBytes = 4 + 1 + 4 + 16;
constexpr uint64_t kPointBytes = 16;

// Succeeds only when all n bytes arrive; a short read is a failure, never a partial value.
bool ReadExact(CCompressedFile& in, void* buffer, size_t n) {
    return in.Read(buffer, n) == n;
}

}  // namespace

bool WriteUInt8(CCompressedFile& out, uint8_t v) {
    return out.Write(&v, 1);
}

bool ReadUInt8(CCompressedFile& in, uint8_t& v) {
    return ReadExact(in, &v, 1);
}

// Two's complement through the unsigned value, least significant byte first, whatever the host's
// byte order: −2 is written FE FF FF FF.
bool WriteInt32(CCompressedFile& out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
    return out.Write(bytes, 4);
}

bool ReadInt32(CCompressedFile& in, int32_t& v) {
    uint8_t bytes[4];
    if (!ReadExact(in, bytes, 4)) return false;
    uint32_t u = 0;
    // Reassembles in the same order, so bytes 01 00 00 80 give 0x80000001, read back as
    // −2147483647.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    v = static_cast<int32_t>(u);
    return true;
}

bool WriteDouble(CCompressedFile& out, double v) {
    // The binary64 bit pattern is written like an integer: 1.0, whose pattern is
    // 0x3FF0000000000000, becomes 00 00 00 00 00 00 F0 3F.
    uint64_t bits = std::bit_cast<uint64_t>(v);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>((bits >> (8 * i)) & 0xFF);
    return out.Write(bytes, 8);
}

bool ReadDouble(CCompressedFile& in, double& v) {
    uint8_t bytes[8];
    if (!ReadExact(in, bytes, 8)) return false;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    v = std::bit_cast<double>(bits);
    return true;
}

bool WriteString(CCompressedFile& out, const std::string& text) {
    // A length above the largest int32 cannot be stored in the count, so nothing is written.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    if (!WriteInt32(out, static_cast<int32_t>(text.size()))) return false;
    // An empty string is just the count 0.
    return text.empty() || out.Write(text.data(), text.size());
}

bool ReadString(CCompressedFile& in, std::string& text, bool& present) {
    int32_t n = 0;
    if (!ReadInt32(in, n)) return false;
    // A zero or negative count reads as empty and consumes no further bytes.
    if (n <= 0) {
        text.clear();
        present = false;
        return true;
    }
    // The count is checked against what the stream can still deliver before the string is
    // allocated, so a corrupt count cannot force a huge allocation.
    if (!FitsIn(n, 1, in.MaxPayloadRemaining())) return false;
    std::string read(static_cast<size_t>(n), '\0');
    if (!ReadExact(in, read.data(), read.size())) return false;
    // The target is replaced only after every byte has arrived.
    text = std::move(read);
    present = true;
    return true;
}

bool ReadString(CCompressedFile& in, std::string& text) {
    bool present = false;
    return ReadString(in, text, present);
}

bool WriteTransform2D(CCompressedFile& out, const Transform2D& t) {
    for (double a : t.a)
        if (!WriteDouble(out, a)) return false;
    return WriteString(out, t.intrinsicUnits) && WriteString(out, t.xUnits) &&
           WriteDouble(out, t.xScale) && WriteString(out, t.yUnits) && WriteDouble(out, t.yScale);
}

bool ReadTransform2D(CCompressedFile& in, Transform2D& t) {
    // Starting from a copy of t keeps its fields that the stream does not carry, and t stays
    // untouched if any field fails.
    Transform2D read = t;
    for (double& a : read.a)
        if (!ReadDouble(in, a)) return false;
    if (!ReadString(in, read.intrinsicUnits) || !ReadString(in, read.xUnits) ||
        !ReadDouble(in, read.xScale) || !ReadString(in, read.yUnits) ||
        !ReadDouble(in, read.yScale))
        return false;
    // The inverse depends on the six coefficients just read, so it is recomputed before the result
    // is handed back.
    read.UpdateInverse();
    t = std::move(read);
    return true;
}

bool WriteTransform1D(CCompressedFile& out, const Transform1D& t) {
    return WriteString(out, t.intrinsicUnits) && WriteDouble(out, t.intrinsicScale) &&
           WriteString(out, t.interpUnits) && WriteDouble(out, t.interpretScale);
}

bool ReadTransform1D(CCompressedFile& in, Transform1D& t) {
    // Unlike the 2-D reader this starts from a default Transform1D rather than a copy of t.
    Transform1D read;
    if (!ReadString(in, read.intrinsicUnits) || !ReadDouble(in, read.intrinsicScale) ||
        !ReadString(in, read.interpUnits) || !ReadDouble(in, read.interpretScale))
        return false;
    t = std::move(read);
    return true;
}

bool WriteGroups(CCompressedFile& out, const std::vector<XYPointSet>& groups,
                 const std::vector<FiducialLabel>& labels) {
    // Groups without points are left out: a point count of 0 would make the file unreadable.
    int32_t written = 0;
    // The count must equal the records that follow, so it uses the same emptiness test as the loop
    // below.
    for (const XYPointSet& g : groups)
        if (!g.empty()) ++written;
    if (!WriteInt32(out, written)) return false;
    static const FiducialLabel kNoLabel;
    for (size_t i = 0; i < groups.size(); ++i) {
        const XYPointSet& points = groups[i];
        if (points.empty()) continue;
        // A record's point count is a signed 32-bit value, so a larger group fails the write.
        if (points.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
        // Labels are matched by the group's original index, so a skipped group drops its label
        // too: groups of 3, 0 and 2 points write count 2 with labels 0 and 2.
        const FiducialLabel& label = i < labels.size() ? labels[i] : kNoLabel;
        if (!WriteString(out, label.name) || !WriteUInt8(out, label.hidden ? 1 : 0) ||
            !WriteInt32(out, static_cast<int32_t>(points.size())))
            return false;
        for (const XYPoint& p : points)
            if (!WriteDouble(out, p.x) || !WriteDouble(out, p.y)) return false;
    }
    return true;
}

GroupReadError ReadGroups(CCompressedFile& in, std::vector<XYPointSet>& groups,
                          std::vector<FiducialLabel>& labels, int32_t minPoints) {
    // A failure of the stream's coder outranks the format error, since the coder has already
    // reported it.
    auto failure = [&in](GroupReadError e) { return in.Failed() ? GroupReadError::Stream : e; };
    int32_t count = 0;
    if (!ReadInt32(in, count)) return failure(GroupReadError::Count);
    // Each group needs at least 25 bytes when a point is required, else 9; 1000 groups with
    // minPoints 1 need at least 25000 bytes left.
    uint64_t minRecord = minPoints > 0 ? kMinGroupRecordBytes : kMinGroupRecordBytes - kPointBytes;
    if (count < 0) return failure(GroupReadError::Count);
    // More groups than the bytes left can hold fail as reading on would: at a group record.
    if (!FitsIn(count, minRecord, in.MaxPayloadRemaining())) return failure(GroupReadError::Group);

    // Records are read into local vectors so that a failure part way leaves the caller's groups
    // and labels untouched.
    std::vector<XYPointSet> readGroups(static_cast<size_t>(count));
    std::vector<FiducialLabel> readLabels(static_cast<size_t>(count));
    for (int32_t g = 0; g < count; ++g) {
        FiducialLabel& label = readLabels[static_cast<size_t>(g)];
        uint8_t hidden = 0;
        int32_t points = 0;
        // A negative point count is refused even when minPoints is 0 or below.
        if (!ReadString(in, label.name) || !ReadUInt8(in, hidden) || !ReadInt32(in, points) ||
            points < minPoints || points < 0)
            return failure(GroupReadError::Group);
        // More points than the bytes left can hold fail as reading on would: at a point.
        if (!FitsIn(points, kPointBytes, in.MaxPayloadRemaining()))
            return failure(GroupReadError::Coordinates);
        label.hidden = hidden != 0;
        XYPointSet& set = readGroups[static_cast<size_t>(g)];
        set.resize(static_cast<size_t>(points));
        for (XYPoint& p : set)
            if (!ReadDouble(in, p.x) || !ReadDouble(in, p.y))
                return failure(GroupReadError::Coordinates);
    }
    groups = std::move(readGroups);
    labels = std::move(readLabels);
    return GroupReadError::None;
}

// None and Stream map to the empty string: there is nothing to report, or the coder has shown its
// own message.
const char* GroupReadMessage(GroupReadError error) {
    switch (error) {
        case GroupReadError::Count:
            return "Corrupt number of fiducials.";
        case GroupReadError::Group:
            return "Error reading fiducial group.";
        case GroupReadError::Coordinates:
            return "Error reading fiducial coordinates.";
        case GroupReadError::None:
        case GroupReadError::Stream:
            break;
    }
    return "";
}

bool ReadGroupsShowingErrors(CCompressedFile& in, std::vector<XYPointSet>& groups,
                             std::vector<FiducialLabel>& labels) {
    GroupReadError error = ReadGroups(in, groups, labels, 1);
    if (error == GroupReadError::None) return true;
    const char* message = GroupReadMessage(error);
    // An empty text means no message is shown.
    if (*message) ShowMessage(message);
    return false;
}

}  // namespace orvane
