// The recovery folder: copies of modified documents, their index, and their restoration.
#include "app/Recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/Application.h"
#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/LongOperation.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "core/CoordinateDataXml.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/SafeFile.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The index's first line must equal this text exactly, or ParseRecoveryIndex returns no entries.
constexpr char kIndexHeader[] = "Orvane Recovery 1";
constexpr char kLockName[] = "lock";
// EarlierRuns looks only at folders whose names start with this prefix.
constexpr char kRunPrefix[] = "run-";
// An index names a few documents; anything larger is not one of ours.
constexpr size_t kMaxIndexBytes = size_t{1} << 20;
// Index lines past this many valid entries are not read.
constexpr size_t kMaxEntries = 4096;

// The extension names each copy ("12.srf") and selects the file service that writes and reads it.
// A value outside the switch gives "".
const char* ExtensionOfKind(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::Surface:
            return "srf";
        case DocumentKind::Image:
            return "eif";
        case DocumentKind::SurfaceList:
            return "sls";
        case DocumentKind::ImageList:
            return "ils";
    }
    return "";
}

bool KindFromNumber(const std::string& text, DocumentKind& kind) {
    // Accepts exactly one digit from 1 to 4 and casts it to a kind. This mirrors
    // RecoveryIndexText, which writes the kind's integer value.
    if (text.size() != 1 || text[0] < '1' || text[0] > '4') return false;
    kind = static_cast<DocumentKind>(text[0] - '0');
    return true;
}

// What kind of document this is, or false for one we do not keep.
bool KindOf(CDocument& document, DocumentKind& kind) {
    if (dynamic_cast<CSurfaceDoc*>(&document))
        kind = DocumentKind::Surface;
    else if (dynamic_cast<CImageDoc*>(&document))
        kind = DocumentKind::Image;
    else if (dynamic_cast<CSurfaceListDoc*>(&document))
        kind = DocumentKind::SurfaceList;
    else if (dynamic_cast<CImageListDoc*>(&document))
        kind = DocumentKind::ImageList;
    else
        return false;
    return true;
}

