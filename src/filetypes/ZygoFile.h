// The file service of the ".dat" phase maps of Zygo interferometers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "filetypes/FileService.h"
#include "filetypes/TemplateChooser.h"

namespace orvane {

// A ".dat" file is a big-endian header (834 bytes in header formats 1 and 2, 4096 in format 3)
// followed by an intensity block (skipped) and a phase block of rows × columns signed 32-bit
// counts; counts of 0x7FFFFFF8 and above mark invalid pixels.
//
// Loading keeps the raw counts as stored heights; the height transform says what they mean:
// a count c is c·λ·S·O/R metres (R = 4096, 32768 or 131072 by the phase resolution flag
// 0, 1, 2), so intrinsicScale = R/(λ·S·O·1000) counts per "mm", shown in "micron". With a
// lateral resolution L (m per pixel) the pixel (column, row) lies at (1000·L·column,
// −1000·L·row) mm (pixel (0, 0) at the origin, y upwards); without one the grid keeps pixel
// units. The notes become the format's first line and the header information; the file's
// fiducials become one group "fiducial".
//
// The service keeps one 834-byte header record between calls: a load fills it, PrepareSave
// resets it (No) or fills it from a template file (Yes), and a save writes from it (always
// header format 1) so that every field the save does not set passes through unchanged.
// Saving a surface whose pixels are square, unrotated and in a length unit writes their size
// as the lateral resolution (single precision, so it reads back within 6e-8 of itself); any
// other surface leaves the record's lateral resolution as it is.
//
// Failures show the format's messages and leave the surface to be discarded (load) or the
// data unchanged (save); the file is never trusted: every declared block is checked against
// the bytes really present before anything is allocated.
class ZygoFile : public TemplatedFileService {
public:
    static constexpr size_t kHeaderSize = 834;
    using HeaderRecord = std::array<uint8_t, kHeaderSize>;

    ZygoFile();

    // Replaces the kept header record with the header of the file at `path` (as the Yes answer
    // does). On failure the format's message is shown and the record is the default one.
    bool LoadTemplate(const std::string& path) override;
    // The default record: zero but for magic number, header format 1, header size 834 and the
    // current time.
    void ResetTemplate() override;
    const HeaderRecord& Header() const { return header_; }

private:
    bool LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) override;
    bool StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) override;

    HeaderRecord header_{};
};

}  // namespace orvane
