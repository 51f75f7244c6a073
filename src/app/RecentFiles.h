// The most-recently-used file list of the File menu, kept in the settings.
#pragma once

#include <string>
#include <vector>

namespace orvane {

// Newest first, at most `size` entries, each path once. Kept in the settings section
// "Recent File List" under the keys "File1" … "File<size>".
class CRecentFileList {
public:
    explicit CRecentFileList(int size = 8);

    void Add(const std::string& path);
    void Remove(size_t index);
    const std::vector<std::string>& Entries() const { return entries_; }
    int Size() const { return size_; }

    void ReadList();
    void WriteList() const;

private:
    int size_;
    std::vector<std::string> entries_;
};

}  // namespace orvane
