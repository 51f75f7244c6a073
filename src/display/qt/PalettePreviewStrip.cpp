// Painting of the palette preview strip.
#include "display/qt/PalettePreviewStrip.h"

#include <QPainter>

#include "display/qt/QtConvert.h"

namespace orvane {

// The strip stretches sideways and keeps its hinted height of 20.
PalettePreviewStrip::PalettePreviewStrip(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The image is one pixel per preview colour and one pixel high; paintEvent stretches it over the
// widget.
void PalettePreviewStrip::Show(const CFalseColor& falseColor, PaletteMode mode) {
    const std::vector<ColorValue> colours = PalettePreview(falseColor, mode);
    samples_ = QImage(static_cast<int>(colours.size()), 1, QImage::Format_RGB32);
    for (int i = 0; i < samples_.width(); ++i)
        samples_.setPixel(i, 0, ToQColor(colours[static_cast<size_t>(i)]).rgb());
    update();
}

void PalettePreviewStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The rectangle shrinks by one pixel so the frame's right and bottom edges fall inside the
    // widget. Before the first Show only the frame is drawn.
    const QRect inside = rect().adjusted(0, 0, -1, -1);
    if (!samples_.isNull()) painter.drawImage(inside, samples_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(inside);
}

}  // namespace orvane
