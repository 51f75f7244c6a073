// Painting and mouse handling of the palette editor's gradient bar.
#include "display/qt/GradientBar.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>

#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

constexpr int kMarkerWidth = 14;  // the zone of the markers on each side of the bar
constexpr int kMarkerHalf = 6;    // half the height of a marker, also its vertical hit range
constexpr int kBarGap = 3;        // between the markers and the bar
constexpr int kTableSize = 256;   // entries of the display palette

}  // namespace

GradientBar::GradientBar(CGradient& gradient, QWidget* parent)
    : QWidget(parent), gradient_(gradient) {
    // Strong focus lets the bar get focus by tab or click, so the Delete key reaches
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

int GradientBar::YOf(int32_t position) const {
    // This maps a gradient position to a widget row for the current height. PositionAt does the
    // reverse.
    return GradientBarY(position, gradient_.Range(), height());
}

int32_t GradientBar::PositionAt(int y) const {
    // Clamping pins a drag that goes past either end of the bar to position 0 or to the range.
    return std::clamp(GradientBarPosition(y, gradient_.Range(), height()), 0, gradient_.Range());
}

QRect GradientBar::BarRect() const {
    const int left = kMarkerWidth + kBarGap;
    const int right = width() - kMarkerWidth - kBarGap;
    // The bar fills the space between the two marker zones and their gaps. It runs from the row of
    // position 0 to the row of the range. QRect's corner form includes the bottom-right pixel, so
    // `right - 1` keeps the bar off the right gap.
    return QRect(QPoint(left, YOf(0)), QPoint(right - 1, YOf(gradient_.Range())));
}

QPoint GradientBar::MarkerCentre(int index) const {
    const int leftZone = kMarkerWidth / 2;
    const int rightZone = width() - kMarkerWidth / 2 - 1;
    // The start and end markers sit in the left zone at the bar's top and bottom rows. User pegs
    // sit in the right zone at their own rows. Any other index gives (-1, -1).
    if (index == kStartPeg) return {leftZone, YOf(0)};
    if (index == kEndPeg) return {leftZone, YOf(gradient_.Range())};
    if (index >= 0 && index < gradient_.PegCount())
        return {rightZone, YOf(gradient_.PegAt(index).position)};
    return {-1, -1};
}

int GradientBar::PegAt(QPoint point) const {
    const QRect bar = BarRect();
    // Left of the bar only the start and end markers can be hit. Start is tested first, so it wins
    // where the two overlap on a very short bar. Points over the bar or its gaps hit nothing.
    if (point.x() < bar.left() - kBarGap + 1) {
        for (int special : {kStartPeg, kEndPeg})
            if (std::abs(point.y() - MarkerCentre(special).y()) <= kMarkerHalf) return special;
        return kNoPeg;
    }
    if (point.x() <= bar.right() + kBarGap - 1) return kNoPeg;
    // Of overlapping markers the nearest wins; the selected one first among equals, so that a
    // peg dragged onto another can be picked up again.
    int best = kNoPeg;
    // Starting one beyond the hit range means only markers within kMarkerHalf rows can win. For
    // example, with pegs 0 and 1 at rows 100 and 104, a click at row 102 is 2 rows from each. Peg
    // 0 wins unless peg 1 is selected.
    int bestDistance = kMarkerHalf + 1;
    for (int i = 0; i < gradient_.PegCount(); ++i) {
        const int distance = std::abs(point.y() - MarkerCentre(i).y());
        if (distance < bestDistance || (distance == bestDistance && i == selection_)) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void GradientBar::SetSelection(int index) {
    // Any index the gradient does not have becomes kNoPeg. Setting an invalid index when nothing
    // is selected therefore emits nothing.
    if (index != kStartPeg && index != kEndPeg && (index < 0 || index >= gradient_.PegCount()))
        index = kNoPeg;
    if (index == selection_) return;
    selection_ = index;
    update();
    emit selectionChanged(selection_);
}

bool GradientBar::DeleteSelected() {
    // Only a non-negative selection is passed to DeletePeg. If the gradient refuses the delete,
    // the selection is left as it was.
    if (selection_ < 0 || !gradient_.DeletePeg(selection_)) return false;
    const int next = SelectionAfterDelete(selection_);
    selection_ = kNoPeg;  // so that the new selection is announced even at the same index
    SetSelection(next);
    // SetSelection returns early when next is kNoPeg, so this repaint is still needed to remove
    // the deleted marker.
    update();
    emit gradientChanged();
    return true;
}

void GradientBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect bar = BarRect();
    // FillTable gives 3 bytes per entry in blue, green, red order, and the loop swaps them into
    // qRgb's red, green, blue. drawImage then stretches the one-pixel-wide strip over the whole
    // bar rectangle.
    const std::vector<uint8_t> table = gradient_.FillTable(kTableSize);
    QImage strip(1, kTableSize, QImage::Format_RGB32);
    for (int i = 0; i < kTableSize; ++i) {
        const uint8_t* bgr = &table[static_cast<size_t>(i) * 3];
        strip.setPixel(0, i, qRgb(bgr[2], bgr[1], bgr[0]));
    }
    painter.drawImage(bar, strip);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(bar.adjusted(0, 0, -1, 0));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    painter.setRenderHint(QPainter::Antialiasing);
    // The start and end markers point right, toward the bar. User pegs, drawn in the right zone,
    // point left.
    DrawMarker(painter, MarkerCentre(kStartPeg), false, gradient_.StartColor(),
               selection_ == kStartPeg);
    DrawMarker(painter, MarkerCentre(kEndPeg), false, gradient_.EndColor(), selection_ == kEndPeg);
    // The selected marker last, so that it stays visible on top of others.
    for (int i = 0; i < gradient_.PegCount(); ++i)
        if (i != selection_)
            DrawMarker(painter, MarkerCentre(i), true, gradient_.PegAt(i).color, false);
    // Only a selected user peg is drawn again here. A selected start or end marker already got its
    // highlight in the calls above.
    if (selection_ >= 0)
        DrawMarker(painter, MarkerCentre(selection_), true, gradient_.PegAt(selection_).color,
                   true);
}

void GradientBar::DrawMarker(QPainter& painter, QPoint centre, bool pointsLeft, ColorValue color,
                             bool selected) const {
    // The tip and back lie 6.5 pixels each side of the centre, and the +0.5 offsets put the
    // vertices on pixel centres for antialiasing. For example, with centre.x 7 and pointsLeft
    // true, the tip is at 0.5 and the back at 13.5.
    const qreal half = kMarkerWidth / 2.0 - 0.5;
    const qreal tip = pointsLeft ? centre.x() - half : centre.x() + half;
    const qreal back = pointsLeft ? centre.x() + half : centre.x() - half;
    QPainterPath marker;
    marker.moveTo(tip, centre.y() + 0.5);
    marker.lineTo(back, centre.y() - kMarkerHalf + 0.5);
    marker.lineTo(back, centre.y() + kMarkerHalf + 0.5);
    marker.closeSubpath();
    painter.setBrush(ToQColor(color));
    painter.setPen(selected ? QPen(palette().color(QPalette::Highlight), 2.5)
                            : QPen(palette().color(QPalette::WindowText), 1));
    painter.drawPath(marker);
}

void GradientBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const int hit = PegAt(event->position().toPoint());
    SetSelection(hit);
    // Only a non-negative hit, which is a user peg, starts a drag. The start and end markers can
    // be selected but not moved.
    dragging_ = hit >= 0;
}

void GradientBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton) || selection_ < 0) return;
    const CPeg peg = gradient_.PegAt(selection_);
    const int32_t position = PositionAt(event->position().toPoint().y());
    // A move that lands on the same position skips the repaint and the gradientChanged signal.
    if (position == peg.position) return;
    // The selection takes whatever index UpdatePeg returns. No selectionChanged is emitted for
    // this change.
    selection_ = gradient_.UpdatePeg(selection_, peg.color, position);
    update();
    emit gradientChanged();
}

void GradientBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void GradientBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    // A double click on a marker does nothing. Anywhere else, including over the bar, adds a peg
    // at that position with the colour the gradient already has there.
    if (PegAt(point) != kNoPeg) return;
    const int32_t position = PositionAt(point.y());
    const int index = gradient_.AddPeg(gradient_.ColorAt(position), position);
    // Resetting first makes SetSelection announce the new index even when it equals the old one.
    selection_ = kNoPeg;
    SetSelection(index);
    emit gradientChanged();
}

void GradientBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && selection_ >= 0) {
        DeleteSelected();
        return;
    }
    // Keys other than Delete with a user peg selected go to QWidget, so they can reach the parent.
    QWidget::keyPressEvent(event);
}

}  // namespace orvane
