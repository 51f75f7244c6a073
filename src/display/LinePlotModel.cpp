// Data, ranges, mapping, texts, properties and settings of the line plot.
#include "display/LinePlotModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "core/Surface.h"
#include "display/PropertyXml.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// NaN is what AxisFraction and FractionAt give for a value that cannot be placed, so a failed
// mapping carries through later pixel arithmetic instead of landing on a real coordinate.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// "±" in the program's UTF-8 texts.
constexpr char kPlusMinus[] = "\xC2\xB1";

// Every stored curve passes through Kept first, so the InvalidPixelValue sentinel is the only mark
// of a missing sample that the comparisons below need to catch.
bool Valid(double v) {
    return v != InvalidPixelValue;
}

// A value that is not finite cannot be placed or summed: it is kept as a missing one.
double Kept(double v) {
    return std::isfinite(v) ? v : InvalidPixelValue;
}

// Equal arguments give a range of no width, {a, a}, which Widen and Resolve handle later.
ValueRange Ordered(double a, double b) {
    return a <= b ? ValueRange{a, b} : ValueRange{b, a};
}

// A range of no width, widened around its value so that it can be drawn.
void Widen(ValueRange& range, bool log) {
    if (!range.Empty()) return;
    const double v = range.min;
    if (log) {
        // A tenth of a decade on each side: 10^0.1 ≈ 1.259, so a value of 100 becomes about 79.4 …
        // 125.9.
        const double factor = std::pow(10.0, 0.1);
        range = {v / factor, v * factor};
        return;
    }
    // Ten per cent of |v| on each side, so 5 becomes 4.5 … 5.5 and −20 becomes −22 … −18; zero has
    // no scale and becomes −1 … 1.
    const double half = v != 0.0 ? 0.1 * std::fabs(v) : 1.0;
    range = {v - half, v + half};
}

// The windows as a paint takes them: an empty (or unusable) window replaced by its range, both
// in ascending order, and a logarithmic flag dropped where a bound is <= 0.
struct Resolved {
    DisplayWindow window;
    bool xLog = false, yLog = false;
};
// The window is taken by value and the result returned, so ShownAxes and SheetValues can resolve
// without changing the model; only ResolveWindows writes the result back.
Resolved Resolve(DisplayWindow window, const ValueRange& xRange, const ValueRange& yRange,
                 bool xLog, bool yLog) {
    const auto resolve = [](double& low, double& high, const ValueRange& range) {
        // A window with equal bounds is how ApplySheet marks autoscale, so it falls back to the
        // data range here; NaN or infinite bounds are treated the same way.
        if (low == high || !std::isfinite(low) || !std::isfinite(high)) {
            low = range.min;
            high = range.max;
        }
        OrderLimits(low, high);
    };
    resolve(window.xMin, window.xMax, xRange);
    resolve(window.yMin, window.yMax, yRange);
    Resolved r;
    r.window = window;
    // The log flag survives only when both resolved bounds are positive. For example, an x window
    // of 0 … 10 with xLog set resolves to a linear axis.
    r.xLog = xLog && window.xMin > 0.0 && window.xMax > 0.0;
    r.yLog = yLog && window.yMin > 0.0 && window.yMax > 0.0;
    return r;
}

// The extremes of the valid values of `values`, folded into `min` and `max`.
void FoldExtremes(const std::vector<double>& values, double& min, double& max, bool& any) {
    for (double v : values) {
        if (!Valid(v)) continue;
        // The !any test lets the first valid value overwrite whatever the caller seeded. The seeds
        // (1.0 at each call here) therefore matter only when no valid value exists anywhere.
        if (!any || v < min) min = v;
        if (!any || v > max) max = v;
        any = true;
    }
}

}  // namespace

// The log branch gives the fraction of decades covered, so 10 on 1 … 100 gives 0.5. The linear
// branch gives 15 on 10 … 20 as 0.5. Results are not clamped, so values outside the range give
// fractions below 0 or above 1, and a zero-width range must be widened first, as ShownAxes does.
double AxisFraction(double v, const ValueRange& range, bool log) {
    if (log) {
        if (!(v > 0.0) || !(range.min > 0.0) || !(range.max > 0.0)) return kNaN;
        return std::log10(v / range.min) / std::log10(range.max / range.min);
    }
    return (v - range.min) / (range.max - range.min);
}

