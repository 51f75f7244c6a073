// Affine pixel-to-intrinsic transform and height units.
#include "core/Transform2D.h"

#include <cmath>

#include "core/Transform1D.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// The same message is shared by all three interpretation setters.
constexpr const char* kScaleError = "Error: Scale factor must be > 0.";

}  // namespace

Transform2D::Transform2D() = default;

Transform2D::Transform2D(std::string intrinsic, double xs, std::string xu, double ys,
                         std::string yu)
    : yUnits(std::move(yu)),
      yScale(ys),
      xUnits(std::move(xu)),
      xScale(xs),
      intrinsicUnits(std::move(intrinsic)) {
    // Computes the inverse right away, so ToIntrinsic and its inverse agree from construction on.
    UpdateInverse();
}

// a is the 2 × 3 affine matrix [a0 a1 a2; a3 a4 a5]. A singular matrix leaves the previous inverse
// untouched. For example, a = {2,0,10, 0,3,0} gives det 6 and inverse {0.5,0,−5, 0,1/3,0}.
void Transform2D::UpdateInverse() {
    double det = a[0] * a[4] - a[3] * a[1];
    if (det == 0.0) return;
    inverse[0] = a[4] / det;
    inverse[1] = -a[1] / det;
    inverse[2] = (a[1] * a[5] - a[4] * a[2]) / det;
    inverse[3] = -a[3] / det;
    inverse[4] = a[0] / det;
    inverse[5] = (a[3] * a[2] - a[0] * a[5]) / det;
}

bool Transform2D::SetXInterpretation(double scale, const std::string& units) {
    // The negated test also rejects NaN. On failure, nothing is changed.
    if (!(scale > 0)) {
        ShowMessage(kScaleError);
        return false;
    }
    xScale = scale;
    xUnits = units;
    return true;
}

bool Transform2D::SetYInterpretation(double scale, const std::string& units) {
    if (!(scale > 0)) {
        ShowMessage(kScaleError);
        return false;
    }
    yScale = scale;
    yUnits = units;
    return true;
}

// Scales the x output row, translation included, by sx and the y row by sy. Scaling of the output
// happens after the existing mapping.
void Transform2D::Scale(double sx, double sy) {
    for (int i = 0; i < 3; ++i) a[i] *= sx;
    for (int i = 3; i < 6; ++i) a[i] *= sy;
    UpdateInverse();
}

void Transform2D::Rotate(double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    // Every new term reads from the untouched a. Updating in place would feed an already rotated
    // a[i] into a[i + 3].
    std::array<double, 6> r = a;
    for (int i = 0; i < 3; ++i) {
        r[i] = c * a[i] - s * a[i + 3];
        r[i + 3] = s * a[i] + c * a[i + 3];
    }
    a = r;
    UpdateInverse();
}

bool Transform2D::IsRotated() const {
    return std::fabs(a[1]) > 1e-10 || std::fabs(a[3]) > 1e-10;
}

// u and v are the images of one step along a pixel column and along a pixel row. |det| ÷ (u·v) is
// the sine of the angle between them. Square pixels need that sine to be 1 and the two lengths to
// be equal.
bool Transform2D::HasSquarePixels() const {
    double u = std::hypot(a[0], a[3]);
    double v = std::hypot(a[1], a[4]);
    if (u == 0.0 || v == 0.0) return false;
    double orthogonality = std::fabs(a[4] * a[0] - a[1] * a[3]) / (u * v);
    return std::fabs(orthogonality - 1.0) < 1e-10 && std::fabs(u / v - 1.0) < 1e-10;
}

namespace {

// Area of the image of the unit pixel (shoelace over (0,0), (0,1), (1,1), (1,0)).
double UnitPixelArea(const Transform2D& t) {
    XYPoint p[4] = {t.ToIntrinsic({0, 0}), t.ToIntrinsic({0, 1}), t.ToIntrinsic({1, 1}),
                    t.ToIntrinsic({1, 0})};
    double twice = 0.0;
    for (int i = 0; i < 4; ++i) {
        const XYPoint& p0 = p[i];
        const XYPoint& p1 = p[(i + 1) % 4];
        twice += p0.x * p1.y - p1.x * p0.y;
    }
    return std::fabs(twice) * 0.5;
}

}  // namespace

// Dividing the area by the length of the row-step vector gives the perpendicular width. A 2 × 3
// scaling has area 6 and row-step length 3, which gives 2.
double Transform2D::PixelWidth() const {
    double area = UnitPixelArea(*this);
    if (area == 0.0) return 0.0;
    return area / std::hypot(a[1], a[4]);
}

// Same as PixelWidth, but divides by the column-step length, so the 2 × 3 case gives 3.
double Transform2D::PixelHeight() const {
    double area = UnitPixelArea(*this);
    if (area == 0.0) return 0.0;
    return area / std::hypot(a[0], a[3]);
}

bool Transform1D::SetInterpretation(double scale, const std::string& units) {
    // Validates the same way as the Transform2D setters.
    if (!(scale > 0)) {
        ShowMessage(kScaleError);
        return false;
    }
    interpretScale = scale;
    interpUnits = units;
    return true;
}

namespace {

// Each value is the number of that unit in one millimetre.
const UnitDefinition kUnits[] = {
    {"mm", 1.0},
    {"cm", 0.1},
    {"m", 0.001},
    {"micron", 1000.0},
    {"nm", 1000000.0},
    {"angstrom", 10000000.0},
    {"in", 0.03937007874015748},
    {"microinch", 39370.078740157485},
    {"foot", 0.0032808398950131237},
    {"wave @ 633 nm", 1e6 / 632.8},
};

}  // namespace

// Returns the static table, which lives for the whole program, and writes its length into count.
const UnitDefinition* LengthUnits(int& count) {
    count = static_cast<int>(std::size(kUnits));
    return kUnits;
}

double UnitsPerMillimetre(const std::string& name) {
    // Uses an exact, case-sensitive match on the name.
    for (const UnitDefinition& u : kUnits)
        if (name == u.name) return u.perMillimetre;
    return 0.0;
}

}  // namespace orvane
