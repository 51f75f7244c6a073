// The number side of the 2D plots: the display window and limits, the properties elements
// CoordinateData, Z_Axis and 2DArray, the settings, the render grids, the texts of the caption,
// readout and statistics, the zoom commands and the mouse tools. The widgets draw what these
// compute.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Image.h"
#include "core/Surface.h"
#include "display/DisplayWindow.h"
#include "display/FalseColor.h"
#include "display/FalseColorLookup.h"
#include "display/NumberFormats.h"
#include "display/PlotModel.h"
#include "display/RenderSampling.h"
#include "display/Ruler.h"

namespace orvane {

class IMask;

// When a printer has 2 colours or fewer, a plot whose palette is not Grayscale, Contour Lines
// or Stretched Grayscale prints in Grayscale; otherwise in its own mode.
PaletteMode PrintPaletteMode(PaletteMode mode, int printerColours);

// What SetSurface and SetImage reset: 0 nothing, 1 the XY window, 2 the Z limits, 3 both.
enum ResetKind : int { kResetNone = 0, kResetWindow = 1, kResetLimits = 2, kResetBoth = 3 };

// The robust Z range: from the 0.1st to the 99.9th percentile of the valid heights, so that a
// few spikes or holes do not set the colour scale of the whole map.
inline constexpr double kRobustRangeLow = 0.001, kRobustRangeHigh = 0.999;
// The values at indices trunc((n − 1) · kRobustRangeLow) and trunc((n − 1) · kRobustRangeHigh)
// of the sorted values (the rule of Stats' percentiles; the values are sorted in place if they
// are not), in stored units. {0, 0} without values.
std::pair<double, double> RobustRangeOf(Stats& stats);

// A grid pixel: row and column.
struct GridPixel {
    int row = 0;
    int col = 0;
};

// CCoordinateDataCtrl: a plot of data that has a coordinate system.
class CoordinatePlotModel : public DataPlotModel {
public:
    // Adds show_fiducials (1), display_coords (0), show_hidden_fiducials (0), label_fiducials
    // (1), number_fiducials (1), drawnotes (1) and resolution (text "%g", default "256.0").
    void LoadSettings(const ISettings& settings, const std::string& section) override;
    void SaveSettings(ISettings& settings, const std::string& section) const override;

    virtual bool HasData() const = 0;
    // What a rebuild starts with: an empty window interval becomes the full extent (and the
    // window is put in ascending order); the surface plot adds its Z limits.
    virtual void ResolveLimits();
    // X and Y number formats from the window (AxisNumberFormat); the surface plot adds Z.
    virtual void UpdateFormats();

    // The window a rebuild renders (ResolveWindow of window and extent).
    DisplayWindow RenderWindow() const { return ResolveWindow(window, extent); }
    // The render bitmap of the window at the render resolution, and the overview bitmap of the
    // full extent at the overview resolution. Empty without data.
    RenderGrid MainGrid() const;
    RenderGrid OverviewGrid() const;

    // --- Zoom commands. Each stores the previous properties first and returns true when the
    // window changed (the caller rebuilds); nothing happens without data or when the plot is
    // not zoomable.
    bool ZoomOut50();
    bool ZoomIn150();
    bool ZoomIn200();
    bool ZoomAutoscale();
    bool ZoomToLevel(double level);
    double CurrentZoomLevel() const { return ZoomLevel(window, extent); }
    // The zoom tool (tool 0): the dragged rectangle, in data units, becomes the window.
    bool ZoomToDrag(XYPoint start, XYPoint end);
    // --- Navigation: the wheel, panning and the overview. Each changes the window only with
    // data in a zoomable plot, and returns true when the window changed (the caller rebuilds).
    // With `newStep` the current properties first become the previous ones, as a zoom command
    // does: the caller asks for that once per gesture (a drag, a burst of wheel turns, a held
    // arrow key), so that "&Restore" takes the whole gesture back.
    // The wheel turned by `notches` (> 0: in) over `about` (WheelZoomWindow; zooming in stops at
    // a window two data pixels across).
    bool WheelZoom(XYPoint about, double notches, bool newStep);
    // The window moved by a pixel offset of `picture` (PanWindow), from the window now or, for a
    // drag, from the window `from` it started on.
    bool Pan(double dx, double dy, const PixelRect& picture, bool newStep);
    bool PanFrom(const DisplayWindow& from, double dx, double dy, const PixelRect& picture,
                 bool newStep);
    // The window centred on a point of the overview (CentreWindowOn).
    bool CentreOn(XYPoint centre, bool newStep);
    // The line tool (tool 3): the dragged line in intrinsic coordinates.
    ProfileLine LineToolResult(XYPoint start, XYPoint end) const;

    // A client point in the picture rectangle to data units (the window's X and Y).
    XYPoint PixelToData(XYPoint client, const PixelRect& picture) const;
    // The grid pixel containing a point given in data units, if it lies on the grid.
    std::optional<GridPixel> PixelAt(XYPoint data) const;