// This inverts AxisFraction: fraction 0.5 on a log 1 … 100 gives 10. The log branch relies on
// positive bounds, which Resolve guarantees for any axis whose log flag it keeps.
double AxisValue(double fraction, const ValueRange& range, bool log) {
    if (log) {
        const double lo = std::log10(range.min), hi = std::log10(range.max);
        return std::pow(10.0, lo + fraction * (hi - lo));
    }
    return range.min + fraction * (range.max - range.min);
}

// ---------------------------------------------------------------------------------------------
// Data

bool LinePlotModel::SetData(const std::vector<double>& values, double xFirst, double xLast,
                            bool logSpacing) {
    // The new x and y vectors are built in locals and moved in only at the end, so a failed
    // allocation while building them leaves the previous curve in place.
    try {
        // Previous properties are stored only when data already exists, so the first load stores
        // nothing.
        if (HasData()) StorePreviousProperties();
        std::vector<double> y(values.size());
        std::transform(values.begin(), values.end(), y.begin(), Kept);
        std::vector<double> x(values.size());
        const size_t n = values.size();
        logSpacing_ = logSpacing;
        // Log spacing needs both ends positive; otherwise the positions fall back to linear, while
        // logSpacing_ still records the request for ValueAt. With n = 3, 1 … 100 gives 1, 10, 100,
        // and 0 … 10 gives 0, 5, 10.
        const bool logPositions = logSpacing && xFirst > 0.0 && xLast > 0.0;
        for (size_t i = 0; i < n; ++i) {
            // A single value sits at xFirst, which avoids the division by n − 1 = 0 below.
            if (n == 1) {
                x[i] = xFirst;
            } else if (logPositions) {
                x[i] = std::pow(10.0, std::log10(xFirst) + static_cast<double>(i) *
                                                               std::log10(xLast / xFirst) /
                                                               static_cast<double>(n - 1));
            } else {
                x[i] =
                    xFirst + static_cast<double>(i) * (xLast - xFirst) / static_cast<double>(n - 1);
            }
        }
        stats_.Reset();
        // The statistics count only valid samples, so missing values do not enter any total.
        for (double v : y)
            if (Valid(v)) stats_.Add(v);
        x_ = std::move(x);
        y_ = std::move(y);
    } catch (const std::bad_alloc&) {
        ShowMessage("Out of Memory", MessageKind::Error);
        return false;
    }
    // New data drops the error bars, the overlay and the legend and switches them off. SetErrors
    // and SetOverlay check sizes against y_, so they must be called after SetData.
    upper_.clear();
    lower_.clear();
    overlay_.clear();
    showError = showOverlay = showLegend = false;
    legend.clear();
    xFirst_ = xFirst;
    xLast_ = xLast;
    // The x axis cannot stay logarithmic over a non-positive end; ApplyMargins applies the same
    // rule to yLog.
    if (xLog && (xFirst <= 0.0 || xLast <= 0.0)) xLog = false;

    // With no valid sample, the margins run on 1 … 1 and give a zero-width auto range. ShownAxes
    // later draws this as 0.9 … 1.1.
    double min = 1.0, max = 1.0;
    bool any = false;
    FoldExtremes(y_, min, max, any);
    ApplyMargins(any ? min : 1.0, any ? max : 1.0);
    const ValueRange xRange = XDataRange();
    // Loading resets any zoom: the window becomes the whole x data range and the fresh y auto
    // range.
    window = {xRange.min, xRange.max, yAuto_.min, yAuto_.max};
    UpdateFormats();
    return true;
}

void LinePlotModel::ApplyMargins(double min, double max) {
    // Linear branch: 20 % of the span is added above, then 10 % of the widened span below, so 0 …
    // 10 becomes −1.2 … 12. Log branch: the same in decades, so 1 … 100 becomes about 0.63 … 275.
    if (yLog && (min <= 0.0 || max <= 0.0)) yLog = false;
    double low, high;
    if (yLog) {
        low = min * std::pow(max / min, -0.1);
        high = low * std::pow(max / low, 1.2);
    } else {
        high = max + 0.2 * (max - min);
        low = min - 0.1 * (high - min);
    }
    yAuto_ = {low, high};
}

