// Writing a file so that a failure never damages what was there: the bytes go to a temporary
// file in the same folder, which replaces the target only once complete and on disk.
#pragma once

#include <functional>
#include <string>

namespace orvane {

// How a safe save ended. Only `write` says why it failed; every other failure is for the
// caller to report.
enum class SafeSaveResult {
    Saved,          // `path` holds what `write` wrote
    Refused,        // nothing was written: see SaveFileSafely
    WriteFailed,    // `write` returned false
    ReplaceFailed,  // written, but flushing it to disk, closing it or the rename failed
};

// Calls `write` with the path of a fresh temporary file beside `path` (created empty) and, when
// it returns true, flushes that file to disk and renames it over `path`, keeping the
// permissions of a file that was there. A symbolic link is saved through: the file it finally
// points at is the one written beside and replaced (created when it does not exist), so the
// link stays a link. On any failure the temporary file is removed and `path` is left exactly
// as it was. Refused, before anything is made or written: a `path` that names something other
// than a regular file (a folder, a FIFO, a device, a loop of links), which a save never
// replaces and never writes into; a read-only file (no write permission for its owner, whoever
// runs the program: saving must not replace what writing in place would not be allowed to
// change); and a folder that does not exist or where no file can be made. An exception from
// `write` passes through, the temporary file removed.
SafeSaveResult SaveFileSafely(const std::string& path,
                              const std::function<bool(const std::string&)>& write);

// SaveFileSafely, true when saved; `created`, when given, tells whether the temporary file
// could be made at all (false when refused).
bool ReplaceFileSafely(const std::string& path,
                       const std::function<bool(const std::string&)>& write,
                       bool* created = nullptr);

// Whether a save to `path` may go ahead: nothing is there yet, or a regular file (through any
// symbolic links) that its owner may write, which ReplaceFileSafely would replace.
bool CanReplaceFile(const std::string& path);

// Writes `bytes` as the whole content of `path` through ReplaceFileSafely.
bool StoreFileBytes(const std::string& path, const std::string& bytes);

}  // namespace orvane
