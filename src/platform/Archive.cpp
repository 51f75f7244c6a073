// Little-endian fields, counts and class-tagged objects in a memory archive.
#include "platform/Archive.h"

#include <bit>
#include <cstring>

namespace orvane {
namespace {

// Tag layout: 0 is a null pointer, 0xFFFF opens a new class record, the 0x8000 bit of a short tag
// marks a class reference, and 0x7FFF escapes to a 32-bit tag whose class bit is 0x80000000.
constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
// This caps the numbers handed out to classes and objects combined; both directions check it
// before taking a number.
constexpr uint32_t kMaxMapCount = 0x3FFFFFFEu;
// The same name-length limit is enforced when storing and when loading.
constexpr size_t kMaxClassNameLength = 64;

}  // namespace

void SerializableObject::Serialize(Archive& ar) {
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
}

Archive Archive::ForStoring(size_t initialCapacity) {
    Archive ar(Mode::Store);
    ar.out_.reserve(initialCapacity);
    return ar;
}

// Only a view is kept, so the caller's bytes must outlive the archive.
Archive Archive::ForLoading(std::string_view bytes) {
    Archive ar(Mode::Load);
    ar.in_ = bytes;
    return ar;
}

void Archive::NeedStoring() const {
    if (mode_ != Mode::Store)
        throw ArchiveError(ArchiveError::Cause::WrongMode, "archive is not storing");
}

// NeedLoading(0) checks only the mode; otherwise the length check runs before any read, so no
// reader indexes past the end.
void Archive::NeedLoading(size_t n) const {
    if (mode_ != Mode::Load)
        throw ArchiveError(ArchiveError::Cause::WrongMode, "archive is not loading");
    if (n > Remaining())
        throw ArchiveError(ArchiveError::Cause::EndOfFile, "unexpected end of archive");
}

void Archive::WriteU8(uint8_t v) {
    NeedStoring();
    out_.push_back(static_cast<char>(v));
}

// Little-endian order puts the low byte first: 0x1234 is written as 34 12.
void Archive::WriteU16(uint16_t v) {
    NeedStoring();
    out_.push_back(static_cast<char>(v & 0xFF));
    out_.push_back(static_cast<char>(v >> 8));
}

void Archive::WriteU32(uint32_t v) {
    NeedStoring();
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Archive::WriteI32(int32_t v) {
    WriteU32(static_cast<uint32_t>(v));
}

void Archive::WriteU64(uint64_t v) {
    NeedStoring();
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The raw bit pattern is stored, so NaN payloads and −0.0 come back unchanged.
void Archive::WriteF64(double v) {
    WriteU64(std::bit_cast<uint64_t>(v));
}

void Archive::WriteBytes(std::string_view bytes) {
    NeedStoring();
    out_.append(bytes);
}

uint8_t Archive::ReadU8() {
    NeedLoading(1);
    return static_cast<uint8_t>(in_[pos_++]);
}

// Each char is cast to uint8_t before shifting, which stops a negative char from sign-extending
// into the high bits.
uint16_t Archive::ReadU16() {
    NeedLoading(2);
    uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(in_[pos_]) |
                                       (static_cast<uint8_t>(in_[pos_ + 1]) << 8));
    pos_ += 2;
    return v;
}

uint32_t Archive::ReadU32() {
    NeedLoading(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return v;
}

int32_t Archive::ReadI32() {
    return static_cast<int32_t>(ReadU32());
}

uint64_t Archive::ReadU64() {
    NeedLoading(8);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += 8;
    return v;
}

double Archive::ReadF64() {
    return std::bit_cast<double>(ReadU64());
}

std::string Archive::ReadBytes(size_t n) {
    NeedLoading(n);
    std::string bytes(in_.substr(pos_, n));
    pos_ += n;
    return bytes;
}

// Counts escalate through widths: 70000 is written as FFFF and then a u32. Because 0xFFFF is
// itself the escape value, a count of exactly 0xFFFF takes the u32 path.
void Archive::WriteCount(uint64_t count) {
    if (count < 0xFFFF) {
        WriteU16(static_cast<uint16_t>(count));
        return;
    }
    WriteU16(0xFFFF);
    if (count < 0xFFFFFFFFu) {
        WriteU32(static_cast<uint32_t>(count));
        return;
    }
    WriteU32(0xFFFFFFFFu);
    WriteU64(count);
}

// The bound is checked after decoding and before returning, so an oversized count throws BadCount
// before the caller can allocate for it.
uint64_t Archive::ReadCount(uint64_t maxCount) {
    uint64_t count = ReadU16();
    if (count == 0xFFFF) {
        count = ReadU32();
        if (count == 0xFFFFFFFFu) count = ReadU64();
    }
    if (count > maxCount)
        throw ArchiveError(ArchiveError::Cause::BadCount, "count exceeds the archive's bytes");
    return count;
}

// Indices below 0x7FFF fit in 15 bits next to the class bit, so class 5 becomes 0x8005; larger
// indices use the 0x7FFF escape and a u32.
void Archive::WriteTag(uint32_t index, bool isClass) {
    if (index < kBigObjectTag) {
        WriteU16(static_cast<uint16_t>(isClass ? (kClassTag | index) : index));
    } else {
        WriteU16(kBigObjectTag);
        WriteU32(isClass ? (kBigClassTag | index) : index);
    }
}

void Archive::WriteObject(const SerializableObject* object) {
    NeedStoring();
    if (!object) {
        WriteU16(kNullTag);
        return;
    }
    if (mapCount_ >= kMaxMapCount)
        throw ArchiveError(ArchiveError::Cause::BadIndex, "too many objects in one archive");
    std::string_view name = object->ClassName();
    const std::pair<std::string, uint32_t>* known = nullptr;
    // The class list is searched linearly; each name is added at most once, so at most one entry
    // matches.
    for (const auto& entry : storedClasses_)
        if (entry.first == name) known = &entry;
    if (known) {
        WriteTag(known->second, true);
    } else {
        if (name.size() > kMaxClassNameLength)
            throw ArchiveError(ArchiveError::Cause::BadClass, "class name too long");
        WriteU16(kNewClassTag);
        WriteU16(object->Schema());
        WriteU16(static_cast<uint16_t>(name.size()));
        WriteBytes(name);
        // The new class takes the current number, and the object then takes the next one.
        storedClasses_.emplace_back(std::string(name), mapCount_++);
    }
    ++mapCount_;  // the object's own number
    // The object's fields follow its tag, and any nested WriteObject calls inside Store take the
    // numbers that come after.
    object->Store(*this);
}

std::unique_ptr<SerializableObject> Archive::ReadObject(std::span<const ArchiveClass> accepted) {
    NeedLoading(0);
    uint16_t tag = ReadU16();
    if (tag == kNullTag) return nullptr;

    std::string name;
    if (tag == kNewClassTag) {
        uint16_t schema = ReadU16();
        uint16_t length = ReadU16();
        if (length == 0 || length > kMaxClassNameLength)
            throw ArchiveError(ArchiveError::Cause::BadClass, "bad class name length");
        std::string stored = ReadBytes(length);
        const ArchiveClass* cls = nullptr;
        for (const ArchiveClass& c : accepted)
            if (stored == c.name) cls = &c;
        if (!cls) throw ArchiveError(ArchiveError::Cause::BadClass, "unknown class " + stored);
        if (schema != cls->schema)
            throw ArchiveError(ArchiveError::Cause::BadSchema, "bad schema for " + stored);
        if (mapCount_ >= kMaxMapCount)
            throw ArchiveError(ArchiveError::Cause::BadIndex, "too many objects in one archive");
        // A class's entry holds its position in loadedNames_, while object entries hold −1, so a
        // tag that points at an object fails the check below.
        loaded_.push_back(static_cast<int32_t>(loadedNames_.size()));
        loadedNames_.push_back(stored);
        ++mapCount_;
        name = std::move(stored);
    } else {
        // A short tag's 0x8000 bit is moved up to 0x80000000, so both forms are tested the same
        // way: 0x8003 becomes 0x80000003, which is class index 3.
        uint32_t full = tag == kBigObjectTag
                            ? ReadU32()
                            : (static_cast<uint32_t>(tag & kClassTag) << 16) | (tag & 0x7FFFu);
        if (!(full & kBigClassTag))
            throw ArchiveError(ArchiveError::Cause::BadIndex, "reference to an earlier object");
        uint32_t index = full & ~kBigClassTag;
        // Indices are 1-based into loaded_, so 0 and anything past the entries read so far are
        // rejected.
        if (index == 0 || index > loaded_.size() || loaded_[index - 1] < 0)
            throw ArchiveError(ArchiveError::Cause::BadClass, "class tag names no class");
        name = loadedNames_[static_cast<size_t>(loaded_[index - 1])];
    }

    // This second lookup also applies to classes named by reference, so a class accepted in an
    // earlier call can still be refused by a narrower `accepted` list.
    const ArchiveClass* cls = nullptr;
    for (const ArchiveClass& c : accepted)
        if (name == c.name) cls = &c;
    if (!cls) throw ArchiveError(ArchiveError::Cause::BadClass, "class not accepted here");
    if (mapCount_ >= kMaxMapCount)
        throw ArchiveError(ArchiveError::Cause::BadIndex, "too many objects in one archive");
    loaded_.push_back(-1);  // the object's own number
    ++mapCount_;
    // The object is created first and then reads its own fields, which follow the tag in the
    // stream.
    std::unique_ptr<SerializableObject> object = cls->create();
    object->Load(*this);
    return object;
}

}  // namespace orvane
