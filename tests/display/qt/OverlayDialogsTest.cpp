// The overlay dialogs: mask elements, polygon vertex, paths, freeform point and the fiducial
// picker. Values are shown in the data's units; OK writes intrinsic values and the coordinate
// data back, Cancel changes nothing; a picked fiducial fills X and Y and names itself.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>
#include <numbers>

#include "DialogTestSupport.h"
#include "display/qt/FiducialPicker.h"
#include "display/qt/MaskDialogs.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/OverlayDialogs.h"
#include "display/qt/PathDialogs.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

using test::FieldLabelled;
using test::RunModal;

// π as a double, used to build arc and eccentric angles in radians and to check the radian values
// the dialogs write back.
constexpr double kPi = std::numbers::pi;

// Intrinsic "mm" shown in "micron" along x (× 1000) and "nm" along y (× 1e6); pixels 0.001 mm
// with the origin at pixel (10, 10). Group A: pixels (11, 12) and (12, 13), that is intrinsic
// (0.001, 0.002) and (0.002, 0.003); group B: pixel (13, 14).
CCoordinateData Data() {
    // Built fresh on each call, so a test can edit its own copy and still compare against another
    // call's untouched result, as the cancel test does with its second build.
    CCoordinateData data;
    Transform2D& t = data.GetTransform2D();
    // Pixel-to-intrinsic coefficients read as x = a[0]·px + a[1]·py + a[2] and y = a[3]·px +
    // a[4]·py + a[5]. For example, pixel (11, 12) gives x = 0.011 − 0.01 = 0.001 mm and y = 0.012
    // − 0.01 = 0.002 mm.
    t.a = {0.001, 0, -0.01, 0, 0.001, -0.01};
    // Must follow any change to the coefficients, so that intrinsic-to-pixel conversions agree
    // with the values just set.
    t.UpdateInverse();
    t.intrinsicUnits = "mm";
    // Lengths on screen use this scale: 0.002 mm shows as 2 micron. Radii, lengths and areas are
    // also shown in micron, whichever direction they run.
    t.xScale = 1000;
    t.xUnits = "micron";
    // Only Y coordinates use this scale, so 0.003 mm shows as 3000 nm.
    t.yScale = 1e6;
    t.yUnits = "nm";
    // Fiducial groups hold pixel positions, not intrinsic ones. A picked point goes through the
    // transform above before it reaches a field: A 1 at pixel (11, 12) fills the fields with 1 and
    // 2000.
    data.AddGroup({{11, 12}, {12, 13}}, {"A", false});
    data.AddGroup({{13, 14}}, {"B", true});
    return data;
}

// Compares the three parts of the coordinate data that a dialog could change through its copy: the
// fiducial points, their group labels and the transform.
void ExpectSameData(const ICoordinateData& actual, const ICoordinateData& expected) {
    EXPECT_EQ(actual.FiducialGroups(), expected.FiducialGroups());
    EXPECT_EQ(actual.FiducialLabels(), expected.FiducialLabels());
    EXPECT_EQ(actual.Transform(), expected.Transform());
}

// The tolerance absorbs rounding from scaling to display units and back. For example, 500 nm typed
// becomes 0.0005 mm, which binary cannot hold exactly.
void ExpectPoint(XYPoint actual, XYPoint expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// findChildren searches recursively, so labels inside group boxes count too. A label matches only
// when its whole text is equal.
bool HasLabel(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text) return true;
    return false;
}

