// A mask: an ordered, owning list of primitives combined by their overlay modes.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "geometry/IMask.h"
#include "geometry/MaskPrimitive.h"
#include "platform/Archive.h"

namespace orvane {

// Points are intrinsic coordinates of the data's Transform2D. IsMasked visits the primitives
// in list order starting from false (see OverlayMode); an empty mask masks nothing.
class CMask : public IMask, public SerializableObject {
public:
    CMask();
    ~CMask() override;
    CMask(CMask&&) noexcept;
    CMask& operator=(CMask&&) noexcept;
    CMask(const CMask&) = delete;
    CMask& operator=(const CMask&) = delete;

    bool IsMasked(XYPoint point) const override;
    bool IsEmpty() const override { return primitives_.empty(); }
    // Row by row with the primitives' row windows: the result equals IsMasked at every
    // pixel centre, at a small fraction of its cost.
    void MaskRow(const Transform2D& transform, int row, int columns,
                 uint8_t* masked) const override;

    size_t Count() const { return primitives_.size(); }
    CMaskPrimitive& At(size_t index) { return *primitives_.at(index); }
    const CMaskPrimitive& At(size_t index) const { return *primitives_.at(index); }
    const std::vector<std::unique_ptr<CMaskPrimitive>>& Primitives() const { return primitives_; }

    // Appends a primitive (ignored when null) and returns it.
    CMaskPrimitive* Append(std::unique_ptr<CMaskPrimitive> primitive);
    // Takes primitive `index` out of the list (nullptr when there is none).
    std::unique_ptr<CMaskPrimitive> Detach(size_t index);
    // Removes and deletes primitive `index`; false when there is none.
    bool Remove(size_t index);
    // Removes and deletes all primitives.
    void Clear() { primitives_.clear(); }

    // "Delete vertex" on polygon `index`: a polygon of fewer than 4 vertices asks "Continuing
    // will remove this polygon mask. Are you sure?" (OK/Cancel) and on OK removes the whole
    // primitive; otherwise vertex `vertex` is removed. True when the mask changed.
    bool DeleteVertex(size_t index, int vertex);
    // "Add vertex" on polygon `index`: inserts `point` at the polygon's InsertionIndex.
    bool AddVertex(size_t index, XYPoint point);

    // The binary list form: the primitive count, then each primitive as a class-tagged
    // object. Load appends the primitives; a damaged archive (or one claiming more than
    // 1048576 primitives) throws ArchiveError and leaves the mask as it was.
    const char* ClassName() const override { return "CMask"; }
    void Store(Archive& ar) const override;
    void Load(Archive& ar) override;

    // A deep copy of `other` through the binary list form (replaces this mask's primitives).
    void CopyFrom(const CMask& other);

private:
    std::vector<std::unique_ptr<CMaskPrimitive>> primitives_;
};

// The classes that the binary forms of masks accept: CMaskCircle, CMaskEllipse,
// CMaskRectangle, each with schema 1.
std::span<const ArchiveClass> MaskPrimitiveClasses();
// Reads one primitive object from the archive; nullptr for the null object. Throws
// ArchiveError as Archive::ReadObject does.
std::unique_ptr<CMaskPrimitive> ReadMaskPrimitive(Archive& ar);

}  // namespace orvane
