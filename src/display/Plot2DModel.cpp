// Display windows, properties, settings, texts and renderings of the 2D plots.
#include "display/Plot2DModel.h"

#include <algorithm>
#include <cmath>

#include "display/PropertyXml.h"
#include "geometry/IMask.h"
#include "platform/Format.h"

namespace orvane {
namespace {

// Palette numbers start at 1. Zero, negative numbers and anything above kPaletteModeCount are
// refused.
bool IsPaletteMode(int value) {
    return value >= 1 && value <= kPaletteModeCount;
}

// A palette number from a file or the settings is taken only when it names a palette.
void TakePaletteMode(int value, PaletteMode& mode) {
    if (IsPaletteMode(value)) mode = static_cast<PaletteMode>(value);
}

void ReadPaletteMode(XmlElement parent, PaletteMode& mode) {
    int value = 0;
    // A missing or unreadable palettemode child leaves the mode as it was.
    if (detail::ReadInt(parent, "palettemode", value)) TakePaletteMode(value, mode);
}

void LimitsFromRange(double& low, double& high, double rangeLow, double rangeHigh) {
    // Equal or non-finite limits are replaced by the given range, and the pair is then ordered.
    // Example: 5 and 5 become rangeLow and rangeHigh, while 10 and 2 are kept and ordered to 2 and
    // 10.
    if (low == high || !std::isfinite(low) || !std::isfinite(high)) {
        low = rangeLow;
        high = rangeHigh;
    }
    OrderLimits(low, high);
}

}  // namespace

// The colour bar: MapValue of each bar value. zMin + (255/255)·(zMax − zMin) may come out a unit
// of the last place above zMax, which would paint the top of the bar in the out-of-range colour;
// the values are held to the limits.
std::array<ColorValue, 256> ZAxisState::ColorBarColours() const {
    const std::array<double, 256> values = ColorBarValues(zMin, zMax);
    // Clamping with min and max of the two limits still works when zMin is above zMax, that is,
    // for an inverted colour scale.
    const double low = std::min(zMin, zMax), high = std::max(zMin, zMax);
    std::array<ColorValue, 256> colours{};
    for (size_t i = 0; i < values.size(); ++i)
        colours[i] =
            falseColor.MapValue(std::min(std::max(values[i], low), high), zMax, zMin, paletteMode);
    return colours;
}

std::pair<double, double> RobustRangeOf(Stats& stats) {
    stats.Percentiles();  // sorts the values
    // n is the smaller of the count and the number of stored values, so neither index can pass the
    // end of `values`.
    const int64_t n = std::min<int64_t>(stats.count, static_cast<int64_t>(stats.values.size()));
    // With no values the range is (0, 0).
    if (n <= 0) return {0.0, 0.0};
    const double last = static_cast<double>(n - 1);
    // Each index is (n − 1) times the fraction, truncated. With n = 1 both indices are 0, so the
    // single value is returned twice.
    return {stats.values[static_cast<size_t>(last * kRobustRangeLow)],
            stats.values[static_cast<size_t>(last * kRobustRangeHigh)]};
}

PaletteMode PrintPaletteMode(PaletteMode mode, int printerColours) {
    // A printer with more than two colours keeps any palette. Otherwise only the grayscale,
    // contour-line and stretched-grayscale modes are kept, and every other mode prints as
    // Grayscale.
    if (printerColours > 2) return mode;
    if (mode == PaletteMode::Grayscale || mode == PaletteMode::ContourLines ||
        mode == PaletteMode::StretchedGrayscale)
        return mode;
    return PaletteMode::Grayscale;
}

// ---------------------------------------------------------------------------------------------
// CoordinatePlotModel

void CoordinatePlotModel::LoadSettings(const ISettings& settings, const std::string& section) {
    DataPlotModel::LoadSettings(settings, section);
    // Flags are stored as integers where anything but 0 means on. By default fiducials, their
    // labels and numbers, and notes are shown, while coordinates and hidden fiducials are not.
    showFiducials = settings.GetInt(section, "show_fiducials", 1) != 0;
    displayCoords = settings.GetInt(section, "display_coords", 0) != 0;
    showHiddenFiducials = settings.GetInt(section, "show_hidden_fiducials", 0) != 0;
    labelFiducials = settings.GetInt(section, "label_fiducials", 1) != 0;
    numberFiducials = settings.GetInt(section, "number_fiducials", 1) != 0;
    drawNotes = settings.GetInt(section, "drawnotes", 1) != 0;
    // The resolution is stored as text and goes through TakeRenderResolution, which decides
    // whether the parsed number replaces the current one.
    TakeRenderResolution(ParseDouble(settings.GetString(section, "resolution", "256.0")),
                         resolution);
}

void CoordinatePlotModel::SaveSettings(ISettings& settings, const std::string& section) const {
    DataPlotModel::SaveSettings(settings, section);
    settings.SetInt(section, "show_fiducials", showFiducials ? 1 : 0);
    settings.SetInt(section, "display_coords", displayCoords ? 1 : 0);
    settings.SetInt(section, "show_hidden_fiducials", showHiddenFiducials ? 1 : 0);
    settings.SetInt(section, "label_fiducials", labelFiducials ? 1 : 0);
    settings.SetInt(section, "number_fiducials", numberFiducials ? 1 : 0);
    settings.SetInt(section, "drawnotes", drawNotes ? 1 : 0);
    settings.SetString(section, "resolution", Format("%g", static_cast<double>(resolution)));
}

void CoordinatePlotModel::WriteProperties(XmlElement root) const {
    DataPlotModel::WriteProperties(root);
    XmlElement e = AddChild(root, "CoordinateData");
    detail::AddFlag(e, "show_fiducials", showFiducials);
    detail::AddFlag(e, "display_coords", displayCoords);
    detail::AddFlag(e, "show_hidden_fiducials", showHiddenFiducials);
    detail::AddFlag(e, "label_fiducials", labelFiducials);
    detail::AddFlag(e, "number_fiducials", numberFiducials);
    detail::AddFlag(e, "drawnotes", drawNotes);
    // The document keeps only the whole part of the resolution, while the settings keep it with
    // "%g". Example: 256.7 is written here as 256.
    AddChild(e, "resolution", Format("%li", static_cast<long>(resolution)));
    XmlElement axes = AddChild(e, "Axes");
    detail::AddFixed(axes, "render_xmax", window.xMax);
    detail::AddFixed(axes, "render_xmin", window.xMin);
    detail::AddFixed(axes, "render_ymax", window.yMax);
    detail::AddFixed(axes, "render_ymin", window.yMin);
}

void CoordinatePlotModel::ReadProperties(XmlElement root) {
    DataPlotModel::ReadProperties(root);
    XmlElement e = root.child("CoordinateData");
    // Without a CoordinateData element every coordinate field keeps its value; only the base
    // class's part has been read.
    if (!e) return;
    detail::ReadFlag(e, "show_fiducials", showFiducials);
    detail::ReadFlag(e, "display_coords", displayCoords);
    detail::ReadFlag(e, "show_hidden_fiducials", showHiddenFiducials);
    detail::ReadFlag(e, "label_fiducials", labelFiducials);
    detail::ReadFlag(e, "number_fiducials", numberFiducials);
    detail::ReadFlag(e, "drawnotes", drawNotes);
    if (const char* text = ChildText(e, "resolution"))
        TakeRenderResolution(ParseDouble(text), resolution);
    if (XmlElement axes = e.child("Axes")) {
        detail::ReadFinite(axes, "render_xmax", window.xMax);
        detail::ReadFinite(axes, "render_xmin", window.xMin);
        detail::ReadFinite(axes, "render_ymax", window.yMax);
        detail::ReadFinite(axes, "render_ymin", window.yMin);
    }
}

void CoordinatePlotModel::ResolveLimits() {
    // The stored window is replaced by the resolved one. SurfacePlotModel adds the z limits to
    // this step.
    window = RenderWindow();
}

void CoordinatePlotModel::UpdateFormats() {
    const DisplayWindow w = RenderWindow();
    xFormat = AxisNumberFormat(w.xMin, w.xMax);
    yFormat = AxisNumberFormat(w.yMin, w.yMax);
}

void CoordinatePlotModel::ComputeExtent() {
    const ICoordinateData* data = CoordinateSource();
    if (!data) return;
    const Transform2D& t = data->Transform();
    const GridSize size = DataSize();
    XYPoint topLeft, bottomRight;
    GridExtents(t, size.width, size.height, topLeft, bottomRight);
    // The grid's corners from GridExtents are intrinsic and are multiplied by the scales into
    // shown units. yMin comes from bottomRight and yMax from topLeft. The two OrderLimits calls
    // then ensure min ≤ max on both axes, even with a negative scale.
    extent = {topLeft.x * t.xScale, bottomRight.x * t.xScale, bottomRight.y * t.yScale,
              topLeft.y * t.yScale};
    OrderLimits(extent.xMin, extent.xMax);
    OrderLimits(extent.yMin, extent.yMax);
}

RenderGrid CoordinatePlotModel::MainGrid() const {
    const ICoordinateData* data = CoordinateSource();
    if (!data) return {};
    // The main grid covers the visible window at `resolution`, while the overview grid covers the
    // whole extent at overviewResolution. Both are empty without data.
    return MakeRenderGrid(RenderWindow(), data->Transform().xScale, data->Transform().yScale,
                          resolution);
}

RenderGrid CoordinatePlotModel::OverviewGrid() const {
    const ICoordinateData* data = CoordinateSource();
    if (!data) return {};
    return MakeRenderGrid(extent, data->Transform().xScale, data->Transform().yScale,
                          overviewResolution);
}

bool CoordinatePlotModel::Zoom(const DisplayWindow& zoomed) {
    if (!HasData() || !zoomable) return false;
    // The previous properties are stored before every successful zoom. A refused zoom stores
    // nothing.
    StorePreviousProperties();
    window = zoomed;
    return true;
}

bool CoordinatePlotModel::ZoomOut50() {
    return Zoom(ZoomOut(RenderWindow()));
}

bool CoordinatePlotModel::ZoomIn150() {
    return Zoom(ZoomIn(RenderWindow(), kZoom150Fraction));
}

bool CoordinatePlotModel::ZoomIn200() {
    return Zoom(ZoomIn(RenderWindow(), kZoom200Fraction));
}

bool CoordinatePlotModel::ZoomAutoscale() {
    // Autoscale stores a default DisplayWindow rather than a copy of the extent.
    return Zoom(DisplayWindow{});
}

bool CoordinatePlotModel::ZoomToLevel(double level) {
    // The negated test also refuses NaN; infinite levels are refused separately. The zoom then
    // starts from the stored window, not from RenderWindow as the fixed steps do.
    if (!(level > 0.0) || !std::isfinite(level)) return false;
    return Zoom(orvane::ZoomToLevel(window, extent, level));
}

bool CoordinatePlotModel::ZoomToDrag(XYPoint start, XYPoint end) {
    const DisplayWindow dragged = WindowFromDrag(start, end);
    // A click without a drag has no rectangle; it must not read as "the full extent".
    if (!(dragged.Width() > 0.0) || !(dragged.Height() > 0.0)) return false;
    return Zoom(dragged);
}

bool CoordinatePlotModel::Navigate(const DisplayWindow& to, bool newStep) {
    const DisplayWindow resolved = ResolveWindow(to, extent);
    // A move that resolves to the window already shown returns false and stores nothing. With
    // newStep false, a continuing move changes the window without storing its previous properties
    // again.
    if (!HasData() || !zoomable || resolved == RenderWindow()) return false;
    if (newStep) StorePreviousProperties();
    window = resolved;
    return true;
}

bool CoordinatePlotModel::WheelZoom(XYPoint about, double notches, bool newStep) {
    const GridSize size = DataSize();
    // One data pixel in shown units is the extent divided by the grid size, with max(1, …) keeping
    // an empty grid from dividing by zero. Example: an extent 100 wide over 400 columns gives
    // 0.25, so 0.5 is passed on for x.
    const double pixelWidth = extent.Width() / std::max(1, size.width);
    const double pixelHeight = extent.Height() / std::max(1, size.height);
    return Navigate(
        WheelZoomWindow(window, extent, about, notches, 2 * pixelWidth, 2 * pixelHeight), newStep);
}

bool CoordinatePlotModel::Pan(double dx, double dy, const PixelRect& picture, bool newStep) {
    return PanFrom(RenderWindow(), dx, dy, picture, newStep);
}

bool CoordinatePlotModel::PanFrom(const DisplayWindow& from, double dx, double dy,
                                  const PixelRect& picture, bool newStep) {
    // Pan starts from the resolved window, while PanFrom accepts any starting window.
    return Navigate(PanWindow(from, extent, picture, dx, dy), newStep);
}

bool CoordinatePlotModel::CentreOn(XYPoint centre, bool newStep) {
    return Navigate(CentreWindowOn(window, extent, centre), newStep);
}

ProfileLine CoordinatePlotModel::LineToolResult(XYPoint start, XYPoint end) const {
    const ICoordinateData* data = CoordinateSource();
    // Without data the dragged points come back unchanged as the line.
    if (!data) return {start, end};
    return LineFromDrag(start, end, data->Transform().xScale, data->Transform().yScale);
}

XYPoint CoordinatePlotModel::PixelToData(XYPoint client, const PixelRect& picture) const {
    // A client pixel is mapped through the rendered window, so an autoscaled window maps through
    // its resolved bounds.
    const DisplayWindow w = RenderWindow();
    return {PixelToDataX(client.x, w.xMin, w.xMax, picture),
            PixelToDataY(client.y, w.yMin, w.yMax, picture)};
}

std::optional<GridPixel> CoordinatePlotModel::PixelAt(XYPoint data) const {
    const ICoordinateData* source = CoordinateSource();
    if (!source) return std::nullopt;
    const Transform2D& t = source->Transform();
    // Shown coordinates are divided by the scales back to intrinsic ones, then mapped to a
    // fractional pixel.
    const XYPoint p = t.ToPixel({data.x / t.xScale, data.y / t.yScale});
    const GridSize size = DataSize();
    // The negated test also refuses NaN. Since negatives are already excluded, the casts below act
    // as floor. Example: width 100, x 99.7 gives column 99, and x 100 gives nullopt.
    if (!(p.x >= 0.0 && p.x < size.width && p.y >= 0.0 && p.y < size.height)) return std::nullopt;
    return GridPixel{static_cast<int>(p.y), static_cast<int>(p.x)};
}

// ---------------------------------------------------------------------------------------------
// SurfacePlotModel

GridSize SurfacePlotModel::DataSize() const {
    // GridSize takes the width first, so columns come before rows.
    return surface_ ? GridSize{surface_->Cols(), surface_->Rows()} : GridSize{};
}

void SurfacePlotModel::LoadSettings(const ISettings& settings, const std::string& section) {
    CoordinatePlotModel::LoadSettings(settings, section);
    // A stored palette that names no mode leaves the current one.
    TakePaletteMode(settings.GetInt(section, "palette", 1), paletteMode);
    drawTitleStats = settings.GetInt(section, "display_stats", 0) != 0;
    drawColorBarStats = settings.GetInt(section, "display_confidence", 1) != 0;
    robustRange = settings.GetInt(section, "robust_range", 0) != 0;
    falseColor.LoadCustom(settings, section);
}

void SurfacePlotModel::SaveSettings(ISettings& settings, const std::string& section) const {
    CoordinatePlotModel::SaveSettings(settings, section);
    settings.SetInt(section, "palette", static_cast<int>(paletteMode));
    settings.SetInt(section, "display_stats", drawTitleStats ? 1 : 0);
    settings.SetInt(section, "display_confidence", drawColorBarStats ? 1 : 0);
    settings.SetInt(section, "robust_range", robustRange ? 1 : 0);
    falseColor.SaveCustom(settings, section);
}

void SurfacePlotModel::WriteProperties(XmlElement root) const {
    CoordinatePlotModel::WriteProperties(root);
    XmlElement e = AddChild(root, "Z_Axis");
    detail::AddFlag(e, "drawtitlestats", drawTitleStats);
    detail::AddFlag(e, "drawZcolorbarstats", drawColorBarStats);
    AddChild(e, "palettemode", Format("%i", static_cast<int>(paletteMode)));
    falseColor.Gradient().WriteXml(e);
    detail::AddFixed(e, "render_zmax", zMax);
    detail::AddFixed(e, "render_zmin", zMin);
    // Only when on: the documents of the full range stay as every program has written them.
    if (robustRange) detail::AddFlag(e, "robustrange", true);
}

void SurfacePlotModel::ReadProperties(XmlElement root) {
    CoordinatePlotModel::ReadProperties(root);
    XmlElement e = root.child("Z_Axis");
    if (!e) return;
    detail::ReadFlag(e, "drawtitlestats", drawTitleStats);
    detail::ReadFlag(e, "drawZcolorbarstats", drawColorBarStats);
    ReadPaletteMode(e, paletteMode);
    falseColor.Gradient().ReadXml(e);
    detail::ReadFinite(e, "render_zmax", zMax);
    detail::ReadFinite(e, "render_zmin", zMin);
    // The flag is written only when on, so it is cleared first: a document without it means the
    // full range, rather than keeping the current setting.
    robustRange = false;
    detail::ReadFlag(e, "robustrange", robustRange);
}

bool SurfacePlotModel::SetSurface(Surface* surface, int reset) {
    if (surface == nullptr) {
        // A null surface clears the model and returns false without storing previous properties.
        surface_ = nullptr;
        return false;
    }
    // Previous properties are stored only when a surface was already shown.
    if (surface_ != nullptr) StorePreviousProperties();
    surface_ = surface;
    // Extent and data range must be computed before the reset steps, because they read the extent
    // and AutoscaleMax and AutoscaleMin.
    ComputeExtent();
    UpdateDataRange();
    if (reset == kResetWindow || reset == kResetBoth) window = extent;
    if (reset == kResetLimits || reset == kResetBoth) {
        zMax = AutoscaleMax();
        zMin = AutoscaleMin();
    }
    xUnit = surface->Transform().xUnits;
    yUnit = surface->Transform().yUnits;
    zUnit = surface->HeightUnits().interpUnits;
    // Limits are resolved before the formats are built, so the formats describe the limits
    // actually used.
    ResolveLimits();
    UpdateFormats();
    return true;
}

void SurfacePlotModel::UpdateDataRange() {
    if (!surface_) return;
    const Stats& stats = surface_->GetStats();
    const Transform1D& units = surface_->HeightUnits();
    dataMax = units.Interpret(stats.max);
    dataMin = units.Interpret(stats.min);
    // The limits are ordered because an interpretation with a negative factor would swap min and
    // max.
    OrderLimits(dataMin, dataMax);
    // The box plot beside the colour bar sorts the heights as well; the sort is kept.
    const auto [low, high] = RobustRangeOf(surface_->GetStats());
    robustMin = units.Interpret(low);
    robustMax = units.Interpret(high);
    OrderLimits(robustMin, robustMax);
}

bool SurfacePlotModel::SetRobustRange(bool robust) {
    // Without a surface, or with no change, the call returns false and stores nothing. Otherwise
    // the data range is refreshed before the autoscale limits are taken, so those limits use the
    // new setting.
    if (!surface_ || robust == robustRange) return false;
    StorePreviousProperties();
    robustRange = robust;
    UpdateDataRange();
    zMin = AutoscaleMin();
    zMax = AutoscaleMax();
    return true;
}

void SurfacePlotModel::ResolveLimits() {
    CoordinatePlotModel::ResolveLimits();
    LimitsFromRange(zMin, zMax, AutoscaleMin(), AutoscaleMax());
}

void SurfacePlotModel::UpdateFormats() {
    CoordinatePlotModel::UpdateFormats();
    zFormat = AxisNumberFormat(zMin, zMax);
}

double SurfacePlotModel::ValueAt(XYPoint data) const {
    const std::optional<GridPixel> pixel = PixelAt(data);
    if (!pixel) return InvalidPixelValue;
    const double stored = surface_->Get(pixel->row, pixel->col);
    // The invalid marker is returned uninterpreted, so callers such as ApplyLimitTool can still
    // compare against InvalidPixelValue.
    return stored == InvalidPixelValue ? InvalidPixelValue
                                       : surface_->HeightUnits().Interpret(stored);
}

// The pixel must lie inside the surface. An empty optional writes the invalid marker.
bool SurfacePlotModel::ModifyPixel(GridPixel pixel, std::optional<double> displayValue) {
    if (!surface_ || pixel.row < 0 || pixel.col < 0 || pixel.row >= surface_->Rows() ||
        pixel.col >= surface_->Cols())
        return false;
    double stored = InvalidPixelValue;
    if (displayValue) {
        const Transform1D& units = surface_->HeightUnits();
        // The shown value is converted back as shown / interpretScale × intrinsicScale. Example:
        // interpretScale 2, intrinsicScale 1 and shown 10 store 5. A zero interpretScale gives a
        // non-finite value and is refused.
        stored = *displayValue / units.interpretScale * units.intrinsicScale;
        if (!std::isfinite(stored)) return false;
    }
    surface_->Set(pixel.row, pixel.col, stored);
    // Statistics and the data range are rebuilt, so captions and autoscale limits follow the edit.
    surface_->RebuildStats();
    UpdateDataRange();
    return true;
}

bool SurfacePlotModel::ApplyLimitTool(XYPoint data) {
    // Only the two limit tools act. A click on an invalid pixel, or outside the grid, changes
    // nothing.
    if (toolMode != PlotTool::MaxLimit && toolMode != PlotTool::MinLimit) return false;
    const double v = ValueAt(data);
    if (v == InvalidPixelValue) return false;
    if (toolMode == PlotTool::MaxLimit)
        ApplyMaxLimitTool(v, zMin, zMax);
    else
        ApplyMinLimitTool(v, zMin, zMax);
    return true;
}

std::string SurfacePlotModel::StatisticsCaptionText() const {
    if (!surface_) return {};
    const Stats& stats = surface_->GetStats();
    // The RMS is a spread, so it is scaled by the absolute factor. The peak-to-valley is likewise
    // taken as an absolute difference.
    const double rms = stats.Rms() * std::fabs(surface_->HeightUnits().InterpretFactor());
    return StatisticsCaption(std::fabs(dataMax - dataMin), rms, stats.count, zFormat, zUnit);
}

std::string SurfacePlotModel::SizeCaptionText() const {
    return surface_ ? GridSizeCaption(surface_->Rows(), surface_->Cols()) : std::string();
}

CursorReadoutFormats SurfacePlotModel::ReadoutFormats() const {
    return {xFormat, yFormat, zFormat, xUnit, yUnit, zUnit};
}

std::string SurfacePlotModel::CursorReadoutText(XYPoint data, const XYPoint* dragStart) const {
    if (!surface_) return {};
    DragStart start;
    // The drag start's value is read at its own point, so the readout can show both ends.
    if (dragStart) start = {*dragStart, ValueAt(*dragStart)};
    return CursorReadout(ReadoutFormats(), data, ValueAt(data), dragStart ? &start : nullptr);
}

StatisticsPageTexts SurfacePlotModel::StatisticsPageText() const {
    if (!surface_) return {};
    return StatisticsPage(surface_->GetStats(), surface_->Rows(), surface_->Cols(),
                          surface_->HeightUnits());
}

BoxPlotValues SurfacePlotModel::BoxPlot() const {
    if (!surface_) return {};
    return BoxPlotOf(surface_->GetStats(), surface_->HeightUnits());
}

std::vector<ColorValue> SurfacePlotModel::RenderColours(const RenderGrid& grid,
                                                        const IMask* mask) const {
    std::vector<ColorValue> pixels;
    if (!surface_ || grid.Empty()) return pixels;
    // The pixel count is multiplied in size_t, so large grids do not overflow int.
    pixels.resize(static_cast<size_t>(grid.cols) * static_cast<size_t>(grid.rows));
    RenderColoursInto(grid, pixels.data(), PixelEncoding::ColorBits, mask);
    return pixels;
}

void SurfacePlotModel::RenderColoursInto(const RenderGrid& grid, uint32_t* pixels,
                                         PixelEncoding encoding, const IMask* mask) const {
    if (!surface_ || grid.Empty()) return;
    // A mode's table costs about as much as a quarter of a million MapValue calls, once.
    constexpr int64_t kTableWorthPixels = int64_t{1} << 18;
    // Example: 512 × 512 pixels is exactly 2^18 and uses the table, while 511 × 512 does not.
    const bool useTable = static_cast<int64_t>(grid.cols) * grid.rows >= kTableWorthPixels;
    const FalseColorLookup colourOf(falseColor, zMax, zMin, paletteMode, encoding, useTable,
                                    robustRange);
    const RenderSampler sampler = SurfaceSampler(grid, *surface_);
    // Pixels without data get the colour MapValue gives for 0 with a zero range.
    const uint32_t outside = EncodePixel(falseColor.MapValue(0.0, 0.0, 0.0, paletteMode), encoding);
    RenderSurfaceColours(sampler, *surface_, outside, colourOf, pixels);
    // Both encodings keep the three channels in the three low bytes.
    if (mask) DimMaskedPixels(grid, *mask, pixels);
}

// ---------------------------------------------------------------------------------------------
// ImagePlotModel

GridSize ImagePlotModel::DataSize() const {
    return image_ ? image_->GetSize() : GridSize{};
}

bool ImagePlotModel::SetImage(Image* image, int reset) {
    if (image == nullptr) {
        image_ = nullptr;
        return false;
    }
    // This mirrors SetSurface, except that images have no z limits or z unit.
    if (image_ != nullptr) StorePreviousProperties();
    image_ = image;
    ComputeExtent();
    if (reset == kResetWindow || reset == kResetBoth) window = extent;
    xUnit = image->Transform().xUnits;
    yUnit = image->Transform().yUnits;
    ResolveLimits();
    UpdateFormats();
    return true;
}

std::string ImagePlotModel::CursorReadoutText(XYPoint data) const {
    if (!image_) return {};
    const Transform2D& t = image_->Transform();
    // The fractional pixel position is passed on without rounding.
    const RGBInten colour = image_->GetRGBInten(t.ToPixel({data.x / t.xScale, data.y / t.yScale}));
    return ImageCursorReadout({xFormat, yFormat, "", xUnit, yUnit, ""}, data, colour.r, colour.g,
                              colour.b);
}

std::vector<ColorValue> ImagePlotModel::RenderColours(const RenderGrid& grid,
                                                      const IMask* mask) const {
    if (!image_) return {};
    return RenderImage(grid, *image_, mask);
}

// ---------------------------------------------------------------------------------------------
// ArrayPlotModel

CellSpan CellsCovering(double rangeLo, double rangeHi, int cells, double windowLo, double windowHi,
                       bool descending) {
    CellSpan span;
    // No cells, or a range that is empty, inverted or NaN, gives an empty span.
    if (cells <= 0 || !(rangeHi > rangeLo)) return span;
    OrderLimits(windowLo, windowHi);
    const double cell = (rangeHi - rangeLo) / cells;
    // Descending axes count cells from rangeHi downward, as rows do from the top.
    const double a = descending ? (rangeHi - windowHi) / cell : (windowLo - rangeLo) / cell;
    const double b = descending ? (rangeHi - windowLo) / cell : (windowHi - rangeLo) / cell;
    if (!std::isfinite(a) || !std::isfinite(b)) return span;
    // One extra cell is added on each side, and both ends are held to [0, cells]. Example: range 0
    // to 10 with 10 cells and window 2.5 to 4.2, ascending: a = 2.5 and b = 4.2 give cells 1 to 6
    // (count 5, low 1, high 6). Descending: a = 5.8 and b = 7.5 give first 4, count 5, high 6, low
    // 1.
    const double first = std::clamp(std::floor(a) - 1.0, 0.0, static_cast<double>(cells));
    const double last = std::clamp(std::ceil(b) + 1.0, 0.0, static_cast<double>(cells));
    if (!(last > first)) return span;
    span.first = static_cast<int>(first);
    span.count = static_cast<int>(last) - span.first;
    if (descending) {
        span.high = rangeHi - span.first * cell;
        span.low = rangeHi - (span.first + span.count) * cell;
    } else {
        span.low = rangeLo + span.first * cell;
        span.high = rangeLo + (span.first + span.count) * cell;
    }
    return span;
}

void ArrayPlotModel::LoadSettings(const ISettings& settings, const std::string& section) {
    DataPlotModel::LoadSettings(settings, section);
    TakePaletteMode(settings.GetInt(section, "palette", 1), paletteMode);
    drawColorBarStats = settings.GetInt(section, "display_confidence", 1) != 0;
}

void ArrayPlotModel::SaveSettings(ISettings& settings, const std::string& section) const {
    DataPlotModel::SaveSettings(settings, section);
    settings.SetInt(section, "palette", static_cast<int>(paletteMode));
    settings.SetInt(section, "display_confidence", drawColorBarStats ? 1 : 0);
}

void ArrayPlotModel::WriteProperties(XmlElement root) const {
    DataPlotModel::WriteProperties(root);
    XmlElement e = AddChild(root, "2DArray");
    AddChild(e, "palettemode", Format("%i", static_cast<int>(paletteMode)));
    detail::AddFlag(e, "drawZcolorbarstats", drawColorBarStats);
    falseColor.Gradient().WriteXml(e);
    // The window is written only with spatial axes, matching ReadProperties.
    if (hasSpatialAxes) {
        detail::AddFixed(e, "render_xmax", window.xMax);
        detail::AddFixed(e, "render_xmin", window.xMin);
        detail::AddFixed(e, "render_ymax", window.yMax);
        detail::AddFixed(e, "render_ymin", window.yMin);
    }
    detail::AddFixed(e, "render_zmax", zMax);
    detail::AddFixed(e, "render_zmin", zMin);
}

void ArrayPlotModel::ReadProperties(XmlElement root) {
    DataPlotModel::ReadProperties(root);
    XmlElement e = root.child("2DArray");
    if (!e) return;
    ReadPaletteMode(e, paletteMode);
    detail::ReadFlag(e, "drawZcolorbarstats", drawColorBarStats);
    falseColor.Gradient().ReadXml(e);
    // Without spatial axes the window is the grid's own range; a window in the file is not ours.
    if (hasSpatialAxes) {
        detail::ReadFinite(e, "render_xmax", window.xMax);
        detail::ReadFinite(e, "render_xmin", window.xMin);
        detail::ReadFinite(e, "render_ymax", window.yMax);
        detail::ReadFinite(e, "render_ymin", window.yMin);
    }
    detail::ReadFinite(e, "render_zmax", zMax);
    detail::ReadFinite(e, "render_zmin", zMin);
}

void ArrayPlotModel::SetGrid(const std::vector<std::vector<double>>& rows, double x1, double x2,
                             double y1, double y2) {
    if (HasData()) StorePreviousProperties();
    rows_ = static_cast<int>(rows.size());
    // The column count comes from the first row. An empty grid in either direction is made 0 × 0.
    cols_ = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    if (rows_ == 0 || cols_ == 0) rows_ = cols_ = 0;
    // Cells start invalid, so a short row leaves its trailing cells invalid and a long row is cut
    // at cols_. Example: rows of 3 and 2 values give 3 columns, with row 1, column 2 invalid.
    cells_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), InvalidPixelValue);
    stats_.Reset();
    for (int r = 0; r < rows_; ++r) {
        const std::vector<double>& row = rows[r];
        const size_t n = std::min(row.size(), static_cast<size_t>(cols_));
        std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n),
                  cells_.begin() + static_cast<std::ptrdiff_t>(r) * cols_);
    }
    // Invalid cells are left out of the statistics, and the z limits are set from what remains.
    for (double cell : cells_)
        if (cell != InvalidPixelValue) stats_.Add(cell);
    zMin = stats_.min;
    zMax = stats_.max;
    // The range is ordered per axis and the window reset to all of it.
    range = {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
    window = range;
    UpdateFormats();
}

