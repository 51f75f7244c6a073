// The mask: combination of primitives by overlay mode, list edits, deep copy.
#include "geometry/Mask.h"

#include <gtest/gtest.h>

#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// Builds a circle primitive with the given inside flag and overlay mode. The tests pass the mode
// either as a named constant or as a raw integer, including values outside the known modes.
std::unique_ptr<CMaskCircle> Circle(XYPoint c, double r, int inside, int mode) {
    auto p = std::make_unique<CMaskCircle>(c, r);
    p->inside = inside;
    p->overlay_mode = mode;
    return p;
}

// Four points on the x axis: in A only, in A and B, in B only, in neither.
const XYPoint kProbe[4] = {{-1, 0}, {1, 0}, {3, 0}, {10, 0}};

// Gives one character per kProbe point, in the array's order: '1' where the mask covers the point
// and '0' where it does not. For example, "1100" means only the first two probes are masked.
std::string Probe(const CMask& mask) {
    std::string s;
    for (const XYPoint& p : kProbe) s += mask.IsMasked(p) ? '1' : '0';
    return s;
}

// A default-constructed mask holds no primitives, and the test expects it to mask none of the four
// probe points.
TEST(MaskTest, EmptyMaskMasksNothing) {
    CMask mask;
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_EQ(Probe(mask), "0000");
}

TEST(MaskTest, TwoObscurationsCombineByEveryPairOfModes) {
    // A: disc at (0, 0), B: disc at (2, 0), both radius 2 and inside 1, so f_A = 1100 and
    // f_B = 0110 over the probe points. Expected results derived by hand from the rule
    // Add: r|f, Multiply: r&f, Subtract: r|!f, Invert: r^f, starting from r = 0.
    const char* expected[4][4] = {
        // second: Add    Multiply Subtract Invert
        {"1110", "0100", "1101", "1010"},  // first Add (r = 1100)
        {"0110", "0000", "1001", "0110"},  // first Multiply (r = 0000)
        {"0111", "0010", "1011", "0101"},  // first Subtract (r = 0011)
        {"1110", "0100", "1101", "1010"},  // first Invert (r = 1100)
    };
    // The loops cover all 16 ordered pairs of raw modes 0 to 3, matching the table's rows and
    // columns. For example, first = Subtract on r = 0 gives 0 | !1100 = 0011. A second Add disc
    // then gives 0011 | 0110 = 0111.
    for (int first = 0; first < 4; ++first)
        for (int second = 0; second < 4; ++second) {
            CMask mask;
            mask.Append(Circle({0, 0}, 2, 1, first));
            mask.Append(Circle({2, 0}, 2, 1, second));
            // Streaming the two indices makes a failure name the exact pair of modes that
            // disagreed.
            EXPECT_EQ(Probe(mask), expected[first][second]) << first << " then " << second;
        }
}

// Modes 7 and -1 lie outside the four known modes. A lone mode-7 disc masks nothing. The mode -1
// disc appended after the Add disc B leaves B's 0110 in place.
TEST(MaskTest, UnknownOverlayModeLeavesTheResultUnchanged) {
    CMask mask;
    mask.Append(Circle({0, 0}, 2, 1, 7));
    EXPECT_EQ(Probe(mask), "0000");
    mask.Append(Circle({2, 0}, 2, 1, kOverlayAdd));
    mask.Append(Circle({0, 0}, 2, 1, -1));
    EXPECT_EQ(Probe(mask), "0110");
}

// With inside 0 the disc is an aperture, so the test expects its outside to be masked. The
// boundary counts as outside: (3, 4) is exactly 5 from the centre and is masked, while (3, 3.99)
// is about 4.99 away and stays clear.
TEST(MaskTest, SingleApertureMasksTheOutsideIncludingTheCircle) {
    CMask mask;
    mask.Append(Circle({0, 0}, 5, 0, kOverlayAdd));
    EXPECT_FALSE(mask.IsMasked({0, 0}));
    EXPECT_FALSE(mask.IsMasked({3, 3.99}));
    EXPECT_TRUE(mask.IsMasked({3, 4}));  // exactly on the circle
    EXPECT_TRUE(mask.IsMasked({-5, 0}));
    EXPECT_TRUE(mask.IsMasked({100, 0}));
}

// A Subtract obscuration starting from r = 0 gives r | !f, so only the rectangle dragged from (0,
// 0) to (4, 2) stays clear. (1, 1) is inside it; (5, 1) and (1, -1) fall outside and are masked.
TEST(MaskTest, SubtractObscurationMasksEverythingOutsideItsShape) {
    CMask mask;
    auto polygon = std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({0, 0}, {4, 2}));
    polygon->inside = 1;
    polygon->overlay_mode = kOverlaySubtract;
    mask.Append(std::move(polygon));
    EXPECT_FALSE(mask.IsMasked({1, 1}));
    EXPECT_TRUE(mask.IsMasked({5, 1}));
    EXPECT_TRUE(mask.IsMasked({1, -1}));
}

