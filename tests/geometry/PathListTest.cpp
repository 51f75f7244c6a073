// The path list: hit test through a plot mapping, list edits, freeform point commands,
// deep copy.
#include "geometry/PathList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

constexpr double kPi = std::numbers::pi;

// A plot with 10 pixels per unit across and 20 up, y growing downwards on the screen: the
// outline tolerance is |(0.3, 0.15)| ≈ 0.335 units, finer along y than along x.
XYPoint ToScreen(XYPoint p) {
    // Intrinsic (5, 0), the arc's start, lands at (100 + 50, 200 − 0) = (150, 200); one unit up
    // moves 20 pixels towards the top of the screen.
    return {100 + 10 * p.x, 200 - 20 * p.y};
}
XYPoint ToIntrinsic(XYPoint s) {
    // Undoes ToScreen exactly: (150, 200) gives ((150 − 100) / 10, (200 − 200) / 20) = (5, 0), so
    // the path measures distances in its own units.
    return {(s.x - 100) / 10, (200 - s.y) / 20};
}

// In the expected values below, an index of 0 or more is a handle hit, −1 a hit on the outline and
// −2 a miss.
int Hit(const CPath& path, XYPoint screen) {
    return path.HitTest(screen, ToScreen, ToIntrinsic);
}

TEST(PathListTest, HitTestFindsHandlesThenTheOutline) {
    // Handles on the screen: centre (100, 200), middle (100, 100), start (150, 200),
    // end (50, 200).
    const CPathArc arc({0, 0}, 5, 0, kPi);
    CPathArc turning = arc;
    // With a full turn the whole circle counts as outline, which the case below the centre tells
    // apart from the plain half-turn arc.
    turning.full_turns = 1;
    turning.UpdateGeometry();
    struct Case {
        const char* what;
        XYPoint screen;
        int arc;
        int turning;
    };
    // The middle handle still catches (103, 97), 3 pixels off on each axis and 4.24 pixels away,
    // but not (103.5, 100), only 3.5 pixels away along x, so the catch is measured per axis,
    // between 3 and 3.5 pixels. (48, 201) is 2 pixels left of and 1 below the end handle, and (0,
    // −5) lies on the lower half, outside the span 0 to π.
    const Case cases[] = {
        {"centre handle", {100, 200}, 0, 0},
        {"middle handle, 3 pixels off both ways", {103, 97}, 1, 1},
        {"end handle", {48, 201}, 3, 3},
        {"beside the middle handle, on the circle", {103.5, 100}, -1, -1},
        {"on the arc at 45 degrees", ToScreen({5 * std::cos(kPi / 4), 5 * std::sin(kPi / 4)}), -1,
         -1},
        {"0.32 units outside the circle", ToScreen({0, 5.32}), -1, -1},
        {"0.4 units outside the circle", ToScreen({0, 5.4}), -2, -2},
        {"on the circle outside the span", ToScreen({0, -5}), -2, -1},
        {"inside the circle", ToScreen({2, 0}), -2, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hit(arc, c.screen), c.arc) << c.what;
        EXPECT_EQ(Hit(turning, c.screen), c.turning) << c.what;
    }
}

// Nearness is taken to the segment itself, not the line through it, so a point beyond an end
// misses.
TEST(PathListTest, HitTestOfAFreeformPathSpareTheEnds) {
    const CPathPoints path({{-3, -3}, {3, -3}});  // screen (70, 260) to (130, 260)
    // (131, 257) is 1 pixel right of and 3 above the end point, so handle 1 answers rather than
    // the outline.
    EXPECT_EQ(Hit(path, {131, 257}), 1);
    EXPECT_EQ(Hit(path, {100, 266.4}), -1);  // 0.32 units below
    EXPECT_EQ(Hit(path, {100, 268}), -2);    // 0.4 units below
    EXPECT_EQ(Hit(path, {60, 260}), -2);     // on the line, before the start
    // An empty freeform path has neither handles nor outline and misses.
    EXPECT_EQ(Hit(CPathPoints(), {100, 200}), -2);
}

