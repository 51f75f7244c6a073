// Paths on the clipboard.
#include "geometry/PathClipboard.h"

#include "platform/Clipboard.h"

namespace orvane {

std::string PathBytes(const CPath& path) {
    // The archive is written as one class-tagged object, in the same form ReadPath takes back.
    Archive ar = Archive::ForStoring(4096);
    ar.WriteObject(&path);
    return ar.TakeBytes();
}

std::unique_ptr<CPath> PathFromBytes(std::string_view bytes) {
    // Only ArchiveError is caught and turned into nullptr; any other exception goes on to the
    // caller.
    try {
        Archive ar = Archive::ForLoading(bytes);
        return ReadPath(ar);
    } catch (const ArchiveError&) {
        return nullptr;
    }
}

bool CopyPathToClipboard(const CPath& path) {
    return SetClipboardData(kClipboardPath, PathBytes(path));
}

bool PastePath(CPathList& paths) {
    std::string bytes;
    if (!GetClipboardData(kClipboardPath, bytes)) return false;
    std::unique_ptr<CPath> path = PathFromBytes(bytes);
    // Bytes that are unreadable, or that hold the null object, leave the list as it was.
    if (!path) return false;
    paths.Append(std::move(path));
    return true;
}

}  // namespace orvane
