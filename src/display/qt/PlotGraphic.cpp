// The clipboard picture of a plot.
#include "display/qt/PlotGraphic.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>

#include "platform/Messages.h"

namespace orvane {

// Draws the plot twice through the same drawer, first into an SVG byte buffer and then into an
// image, and packs both into one mime object; the result is null when the size is empty or either
// painter cannot begin.
std::unique_ptr<QMimeData> PlotGraphicMimeData(QSize size, const QString& description,
                                               const PlotDrawer& draw) {
    // QSize::isEmpty is true when the width or the height is zero or negative.
    if (size.isEmpty()) return nullptr;
    const QRectF client(QPointF(0, 0), size);

    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(client);
    generator.setDescription(description);
    {
        QPainter painter;
        if (!painter.begin(&generator)) return nullptr;
        draw(painter, client);
    }

    // Filled with transparent pixels so that whatever the drawer leaves unpainted stays
    // see-through in the copied picture.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A null image here means the image memory could not be allocated.
    if (image.isNull()) return nullptr;
    image.fill(Qt::transparent);
    {
        QPainter painter;
        if (!painter.begin(&image)) return nullptr;
        draw(painter, client);
    }

    auto mime = std::make_unique<QMimeData>();
    mime->setData(QStringLiteral("image/svg+xml"), svg);
    mime->setImageData(image);
    return mime;
}

// Takes ownership of the mime object: on failure the unique_ptr deletes it, and on success it is
// handed over.
bool PutPlotGraphic(std::unique_ptr<QMimeData> mime) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!mime || !clipboard) {
        ShowMessage("Couldn't copy graphic");
        return false;
    }
    // release() passes ownership to the clipboard, which deletes the object when it is replaced.
    clipboard->setMimeData(mime.release());
    return true;
}

}  // namespace orvane
