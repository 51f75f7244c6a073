// Number formats, captions, readouts and statistics texts of the 2D plots.
#include "display/NumberFormats.h"

#include <algorithm>
#include <cmath>

#include "core/Surface.h"
#include "display/NiceNumber.h"
#include "platform/Format.h"

namespace orvane {

int AxisDecimals(double a, double b) {
    // The window width is divided into ten thousand steps and rounded to a nice number. For
    // example, [0, 50] gives 0.005, log10 is about −2.3, floor is −3, so 3 decimals; [0, 1e6]
    // gives 100, so max(0, −2) = 0 decimals.
    const double nice = NiceNumber(std::fabs(b - a) / 10000, true);
    // A zero width makes NiceNumber return 0, and a NaN or infinite width comes back not finite;
    // the negated comparison also rejects NaN.
    if (!(nice > 0.0) || !std::isfinite(nice)) return 6;
    return static_cast<int>(std::max(0.0, -std::floor(std::log10(nice))));
}

std::string AxisNumberFormat(double a, double b) {
    // "%%" writes a literal percent sign, so 3 decimals give "%+.3f".
    return Format("%%+.%df", AxisDecimals(a, b));
}

std::string StatisticsCaption(double pv, double rms, long validPixels, const std::string& zFormat,
                              const std::string& zUnit) {
    // zFormat is applied to P-V and RMS separately before their texts are put into the caption.
    return Format("P-V: %s %s\nRMS: %s %s\n%li valid pixels", Format(zFormat.c_str(), pv).c_str(),
                  zUnit.c_str(), Format(zFormat.c_str(), rms).c_str(), zUnit.c_str(), validPixels);
}

std::string GridSizeCaption(int rows, int cols) {
    return Format("%i rows by %i cols", rows, cols);
}

namespace {

// Shared by both cursor readouts, so the X and Y parts read the same in each.
std::string Coordinates(const CursorReadoutFormats& f, XYPoint point) {
    return Format("X: %s %s", Format(f.xFormat.c_str(), point.x).c_str(), f.xUnit.c_str()) + "  " +
           Format("Y: %s %s", Format(f.yFormat.c_str(), point.y).c_str(), f.yUnit.c_str());
}

}  // namespace

std::string CursorReadout(const CursorReadoutFormats& formats, XYPoint point, double z,
                          const DragStart* drag) {
    // The two trailing spaces separate the coordinates from the Z part. A valid Z adds its own
    // leading space, so it follows three spaces, while the dashed form follows two.
    std::string text = Coordinates(formats, point) + "  ";
    if (z == InvalidPixelValue) {
        text += Format("Z: ------- %s", formats.zUnit.c_str());
    } else {
        // The Z format becomes part of a format of its own, then receives value and unit.
        const std::string zText = Format(" Z: %s %%s", formats.zFormat.c_str());
        // With zFormat "%+.4f", the built format is " Z: %+.4f %s", which then takes z and the
        // unit.
        text += Format(zText.c_str(), z, formats.zUnit.c_str());
    }
    // Without a drag in progress, the readout ends after the Z part.
    if (drag == nullptr) return text;
    text +=
        "  " + Format("dX: %s", Format(formats.xFormat.c_str(), point.x - drag->point.x).c_str());
    text +=
        "  " + Format("dY: %s", Format(formats.yFormat.c_str(), point.y - drag->point.y).c_str());
    text += "  ";
    // A difference is only meaningful when both heights are valid; otherwise dashes stand in for
    // the number.
    if (z == InvalidPixelValue || drag->z == InvalidPixelValue)
        text += "dZ: -------";
    else
        text += Format(" dZ: %s", Format(formats.zFormat.c_str(), z - drag->z).c_str());
    return text;
}

std::string ImageCursorReadout(const CursorReadoutFormats& formats, XYPoint point, double red,
                               double green, double blue) {
    // There is no Z; the colour part follows the coordinates after two spaces plus its own leading
    // space.
    return Coordinates(formats, point) + "  " +
           Format(" (%0.3f R, %0.3f G, %0.3f B)", red, green, blue);
}

BoxPlotValues BoxPlotOf(Stats& stats, const Transform1D& units) {
    BoxPlotValues box;
    // The five percentiles are used in the order 5, 25, 50, 75 and 95 percent.
    const std::array<double, 5> p = stats.Percentiles();
    // RMS and deviation are spreads, so they are scaled by the factor's magnitude rather than
    // passed through Interpret. This keeps them non-negative when the factor is negative.
    const double spread = std::fabs(units.InterpretFactor());
    box.p5 = units.Interpret(p[0]);
    box.p25 = units.Interpret(p[1]);
    box.median = units.Interpret(p[2]);
    box.p75 = units.Interpret(p[3]);
    box.p95 = units.Interpret(p[4]);
    box.mean = units.Interpret(stats.Mean());
    box.rms = stats.Rms() * spread;
    box.stdDev = stats.StdDev() * spread;
    return box;
}

std::vector<BoxPlotMarker> BoxPlotMarkers(const BoxPlotValues& box, double zMin, double zMax,
                                          double top, double height, const std::string& zUnit) {
    std::vector<BoxPlotMarker> markers;
    // Equal bounds would divide by zero in the marker position, so no markers are made.
    if (!(zMax != zMin)) return markers;
    // The position is computed from the value. For example, top 10, height 200 and a bar from 0 to
    // 100 put a value of 25 at 10 + 75/100·200 = 160. Tooltips are cut to 79 characters.
    auto add = [&](double at, const char* format, double reported) {
        std::string tooltip = Format(format, reported, zUnit.c_str());
        if (tooltip.size() > 79) tooltip.resize(79);
        markers.push_back({at, top + (zMax - at) / (zMax - zMin) * height, std::move(tooltip)});
    };
    // "%%" in these formats prints the percent sign.
    add(box.p5, "5%%: %.3g %s", box.p5);
    add(box.p25, "25%%: %.3g %s", box.p25);
    add(box.median, "Median: %.3g %s", box.median);
    add(box.mean, "Mean: %.3g %s", box.mean);
    add(box.p75, "75%%: %.3g %s", box.p75);
    add(box.p95, "95%%: %.3g %s", box.p95);
    // The circles are drawn one RMS from the mean; their tooltips report the confidence limits
    // with the n − 1 deviation.
    add(box.mean + box.rms, "Upper Confidence: %.3g %s", box.mean + box.stdDev);
    add(box.mean - box.rms, "Lower Confidence: %.3g %s", box.mean - box.stdDev);
    return markers;
}

std::string BoxPlotTooltip(const std::vector<BoxPlotMarker>& markers, double y) {
    // Markers are tried in the order they were added, so where markers lie within 3 pixels of each
    // other the earlier one, such as 5 %, wins.
    for (const BoxPlotMarker& marker : markers)
        if (std::fabs(marker.y - y) <= 3.0) return marker.tooltip;
    return {};
}

StatisticsPageTexts StatisticsPage(Stats& stats, int rows, int cols, const Transform1D& units) {
    StatisticsPageTexts texts;
    // The product is computed in unsigned 64 bits, so 100000 × 100000 = 10^10 does not overflow
    // int. Negative counts are clamped to 0.
    const unsigned long long total = static_cast<unsigned long long>(std::max(rows, 0)) *
                                     static_cast<unsigned long long>(std::max(cols, 0));
    texts.totalPoints = Format("%i X %i = %llu", rows, cols, total);
    // An empty grid gives 0 % instead of dividing by zero.
    const double percent = total == 0 ? 0.0 : 100.0 * stats.count / static_cast<double>(total);
    texts.validPoints = Format("%i (%.1f%%)", stats.count, percent);
    const double spread = std::fabs(units.InterpretFactor());
    const char* unit = units.interpUnits.c_str();
    auto text = [unit](double v) { return Format("%.4g %s", v, unit); };
    // With no valid value, peak and valley are 0, so the midrange is 0 as well.
    const double peak = stats.count ? units.Interpret(stats.max) : 0.0;
    const double valley = stats.count ? units.Interpret(stats.min) : 0.0;
    texts.peak = text(peak);
    texts.valley = text(valley);
    texts.midrange = text((peak + valley) / 2);
    texts.median = text(units.Interpret(stats.Median()));
    texts.mean = text(units.Interpret(stats.Mean()));
    texts.rms = text(stats.Rms() * spread);
    texts.stdDev = text(stats.StdDev() * spread);
    texts.stdDevOfMean = text(stats.StdError() * spread);
    return texts;
}

std::string GridValuesText(const std::vector<double>& cells, int rows, int cols, char separator) {
    std::string text;
    // Nothing is written for a non-positive size or too few cells; cells beyond rows·cols are
    // ignored.
    if (rows <= 0 || cols <= 0 ||
        cells.size() < static_cast<size_t>(rows) * static_cast<size_t>(cols))
        return text;
    for (int r = 0; r < rows; ++r) {
        // Cells are stored row after row, so row r starts at r·cols.
        const double* row = cells.data() + static_cast<size_t>(r) * static_cast<size_t>(cols);
        for (int c = 0; c < cols; ++c) {
            if (row[c] == InvalidPixelValue)
                text += "***";
            else
                AppendFormat(text, "%f", row[c]);
            // The separator follows every cell, including the last. For example, the row {1.5,
            // invalid} with '\t' gives "1.500000\t***\t\r\n".
            text += separator;
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace orvane
