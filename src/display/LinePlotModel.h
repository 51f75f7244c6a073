// The number side of the line plot (C1DArrayCtrl): one series of values over equally or
// logarithmically spaced X positions, with optional error curves, an overlay series with its
// legend and a vertical marker; the automatic Y range with its margins, the mapping between
// values and pixels, the cursor readout, the "&Copy Values" texts, the properties element
// 1DArray, the settings, the zoom rectangle and what the properties sheet shows and applies.
// The widget and the painter (display/qt/LinePlot…) draw what this computes.
//
// Values are plain doubles; InvalidPixelValue (4294967295.0) marks a missing value, in the
// series, the error deviations and the overlay alike. A value that is not finite (NaN, ±inf) is
// kept as a missing one.
#pragma once

#include <string>
#include <vector>

#include "core/Stats.h"
#include "core/XYPoint.h"
#include "display/DisplayWindow.h"
#include "display/NumberFormats.h"
#include "display/PlotModel.h"
#include "display/Ruler.h"

namespace orvane {

// An interval of values along one axis.
struct ValueRange {
    double min = 0.0;
    double max = 0.0;
    double Width() const { return max - min; }
    // An empty window (min = max) stands for the X data range or the Y auto range.
    bool Empty() const { return min == max; }
    friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

// The fraction of the way `v` lies from `range.min` to `range.max`: linear, or with `log` the
// fraction of the decades (log10(v/min) / log10(max/min)). Not finite where it cannot be computed
// (v ≤ 0 on a logarithmic axis, an empty range).
double AxisFraction(double v, const ValueRange& range, bool log);
// The inverse: the value at a fraction (10^ of the interpolated logarithm with `log`).
double AxisValue(double fraction, const ValueRange& range, bool log);

// The axes as the picture shows them: both windows resolved (an empty one taken as the X data range
// or the Y auto range, both ascending), the logarithmic flags in effect (off where a bound is ≤ 0),
// and a range of no width widened around its value so that it can be drawn and mapped (by a tenth
// of the value's size each way, by 1 around 0; by a tenth of a decade each way on a log axis).
// Every pixel mapping of the plot goes through it.
struct LinePlotAxes {
    ValueRange x, y;
    bool xLog = false, yLog = false;
};

// The values of one axis page of the properties sheet.
struct LinePlotAxisSheet {
    double low = 0.0, high = 0.0;  // "Limits": the window shown (resolved)
    bool autoscale = false;        // shown set when the window is the data range or auto range
    std::string label;
    bool log = false;
};

// What the properties sheet ("&Edit...") shows, and what OK hands back to ApplySheet.
struct LinePlotSheet {
    std::string title;
    std::string legend;
    bool showLegend = false;  // "Legend:"
    bool draw3d = true;       // "3D Effects"
    bool grid = true;         // "Grid"
    bool points = false;      // "Points" (drawsymbols)
    bool lines = true;        // "Lines" (drawline)
    bool errorBars = false;   // "Error Bars" (show_error)
    bool overlay = false;     // "Overlay" (show_overlay)
    // Enabling: "Error Bars" only when both error curves exist, "Overlay" and "Legend:" only
    // when an overlay exists; a disabled option is not taken on OK.
    bool errorBarsEnabled = false;
    bool overlayEnabled = false;
    LinePlotAxisSheet x, y;
};

// C1DArrayCtrl.
//
// A series of fewer than 2 points: with no point the plot has no data (frame and title only, no
// readout, nothing to copy). A single point sits at xFirst, whatever xLast says (the spacing
// divides by n − 1); ValueAt gives it over the whole X data range. An X data range of no width
// (xFirst = xLast) gives ValueAt the first value at exactly xFirst and nothing elsewhere, and is
// shown widened as LinePlotAxes says.
//
// The windows are kept resolved (ResolveWindows after every change the plot makes), so that the
// properties document holds the limits shown, as the plots have always written them after a paint.
class LinePlotModel : public DataPlotModel {
public:
    // --- Data ---
    // Replaces the series: when the plot held data the current properties become the previous
    // ones; error curves and overlay are dropped, show_error, show_overlay and show_legend become
    // 0 and the legend empty; x_log is switched off when a bound of [xFirst, xLast] is ≤ 0; the X
    // positions are spaced evenly from xFirst to xLast, or with `logSpacing` evenly in their
    // logarithm (when both bounds are > 0; otherwise evenly); the statistics take every valid
    // value; the Y auto range (margins included) and both windows are set and the formats
    // updated. False ("Out of Memory" shown) when the memory runs out.
    bool SetData(const std::vector<double>& values, double xFirst, double xLast, bool logSpacing);
    // The error curves: upper = Y + plus, lower = Y − minus (invalid where Y or the deviation
    // is). The Y auto range widens to hold them (a bound that moved gets its margin again) and
    // becomes the Y window; show_error = 1. False, and nothing changes, unless both arrays have n
    // entries.
    bool SetErrors(const std::vector<double>& plus, const std::vector<double>& minus);
    // The overlay series and its legend; the Y auto range widens to hold it as for the errors
    // and becomes the Y window; show_overlay = show_legend = 1. False, and nothing changes,
    // unless the array has n entries ("Can't load overlay - Out of Memory" when memory runs out).
    bool SetOverlay(const std::vector<double>& values, const std::string& legend);
    // The vertical marker, at an X value (set by the owning view; not a property).
    void SetMarker(double x);
    void ClearMarker() { hasMarker_ = false; }
    bool HasMarker() const { return hasMarker_; }
    double MarkerX() const { return markerX_; }

