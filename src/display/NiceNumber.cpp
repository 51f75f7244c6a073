// Nice-number rounding.
#include "display/NiceNumber.h"

#include <cmath>

namespace orvane {

// Zero gives 0; NaN passes through, and ±inf comes back as +inf. Otherwise e is the power of ten
// at or below |v|, so f lies in 1 … 10. For example, 250 gives f = 2.5, which becomes 200 when
// rounded and 500 when not.
double NiceNumber(double v, bool rounded) {
    if (v == 0.0 || !std::isfinite(v)) return v == 0.0 ? 0.0 : std::fabs(v);
    const double magnitude = std::fabs(v);
    const double e = std::pow(10.0, std::floor(std::log10(magnitude)));
    const double f = magnitude / e;
    double nice;
    if (rounded)
        nice = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
    else
        nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    return nice * e;
}

}  // namespace orvane