void LinePlotModel::WidenAutoRange(const std::vector<double>& highs,
                                   const std::vector<double>& lows) {
    double min = yAuto_.min, max = yAuto_.max;
    bool maxMoved = false, minMoved = false;
    // Only values beyond the current auto range move a bound, and only a moved bound gets a
    // margin. For example, with auto range 0 … 12, a high of 20 becomes 24, and a low of −5 then
    // becomes −5 − 0.1·29 = −7.9.
    for (double v : highs)
        if (Valid(v) && v > max) {
            max = v;
            maxMoved = true;
        }
    for (double v : lows)
        if (Valid(v) && v < min) {
            min = v;
            minMoved = true;
        }
    // A low bound that reaches zero or below ends the logarithmic y axis, even if the earlier
    // range was built with log margins.
    if (yLog && (min <= 0.0 || max <= 0.0)) yLog = false;
    // The max first; each formula takes the values as they are by then.
    if (maxMoved) max = yLog ? min * std::pow(max / min, 1.2) : max + 0.2 * (max - min);
    if (minMoved) min = yLog ? min * std::pow(max / min, -0.1) : min - 0.1 * (max - min);
    yAuto_ = {min, max};
    // The y window is reset to the widened auto range, which discards any y zoom; the x window is
    // left as it was.
    window.yMin = min;
    window.yMax = max;
    UpdateFormats();
}

bool LinePlotModel::SetErrors(const std::vector<double>& plus, const std::vector<double>& minus) {
    const size_t n = y_.size();
    // The error arrays must match the loaded curve sample for sample; on a mismatch nothing
    // changes.
    if (plus.size() != n || minus.size() != n) return false;
    try {
        std::vector<double> upper(n), lower(n);
        for (size_t i = 0; i < n; ++i) {
            const double y = y_[i], p = Kept(plus[i]), m = Kept(minus[i]);
            // Each bound is the value plus or minus its error and is missing if either input is.
            // For example, y 5 with plus 1 and minus 2 gives 6 and 3.
            upper[i] = Valid(y) && Valid(p) ? y + p : InvalidPixelValue;
            lower[i] = Valid(y) && Valid(m) ? y - m : InvalidPixelValue;
        }
        upper_ = std::move(upper);
        lower_ = std::move(lower);
    } catch (const std::bad_alloc&) {
        ShowMessage("Out of Memory", MessageKind::Error);
        return false;
    }
    WidenAutoRange(upper_, lower_);
    showError = true;
    return true;
}

bool LinePlotModel::SetOverlay(const std::vector<double>& values, const std::string& legendText) {
    if (values.size() != y_.size()) return false;
    try {
        std::vector<double> overlay(values.size());
        std::transform(values.begin(), values.end(), overlay.begin(), Kept);
        overlay_ = std::move(overlay);
        legend = legendText;
    } catch (const std::bad_alloc&) {
        ShowMessage("Can't load overlay - Out of Memory", MessageKind::Error);
        return false;
    }
    // The overlay is passed as both highs and lows, so its samples can push either end of the y
    // range.
    WidenAutoRange(overlay_, overlay_);
    showOverlay = true;
    showLegend = true;
    return true;
}

void LinePlotModel::SetMarker(double x) {
    hasMarker_ = true;
    markerX_ = x;
}

ValueRange LinePlotModel::XDataRange() const {
    // The range is ordered because the data may run from a larger xFirst down to a smaller xLast.
    return Ordered(xFirst_, xLast_);
}

// ---------------------------------------------------------------------------------------------
// Ranges and windows