TEST(PathListTest, ListHitIsTheFirstPathThatAnswers) {
    CPathList paths;
    // An empty list reports path −1.
    EXPECT_EQ(paths.HitTest({100, 200}, ToScreen, ToIntrinsic).path, -1);
    paths.Append(std::make_unique<CPathArc>(XYPoint{0, 0}, 5, 0, kPi));
    paths.Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{0, 5}, {-3, -3}}));
    struct Case {
        XYPoint screen;
        int path;
        int result;
    };
    // (100, 100) is both the arc's middle handle and the freeform start (0, 5), and the earlier
    // path wins. ToScreen(−1.5, 1) is the midpoint of the segment (0, 5) → (−3, −3), 1.8 units
    // from the arc centre and far inside the circle.
    const Case cases[] = {
        {{100, 100}, 0, 1},            // the arc's middle handle hides the freeform start point
        {{70, 260}, 1, 1},             // the freeform end point
        {ToScreen({-1.5, 1}), 1, -1},  // on the freeform segment
        {ToScreen({20, 20}), -1, -2},  // nothing
    };
    for (const Case& c : cases) {
        const PathHit hit = paths.HitTest(c.screen, ToScreen, ToIntrinsic);
        EXPECT_EQ(hit.path, c.path) << c.screen.x << "," << c.screen.y;
        EXPECT_EQ(hit.result, c.result) << c.screen.x << "," << c.screen.y;
    }
    // Detach takes the arc out and Append puts it back at the end, so the shared point now answers
    // as the freeform path's handle 0.
    paths.Append(paths.Detach(0));  // the freeform path first now
    const PathHit hit = paths.HitTest({100, 100}, ToScreen, ToIntrinsic);
    EXPECT_EQ(hit.path, 0);
    EXPECT_EQ(hit.result, 0);
}

TEST(PathListTest, ListEditsKeepOrderAndOwnership) {
    CPathList paths;
    // A null path is refused: Append returns null and the count below stays at three.
    EXPECT_EQ(paths.Append(nullptr), nullptr);
    paths.Append(std::make_unique<CPathArc>());
    // The list owns the new freeform path and hands back a reference that still equals At(1) after
    // more appends.
    CPathPoints& freeform = paths.AppendFreeform();
    EXPECT_TRUE(freeform.handles.empty());
    paths.Append(std::make_unique<CPathEccentric>());
    ASSERT_EQ(paths.Count(), 3u);
    EXPECT_EQ(&paths.At(1), &freeform);
    // Detach passes ownership of the same object back to the caller and closes the gap, moving the
    // eccentric path to index 1.
    std::unique_ptr<CPath> cut = paths.Detach(1);
    EXPECT_EQ(cut.get(), &freeform);
    EXPECT_STREQ(paths.At(1).ClassName(), "CPathEccentric");
    // With two paths left, index 2 is out of range and Detach returns null; Remove likewise
    // reports false for a missing index.
    EXPECT_EQ(paths.Detach(2), nullptr);
    EXPECT_TRUE(paths.Remove(0));
    EXPECT_FALSE(paths.Remove(1));
    paths.Clear();
    EXPECT_TRUE(paths.IsEmpty());
}

// A freeform path of one point or none asks before it goes; the scripted answers are used in
// order: Cancel, then Ok, then Ok.
TEST(PathListTest, DeletingTheLastPointsAsksAndRemovesThePath) {
    RecordingMessageSink sink;
    CPathList paths;
    paths.Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{1, 1}}));
    paths.AppendFreeform();
    paths.Append(std::make_unique<CPathArc>());
    sink.Script({Answer::Cancel, Answer::Ok, Answer::Ok});
    EXPECT_FALSE(paths.DeletePoint(0, 0));  // cancelled
    EXPECT_EQ(paths.At(0).handles.size(), 1u);
    // Ok removes the whole path, not just its point, leaving the empty freeform path at index 0.
    EXPECT_TRUE(paths.DeletePoint(0, 0));
    ASSERT_EQ(paths.Count(), 2u);
    EXPECT_TRUE(paths.DeletePoint(0, 0));  // the empty path goes the same way
    ASSERT_EQ(paths.Count(), 1u);
    EXPECT_FALSE(paths.DeletePoint(0, 0));  // an arc has no points to delete
    EXPECT_FALSE(paths.DeletePoint(5, 0));
    // Exactly three questions were asked, so neither the arc nor the out-of-range index 5 prompted
    // one.
    EXPECT_EQ(sink.Questions(), std::vector<std::string>(
                                    3, "Continuing will remove this freeform path. Are you sure?"));
}

