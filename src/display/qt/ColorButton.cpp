// The colour swatch button of the palette editor.
#include "display/qt/ColorButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include "display/qt/QtConvert.h"

namespace orvane {

ColorButton::ColorButton(ColorValue color, QWidget* parent) : QPushButton(parent), color_(color) {
    // UpdateSwatch sizes its pixmap from iconSize(), so the size must be set before the first
    // swatch is drawn.
    setIconSize(QSize(36, 14));
    UpdateSwatch();
    connect(this, &QPushButton::clicked, this, &ColorButton::AskForColor);
}

void ColorButton::SetColor(ColorValue color) {
    color_ = color;
    UpdateSwatch();
}

void ColorButton::ChooseColor(ColorValue color) {
    SetColor(color);
    emit colorChosen(color);
}

void ColorButton::AskForColor() {
    // getColor returns an invalid QColor when the dialog is cancelled. Such a colour is dropped,
    // so the colour stays the same and colorChosen is not emitted.
    const QColor chosen = QColorDialog::getColor(ToQColor(color_), this);
    if (chosen.isValid()) ChooseColor(FromQColor(chosen));
}

void ColorButton::UpdateSwatch() {
    QPixmap swatch(iconSize());
    swatch.fill(ToQColor(color_));
    QPainter painter(&swatch);
    // The border uses the palette's window-text colour, so a swatch that matches the background
    // still shows an outline.
    painter.setPen(palette().color(QPalette::WindowText));
    // An outline drawn around a rectangle reaches one pixel past its right and bottom edges.
    // Shrinking the rectangle by one keeps the border inside the pixmap.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    setIcon(QIcon(swatch));
}

}  // namespace orvane
