// Painting the line plot (C1DArrayCtrl) with QPainter into any paint device: a widget's cached
// image, a QImage, an SVG (Copy Graphic), a PDF or a printer. The widget, the views that host a
// line plot (profiles, histograms, structure functions) and their printing all draw through
// PaintLinePlot.
#pragma once

#include <QColor>
#include <QRectF>

#include <optional>
#include <vector>

#include "display/LinePlotModel.h"
#include "display/qt/PlotFrame.h"

class QPainter;

namespace orvane {

// The contrast a curve needs against the plot area to be seen (lines and marks, not text).
inline constexpr double kMinimumGraphicContrast = 3.0;

// The colours of what is drawn in the plot area.
struct LinePlotColors {
    QColor curve;       // the series, its symbols, the overview's series, the plot area's outline
    QColor error;       // the error curves
    QColor marker;      // the vertical marker
    QColor overlay;     // the overlay series and the legend's sample line
    QColor grid;        // the dotted grid lines
    QColor background;  // the plot area (the window colour; not painted when printing)

    // The plot's own colours — black, (192, 0, 0), (255, 230, 0), (0, 0, 192) and the grid's
    // (64, 192, 64) — on `background`: each of the first four that does not reach
    // kMinimumGraphicContrast there is moved towards white (on a dark background) or black (on a
    // light one) until it does, except the curve, which then takes `text` (the look's text
    // colour, itself moved as far as needed). On the default light background only the marker
    // is moved (yellow does not show on white); on a dark one black becomes the text colour and
    // the blues and reds lighten.
    static LinePlotColors For(const QColor& background, const QColor& text);
};

struct LinePlotPaintOptions {
    // Printing: neither the client area (button face) nor the plot area (window colour) is
    // filled first.
    bool printing = false;
    // The frame's, the title's, the texts' and the plot area's colours; unset, the application
    // palette's (PlotFrameStyle::FromPalette with the model's draw3d, PlotTitleColor,
    // PlotTextColor and LinePlotColors::For the frame's background and the text colour).
    std::optional<PlotFrameStyle> frameStyle;
    std::optional<QColor> titleColor;
    std::optional<QColor> textColor;
    std::optional<LinePlotColors> colors;
};

// Where a paint put things, in the painter's coordinates.
struct LinePlotLayout {
    bool hasData = false;   // the values were drawn (data, and room for the plot area)
    QRectF frameArea;       // inside the frame
    QRectF title;           // the title's lines (empty without a title)
    QRectF plotArea;        // where the values are drawn, on whole pixels (empty without data)
    QRectF xRuler, yRuler;  // the bands below and left of the plot area (empty without rulers)
    QRectF overview;        // the thumbnail in the corner between the rulers (empty when none)
    QRectF legend;          // the legend's text (empty when not drawn)
    LinePlotAxes axes;      // the windows the values were mapped with
};

// The plot area as the model's mapping takes it (LinePlotModel::DataToPixel, PixelToData).
inline PixelRect ToPixelRect(const LinePlotLayout& layout) {
    const QRectF& r = layout.plotArea;
    return {r.left(), r.top(), r.width(), r.height()};
}

// The whole line plot in `client`:
//  - frame, background and 3D effects as every plot has them; the title centred at the top, bold
//  at 1.2
//    times the plot font, 4 pixels of padding around it, each line shortened in its middle;
//  - the Y ruler measured for a first guess of the plot area (90 pixels reserved left and
//    below), then the X ruler, then the Y ruler again; the plot area right of the Y ruler,
//    below the title and above the X ruler;
//  - the plot area filled with the window colour; the rulers with the grid and the log flags;
//    the overview in the corner between the rulers (the whole series over the extent of the data
//    ranges and the windows, fitted with the plot area's aspect, the windows outlined in red and
//    marked at the corners in white, the thumbnail itself bordered in grey); the plot area
//    outlined; then, clipped to it, the symbols
//    (diamonds 4 pixels to a corner), the lines, the error curves, the marker, the overlay, and
//    its legend at the bottom right (5 pixels inside, a 35-pixel sample line from 40 to 5 pixels
//    left of it; drawn only when both fit, over a veil of the window colour so that it reads
//    over the curves).
// Without data only the frame and title are drawn. Nothing is painted outside `client`.
LinePlotLayout PaintLinePlot(QPainter& painter, const QRectF& client, const LinePlotModel& model,
                             const LinePlotPaintOptions& options = {});

// The polylines a series is drawn with: runs of consecutive points whose values are both
// valid (and placeable on the axes), each segment clipped to `clip`. Coordinates in pixels of
// the plot area `plot` as `axes` map them. Used by the painter; exposed for its tests.
std::vector<std::vector<QPointF>> SeriesPolylines(const std::vector<double>& xs,
                                                  const std::vector<double>& ys,
                                                  const LinePlotAxes& axes, const QRectF& plot,
                                                  const QRectF& clip);

}  // namespace orvane
