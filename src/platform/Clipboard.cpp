// The in-memory clipboard and the process-wide clipboard registry.
#include "platform/Clipboard.h"

namespace orvane {
namespace {

using Installed = ProcessWide<IClipboard, MemoryClipboard>;

}  // namespace

// Assigning the whole map drops every format the new content lacks, so this replaces everything;
// memory never refuses, so the result is always true.
bool MemoryClipboard::SetData(const ClipboardFormats& formats) {
    std::lock_guard lock(mutex_);
    formats_ = formats;
    return true;
}

// Returns before `bytes` is assigned when the format is absent, so the caller's string keeps its
// old value.
bool MemoryClipboard::GetData(const std::string& format, std::string& bytes) const {
    std::lock_guard lock(mutex_);
    auto it = formats_.find(format);
    if (it == formats_.end()) return false;
    bytes = it->second;
    return true;
}

bool MemoryClipboard::HasFormat(const std::string& format) const {
    std::lock_guard lock(mutex_);
    return formats_.count(format) != 0;
}

void MemoryClipboard::Clear() {
    std::lock_guard lock(mutex_);
    formats_.clear();
}

// The installed clipboard, or else the default MemoryClipboard.
IClipboard& CurrentClipboard() {
    return Installed::Current();
}

IClipboard* SetClipboard(IClipboard* clipboard) {
    return Installed::Install(clipboard);
}

// Builds a one-entry map, so setting one format removes every other format already on the
// clipboard.
bool SetClipboardData(const std::string& format, const std::string& bytes) {
    return CurrentClipboard().SetData({{format, bytes}});
}

bool GetClipboardData(const std::string& format, std::string& bytes) {
    return CurrentClipboard().GetData(format, bytes);
}

bool ClipboardHasFormat(const std::string& format) {
    return CurrentClipboard().HasFormat(format);
}

}  // namespace orvane
