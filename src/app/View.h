// What a document sees of each of its views.
#pragma once

#include "app/ChangeHint.h"

namespace orvane {

class CDocument;

// A view of one document. Views register with their document for as long as they show it and
// are told of every change; they change the document only through its commands.
class IView {
public:
    virtual ~IView() = default;
    // The document changed; `sender` is the view that caused it (nullptr for none), `hint` a
    // ChangeHint (or, in an image list, the loaded entry + 1).
    virtual void OnUpdate(IView* sender, int hint) = 0;
    // Take, restore or re-apply the view's own view-state snapshot. False when the view keeps
    // none; after Undo and Redo the document then refreshes it as for kHintEverything.
    virtual bool OnViewState(ViewStateNotice notice) { return false; }
    // The document's title changed (a new name, or the modified mark "*" came or went): every
    // place that shows it reads it again from the document.
    virtual void OnTitleChanged() {}
};

}  // namespace orvane
