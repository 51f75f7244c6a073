// False colour: heights turned into colours by one of eight palette modes, the eighth being the
// user's gradient, and that gradient's place in the settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/ColorValue.h"
#include "display/Gradient.h"
#include "platform/Settings.h"

namespace orvane {

// The number stored in settings and plot properties; in the selection lists it is the list
// index plus one. A value outside 1 … 8 maps everything to black.
enum class PaletteMode : int32_t {
    Color = 1,
    Grayscale = 2,
    ContourGrayscale = 3,
    ContourColor = 4,
    ContourLines = 5,
    StretchedColor = 6,
    StretchedGrayscale = 7,
    Custom = 8,
};
inline constexpr int kPaletteModeCount = 8;

// The name in the selection list ("Color", "Grayscale", …, "Custom"); empty for other values.
const char* PaletteModeName(PaletteMode mode);

// The settings key of the custom gradient (binary form) in a plot's section.
inline constexpr char kCustomPaletteKey[] = "custom_palette";

class CFalseColor {
public:
    // The colour of `value` for display limits `upper` and `lower` (same unit as the value).
    // InvalidPixelValue gets the mode's invalid colour; limits 0 and 0 mean "no data here" and
    // get the mode's no-range colour; values outside the limits the out-of-range colour, except
    // that contour modes draw a contour that lies just outside. The upper limit is the start
    // of the custom gradient, the lower limit its end.
    ColorValue MapValue(double value, double upper, double lower, PaletteMode mode) const;

    CGradient& Gradient() { return gradient_; }
    const CGradient& Gradient() const { return gradient_; }

    // Reads the custom gradient from `custom_palette` in `section`. A missing or damaged value
    // leaves the gradient unchanged and gives false.
    bool LoadCustom(const ISettings& settings, const std::string& section);
    void SaveCustom(ISettings& settings, const std::string& section) const;

private:
    CGradient gradient_;
};

// The 256-sample strip of the axis dialog: sample i is MapValue(i, 255, 0, mode), lowest first.
std::vector<ColorValue> PalettePreview(const CFalseColor& falseColor, PaletteMode mode);

}  // namespace orvane
