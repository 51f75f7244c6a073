// The plot frame: shadow, background and title.
#include "display/qt/PlotFrame.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// The colour with its lightness moved by `delta`, kept within 0 … 1.
QColor Lightened(const QColor& color, qreal delta) {
    QColor hsl = color.toHsl();
    // For example, a lightness of 0.98 lightened by 0.05 clamps to 1.0; hue, saturation and alpha
    // are kept.
    const qreal lightness = std::clamp(hsl.lightnessF() + delta, 0.0, 1.0);
    hsl.setHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF());
    return hsl.toRgb();
}

}  // namespace

PlotFrameStyle PlotFrameStyle::FromPalette(bool draw3d) {
    const QPalette palette = QGuiApplication::palette();
    PlotFrameStyle style;
    style.draw3d = draw3d;
    style.background = palette.color(QPalette::Base);
    style.buttonFace = palette.color(QPalette::Button);
    style.shadow = palette.color(QPalette::Dark);
    return style;
}

std::pair<QColor, QColor> PlotBackgroundShades(const PlotFrameStyle& style) {
    // These shades equal the two ends of DrawPlotFrame's gradient, so the two must change
    // together.
    if (!style.draw3d) return {style.background, style.background};
    return {Lightened(style.background, 0.05), Lightened(style.background, -0.05)};
}

QRectF DrawPlotFrame(QPainter& painter, const QRectF& client, const PlotFrameStyle& style,
                     bool printing) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!printing) painter.fillRect(client, style.buttonFace);
    const qreal shadow = style.draw3d ? style.shadowWidth : 0;
    const QRectF body(client.left(), client.top(), std::max<qreal>(client.width() - shadow, 0),
                      std::max<qreal>(client.height() - shadow, 0));
    const qreal r = style.cornerRadius;
    if (style.draw3d && body.width() > 0 && body.height() > 0) {
        // A soft shadow offset right and down: transparent at its border, reaching the shadow
        // colour (opacity 180 of 255) a fifth of the way in, as far as the shadow is wide.
        const QRectF shape = body.translated(shadow, shadow);
        // The band is the shadow width, but at most a tenth of the shape's shorter side and at
        // least 1: a 40 × 30 shape gives a band of 3 and 3 steps.
        const qreal band =
            std::max<qreal>(1, std::min(shadow, std::min(shape.width(), shape.height()) / 10));
        const int steps = static_cast<int>(std::ceil(band));
        painter.setPen(Qt::NoPen);
        for (int i = 0; i <= steps; ++i) {
            QColor shade = style.shadow;
            // The integer alpha rises from the border inwards: with 3 steps, the rings get 45, 90
            // and 135, and the innermost shape gets 180.
            shade.setAlpha(i == steps ? 180 : 180 * (i + 1) / (steps + 1));
            const qreal in = band * i / steps;
            QPainterPath ring;
            ring.addRoundedRect(shape.adjusted(in, in, -in, -in), r, r);
            // Each ring is the strip between this inset and the next; the last step fills the
            // whole remaining inner shape.
            if (i < steps) {
                const qreal next = band * (i + 1) / steps;
                QPainterPath inner;
                inner.addRoundedRect(shape.adjusted(next, next, -next, -next), r, r);
                ring = ring.subtracted(inner);
            }
            painter.fillPath(ring, shade);
        }
    }
    // The gradient runs diagonally, from the lighter top left to the darker bottom right.
    QLinearGradient fill(body.topLeft(), body.bottomRight());
    fill.setColorAt(0, style.draw3d ? Lightened(style.background, 0.05) : style.background);
    fill.setColorAt(1, style.draw3d ? Lightened(style.background, -0.05) : style.background);
    QPainterPath background;
    background.addRoundedRect(body, r, r);
    painter.fillPath(background, fill);
    painter.restore();
    // The corner radius doubles as the inner margin, so the returned area stays clear of the
    // rounded corners.
    return body.adjusted(r, r, -r, -r);
}

QFont TitleFont(const QFont& plotFont) {
    QFont font = plotFont;
    font.setBold(true);
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead,
    // rounded and kept at least 1: 11 px becomes 13 px.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.2);
    else
        font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * 1.2 + 0.5)));
    return font;
}

qreal DrawPlotTitle(QPainter& painter, const QRectF& area, const QString& title,
                    const QFont& plotFont, const QColor& color) {
    if (title.isEmpty()) return 0;
    const QFont font = TitleFont(plotFont);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    qreal y = area.top();
    // Every line takes one line height, even the empty line left by a trailing newline.
    for (const QString& line : title.split('\n')) {
        const QString shown = metrics.elidedText(line, Qt::ElideMiddle, area.width());
        painter.drawText(QRectF(area.left(), y, area.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
        y += metrics.height();
    }
    painter.restore();
    // The height returned is the number of lines times the line height.
    return y - area.top();
}

}  // namespace orvane
