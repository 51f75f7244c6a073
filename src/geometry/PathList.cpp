// The path list: list edits, freeform point commands, hit test, binary form, deep copy.
#include "geometry/PathList.h"

#include <algorithm>

#include "geometry/ObjectList.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// Least bytes of one stored path: a class reference and a freeform path's point count.
constexpr uint64_t kLeastPathBytes = 2 + 4;
// More paths than any plot has; a list claiming more is taken as damaged, so that a hostile
// file cannot make the program allocate gigabytes of small objects.
constexpr uint64_t kMaxPaths = uint64_t{1} << 20;

// The names match the ClassName strings of the three path types, each at schema 1.
const ArchiveClass kPathClasses[] = {
    {"CPathArc", 1, &CreateObject<CPathArc>},
    {"CPathEccentric", 1, &CreateObject<CPathEccentric>},
    {"CPathPoints", 1, &CreateObject<CPathPoints>},
};

}  // namespace

CPathList::CPathList() = default;
CPathList::~CPathList() = default;
CPathList::CPathList(CPathList&&) noexcept = default;
CPathList& CPathList::operator=(CPathList&&) noexcept = default;

// The list owns the path; the returned pointer stays valid until that path is removed or the list
// is cleared.
CPath* CPathList::Append(std::unique_ptr<CPath> path) {
    if (!path) return nullptr;
    paths_.push_back(std::move(path));
    return paths_.back().get();
}

CPathPoints& CPathList::AppendFreeform() {
    // The reference is taken before the move. The unique_ptr move keeps the object in place, so
    // the reference stays valid.
    auto path = std::make_unique<CPathPoints>();
    CPathPoints& freeform = *path;
    paths_.push_back(std::move(path));
    return freeform;
}

void CPathList::AppendAll(CPathList&& other) {
    // Appending a list to itself changes nothing.
    if (&other == this) return;
    for (auto& p : other.paths_) paths_.push_back(std::move(p));
    // The moved-from entries are null, so clearing leaves `other` empty rather than holding null
    // pointers.
    other.paths_.clear();
}

std::unique_ptr<CPath> CPathList::Detach(size_t index) {
    if (index >= paths_.size()) return nullptr;
    // The path is moved out first so that erase does not destroy it.
    std::unique_ptr<CPath> p = std::move(paths_[index]);
    paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(index));
    return p;
}

bool CPathList::Remove(size_t index) {
    return Detach(index) != nullptr;
}

bool CPathList::DeletePoint(size_t index, int point) {
    if (index >= paths_.size()) return false;
    auto* freeform = dynamic_cast<CPathPoints*>(paths_[index].get());
    if (!freeform) return false;
    // Example: a freeform path with 1 point asks the question; a path with 2 points loses the
    // chosen point. A refused question changes nothing.
    if (freeform->handles.size() < 2) {
        if (AskQuestion("Continuing will remove this freeform path. Are you sure?",
                        Buttons::OkCancel) != Answer::Ok)
            return false;
        return Remove(index);
    }
    // An index outside the handles returns false and leaves the path unchanged.
    return freeform->RemoveVertex(point);
}

bool CPathList::AddPoint(size_t index, XYPoint point) {
    if (index >= paths_.size()) return false;
    auto* freeform = dynamic_cast<CPathPoints*>(paths_[index].get());
    // Arc and eccentric paths are refused, since only freeform paths take added points.
    if (!freeform) return false;
    freeform->InsertVertex(freeform->InsertionIndex(point), point);
    return true;
}

PathHit CPathList::HitTest(XYPoint screen, const PointMap& toScreen,
                           const PointMap& toIntrinsic) const {
    for (size_t i = 0; i < paths_.size(); ++i) {
        const int result = paths_[i]->HitTest(screen, toScreen, toIntrinsic);
        // The first path in list order wins, so an outline hit on an earlier path comes before a
        // handle hit on a later one.
        if (result != -2) return {static_cast<int>(i), result};
    }
    return {};
}

void CPathList::Store(Archive& ar) const {
    StoreObjectList(ar, paths_);
}

void CPathList::Load(Archive& ar) {
    // The least size of one path and the path limit bound the claimed count before anything is
    // allocated.
    LoadObjectList(ar, paths_, kLeastPathBytes, kMaxPaths, ReadPath);
}

void CPathList::CopyFrom(const CPathList& other) {
    CopyThroughArchive(*this, other);
}

std::span<const ArchiveClass> PathClasses() {
    return kPathClasses;
}

std::unique_ptr<CPath> ReadPath(Archive& ar) {
    // Only the classes in PathClasses are accepted as paths.
    return ReadObjectAs<CPath>(ar, PathClasses(), "not a path");
}

}  // namespace orvane
