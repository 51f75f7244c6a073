// The file service of CODE V interferogram files (".int"), a text format of integer counts.
#pragma once

#include "filetypes/FileService.h"

namespace orvane {

// An ".int" file holds comment lines ("!", kept as notes), a title line, a header line
// "GRD cols rows type WVL λ SSZ s NDA n XSC x" and rows × cols integers, row 0 first, any
// number per line; the value n (32767 by default) marks an invalid pixel.
//
// Loading keeps the integers as stored heights; a count c is c/s waves of λ micrometres (half
// of it for "WFR" wavefront data), so intrinsicScale = 1000·s/λ (×2 for "WFR") counts per
// "mm", shown in "micron". The grid gets intrinsic X = (rows·x/cols)·column and Y = −row in
// "pixel width". Header errors, a size of zero, and a value count that differs from rows ×
// cols show the format's messages and fail the load.
//
// Saving writes the notes as comment lines, the header with λ = 1 µm, and ten values per line.
// Stored values that are whole numbers other than 32767 are written as they are; otherwise
// (fractions, or values an integer cannot hold) every value is scaled by one factor so that
// the largest magnitude becomes 32766 and rounded, and SSZ carries the factor, so the heights
// keep their meaning. NaN or infinite values are written as invalid. The data itself is not
// changed by a save.
class CodeVFile : public FileServiceOf<ISurface> {
public:
    CodeVFile()
        : FileServiceOf({.description = "CodeV INT File",
                         .filter = "*.int",
                         .notes = true,
                         .loadingText = "Loading Code V...",
                         .storingText = "Writing Code V..."}) {}

private:
    bool LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) override;
    bool StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) override;
};

}  // namespace orvane