// Copy names are ours ("12.srf"): a plain name of the kind's extension, never a path.
bool ValidCopyName(const std::string& name, DocumentKind kind) {
    // A leading dot rules out "." and "..", and the allowed characters exclude '/', so a name
    // cannot leave the run's folder. The name must also end in the kind's extension and be longer
    // than it: "12.srf" passes for a surface, but "12.eif" does not.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'))
            return false;
    const std::string ext = std::string(".") + ExtensionOfKind(kind);
    return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

// Texts in the index may hold any byte: tabs, line breaks, '%' and control bytes travel as %XX.
std::string Escape(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // A tab (0x09) becomes "%09", a line feed becomes "%0A" and '%' becomes "%25". Bytes from
        // 0x80 up pass unchanged. No field can then hold the tab or line feed that separate the
        // index.
        if (c < 0x20 || c == 0x7f || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Escape never writes raw control bytes, so finding one means the line was not written by
        // it.
        if (c < 0x20 || c == 0x7f) return false;
        if (c != '%') {
            out += static_cast<char>(c);
            continue;
        }
        // A '%' needs two more characters: "%4" at the end fails, "%41" gives 'A', and lowercase
        // hex digits are accepted too.
        if (i + 2 >= text.size()) return false;
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// n tabs give n + 1 fields. "a\t\tb" gives "a", "" and "b", and an empty line gives one empty
// field.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// Reads a small regular file (no links followed); false when it is missing, not a regular file
// or larger than `limit`.
bool ReadSmallFile(const std::string& path, size_t limit, std::string& bytes) {
    // O_NOFOLLOW makes the open fail on a symbolic link. The fstat checks the open descriptor, so
    // the size and type tested belong to the file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > limit) {
        ::close(fd);
        return false;
    }
    bytes.assign(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // An error or an early end stops the loop. The result is then false because fewer bytes
        // than the size reported by fstat arrived.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == bytes.size();
}

// FNV-1a over the bytes, 64 bits.
class Fingerprint {
public:
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            // Each byte is XORed in and the hash multiplied by the 64-bit FNV prime, starting from
            // the offset basis in hash_.
            hash_ *= 0x100000001b3ULL;
        }
    }
    void Add(const std::string& text) {
        // Prefixing the length keeps ("ab", "c") and ("a", "bc") apart when texts are added one
        // after another.
        const uint64_t size = text.size();
        Add(&size, sizeof size);
        Add(text.data(), text.size());
    }
    void Add(int64_t value) { Add(&value, sizeof value); }
    // ContentFingerprint gives 0 for an unknown kind, so a real hash that happens to be 0 is
    // reported as 1.
    uint64_t Value() const { return hash_ == 0 ? 1 : hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// Hashing the XML form of notes, coordinate system and every fiducial group means an edit to any
// of them changes the fingerprint.
void AddCoordinateData(Fingerprint& f, ICoordinateData& data) {
    CoordinateDataSections sections;
    sections.notes = true;
    sections.coordinateSystem = true;
    sections.fiducials = FiducialScope::AllGroups;
    NullLongOperation op;
    f.Add(CoordinateDataXml::Write(data, sections, op));
}

// Messages of the format while a copy is written would come back every interval: the copy is
// quiet, and a failure is only reported by the result. Messages from other threads (image
// loaders) still reach the sink they were meant for.
class QuietSink : public IMessageSink {
public:
    // The sink installs itself when constructed and puts the previous one back when destroyed, so
    // it quiets exactly the scope of WriteRecovery.
    QuietSink() : owner_(std::this_thread::get_id()), previous_(SetMessageSink(this)) {}
    ~QuietSink() override { SetMessageSink(previous_); }
    void Show(const std::string& text, MessageKind kind) override {
        if (std::this_thread::get_id() != owner_ && previous_) previous_->Show(text, kind);
    }
    Answer Ask(const std::string& text, const std::string& title, Buttons buttons) override {
        if (std::this_thread::get_id() != owner_ && previous_)
            return previous_->Ask(text, title, buttons);
        // On the owning thread nothing is shown: yes/no questions get No and every other question
        // gets Cancel.
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::No
                                                                            : Answer::Cancel;
    }

private:
    std::thread::id owner_;
    IMessageSink* previous_;
};

bool WriteCopy(CDocument& document, DocumentKind kind, const std::string& file) {
    // Lists are stored as their text. Coordinate data goes through the service found by the kind's
    // extension, using the surface services for a surface and the image services otherwise.
    // Exceptions become a false result.
    if (auto* list = dynamic_cast<CListDoc*>(&document))
        return StoreFileBytes(file, list->ListText());
    auto* data = dynamic_cast<CCoordinateDataDoc*>(&document);
    if (!data) return false;
    const FileServiceList services =
        kind == DocumentKind::Surface ? SurfaceFileServices() : ImageFileServices();
    IFileService* service = FindServiceByExtension(services, ExtensionOfKind(kind));
    if (!service) return false;
    NullLongOperation op;
    try {
        return StoreThroughService(*service, data->Data(), file, op);
    } catch (const std::exception&) {
        return false;
    }
}

bool IsDirectory(const fs::path& path) {
    std::error_code error;
    // symlink_status keeps a symbolic link to a folder from counting as a folder.
    return fs::is_directory(fs::symlink_status(path, error));
}

}  // namespace

uint64_t ContentFingerprint(CDocument& document) {
    Fingerprint f;
    if (auto* list = dynamic_cast<CListDoc*>(&document)) {
        f.Add(list->ListText());
    } else if (auto* surfaceDoc = dynamic_cast<CSurfaceDoc*>(&document)) {
        Surface& surface = surfaceDoc->GetSurface();
        // Surfaces hash rows and columns first, then each row's Cols doubles read through RowPtr.
        // Same-sized data in a different shape therefore hashes differently.
        f.Add(int64_t{surface.Rows()});
        f.Add(int64_t{surface.Cols()});
        for (int r = 0; r < surface.Rows(); ++r)
            f.Add(surface.RowPtr(r), sizeof(double) * static_cast<size_t>(surface.Cols()));
        AddCoordinateData(f, surface);
    } else if (auto* imageDoc = dynamic_cast<CImageDoc*>(&document)) {
        Image& image = imageDoc->GetImage();
        const Dib& dib = image.GetDib();
        f.Add(int64_t{dib.Width()});
        f.Add(int64_t{dib.Height()});
        f.Add(int64_t{dib.BitsPerPixel()});
        if (!dib.IsEmpty()) {
            // The palette and the Stride × Height bytes of pixel bits are hashed only for a
            // non-empty image. An empty one contributes its sizes and coordinate data.
            f.Add(dib.ColorTable(), sizeof(RgbQuad) * dib.ColorTableSize());
            f.Add(dib.Bits(), dib.Stride() * static_cast<size_t>(dib.Height()));
        }
        AddCoordinateData(f, image);
    } else {
        return 0;
    }
    return f.Value();
}

std::string RecoveryIndexText(const std::vector<RecoveredDocument>& entries) {
    std::string text = std::string(kIndexHeader) + "\n";
    for (const RecoveredDocument& e : entries) {
        // Each entry is one line of four tab-separated fields: the kind's number, the copy name
        // (not escaped, since ValidCopyName admits no special bytes), the escaped original path
        // and the escaped title.
        text += std::to_string(static_cast<int>(e.kind)) + "\t" + e.file + "\t" +
                Escape(e.originalPath) + "\t" + Escape(e.title) + "\n";
    }
    return text;
}

std::vector<RecoveredDocument> ParseRecoveryIndex(const std::string& text) {
    std::vector<RecoveredDocument> entries;
    // Lines end in a line feed; what follows the last one is an unfinished write.
    std::vector<std::string> lines;
    // Only lines ended by '\n' are collected, so a text cut off mid-write loses just its last
    // partial line.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (lines.empty() || lines[0] != kIndexHeader) return entries;
    for (size_t i = 1; i < lines.size() && entries.size() < kMaxEntries; ++i) {
        const std::vector<std::string> fields = SplitTabs(lines[i]);
        // A line with any other number of fields, a bad kind, a bad copy name or a bad escape is
        // skipped without affecting the other lines.
        if (fields.size() != 4) continue;
        RecoveredDocument e;
        if (!KindFromNumber(fields[0], e.kind)) continue;
        if (!ValidCopyName(fields[1], e.kind)) continue;
        e.file = fields[1];
        if (!Unescape(fields[2], e.originalPath)) continue;
        if (!Unescape(fields[3], e.title)) continue;
        entries.push_back(std::move(e));
    }
    return entries;
}

CRecovery::CRecovery(std::string dataDirectory) : dataDirectory_(std::move(dataDirectory)) {}

CRecovery::~CRecovery() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::string CRecovery::RootFolder() const {
    return (fs::path(dataDirectory_) / "recovery").string();
}

bool CRecovery::Start() {
    // Start does nothing more once the lock is held.
    if (lockFd_ >= 0) return true;
    std::error_code error;
    const fs::path root = RootFolder();
    fs::create_directories(root, error);
    // A failure to create the folder is judged by IsDirectory rather than by the error code, so an
    // existing root also passes.
    if (!IsDirectory(root)) return false;
    ::chmod(root.c_str(), 0700);
    // Unique among the runs of this machine, and among several recoveries of one process.
    static std::atomic<int> serial{0};
    // The name has the form run-<pid>-<seconds>-<serial>, and the serial separates two recoveries
    // started in one process within the same second.
    const std::string name = Format("%s%ld-%lld-%d", kRunPrefix, static_cast<long>(::getpid()),
                                    static_cast<long long>(std::time(nullptr)), ++serial);
    const fs::path folder = root / name;
    // mkdir fails on an existing folder, so a name clash stops Start instead of sharing another
    // run's folder.
    if (::mkdir(folder.c_str(), 0700) != 0) return false;
    const int fd =
        ::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // If the lock cannot be taken at once, the new folder is removed and recovery stays off.
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) ::close(fd);
        fs::remove_all(folder, error);
        return false;
    }
    lockFd_ = fd;
    folder_ = folder.string();
    return true;
}

