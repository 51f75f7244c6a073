// Bounded reading and safe writing of plot-properties and calculation-options files.
#include "display/OptionsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "app/UiRequests.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/SafeFile.h"

namespace orvane {

OptionsFileRead ReadOptionsFile(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return OptionsFileRead::CannotOpen;
    struct stat info {};
    // A folder, a device or a pipe is not an options file; reading one could block or never end.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return OptionsFileRead::CannotOpen;
    }
    if (static_cast<unsigned long long>(info.st_size) > kMaxOptionsFileBytes) {
        ::close(fd);
        ShowMessage("XML file too long");
        return OptionsFileRead::TooLong;
    }
    // The size may change while the file is read: read at most one byte past the limit.
    std::string buffer;
    buffer.resize(static_cast<size_t>(info.st_size) + 1);
    size_t done = 0;
    bool failed = false;
    for (;;) {
        if (done == buffer.size()) {
            if (buffer.size() > kMaxOptionsFileBytes) break;
            buffer.resize(std::min(buffer.size() * 2, kMaxOptionsFileBytes + 1));
        }
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (failed) return OptionsFileRead::CannotOpen;
    if (done > kMaxOptionsFileBytes) {
        ShowMessage("XML file too long");
        return OptionsFileRead::TooLong;
    }
    buffer.resize(done);
    text = std::move(buffer);
    return OptionsFileRead::Read;
}

bool WriteOptionsFile(const std::string& path, const std::string& text) {
    if (StoreFileBytes(path, text)) return true;
    ShowMessage(Format("Can't save %s", path.c_str()));
    return false;
}

std::optional<std::string> AskOptionsSavePath(const std::string& filter) {
    SaveFileRequest request;
    request.filter = filter;
    request.defaultExtension = ".xml";
    std::optional<std::string> path = CurrentUiRequests().SaveFileName(request);
    if (path && path->empty()) return std::nullopt;
    return path;
}

std::optional<std::string> AskOptionsOpenPath(const std::string& filter) {
    OpenFileRequest request;
    request.filter = filter;
    std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(request);
    if (paths.empty() || paths.front().empty()) return std::nullopt;
    return paths.front();
}

XmlElement ParseOptionsRoot(std::string_view text, XmlDocument& doc, const char* rootName) {
    if (!ParseXml(text, doc)) {
        doc.reset();
        return XmlElement();
    }
    XmlElement root = doc.document_element();
    return std::string_view(root.name()) == rootName ? root : XmlElement();
}

}  // namespace orvane
