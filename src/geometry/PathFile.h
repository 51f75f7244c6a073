// Path files (.pth): XML written in plain text, read plain or gzip-compressed, with older
// binary list files read as a fallback.
#pragma once

#include <string>
#include <string_view>

#include "geometry/PathList.h"

namespace orvane {

// The XML document of a path file: the declaration line with "ISO-8859-1", the root
// Path_List and one Path element per path, lines ending in CR LF, numbers "%.15g".
std::string PathsToXml(const CPathList& paths);

// Appends the paths of a path XML text to `paths`. False when the text is not well-formed
// XML (nothing appended). Without a Path_List root nothing is appended and the result is
// true; paths of unknown type are skipped.
bool PathsFromXml(std::string_view text, CPathList& paths);

// Reads a .pth file and appends its paths: XML, gzip-compressed XML, or the binary list
// form when the text is not well-formed XML. A file that cannot be read either way (or
// expands beyond kMaxGeometryFileBytes) shows "Can't read %s" with the path, leaves the
// list as it was and returns false.
bool ReadPathFile(const std::string& path, CPathList& paths);

// Writes the paths as XML; when the file cannot be written, shows "File could not be
// opened" and returns false (the list is unchanged either way).
bool WritePathFile(const std::string& path, const CPathList& paths);

// The "Load..." command after the file was chosen: a non-empty list asks "Discard current
// paths?" (Yes/No/Cancel); Cancel stops, Yes clears the list first, No keeps the present
// paths in front of the loaded ones. True when the plot must be redrawn (the number of
// paths changed or the list was cleared).
bool LoadPathsWithQuestion(const std::string& path, CPathList& paths);

}  // namespace orvane