// Types `text` into a field as a user would: the field is emptied, every character arrives as
// a key, and the field is left (focus out).
void TypeAndLeave(QLineEdit* field, const QString& text) {
    // Selecting all before Delete erases the whole old text, so the result does not depend on
    // where the cursor was.
    field->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(field, &erase);
    for (QChar c : text) {
        // Each event carries the character as its text, and that text is what the line edit
        // inserts.
        QKeyEvent key(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &key);
    }
    // The focus-out makes the dialog treat the field as left. The vertex test relies on this to
    // tell a field that was typed into and left from one that was only left.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// Picks point `point` of group `group` in the "Select Fiducial" that `button` opens; a negative
// group cancels the picker.
void PickWith(QPushButton* button, int group, int point) {
    // The handler is registered before the click, because the click opens the picker modally. The
    // handler runs once the picker is showing.
    test::OnNextModal([group, point](QWidget* modal) {
        auto* picker = qobject_cast<FiducialPickerDialog*>(modal);
        // A failed ASSERT here returns only from the lambda, not from the calling test.
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), "Select Fiducial");
        // Rejecting leaves the caller's X and Y fields as they were but empties its fiducial name,
        // as the vertex test checks.
        if (group < 0) {
            picker->reject();
            return;
        }
        // Group and point indices are zero-based, so (0, 1) is the second point of group A,
        // labelled "A 2". SelectPoint returns false for a point that does not exist.
        EXPECT_TRUE(picker->SelectPoint(group, point));
        picker->accept();
    });
    button->click();
}

TEST(CircleMaskDialog, ShowsScaledValuesAndRefreshesTheAreaOnEveryRadiusChange) {
    CCoordinateData data = Data();
    // A 0.5 mm radius shows as 500 micron. The centre (0.002, 0.003) mm shows as X 2 micron and Y
    // 3000 nm.
    CMaskCircle circle({0.002, 0.003}, 0.5);
    circle.inside = 1;
    circle.overlay_mode = kOverlayMultiply;
    CircleMaskDialog dialog(circle, data);
    EXPECT_EQ(dialog.windowTitle(), "Circular Mask Properties");
    EXPECT_TRUE(dialog.ModeRow()->Inside()->isChecked());
    EXPECT_EQ(dialog.ModeRow()->Inside()->text(), "Mask Inside");
    EXPECT_EQ(dialog.ModeRow()->Mode()->currentText(), "Multiply");
    // Four overlay modes are offered. The OK test sets the combo index to kOverlaySubtract and
    // expects that mode back, so index and mode value coincide.
    EXPECT_EQ(dialog.ModeRow()->Mode()->count(), 4);
    EXPECT_EQ(FieldLabelled<NumberEdit>(&dialog, "Radius:"), dialog.Radius());
    EXPECT_EQ(dialog.Radius()->text(), "500");
    EXPECT_EQ(dialog.Center()->X()->text(), "2");
    EXPECT_EQ(dialog.Center()->Y()->text(), "3000");
    EXPECT_TRUE(HasLabel(&dialog, "micron"));
    EXPECT_TRUE(HasLabel(dialog.Center(), "nm"));
    // π·500² = 785398.16, shown to six significant digits with a trailing point.
    EXPECT_EQ(dialog.AreaLabel()->text(), QString::fromUtf8("Area: 785398. micron²"));
    // setText alone, with no keys or focus change, already refreshes the area: a radius of 1
    // micron gives π = 3.14159.
    dialog.Radius()->setText("1");
    EXPECT_EQ(dialog.AreaLabel()->text(), QString::fromUtf8("Area: 3.14159 micron²"));
    // The typing path must refresh too: a radius of 2 gives 4π = 12.5664.
    TypeAndLeave(dialog.Radius(), "2");
    EXPECT_EQ(dialog.AreaLabel()->text(), QString::fromUtf8("Area: 12.5664 micron²"));
}