TEST(PathListTest, DeletingAPointOfALongerPathRemovesOnlyThatPoint) {
    RecordingMessageSink sink;
    CPathList paths;
    paths.Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{0, 0}, {3, 0}, {3, 4}}));
    EXPECT_TRUE(paths.DeletePoint(0, 1));
    EXPECT_EQ(paths.At(0).handles, (std::vector<XYPoint>{{0, 0}, {3, 4}}));
    EXPECT_EQ(paths.At(0).Length, 5.0);
    EXPECT_TRUE(paths.DeletePoint(0, 0));  // two points: no question
    EXPECT_EQ(paths.At(0).handles.size(), 1u);
    // The question is asked although index 7 is past the only point, and the path stays.
    EXPECT_FALSE(paths.DeletePoint(0, 7));  // one point now asks; the fallback cancels
    EXPECT_EQ(sink.Questions().size(), 1u);
    EXPECT_EQ(paths.Count(), 1u);
}

TEST(PathListTest, AddingAPointInsertsItOnTheNearestSegment) {
    CPathList paths;
    paths.Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{0, 0}, {10, 0}, {10, 10}}));
    paths.Append(std::make_unique<CPathArc>());
    // (9, 6) lies nearest the second segment (10, 0) → (10, 10), so it goes between those two
    // points and the length becomes 10 + √37 + √17.
    EXPECT_TRUE(paths.AddPoint(0, {9, 6}));
    EXPECT_EQ(paths.At(0).handles, (std::vector<XYPoint>{{0, 0}, {10, 0}, {9, 6}, {10, 10}}));
    EXPECT_NEAR(paths.At(0).Length, 10 + std::hypot(1, 6) + std::hypot(1, 4), 1e-12);
    EXPECT_TRUE(paths.AddPoint(0, {-5, -5}));  // facing no segment: to the front
    EXPECT_EQ(paths.At(0).handles.front(), (XYPoint{-5, -5}));
    // An arc takes no added points, and index 2 is past the two paths.
    EXPECT_FALSE(paths.AddPoint(1, {1, 1}));
    EXPECT_FALSE(paths.AddPoint(2, {1, 1}));
}

TEST(PathListTest, CopyFromMakesAnIndependentDeepCopy) {
    CPathList source;
    // Centre (1, 2), radius 3, and a last argument of 2 that the copy reports as full_turns below.
    source.Append(std::make_unique<CPathArc>(XYPoint{1, 2}, 3, 0.5, -1, 2));
    source.Append(std::make_unique<CPathEccentric>(CPathEccentric::FromDrag({0, 0}, {4, 2})));
    source.Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{0, 0}, {3, 4}}));
    CPathList copy;
    copy.AppendFreeform();
    // CopyFrom replaces what the target held: the freeform path appended above is gone and the
    // count is three, not four.
    copy.CopyFrom(source);
    ASSERT_EQ(copy.Count(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(copy.At(i).ClassName(), source.At(i).ClassName());
        EXPECT_EQ(copy.At(i).handles, source.At(i).handles);
        EXPECT_EQ(copy.At(i).Length, source.At(i).Length);
        EXPECT_EQ(copy.At(i).PointAt(0.3), source.At(i).PointAt(0.3));
    }
    auto& arc = dynamic_cast<CPathArc&>(copy.At(0));
    EXPECT_EQ(arc.full_turns, 2u);
    // Moving a handle of the copied arc leaves the source radius at 3, so the paths are not
    // shared.
    arc.MoveHandle(1, {10, 10});
    EXPECT_EQ(dynamic_cast<CPathArc&>(source.At(0)).Radius, 3.0);
    // Copying a list onto itself keeps its three paths.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.Count(), 3u);
}

}  // namespace
}  // namespace orvane
