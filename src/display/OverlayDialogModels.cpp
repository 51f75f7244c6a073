// The numbers and texts of the overlay dialogs.
#include "display/OverlayDialogModels.h"

#include <cmath>
#include <numbers>

#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"
#include "platform/Format.h"

namespace orvane {
namespace {

constexpr char kSquared[] = "\xC2\xB2";  // "²" in UTF-8

double Usable(double scale) {
    // A scale of 0 counts as 1, so the conversions below never divide by zero and an unscaled
    // transform shows intrinsic units unchanged.
    return scale == 0.0 ? 1.0 : scale;
}

std::string AreaText(const char* caption, double area, const std::string& units) {
    return Format("%s: %#g %s%s", caption, area, units.c_str(), kSquared);
}

}  // namespace

XYPoint ShownPoint(const Transform2D& t, XYPoint intrinsic) {
    // Each axis uses its own scale. For example, xScale 0.5 and yScale 0 turn (10, 4) into (5, 4);
    // IntrinsicPoint divides the same way back.
    return {intrinsic.x * Usable(t.xScale), intrinsic.y * Usable(t.yScale)};
}

XYPoint IntrinsicPoint(const Transform2D& t, XYPoint shown) {
    return {shown.x / Usable(t.xScale), shown.y / Usable(t.yScale)};
}

double ShownLength(const Transform2D& t, double length) {
    // Lengths use the X scale only, whatever direction they lie in.
    return length * Usable(t.xScale);
}

double IntrinsicLength(const Transform2D& t, double shown) {
    return shown / Usable(t.xScale);
}

double Degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

MaskForm MaskFormOf(const CMaskPrimitive& element) {
    // Any non-zero inside value is reported simply as inside.
    return {element.inside != 0, element.overlay_mode};
}

void ApplyMaskForm(const MaskForm& form, CMaskPrimitive& element) {
    // An element that counts as an obscuration keeps its own non-zero value.
    if (form.inside != (element.inside != 0)) element.inside = form.inside ? 1 : 0;
    // A mode outside kOverlayAdd … kOverlayInvert is ignored, and the element keeps its own.
    if (form.mode >= kOverlayAdd && form.mode <= kOverlayInvert) element.overlay_mode = form.mode;
}

CircleForm CircleFormOf(const CMaskCircle& circle, const Transform2D& t) {
    return {MaskFormOf(circle), ShownLength(t, circle.Radius), ShownPoint(t, circle.Center)};
}

// UpdateHandles runs after the new centre and radius are stored, so the handles are placed from
// them.
void ApplyCircleForm(const CircleForm& form, const Transform2D& t, CMaskCircle& circle) {
    ApplyMaskForm(form.mask, circle);
    circle.Center = IntrinsicPoint(t, form.center);
    circle.Radius = IntrinsicLength(t, form.radius);
    circle.UpdateHandles();
}

EllipseForm EllipseFormOf(const CMaskEllipse& ellipse, const Transform2D& t) {
    // The semi-major axis and angle come from the Major point's offset from the centre. atan2
    // gives degrees from −180 to 180; for example, centre (0, 0) and Major (0, 3) give 3·scale at
    // 90°.
    EllipseForm form;
    form.mask = MaskFormOf(ellipse);
    const double dx = ellipse.Major.x - ellipse.Center.x;
    const double dy = ellipse.Major.y - ellipse.Center.y;
    form.semiMajor = ShownLength(t, std::hypot(dx, dy));
    form.angle = Degrees(std::atan2(dy, dx));
    form.minor = ShownLength(t, ellipse.Minor);
    form.center = ShownPoint(t, ellipse.Center);
    return form;
}

void ApplyEllipseForm(const EllipseForm& form, const Transform2D& t, CMaskEllipse& ellipse) {
    ApplyMaskForm(form.mask, ellipse);
    const double phi = Radians(form.angle);
    const double a = IntrinsicLength(t, form.semiMajor);
    // The centre is stored first because Major is rebuilt from it. For example, centre (1, 1), a =
    // 3 and 90° place Major at about (1, 4).
    ellipse.Center = IntrinsicPoint(t, form.center);
    ellipse.Major = {ellipse.Center.x + std::cos(phi) * a, ellipse.Center.y + std::sin(phi) * a};
    ellipse.Minor = IntrinsicLength(t, form.minor);
    ellipse.UpdateGeometry();
}

ArcForm ArcFormOf(const CPathArc& arc, const Transform2D& t) {
    // Radius and centre are converted to shown units, and the begin and span angles to degrees;
    // full_turns passes unchanged.
    return {ShownLength(t, arc.Radius), ShownPoint(t, arc.Center), Degrees(arc.begin),
            Degrees(arc.span), arc.full_turns};
}

void ApplyArcForm(const ArcForm& form, const Transform2D& t, CPathArc& arc) {
    arc.Radius = IntrinsicLength(t, form.radius);
    arc.Center = IntrinsicPoint(t, form.center);
    arc.begin = Radians(form.begin);
    arc.span = Radians(form.span);
    arc.full_turns = form.fullTurns;
    arc.UpdateGeometry();
}

EccentricForm EccentricFormOf(const CPathEccentric& path, const Transform2D& t) {
    // Only Pivot_Length and the centre are converted to shown units, and the four angles to
    // degrees. Arm_Ratio, ratio and full_turns are copied as they are.
    EccentricForm form;
    form.pivotLength = ShownLength(t, path.Pivot_Length);
    form.armRatio = path.Arm_Ratio;
    form.center = ShownPoint(t, path.Center);
    form.ratio = path.ratio;
    form.amplitude = Degrees(path.amplitude);
    form.offset = Degrees(path.offset);
    form.begin = Degrees(path.begin);
    form.span = Degrees(path.span);
    form.fullTurns = path.full_turns;
    return form;
}

// The inverse of EccentricFormOf, followed by UpdateGeometry so the path is rebuilt from the new
// values.
void ApplyEccentricForm(const EccentricForm& form, const Transform2D& t, CPathEccentric& path) {
    path.Pivot_Length = IntrinsicLength(t, form.pivotLength);
    path.Arm_Ratio = form.armRatio;
    path.Center = IntrinsicPoint(t, form.center);
    path.ratio = form.ratio;
    path.amplitude = Radians(form.amplitude);
    path.offset = Radians(form.offset);
    path.begin = Radians(form.begin);
    path.span = Radians(form.span);
    path.full_turns = form.fullTurns;
    path.UpdateGeometry();
}

std::string CircleAreaText(double radius, const std::string& units) {
    // The radius is taken in the dialog's shown units. "%#g" keeps six significant digits with a
    // decimal point, so radius 1 gives "Area: 3.14159" followed by the unit and the squared sign.
    return AreaText("Area", std::numbers::pi * radius * radius, units);
}

std::string EllipseAspectText(double semiMajor, double minor) {
    // A zero minor gives 0 rather than dividing by zero; the sign of the ratio is dropped.
    return Format("Aspect Ratio: %#g", minor == 0.0 ? 0.0 : std::fabs(semiMajor / minor));
}

std::string EllipseAreaText(double semiMajor, double minor, const std::string& units) {
    // The absolute value keeps the area positive whatever the signs of the two lengths.
    return AreaText("Area", std::fabs(semiMajor * std::numbers::pi * minor), units);
}

std::string PolygonAreaText(const CMaskRectangle& polygon, const Transform2D& t) {
    const double scale = Usable(t.xScale);
    // Area scales with the square of the length scale; only the X scale and X unit are used.
    return AreaText("Internal Area", polygon.Area() * scale * scale, t.xUnits);
}

std::string FreeformPointsText(const CPathPoints& path) {
    // Counts the path's handles.
    return Format("%i points", static_cast<int>(path.handles.size()));
}

std::string FreeformLengthText(const CPathPoints& path, const Transform2D& t) {
    return Format("%g %s long", ShownLength(t, path.Length), t.xUnits.c_str());
}

std::vector<FiducialPickRow> FiducialPickRows(const ICoordinateData& data) {
    std::vector<FiducialPickRow> rows;
    // A header row comes first, marked −1 for both group and point.
    rows.push_back({-1, -1, "Fiducial Groups", {}, {}});
    const Transform2D& t = data.Transform();
    const auto& groups = data.FiducialGroups();
    const auto& labels = data.FiducialLabels();
    for (size_t g = 0; g < groups.size(); ++g) {
        // Groups beyond the label list get an empty name.
        const std::string name = g < labels.size() ? labels[g].name : std::string();
        rows.push_back({static_cast<int>(g), -1, name, {}, {}});
        for (size_t p = 0; p < groups[g].size(); ++p) {
            // Each stored point is taken to intrinsic coordinates and then to shown units. For
            // example, group "A" with two points yields the rows "A", "A 1" and "A 2", numbered
            // from 1.
            const XYPoint shown = ShownPoint(t, t.ToIntrinsic(groups[g][p]));
            rows.push_back({static_cast<int>(g), static_cast<int>(p),
                            Format("%s %d", name.c_str(), static_cast<int>(p) + 1),
                            Format("%f", shown.x), Format("%f", shown.y)});
        }
    }
    return rows;
}

std::string FiducialPickXHeading(const ICoordinateData& data) {
    // The column headings carry the units of each axis.
    return Format("X (%s)", data.Transform().xUnits.c_str());
}

std::string FiducialPickYHeading(const ICoordinateData& data) {
    return Format("Y (%s)", data.Transform().yUnits.c_str());
}

}  // namespace orvane
