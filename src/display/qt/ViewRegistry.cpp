// The registry of view kinds.
#include "display/qt/ViewRegistry.h"

#include <algorithm>

namespace orvane {

// A duplicate kind overwrites the earlier descriptor in its slot, so pointers to that slot now
// reach the new one. push_back on a deque leaves the other descriptors where they are.
void ViewRegistry::Add(ViewDescriptor descriptor) {
    for (ViewDescriptor& known : kinds_)
        if (known.kind == descriptor.kind) {
            known = std::move(descriptor);
            return;
        }
    kinds_.push_back(std::move(descriptor));
}

// Every descriptor of that kind is erased.
void ViewRegistry::Remove(ViewKind kind) {
    std::erase_if(kinds_, [kind](const ViewDescriptor& d) { return d.kind == kind; });
}

// The search is linear and returns the first descriptor of the kind, or null when none is
// registered.
const ViewDescriptor* ViewRegistry::Find(ViewKind kind) const {
    auto it = std::find_if(kinds_.begin(), kinds_.end(),
                           [kind](const ViewDescriptor& d) { return d.kind == kind; });
    return it == kinds_.end() ? nullptr : &*it;
}

// A further view's empty firstViewOf never equals a kind, so only first views match. Of several
// matches, the earliest registered wins.
const ViewDescriptor* ViewRegistry::FirstViewOf(DocumentKind kind) const {
    auto it = std::find_if(kinds_.begin(), kinds_.end(),
                           [kind](const ViewDescriptor& d) { return d.firstViewOf == kind; });
    return it == kinds_.end() ? nullptr : &*it;
}

}  // namespace orvane
