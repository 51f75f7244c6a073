// Coordinate data: copying, merging fiducials between grids, and the group/label invariant.
#include "core/CoordinateData.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvane {
namespace {

TEST(CoordinateDataTest, DefaultsArePixelsAndCountsWithNothingElse) {
    CCoordinateData d;
    EXPECT_EQ(d.GetTransform2D().intrinsicUnits, "pixel width");
    EXPECT_EQ(d.GetTransform1D().intrinsicUnits, "counts");
    EXPECT_EQ(d.GetTransform1D().interpUnits, "counts");
    EXPECT_TRUE(d.GetNotes().empty());
    EXPECT_TRUE(d.GetFiducialGroups().empty());
    EXPECT_TRUE(d.GetFiducialLabels().empty());
}

TEST(CoordinateDataTest, MergeMarksTheSamePhysicalPositionsInThisGrid) {
    // Source: 2 units per pixel, shifted by (10, 0). Target: 0.5 units per pixel.
    CCoordinateData source;
    // Source pixel (u, v) lies at intrinsic (2u + 10, 2v).
    source.GetTransform2D().a = {2, 0, 10, 0, 2, 0};
    source.GetTransform2D().UpdateInverse();
    source.AddGroup({{1, 1}, {0, 3}}, {"a", true});
    CCoordinateData target;
    target.GetTransform2D().Scale(0.5, 0.5);
    target.AddGroup({{5, 5}}, {"mine", false});

    // The source's groups are appended after the target's own groups, converted pixel by pixel
    // through intrinsic coordinates, and the source is left unchanged.
    target.MergeFiducials(source);

    ASSERT_EQ(target.GetFiducialGroups().size(), 2u);
    EXPECT_EQ(target.GetFiducialGroups()[0], (XYPointSet{{5, 5}}));
    // (1, 1) → intrinsic (12, 2) → target pixel (24, 4); (0, 3) → (10, 6) → (20, 12).
    EXPECT_EQ(target.GetFiducialGroups()[1], (XYPointSet{{24, 4}, {20, 12}}));
    // Each label travels with its group, so index 1 holds both the "a" points and the "a" label.
    EXPECT_EQ(target.GetFiducialLabels()[1], (FiducialLabel{"a", true}));
    EXPECT_EQ(source.GetFiducialGroups().size(), 1u);
}

TEST(CoordinateDataTest, MergingIntoItselfDuplicatesEachGroupOnce) {
    CCoordinateData d;
    d.AddGroup({{1, 2}}, {"g", false});
    d.AddGroup({{3, 4}}, {"h", false});
    // Only the groups present before the merge are copied, so two groups become four rather than
    // growing without end.
    d.MergeFiducials(d);
    ASSERT_EQ(d.GetFiducialGroups().size(), 4u);
    EXPECT_EQ(d.GetFiducialGroups()[3], (XYPointSet{{3, 4}}));
    EXPECT_EQ(d.GetFiducialLabels()[2].name, "g");
}

TEST(CoordinateDataTest, CopyCoordinateDataLeavesTheNotesAlone) {
    CCoordinateData source;
    source.SetNotes("source notes");
    source.GetTransform2D().Scale(3, 3);
    source.GetTransform1D().SetIntrinsic(2, "nm");
    source.AddGroup({{1, 1}}, {"g", false});
    CCoordinateData target;
    target.SetNotes("kept");
    target.AddGroup({{9, 9}}, {"old", false});
    target.AddGroup({{8, 8}}, {"old2", false});

    // The transforms, groups and labels are replaced (the two "old" groups are gone), but the
    // notes are not copied.
    target.CopyCoordinateData(source);

    EXPECT_EQ(target.GetNotes(), "kept");
    EXPECT_EQ(target.GetFiducialGroups(), source.GetFiducialGroups());
    EXPECT_EQ(target.GetFiducialLabels(), source.GetFiducialLabels());
    EXPECT_EQ(target.GetTransform2D(), source.GetTransform2D());
    EXPECT_EQ(target.GetTransform1D(), source.GetTransform1D());
}

TEST(CoordinateDataTest, RemovingAGroupRemovesItsLabelAndChecksTheIndex) {
    CCoordinateData d;
    d.AddGroup({{1, 1}}, {"a", false});
    d.AddGroup({{2, 2}}, {"b", true});
    d.AddGroup({{3, 3}}, {"c", false});
    // Group 1 and its label are removed together, so the indices of groups and labels stay
    // aligned.
    d.RemoveGroup(1);
    ASSERT_EQ(d.GetFiducialGroups().size(), 2u);
    EXPECT_EQ(d.GetFiducialGroups()[1], (XYPointSet{{3, 3}}));
    EXPECT_EQ(d.GetFiducialLabels()[1].name, "c");
    // After removal only indices 0 and 1 remain, so index 2 throws std::out_of_range.
    EXPECT_THROW(d.RemoveGroup(2), std::out_of_range);
}

}  // namespace
}  // namespace orvane
