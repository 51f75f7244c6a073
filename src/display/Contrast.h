// How readable a text colour is on its background: relative luminance and contrast ratio as the
// web accessibility guidelines define them, and the nearest colour that reaches a ratio.
#pragma once

#include <vector>

#include "display/ColorValue.h"

namespace orvane {

// The ratio body text needs against its background to be read by people of low vision.
inline constexpr double kMinimumTextContrast = 4.5;

// The relative luminance of an sRGB colour: 0 (black) … 1 (white). The top byte is ignored.
double RelativeLuminance(ColorValue colour);
// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter of the two: 1 (the same) … 21 (black on white).
double ContrastRatio(ColorValue a, ColorValue b);

// `colour` when it reaches `ratio` against every one of `backgrounds`; otherwise the colour
// mixed towards black (on light backgrounds) or white (on dark ones) by the least amount that
// reaches it. Where neither end can reach the ratio against every background, the end that
// comes nearest. An empty list gives `colour`.
ColorValue ReadableColor(ColorValue colour, const std::vector<ColorValue>& backgrounds,
                         double ratio = kMinimumTextContrast);

// Black or white, whichever stands out more on `background` (always at least 4.58 : 1).
ColorValue TextColorOn(ColorValue background);

}  // namespace orvane