void LinePlotModel::RecomputeYAutoRange() {
    // Unlike WidenAutoRange, this applies margins once to the combined extremes. Error and overlay
    // curves count only while shown, so the result can differ from the range built by SetErrors
    // and SetOverlay.
    double min = 1.0, max = 1.0;
    bool any = false;
    FoldExtremes(y_, min, max, any);
    if (showError && HasErrors()) {
        FoldExtremes(upper_, min, max, any);
        FoldExtremes(lower_, min, max, any);
    }
    if (showOverlay && HasOverlay()) FoldExtremes(overlay_, min, max, any);
    ApplyMargins(any ? min : 1.0, any ? max : 1.0);
}

void LinePlotModel::ResolveWindows() {
    // Without data there is nothing to resolve against: the log flags the settings gave wait
    // for the data.
    if (!HasData()) return;
    // Writing the result back makes autoscale markers and dropped log flags permanent, until the
    // sheet or the stored properties set them again.
    const Resolved r = Resolve(window, XDataRange(), yAuto_, xLog, yLog);
    window = r.window;
    xLog = r.xLog;
    yLog = r.yLog;
}

// Widening happens only here, so a stored zero-width window (for example a single sample at x = 3)
// is drawn over 2.7 … 3.3 without being changed.
LinePlotAxes LinePlotModel::ShownAxes() const {
    const Resolved r = Resolve(window, XDataRange(), yAuto_, xLog, yLog);
    LinePlotAxes axes;
    axes.x = {r.window.xMin, r.window.xMax};
    axes.y = {r.window.yMin, r.window.yMax};
    axes.xLog = r.xLog;
    axes.yLog = r.yLog;
    Widen(axes.x, axes.xLog);
    Widen(axes.y, axes.yLog);
    return axes;
}

void LinePlotModel::UpdateFormats() {
    // The formats follow the shown axes, so this must run after every change to the window or the
    // log flags, as each command here does.
    const LinePlotAxes axes = ShownAxes();
    xFormat = AxisNumberFormat(axes.x.min, axes.x.max);
    yFormat = AxisNumberFormat(axes.y.min, axes.y.max);
}

// ---------------------------------------------------------------------------------------------
// Mapping

XYPoint LinePlotModel::DataToPixel(XYPoint value, const PixelRect& plot) const {
    // Pixel y grows downward, so fraction 0 sits at the plot bottom. With left 50, width 400 and x
    // 0 … 10, x = 5 maps to 250.
    const LinePlotAxes axes = ShownAxes();
    return {plot.left + AxisFraction(value.x, axes.x, axes.xLog) * plot.width,
            plot.Bottom() - AxisFraction(value.y, axes.y, axes.yLog) * plot.height};
}

XYPoint LinePlotModel::PixelToData(XYPoint pixel, const PixelRect& plot) const {
    const LinePlotAxes axes = ShownAxes();
    return {AxisValue((pixel.x - plot.left) / plot.width, axes.x, axes.xLog),
            AxisValue((plot.Bottom() - pixel.y) / plot.height, axes.y, axes.yLog)};
}

// ---------------------------------------------------------------------------------------------
// Values at an X

double LinePlotModel::FractionAt(double x, bool logFraction) const {
    if (!HasData()) return kNaN;
    const double span = xLast_ - xFirst_;
    // Equal ends have a single sample position; only that exact x maps there, at fraction 0.
    if (span == 0.0) return x == xFirst_ ? 0.0 : kNaN;
    double r = (x - xFirst_) / span;
    // The linear fraction decides whether x lies inside the data; only then is it converted to
    // decades. For example, x = 10 on 1 … 100 is 9/99 ≈ 0.09 linearly and 0.5 logarithmically.
    if (!(r >= 0.0 && r <= 1.0)) return kNaN;
    if (logFraction && xFirst_ > 0.0 && xLast_ > 0.0)
        r = std::log10(x / xFirst_) / std::log10(xLast_ / xFirst_);
    return r;
}

double LinePlotModel::CurveAt(const std::vector<double>& curve, double x, bool logFraction) const {
    if (curve.empty() || curve.size() != y_.size()) return InvalidPixelValue;
    const double r = FractionAt(x, logFraction);
    if (!std::isfinite(r)) return InvalidPixelValue;
    const double n = static_cast<double>(curve.size());
    // Sample i covers fractions i/n up to (i + 1)/n, and fraction 1 is clamped onto the last
    // sample. With n = 5, a fraction of 0.5 picks index 2 and 0.7 picks index 3.
    const double index = std::clamp(std::floor(r * n), 0.0, n - 1);
    return curve[static_cast<size_t>(index)];
}