    DisplayWindow window;  // X and Y display window (data units); an empty interval = full extent
    DisplayWindow extent;  // the data's full extent in data units, computed when data is attached
    uint32_t resolution = kDefaultRenderResolution;  // bitmap pixels along the longer side
    uint32_t overviewResolution = 100;
    bool showFiducials = true;
    bool displayCoords = false;
    bool showHiddenFiducials = false;
    bool labelFiducials = true;
    bool numberFiducials = true;
    bool drawNotes = true;
    bool zoomable = true;
    std::string xUnit, yUnit;
    std::string xFormat = "%+.6f", yFormat = "%+.6f";

protected:
    virtual const ICoordinateData* CoordinateSource() const = 0;
    virtual GridSize DataSize() const = 0;
    // The full extent: the four grid corners through the transform, times the interpretation
    // scales.
    void ComputeExtent();
    // CoordinateData: the six flags, resolution ("%li"), Axes with render_xmax, render_xmin,
    // render_ymax, render_ymin ("%f").
    void WriteProperties(XmlElement root) const override;
    void ReadProperties(XmlElement root) override;

private:
    bool Zoom(const DisplayWindow& zoomed);
    bool Navigate(const DisplayWindow& to, bool newStep);
};

// The Z axis of the false-colour plots (heights and grids): display limits, palette and colour
// bar.
struct ZAxisState {
    double zMin = 0.0, zMax = 0.0;  // display limits (display units); equal: the data range
    PaletteMode paletteMode = PaletteMode::Color;
    CFalseColor falseColor;
    bool drawColorBarStats = true;  // the box plot beside the colour bar
    std::string zUnit;
    std::string zFormat = "%+.6f";

    // The colour-bar bitmap, row 0 (zMax) at the top.
    std::array<ColorValue, 256> ColorBarColours() const;
};

// C2DSurfaceCtrl: a height map in false colour with its Z display limits.
class SurfacePlotModel : public CoordinatePlotModel, public ZAxisState {
public:
    // Adds palette (1), display_stats (0), display_confidence (1), robust_range (0) and
    // custom_palette.
    void LoadSettings(const ISettings& settings, const std::string& section) override;
    void SaveSettings(ISettings& settings, const std::string& section) const override;

    // Attaches a surface (not owned; nullptr detaches and returns false). When another surface
    // was shown the current properties become the previous ones. The extent and the data
    // range are computed, the window and limits reset as `reset` says, the unit labels taken,
    // the limits resolved and the formats updated.
    bool SetSurface(Surface* surface, int reset);
    Surface* GetSurface() const { return surface_; }
    bool HasData() const override { return surface_ != nullptr; }
    // Also equal Z limits (or limits that are not finite) become the autoscale range, and the
    // limits are put in ascending order.
    void ResolveLimits() override;
    void UpdateFormats() override;
    // The data range (and the robust range) again after the heights changed (statistics
    // rebuilt).
    void UpdateDataRange();

    // The range "Autoscale" and a new surface give the Z limits: the full data range, or with
    // robustRange the robust range.
    double AutoscaleMin() const { return robustRange ? robustMin : dataMin; }
    double AutoscaleMax() const { return robustRange ? robustMax : dataMax; }
    // Chooses the full or the robust range: the current properties become the previous ones and
    // the Z limits become the new choice's autoscale range. False (nothing changes) without a
    // surface or when the choice is already `robust`.
    bool SetRobustRange(bool robust);

    // The height at a point in data units, in display units; InvalidPixelValue off the grid or
    // on an invalid pixel (and without a surface).
    double ValueAt(XYPoint data) const;
    // "Modify Pixel &Value...": the new height in display units (nullopt: invalidate), stored
    // as value ÷ unit factor × scale; the statistics and data range are rebuilt. False for a
    // pixel off the grid.
    bool ModifyPixel(GridPixel pixel, std::optional<double> displayValue);

    // The limit tools (toolMode) released over a point: the limit moves to the height there.
    // False (nothing) over an invalid or outside pixel, or in another tool.
    bool ApplyLimitTool(XYPoint data);

    // The texts: statistics caption, "%i rows by %i cols", cursor readout (with the drag start
    // while dragging), statistics page of the properties sheet.
    std::string StatisticsCaptionText() const;
    std::string SizeCaptionText() const;
    CursorReadoutFormats ReadoutFormats() const;
    std::string CursorReadoutText(XYPoint data, const XYPoint* dragStart = nullptr) const;
    StatisticsPageTexts StatisticsPageText() const;
    BoxPlotValues BoxPlot() const;

