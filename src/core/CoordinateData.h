// Everything a surface or an image carries besides its pixels: transforms, notes, fiducials.
#pragma once

#include <string>
#include <vector>

#include "core/Transform1D.h"
#include "core/Transform2D.h"
#include "core/XYPoint.h"

namespace orvane {

struct FiducialLabel {
    std::string name;
    bool hidden = false;
    friend bool operator==(const FiducialLabel&, const FiducialLabel&) = default;
};

// Fiducial points are kept in pixel coordinates of the owning grid, so they move with it;
// label i always describes group i.
class ICoordinateData {
public:
    virtual ~ICoordinateData() = default;
    virtual std::vector<XYPointSet>& GetFiducialGroups() = 0;
    virtual std::vector<FiducialLabel>& GetFiducialLabels() = 0;
    virtual Transform2D& GetTransform2D() = 0;
    virtual Transform1D& GetTransform1D() = 0;
    // Groups, labels and both transforms become equal to the source's; notes are untouched.
    virtual void CopyCoordinateData(ICoordinateData& source) = 0;
    virtual const std::string& GetNotes() const = 0;
    virtual void SetNotes(const std::string& notes) = 0;
    // Appends the source's groups, each point moved to this grid's pixel coordinates of the
    // same physical position (source ToIntrinsic, then this ToPixel).
    virtual void MergeFiducials(ICoordinateData& source) = 0;

    // Read-only access for code that only looks.
    const std::vector<XYPointSet>& FiducialGroups() const {
        return const_cast<ICoordinateData*>(this)->GetFiducialGroups();
    }
    const std::vector<FiducialLabel>& FiducialLabels() const {
        return const_cast<ICoordinateData*>(this)->GetFiducialLabels();
    }
    const Transform2D& Transform() const {
        return const_cast<ICoordinateData*>(this)->GetTransform2D();
    }
    const Transform1D& HeightUnits() const {
        return const_cast<ICoordinateData*>(this)->GetTransform1D();
    }
};

class CCoordinateData : public ICoordinateData {
public:
    std::vector<XYPointSet>& GetFiducialGroups() override { return groups_; }
    std::vector<FiducialLabel>& GetFiducialLabels() override { return labels_; }
    Transform2D& GetTransform2D() override { return transform_; }
    Transform1D& GetTransform1D() override { return heightUnits_; }
    void CopyCoordinateData(ICoordinateData& source) override;
    const std::string& GetNotes() const override { return notes_; }
    void SetNotes(const std::string& notes) override { notes_ = notes; }
    void MergeFiducials(ICoordinateData& source) override;

    // Adds a group with its label; removes group i with its label (out of range throws
    // std::out_of_range).
    void AddGroup(XYPointSet points, FiducialLabel label);
    void RemoveGroup(size_t index);

private:
    Transform2D transform_;
    Transform1D heightUnits_;
    std::string notes_;
    std::vector<XYPointSet> groups_;
    std::vector<FiducialLabel> labels_;
};

// Forwards the coordinate-data operations of a data object to its CCoordinateData member.
#define ORVANE_FORWARD_COORDINATE_DATA(member)                  \
    std::vector<XYPointSet>& GetFiducialGroups() override {     \
        return member.GetFiducialGroups();                      \
    }                                                           \
    std::vector<FiducialLabel>& GetFiducialLabels() override {  \
        return member.GetFiducialLabels();                      \
    }                                                           \
    Transform2D& GetTransform2D() override {                    \
        return member.GetTransform2D();                         \
    }                                                           \
    Transform1D& GetTransform1D() override {                    \
        return member.GetTransform1D();                         \
    }                                                           \
    void CopyCoordinateData(ICoordinateData& source) override { \
        member.CopyCoordinateData(source);                      \
    }                                                           \
    const std::string& GetNotes() const override {              \
        return member.GetNotes();                               \
    }                                                           \
    void SetNotes(const std::string& notes) override {          \
        member.SetNotes(notes);                                 \
    }                                                           \
    void MergeFiducials(ICoordinateData& source) override {     \
        member.MergeFiducials(source);                          \
    }                                                           \
    CCoordinateData& CoordinateData() {                         \
        return member;                                          \
    }

}  // namespace orvane
