// List documents: the list text, entry rules, opening, saving and adding files.
#include "app/ListDoc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "app/Application.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ReadableFile.h"
#include "platform/SafeFile.h"

namespace orvane {

bool IsEntryLine(const std::string& line) {
    // A line shorter than two characters, such as "/", is compared in full and counts as an entry.
    return !line.empty() && line.compare(0, 2, "//") != 0;
}

std::vector<std::string> ListLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Only text that ends in a line feed becomes a line: "a\nb" yields just "a".
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        std::string line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \n\r\t");
        if (first == std::string::npos) {
            line.clear();
        } else {
            // The line is trimmed at both ends, so "  x.png \r" becomes "x.png"; a line of only
            // white space becomes empty.
            line = line.substr(first, line.find_last_not_of(" \n\r\t") - first + 1);
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string ResolveEntryPath(const std::string& line, const std::string& listPath) {
    std::string path = line;
    // Backslashes are converted before the absolute-path test, so "\data\x.png" counts as
    // absolute.
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || path.front() == '/' || listPath.empty()) return path;
    std::string listFile = listPath;
    for (char& c : listFile)
        if (c == '\\') c = '/';
    // For example, the line "img/a.png" in the list "/lists/set.ils" resolves to
    // "/lists/img/a.png"; a list path with no separator leaves the entry unchanged.
    const size_t slash = listFile.rfind('/');
    if (slash == std::string::npos) return path;
    return listFile.substr(0, slash + 1) + path;
}

bool CanOpenForReading(const std::string& path) {
    return CanReadRegularFile(path);
}

CListDoc::CListDoc(FileServiceList services, std::string filesTitle, std::string filter,
                   std::string defaultExtension)
    : services_(std::move(services)),
      filter_(std::move(filter)),
      defaultExtension_(std::move(defaultExtension)),
      filesTitle_(std::move(filesTitle)) {}

CListDoc::~CListDoc() = default;

void CListDoc::ParseListText() {
    // The entries are rebuilt from scratch on every call, and each kept path is already resolved
    // against the list's current path.
    entries_.clear();
    for (const std::string& line : ListLines(listText_)) {
        if (!IsEntryLine(line)) continue;
        std::string path = ResolveEntryPath(line, GetPathName());
        if (KeepEntry(path)) entries_.push_back(std::move(path));
    }
}

void CListDoc::SetListText(const std::string& text) {
    listText_ = text;
    SetModifiedFlag(true);
    ParseListText();
}

bool CListDoc::OnOpenDocument(const std::string& path) {
    // A FIFO named as the list would otherwise wait for a writer for ever.
    const int fd = OpenRegularFile(path);
    struct stat st {};
    // Opening succeeded but fstat failed: the descriptor is closed before the error is reported.
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        ShowMessage(Format("Can't read %s", path.c_str()));
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxListFileBytes) {
        ::close(fd);
        ShowMessage(Format("%s is too large for a list of files.", path.c_str()));
        return false;
    }
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    // At most st_size bytes are read. An error or an early end of file (n <= 0) leaves done short,
    // and that is reported below as a read failure.
    while (done < text.size()) {
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (done != text.size()) {
        ShowMessage(Format("Can't read %s", path.c_str()));
        return false;
    }
    // A list is text: a zero byte says that this is some other kind of file.
    if (std::memchr(text.data(), '\0', text.size()) != nullptr) {
        ShowMessage(Format("%s is not a list of files.", path.c_str()));
        return false;
    }
    listText_ = std::move(text);
    // Entries are found relative to the list's folder, so the path is needed before parsing.
    SetPathName(path, false);
    ParseListText();
    // Parsing alters only the entries, not the text, so the freshly read document is unmodified.
    SetModifiedFlag(false);
    return true;
}

bool CListDoc::OnSaveDocument(const std::string& path) {
    // On failure the modified flag stays set.
    if (!StoreFileBytes(path, listText_)) {
        ShowMessage(Format("Can't save %s", path.c_str()));
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

SaveFileRequest CListDoc::SaveAsRequest() const {
    SaveFileRequest request;
    request.filter = filter_;
    request.proposedName = ProposedSaveName();
    request.defaultExtension = defaultExtension_;
    return request;
}

void CListDoc::AppendFiles(const std::vector<std::string>& paths) {
    std::string added;
    for (const std::string& path : paths) {
        added += path + "\r\n";
        // Paths are appended as given: KeepEntry and ResolveEntryPath are not applied.
        entries_.push_back(path);
    }
    listText_ += added;
    SetModifiedFlag(true);
}

bool CListDoc::AddFiles(const std::vector<std::string>& paths) {
    // An empty selection changes nothing and leaves the document unmodified.
    if (paths.empty()) return false;
    AppendFiles(paths);
    UpdateAllViews(nullptr, 0);
    return true;
}

OpenFileRequest CListDoc::AddFilesRequest() const {
    OpenFileRequest request;
    request.title = "Add File(s)";
    if (!services_.empty()) request.filter = BuildOpenFilter(services_, filesTitle_);
    request.filter += "|";
    request.multiple = true;
    return request;
}

CDocument* CListDoc::OpenEntryLine(const std::string& line) const {
    // The line feed is appended because ListLines drops any text after the last line feed.
    const std::vector<std::string> lines = ListLines(line + "\n");
    if (lines.empty() || !IsEntryLine(lines[0])) return nullptr;
    const std::string path = ResolveEntryPath(lines[0], GetPathName());
    if (!CanOpenForReading(path)) {
        ShowMessage(Format("%s was not found.", path.c_str()));
        return nullptr;
    }
    COrvaneApp* app = COrvaneApp::Instance();
    return app ? app->OpenDocumentFile(path) : nullptr;
}

std::string CListDoc::ListFolder() const {
    const std::string& path = GetPathName();
    // Both separators are searched for here, whereas ResolveEntryPath converts backslashes before
    // it searches.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string CListDoc::SourceName() const {
    return sourceName_.empty() ? GetPathName() : sourceName_;
}

}  // namespace orvane
