// Ruler drawing: ticks, rotated and horizontal labels, titles, colour-bar extremes.
#include "display/qt/RulerPainter.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

// Only the bottom ruler is laid out horizontally; the left and right rulers are vertical.
RulerSide SideOf(RulerEdge edge) {
    return edge == RulerEdge::Bottom ? RulerSide::Horizontal : RulerSide::Vertical;
}

// The first pixel outside the rectangle at `position` pixels from the ruler's start (left end
// or top). A rectangle covers [left, right) × [top, bottom): the pixel left of it is left − 1.
QPointF EdgePoint(const QRectF& rect, RulerEdge edge, qreal position) {
    switch (edge) {
        case RulerEdge::Bottom:
            return {rect.left() + position, rect.bottom()};
        case RulerEdge::Left:
            return {rect.left() - 1, rect.top() + position};
        case RulerEdge::Right:
            break;
    }
    // Reached for Right. QRectF::right() is left + width, which is already the first pixel
    // outside.
    return {rect.right(), rect.top() + position};
}

// The unit vector pointing away from the rectangle at the edge.
QPointF Outward(RulerEdge edge) {
    switch (edge) {
        case RulerEdge::Bottom:
            return {0, 1};
        case RulerEdge::Left:
            return {-1, 0};
        case RulerEdge::Right:
            break;
    }
    // Reached for Right: outward is +x.
    return {1, 0};
}

}  // namespace

// Tick positions come from LinearRuler or LogRuler, with the font height as the spacing measure.
// The depth is the room the ruler needs outside the rectangle. For example, a widest label of 40
// and a title height of 15 give 44 + 19.5 + kRulerLabelOffset.
RulerLayout MeasureRuler(double lo, double hi, qreal length, RulerEdge edge, const QString& title,
                         const QFont& font, bool logarithmic) {
    RulerLayout ruler;
    ruler.edge = edge;
    ruler.lo = lo;
    ruler.hi = hi;
    ruler.length = length;
    const QFontMetricsF metrics(font);
    const double h0 = metrics.height();
    ruler.ticks = logarithmic ? LogRuler(lo, hi, length, h0, SideOf(edge))
                              : LinearRuler(lo, hi, length, h0, SideOf(edge));
    // An empty ruler returns with no label width and no title.
    if (ruler.Empty()) return ruler;
    for (const RulerTick& tick : ruler.ticks.ticks)
        if (!tick.label.empty())
            ruler.labelExtent =
                std::max(ruler.labelExtent, metrics.horizontalAdvance(ToQString(tick.label)));
    if (!title.isEmpty()) {
        // A title longer than the ruler loses its middle so that it fits the ruler's length.
        ruler.title = metrics.elidedText(title, Qt::ElideMiddle, length);
        ruler.titleHeight = metrics.height();
    }
    ruler.depth = 1.1 * ruler.labelExtent + 1.3 * ruler.titleHeight + kRulerLabelOffset;
    return ruler;
}

