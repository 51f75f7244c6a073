// The clipboard form of one path: "Orvane Path".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "geometry/PathList.h"

namespace orvane {

// The path as one class-tagged object (class header and fields, no count).
std::string PathBytes(const CPath& path);
// Reads one path object; nullptr when the bytes hold no readable path.
std::unique_ptr<CPath> PathFromBytes(std::string_view bytes);

// Replaces the clipboard content with the path under "Orvane Path".
bool CopyPathToClipboard(const CPath& path);
// Appends the path on the clipboard to the list. Without that format, or with bytes that
// hold no readable path, nothing happens and the result is false.
bool PastePath(CPathList& paths);

}  // namespace orvane