TEST(CircleMaskDialog, OkWritesIntrinsicValuesAndTheCoordinateDataCopy) {
    CCoordinateData data = Data();
    CMaskCircle circle({0.002, 0.003}, 0.5);
    bool accepted = false;
    // The entry point picks the dialog from the element's type. The reference dynamic_cast throws
    // if a circle got another dialog, which fails the test.
    RunModal([&] { return EditMaskElementProperties(circle, data); },
             [](QDialog& d) {
                 auto& dialog = dynamic_cast<CircleMaskDialog&>(d);
                 // Values are typed in display units: 250 micron becomes 0.25 mm, −4 micron
                 // becomes −0.004 mm, and 500 nm becomes 0.0005 mm.
                 dialog.Radius()->setText("250");
                 dialog.Center()->X()->setText("-4");
                 dialog.Center()->Y()->setText("500");
                 dialog.ModeRow()->Inside()->setChecked(true);
                 dialog.ModeRow()->Mode()->setCurrentIndex(kOverlaySubtract);
                 // What a fiducial picker that edits would leave in the copy.
                 dialog.Copy().AddGroup({{1, 1}}, {"new", false});
                 dialog.accept();
             },
             accepted);
    EXPECT_TRUE(accepted);
    EXPECT_DOUBLE_EQ(circle.Radius, 0.25);
    ExpectPoint(circle.Center, {-0.004, 0.0005});
    EXPECT_EQ(circle.inside, 1);
    EXPECT_EQ(circle.overlay_mode, kOverlaySubtract);
    // Handle 4 sits at centre plus radius in y: 0.0005 + 0.25 = 0.2505. The handles therefore
    // follow the new values instead of keeping the old 0.503.
    ExpectPoint(circle.handles[4], {-0.004, 0.2505});
    // Two groups come from Data() plus the one added to the copy, so OK writes the dialog's copy
    // back into data.
    ASSERT_EQ(data.FiducialLabels().size(), 3u);
    EXPECT_EQ(data.FiducialLabels()[2].name, "new");
}

