// The file service of the ".map" surface maps of Opticode interferometer software.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filetypes/FileService.h"
#include "filetypes/TemplateChooser.h"

namespace orvane {

// A ".map" file is a little-endian header of tagged blocks (texts, wavelengths, three sets of
// reference points, a count scale) followed by rows × columns signed 16-bit counts; 32767
// marks an invalid pixel.
//
// Loading keeps the counts as stored heights with intrinsicScale = count scale /
// (wavelength·wave factor·0.001) counts per "mm", shown in "micron". The reference points
// become the fiducial groups "dimension" (hidden), "interferometer" and "test". Pixels are
// 1/0.853 times as tall as wide: the transform, fitted to reference points, puts pixel
// (column, row) at (s·column, −(s/0.853)·row), where s comes from two dimension points and
// their length (in the dimension unit), or is 1 "pixel width" without them.
//
// The service keeps one header record between calls: a load fills it, PrepareSave resets it
// (No) or fills it from a template file (Yes), and a save writes it with the surface's size,
// scale, test points (the first four of the first fiducial group) and a title cut from the
// notes. Stored values that are whole numbers from −32768 to 32766 are written as they are;
// otherwise all values are scaled by one factor (largest magnitude 32766) and rounded, and
// the count scale carries the factor, so the heights keep their meaning.
//
// Damaged files show the format's messages and fail; sizes are checked against the bytes
// present before anything is allocated.
class OpticodeFile : public TemplatedFileService {
public:
    struct Header {
        int16_t version = 1;  // a version-2 file is held as 1
        int16_t cols = 0, rows = 0;
        std::string title, operatorName, customer, part;  // at most 21 characters each
        std::string time, date;                           // 8 characters each
        float waveFactor = 0.5f, waveFactor2 = 0.5f;
        float wavelength = 0.6328f, wavelength2 = 0.6328f;     // micrometres
        std::vector<XYPoint> interferometer, test, dimension;  // pixels, at most 4 each
        float dimensionLength = 1.0f;
        std::string dimensionUnit;  // at most 15 characters
        float countScale = 1.0f;
        int16_t flag = 1;
    };

    OpticodeFile();

    // Replaces the header record with the header of the file at `path`. On failure the
    // format's message is shown and the record is the default one.
    bool LoadTemplate(const std::string& path) override;
    // The default record, with the current local time and date.
    void ResetTemplate() override;
    const Header& Template() const { return header_; }

private:
    bool LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) override;
    bool StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) override;

    Header header_;
};

}  // namespace orvane