int CRecovery::WriteRecovery(const std::vector<CDocument*>& documents) {
    if (!Started()) return 0;
    QuietSink quiet;
    int written = 0;
    bool failed = false;
    std::map<const CDocument*, Copy> kept;
    std::vector<RecoveredDocument> index;
    for (CDocument* document : documents) {
        DocumentKind kind;
        // Documents that are null, unmodified or of no known kind get no copy. Their old copies
        // are removed below.
        if (!document || !document->IsModified() || !KindOf(*document, kind)) continue;
        Copy copy;
        // A document that keeps its kind reuses its id and file name. A change of kind gets a new
        // id, so a new file is written and the old one is removed below.
        if (auto found = copies_.find(document);
            found != copies_.end() && found->second.kind == kind)
            copy = found->second;
        else
            copy.id = nextId_++;
        copy.kind = kind;
        copy.file = Format("%d.%s", copy.id, ExtensionOfKind(kind));
        const uint64_t fingerprint = ContentFingerprint(*document);
        // Only content changes trigger a write. A changed path or title only changes the index.
        // When a write fails, the previous copy, if any, stays in use. A document never written
        // successfully is left out of the index and out of copies_.
        if (!copy.written || copy.fingerprint != fingerprint) {
            if (WriteCopy(*document, kind, (fs::path(folder_) / copy.file).string())) {
                copy.fingerprint = fingerprint;
                copy.written = true;
                ++written;
            } else {
                failed = true;
            }
        }
        copy.originalPath = document->GetPathName();
        copy.title = document->PlainTitle();
        if (copy.written) {
            index.push_back({copy.file, copy.originalPath, copy.title, copy.kind});
            kept[document] = copy;
        }
    }
    // Copies of documents that were saved, closed or replaced by another kind.
    std::error_code error;
    for (const auto& [document, copy] : copies_) {
        const auto k = kept.find(document);
        // A file is removed when its document is no longer kept, or when the kept copy now has a
        // different name.
        if (k == kept.end() || k->second.file != copy.file)
            fs::remove(fs::path(folder_) / copy.file, error);
    }
    copies_ = std::move(kept);
    const std::string indexText = RecoveryIndexText(index);
    // The index is rewritten when its text changed or any copy was just written.
    if (indexText != lastIndex_ || written > 0) {
        const fs::path indexPath = fs::path(folder_) / kRecoveryIndexName;
        // With nothing to recover the index file is removed, so the folder offers nothing.
        if (index.empty()) {
            fs::remove(indexPath, error);
            lastIndex_ = indexText;
        } else if (StoreFileBytes(indexPath.string(), indexText)) {
            lastIndex_ = indexText;
        } else {
            failed = true;
            // Clearing lastIndex_ makes the next call's text differ from it, so the index is tried
            // again.
            lastIndex_.clear();
        }
    }
    lastWriteFailed_ = failed;
    return written;
}

