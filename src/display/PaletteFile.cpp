// False Color Palette files.
#include "display/PaletteFile.h"

#include "filetypes/FileBytes.h"
#include "filetypes/InputCheck.h"
#include "platform/Messages.h"
#include "platform/SafeFile.h"

namespace orvane {
namespace {

constexpr size_t kHeaderBytes = 20;
constexpr size_t kPegBytes = 8;

// The header and the pegs it declares, and nothing more: a file that is much longer than its
// pegs (or not a palette at all) is never read whole.
bool ReadPaletteBytes(const std::string& path, std::string& bytes) {
    BinaryFileReader in;
    if (!in.Open(path)) return false;
    bytes.assign(kHeaderBytes, '\0');
    if (!in.Read(bytes.data(), kHeaderBytes)) return false;
    const auto count = static_cast<int32_t>(LoadU32LE(bytes.data() + 16));
    if (!FitsIn(count, kPegBytes, in.Remaining())) return false;
    bytes.resize(kHeaderBytes + kPegBytes * static_cast<size_t>(count));
    return in.Read(bytes.data() + kHeaderBytes, kPegBytes * static_cast<size_t>(count));
}

}  // namespace

bool LoadPaletteFile(const std::string& path, CGradient& gradient) {
    // The gradient changes only once the whole file has been read: a damaged file leaves the
    // palette the user had, instead of a mixture of the two.
    std::string bytes;
    if (!ReadPaletteBytes(path, bytes) || !gradient.ReadBinary(bytes)) {
        ShowMessage("Error loading palette.");
        return false;
    }
    return true;
}

bool SavePaletteFile(const std::string& path, const CGradient& gradient) {
    if (!StoreFileBytes(path, gradient.WriteBinary())) {
        ShowMessage("Error saving palette.");
        return false;
    }
    return true;
}

}  // namespace orvane
