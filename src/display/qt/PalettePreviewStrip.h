// The strip beside a palette list: 256 samples of the palette, lowest value on the left.
#pragma once

#include <QImage>
#include <QWidget>

#include "display/FalseColor.h"

namespace orvane {

class PalettePreviewStrip : public QWidget {
    Q_OBJECT
public:
    explicit PalettePreviewStrip(QWidget* parent = nullptr);

    // Shows PalettePreview of the mode (the custom gradient of `falseColor` for "Custom").
    void Show(const CFalseColor& falseColor, PaletteMode mode);
    // The 256 × 1 picture that is stretched over the widget.
    const QImage& Samples() const { return samples_; }

    QSize sizeHint() const override { return {256, 20}; }
    QSize minimumSizeHint() const override { return {64, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage samples_;
};

}  // namespace orvane
