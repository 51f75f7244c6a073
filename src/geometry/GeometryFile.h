// Mask and path files on disk: XML read plain or gzip-compressed with the binary list form as a
// fallback, written safely, and the load command's question.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Archive.h"
#include "platform/Messages.h"

namespace orvane {

// The declaration line of mask and path files.
inline constexpr char kGeometryXmlDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>";

// Reads the file (decompressing gzip) and hands its text to `fromXml`, which returns false when
// the text is not well-formed XML; then it is read as the binary list form by `fromBinary`,
// which throws ArchiveError on bytes it cannot read. A file that cannot be read either way shows
// "Can't read %s" with the path and gives false. The callers make sure that a failed read adds
// nothing.
bool ReadGeometryFile(const std::string& path, const std::function<bool(std::string_view)>& fromXml,
                      const std::function<void(Archive&)>& fromBinary);

// Writes the text as the whole file; a failure leaves any previous file as it was and shows
// "File could not be opened".
bool WriteGeometryFile(const std::string& path, const std::string& text);

// The "Load..." command after the file was chosen: a non-empty list asks `question`
// (Yes/No/Cancel); Cancel stops, Yes clears the list first, No keeps the present items in front
// of the loaded ones. True when the plot must be redrawn (the count changed or the list was
// cleared).
template <class List, class Read>
bool LoadWithDiscardQuestion(const char* question, List& list, Read read) {
    bool cleared = false;
    if (!list.IsEmpty()) {
        const Answer answer = AskQuestion(question, Buttons::YesNoCancel);
        if (answer == Answer::Cancel) return false;
        if (answer == Answer::Yes) {
            list.Clear();
            cleared = true;
        }
    }
    const size_t before = list.Count();
    read();
    return cleared || list.Count() != before;
}

}  // namespace orvane