TEST(MaskTest, ListEditsKeepOrderAndOwnership) {
    CMask mask;
    // Appending null returns null and adds nothing, so the count after the three real appends is
    // 3.
    EXPECT_EQ(mask.Append(nullptr), nullptr);
    mask.Append(Circle({0, 0}, 1, 1, 0));
    mask.Append(std::make_unique<CMaskEllipse>());
    mask.Append(std::make_unique<CMaskRectangle>());
    ASSERT_EQ(mask.Count(), 3u);
    // Detach hands ownership back to the caller and closes the gap, so the rectangle moves from
    // index 2 to index 1.
    std::unique_ptr<CMaskPrimitive> cut = mask.Detach(1);
    ASSERT_TRUE(cut);
    EXPECT_STREQ(cut->ClassName(), "CMaskEllipse");
    EXPECT_STREQ(mask.At(1).ClassName(), "CMaskRectangle");
    // An index past the end gives null rather than failing.
    EXPECT_EQ(mask.Detach(5), nullptr);
    EXPECT_TRUE(mask.Remove(0));
    // After Remove(0) only one primitive remains, at index 0, so index 1 is out of range and
    // Remove reports false.
    EXPECT_FALSE(mask.Remove(1));
    ASSERT_EQ(mask.Count(), 1u);
    mask.Clear();
    EXPECT_TRUE(mask.IsEmpty());
}

TEST(MaskTest, DeletingAVertexOfATriangleAsksAndRemovesThePolygon) {
    RecordingMessageSink sink;
    CMask mask;
    mask.Append(std::make_unique<CMaskRectangle>(std::vector<XYPoint>{{0, 0}, {4, 0}, {4, 4}}));
    // The sink answers questions in scripted order: the first DeleteVertex call gets Cancel, the
    // second gets Ok.
    sink.Script({Answer::Cancel, Answer::Ok});
    // A triangle would drop to two points, so the mask asks first. Cancel returns false and keeps
    // all three handles.
    EXPECT_FALSE(mask.DeleteVertex(0, 1));
    EXPECT_EQ(mask.At(0).handles.size(), 3u);
    EXPECT_TRUE(mask.DeleteVertex(0, 1));
    EXPECT_TRUE(mask.IsEmpty());
    EXPECT_EQ(sink.Questions(), std::vector<std::string>(
                                    2, "Continuing will remove this polygon mask. Are you sure?"));
}

// FromDrag gives the handles (0,0), (4,0), (4,4), (0,4). Deleting index 2 removes (4,4) without a
// question, because three points remain.
TEST(MaskTest, DeletingAVertexOfALargerPolygonRemovesOnlyThatVertex) {
    RecordingMessageSink sink;
    CMask mask;
    mask.Append(std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({0, 0}, {4, 4})));
    mask.Append(std::make_unique<CMaskCircle>());
    EXPECT_TRUE(mask.DeleteVertex(0, 2));
    EXPECT_EQ(mask.At(0).handles, (std::vector<XYPoint>{{0, 0}, {4, 0}, {0, 4}}));
    // Index 1 holds a circle, which has no vertices to delete.
    EXPECT_FALSE(mask.DeleteVertex(1, 0));  // not a polygon
    EXPECT_TRUE(sink.Questions().empty());
}

TEST(MaskTest, AddingAVertexInsertsItAfterTheNearestEdge) {
    CMask mask;
    mask.Append(std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({0, 0}, {4, 4})));
    // (5, 2) is nearest the edge from handle 1 (4,0) to handle 2 (4,4), so it is inserted between
    // them at index 2.
    EXPECT_TRUE(mask.AddVertex(0, {5, 2}));
    EXPECT_EQ(mask.At(0).handles, (std::vector<XYPoint>{{0, 0}, {4, 0}, {5, 2}, {4, 4}, {0, 4}}));
    mask.Append(std::make_unique<CMaskCircle>());
    EXPECT_FALSE(mask.AddVertex(1, {5, 2}));
}

TEST(MaskTest, CopyFromMakesAnIndependentDeepCopy) {
    CMask source;
    source.Append(Circle({1, 2}, 3, 1, kOverlayInvert));
    source.Append(std::make_unique<CMaskEllipse>(XYPoint{0, 0}, XYPoint{3, 4}, 2));
    source.Append(std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({0, 0}, {2, 1})));
    CMask copy;
    copy.Append(Circle({9, 9}, 1, 1, 0));
    // CopyFrom replaces what copy held: the circle at (9, 9) is gone and only the three source
    // primitives remain.
    copy.CopyFrom(source);
    ASSERT_EQ(copy.Count(), 3u);
    // A reference dynamic_cast throws std::bad_cast if the type differs, which gtest reports as a
    // failure.
    auto& circle = dynamic_cast<CMaskCircle&>(copy.At(0));
    EXPECT_EQ(circle.Center, (XYPoint{1, 2}));
    EXPECT_EQ(circle.Radius, 3);
    EXPECT_EQ(circle.overlay_mode, kOverlayInvert);
    EXPECT_EQ(circle.inside, 1);
    EXPECT_EQ(circle.handles, source.At(0).handles);
    auto& ellipse = dynamic_cast<CMaskEllipse&>(copy.At(1));
    EXPECT_EQ(ellipse.focus1, dynamic_cast<CMaskEllipse&>(source.At(1)).focus1);
    EXPECT_EQ(copy.At(2).handles, source.At(2).handles);

    // Changing the copy's radius must leave the source at 3, which shows the primitives were
    // cloned rather than shared.
    circle.Radius = 10;
    EXPECT_EQ(dynamic_cast<CMaskCircle&>(source.At(0)).Radius, 3);
    // The test expects copying a mask onto itself to keep all three primitives.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.Count(), 3u);
}

}  // namespace
}  // namespace orvane
