// The paths of a plot: an ordered, owning list with its binary form and hit test.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "geometry/Path.h"
#include "geometry/PathPoints.h"
#include "platform/Archive.h"

namespace orvane {

// Where the mouse is over the paths: the list position of the path hit (−1 when none) and
// that path's hit result (a handle index, −1 on the outline, −2 for nothing).
struct PathHit {
    int path = -1;
    int result = -2;
};

class CPathList : public SerializableObject {
public:
    CPathList();
    ~CPathList() override;
    CPathList(CPathList&&) noexcept;
    CPathList& operator=(CPathList&&) noexcept;
    CPathList(const CPathList&) = delete;
    CPathList& operator=(const CPathList&) = delete;

    bool IsEmpty() const { return paths_.empty(); }
    size_t Count() const { return paths_.size(); }
    CPath& At(size_t index) { return *paths_.at(index); }
    const CPath& At(size_t index) const { return *paths_.at(index); }
    const std::vector<std::unique_ptr<CPath>>& Paths() const { return paths_; }

    // Appends a path (ignored when null) and returns it.
    CPath* Append(std::unique_ptr<CPath> path);
    // The freeform tool: appends an empty freeform path, to which clicks then add points.
    CPathPoints& AppendFreeform();
    // Appends all paths of `other`, emptying it.
    void AppendAll(CPathList&& other);
    // Takes path `index` out of the list (nullptr when there is none).
    std::unique_ptr<CPath> Detach(size_t index);
    // Removes and deletes path `index`; false when there is none.
    bool Remove(size_t index);
    // Removes and deletes all paths.
    void Clear() { paths_.clear(); }

    // "Delete point" on freeform path `index`: a path of fewer than 2 points asks
    // "Continuing will remove this freeform path. Are you sure?" (OK/Cancel) and on OK
    // removes the whole path; otherwise point `point` is removed. True when the list changed.
    bool DeletePoint(size_t index, int point);
    // "Add point" on freeform path `index`: inserts `point` at the path's InsertionIndex.
    bool AddPoint(size_t index, XYPoint point);

    // The first path, in list order, whose hit test (CPath::HitTest) is not −2.
    PathHit HitTest(XYPoint screen, const PointMap& toScreen, const PointMap& toIntrinsic) const;

    // The binary list form: the path count, then each path as a class-tagged object. Load
    // appends the paths; a damaged archive (or one claiming more than 1048576 paths) throws
    // ArchiveError and leaves the list as it was.
    const char* ClassName() const override { return "CPathList"; }
    void Store(Archive& ar) const override;
    void Load(Archive& ar) override;

    // A deep copy of `other` through the binary list form (replaces this list's paths).
    void CopyFrom(const CPathList& other);

private:
    std::vector<std::unique_ptr<CPath>> paths_;
};

// The classes that the binary forms of paths accept: CPathArc, CPathEccentric, CPathPoints,
// each with schema 1.
std::span<const ArchiveClass> PathClasses();
// Reads one path object from the archive; nullptr for the null object. Throws ArchiveError
// as Archive::ReadObject does.
std::unique_ptr<CPath> ReadPath(Archive& ar);

}  // namespace orvane
