// Mask primitives on the clipboard.
#include "geometry/MaskClipboard.h"

#include "platform/Clipboard.h"

namespace orvane {

// The storing archive starts with a 4096-byte buffer. The bytes are the same object form the
// binary list uses, so the reader must be able to read a lone class-tagged object.
std::string MaskElementBytes(const CMaskPrimitive& primitive) {
    Archive ar = Archive::ForStoring(4096);
    ar.WriteObject(&primitive);
    return ar.TakeBytes();
}

std::unique_ptr<CMaskPrimitive> MaskElementFromBytes(std::string_view bytes) {
    // Only ArchiveError is caught: damaged or foreign clipboard bytes give nullptr. Any other
    // exception passes to the caller.
    try {
        Archive ar = Archive::ForLoading(bytes);
        return ReadMaskPrimitive(ar);
    } catch (const ArchiveError&) {
        return nullptr;
    }
}

bool CopyMaskElementToClipboard(const CMaskPrimitive& primitive) {
    return SetClipboardData(kClipboardMaskElement, MaskElementBytes(primitive));
}

bool PasteMaskElement(CMask& mask) {
    std::string bytes;
    if (!GetClipboardData(kClipboardMaskElement, bytes)) return false;
    std::unique_ptr<CMaskPrimitive> primitive = MaskElementFromBytes(bytes);
    // Bad bytes leave the mask untouched and report false.
    if (!primitive) return false;
    mask.Append(std::move(primitive));
    return true;
}

}  // namespace orvane
