// The affine pixel-to-intrinsic transform of a grid, with its interpretation scales.
#pragma once

#include <array>
#include <string>

#include "core/XYPoint.h"

namespace orvane {

// Maps pixel coordinates (x = column, y = row; the centre of pixel (r, c) is (c + 0.5, r + 0.5))
// to intrinsic coordinates in `intrinsicUnits`:
//   X = a[0]·x + a[1]·y + a[2];  Y = a[3]·x + a[4]·y + a[5].
// An intrinsic coordinate times xScale (yScale) is the interpreted one in xUnits (yUnits).
class Transform2D {
public:
    Transform2D();
    Transform2D(std::string intrinsicUnits, double xScale, std::string xUnits, double yScale,
                std::string yUnits);
    virtual ~Transform2D() = default;
    Transform2D(const Transform2D&) = default;
    Transform2D& operator=(const Transform2D&) = default;

    virtual XYPoint ToIntrinsic(XYPoint pixel) const {
        return {a[0] * pixel.x + a[1] * pixel.y + a[2], a[3] * pixel.x + a[4] * pixel.y + a[5]};
    }
    XYPoint ToPixel(XYPoint intrinsic) const {
        return {inverse[0] * intrinsic.x + inverse[1] * intrinsic.y + inverse[2],
                inverse[3] * intrinsic.x + inverse[4] * intrinsic.y + inverse[5]};
    }

    // Recomputes the inverse from `a`; a singular transform (determinant exactly 0) keeps the
    // previous inverse.
    void UpdateInverse();
    void SetIntrinsicUnits(const std::string& units) { intrinsicUnits = units; }
    // Refuse a scale that is not greater than 0 with "Error: Scale factor must be > 0." and
    // change nothing.
    bool SetXInterpretation(double scale, const std::string& units);
    bool SetYInterpretation(double scale, const std::string& units);

    void Scale(double sx, double sy);
    void Rotate(double angle);  // radians, counter-clockwise in intrinsic coordinates
    bool IsRotated() const;
    bool HasSquarePixels() const;
    // Pixel width and height in intrinsic units (0 for a degenerate transform); times xScale
    // or yScale they give the interpreted pixel size.
    double PixelWidth() const;
    double PixelHeight() const;

    friend bool operator==(const Transform2D&, const Transform2D&) = default;

    std::string yUnits = "pixels";
    double yScale = 1.0;
    std::string xUnits = "pixels";
    double xScale = 1.0;
    std::array<double, 6> a{1, 0, 0, 0, 1, 0};
    std::array<double, 6> inverse{1, 0, 0, 0, 1, 0};
    std::string intrinsicUnits = "pixel width";
};

}  // namespace orvane
