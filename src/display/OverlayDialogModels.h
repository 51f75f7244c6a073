// The numbers and texts of the overlay dialogs (mask elements, paths, their points and the
// fiducial picker), apart from the widgets that show them.
//
// A dialog shows x values and every length multiplied by the data's xScale (in xUnits), y
// values multiplied by yScale (in yUnits) and angles in degrees; the elements keep intrinsic
// coordinates and radians. A form holds the shown values; Apply divides them back, stores them
// in the element and recomputes its derived values.
#pragma once

#include <string>
#include <vector>

#include "core/CoordinateData.h"
#include "core/Transform2D.h"
#include "core/XYPoint.h"

namespace orvane {

class CMaskCircle;
class CMaskEllipse;
class CMaskPrimitive;
class CMaskRectangle;
class CPathArc;
class CPathEccentric;
class CPathPoints;

// Shown values of intrinsic ones and back. A scale of 0 (a transform never given one) is taken
// as 1, so that nothing is divided by it.
XYPoint ShownPoint(const Transform2D& t, XYPoint intrinsic);
XYPoint IntrinsicPoint(const Transform2D& t, XYPoint shown);
double ShownLength(const Transform2D& t, double length);
double IntrinsicLength(const Transform2D& t, double shown);
double Degrees(double radians);
double Radians(double degrees);

// "Mask Inside" and "Mode:" of every mask element. A mode outside the four the combo box offers
// is shown as none and kept on OK.
struct MaskForm {
    bool inside = false;
    int mode = 0;
};
MaskForm MaskFormOf(const CMaskPrimitive& element);
void ApplyMaskForm(const MaskForm& form, CMaskPrimitive& element);

struct CircleForm {
    MaskForm mask;
    double radius = 0.0;
    XYPoint center;
};
CircleForm CircleFormOf(const CMaskCircle& circle, const Transform2D& t);
void ApplyCircleForm(const CircleForm& form, const Transform2D& t, CMaskCircle& circle);

// The semi-major axis `a` at `angle` (degrees, about the centre) and the other semi-axis `minor`.
// The Major end point is the centre plus `a` along the angle: `a` is a length, divided by xScale
// in both directions, so that opening and closing the dialog keeps the ellipse whatever the
// two scales.
struct EllipseForm {
    MaskForm mask;
    double semiMajor = 0.0;
    double angle = 0.0;
    double minor = 0.0;
    XYPoint center;
};
EllipseForm EllipseFormOf(const CMaskEllipse& ellipse, const Transform2D& t);
void ApplyEllipseForm(const EllipseForm& form, const Transform2D& t, CMaskEllipse& ellipse);

// Angles in degrees.
struct ArcForm {
    double radius = 0.0;
    XYPoint center;
    double begin = 0.0;
    double span = 0.0;
    unsigned fullTurns = 0;
};
ArcForm ArcFormOf(const CPathArc& arc, const Transform2D& t);
void ApplyArcForm(const ArcForm& form, const Transform2D& t, CPathArc& arc);

// Angles (amplitude, offset, begin, span) in degrees; the arm ratio and the oscillation ratio
// are plain numbers.
struct EccentricForm {
    double pivotLength = 0.0;
    double armRatio = 0.0;
    XYPoint center;
    double ratio = 0.0;
    double amplitude = 0.0;
    double offset = 0.0;
    double begin = 0.0;
    double span = 0.0;
    unsigned fullTurns = 0;
};
EccentricForm EccentricFormOf(const CPathEccentric& path, const Transform2D& t);
void ApplyEccentricForm(const EccentricForm& form, const Transform2D& t, CPathEccentric& path);

// "Area: %#g %s²": π·r² of the shown radius, in the radius unit.
std::string CircleAreaText(double radius, const std::string& units);
// "Aspect Ratio: %#g": |a/b| of the shown semi-axes, 0 when b is 0.
std::string EllipseAspectText(double semiMajor, double minor);
// "Area: %#g %s²": |a·π·b|.
std::string EllipseAreaText(double semiMajor, double minor, const std::string& units);
// "Internal Area: %#g %s²": the shoelace area of the closed polygon × xScale², in xUnits.
std::string PolygonAreaText(const CMaskRectangle& polygon, const Transform2D& t);
// "%i points".
std::string FreeformPointsText(const CPathPoints& path);
// "%g %s long": Length × xScale in xUnits.
std::string FreeformLengthText(const CPathPoints& path, const Transform2D& t);

// One row of the fiducial picker: the root ("Fiducial Groups", group and point −1), a group
// (its name), or a point ("%s %d" with the group's name and the point's number from 1, and its
// shown X and Y as "%f").
struct FiducialPickRow {
    int group = -1;
    int point = -1;
    std::string text;
    std::string x;
    std::string y;
};
std::vector<FiducialPickRow> FiducialPickRows(const ICoordinateData& data);
// The column headings "X (%s)" and "Y (%s)".
std::string FiducialPickXHeading(const ICoordinateData& data);
std::string FiducialPickYHeading(const ICoordinateData& data);

}  // namespace orvane
