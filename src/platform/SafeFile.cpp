// Safe replacement of files through a temporary file in the same folder.
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace orvane {
namespace {

// A name in the target's folder that no file has yet: ".<name>.<random>.tmp", created empty so
// that no other save picks it.
std::string TemporaryPathBeside(const std::string& path) {
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name =
            "." + target.filename().string() + "." + std::to_string(rd() % 1000000) + ".tmp";
        std::filesystem::path candidate = folder / name;
        int fd = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return candidate.string();
        }
        if (errno != EEXIST) break;
    }
    return {};
}

bool FlushToDisk(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    return ok;
}

// The owner's write bit decides, not whether this process could write: run as root, a save
// would otherwise replace files that their owner made read-only.
bool IsReadOnly(const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0;
}

// The file a save to `path` really replaces: a symbolic link is followed (link after link, a
// relative one from its own folder) to the name it finally points at, which need not exist yet.
// Empty for a loop of links.
std::string FinalTarget(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path target(path);
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error))) return target.string();
        const fs::path next = fs::read_symlink(target, error);
        if (error) return target.string();
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return {};
}

}  // namespace

bool CanReplaceFile(const std::string& path) {
    const std::string target = FinalTarget(path);
    if (target.empty()) return false;
    struct stat st {};
    return ::stat(target.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && !IsReadOnly(st));
}

SafeSaveResult SaveFileSafely(const std::string& path,
                              const std::function<bool(const std::string&)>& write) {
    const std::string target = FinalTarget(path);
    if (target.empty()) return SafeSaveResult::Refused;
    struct stat st {};
    const bool existed = ::stat(target.c_str(), &st) == 0;
    // A folder, a FIFO or a device is never replaced by a file, nor written to in place; nor
    // is a read-only file.
    if (existed && (!S_ISREG(st.st_mode) || IsReadOnly(st))) return SafeSaveResult::Refused;
    const std::string temporary = TemporaryPathBeside(target);
    if (temporary.empty()) return SafeSaveResult::Refused;
    bool written = false;
    try {
        written = write(temporary);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    if (!written) {
        std::remove(temporary.c_str());
        return SafeSaveResult::WriteFailed;
    }
    if (existed) ::chmod(temporary.c_str(), st.st_mode & 07777);
    if (!FlushToDisk(temporary) || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return SafeSaveResult::ReplaceFailed;
    }
    return SafeSaveResult::Saved;
}

bool ReplaceFileSafely(const std::string& path,
                       const std::function<bool(const std::string&)>& write, bool* created) {
    const SafeSaveResult result = SaveFileSafely(path, write);
    if (created) *created = result != SafeSaveResult::Refused;
    return result == SafeSaveResult::Saved;
}

bool StoreFileBytes(const std::string& path, const std::string& bytes) {
    return ReplaceFileSafely(path, [&](const std::string& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        return static_cast<bool>(out);
    });
}

}  // namespace orvane