std::vector<std::string> CRecovery::EarlierRuns() const {
    std::vector<std::string> runs;
    std::error_code error;
    const fs::path root = RootFolder();
    if (!IsDirectory(root)) return runs;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const fs::path folder = it->path();
        const std::string name = folder.filename().string();
        // This run's own folder and names without the run prefix are skipped.
        if (name.rfind(kRunPrefix, 0) != 0 || folder.string() == folder_) continue;
        if (!IsDirectory(folder)) continue;
        // A run that still lives holds its lock.
        const int fd = ::open((folder / kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            // Taking the lock succeeds only when no living process holds it. The close releases it
            // again. A folder without a lock file is treated as left behind.
            const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
            if (!free) continue;
        }
        runs.push_back(folder.string());
    }
    // Runs are ordered by their path strings.
    std::sort(runs.begin(), runs.end());
    return runs;
}

std::vector<RecoveredDocument> CRecovery::PendingRecovery() const {
    std::vector<RecoveredDocument> pending;
    for (const std::string& run : EarlierRuns()) {
        std::string text;
        if (!ReadSmallFile((fs::path(run) / kRecoveryIndexName).string(), kMaxIndexBytes, text))
            continue;
        for (RecoveredDocument& e : ParseRecoveryIndex(text)) {
            // The copy name is joined to its run's folder. lstat then drops entries whose copy is
            // missing, is a symbolic link or is not a regular file.
            e.file = (fs::path(run) / e.file).string();
            struct stat st {};
            if (::lstat(e.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            pending.push_back(std::move(e));
        }
    }
    return pending;
}

std::vector<CDocument*> CRecovery::Restore(const std::vector<RecoveredDocument>& pending) {
    std::vector<CDocument*> restored;
    COrvaneApp* app = COrvaneApp::Instance();
    if (!app) return restored;
    for (const RecoveredDocument& e : pending) {
        // Each entry is created as a new document of its kind under the saved title, before its
        // content is loaded.
        CDocument* document = app->Template(e.kind).CreateNewDocument(false, e.title);
        if (!document) continue;
        bool ok = false;
        try {
            if (auto* list = dynamic_cast<CListDoc*>(document)) {
                std::string text;
                ok = ReadSmallFile(e.file, kMaxListFileBytes, text) &&
                     std::memchr(text.data(), '\0', text.size()) == nullptr;
                if (ok) {
                    // Entries are found relative to the list's own folder.
                    if (!e.originalPath.empty()) list->SetPathName(e.originalPath, false);
                    list->SetListText(text);
                    if (auto* images = dynamic_cast<CImageListDoc*>(list))
                        images->ReloadIfPending(nullptr);
                }
            } else if (auto* data = dynamic_cast<CCoordinateDataDoc*>(document)) {
                IFileService* service =
                    FindServiceByExtension(data->Services(), ExtensionOfKind(e.kind));
                CLongOperation op(false, "Please wait...");
                ok = service && LoadThroughService(*service, data->Data(), e.file, op);
                if (ok && !e.originalPath.empty()) data->SetPathName(e.originalPath, false);
            }
        } catch (const std::exception& error) {
            ShowMessage(error.what());
            ok = false;
        }
        if (!ok) {
            app->CloseDocument(*document, false);
            continue;
        }
        if (!e.title.empty()) document->SetTitle(e.title);
        // The restored document is marked modified, so its content still counts as unsaved.
        document->SetModifiedFlag(true);
        document->UpdateAllViews(nullptr, kHintEverything);
        app->ShowDocument(*document);
        restored.push_back(document);
    }
    return restored;
}

void CRecovery::DiscardPending() {
    std::error_code error;
    // Only folders that EarlierRuns reports are removed, so the folders of living runs stay.
    for (const std::string& run : EarlierRuns()) fs::remove_all(run, error);
}

void CRecovery::Clear() {
    // Before Start, or after an earlier Clear, there is nothing to remove.
    if (folder_.empty()) return;
    std::error_code error;
    fs::remove_all(folder_, error);
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    folder_.clear();
    copies_.clear();
    // nextId_ is not reset, so copy ids are not reused after a Clear.
    lastIndex_.clear();
}

}  // namespace orvane