void ArrayPlotModel::ResolveLimits() {
    // The window is resolved against the grid's own range, and the z limits against its
    // statistics.
    window = ResolveWindow(window, range);
    LimitsFromRange(zMin, zMax, stats_.min, stats_.max);
}

void ArrayPlotModel::UpdateFormats() {
    const DisplayWindow w = ResolveWindow(window, range);
    xFormat = AxisNumberFormat(w.xMin, w.xMax);
    yFormat = AxisNumberFormat(w.yMin, w.yMax);
    zFormat = AxisNumberFormat(zMin, zMax);
}

double ArrayPlotModel::ValueAt(XYPoint data) const {
    if (!HasData() || !(range.Width() > 0.0) || !(range.Height() > 0.0)) return InvalidPixelValue;
    // Columns run left to right from xMin, and rows top down from yMax. Example: y from 0 to 10
    // over 5 rows puts y = 9 at r = 0.5, which is row 0.
    const double c = (data.x - range.xMin) / range.Width() * cols_;
    const double r = (range.yMax - data.y) / range.Height() * rows_;
    // The negated test also refuses NaN, and the casts below act as floor.
    if (!(c >= 0.0 && c < cols_ && r >= 0.0 && r < rows_)) return InvalidPixelValue;
    return cells_[static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c)];
}

