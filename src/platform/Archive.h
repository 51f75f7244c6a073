// The binary object archive of masks and paths: little-endian fields, counts and
// class-tagged objects with schema numbers, stored in and loaded from memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvane {

class Archive;

// Thrown by loading on damaged or hostile bytes, and by misuse (storing into a loading
// archive). Whoever started the load catches it and discards what was half read.
class ArchiveError : public std::runtime_error {
public:
    enum class Cause {
        EndOfFile,  // fewer bytes than the fields need
        BadCount,   // a count larger than the remaining bytes can hold
        BadClass,   // an unknown class name, or a class tag that names no class
        BadSchema,  // a known class stored with another schema number
        BadIndex,   // a reference to an object (back-references are not supported)
        WrongMode,  // storing into a loading archive or the reverse
    };
    ArchiveError(Cause cause, const std::string& what) : std::runtime_error(what), cause_(cause) {}
    Cause cause() const { return cause_; }

private:
    Cause cause_;
};

// Base of every object that can travel through an archive as a class-tagged object.
class SerializableObject {
public:
    virtual ~SerializableObject() = default;
    // The registered class name written in the class tag (at most 64 characters).
    virtual const char* ClassName() const = 0;
    virtual uint16_t Schema() const { return 1; }
    // Writes or reads the object's own fields (the class tag is the archive's business).
    virtual void Store(Archive& ar) const = 0;
    virtual void Load(Archive& ar) = 0;
    // Store or Load, as the archive's direction says.
    void Serialize(Archive& ar);
};

// One class a load accepts: the name and schema it must carry, and how to make an object.
struct ArchiveClass {
    const char* name;
    uint16_t schema;
    std::unique_ptr<SerializableObject> (*create)();
};

// An archive in one direction. Storing appends to a growable byte block; loading reads a
// byte block that the caller keeps alive. All values are little-endian. Loading throws
// ArchiveError on anything it cannot read; the archive is then unusable.
//
// Object format: a null object is the word 0. The first object of a class is preceded by
// the new-class tag 0xFFFF, the schema word, the name length word and the name; later objects
// of that class by 0x8000 | the class's index (0x7FFF and a 32-bit 0x80000000 | index once
// indices reach 0x7FFF). Classes and objects are numbered together from 1 in order of first
// appearance. Counts are a 16-bit word, or 0xFFFF and a 32-bit count from 65535 on (and
// 0xFFFFFFFF and a 64-bit count beyond 32 bits).
class Archive {
public:
    enum class Mode { Store, Load };

    static Archive ForStoring(size_t initialCapacity = 4096);
    static Archive ForLoading(std::string_view bytes);

    bool IsStoring() const { return mode_ == Mode::Store; }
    bool IsLoading() const { return mode_ == Mode::Load; }

    // Storing: the bytes written so far.
    const std::string& Bytes() const { return out_; }
    std::string TakeBytes() { return std::move(out_); }
    // Loading: bytes not yet read.
    size_t Remaining() const { return in_.size() - pos_; }

    void WriteU8(uint8_t v);
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v);
    void WriteU64(uint64_t v);
    void WriteF64(double v);
    void WriteBytes(std::string_view bytes);

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int32_t ReadI32();
    uint64_t ReadU64();
    double ReadF64();
    std::string ReadBytes(size_t n);

    // Stream forms of the above, for Serialize-style code.
    Archive& operator<<(int32_t v) {
        WriteI32(v);
        return *this;
    }
    Archive& operator<<(uint32_t v) {
        WriteU32(v);
        return *this;
    }
    Archive& operator<<(double v) {
        WriteF64(v);
        return *this;
    }
    Archive& operator>>(int32_t& v) {
        v = ReadI32();
        return *this;
    }
    Archive& operator>>(uint32_t& v) {
        v = ReadU32();
        return *this;
    }
    Archive& operator>>(double& v) {
        v = ReadF64();
        return *this;
    }

    void WriteCount(uint64_t count);
    // Reads a count and refuses (BadCount) one above `maxCount`; callers pass how many
    // items the remaining bytes can hold at the least size of one item.
    uint64_t ReadCount(uint64_t maxCount);

    // Writes the object's class tag and its fields; nullptr writes the null tag. Every call
    // writes a new object (the same object written twice is two objects).
    void WriteObject(const SerializableObject* object);
    // Reads one object of one of the `accepted` classes; nullptr for the null tag. Unknown
    // classes, other schemas and references to earlier objects throw ArchiveError.
    std::unique_ptr<SerializableObject> ReadObject(std::span<const ArchiveClass> accepted);

private:
    explicit Archive(Mode mode) : mode_(mode) {}
    void NeedStoring() const;
    void NeedLoading(size_t n) const;
    void WriteTag(uint32_t index, bool isClass);

    Mode mode_;
    std::string out_;
    std::string_view in_;
    size_t pos_ = 0;

    // Numbering shared by classes and objects, from 1 (0 is the null tag).
    uint32_t mapCount_ = 1;
    std::vector<std::pair<std::string, uint32_t>> storedClasses_;  // storing: name, index
    // Loading: entry i - 1 for number i, an index into loadedNames_ for a class, -1 for an
    // object (four bytes per object, whatever a hostile archive holds).
    std::vector<int32_t> loaded_;
    std::vector<std::string> loadedNames_;
};

}  // namespace orvane
