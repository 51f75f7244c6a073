// The in-memory settings store and the process-wide settings registry.
#include "platform/Settings.h"

namespace orvane {
namespace {

using Installed = ProcessWide<ISettings, MemorySettings>;

}  // namespace

const MemorySettings::Value* MemorySettings::Find(const std::string& section,
                                                  const std::string& key, Type type) const {
    auto it = values_.find({section, key});
    return it != values_.end() && it->second.type == type ? &it->second : nullptr;
}

int MemorySettings::GetInt(const std::string& section, const std::string& key, int fallback) const {
    std::lock_guard lock(mutex_);
    const Value* v = Find(section, key, Type::Int);
    return v ? v->number : fallback;
}

std::string MemorySettings::GetString(const std::string& section, const std::string& key,
                                      const std::string& fallback) const {
    std::lock_guard lock(mutex_);
    const Value* v = Find(section, key, Type::String);
    return v ? v->text : fallback;
}

bool MemorySettings::GetBinary(const std::string& section, const std::string& key,
                               std::string& bytes) const {
    std::lock_guard lock(mutex_);
    const Value* v = Find(section, key, Type::Binary);
    if (!v) return false;
    bytes = v->text;
    return true;
}

void MemorySettings::SetInt(const std::string& section, const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    values_[{section, key}] = Value{Type::Int, value, {}};
}

void MemorySettings::SetString(const std::string& section, const std::string& key,
                               const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[{section, key}] = Value{Type::String, 0, value};
}

void MemorySettings::SetBinary(const std::string& section, const std::string& key,
                               const std::string& bytes) {
    std::lock_guard lock(mutex_);
    values_[{section, key}] = Value{Type::Binary, 0, bytes};
}

void MemorySettings::Remove(const std::string& section, const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase({section, key});
}

bool MemorySettings::Has(const std::string& section, const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count({section, key}) != 0;
}

ISettings& CurrentSettings() {
    return Installed::Current();
}

ISettings* SetSettings(ISettings* settings) {
    return Installed::Install(settings);
}

}  // namespace orvane
