// The base of the surface and image list documents: the list text, kept byte for byte, and
// the entry paths derived from it.
#pragma once

#include <string>
#include <vector>

#include "app/Document.h"
#include "filetypes/FileService.h"

namespace orvane {

// The largest list file opened: a list names files, so a text of megabytes is not one.
inline constexpr size_t kMaxListFileBytes = size_t{16} << 20;

// Whether a trimmed list line names an entry: not empty and not a "//" comment.
bool IsEntryLine(const std::string& line);
// The lines of a list text that end in a line feed, each trimmed of " \n\r\t" at both ends
// (whatever follows the last line feed is not a line).
std::vector<std::string> ListLines(const std::string& text);
// The path an entry line names: a backslash counts as a folder separator too (lists written on
// other systems); a path that is not absolute is taken relative to the folder of `listPath`
// (unchanged when the list has no path yet).
std::string ResolveEntryPath(const std::string& line, const std::string& listPath);
// Whether the file can be opened for reading: a regular file with read permission (a missing
// file, a folder, a FIFO or a device cannot); never waits.
bool CanOpenForReading(const std::string& path);

// A list document. The text is what the file holds and what a save writes, exactly; the
// entries are rebuilt from it by ParseListText and extended by AddFiles.
class CListDoc : public CDocument {
public:
    // `services` are the formats of the entries and `filesTitle` their filter entry ("Surface
    // Files"); `filter` is the save dialog's filter, `defaultExtension` ".sls" or ".ils".
    CListDoc(FileServiceList services, std::string filesTitle, std::string filter,
             std::string defaultExtension);
    ~CListDoc() override;

    const std::string& ListText() const { return listText_; }
    const std::vector<std::string>& Entries() const { return entries_; }
    const FileServiceList& Services() const { return services_; }

    // Rebuilds the entries from the text.
    virtual void ParseListText();
    // The list view's edit: the text becomes `text`, the document is modified and the entries
    // are rebuilt.
    virtual void SetListText(const std::string& text);

    // Reads the whole file as the text (a file that is not text, or larger than
    // kMaxListFileBytes, is refused with a message) and parses it.
    bool OnOpenDocument(const std::string& path) override;
    // Writes the text unchanged; a failed write leaves any previous file as it was.
    bool OnSaveDocument(const std::string& path) override;
    SaveFileRequest SaveAsRequest() const override;

    // "A&dd File(s)..." once the files were chosen: each path followed by "\r\n" is appended
    // to the text and the path to the entries (as chosen: no test, no resolution); the document
    // is modified. False when nothing was added.
    virtual bool AddFiles(const std::vector<std::string>& paths);
    // The dialog of "A&dd File(s)...": the entry formats' filter, several files at once.
    OpenFileRequest AddFilesRequest() const;

    // A double click on a line of the list view: an entry line (leading white space ignored)
    // opens its file as the document its extension calls for; a file that cannot be opened
    // shows "%s was not found." with the path. nullptr when nothing was opened.
    CDocument* OpenEntryLine(const std::string& line) const;

    // The folder of the list file with a final separator ("" without a path): what the retry
    // of "A&verage..." puts in front of an entry.
    std::string ListFolder() const;
    // The name the notes of batch results give the list: its path name, or the name set here
    // (lists made from files named on the command line).
    std::string SourceName() const;
    void SetSourceName(const std::string& name) { sourceName_ = name; }

protected:
    // Whether an entry line's path is kept (the surface list keeps only files it can open).
    virtual bool KeepEntry(const std::string& path) const { return true; }
    // Appends paths to the text and the entries; shared by AddFiles of both lists.
    void AppendFiles(const std::vector<std::string>& paths);

    std::string listText_;
    std::vector<std::string> entries_;

private:
    FileServiceList services_;
    std::string filter_;
    std::string defaultExtension_;
    std::string filesTitle_;
    std::string sourceName_;
};

}  // namespace orvane