    int Count() const { return static_cast<int>(y_.size()); }
    bool HasData() const { return !y_.empty(); }
    bool HasErrors() const { return !upper_.empty() && !lower_.empty(); }
    bool HasOverlay() const { return !overlay_.empty(); }
    const std::vector<double>& X() const { return x_; }
    const std::vector<double>& Y() const { return y_; }
    const std::vector<double>& Upper() const { return upper_; }
    const std::vector<double>& Lower() const { return lower_; }
    const std::vector<double>& Overlay() const { return overlay_; }
    // [xFirst, xLast] as given to SetData.
    double XFirst() const { return xFirst_; }
    double XLast() const { return xLast_; }
    bool LogSpacing() const { return logSpacing_; }
    // The X data range in ascending order.
    ValueRange XDataRange() const;
    ValueRange YAutoRange() const { return yAuto_; }
    // Of the valid Y values.
    const Stats& GetStats() const { return stats_; }

    // --- Ranges and windows ---
    // "Autoscale" of Y: min and max over the valid Y values, the error curves when show_error is
    // on and they exist, the overlay when show_overlay is on and it exists (1 and 1 when none is
    // valid), then the margins (which switch y_log off when a bound is ≤ 0).
    void RecomputeYAutoRange();
    // What a paint starts with: an empty window becomes the X data range or the Y auto range (in
    // ascending order) and a logarithmic axis with a bound ≤ 0 becomes linear. Nothing without
    // data (so that log flags read from the settings wait for the data).
    void ResolveWindows();
    // The X and Y number formats from the windows shown (AxisNumberFormat).
    void UpdateFormats();
    LinePlotAxes ShownAxes() const;

    // --- Mapping between values and pixels of the plot area `plot` ---
    // x = left + fx·width, y = bottom − fy·height, with fx and fy the axis fractions of the
    // axes shown (logarithmic where their flags say).
    XYPoint DataToPixel(XYPoint value, const PixelRect& plot) const;
    XYPoint PixelToData(XYPoint pixel, const PixelRect& plot) const;

    // --- Values at an X ---
    // The Y value shown at x: r = (x − xFirst)/(xLast − xFirst) (the logarithmic fraction for
    // log-spaced positions), Y at floor(r·n), at most n − 1; InvalidPixelValue when r lies
    // outside 0 … 1 or there is no data.
    double ValueAt(double x) const;
    // The error curves at x, looked up the same way except that the logarithmic fraction is
    // used when x_log is on; InvalidPixelValue without error curves.
    double UpperAt(double x) const;
    double LowerAt(double x) const;

