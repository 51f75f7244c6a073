// The normalization circle of the Zernike fit view's image pane.
#include "views/zernike/ZernikeFitImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {

const char* ZernikeImagePaneLabel(bool masked) {
    return masked ? "Mask && Normalization Radius" : "Normalization Radius";
}

NormalizationCircle MakeNormalizationCircle(const Transform2D& t, double radius, int segments) {
    NormalizationCircle circle;
    circle.radius = radius;
    // displayRadius is set before the radius is checked, so it is filled even when the outline
    // stays empty.
    circle.displayRadius = radius * t.xScale;
    if (!std::isfinite(radius) || radius <= 0.0) return circle;
    const int n = std::clamp(segments, 8, 4096);
    circle.outline.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        // i % n turns the last angle back to exactly 0, so the closing point equals the first. For
        // example, with n = 8 there are 9 points, and i = 8 repeats angle 0.
        const double angle = 2.0 * std::numbers::pi * (i % n) / n;
        circle.outline.push_back(t.ToPixel({radius * std::cos(angle), radius * std::sin(angle)}));
    }
    return circle;
}

}  // namespace orvane
