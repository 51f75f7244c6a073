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
    ::close(fd);
    return ok;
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
    return ::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

bool ReplaceFileSafely(const std::string& path,
                       const std::function<bool(const std::string&)>& write, bool* created) {
    if (created) *created = false;
    const std::string target = FinalTarget(path);
    if (target.empty()) return false;
    struct stat st {};
    const bool existed = ::stat(target.c_str(), &st) == 0;
    // A folder, a FIFO or a device is never replaced by a file, nor written to in place.
    if (existed && !S_ISREG(st.st_mode)) return false;
    const std::string temporary = TemporaryPathBeside(target);
    if (created) *created = !temporary.empty();
    if (temporary.empty()) return false;
    bool ok = write(temporary);
    if (ok && existed) ::chmod(temporary.c_str(), st.st_mode & 07777);
    if (ok) ok = FlushToDisk(temporary) && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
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
