// Painting the 2D plots of surfaces, images and grids with QPainter into any paint device: a
// widget, a QImage, an SVG (QSvgGenerator) or a PDF (QPdfWriter). The same call draws the
// program's views and the pictures of `orvane-cli render`.
#pragma once

#include <QColor>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <vector>

#include "display/Plot2DModel.h"
#include "display/qt/PlotFrame.h"

class QPainter;

namespace orvane {

class IMask;
class Plot2DBitmaps;

struct Plot2DPaintOptions {
    // Printing: the client is not filled with the button-face colour first, overlays are drawn
    // in white instead of inverting what lies beneath, and on a printer of `printerColours` ≤ 2
    // a colour palette is drawn in Grayscale (PrintPaletteMode) from bitmaps rendered for this
    // paint alone, so the kept ones stay in the plot's own mode.
    bool printing = false;
    int printerColours = 1 << 24;
    // The frame's, the title's and the texts' colours; unset, the application palette's (the
    // base colour, the button face and shadow, PlotTitleColor, and PlotTextColor: the plot's own
    // text colour or the look's). The frame's draw3d is the model's.
    std::optional<PlotFrameStyle> frameStyle;
    std::optional<QColor> titleColor;
    std::optional<QColor> textColor;
    // The bitmaps kept between repaints by the widget; a paint renders them only when the model
    // shows something new (Plot2DBitmaps::Update). Without them every paint renders its own.
    Plot2DBitmaps* bitmaps = nullptr;
    // The calculation mask while the mask overlay is on: the pixels inside it are dimmed.
    const IMask* mask = nullptr;
};

// Where a paint put things, in the painter's coordinates: what the widgets need to turn mouse
// positions into data (picture), to show tooltips (colour bar and box-plot markers) and to draw
// the overlays of the mask and paths.
struct Plot2DLayout {
    bool hasData = false;
    QRectF plotArea;        // inside the frame
    QRectF title;           // the title line (empty without a title)
    QRectF caption;         // the statistics caption box (empty when not shown)
    QRectF picture;         // the data window, on whole pixels
    QRectF xRuler, yRuler;  // the bands below and left of the picture (empty without rulers)
    QRectF colorBar;        // the bar itself (empty for images)
    QRectF zRuler;          // the band right of the bar
    QRectF overview;        // the thumbnail (empty when not drawn)
    QRectF notes;           // the notes text (empty when not drawn)
    // The box plot over the colour bar: value, y in the painter's coordinates, tooltip
    // (BoxPlotTooltip finds the one under the mouse). Empty when the box plot is off.
    std::vector<BoxPlotMarker> boxPlotMarkers;
    // Data pixel coordinates (column, row; pixel centres at + 0.5) to the painter's coordinates
    // (surfaces and images).
    QTransform pixelToPicture;
    int layoutPasses = 0;  // fits of the picture between its rulers (at most 5)
};

// The picture rectangle as the models take it (CoordinatePlotModel::PixelToData).
inline PixelRect ToPixelRect(const QRectF& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

// The whole plot in `client`: frame and background, title with the statistics caption, the
// picture of the model's display window with its aspect kept, the X and Y rulers, the colour
// bar with its Z ruler and box plot, the notes in the space left, the fiducials and coordinate
// axes over the picture, and the overview in the corner between the rulers. Nothing is painted
// outside `client`. `surface` is the surface the model shows (notes, fiducials); without data
// only the frame and title are drawn.
Plot2DLayout PaintSurfacePlot(QPainter& painter, const QRectF& client,
                              const SurfacePlotModel& model, const Surface& surface,
                              const Plot2DPaintOptions& options = {});
// The same for an image in its own colours, without colour bar.
Plot2DLayout PaintImagePlot(QPainter& painter, const QRectF& client, const ImagePlotModel& model,
                            const Image& image, const Plot2DPaintOptions& options = {});
// A grid of cells: the picture fills the space between the rulers and the colour bar; the
// cells of the window are stretched so that their edges fall at their data positions.
Plot2DLayout PaintArrayPlot(QPainter& painter, const QRectF& client, const ArrayPlotModel& model,
                            const Plot2DPaintOptions& options = {});

}  // namespace orvane
