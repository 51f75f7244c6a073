// Bounded reading and safe writing of plot-properties and calculation-options files.
#include "display/OptionsFile.h"

#include <vector>

#include "app/UiRequests.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ReadableFile.h"
#include "platform/SafeFile.h"

namespace orvane {

OptionsFileRead ReadOptionsFile(const std::string& path, std::string& text) {
    // A folder, a device or a pipe is not an options file; reading one could block or never end.
    std::string buffer;
    // `text` is only assigned on a full read. A file over the limit shows a message, while an
    // unopenable one returns silently.
    switch (ReadWholeRegularFile(path, buffer, kMaxOptionsFileBytes)) {
        case WholeFileRead::Read:
            text = std::move(buffer);
            return OptionsFileRead::Read;
        case WholeFileRead::TooLarge:
            ShowMessage("XML file too long");
            return OptionsFileRead::TooLong;
        case WholeFileRead::CannotOpen:
            break;
    }
    // CannotOpen reaches this point by breaking out of the switch.
    return OptionsFileRead::CannotOpen;
}

bool WriteOptionsFile(const std::string& path, const std::string& text) {
    // A failed store shows the path in the message, so the user sees which file was not written.
    if (StoreFileBytes(path, text)) return true;
    ShowMessage(Format("Can't save %s", path.c_str()));
    return false;
}

std::optional<std::string> AskOptionsSavePath(const std::string& filter) {
    SaveFileRequest request;
    request.filter = filter;
    request.defaultExtension = ".xml";
    std::optional<std::string> path = CurrentUiRequests().SaveFileName(request);
    // An empty name is treated like a cancelled dialog.
    if (path && path->empty()) return std::nullopt;
    return path;
}

std::optional<std::string> AskOptionsOpenPath(const std::string& filter) {
    OpenFileRequest request;
    request.filter = filter;
    std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(request);
    // When several files are picked, only the first is used; an empty first name counts as cancel.
    if (paths.empty() || paths.front().empty()) return std::nullopt;
    return paths.front();
}

XmlElement ParseOptionsRoot(std::string_view text, XmlDocument& doc, const char* rootName) {
    if (!ParseXml(text, doc)) {
        // The document is reset so that a failed parse leaves no partial tree behind.
        doc.reset();
        return XmlElement();
    }
    XmlElement root = doc.document_element();
    // A well-formed file with another root element is treated as having nothing to read.
    return std::string_view(root.name()) == rootName ? root : XmlElement();
}

}  // namespace orvane