    // The render bitmap of a grid (MainGrid or OverviewGrid) as colour values: MapValue of each
    // sample with the Z limits and palette, MapValue(0, 0, 0) off the grid; dimmed inside a
    // non-empty mask. Empty without a surface.
    std::vector<ColorValue> RenderColours(const RenderGrid& grid,
                                          const IMask* mask = nullptr) const;
    // The same bitmap written into `pixels` (grid.cols × grid.rows, row 0 at the top) in the
    // given encoding, so that a paint device's own pixels can receive it without a copy. Large
    // bitmaps place their values through a FalseColorLookup table; the colours are the same.
    // Nothing is written without a surface.
    void RenderColoursInto(const RenderGrid& grid, uint32_t* pixels, PixelEncoding encoding,
                           const IMask* mask = nullptr) const;
    double dataMin = 0.0, dataMax = 0.0;      // computed
    double robustMin = 0.0, robustMax = 0.0;  // computed (RobustRangeOf, display units)
    bool drawTitleStats = false;              // the statistics caption
    // The robust range instead of the full one; heights beyond the Z limits then take the
    // palette's end colours instead of its out-of-range colour.
    bool robustRange = false;

protected:
    const ICoordinateData* CoordinateSource() const override { return surface_; }
    GridSize DataSize() const override;
    // Z_Axis after CoordinateData: drawtitlestats, drawZcolorbarstats, palettemode ("%i"),
    // Gradient, render_zmax, render_zmin ("%f"), and robustrange ("1") when it is on. A Z_Axis
    // without robustrange (every file of older programs) reads as the full range.
    void WriteProperties(XmlElement root) const override;
    void ReadProperties(XmlElement root) override;

private:
    Surface* surface_ = nullptr;
};

// C2DImageCtrl: an image in its own colours.
class ImagePlotModel : public CoordinatePlotModel {
public:
    // As SetSurface, without Z: `reset` 1 or 3 resets the XY window.
    bool SetImage(Image* image, int reset);
    Image* GetImage() const { return image_; }
    bool HasData() const override { return image_ != nullptr; }

    // X, Y and the image's red, green and blue intensities under the cursor.
    std::string CursorReadoutText(XYPoint data) const;
    // The render bitmap (RenderImage).
    std::vector<ColorValue> RenderColours(const RenderGrid& grid,
                                          const IMask* mask = nullptr) const;

protected:
    const ICoordinateData* CoordinateSource() const override { return image_; }
    GridSize DataSize() const override;

private:
    Image* image_ = nullptr;
};

// The cells of a grid plot that cover part of a range, with the data positions of their outer
// edges: cells [first, first + count), from `low` to `high` in data units.
struct CellSpan {
    int first = 0;
    int count = 0;
    double low = 0.0, high = 0.0;
};
// The cells of an axis of `cells` equal cells over [rangeLo, rangeHi] that cover
// [windowLo, windowHi], plus one cell on each side (within the grid). With `descending` cell 0
// lies at rangeHi (grid rows, row 0 at the top). Nothing for an empty range or grid.
CellSpan CellsCovering(double rangeLo, double rangeHi, int cells, double windowLo, double windowHi,
                       bool descending);

// C2DArrayCtrl: a rows × columns grid of heights without a coordinate system.
class ArrayPlotModel : public DataPlotModel, public ZAxisState {
public:
    // Adds palette (1) and display_confidence (1).
    void LoadSettings(const ISettings& settings, const std::string& section) override;
    void SaveSettings(ISettings& settings, const std::string& section) const override;

    // Shows a grid: rows = rows.size(), columns = the length of the first row (a shorter row is
    // padded with invalid cells). When a grid was shown, the current properties become the
    // previous ones. The statistics take every valid cell, the Z limits become the data range,
    // the X range and window [min(x1, x2), max(x1, x2)], Y likewise; the formats are updated.
    void SetGrid(const std::vector<std::vector<double>>& rows, double x1, double x2, double y1,
                 double y2);
    bool HasData() const { return rows_ > 0 && cols_ > 0; }
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    const std::vector<double>& Cells() const { return cells_; }
    Stats& GetStats() { return stats_; }

    // Equal Z limits become the data range; an empty window interval the grid's range.
    void ResolveLimits();
    void UpdateFormats();

    // The cell value at a point in data units (row 0 at the top of the Y range), or
    // InvalidPixelValue off the grid.
    double ValueAt(XYPoint data) const;
    std::string CursorReadoutText(XYPoint data, const XYPoint* dragStart = nullptr) const;
    // The cells to stretch over the picture for the current window.
    CellSpan VisibleColumns() const;
    CellSpan VisibleRows() const;
    // One pixel per cell, row 0 at the top: MapValue(cell, zMax, zMin, mode).
    std::vector<ColorValue> RenderColours() const;
    // "&Copy Values": '\t' for plain text, ',' for "Csv"; empty without cells.
    std::string CopyValuesText(char separator) const {
        return GridValuesText(cells_, rows_, cols_, separator);
    }

    DisplayWindow range;   // the grid's X and Y range
    DisplayWindow window;  // the X and Y window; an empty interval = the range
    // Whether the grid's axes are lengths, so that its X and Y window is kept in the properties.
    bool hasSpatialAxes = false;
    std::string xUnit, yUnit;
    std::string xFormat = "%+.6f", yFormat = "%+.6f";

protected:
    // 2DArray after DataCtrl: palettemode, drawZcolorbarstats, Gradient, then with spatial axes
    // render_xmax, render_xmin, render_ymax, render_ymin, then render_zmax, render_zmin.
    void WriteProperties(XmlElement root) const override;
    void ReadProperties(XmlElement root) override;

private:
    int rows_ = 0, cols_ = 0;
    std::vector<double> cells_;
    Stats stats_;
};

}  // namespace orvane
