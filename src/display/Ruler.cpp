// Tick placement, labels and data-to-pixel mapping of the plot rulers.
#include "display/Ruler.h"

#include <algorithm>
#include <cmath>

#include "display/NiceNumber.h"
#include "platform/Format.h"

namespace orvane {
namespace {

// A ruler longer than this many label heights is not a ruler on a screen or a page.
constexpr double kMaxCapacity = 100000.0;

int Capacity(double length, double textHeight) {
    if (!(textHeight > 0.0) || !std::isfinite(textHeight) || !(length > 0.0) ||
        !std::isfinite(length))
        return 0;
    return static_cast<int>(std::min(kMaxCapacity, std::floor(length / (2.0 * textHeight))));
}

struct Axis {
    double lo, hi, length, textHeight;
    RulerSide side;

    // Pixels from the ruler's start of a point `fraction` of the way from lo to hi.
    double Position(double fraction) const {
        return side == RulerSide::Horizontal ? fraction * length : (1.0 - fraction) * length;
    }
    // A label drawn on a horizontal ruler is rotated, so it takes the text height along the
    // ruler and must stay within it.
    bool LabelFits(double position, double space) const {
        if (!(textHeight < space)) return false;
        if (side == RulerSide::Vertical) return true;
        return position - textHeight / 2 >= 0.0 && position + textHeight / 2 <= length;
    }
};

// Multiples of `step` from ceil(lo/step)·step while below floor(hi/step)·step + step/2, each the
// previous one plus the step; those strictly inside (lo, hi) become ticks, labelled with
// `format` (when given) where the label fits.
void AddLinearTicks(const Axis& axis, double step, int length, const char* format,
                    double labelSpace, size_t maxTicks, std::vector<RulerTick>& ticks) {
    const double end = std::floor(axis.hi / step) * step + step / 2;
    size_t visited = 0;
    for (double v = std::ceil(axis.lo / step) * step; v < end && visited <= maxTicks;
         v += step, ++visited) {
        // Sums of steps leave a trace of rounding at zero; it must not read "-0.0".
        const double value = std::fabs(v) < step * 1e-9 ? 0.0 : v;
        if (value > axis.lo && value < axis.hi) {
            RulerTick tick;
            tick.value = value;
            tick.position = axis.Position((value - axis.lo) / (axis.hi - axis.lo));
            tick.length = length;
            if (format && axis.LabelFits(tick.position, labelSpace))
                tick.label = Format(format, value);
            ticks.push_back(std::move(tick));
        }
        if (v + step == v) break;  // a step below the resolution of the values
    }
}

}  // namespace

RulerTicks LinearRuler(double lo, double hi, double length, double textHeight, RulerSide side) {
    RulerTicks ruler;
    ruler.capacity = Capacity(length, textHeight);
    if (ruler.capacity == 0 || !std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return ruler;
    const double range = NiceNumber(hi - lo, false);
    const double d = ruler.capacity > 1 ? NiceNumber(range / (ruler.capacity - 1), true)
                                        : NiceNumber(range, true);
    if (!(d > 0.0) || !std::isfinite(d)) return ruler;
    const double exponent = std::floor(std::log10(d));
    const double mantissa = d / std::pow(10.0, exponent);
    ruler.step = d;
    ruler.decimals = static_cast<int>(std::max(0.0, -exponent));
    ruler.format = Format("%%+.%df", ruler.decimals);
    // The step is a nice number, so its leading digit is 1, 2 or 5 (up to rounding).
    ruler.minorStep = mantissa <= 2.0 + 1e-9 ? d / 2 : mantissa <= 5.0 + 1e-9 ? d / 5 : d / 10;

    const Axis axis{lo, hi, length, textHeight, side};
    // Steps are at least (hi − lo) / (1.5·(n − 1)) apart, so a ruler holds about 1.5·n major and
    // 15·n minor ticks; the bound only stops a loop whose steps no longer add up.
    const size_t maxTicks = 20 * static_cast<size_t>(ruler.capacity) + 100;
    AddLinearTicks(axis, ruler.minorStep, 5, nullptr, 0.0, maxTicks, ruler.ticks);
    const double majorSpacing = d / (hi - lo) * length;
    AddLinearTicks(axis, d, 10, ruler.format.c_str(), majorSpacing, maxTicks, ruler.ticks);
    return ruler;
}

RulerTicks LogRuler(double lo, double hi, double length, double textHeight, RulerSide side) {
    RulerTicks ruler;
    if (!(lo > 0.0) || !(hi > lo) || !std::isfinite(hi)) return ruler;
    ruler.capacity = Capacity(length, textHeight);
    if (ruler.capacity == 0) return ruler;
    const double logLo = std::log10(lo), logHi = std::log10(hi);
    const double span = logHi - logLo;
    if (!(span > 0.0)) return ruler;
    const Axis axis{lo, hi, length, textHeight, side};
    const double decade = length / span;
    const double space10 = decade;
    const double space5 = decade * std::log10(10.0 / 9.0);
    const double space3 = decade * std::log10(10.0 / 9.9);
    const bool fine = textHeight < space5;

    std::vector<RulerTick> longTicks, midTicks, shortTicks;
    auto add = [&](double v, int tickLength, double space, std::vector<RulerTick>& into) {
        if (!(v > lo && v < hi)) return;
        RulerTick tick;
        tick.value = v;
        tick.position = axis.Position((std::log10(v) - logLo) / span);
        tick.length = tickLength;
        if (axis.LabelFits(tick.position, space)) tick.label = Format("%.4g", v);
        into.push_back(std::move(tick));
    };
    // Doubles span about 630 decades, so this loop is bounded whatever the range.
    const int first = static_cast<int>(std::floor(logLo)),
              last = static_cast<int>(std::ceil(logHi));
    for (int e = first; e <= last; ++e) {
        const double power = std::pow(10.0, e);
        add(power, 10, space10, longTicks);
        for (int j = 2; j <= 9; ++j) add(j * power, 5, space5, midTicks);
        if (!fine) continue;
        for (int j = 1; j <= 9; ++j)
            for (int i = 1; i <= 9; ++i) add(j * power + i * (power / 10), 3, space3, shortTicks);
    }
    ruler.ticks = std::move(shortTicks);
    ruler.ticks.insert(ruler.ticks.end(), midTicks.begin(), midTicks.end());
    ruler.ticks.insert(ruler.ticks.end(), longTicks.begin(), longTicks.end());
    return ruler;
}

std::optional<ColorBarExtremes> ColorBarExtremeLabels(const RulerTicks& ruler, double lo, double hi,
                                                      double length, double digitsTextHeight) {
    if (ruler.format.empty()) return std::nullopt;
    if (!(0.8 * digitsTextHeight < 0.1 * length)) return std::nullopt;
    const std::string format = Format("%%+.%df", ruler.decimals + 2);
    return ColorBarExtremes{Format(format.c_str(), hi), Format(format.c_str(), lo)};
}

double DataToPixelX(double v, double xlo, double xhi, const PixelRect& picture) {
    return picture.left + (v - xlo) / (xhi - xlo) * picture.width;
}

double DataToPixelY(double v, double ylo, double yhi, const PixelRect& picture) {
    return picture.Bottom() - (v - ylo) / (yhi - ylo) * picture.height;
}

double PixelToDataX(double x, double xlo, double xhi, const PixelRect& picture) {
    return xlo + (x - picture.left) / picture.width * (xhi - xlo);
}

double PixelToDataY(double y, double ylo, double yhi, const PixelRect& picture) {
    return ylo + (picture.Bottom() - y) / picture.height * (yhi - ylo);
}

PixelRect FitAspect(double a, double b, const PixelRect& rect) {
    if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b) || !(rect.width > 0.0) ||
        !(rect.height > 0.0))
        return rect;
    PixelRect fitted = rect;
    if (a / b > rect.width / rect.height) {
        fitted.height = b * rect.width / a;
        fitted.top = rect.top + (rect.height - fitted.height) / 2;
    } else {
        fitted.width = a * rect.height / b;
        fitted.left = rect.left + (rect.width - fitted.width) / 2;
    }
    return fitted;
}

}  // namespace orvane
