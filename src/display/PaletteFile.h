// False Color Palette files (".fcp"): the custom gradient's binary form as a file of its own.
#pragma once

#include <string>

#include "display/Gradient.h"

namespace orvane {

// What the editor's "Load..." and "Save..." dialogs offer.
inline constexpr char kPaletteFileFilter[] = "False Color Palette (*.fcp)|*.fcp||";
inline constexpr char kPaletteFileDefaultName[] = "Untitled.fcp";

// Reads the file into `gradient` (colours and pegs; the range stays). A file that cannot be
// read, is too short or declares more pegs than it holds shows "Error loading palette." and
// gives false; the gradient is then left as it was. Only what the file really holds is read.
bool LoadPaletteFile(const std::string& path, CGradient& gradient);

// Writes the gradient as the whole file. A failure shows "Error saving palette.", gives false
// and leaves any file that was there untouched. Asking before overwriting is the caller's part.
bool SavePaletteFile(const std::string& path, const CGradient& gradient);

}  // namespace orvane
