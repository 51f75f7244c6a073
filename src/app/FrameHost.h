// What the application asks of the windows that show its documents.
#pragma once

namespace orvane {

class CDocument;

// The kinds of document view: the first view of each document kind's windows, then the further
// views of an existing document, opened by commands such as "&Fit".
enum class ViewKind {
    Surface2D,
    Image2D,
    SurfaceList,
    ImageList,
    ImageLineProfile,
    AverageProfiles,
    PathProfile,
    LineProfile,
    HeightStatistics,
    StructureFunction,
    ZernikeFit,
    MaskedZernikeFit,
    Fringes,
    Surface3D,
    SurfaceAnimation,
    ImageAnimation,
};

// The window side of the documents: the main window implements it; without one (the
// command-line tool, the tests) documents live without windows.
class IFrameHost {
public:
    virtual ~IFrameHost() = default;
    // A document was created or opened: make its window with the first view of its template,
    // shown or hidden.
    virtual void DocumentCreated(CDocument& document, bool visible) = 0;
    virtual void ShowDocument(CDocument& document) = 0;
    // Brings the document's window to the front (an open of a file that is already open).
    virtual void ActivateDocument(CDocument& document) = 0;
    virtual void OpenView(CDocument& document, ViewKind kind) = 0;
    // Whether views of `kind` can open (the program has them).
    virtual bool CanOpenView(ViewKind kind) const { return true; }
    // The document is about to be destroyed: close its windows (which unregister their views).
    virtual void DocumentClosing(CDocument& document) = 0;
    // The display font changed: redraw the main window and all its children.
    virtual void RedrawAll() = 0;
};

}  // namespace orvane
