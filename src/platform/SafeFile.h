// Writing a file so that a failure never damages what was there: the bytes go to a temporary
// file in the same folder, which replaces the target only once complete and on disk.
#pragma once

#include <functional>
#include <string>

namespace orvane {

// Calls `write` with the path of a fresh temporary file beside `path` (created empty) and, when
// it returns true, flushes that file to disk and renames it over `path`, keeping the
// permissions of a file that was there. A symbolic link is saved through: the file it finally
// points at is the one written beside and replaced (created when it does not exist), so the
// link stays a link. On any failure the temporary file is removed, `path` is left exactly as it
// was, and false is returned; `created`, when given, tells whether the temporary file could be
// made at all: false for a folder that does not exist or cannot be written, and for a `path`
// that names something other than a regular file (a folder, a FIFO, a device, a loop of
// links), which a save never replaces and never writes into.
bool ReplaceFileSafely(const std::string& path,
                       const std::function<bool(const std::string&)>& write,
                       bool* created = nullptr);

// Whether a save to `path` may go ahead: nothing is there yet, or a regular file (through any
// symbolic links), which ReplaceFileSafely would replace.
bool CanReplaceFile(const std::string& path);

// Writes `bytes` as the whole content of `path` through ReplaceFileSafely.
bool StoreFileBytes(const std::string& path, const std::string& bytes);

}  // namespace orvane