double LinePlotModel::ValueAt(double x) const {
    // The main curve is indexed with the spacing the data was loaded with, while UpperAt and
    // LowerAt use the axis log flag.
    return CurveAt(y_, x, logSpacing_);
}

double LinePlotModel::UpperAt(double x) const {
    return CurveAt(upper_, x, xLog);
}

double LinePlotModel::LowerAt(double x) const {
    return CurveAt(lower_, x, xLog);
}

// ---------------------------------------------------------------------------------------------
// Texts

std::string LinePlotModel::ReadoutText(double x, const XYPoint* dragStart) const {
    // There is no readout without data; callers get an empty text.
    if (!HasData()) return {};
    const double y = ValueAt(x);
    std::string text =
        Format("X: %s %s", Format(xFormat.c_str(), x).c_str(), xLabel.c_str()) + "  ";
    if (!Valid(y)) {
        text += Format("Y: ------- %s", yLabel.c_str());
    } else {
        const std::string value = Format(yFormat.c_str(), y);
        const double upper = UpperAt(x), lower = LowerAt(x);
        if (showError && HasErrors() && Valid(upper) && Valid(lower)) {
            const double plus = upper - y, minus = y - lower;
            // A difference below 1e−10 counts as symmetric and prints one ± value. For example, y
            // 5 with bounds 6 and 4 prints "± 1"; otherwise "+plus/−minus" is printed, both in
            // %.2g.
            if (plus - minus < 1e-10)
                text += Format("Y: %s %s %.2g %s", value.c_str(), kPlusMinus, plus, yLabel.c_str());
            else
                text += Format("Y: %s +%.2g/-%.2g %s", value.c_str(), plus, minus, yLabel.c_str());
        } else {
            text += Format("Y: %s %s", value.c_str(), yLabel.c_str());
        }
    }
    // The difference part appears only while dragging. dX is cursor minus press, and dY needs
    // valid values at both places.
    if (dragStart == nullptr) return text;
    text += "  " + Format("dX: %s", Format(xFormat.c_str(), x - dragStart->x).c_str()) + "  ";
    const double pressed = ValueAt(dragStart->x);
    if (Valid(y) && Valid(pressed))
        text += Format("dY: %s", Format(yFormat.c_str(), y - pressed).c_str());
    else
        text += "dY: -------";
    return text;
}

// Each sample gives one CRLF-ended line, separated by commas for CSV and by tabs otherwise.
// Missing values print as ***, and the x column is checked only in CSV.
std::string LinePlotModel::ValuesText(bool csv) const {
    std::string text;
    const bool errors = HasErrors(), overlay = HasOverlay();
    for (size_t i = 0; i < y_.size(); ++i) {
        const double y = y_[i];
        if (csv && !Valid(x_[i]))
            text += "***,";
        else
            AppendFormat(text, csv ? "%f," : "%f\t", x_[i]);
        if (Valid(y))
            AppendFormat(text, "%f", y);
        else
            text += "***";
        if (errors) {
            // The error columns hold upper − y and lower − y, so y 5 with bounds 6 and 3 writes 1
            // and −2.
            if (Valid(y) && Valid(upper_[i]))
                AppendFormat(text, csv ? ",%f," : "\t%f\t", upper_[i] - y);
            else
                text += csv ? ",***," : "\t***\t";
            if (Valid(y) && Valid(lower_[i]))
                AppendFormat(text, "%f", lower_[i] - y);
            else
                text += "***";
        }
        if (overlay) {
            if (Valid(overlay_[i]))
                AppendFormat(text, csv ? ",%f" : "\t%f", overlay_[i]);
            else
                text += csv ? ",***" : "\t***";
        }
        text += "\r\n";
    }
    return text;
}

std::string LinePlotModel::CopyValuesText() const {
    return ValuesText(false);
}

std::string LinePlotModel::CopyValuesCsv() const {
    return ValuesText(true);
}

