// The calls every settings store shares, the in-memory store and the process-wide registry.
#include "platform/Settings.h"

namespace orvane {
namespace {

using Installed = ProcessWide<ISettings, MemorySettings>;

}  // namespace

// The lock is held for the whole Read, and Read is asked for Type::Int, so a key holding text or
// binary gives `fallback`: in MemorySettings, after SetString("a", "k", "5"), GetInt("a", "k", 7)
// returns 7.
int SettingsStore::GetInt(const std::string& section, const std::string& key, int fallback) const {
    auto lock = Lock();
    const std::optional<Value> v = Read(section, key, Type::Int);
    return v ? v->number : fallback;
}

std::string SettingsStore::GetString(const std::string& section, const std::string& key,
                                     const std::string& fallback) const {
    auto lock = Lock();
    std::optional<Value> v = Read(section, key, Type::String);
    // Read hands back its own copy of the value, so moving the text out of it leaves the stored
    // value intact.
    return v ? std::move(v->text) : fallback;
}

bool SettingsStore::GetBinary(const std::string& section, const std::string& key,
                              std::string& bytes) const {
    auto lock = Lock();
    std::optional<Value> v = Read(section, key, Type::Binary);
    // On a miss `bytes` is left as it was, as the interface promises.
    if (!v) return false;
    bytes = std::move(v->text);
    return true;
}

void SettingsStore::SetInt(const std::string& section, const std::string& key, int value) {
    auto lock = Lock();
    // The whole Value is written, type included, so in MemorySettings a key set here as an Int no
    // longer reads as a String or Binary.
    Write(section, key, Value{Type::Int, value, {}});
}

void SettingsStore::SetString(const std::string& section, const std::string& key,
                              const std::string& value) {
    auto lock = Lock();
    Write(section, key, Value{Type::String, 0, value});
}

void SettingsStore::SetBinary(const std::string& section, const std::string& key,
                              const std::string& bytes) {
    auto lock = Lock();
    Write(section, key, Value{Type::Binary, 0, bytes});
}

void SettingsStore::Remove(const std::string& section, const std::string& key) {
    auto lock = Lock();
    Erase(section, key);
}

std::optional<SettingsStore::Value> MemorySettings::Read(const std::string& section,
                                                         const std::string& key, Type type) const {
    auto it = values_.find({section, key});
    // A value reads back only as the type it was written with; any other asked type counts as
    // missing.
    if (it == values_.end() || it->second.type != type) return std::nullopt;
    return it->second;
}

void MemorySettings::Write(const std::string& section, const std::string& key, const Value& value) {
    // operator[] inserts a new key or replaces the old value, whatever its type.
    values_[{section, key}] = value;
}

void MemorySettings::Erase(const std::string& section, const std::string& key) {
    values_.erase({section, key});
}

// Has is not one of the base calls, so it takes the lock itself; it is true for a value of any
// type.
bool MemorySettings::Has(const std::string& section, const std::string& key) const {
    auto lock = Lock();
    return values_.count({section, key}) != 0;
}

ISettings& CurrentSettings() {
    return Installed::Current();
}

ISettings* SetSettings(ISettings* settings) {
    return Installed::Install(settings);
}

}  // namespace orvane
