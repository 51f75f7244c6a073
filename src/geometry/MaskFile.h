// Mask files (.msk): XML written in plain text, read plain or gzip-compressed, with older
// binary list files read as a fallback.
#pragma once

#include <string>
#include <string_view>

#include "geometry/Mask.h"

namespace orvane {

// The XML document of a mask file: the declaration line with "ISO-8859-1", the root Mask
// and one Mask_Primitive element per primitive, lines ending in CR LF, numbers "%.15g".
std::string MaskToXml(const CMask& mask);

// Appends the primitives of a mask XML text to `mask`. False when the text is not
// well-formed XML (nothing appended). Without a Mask root nothing is appended and the
// result is true; primitives of unknown type are skipped.
bool MaskFromXml(std::string_view text, CMask& mask);

// Reads a .msk file and appends its primitives to `mask`: XML, gzip-compressed XML, or the
// binary list form when the text is not well-formed XML. A file that cannot be read either
// way shows "Can't read %s" with the path, leaves the mask as it was and returns false.
bool ReadMaskFile(const std::string& path, CMask& mask);

// Writes the mask as XML; when the file cannot be written, shows "File could not be
// opened" and returns false (the mask is unchanged either way).
bool WriteMaskFile(const std::string& path, const CMask& mask);

// The "Load..." command after the file was chosen: a non-empty mask asks "Discard current
// mask?" (Yes/No/Cancel); Cancel stops, Yes clears the mask first, No keeps the present
// primitives in front of the loaded ones. True when the plot must be redrawn (the number
// of primitives changed or the mask was cleared).
bool LoadMaskWithQuestion(const std::string& path, CMask& mask);

}  // namespace orvane
