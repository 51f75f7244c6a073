// The clipboard form of one mask primitive: "Orvane Mask Element".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "geometry/Mask.h"

namespace orvane {

// The primitive as one class-tagged object (class header and fields, no count).
std::string MaskElementBytes(const CMaskPrimitive& primitive);
// Reads one primitive object; nullptr when the bytes hold no readable mask primitive.
std::unique_ptr<CMaskPrimitive> MaskElementFromBytes(std::string_view bytes);

// Replaces the clipboard content with the primitive under "Orvane Mask Element".
bool CopyMaskElementToClipboard(const CMaskPrimitive& primitive);
// Appends the primitive on the clipboard to the mask. Without that format, or with bytes
// that hold no readable primitive, nothing happens and the result is false.
bool PasteMaskElement(CMask& mask);

}  // namespace orvane
