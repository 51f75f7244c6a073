// Reading and writing the small XML files of plot properties and calculation options, and the
// snapshot swap behind their "Restore" commands.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Xml.h"

namespace orvane {

// An options or properties file is a few kilobytes; anything beyond this is not one, and is
// refused before it is read into memory ("XML file too long").
inline constexpr size_t kMaxOptionsFileBytes = size_t{16} << 20;

enum class OptionsFileRead {
    Read,        // the whole file is in `text`
    CannotOpen,  // missing, unreadable or not a regular file: nothing is said
    TooLong,     // more than kMaxOptionsFileBytes: "XML file too long" has been shown
};

// Reads a whole options file, never more than kMaxOptionsFileBytes + 1 bytes.
OptionsFileRead ReadOptionsFile(const std::string& path, std::string& text);
// Writes `text` as the whole file (safely: a failed write leaves the old file). A failure shows
// "Can't save %s" with the path and returns false.
bool WriteOptionsFile(const std::string& path, const std::string& text);

// The file dialogs of the Save and Load commands, with a filter such as
// "Plot Properties (*.xml)|*.xml||" and the default extension ".xml". Nothing on cancel.
std::optional<std::string> AskOptionsSavePath(const std::string& filter);
std::optional<std::string> AskOptionsOpenPath(const std::string& filter);

// Parses `text` into `doc` when it is XML; a text that is not leaves `doc` empty. Returns the
// root element when it is named `rootName`, otherwise a null element (nothing to read).
XmlElement ParseOptionsRoot(std::string_view text, XmlDocument& doc, const char* rootName);

}  // namespace orvane
