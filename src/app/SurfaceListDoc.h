// The surface list document (".sls"): a text naming surface files, and the batch commands
// that combine them.
#pragma once

#include <string>
#include <vector>

#include "app/ListDoc.h"

namespace orvane {

class CSurfaceDoc;

// What a surface-list batch command left behind. The documents it created stay open (they
// belong to the surface template), also after a failure, holding what was combined by then.
struct SurfaceBatchResult {
    // "Sum", "Difference", "Maximum", "Minimum", "Average" or "Stitched"; nullptr when the
    // command ended before creating it (too few entries, a dialog cancelled).
    CSurfaceDoc* result = nullptr;
    // The overlay maps ("StitchedRMS", "AverageRMS", …), when they were asked for.
    CSurfaceDoc* rms = nullptr;
    CSurfaceDoc* pv = nullptr;
    // Surfaces combined into the result, entry 1 included.
    int count = 0;
    // Every entry was combined and the note written: no read error, cancel or refused extension.
    bool complete = false;
    // Entries a stitch left out because they do not overlap the map (counted all the same).
    std::vector<std::string> leftOut;
};

class CSurfaceListDoc : public CListDoc {
public:
    CSurfaceListDoc();
    ~CSurfaceListDoc() override;

    // --- Batch commands (the doing half). Each reads every entry afresh, in order, into a new
    // surface document under a progress window that can be cancelled between entries. With
    // fewer than 2 entries nothing happens. The note names the list by SourceName(); results
    // are marked modified and their views updated with kHintEverything. An entry whose
    // extension no surface format accepts ends the command without the note; an entry whose
    // lateral units differ from entry 1's counts as one that cannot be read. ---

    // "&Add", "S&ubtract", "Ma&ximum", "&Minimum": entry by entry with the pairwise operation;
    // a read error stops combining and the note counts what was combined. "Ma&ximum" first
    // re-parses the text, so entries whose files are gone drop out.
    SurfaceBatchResult BatchAdd();
    SurfaceBatchResult BatchSubtract();
    SurfaceBatchResult BatchMaximum();
    SurfaceBatchResult BatchMinimum();
    // "A&verage...": asks "Propagate non-valid pixels?". Yes: the sum divided by the count (a
    // pixel invalid in any entry is invalid). No: "Calculate Overlay Statistics", then the
    // "Adjust Aberration" sheet, and every entry stitched in (each pixel the mean of the entries
    // valid there). Entries that cannot be read are skipped.
    SurfaceBatchResult BatchAverage();
    // "&Stitch...": "Calculate Overlay Statistics", entry 1, the "Adjust Aberration" sheet, and
    // every further entry stitched in with the sheet's terms, each pair at its own automatic
    // radius — or, with `sheetRadius` (the command line's --radius), at the sheet's radius. A
    // read error stops stitching.
    SurfaceBatchResult BatchStitch(bool sheetRadius = false);

protected:
    // Only files that can be opened for reading are entries.
    bool KeepEntry(const std::string& path) const override { return CanOpenForReading(path); }
};

}  // namespace orvane
