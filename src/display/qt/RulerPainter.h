// Drawing the rulers of the plots: ticks pointing away from the picture, labels 12 pixels
// beyond its edge, the axis title beyond the labels, and the exact extremes of the colour bar.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

#include "display/Ruler.h"

class QPainter;

namespace orvane {

// The edge of a rectangle (a picture or a colour bar) a ruler runs along. Bottom rulers are
// horizontal, with labels rotated to read upwards; Left and Right rulers are vertical, with
// horizontal labels (a Right ruler is the colour bar's).
enum class RulerEdge { Bottom, Left, Right };

// Distance from the rectangle's edge to the labels, in pixels.
inline constexpr qreal kRulerLabelOffset = 12;

// A ruler measured for one length: its ticks and the room it takes beyond the edge.
struct RulerLayout {
    RulerEdge edge = RulerEdge::Bottom;
    double lo = 0.0, hi = 0.0;
    qreal length = 0;
    RulerTicks ticks;
    QString title;          // the unit label, shortened in the middle to the ruler's length
    qreal labelExtent = 0;  // the largest label extent away from the edge
    qreal titleHeight = 0;  // 0 without a title
    // 1.1 × labelExtent + 1.3 × titleHeight + 12; 0 when the ruler has no room for a label
    // (capacity 0), which then draws nothing.
    qreal depth = 0;

    bool Empty() const { return ticks.capacity == 0; }
    // Pixels from the edge to the nearest side of the axis title.
    qreal TitleOffset() const { return 1.1 * labelExtent + kRulerLabelOffset; }
};

// The linear (or, with `logarithmic`, logarithmic) ruler of [lo, hi] along `length` pixels, its
// labels in `font`. h0, the label height the ticks are spaced by, is the font's line height.
RulerLayout MeasureRuler(double lo, double hi, qreal length, RulerEdge edge, const QString& title,
                         const QFont& font, bool logarithmic = false);

// Draws the ruler along `edge` of `rect` (whose side there must be `ruler.length` long): 10- and
// 5-pixel ticks outward from the edge, labels centred on their ticks, the title centred along
// the ruler.
void DrawRuler(QPainter& painter, const RulerLayout& ruler, const QRectF& rect, const QFont& font,
               const QColor& color);

// Where the colour bar's exact extremes go: the top value above the bar, the bottom one below
// it, each clear of the ruler labels at the bar's ends. Empty rectangles when the ruler writes
// no extremes (ColorBarExtremeLabels).
struct ColorBarExtremePlaces {
    QString top, bottom;
    QRectF topRect, bottomRect;
};
ColorBarExtremePlaces PlaceColorBarExtremes(const RulerLayout& zRuler, const QRectF& bar,
                                            const QFont& font);
// The room the extremes take above and below the bar (0 when none are written).
qreal ColorBarExtremesMargin(const RulerLayout& zRuler, const QFont& font);
void DrawColorBarExtremes(QPainter& painter, const ColorBarExtremePlaces& places, const QFont& font,
                          const QColor& color);

}  // namespace orvane
