// Copies of the modified documents kept in a recovery folder while the program runs, so that
// work not yet saved can be offered back after the program ended without closing properly.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/DocTemplate.h"

namespace orvane {

class CDocument;

// What a run left in its recovery folder: the copy, and where and how the document was shown.
struct RecoveredDocument {
    std::string file;          // the recovery copy (inside the run's folder)
    std::string originalPath;  // the document's own file; empty for one never saved
    std::string title;         // the title without the modified mark
    DocumentKind kind = DocumentKind::Surface;
};

// The recovery folder of one run: `dataDirectory`/recovery/<run>, a folder per run so that two
// programs running at once keep apart. A run holds a lock on its folder for as long as it lives;
// the kernel drops it when the process dies, so a folder without a holder is what an earlier run
// left behind. Copies are written through the safe save (a failure never leaves a damaged copy)
// and never touch the documents: not their files, paths, titles or modified flags.
//
// The index file names each copy with the original path, title and kind; it is read as hostile
// input: lines that do not parse, unknown kinds, and copy names that are not plain file names
// inside the run's folder are ignored.
class CRecovery {
public:
    explicit CRecovery(std::string dataDirectory);
    // Releases the lock; the copies stay (a crash leaves them the same way). Clear removes them.
    ~CRecovery();
    CRecovery(const CRecovery&) = delete;
    CRecovery& operator=(const CRecovery&) = delete;

    // Creates this run's folder (mode 0700) and takes its lock. False when the folder cannot be
    // made: nothing is written then.
    bool Start();
    bool Started() const { return lockFd_ >= 0; }
    // This run's folder ("" before Start) and the folder of all runs.
    const std::string& Folder() const { return folder_; }
    std::string RootFolder() const;

    // Writes a copy of every modified document among `documents` (surface as ".srf", image as
    // ".eif", lists as their text) whose content, path or title changed since its last copy, and
    // removes the copies of documents that are no longer modified or no longer listed. Returns
    // the number of copies written now (0 when nothing changed). A copy that cannot be written
    // keeps the previous one and is tried again next time.
    int WriteRecovery(const std::vector<CDocument*>& documents);
    // True when the last WriteRecovery could not write every copy or the index.
    bool LastWriteFailed() const { return lastWriteFailed_; }

    // The documents earlier runs left (runs whose lock nobody holds), in their order.
    std::vector<RecoveredDocument> PendingRecovery() const;
    // Opens each copy as a new document of its kind, with the original path (not entered in the
    // recent files) and title, marked modified. Copies that cannot be read are skipped (the
    // format's message was shown). Needs the running application; returns the documents opened.
    std::vector<CDocument*> Restore(const std::vector<RecoveredDocument>& pending);
    // Removes the folders of earlier runs.
    void DiscardPending();
    // The clean end of this run: its copies and folder are removed (the lock is released).
    void Clear();

private:
    struct Copy {
        int id = 0;
        uint64_t fingerprint = 0;
        std::string file;
        std::string originalPath;
        std::string title;
        DocumentKind kind = DocumentKind::Surface;
        bool written = false;
    };
    std::vector<std::string> EarlierRuns() const;

    std::string dataDirectory_;
    std::string folder_;
    int lockFd_ = -1;
    int nextId_ = 1;
    std::map<const CDocument*, Copy> copies_;
    std::string lastIndex_;
    bool lastWriteFailed_ = false;
};

// The name of the index file in a run's folder.
inline constexpr char kRecoveryIndexName[] = "index.txt";

// A number that changes whenever what a document would save changes: its text, or its data's
// pixels, notes, coordinate system and fiducials. 0 for a document of no known kind.
uint64_t ContentFingerprint(CDocument& document);

// The index file's text for `entries` (names relative to the run's folder) and its reading;
// ParseRecoveryIndex drops every line that does not hold a valid entry.
std::string RecoveryIndexText(const std::vector<RecoveredDocument>& entries);
std::vector<RecoveredDocument> ParseRecoveryIndex(const std::string& text);

}  // namespace orvane
