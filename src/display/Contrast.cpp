// Luminance, contrast ratio and readable text colours.
#include "display/Contrast.h"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

double Linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

ColorValue Mix(ColorValue from, ColorValue to, double t) {
    auto channel = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(a + (b - a) * t));
    };
    return MakeColor(channel(RedOf(from), RedOf(to)), channel(GreenOf(from), GreenOf(to)),
                     channel(BlueOf(from), BlueOf(to)));
}

double WorstRatio(ColorValue colour, const std::vector<ColorValue>& backgrounds) {
    double worst = 21.0;
    for (ColorValue b : backgrounds) worst = std::min(worst, ContrastRatio(colour, b));
    return worst;
}

// The least mix of `colour` towards `end` that reaches `ratio` against every background; `end`
// itself when even that does not.
ColorValue MixUntilReadable(ColorValue colour, ColorValue end,
                            const std::vector<ColorValue>& backgrounds, double ratio) {
    if (WorstRatio(end, backgrounds) < ratio) return end;
    // The ratio grows with the mix as long as the colour stays on one side of every background;
    // 1/256 steps are finer than a channel's.
    int low = 0, high = 256;
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        if (WorstRatio(Mix(colour, end, mid / 256.0), backgrounds) >= ratio)
            high = mid;
        else
            low = mid;
    }
    return Mix(colour, end, high / 256.0);
}

}  // namespace

double RelativeLuminance(ColorValue colour) {
    return 0.2126 * Linear(RedOf(colour)) + 0.7152 * Linear(GreenOf(colour)) +
           0.0722 * Linear(BlueOf(colour));
}

double ContrastRatio(ColorValue a, ColorValue b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ColorValue ReadableColor(ColorValue colour, const std::vector<ColorValue>& backgrounds,
                         double ratio) {
    colour &= 0xFFFFFF;
    if (backgrounds.size() == 0 || WorstRatio(colour, backgrounds) >= ratio) return colour;
    double brightest = 0.0;
    for (ColorValue b : backgrounds) brightest = std::max(brightest, RelativeLuminance(b));
    // Black and white stand out equally on a luminance of √(1.05 · 0.05) − 0.05 ≈ 0.18.
    const bool lightGround = brightest > std::sqrt(1.05 * 0.05) - 0.05;
    const ColorValue first = lightGround ? kBlack : kWhite, second = lightGround ? kWhite : kBlack;
    const ColorValue towardsFirst = MixUntilReadable(colour, first, backgrounds, ratio);
    if (WorstRatio(towardsFirst, backgrounds) >= ratio) return towardsFirst;
    const ColorValue towardsSecond = MixUntilReadable(colour, second, backgrounds, ratio);
    return WorstRatio(towardsSecond, backgrounds) > WorstRatio(towardsFirst, backgrounds)
               ? towardsSecond
               : towardsFirst;
}

ColorValue TextColorOn(ColorValue background) {
    return ContrastRatio(kBlack, background) >= ContrastRatio(kWhite, background) ? kBlack : kWhite;
}

}  // namespace orvane
