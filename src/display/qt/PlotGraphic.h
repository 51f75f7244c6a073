// "Copy &Graphic" of every plot: the plot drawn as SVG and as an image, put on the clipboard
// together.
#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QMimeData;
class QPainter;

namespace orvane {

// Paints a plot over `client` of any device.
using PlotDrawer = std::function<void(QPainter& painter, const QRectF& client)>;

// The plot at `size` as SVG ("image/svg+xml", with `description`, e.g. "Plot Graphic") and as
// an image with a transparent background. Null when either cannot be drawn (an empty size).
std::unique_ptr<QMimeData> PlotGraphicMimeData(QSize size, const QString& description,
                                               const PlotDrawer& draw);
// Puts the picture on the system clipboard, replacing what was there. "Couldn't copy graphic"
// (and false) when there is no picture or no clipboard.
bool PutPlotGraphic(std::unique_ptr<QMimeData> mime);

}  // namespace orvane