StatisticsPageTexts LinePlotModel::StatisticsPageText() const {
    Transform1D units;  // the values as they are, the Y label as their unit
    units.interpUnits = yLabel;
    StatisticsPageTexts texts = StatisticsPage(stats_, 1, Count(), units);
    // The point total is replaced by Count() printed as a plain integer.
    texts.totalPoints = Format("%i", Count());
    return texts;
}

// ---------------------------------------------------------------------------------------------
// Commands

bool LinePlotModel::ZoomToDrag(XYPoint start, XYPoint end) {
    // A zoom is refused without data, while noZoom is set, for a click without movement, or for a
    // corner that is not finite; each refusal leaves the window untouched.
    if (!HasData() || noZoom) return false;
    if (start.x == end.x && start.y == end.y) return false;
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) ||
        !std::isfinite(end.y))
        return false;
    StorePreviousProperties();
    const ValueRange x = Ordered(start.x, end.x), y = Ordered(start.y, end.y);
    window = {x.min, x.max, y.min, y.max};
    // A drag that is purely vertical gives equal x bounds, which resolving turns into the full x
    // data range.
    ResolveWindows();
    UpdateFormats();
    return true;
}

LinePlotSheet LinePlotModel::SheetValues() const {
    LinePlotSheet sheet;
    sheet.title = title;
    sheet.legend = legend;
    sheet.showLegend = showLegend;
    sheet.draw3d = draw3d;
    sheet.grid = grid;
    sheet.points = drawSymbols;
    sheet.lines = drawLine;
    sheet.errorBars = showError;
    sheet.overlay = showOverlay;
    sheet.errorBarsEnabled = HasErrors();
    sheet.overlayEnabled = HasOverlay();
    // The sheet shows the resolved window, and an axis counts as autoscaled when that window
    // equals the x data range or the y auto range.
    const DisplayWindow w = Resolve(window, XDataRange(), yAuto_, xLog, yLog).window;
    const ValueRange xRange = XDataRange();
    sheet.x = {w.xMin, w.xMax, w.xMin == xRange.min && w.xMax == xRange.max, xLabel, xLog};
    sheet.y = {w.yMin, w.yMax, w.yMin == yAuto_.min && w.yMax == yAuto_.max, yLabel, yLog};
    return sheet;
}

void LinePlotModel::ApplySheet(const LinePlotSheet& sheet) {
    StorePreviousProperties();
    title = sheet.title;
    draw3d = sheet.draw3d;
    grid = sheet.grid;
    drawSymbols = sheet.points;
    drawLine = sheet.lines;
    // The error and overlay settings are taken only when that data exists, so the sheet cannot
    // switch on a curve that is not loaded.
    if (HasErrors()) showError = sheet.errorBars;
    if (HasOverlay()) {
        showOverlay = sheet.overlay;
        showLegend = sheet.showLegend;
        legend = sheet.legend;
    }
    xLabel = sheet.x.label;
    yLabel = sheet.y.label;
    xLog = sheet.x.log;
    yLog = sheet.y.log;
    if (sheet.x.autoscale) {
        // Equal bounds mark autoscale; ResolveWindows below replaces them with the data range.
        window.xMin = window.xMax = 0.0;
    } else {
        const ValueRange x = Ordered(sheet.x.low, sheet.x.high);
        window.xMin = x.min;
        window.xMax = x.max;
    }
    if (sheet.y.autoscale) {
        // The auto range is rebuilt first because showError and showOverlay may have just changed.
        // This can also drop the yLog flag set above.
        RecomputeYAutoRange();
        window.yMin = window.yMax = 0.0;
    } else {
        const ValueRange y = Ordered(sheet.y.low, sheet.y.high);
        window.yMin = y.min;
        window.yMax = y.max;
    }
    ResolveWindows();
    UpdateFormats();
}

// ---------------------------------------------------------------------------------------------
// Settings and properties

