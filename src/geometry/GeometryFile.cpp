// Reading and writing mask and path files.
#include "geometry/GeometryFile.h"

#include "geometry/CompressedText.h"
#include "platform/Format.h"
#include "platform/SafeFile.h"

namespace orvane {

bool ReadGeometryFile(const std::string& path, const std::function<bool(std::string_view)>& fromXml,
                      const std::function<void(Archive&)>& fromBinary) {
    std::string bytes;
    if (ReadPossiblyCompressedFile(path, bytes)) {
        if (fromXml(bytes)) return true;
        // Not XML: an older file in the binary list form.
        try {
            Archive ar = Archive::ForLoading(bytes);
            fromBinary(ar);
            return true;
        } catch (const ArchiveError&) {
        }
    }
    ShowMessage(Format("Can't read %s", path.c_str()));
    return false;
}

bool WriteGeometryFile(const std::string& path, const std::string& text) {
    if (StoreFileBytes(path, text)) return true;
    ShowMessage("File could not be opened");
    return false;
}

}  // namespace orvane