// Cancel, and an OK refused for a number out of range and then cancelled, leave the element
// and the data exactly as they were, whatever was typed and picked meanwhile.
TEST(OverlayDialogs, CancelChangesNeitherTheElementNorTheData) {
    // Records the warnings the dialogs show, so the refused OK can be checked.
    RecordingMessageSink messages;
    CCoordinateData data = Data();
    // A second, untouched build of the same data, compared against after each cancel.
    const CCoordinateData before = Data();
    CMaskCircle circle({0.002, 0.003}, 0.5);
    bool accepted = true;
    RunModal([&] { return EditMaskElementProperties(circle, data); },
             [&](QDialog& d) {
                 auto& dialog = dynamic_cast<CircleMaskDialog&>(d);
                 // Picks B 1 into the centre fields before the cancel; the pick must not reach the
                 // element.
                 PickWith(dialog.Center()->FiducialButton(), 1, 0);
                 dialog.Radius()->setText("-1");
                 dialog.Copy().AddGroup({{1, 1}}, {"new", false});
                 // −1 is below the radius range, so OK shows a warning and the dialog stays open
                 // instead of closing.
                 dialog.accept();
                 EXPECT_TRUE(dialog.isVisible());
                 EXPECT_EQ(messages.Last(), "Please enter a number between 0 and 1e+30.");
                 dialog.reject();
             },
             accepted);
    EXPECT_FALSE(accepted);
    // Exact comparisons here: a cancelled dialog must not even round-trip the values through
    // display units.
    EXPECT_EQ(circle.Radius, 0.5);
    EXPECT_EQ(circle.Center, (XYPoint{0.002, 0.003}));
    ExpectSameData(data, before);

    CMaskEllipse ellipse({0.001, 0.0}, {0.001, 0.002}, 0.001);
    RunModal([&] { return EditMaskElementProperties(ellipse, data); },
             [](QDialog& d) {
                 auto& dialog = dynamic_cast<EllipseMaskDialog&>(d);
                 dialog.Angle()->setText("0");
                 dialog.Minor()->setText("7");
                 dialog.ModeRow()->Inside()->setChecked(true);
                 dialog.reject();
             },
             accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(ellipse.Major, (XYPoint{0.001, 0.002}));
    EXPECT_EQ(ellipse.Minor, 0.001);
    EXPECT_EQ(ellipse.inside, 0);

    // An arc of radius 1 starting at 0 and spanning π, edited through the path entry point with
    // the same data.
    CPathArc arc({0, 0}, 1, 0, kPi);
    RunModal([&] { return EditPathProperties(arc, data); },
             [](QDialog& d) {
                 dynamic_cast<ArcPathDialog&>(d).Radius()->setText("3");
                 d.reject();
             },
             accepted);
    EXPECT_FALSE(accepted);
    EXPECT_EQ(arc.Radius, 1.0);
    ExpectSameData(data, before);
}

TEST(EllipseMaskDialog, RefreshesAspectAndAreaAndWritesMajorFromAngleAndLength) {
    CCoordinateData data = Data();
    // Major is the end of the major axis: Major − Center = (0, 0.002) mm, which is a semi-major of
    // 2 micron at 90 degrees. Minor 0.001 mm shows as 1 micron.
    CMaskEllipse ellipse({0.001, 0.0}, {0.001, 0.002}, 0.001);
    bool accepted = false;
    RunModal([&] { return EditMaskElementProperties(ellipse, data); },
             [](QDialog& d) {
                 auto& dialog = dynamic_cast<EllipseMaskDialog&>(d);
                 EXPECT_EQ(dialog.windowTitle(), "Ellipse Mask Properties");
                 EXPECT_EQ(dialog.SemiMajor()->text(), "2");
                 EXPECT_EQ(dialog.Angle()->text(), "90");
                 EXPECT_EQ(dialog.Minor()->text(), "1");
                 EXPECT_TRUE(HasLabel(&dialog, "degrees"));
                 // The aspect is semi-major over minor, 2 / 1. The area is π·2·1 = 6.28319
                 // micron².
                 EXPECT_EQ(dialog.AspectLabel()->text(), "Aspect Ratio: 2.00000");
                 EXPECT_EQ(dialog.AreaLabel()->text(), QString::fromUtf8("Area: 6.28319 micron²"));
                 dialog.SemiMajor()->setText("3");
                 EXPECT_EQ(dialog.AspectLabel()->text(), "Aspect Ratio: 3.00000");
                 // A zero minor shows an aspect of 0 instead of dividing by zero.
                 dialog.Minor()->setText("0");
                 EXPECT_EQ(dialog.AspectLabel()->text(), "Aspect Ratio: 0.00000");
                 EXPECT_EQ(dialog.AreaLabel()->text(), QString::fromUtf8("Area: 0.00000 micron²"));
                 dialog.Minor()->setText("1.5");
                 // On OK, Major = Center + 3 micron·(cos 180°, sin 180°) = (0.001 − 0.003, 0) =
                 // (−0.002, 0) mm, and the centre stays put.
                 dialog.Angle()->setText("180");
                 dialog.accept();
             },
             accepted);
    EXPECT_TRUE(accepted);
    ExpectPoint(ellipse.Center, {0.001, 0.0});
    ExpectPoint(ellipse.Major, {-0.002, 0.0});
    EXPECT_NEAR(ellipse.Minor, 0.0015, 1e-15);
    EXPECT_NEAR(ellipse.semiMajor, 0.003, 1e-15);
}

TEST(PolygonMaskDialog, ShowsTheInternalAreaAndWritesTheFlags) {
    CCoordinateData data = Data();
    // A 0.002 × 0.003 mm rectangle. Its 6e-6 mm² shows as 6 micron², because both sides are scaled
    // by xScale.
    CMaskRectangle polygon = CMaskRectangle::FromDrag({0, 0}, {0.002, 0.003});
    // The vertices are copied before editing, to check that the properties dialog leaves them
    // alone.
    const std::vector<XYPoint> vertices = polygon.handles;
    bool accepted = false;
    RunModal([&] { return EditMaskElementProperties(polygon, data); },
             [](QDialog& d) {
                 auto& dialog = dynamic_cast<PolygonMaskDialog&>(d);
                 EXPECT_EQ(dialog.windowTitle(), "Polygon Mask");
                 EXPECT_EQ(dialog.AreaLabel()->text(),
                           QString::fromUtf8("Internal Area: 6.00000 micron²"));
                 dialog.ModeRow()->Inside()->setChecked(true);
                 dialog.ModeRow()->Mode()->setCurrentIndex(kOverlayInvert);
                 dialog.accept();
             },
             accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(polygon.inside, 1);
    EXPECT_EQ(polygon.overlay_mode, kOverlayInvert);
    EXPECT_EQ(polygon.handles, vertices);
}

TEST(PolygonVertexDialog, FiducialPickFillsTheFieldsAndNamesThePoint) {
    CCoordinateData data = Data();
    CMaskRectangle polygon = CMaskRectangle::FromDrag({0, 0}, {0.002, 0.003});
    bool accepted = false;
    // Vertex 2 is the corner at (0.002, 0.003) mm, shown as 2 and 3000.
    RunModal([&] { return EditMaskVertex(polygon, 2, data); },
             [](QDialog& d) {
                 auto& dialog = dynamic_cast<PolygonVertexDialog&>(d);
                 EXPECT_EQ(dialog.windowTitle(), "Polygon Mask Vertex");
                 PointGroup* vertex = dialog.Vertex();
                 EXPECT_EQ(vertex->title(), "Vertex");
                 EXPECT_EQ(vertex->X()->text(), "2");
                 EXPECT_EQ(vertex->Y()->text(), "3000");
                 EXPECT_EQ(vertex->FiducialButton()->text(), "Fiducial");
                 // A 2 is pixel (12, 13) = (0.002, 0.003) mm, the vertex's own position, so only
                 // the name changes.
                 PickWith(vertex->FiducialButton(), 0, 1);
                 EXPECT_EQ(vertex->FiducialLabel()->text(), "A 2");
                 EXPECT_EQ(vertex->X()->text(), "2");
                 EXPECT_EQ(vertex->Y()->text(), "3000");
                 // A 1 is pixel (11, 12) = (0.001, 0.002) mm, shown as 1 and 2000.
                 PickWith(vertex->FiducialButton(), 0, 0);
                 EXPECT_EQ(vertex->FiducialLabel()->text(), "A 1");
                 EXPECT_EQ(vertex->X()->text(), "1");
                 EXPECT_EQ(vertex->Y()->text(), "2000");
                 dialog.accept();
             },
             accepted);
    EXPECT_TRUE(accepted);
    ExpectPoint(polygon.handles[2], {0.001, 0.002});
    // Only the vertex moved.
    ExpectPoint(polygon.handles[1], {0.002, 0.0});
}

TEST(PolygonVertexDialog, EditingAFieldOrPickingNothingEmptiesTheFiducialLabel) {
    CCoordinateData data = Data();
    // Built directly, without RunModal, because only field and label behaviour is checked and
    // nothing is written back.
    PolygonVertexDialog dialog({0, 0}, data);
    PointGroup* vertex = dialog.Vertex();
    // B 1 is pixel (13, 14) = (0.003, 0.004) mm, so X shows 3.
    PickWith(vertex->FiducialButton(), 1, 0);
    EXPECT_EQ(vertex->FiducialLabel()->text(), "B 1");
    EXPECT_EQ(vertex->X()->text(), "3");
    // Leaving a field untouched keeps the name; typing in it and leaving it empties it.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(vertex->Y(), &out);
    EXPECT_EQ(vertex->FiducialLabel()->text(), "B 1");
    TypeAndLeave(vertex->Y(), "5");
    EXPECT_EQ(vertex->Y()->text(), "5");
    EXPECT_EQ(vertex->FiducialLabel()->text(), "");

    PickWith(vertex->FiducialButton(), 0, 0);
    EXPECT_EQ(vertex->FiducialLabel()->text(), "A 1");
    // Cancelling the picker clears the name even though the fields are left untouched.
    PickWith(vertex->FiducialButton(), -1, 0);
    EXPECT_EQ(vertex->FiducialLabel()->text(), "");
    // The fields keep the last pick.
    EXPECT_EQ(vertex->X()->text(), "1");
}

TEST(OverlayDialogs, VertexAndPointDialogsOpenOnlyForTheirKindAndAnExistingIndex) {
    CCoordinateData data = Data();
    CMaskRectangle polygon;
    CMaskCircle circle;
    CPathPoints points({{0, 0}, {1, 0}});
    CPathArc arc;
    // Each call is expected to return false with no modal handler installed: index 4 and −1 fall
    // outside the vertices, and a circle has no polygon vertex.
    EXPECT_FALSE(EditMaskVertex(polygon, 4, data));
    EXPECT_FALSE(EditMaskVertex(polygon, -1, data));
    EXPECT_FALSE(EditMaskVertex(circle, 0, data));
    // The two points have indices 0 and 1, so 2 is past the end; an arc has no editable points.
    EXPECT_FALSE(EditPathPoint(points, 2, data));
    EXPECT_FALSE(EditPathPoint(arc, 0, data));
}

TEST(ArcPathDialog, ShowsDegreesAndWritesRadiansWithLengthRecomputed) {
    RecordingMessageSink messages;
    CCoordinateData data = Data();
    // Radius 0.01 mm, begin π/2, span −π/4 and two full turns. These show as 10 micron, 90 and −45
    // degrees, and 2.
    CPathArc arc({0.001, 0.002}, 0.01, kPi / 2, -kPi / 4, 2);
    bool accepted = false;
    RunModal([&] { return EditPathProperties(arc, data); },
             [&](QDialog& d) {
                 auto& dialog = dynamic_cast<ArcPathDialog&>(d);
                 EXPECT_EQ(dialog.windowTitle(), "Circular Arc Path Properties");
                 EXPECT_EQ(dialog.Radius()->text(), "10");
                 EXPECT_EQ(dialog.Center()->X()->text(), "1");
                 EXPECT_EQ(dialog.Center()->Y()->text(), "2000");
                 EXPECT_EQ(FieldLabelled<NumberEdit>(&dialog, "Begin:")->text(), "90");
                 EXPECT_EQ(FieldLabelled<NumberEdit>(&dialog, "Span:")->text(), "-45");
                 NumberEdit* turns = FieldLabelled<NumberEdit>(&dialog, "Complete Revolutions:");
                 ASSERT_NE(turns, nullptr);
                 EXPECT_EQ(turns->text(), "2");
                 // Whole revolutions only.
                 turns->setText("1.5");
                 dialog.accept();
                 EXPECT_TRUE(dialog.isVisible());
                 EXPECT_EQ(messages.Last(), "Please enter an integer between 0 and 4294967295.");
                 // Then a valid set: no full turns, a span of 180° = π, and a radius of 20 micron
                 // = 0.02 mm.
                 turns->setText("0");
                 dialog.Angles()->Span()->setText("180");
                 dialog.Radius()->setText("20");
                 dialog.accept();
             },
             accepted);
    EXPECT_TRUE(accepted);
    EXPECT_DOUBLE_EQ(arc.Radius, 0.02);
    EXPECT_NEAR(arc.begin, kPi / 2, 1e-15);
    EXPECT_NEAR(arc.span, kPi, 1e-15);
    EXPECT_EQ(arc.full_turns, 0u);
    // The length is recomputed on OK: 0.02 × π for the half turn, with no full turns added.
    EXPECT_NEAR(arc.Length, kPi * 0.02, 1e-15);
}

TEST(EccentricPathDialog, ShowsEveryGroupAndWritesThePath) {
    CCoordinateData data = Data();
    // The test relies only on the values shown: pivot length 2 micron, arm ratio 1 and ratio 5.
    CPathEccentric path = CPathEccentric::FromDrag({0, 0}, {0.004, 0});
    bool accepted = false;
    RunModal([&] { return EditPathProperties(path, data); },
             [](QDialog& d) {
                 auto& dialog = dynamic_cast<EccentricPathDialog&>(d);
                 EXPECT_EQ(dialog.windowTitle(), "Eccentric Path Properties");
                 QStringList titles;
                 for (QGroupBox* g : dialog.findChildren<QGroupBox*>()) titles << g->title();
                 titles.sort();
                 EXPECT_EQ(titles, (QStringList{"Angle", "Center", "Eccentric", "Pivot"}));
                 EXPECT_EQ(dialog.PivotLength()->text(), "2");
                 EXPECT_EQ(dialog.ArmRatio()->text(), "1");
                 EXPECT_EQ(dialog.Ratio()->text(), "5");
                 // Amplitude 0.5 rad shows in degrees as 0.5 × 180/π = 28.64788976.
                 EXPECT_EQ(dialog.Amplitude()->text(), "28.64788976");
                 EXPECT_EQ(FieldLabelled<NumberEdit>(&dialog, "Amplitude:"), dialog.Amplitude());
                 EXPECT_EQ(FieldLabelled<NumberEdit>(&dialog, "Offset:"), dialog.Offset());
                 dialog.ArmRatio()->setText("0.5");
                 dialog.Ratio()->setText("3");
                 // Angles typed in degrees are saved in radians: 90 becomes π/2 and −30 becomes
                 // −π/6. A pivot of 4 micron becomes 0.004 mm.
                 dialog.Amplitude()->setText("90");
                 dialog.Offset()->setText("-30");
                 dialog.Angles()->FullTurns()->setText("1");
                 dialog.PivotLength()->setText("4");
                 dialog.accept();
             },
             accepted);
    EXPECT_TRUE(accepted);
    EXPECT_NEAR(path.Pivot_Length, 0.004, 1e-15);
    EXPECT_EQ(path.Arm_Ratio, 0.5);
    EXPECT_EQ(path.ratio, 3.0);
    EXPECT_NEAR(path.amplitude, kPi / 2, 1e-15);
    EXPECT_NEAR(path.offset, -kPi / 6, 1e-15);
    EXPECT_EQ(path.full_turns, 1u);
    // A copy recomputed from the saved parameters must give the same length, so OK updates the
    // geometry after writing them.
    CPathEccentric expected = path;
    expected.UpdateGeometry();
    EXPECT_EQ(path.Length, expected.Length);
    EXPECT_GT(path.Length, 0.0);
}

TEST(FreeformPathDialogs, InformationAndPointMove) {
    CCoordinateData data = Data();
    // Legs of 0.003 and 0.004 mm make 7 micron. The length is shown in x units even though the
    // second leg runs along y.
    CPathPoints path({{0, 0}, {0.003, 0}, {0.003, 0.004}});
    FreeformPathDialog info(path, data);
    EXPECT_EQ(info.windowTitle(), "Freeform Path");
    EXPECT_EQ(info.PointsLabel()->text(), "3 points");
    EXPECT_EQ(info.LengthLabel()->text(), "7 micron long");

    bool accepted = false;
    RunModal([&] { return EditPathPoint(path, 2, data); },
             [](QDialog& d) {
                 auto& dialog = dynamic_cast<FreeformPointDialog&>(d);
                 EXPECT_EQ(dialog.windowTitle(), "Freeform Path Point");
                 EXPECT_EQ(dialog.Point()->title(), "Point");
                 EXPECT_EQ(dialog.Point()->X()->text(), "3");
                 EXPECT_EQ(dialog.Point()->Y()->text(), "4000");
                 // −4000 nm becomes −0.004 mm. Mirroring the point keeps the recomputed length at
                 // 0.007 mm.
                 dialog.Point()->Y()->setText("-4000");
                 dialog.accept();
             },
             accepted);
    EXPECT_TRUE(accepted);
    ExpectPoint(path.handles[2], {0.003, -0.004});
    EXPECT_NEAR(path.Length, 0.007, 1e-15);
}

TEST(FiducialPickerDialog, ListsGroupsAndPointsAndPicksOnlyPoints) {
    CCoordinateData data = Data();
    FiducialPickerDialog picker(data);
    QTreeWidget* tree = picker.Tree();
    // The column headers carry the display units taken from the transform.
    EXPECT_EQ(tree->headerItem()->text(1), "X (micron)");
    EXPECT_EQ(tree->headerItem()->text(2), "Y (nm)");
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) texts << (*it)->text(0);
    // The tree lists the root, then each group followed by its points, numbered from 1.
    EXPECT_EQ(texts, (QStringList{"Fiducial Groups", "A", "A 1", "A 2", "B", "B 1"}));
    // The root is selected at first: nothing to pick.
    EXPECT_FALSE(picker.Picked().has_value());
    ASSERT_TRUE(picker.SelectPoint(0, 1));
    const std::optional<FiducialPick> pick = picker.Picked();
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->groupName, "A");
    EXPECT_EQ(pick->index, 1);
    // The index stays zero-based while the label counts from 1. The intrinsic point is pixel (12,
    // 13) taken through the transform.
    ExpectPoint(pick->intrinsic, {0.002, 0.003});
    EXPECT_EQ(pick->Label(), "A 2");
    // 0.002 mm is shown in micron with six decimals.
    EXPECT_EQ(tree->currentItem()->text(1), "2.000000");
    // Group B has a single point, so index 1 does not exist and the selection fails.
    EXPECT_FALSE(picker.SelectPoint(1, 1));
    // Group B is the root's second child; selecting a group leaves nothing picked.
    QTreeWidgetItem* groupB = tree->topLevelItem(0)->child(1);
    tree->setCurrentItem(groupB);
    EXPECT_FALSE(picker.Picked().has_value());
    // A double click picks a point at once, and does nothing on a group.
    emit tree->itemDoubleClicked(groupB, 0);
    // A double-click on a group is ignored, so the dialog is not accepted.
    EXPECT_NE(picker.result(), QDialog::Accepted);
    tree->setCurrentItem(groupB->child(0));
    emit tree->itemDoubleClicked(groupB->child(0), 0);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    ASSERT_TRUE(picker.Picked().has_value());
    EXPECT_EQ(picker.Picked()->Label(), "B 1");
}

