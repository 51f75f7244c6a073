// Helpers shared by the operation commands of orvane-cli: whole-file saving, input lists,
// term lists and the texts of their notes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Documents.h"
#include "filetypes/FileService.h"
#include "operations/PixelOverlay.h"
#include "operations/SurfaceStitch.h"
#include "platform/Format.h"
#include "platform/LongOperation.h"
#include "platform/Messages.h"

namespace orvane::cli {

// Writes `data` to `path`; the save replaces an existing file only once everything was
// written (see StoreThroughService), so a failed save leaves it as it was.
inline bool SaveWhole(const std::string& path, LoadedData& data) {
    return SaveAny(path, data);
}

inline bool SaveWholeSurface(const std::string& path, Surface& surface,
                             const std::string& sourcePath = {}) {
    LoadedData data;
    data.surface = std::make_unique<Surface>(std::move(surface));
    data.path = sourcePath;
    bool ok = SaveWhole(path, data);
    surface = std::move(*data.surface);
    return ok;
}

inline bool SaveWholeImage(const std::string& path, Image& image,
                           const std::string& sourcePath = {}) {
    LoadedData data;
    data.image = std::make_unique<Image>(std::move(image));
    data.path = sourcePath;
    bool ok = SaveWhole(path, data);
    image = std::move(*data.image);
    return ok;
}

// What the notes name as the source of a result made from several files ("a.srf, b.srf"):
// on the command line there is no list file.
inline std::string JoinPaths(const std::vector<std::string>& paths) {
    std::string out;
    for (size_t i = 0; i < paths.size(); ++i) out += (i ? ", " : "") + paths[i];
    return out;
}

// Terms 0 … n − 1.
inline std::vector<int> FirstTerms(int n) {
    std::vector<int> terms;
    for (int j = 0; j < n; ++j) terms.push_back(j);
    return terms;
}

// The adjusted terms of a stitch note: "Z0 Z1 " …, or "No aberrations ".
inline std::string AdjustedTerms(const std::vector<int>& terms) {
    if (terms.empty()) return "No aberrations ";
    std::string out;
    for (int t : terms) out += Format("Z%i ", t);
    return out;
}

inline bool UnitsMatch(const ICoordinateData& a, const ICoordinateData& b) {
    if (a.Transform().intrinsicUnits == b.Transform().intrinsicUnits) return true;
    ShowMessage("Error: Intrinsic units don't match");
    return false;
}

// Stitches files[1 …] into `result` (which holds files[0]) with one overlay, as the list
// commands do. A file that does not overlap with an automatic radius is left out but counted.
// Any file that cannot be read, whose lateral units differ, or that cannot be stitched ends
// the command (kFailed) before anything is written.
inline int StitchFiles(Surface& result, const std::vector<std::string>& files,
                       const std::vector<int>& terms, double radius, int points,
                       PixelOverlay& overlay) {
    for (size_t k = 1; k < files.size(); ++k) {
        Surface source;
        if (!LoadSurface(files[k], source)) return kFailed;
        if (!UnitsMatch(result, source)) return kFailed;
        ConsoleLongOperation op;
        StitchResult stitched = StitchSurface(result, source, terms, radius, points, overlay, op);
        switch (stitched.status) {
            case StitchStatus::Stitched:
                break;
            case StitchStatus::NoOverlap:
                std::fprintf(stderr, "%s does not overlap the stitched map; left out\n",
                             files[k].c_str());
                break;
            case StitchStatus::BadHeightUnits:
                ShowMessage("Error: " + files[k] + " has no usable height scale");
                return kFailed;
            case StitchStatus::TooLarge:
                ShowMessage("Error: stitching " + files[k] + " would make the map too large");
                return kFailed;
        }
    }
    return kOk;
}

// Fills the overlay maps that were asked for ("--rms", "--pv") and saves them.
inline bool SaveOverlayMaps(const PixelOverlay& overlay, Surface& result,
                            const std::string& rmsPath, const std::string& pvPath,
                            const std::string& source) {
    if (!rmsPath.empty()) {
        Surface rms;
        rms.CopyCoordinateData(result);
        OverlayRms(overlay, rms);
        rms.SetNotes(Format("RMS of pixel overlay in %s\r\n", source.c_str()));
        if (!SaveWholeSurface(rmsPath, rms)) return false;
    }
    if (!pvPath.empty()) {
        Surface pv;
        pv.CopyCoordinateData(result);
        OverlayPv(overlay, pv);
        pv.SetNotes(Format("P-V of pixel overlay in %s\r\n", source.c_str()));
        if (!SaveWholeSurface(pvPath, pv)) return false;
    }
    return true;
}

}  // namespace orvane::cli
