// The numbers and texts of the overlay dialogs: shown values scaled, write-back into intrinsic
// coordinates, the area, aspect and length texts, and the rows of the fiducial picker.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "display/OverlayDialogModels.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"

namespace orvane {
namespace {

constexpr double kPi = std::numbers::pi;

// Intrinsic "mm" shown in "micron" along x (× 1000) and in "nm" along y (× 1e6): every value
// shows which scale it went through.
Transform2D Scales() {
    Transform2D t;
    t.intrinsicUnits = "mm";
    t.xScale = 1000;
    t.xUnits = "micron";
    t.yScale = 1e6;
    t.yUnits = "nm";
    return t;
}

void ExpectPoint(XYPoint actual, XYPoint expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(OverlayDialogModels, CircleIsShownScaledAndWrittenBackIntrinsic) {
    const Transform2D t = Scales();
    CMaskCircle circle({0.002, 0.003}, 0.5);
    const CircleForm shown = CircleFormOf(circle, t);
    EXPECT_DOUBLE_EQ(shown.radius, 500.0);
    ExpectPoint(shown.center, {2.0, 3000.0});

    CircleForm edited = shown;
    edited.radius = 250.0;
    edited.center = {4.0, 1000.0};
    edited.mask = {true, kOverlayInvert};
    ApplyCircleForm(edited, t, circle);
    EXPECT_DOUBLE_EQ(circle.Radius, 0.25);
    ExpectPoint(circle.Center, {0.004, 0.001});
    EXPECT_EQ(circle.inside, 1);
    EXPECT_EQ(circle.overlay_mode, kOverlayInvert);
    // The drag handles follow the new values.
    ASSERT_EQ(circle.handles.size(), 5u);
    ExpectPoint(circle.handles[2], {0.254, 0.001});
}

TEST(OverlayDialogModels, MaskFlagsKeepWhatTheDialogCannotShow) {
    CMaskCircle circle;
    circle.inside = 5;  // any non-zero value masks the inside
    circle.overlay_mode = 7;
    const MaskForm shown = MaskFormOf(circle);
    EXPECT_TRUE(shown.inside);
    // The combo box shows no item for mode 7 (index −1) and OK keeps it.
    ApplyMaskForm({true, -1}, circle);
    EXPECT_EQ(circle.inside, 5);
    EXPECT_EQ(circle.overlay_mode, 7);
    ApplyMaskForm({false, kOverlaySubtract}, circle);
    EXPECT_EQ(circle.inside, 0);
    EXPECT_EQ(circle.overlay_mode, kOverlaySubtract);
}

TEST(OverlayDialogModels, EllipseShowsSemiAxesAndAngleAndBuildsMajorFromThem) {
    const Transform2D t = Scales();
    CMaskEllipse ellipse({0.001, 0.0}, {0.001, 0.002}, 0.001);  // Major straight up, 0.002 away
    const EllipseForm shown = EllipseFormOf(ellipse, t);
    EXPECT_NEAR(shown.semiMajor, 2.0, 1e-12);
    EXPECT_NEAR(shown.angle, 90.0, 1e-12);
    EXPECT_NEAR(shown.minor, 1.0, 1e-12);
    ExpectPoint(shown.center, {1.0, 0.0});

    EllipseForm edited = shown;
    edited.angle = 180.0;
    edited.semiMajor = 3.0;
    edited.center = {2.0, 1000.0};
    ApplyEllipseForm(edited, t, ellipse);
    ExpectPoint(ellipse.Center, {0.002, 0.001});
    ExpectPoint(ellipse.Major, {-0.001, 0.001});
    EXPECT_NEAR(ellipse.Minor, 0.001, 1e-15);
    // The derived values were recomputed.
    EXPECT_NEAR(ellipse.semiMajor, 0.003, 1e-15);
    EXPECT_NEAR(ellipse.majorAngle, kPi, 1e-12);
}

// The semi-major axis is a length in x units: taking its y part back through yScale would tilt
// and stretch an ellipse that was only opened and closed whenever the two scales differ.
TEST(OverlayDialogModels, EllipseUnchangedByOpeningAndClosingWithUnequalScales) {
    const Transform2D t = Scales();
    const CMaskEllipse original({0.5, -0.25}, {0.8, 0.15}, 0.2);
    CMaskEllipse ellipse = original;
    ApplyEllipseForm(EllipseFormOf(ellipse, t), t, ellipse);
    ExpectPoint(ellipse.Center, original.Center);
    ExpectPoint(ellipse.Major, original.Major);
    EXPECT_NEAR(ellipse.Minor, original.Minor, 1e-15);
}

TEST(OverlayDialogModels, ArcAnglesInDegreesAndLengthRecomputed) {
    const Transform2D t = Scales();
    CPathArc arc({0.001, 0.002}, 0.01, kPi / 2, -kPi / 4, 2);
    const ArcForm shown = ArcFormOf(arc, t);
    EXPECT_DOUBLE_EQ(shown.radius, 10.0);
    ExpectPoint(shown.center, {1.0, 2000.0});
    EXPECT_NEAR(shown.begin, 90.0, 1e-12);
    EXPECT_NEAR(shown.span, -45.0, 1e-12);
    EXPECT_EQ(shown.fullTurns, 2u);

    ArcForm edited = shown;
    edited.radius = 20.0;
    edited.span = 180.0;
    edited.fullTurns = 0;
    ApplyArcForm(edited, t, arc);
    EXPECT_DOUBLE_EQ(arc.Radius, 0.02);
    EXPECT_NEAR(arc.begin, kPi / 2, 1e-15);
    EXPECT_NEAR(arc.span, kPi, 1e-15);
    EXPECT_EQ(arc.full_turns, 0u);
    EXPECT_NEAR(arc.Length, kPi * 0.02, 1e-15);
    ASSERT_EQ(arc.handles.size(), 4u);
    ExpectPoint(arc.handles[3], {0.001, 0.002 - 0.02});  // the end, at 270°
}

TEST(OverlayDialogModels, EccentricShowsAnglesInDegreesAndRatiosAsTheyAre) {
    const Transform2D t = Scales();
    CPathEccentric path = CPathEccentric::FromDrag({0, 0}, {0.004, 0});
    const EccentricForm shown = EccentricFormOf(path, t);
    EXPECT_NEAR(shown.pivotLength, 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(shown.armRatio, 1.0);
    EXPECT_DOUBLE_EQ(shown.ratio, 5.0);
    EXPECT_NEAR(shown.amplitude, Degrees(0.5), 1e-12);
    EXPECT_NEAR(shown.span, 180.0, 1e-12);

    EccentricForm edited = shown;
    edited.armRatio = 0.0;  // the point runs on the pivot circle
    edited.amplitude = 90.0;
    edited.offset = -30.0;
    edited.fullTurns = 1;
    ApplyEccentricForm(edited, t, path);
    EXPECT_NEAR(path.Pivot_Length, 0.002, 1e-15);
    EXPECT_NEAR(path.amplitude, kPi / 2, 1e-15);
    EXPECT_NEAR(path.offset, -kPi / 6, 1e-15);
    EXPECT_EQ(path.full_turns, 1u);
    // One and a half turns of the pivot circle, measured by 1000 chords.
    EXPECT_NEAR(path.Length, 3 * kPi * 0.002, 1e-4);
}

TEST(OverlayDialogModels, AreaAndAspectTexts) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {CircleAreaText(2.0, "mm"), "Area: 12.5664 mm\xC2\xB2"},
        {CircleAreaText(0.0, "micron"), "Area: 0.00000 micron\xC2\xB2"},
        {EllipseAspectText(3.0, 2.0), "Aspect Ratio: 1.50000"},
        {EllipseAspectText(-3.0, 2.0), "Aspect Ratio: 1.50000"},
        {EllipseAspectText(3.0, 0.0), "Aspect Ratio: 0.00000"},
        {EllipseAreaText(2.0, -1.0, "in"), "Area: 6.28319 in\xC2\xB2"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(OverlayDialogModels, PolygonAreaIsTheShoelaceAreaTimesXScaleSquared) {
    const Transform2D t = Scales();
    // A 0.002 × 0.003 rectangle, then the same area as an L-shaped hexagon traced clockwise.
    EXPECT_EQ(PolygonAreaText(CMaskRectangle::FromDrag({0, 0}, {0.002, 0.003}), t),
              "Internal Area: 6.00000 micron\xC2\xB2");
    const CMaskRectangle hexagon(
        {{0, 0}, {0, 0.002}, {0.001, 0.002}, {0.001, 0.001}, {0.002, 0.001}, {0.002, 0}});
    EXPECT_EQ(PolygonAreaText(hexagon, t), "Internal Area: 3.00000 micron\xC2\xB2");
}

TEST(OverlayDialogModels, FreeformCountsPointsAndShowsItsLength) {
    Transform2D t;
    t.xScale = 2.0;
    t.xUnits = "mm";
    const CPathPoints path({{0, 0}, {3, 0}, {3, 4}});
    EXPECT_EQ(FreeformPointsText(path), "3 points");
    EXPECT_EQ(FreeformLengthText(path, t), "14 mm long");
    EXPECT_EQ(FreeformPointsText(CPathPoints()), "0 points");
}

TEST(OverlayDialogModels, PickerRowsNameGroupsAndPointsInShownUnits) {
    CCoordinateData data;
    Transform2D& t = data.GetTransform2D();
    t = Scales();
    t.a = {0.001, 0, -0.01, 0, 0.001, -0.01};  // pixels 0.001 mm, origin at pixel (10, 10)
    t.UpdateInverse();
    data.AddGroup({{11, 12}, {10, 10}}, {"A", false});
    data.AddGroup({{13, 14}}, {"B", true});
    const std::vector<FiducialPickRow> rows = FiducialPickRows(data);
    ASSERT_EQ(rows.size(), 6u);
    const char* texts[] = {"Fiducial Groups", "A", "A 1", "A 2", "B", "B 1"};
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].text, texts[i]);
    EXPECT_EQ(rows[2].group, 0);
    EXPECT_EQ(rows[2].point, 0);
    EXPECT_EQ(rows[2].x, "1.000000");
    EXPECT_EQ(rows[2].y, "2000.000000");
    EXPECT_EQ(rows[4].point, -1);
    EXPECT_EQ(rows[5].x, "3.000000");
    EXPECT_EQ(FiducialPickXHeading(data), "X (micron)");
    EXPECT_EQ(FiducialPickYHeading(data), "Y (nm)");
}

}  // namespace
}  // namespace orvane
