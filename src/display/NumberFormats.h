// The number formats of the 2D plots and the texts built with them: the statistics caption,
// the cursor readout, the colour-bar box plot with its tooltips and the statistics page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Stats.h"
#include "core/Transform1D.h"
#include "core/XYPoint.h"

namespace orvane {

// The decimals of an axis showing [a, b]: −floor(log10(NiceNumber(|b − a| / 10000, true))),
// at least 0 (a window 2 units wide gives 0.0002, hence 4). An interval of width 0 or one that
// is not finite has no such count; it gets 6, the precision of a plain "%f".
int AxisDecimals(double a, double b);
// "%+.kf" with k = AxisDecimals(a, b): a signed fixed-point format.
std::string AxisNumberFormat(double a, double b);

// The caption beside the title with title statistics on: "P-V: %s %s\nRMS: %s %s\n%li valid
// pixels", P-V and RMS (display units) formatted with the Z number format, each followed by the
// Z unit label.
std::string StatisticsCaption(double pv, double rms, long validPixels, const std::string& zFormat,
                              const std::string& zUnit);
// "%i rows by %i cols".
std::string GridSizeCaption(int rows, int cols);

// What the status bar shows while the cursor moves over a 2D plot.
struct CursorReadoutFormats {
    std::string xFormat, yFormat, zFormat;  // number formats ("%+.4f")
    std::string xUnit, yUnit, zUnit;        // unit labels
};
// "X: %s %s", "Y: %s %s" and " Z: <value> <unit>" (or "Z: ------- <unit>" when `z` is the
// invalid value 4294967295.0), joined by two spaces; while a drag is in progress (`drag`
// given), then "dX: %s", "dY: %s" (cursor minus drag start, in the X and Y formats) and
// " dZ: %s" (z minus the start's height; "dZ: -------" when either height is invalid).
struct DragStart {
    XYPoint point;
    double z = 0.0;
};
std::string CursorReadout(const CursorReadoutFormats& formats, XYPoint point, double z,
                          const DragStart* drag = nullptr);
// The image plot's readout: X and Y as above, then " (%0.3f R, %0.3f G, %0.3f B)".
std::string ImageCursorReadout(const CursorReadoutFormats& formats, XYPoint point, double red,
                               double green, double blue);

// The box plot drawn over the colour bar, in display units.
struct BoxPlotValues {
    double p5 = 0.0, p25 = 0.0, median = 0.0, p75 = 0.0, p95 = 0.0;
    double mean = 0.0;
    double rms = 0.0;     // the circles sit at mean ± rms
    double stdDev = 0.0;  // deviation with n − 1: the confidence tooltips report mean ± stdDev
};
// The box plot of statistics of stored heights, shown in the height units' display unit
// (Transform1D::Interpret; spreads scaled by the size of its factor). The percentiles are
// computed (and cached) by `stats`.
BoxPlotValues BoxPlotOf(Stats& stats, const Transform1D& units);

// One marker of the box plot: where it lies (the y of its value on the bar) and its tooltip.
struct BoxPlotMarker {
    double value = 0.0;
    double y = 0.0;
    std::string tooltip;
};
// The markers at y = top + (zMax − v)/(zMax − zMin)·height, in the order 5 %, 25 %, median,
// mean, 75 %, 95 %, upper circle, lower circle; tooltips "5%%: %.3g %s", "25%%: %.3g %s",
// "Median: %.3g %s", "Mean: %.3g %s", "75%%: %.3g %s", "95%%: %.3g %s",
// "Upper Confidence: %.3g %s", "Lower Confidence: %.3g %s" (at most 79 characters). Nothing
// when zMax = zMin.
std::vector<BoxPlotMarker> BoxPlotMarkers(const BoxPlotValues& box, double zMin, double zMax,
                                          double top, double height, const std::string& zUnit);
// The tooltip of the first marker within 3 pixels of `y`, or empty.
std::string BoxPlotTooltip(const std::vector<BoxPlotMarker>& markers, double y);

// The read-only statistics page of the properties sheet.
struct StatisticsPageTexts {
    std::string totalPoints;  // "%i X %i = %u": rows, columns, product (never wrapped)
    std::string validPoints;  // "%i (%.1f%%)"
    std::string peak, valley, midrange, median, mean, rms, stdDev, stdDevOfMean;  // "%.4g %s"
};
// Values in the display unit of `units`; its unit label follows each number.
StatisticsPageTexts StatisticsPage(Stats& stats, int rows, int cols, const Transform1D& units);

// The "&Copy Values" text of a grid of cells: each cell "%f" followed by `separator`
// ('\t' for plain text, ',' for "Csv"), invalid cells "***" and the separator, each row ended by
// "\r\n".
std::string GridValuesText(const std::vector<double>& cells, int rows, int cols, char separator);

}  // namespace orvane
