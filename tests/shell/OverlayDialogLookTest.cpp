// The overlay dialogs in the program's default dark look: every text whole and inside its
// dialog (pictures written to ORVANE_DIALOG_SNAPSHOTS when it names a folder).
#include <gtest/gtest.h>

#include <numbers>

#include "core/CoordinateData.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/FiducialPicker.h"
#include "display/qt/MaskDialogs.h"
#include "display/qt/PathDialogs.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"
#include "shell/ApplicationLook.h"

namespace orvane {
namespace {

TEST(OverlayDialogLook, EveryDialogReadsWholeInTheDarkLook) {
    // The look is applied before any dialog is built, so every dialog below is laid out and
    // checked in the dark look.
    ApplyLook(kDefaultLook);
    CCoordinateData data;
    Transform2D& t = data.GetTransform2D();
    // The six terms are a scale of 0.001 on each axis with offsets of -0.01. UpdateInverse is
    // called right after they are set, so the inverse matches the new terms before any dialog
    // converts coordinates.
    t.a = {0.001, 0, -0.01, 0, 0.001, -0.01};
    t.UpdateInverse();
    t.intrinsicUnits = "mm";
    // Both axes get the same factor and unit name, so every dialog shows the same unit on both
    // coordinates.
    t.SetXInterpretation(1000, "micron");
    t.SetYInterpretation(1000, "micron");
    // The first group holds two points and the second holds one. This gives the fiducial picker
    // and the fiducial labels real names and indices to show.
    data.AddGroup({{11, 12}, {12, 13}}, {"Reference marks", false});
    data.AddGroup({{13, 14}}, {"B", false});

    const CMaskCircle circle({0.002, 0.003}, 0.5);
    const CMaskEllipse ellipse({0.001, 0.0}, {0.001, 0.002}, 0.001);
    const CMaskRectangle polygon = CMaskRectangle::FromDrag({0, 0}, {0.002, 0.003});
    const CPathArc arc({0.001, 0.002}, 0.01, std::numbers::pi / 2, -std::numbers::pi / 4, 2);
    const CPathEccentric eccentric = CPathEccentric::FromDrag({0, 0}, {0.004, 0});
    const CPathPoints points({{0, 0}, {0.003, 0}, {0.003, 0.004}});

    CircleMaskDialog d1(circle, data);
    // A longer fiducial name is put in the circle dialog's centre label, so the layout check also
    // covers a label wider than its starting text.
    d1.Center()->FiducialLabel()->setText("Reference marks 2");
    test::ExpectReadableLayout(&d1, "dark-circle-mask");
    EllipseMaskDialog d2(ellipse, data);
    test::ExpectReadableLayout(&d2, "dark-ellipse-mask");
    PolygonMaskDialog d3(polygon, data);
    test::ExpectReadableLayout(&d3, "dark-polygon-mask");
    PolygonVertexDialog d4({0.001, 0.002}, data);
    test::ExpectReadableLayout(&d4, "dark-polygon-vertex");
    ArcPathDialog d5(arc, data);
    test::ExpectReadableLayout(&d5, "dark-arc-path");
    EccentricPathDialog d6(eccentric, data);
    test::ExpectReadableLayout(&d6, "dark-eccentric-path");
    FreeformPathDialog d7(points, data);
    test::ExpectReadableLayout(&d7, "dark-freeform-path");
    FreeformPointDialog d8({0.003, 0.004}, data);
    test::ExpectReadableLayout(&d8, "dark-freeform-point");
    FiducialPickerDialog d9(data);
    // Point 1 of group 0 is chosen before the check, so the picker is laid out with a selection
    // shown.
    d9.SelectPoint(0, 1);
    test::ExpectReadableLayout(&d9, "dark-select-fiducial");
}

}  // namespace
}  // namespace orvane
