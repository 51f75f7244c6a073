// The binary list form shared by masks and paths: a count, then each object class-tagged.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Archive.h"

namespace orvane {

// A factory for the class table of a list form.
template <class T>
std::unique_ptr<SerializableObject> CreateObject() {
    return std::make_unique<T>();
}

// Reads one object of `classes` that must be a T (a null object gives nullptr); any other
// class throws ArchiveError (`what` names the kind expected).
template <class T>
std::unique_ptr<T> ReadObjectAs(Archive& ar, std::span<const ArchiveClass> classes,
                                const char* what) {
    std::unique_ptr<SerializableObject> object = ar.ReadObject(classes);
    if (!object) return nullptr;
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed) throw ArchiveError(ArchiveError::Cause::BadClass, what);
    object.release();
    return std::unique_ptr<T>(typed);
}

template <class T>
void StoreObjectList(Archive& ar, const std::vector<std::unique_ptr<T>>& objects) {
    ar.WriteCount(objects.size());
    for (const auto& object : objects) ar.WriteObject(object.get());
}

// Reads a count and that many objects through `read` (null objects are dropped) and appends
// them. The count is refused when the remaining bytes cannot hold it at `leastBytes` an object,
// or when it exceeds `maxCount`, so that a hostile file cannot make the program allocate
// gigabytes of small objects. A damaged archive throws ArchiveError and appends nothing.
template <class T, class Read>
void LoadObjectList(Archive& ar, std::vector<std::unique_ptr<T>>& objects, uint64_t leastBytes,
                    uint64_t maxCount, Read read) {
    const uint64_t count = ar.ReadCount(std::min(ar.Remaining() / leastBytes, maxCount));
    std::vector<std::unique_ptr<T>> loaded;
    loaded.reserve(static_cast<size_t>(count));
    for (uint64_t i = 0; i < count; ++i)
        if (std::unique_ptr<T> object = read(ar)) loaded.push_back(std::move(object));
    for (auto& object : loaded) objects.push_back(std::move(object));
}

// A deep copy through the binary list form (initial buffer 32768 bytes): `to` loses its own
// objects and takes copies of `from`'s.
template <class List>
void CopyThroughArchive(List& to, const List& from) {
    Archive out = Archive::ForStoring(32768);
    from.Store(out);
    const std::string bytes = out.TakeBytes();
    Archive in = Archive::ForLoading(bytes);
    to.Clear();
    to.Load(in);
}

}  // namespace orvane
