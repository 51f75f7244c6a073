// False colour: the eight palette modes and the custom gradient's setting.
#include "display/FalseColor.h"

#include <cmath>

#include "core/Surface.h"
#include "display/NiceNumber.h"

namespace orvane {
namespace {

// Truncation toward zero to a 32-bit integer; NaN and values beyond the int32 range give
// INT32_MIN, as the processor's own conversion does, instead of undefined behaviour. Limits
// that are equal but not zero make h = 0/0, and a user may enter limits of any size.
int32_t TruncToInt(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// A colour channel from a computed value: truncated, low 8 bits kept.
uint8_t ChannelByte(double v) {
    return static_cast<uint8_t>(TruncToInt(v));
}

ColorValue Rainbow(double h, double phase, double span) {
    const double a = phase + span * h;
    const double m = 0.8 + 0.2 * h;
    return MakeColor(ChannelByte(m * (127.5 + 127.5 * std::sin(a))),
                     ChannelByte(m * (127.5 - 127.5 * std::cos(a))),
                     ChannelByte(m * (127.5 - 127.5 * std::sin(a))));
}

// The hue sweep of the stretched colour mode, in single precision throughout.
ColorValue HueSpectrum(double h) {
    const float hf = static_cast<float>(h);
    float hue = hf * hf * 0.9166666666666666f * 360.0f - 15.0f;
    if (hue < 0.0f) hue += 360.0f;
    const float s = hue / 60.0f;
    const int32_t i = TruncToInt(std::floor(s));
    const float f = s - static_cast<float>(i);
    const float p = 0.0f;
    const float q = 1.0f - f;
    const float t = f;
    float red, green, blue;
    switch (i) {
        case 0:
            red = 1.0f, green = t, blue = p;
            break;
        case 1:
            red = q, green = 1.0f, blue = p;
            break;
        case 2:
            red = p, green = 1.0f, blue = t;
            break;
        case 3:
            red = p, green = q, blue = 1.0f;
            break;
        case 4:
            red = t, green = p, blue = 1.0f;
            break;
        default:
            red = 1.0f, green = p, blue = q;
            break;
    }
    return MakeColor(ChannelByte(255.0f * red), ChannelByte(255.0f * green),
                     ChannelByte(255.0f * blue));
}

// True when x lies within 0.04 of a contour step of a contour level. The levels are the
// multiples of a nice step that gives about nine intervals between the limits.
bool OnContour(double x, double upper, double lower) {
    const double d = NiceNumber(NiceNumber(upper - lower, false) / 9, true);
    const double first = std::ceil(lower / d) * d;
    const double last = std::floor(upper / d) * d + 0.5 * d;
    const double tolerance = 0.04 * d;
    // Levels are first + k·d rather than a running sum: far from zero (limits of 1e18 a few
    // units apart) adding d may not change a running sum, and the loop would never end. There
    // are about ten levels; the bound only guards against arithmetic surprises.
    constexpr int kMaxLevels = 1000;
    for (int k = 0; k < kMaxLevels; ++k) {
        const double level = first + k * d;
        if (!(level < last)) break;
        if (std::fabs(level - x) < tolerance) return true;
    }
    return false;
}

// The grey of the grayscale mode. The contour colour mode also asks it for values a little
// outside the limits, where the level would fall below 0 or pass 255 and, kept to its low
// byte, turn a contour at the top limit black and one at the bottom limit white: the level
// is held to 0 … 255 instead. Inside the limits it never leaves that span.
ColorValue Grey(double x, double upper, double lower) {
    double level = (x - lower) * 255 / (upper - lower);
    if (level < 0)
        level = 0;
    else if (level > 255)
        level = 255;
    return GreyColor(ChannelByte(level));
}

}  // namespace

const char* PaletteModeName(PaletteMode mode) {
    switch (mode) {
        case PaletteMode::Color:
            return "Color";
        case PaletteMode::Grayscale:
            return "Grayscale";
        case PaletteMode::ContourGrayscale:
            return "Contour Grayscale";
        case PaletteMode::ContourColor:
            return "Contour Color";
        case PaletteMode::ContourLines:
            return "Contour Lines";
        case PaletteMode::StretchedColor:
            return "Stretched Color";
        case PaletteMode::StretchedGrayscale:
            return "Stretched Grayscale";
        case PaletteMode::Custom:
            return "Custom";
    }
    return "";
}

ColorValue CFalseColor::MapValue(double x, double upper, double lower, PaletteMode mode) const {
    // The tests run in this order for every mode: invalid, no range, (contour), outside.
    const bool invalid = x == InvalidPixelValue;
    const bool noRange = upper == 0 && lower == 0;
    const bool outside = x > upper || x < lower;
    const double h = (x - lower) / (upper - lower);
    switch (mode) {
        case PaletteMode::Color:
            if (invalid) return kDarkGrey;
            if (noRange || outside) return kBlack;
            return Rainbow(h, 0.4, 5.654866776461628);
        case PaletteMode::Grayscale:
            if (invalid) return kDarkBlue;
            if (noRange || outside) return kDarkRed;
            return Grey(x, upper, lower);
        case PaletteMode::ContourGrayscale:
            if (invalid) return kDarkBlue;
            if (noRange) return kDarkRed;
            if (OnContour(x, upper, lower)) return Rainbow(h, 0.26179938, 6.2831852);
            if (outside) return kDarkRed;
            return Grey(x, upper, lower);
        case PaletteMode::ContourColor:
            if (invalid) return kDarkGrey;
            if (noRange) return kBlack;
            if (OnContour(x, upper, lower)) return Grey(x, upper, lower);
            if (outside) return kBlack;
            return Rainbow(h, 0.25, 5.654866776461628);
        case PaletteMode::ContourLines:
            if (invalid) return kDarkBlue;
            if (noRange) return kDarkRed;
            if (OnContour(x, upper, lower)) return kBlack;
            if (outside) return kDarkRed;
            return kWhite;
        case PaletteMode::StretchedColor:
            if (invalid) return kDarkGrey;
            if (noRange || outside) return kBlack;
            return HueSpectrum(h);
        case PaletteMode::StretchedGrayscale:
            if (invalid) return kDarkBlue;
            if (noRange || outside) return kDarkRed;
            return GreyColor(ChannelByte(h * h * 255));
        case PaletteMode::Custom:
            if (invalid) return gradient_.BackgroundColor();
            if (noRange || outside) return gradient_.OutOfRangeColor();
            return gradient_.ColorAt(TruncToInt(gradient_.Range() * (1 - h)));
    }
    return kBlack;
}

bool CFalseColor::LoadCustom(const ISettings& settings, const std::string& section) {
    std::string bytes;
    if (!settings.GetBinary(section, kCustomPaletteKey, bytes)) return false;
    return gradient_.ReadBinary(bytes);
}

void CFalseColor::SaveCustom(ISettings& settings, const std::string& section) const {
    settings.SetBinary(section, kCustomPaletteKey, gradient_.WriteBinary());
}

std::vector<ColorValue> PalettePreview(const CFalseColor& falseColor, PaletteMode mode) {
    std::vector<ColorValue> row(256);
    for (int i = 0; i < 256; ++i) row[i] = falseColor.MapValue(i, 255, 0, mode);
    return row;
}

}  // namespace orvane