void LinePlotModel::LoadSettings(const ISettings& settings, const std::string& section) {
    DataPlotModel::LoadSettings(settings, section);
    // Loaded log flags are not checked here; they wait for data, as ResolveWindows notes.
    showOverlay = settings.GetInt(section, "show_overlay", 1) != 0;
    showLegend = settings.GetInt(section, "show_legend", 1) != 0;
    showError = settings.GetInt(section, "show_error", 1) != 0;
    drawLine = settings.GetInt(section, "drawline", 1) != 0;
    drawSymbols = settings.GetInt(section, "drawsymbols", 0) != 0;
    grid = settings.GetInt(section, "grid", 1) != 0;
    xLog = settings.GetInt(section, "x_log", 0) != 0;
    yLog = settings.GetInt(section, "y_log", 0) != 0;
}

void LinePlotModel::SaveSettings(ISettings& settings, const std::string& section) const {
    DataPlotModel::SaveSettings(settings, section);
    // These keys and the 0/1 encoding match LoadSettings, so a save followed by a load restores
    // the same flags.
    settings.SetInt(section, "show_overlay", showOverlay ? 1 : 0);
    settings.SetInt(section, "show_legend", showLegend ? 1 : 0);
    settings.SetInt(section, "show_error", showError ? 1 : 0);
    settings.SetInt(section, "drawline", drawLine ? 1 : 0);
    settings.SetInt(section, "drawsymbols", drawSymbols ? 1 : 0);
    settings.SetInt(section, "grid", grid ? 1 : 0);
    settings.SetInt(section, "x_log", xLog ? 1 : 0);
    settings.SetInt(section, "y_log", yLog ? 1 : 0);
}

void LinePlotModel::WriteProperties(XmlElement root) const {
    DataPlotModel::WriteProperties(root);
    XmlElement e = AddChild(root, "1DArray");
    detail::AddFlag(e, "show_overlay", showOverlay);
    detail::AddFlag(e, "show_legend", showLegend);
    detail::AddFlag(e, "show_error", showError);
    detail::AddFlag(e, "drawline", drawLine);
    detail::AddFlag(e, "drawsymbols", drawSymbols);
    detail::AddFlag(e, "grid", grid);
    XmlElement axes = AddChild(e, "Axes");
    // The stored window is written, not the widened one that ShownAxes draws.
    detail::AddFixed(axes, "render_xmax", window.xMax);
    detail::AddFixed(axes, "render_xmin", window.xMin);
    AddChild(axes, "x_log", Format("%i", xLog ? 1 : 0));
    detail::AddFixed(axes, "render_ymax", window.yMax);
    detail::AddFixed(axes, "render_ymin", window.yMin);
    AddChild(axes, "y_log", Format("%i", yLog ? 1 : 0));
}

void LinePlotModel::ReadProperties(XmlElement root) {
    DataPlotModel::ReadProperties(root);
    // Every 1DArray element, and every Axes element within it, is read in turn, so later elements
    // overwrite earlier ones.
    for (XmlElement e = root.child("1DArray"); e; e = e.next_sibling("1DArray")) {
        detail::ReadFlag(e, "show_overlay", showOverlay);
        detail::ReadFlag(e, "show_legend", showLegend);
        detail::ReadFlag(e, "show_error", showError);
        detail::ReadFlag(e, "drawline", drawLine);
        detail::ReadFlag(e, "drawsymbols", drawSymbols);
        detail::ReadFlag(e, "grid", grid);
        for (XmlElement axes = e.child("Axes"); axes; axes = axes.next_sibling("Axes")) {
            detail::ReadFinite(axes, "render_xmax", window.xMax);
            detail::ReadFinite(axes, "render_xmin", window.xMin);
            detail::ReadFinite(axes, "render_ymax", window.yMax);
            detail::ReadFinite(axes, "render_ymin", window.yMin);
            int flag = 0;
            // A log flag changes only when its element was read as an integer.
            if (detail::ReadInt(axes, "x_log", flag)) xLog = flag != 0;
            if (detail::ReadInt(axes, "y_log", flag)) yLog = flag != 0;
        }
    }
    // Only yLog is checked against the read window here; xLog is left for Resolve to drop when it
    // is drawn or resolved.
    if (window.yMin <= 0.0 || window.yMax <= 0.0) yLog = false;
}

}  // namespace orvane
