// The vertical gradient bar of the palette editor: the custom gradient from position 0 at the
// top to its range at the bottom, a marker per user peg on the right and the fixed start and
// end markers on the left. Clicking a marker selects its peg, dragging a user peg moves it,
// double-clicking away from the markers adds a peg, Delete removes the selected user peg.
#pragma once

#include <QWidget>

#include "display/Gradient.h"

namespace orvane {

class GradientBar : public QWidget {
    Q_OBJECT
public:
    // Edits `gradient` in place; it must outlive the bar (the editor dialog owns both).
    explicit GradientBar(CGradient& gradient, QWidget* parent = nullptr);

    // kNoPeg, kStartPeg, kEndPeg or the index of a user peg.
    int Selection() const { return selection_; }
    // Selects a peg (an index the gradient does not have selects nothing); emits
    // selectionChanged when the selection changes.
    void SetSelection(int index);
    // Removes the selected user peg; the previous peg, or the start peg when there is none
    // before it, becomes the selection. False when no user peg is selected.
    bool DeleteSelected();

    // Widget geometry: the bar, and the centre of the marker of a peg (user, start or end).
    QRect BarRect() const;
    QPoint MarkerCentre(int index) const;
    // The peg whose marker lies under a point, or kNoPeg.
    int PegAt(QPoint point) const;

    QSize sizeHint() const override { return {96, 320}; }
    QSize minimumSizeHint() const override { return {96, 120}; }

signals:
    void selectionChanged(int index);
    // A peg was moved, added or deleted (the selection may have moved with it).
    void gradientChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int YOf(int32_t position) const;
    // The position under a pixel row, within 0 … range.
    int32_t PositionAt(int y) const;
    void DrawMarker(QPainter& painter, QPoint centre, bool pointsLeft, ColorValue color,
                    bool selected) const;

    CGradient& gradient_;
    int selection_ = kNoPeg;
    bool dragging_ = false;
};

}  // namespace orvane
