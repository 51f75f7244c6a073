// Rulers of the plots: where the ticks go along a ruler for a value range, how long they are
// and which labels they carry; and the mapping of data values into a picture rectangle.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// One tick. `position` is in pixels from the ruler's start: the left end of a horizontal ruler,
// the top of a vertical one (whose largest value is at the top).
struct RulerTick {
    double value = 0.0;
    double position = 0.0;
    int length = 0;     // 10 for major ticks, 5 for minor ones, 3 for the finest logarithmic ones
    std::string label;  // empty when the tick carries no label (or there is no room for it)
};

struct RulerTicks {
    // n = floor(L / (2·h0)); 0: nothing is drawn and the ruler takes no space.
    int capacity = 0;
    // Linear rulers: the major step d, the minor step, the decimals k of the labels and their
    // format ("%+.kf"). 0 and empty for logarithmic rulers and when no ticks could be placed.
    double step = 0.0;
    double minorStep = 0.0;
    int decimals = 0;
    std::string format;
    // Minor ticks first, then major ones, each in ascending value; only values strictly inside
    // the range.
    std::vector<RulerTick> ticks;
};

enum class RulerSide { Horizontal, Vertical };

// The ticks of a linear ruler for [lo, hi] along `length` pixels, with h0 = `textHeight` the
// height of the text "0". Major ticks are NiceNumber(NiceNumber(hi − lo, false) / (n − 1), true)
// apart and labelled when h0 is less than their spacing (and, on a horizontal ruler, when the
// label's height centred on the tick stays within the ruler). The minor step is d/2, d/5 or
// d/10 for a leading digit of d up to 2, up to 5, or more. A range of width 0, a reversed or
// non-finite range, or a ruler shorter than 2·h0 has no ticks.
RulerTicks LinearRuler(double lo, double hi, double length, double textHeight, RulerSide side);

// The ticks of a logarithmic ruler: for every decade 10^e between floor(log10 lo) and
// ceil(log10 hi), a 10-pixel tick at 10^e, 5-pixel ticks at j·10^e (j = 2…9) and, when h0 is
// less than the distance from 9·10^e to 10^(e+1), 3-pixel ticks at j·10^e + i·10^(e−1)
// (i = 1…9). Labels ("%.4g") appear when h0 is less than the space of their level: a decade for
// the 10-pixel ticks, the distance from 9 to 10 times a power for the 5-pixel ticks and from
// 9.9 to 10 for the 3-pixel ticks. Nothing unless 0 < lo < hi.
RulerTicks LogRuler(double lo, double hi, double length, double textHeight, RulerSide side);

// The colour-bar ruler's extra labels: the exact hi above the bar and lo below it, with k + 2
// decimals ("%+.(k+2)f", k the ruler's decimals), written when 0.8 × the height of the text
// "0123456789" is less than 0.1 × the ruler length. Nothing when the ruler has no ticks.
struct ColorBarExtremes {
    std::string top;
    std::string bottom;
};
std::optional<ColorBarExtremes> ColorBarExtremeLabels(const RulerTicks& ruler, double lo, double hi,
                                                      double length, double digitsTextHeight);

// A rectangle in pixels.
struct PixelRect {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Data to pixels inside a picture: x = left + (v − xlo)/(xhi − xlo)·width,
// y = bottom − (v − ylo)/(yhi − ylo)·height.
double DataToPixelX(double v, double xlo, double xhi, const PixelRect& picture);
double DataToPixelY(double v, double ylo, double yhi, const PixelRect& picture);
// The inverse: a pixel of the picture back to data values.
double PixelToDataX(double x, double xlo, double xhi, const PixelRect& picture);
double PixelToDataY(double y, double ylo, double yhi, const PixelRect& picture);

// A picture of aspect a : b fitted into `rect`: the full width when a/b exceeds the rectangle's
// width/height (height b·width/a, centred vertically), else the full height (width a·height/b,
// centred horizontally). A non-positive or non-finite aspect leaves the rectangle as it is.
PixelRect FitAspect(double a, double b, const PixelRect& rect);

}  // namespace orvane