// Draws the ticks, then the labels, then the title. Everything happens between save and restore,
// so the caller's painter state comes back unchanged.
void DrawRuler(QPainter& painter, const RulerLayout& ruler, const QRectF& rect, const QFont& font,
               const QColor& color) {
    if (ruler.Empty()) return;
    painter.save();
    // Ticks one pixel wide on whole pixels: crisp on a screen, the same lines on paper.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Width 0 is Qt's cosmetic pen: one device pixel wide whatever the transform.
    painter.setPen(QPen(color, 0));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const qreal h = metrics.height();
    const QPointF out = Outward(ruler.edge);
    for (const RulerTick& tick : ruler.ticks.ticks) {
        // A tick of length n covers n pixels, its first one next to the edge.
        const QPointF at = EdgePoint(rect, ruler.edge, tick.position);
        // A tick of length 1 is a single point on the edge pixel; length 5 runs 4 units outward.
        painter.drawLine(QLineF(at, at + out * (tick.length - 1)));
    }
    for (const RulerTick& tick : ruler.ticks.ticks) {
        if (tick.label.empty()) continue;
        const QString label = ToQString(tick.label);
        const qreal w = metrics.horizontalAdvance(label);
        // The anchor is the tick's place on the edge line; each case below offsets the label from
        // it by kRulerLabelOffset.
        const QPointF at(
            ruler.edge == RulerEdge::Bottom ? rect.left() + tick.position
            : ruler.edge == RulerEdge::Left ? rect.left()
                                            : rect.right(),
            ruler.edge == RulerEdge::Bottom ? rect.bottom() : rect.top() + tick.position);
        switch (ruler.edge) {
            case RulerEdge::Bottom:
                // Reading upwards, its end towards the picture.
                painter.save();
                painter.translate(at.x(), at.y() + kRulerLabelOffset);
                painter.rotate(-90);
                // After rotate(−90), local −x points down the page, so the rectangle spanning
                // −w..0 puts the label's end at the anchor and its start farther out.
                painter.drawText(QRectF(-w, -h / 2, w, h), Qt::AlignRight | Qt::AlignVCenter,
                                 label);
                painter.restore();
                break;
            case RulerEdge::Left:
                // Right-aligned so that every label ends the same distance left of the edge,
                // centred on its tick.
                painter.drawText(QRectF(at.x() - kRulerLabelOffset - w, at.y() - h / 2, w, h),
                                 Qt::AlignRight | Qt::AlignVCenter, label);
                break;
            case RulerEdge::Right:
                painter.drawText(QRectF(at.x() + kRulerLabelOffset, at.y() - h / 2, w, h),
                                 Qt::AlignLeft | Qt::AlignVCenter, label);
                break;
        }
    }
    if (!ruler.title.isEmpty()) {
        const qreal offset = ruler.TitleOffset();
        const qreal th = ruler.titleHeight;
        painter.save();
        switch (ruler.edge) {
            case RulerEdge::Bottom:
                painter.drawText(QRectF(rect.left(), rect.bottom() + offset, ruler.length, th),
                                 Qt::AlignHCenter | Qt::AlignTop, ruler.title);
                break;
            case RulerEdge::Left:
                // After the rotation, local +y points right on the page, so the title band runs
                // from offset + th left of the edge to offset left of it, reading upwards and
                // centred along the ruler.
                painter.translate(rect.left() - offset - th, rect.top() + ruler.length / 2);
                painter.rotate(-90);
                painter.drawText(QRectF(-ruler.length / 2, 0, ruler.length, th),
                                 Qt::AlignHCenter | Qt::AlignTop, ruler.title);
                break;
            case RulerEdge::Right:
                // Same rotation as for the left edge: the band starts offset right of the edge and
                // is th wide.
                painter.translate(rect.right() + offset, rect.top() + ruler.length / 2);
                painter.rotate(-90);
                painter.drawText(QRectF(-ruler.length / 2, 0, ruler.length, th),
                                 Qt::AlignHCenter | Qt::AlignTop, ruler.title);
                break;
        }
        painter.restore();
    }
    painter.restore();
}

// Zero when ColorBarExtremeLabels gives no extremes. With a line height of 12 the margin is 20.
qreal ColorBarExtremesMargin(const RulerLayout& zRuler, const QFont& font) {
    const QFontMetricsF metrics(font);
    const auto extremes =
        ColorBarExtremeLabels(zRuler.ticks, zRuler.lo, zRuler.hi, zRuler.length, metrics.height());
    // Half a line clear of a label centred on a tick at the bar's end, then the line itself.
    return extremes ? 1.5 * metrics.height() + 2 : 0;
}

ColorBarExtremePlaces PlaceColorBarExtremes(const RulerLayout& zRuler, const QRectF& bar,
                                            const QFont& font) {
    ColorBarExtremePlaces places;
    const QFontMetricsF metrics(font);
    const auto extremes =
        ColorBarExtremeLabels(zRuler.ticks, zRuler.lo, zRuler.hi, zRuler.length, metrics.height());
    if (!extremes) return places;
    const qreal h = metrics.height();
    places.top = ToQString(extremes->top);
    places.bottom = ToQString(extremes->bottom);
    // The top label's bottom sits half a line plus one pixel above the bar; the bottom label's top
    // sits the same distance below it.
    places.topRect =
        QRectF(bar.left(), bar.top() - h / 2 - 1 - h, metrics.horizontalAdvance(places.top), h);
    places.bottomRect =
        QRectF(bar.left(), bar.bottom() + h / 2 + 1, metrics.horizontalAdvance(places.bottom), h);
    return places;
}

void DrawColorBarExtremes(QPainter& painter, const ColorBarExtremePlaces& places, const QFont& font,
                          const QColor& color) {
    // When only one text is empty, drawing it paints nothing, so the other text still shows.
    if (places.top.isEmpty() && places.bottom.isEmpty()) return;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(places.topRect, Qt::AlignLeft | Qt::AlignVCenter, places.top);
    painter.drawText(places.bottomRect, Qt::AlignLeft | Qt::AlignVCenter, places.bottom);
    painter.restore();
}

}  // namespace orvane