std::string ArrayPlotModel::CursorReadoutText(XYPoint data, const XYPoint* dragStart) const {
    if (!HasData()) return {};
    DragStart start;
    if (dragStart) start = {*dragStart, ValueAt(*dragStart)};
    return CursorReadout({xFormat, yFormat, zFormat, xUnit, yUnit, zUnit}, data, ValueAt(data),
                         dragStart ? &start : nullptr);
}

CellSpan ArrayPlotModel::VisibleColumns() const {
    const DisplayWindow w = ResolveWindow(window, range);
    return CellsCovering(range.xMin, range.xMax, cols_, w.xMin, w.xMax, false);
}

CellSpan ArrayPlotModel::VisibleRows() const {
    const DisplayWindow w = ResolveWindow(window, range);
    // Rows are descending because row 0 lies at yMax, the same as in ValueAt.
    return CellsCovering(range.yMin, range.yMax, rows_, w.yMin, w.yMax, true);
}

std::vector<ColorValue> ArrayPlotModel::RenderColours() const {
    std::vector<ColorValue> pixels(cells_.size());
    // There is one colour per cell in row-major order. Invalid cells go to MapValue unchanged.
    for (size_t i = 0; i < cells_.size(); ++i)
        pixels[i] = falseColor.MapValue(cells_[i], zMax, zMin, paletteMode);
    return pixels;
}

}  // namespace orvane