TEST(OverlayDialogs, EveryDialogShowsWholeTexts) {
    CCoordinateData data = Data();
    const CMaskCircle circle({0.002, 0.003}, 0.5);
    const CMaskEllipse ellipse({0.001, 0.0}, {0.001, 0.002}, 0.001);
    const CMaskRectangle polygon = CMaskRectangle::FromDrag({0, 0}, {0.002, 0.003});
    const CPathArc arc({0.001, 0.002}, 0.01, kPi / 2, -kPi / 4, 2);
    const CPathEccentric eccentric = CPathEccentric::FromDrag({0, 0}, {0.004, 0});
    const CPathPoints points({{0, 0}, {0.003, 0}, {0.003, 0.004}});
    // Each dialog is built directly from const elements and checked by ExpectReadableLayout under
    // its own name.
    CircleMaskDialog d1(circle, data);
    test::ExpectReadableLayout(&d1, "circle-mask");
    EllipseMaskDialog d2(ellipse, data);
    test::ExpectReadableLayout(&d2, "ellipse-mask");
    PolygonMaskDialog d3(polygon, data);
    test::ExpectReadableLayout(&d3, "polygon-mask");
    PolygonVertexDialog d4({0.001, 0.002}, data);
    test::ExpectReadableLayout(&d4, "polygon-vertex");
    ArcPathDialog d5(arc, data);
    test::ExpectReadableLayout(&d5, "arc-path");
    EccentricPathDialog d6(eccentric, data);
    test::ExpectReadableLayout(&d6, "eccentric-path");
    FreeformPathDialog d7(points, data);
    test::ExpectReadableLayout(&d7, "freeform-path");
    FreeformPointDialog d8({0.003, 0.004}, data);
    test::ExpectReadableLayout(&d8, "freeform-point");
    FiducialPickerDialog d9(data);
    test::ExpectReadableLayout(&d9, "select-fiducial");
}

}  // namespace
}  // namespace orvane
