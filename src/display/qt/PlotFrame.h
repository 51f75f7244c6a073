// The frame every plot is drawn in: the shadow and rounded, shaded background ("3D Effects"),
// and the bold title at the top of the plot area.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <utility>

class QPainter;

namespace orvane {

struct PlotFrameStyle {
    bool draw3d = true;
    QColor background;        // the window colour of the palette by default
    QColor buttonFace;        // what the client area is filled with first
    QColor shadow;            // the button-shadow colour
    qreal cornerRadius = 10;  // also the inner margin of the plot area
    qreal shadowWidth = 10;

    // The colours of the application's palette.
    static PlotFrameStyle FromPalette(bool draw3d);
};

// The lightest and the darkest shade of the plot area's background: the background colour
// lightened and darkened by the 3D effects' shading, or twice the background colour without
// them. Texts in the plot area must be readable on both.
std::pair<QColor, QColor> PlotBackgroundShades(const PlotFrameStyle& style);

// Paints the frame of a plot over `client` and returns the plot area: the client less the
// shadow width at the right and bottom (with 3D effects), inset by the corner radius. When
// `printing`, the client is not first filled with the button-face colour.
QRectF DrawPlotFrame(QPainter& painter, const QRectF& client, const PlotFrameStyle& style,
                     bool printing = false);

// The title font: the plot font, bold, 1.2 times its size.
QFont TitleFont(const QFont& plotFont);

// Draws the title at the top of `area`, each line shortened with an ellipsis in its middle to
// the width, and returns the height it took (0 for an empty title).
qreal DrawPlotTitle(QPainter& painter, const QRectF& area, const QString& title,
                    const QFont& plotFont, const QColor& color);

}  // namespace orvane
