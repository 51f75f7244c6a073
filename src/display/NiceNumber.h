// Nice-number rounding for palettes, contour steps, number formats and rulers.
#pragma once

namespace orvane {

// The nearest "nice" number to |v| (1, 2 or 5 times a power of ten, or 10 times it): 0 for 0.
// With `rounded` the thresholds are 1.5, 3 and 7 of the leading digit (the closest nice
// number); without, 1, 2 and 5 (the nice number at or above |v|). The sign of v is dropped.
double NiceNumber(double v, bool rounded);

}  // namespace orvane
