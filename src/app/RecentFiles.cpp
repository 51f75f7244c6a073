// The recent-files list.
#include "app/RecentFiles.h"

#include <algorithm>

#include "app/DocTemplate.h"
#include "platform/Settings.h"

namespace orvane {
namespace {

// Every key of the list lives in this settings section, and ReadList and WriteList use it for each
// key.
constexpr char kSection[] = "Recent File List";

// Keys count from one: index 0 gives "File1" and index 7 gives "File8", as named in the header.
std::string Key(int i) {
    return "File" + std::to_string(i + 1);
}

}  // namespace

CRecentFileList::CRecentFileList(int size) : size_(size) {}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    // An earlier entry that SamePath matches is dropped before the path goes to the front, so
    // adding a listed file moves it up. With size 3, [a, b, c] and Add(b), the list becomes [b, a,
    // c], and the oldest entry falls off past size_.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const std::string& e) { return SamePath(e, path); }),
                   entries_.end());
    entries_.insert(entries_.begin(), path);
    if (static_cast<int>(entries_.size()) > size_) entries_.resize(size_);
}

void CRecentFileList::Remove(size_t index) {
    if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<long>(index));
}

void CRecentFileList::ReadList() {
    entries_.clear();
    const ISettings& settings = CurrentSettings();
    // Only keys "File1" to "File<size_>" are read, and empty values are skipped, so gaps in the
    // settings close up.
    for (int i = 0; i < size_; ++i) {
        std::string path = settings.GetString(kSection, Key(i), "");
        if (!path.empty()) entries_.push_back(path);
    }
}

void CRecentFileList::WriteList() const {
    ISettings& settings = CurrentSettings();
    for (int i = 0; i < size_; ++i) {
        // Keys past the current entries are removed, so a shortened list leaves no stale files
        // behind in the settings.
        if (i < static_cast<int>(entries_.size()))
            settings.SetString(kSection, Key(i), entries_[i]);
        else
            settings.Remove(kSection, Key(i));
    }
}

}  // namespace orvane