    // --- Texts ---
    // The cursor readout at data X `x`: "X: %s %s" and "Y: %s %s" (the value with the axis's
    // number format, then its label); with show_error and both error values valid,
    // "Y: %s ± %.2g %s" when plus − minus < 1e-10 (with plus), else "Y: %s +%.2g/-%.2g %s";
    // "Y: ------- %s" for an invalid value. While a drag lasts (`dragStart`: the data point under
    // the press), also "dX: %s" (x − press X) and "dY: %s" (the value minus the value at the
    // press X; "dY: -------" when either is invalid). Parts joined with two spaces; "±" is
    // written in UTF-8. Empty without data.
    std::string ReadoutText(double x, const XYPoint* dragStart = nullptr) const;
    // "&Copy Values": one line per point ended by "\r\n": X "%f", Y "%f" ("***" when invalid),
    // with both error curves upper − Y and lower − Y, with an overlay its value; separated by
    // '\t' in the text and ',' in "Csv". Empty without data.
    std::string CopyValuesText() const;
    std::string CopyValuesCsv() const;
    // The statistics page over the valid Y values, the Y label as unit; "Total Number of
    // Points:" is n ("%i").
    StatisticsPageTexts StatisticsPageText() const;

    // --- Commands ---
    // The zoom rectangle, its corners in data units: the current properties become the previous
    // ones, the X and Y windows the corners' values in ascending order (a side of no extent
    // gives an empty window: the whole range), a logarithmic axis with a bound ≤ 0 becomes
    // linear, the formats are updated. False (nothing) without data, with noZoom, or for a click
    // (no extent either way).
    bool ZoomToDrag(XYPoint start, XYPoint end);
    // The properties sheet: the values it shows, and OK: the current properties become the
    // previous ones; title, flags, legend, labels and log flags are taken (the disabled ones
    // not); per axis "Autoscale" empties the window (for Y the auto range is recomputed first),
    // otherwise the limits are taken in ascending order; then ResolveWindows and UpdateFormats.
    LinePlotSheet SheetValues() const;
    void ApplySheet(const LinePlotSheet& sheet);

    // --- Settings, after those of DataPlotModel: show_overlay (1), show_legend (1),
    // show_error (1), drawline (1), drawsymbols (0), grid (1), x_log (0), y_log (0) ---
    void LoadSettings(const ISettings& settings, const std::string& section) override;
    void SaveSettings(ISettings& settings, const std::string& section) const override;

    // --- Properties (XML 1DArray and settings unless said) ---
    bool showOverlay = true;
    bool showLegend = true;
    bool showError = true;
    bool drawLine = true;
    bool drawSymbols = false;
    bool grid = true;
    bool xLog = false;
    bool yLog = false;
    // The X and Y windows (XML Axes render_x…, render_y…); empty: the data range or auto range.
    DisplayWindow window;
    // Set by the owning view.
    std::string xLabel, yLabel;
    std::string legend;
    bool noZoom = false;  // the mouse zoom is disabled
    std::string xFormat = "%+.6f", yFormat = "%+.6f";

protected:
    // 1DArray after DataCtrl: show_overlay, show_legend, show_error, drawline, drawsymbols, grid,
    // then Axes with render_xmax, render_xmin ("%f"), x_log ("%i"), render_ymax, render_ymin,
    // y_log. Reading takes every 1DArray element in turn; then y_log is switched off when a Y
    // window bound is ≤ 0.
    void WriteProperties(XmlElement root) const override;
    void ReadProperties(XmlElement root) override;

private:
    // The margins of a fresh auto range (SetData step 7).
    void ApplyMargins(double min, double max);
    // Widens the auto range to hold `highs` and `lows` (SetErrors, SetOverlay).
    void WidenAutoRange(const std::vector<double>& highs, const std::vector<double>& lows);
    double FractionAt(double x, bool logFraction) const;
    double CurveAt(const std::vector<double>& curve, double x, bool logFraction) const;
    std::string ValuesText(bool csv) const;

    std::vector<double> x_, y_, upper_, lower_, overlay_;
    double xFirst_ = 0.0, xLast_ = 0.0;
    bool logSpacing_ = false;
    ValueRange yAuto_{1.0, 1.0};
    mutable Stats stats_;  // percentiles sort its values
    bool hasMarker_ = false;
    double markerX_ = 0.0;
};

}  // namespace orvane
