// What changed in a document, told to its views with every update.
#pragma once

namespace orvane {

// Hints of the surface and image documents. The image list uses hint i + 1 to say that its
// entry i has finished loading.
enum ChangeHint : int {
    kHintNotes = 0,             // notes or fiducials only
    kHintCoordinateSystem = 1,  // the coordinate system
    kHintHeights = 2,           // heights (or intensities)
    kHintEverything = 3,        // size, heights and coordinate system
};

// What a document tells its views about their own one-level view-state snapshot.
enum class ViewStateNotice {
    Snapshot,  // a change is about to be made: keep the current view state
    Undo,      // the document went back: restore the kept view state
    Redo,      // the document went forward again: re-apply it
};

}  // namespace orvane
