// Coordinate data: fiducial groups and labels, transforms, notes.
#include "core/CoordinateData.h"

#include <stdexcept>

namespace orvane {

// A self-copy returns at once. Otherwise the groups, labels and both transforms are copied from
// the source's getters, and notes_ is left as it is.
void CCoordinateData::CopyCoordinateData(ICoordinateData& source) {
    if (&source == this) return;
    groups_ = source.GetFiducialGroups();
    labels_ = source.GetFiducialLabels();
    transform_ = source.GetTransform2D();
    heightUnits_ = source.GetTransform1D();
}

void CCoordinateData::MergeFiducials(ICoordinateData& source) {
    // Copies first: merging an object into itself must not read what it appends.
    std::vector<XYPointSet> groups = source.GetFiducialGroups();
    std::vector<FiducialLabel> labels = source.GetFiducialLabels();
    Transform2D from = source.GetTransform2D();
    // Uses the source's label i, or a default label when the source has fewer labels than groups.
    // This way each appended group gets exactly one label.
    for (size_t i = 0; i < groups.size(); ++i) {
        XYPointSet mapped;
        mapped.reserve(groups[i].size());
        for (const XYPoint& p : groups[i])
            mapped.push_back(transform_.ToPixel(from.ToIntrinsic(p)));
        labels_.push_back(i < labels.size() ? labels[i] : FiducialLabel{});
        groups_.push_back(std::move(mapped));
    }
}

void CCoordinateData::AddGroup(XYPointSet points, FiducialLabel label) {
    groups_.push_back(std::move(points));
    labels_.push_back(std::move(label));
}

void CCoordinateData::RemoveGroup(size_t index) {
    if (index >= groups_.size()) throw std::out_of_range("fiducial group index");
    groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(index));
    // The label is erased only if it exists, so a label list shorter than the group list does not
    // throw.
    if (index < labels_.size()) labels_.erase(labels_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace orvane
