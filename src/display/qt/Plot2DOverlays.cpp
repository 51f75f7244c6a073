// Fiducials, coordinate axes, mask and path overlays, box plot, overview and notes of the 2D
// plots.
#include "display/qt/Plot2DOverlays.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <climits>
#include <cmath>

#include "display/Ruler.h"
#include "display/qt/QtConvert.h"
#include "geometry/Mask.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathList.h"
#include "geometry/PathPoints.h"

namespace orvane {
namespace {

// This is half the side of a handle square (6 × 6 pixels). The picture rectangle is also grown by
// this amount plus one, so handles just outside it still show.
constexpr double kHandleReach = 3.0;
// The most samples an arc's outline takes (a degree each, up to this many turns' worth).
constexpr int kMaxArcSamples = 36000;

QPointF Mapped(const QTransform& toPicture, XYPoint p) {
    return toPicture.map(QPointF(p.x, p.y));
}

// Handles outside the grown picture are skipped. A handle on the same pixel as the previous drawn
// one is drawn once; only neighbours are compared. Each square is centred on its pixel's centre: a
// handle mapped to (10.7, 4.2) lies on pixel (10, 4) and gets the square from (7.5, 1.5), 6 wide.
void DrawHandles(QPainter& painter, const std::vector<XYPoint>& handles,
                 const QTransform& toPicture, const QRectF& picture) {
    const QRectF reach =
        picture.adjusted(-kHandleReach - 1, -kHandleReach - 1, kHandleReach + 1, kHandleReach + 1);
    std::vector<QRectF> squares;
    QPoint last(INT_MIN, INT_MIN);
    for (const XYPoint& h : handles) {
        const QPointF at = Mapped(toPicture, h);
        if (!reach.contains(at)) continue;
        const QPoint pixel(static_cast<int>(std::floor(at.x())),
                           static_cast<int>(std::floor(at.y())));
        if (pixel == last) continue;
        last = pixel;
        squares.emplace_back(pixel.x() + 0.5 - kHandleReach, pixel.y() + 0.5 - kHandleReach,
                             2 * kHandleReach, 2 * kHandleReach);
    }
    if (!squares.empty()) painter.drawRects(squares.data(), static_cast<int>(squares.size()));
}

// The polyline through `points` (painter coordinates), with arrowheads at both ends in the
// direction of travel.
void DrawTravel(QPainter& painter, const std::vector<QPointF>& points) {
    // With fewer than two points no line and no arrowheads are drawn.
    if (points.size() < 2) return;
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    // The direction at each end from the nearest point that lies apart from it.
    for (size_t i = 1; i < points.size(); ++i)
        if (QLineF(points[0], points[i]).length() >= 1) {
            DrawArrowhead(painter, points[0], points[i] - points[0]);
            break;
        }
    // The loop walks back from the second-to-last point, so the end arrow points along the last
    // distinct stretch of travel.
    for (size_t i = points.size() - 1; i-- > 0;)
        if (QLineF(points[i], points.back()).length() >= 1) {
            DrawArrowhead(painter, points.back(), points.back() - points[i]);
            break;
        }
}

// This returns steps + 1 points at evenly spaced parameters from 0 to 1, both ends included. The
// callers pass at least 16 steps.
std::vector<QPointF> SampledPath(const IPath& path, const QTransform& toPicture, int steps) {
    std::vector<QPointF> points;
    points.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i)
        points.push_back(Mapped(toPicture, path.PointAt(static_cast<double>(i) / steps)));
    return points;
}

}  // namespace

// Two strokes of `length` leave `tip`, each turned 45° from the reversed direction. For `along`
// (1, 0), `back` is (−1, 0), giving the strokes (−0.71, −0.71) and (−0.71, 0.71). A zero or NaN
// direction fails `norm > 0` and draws nothing.
void DrawArrowhead(QPainter& painter, const QPointF& tip, const QPointF& along, double length) {
    const double norm = std::hypot(along.x(), along.y());
    if (!(norm > 0)) return;
    const QPointF back(-along.x() / norm, -along.y() / norm);
    const double c = std::cos(M_PI / 4), s = std::sin(M_PI / 4);
    const QPointF left(back.x() * c - back.y() * s, back.x() * s + back.y() * c);
    const QPointF right(back.x() * c + back.y() * s, -back.x() * s + back.y() * c);
    painter.drawLine(QLineF(tip, tip + left * length));
    painter.drawLine(QLineF(tip, tip + right * length));
}

void DrawMaskOutlines(QPainter& painter, const CMask& mask, const QTransform& toPicture,
                      const QRectF& picture) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // Circles and ellipses are built in data units, and other primitives with at least two handles
    // become a closed polygon through them. Each outline is then mapped into the picture. Handles
    // are drawn for every primitive, even one without an outline.
    for (const auto& primitive : mask.Primitives()) {
        QPainterPath outline;
        if (const auto* circle = dynamic_cast<const CMaskCircle*>(primitive.get())) {
            outline.addEllipse(QPointF(circle->Center.x, circle->Center.y), circle->Radius,
                               circle->Radius);
        } else if (const auto* ellipse = dynamic_cast<const CMaskEllipse*>(primitive.get())) {
            // Four cubic arcs about the centre, turned by the major angle.
            QPainterPath own;
            // The ellipse is built about the origin with the absolute minor value, then turned by
            // `majorAngle` and moved to the centre, still in data units.
            own.addEllipse(QPointF(0, 0), ellipse->semiMajor, std::fabs(ellipse->Minor));
            QTransform place;
            place.translate(ellipse->Center.x, ellipse->Center.y);
            place.rotateRadians(ellipse->majorAngle);
            outline = place.map(own);
        } else if (primitive->handles.size() >= 2) {
            QPolygonF polygon;
            for (const XYPoint& v : primitive->handles) polygon << QPointF(v.x, v.y);
            outline.addPolygon(polygon);
            outline.closeSubpath();
        }
        if (!outline.isEmpty()) painter.drawPath(toPicture.map(outline));
        DrawHandles(painter, primitive->handles, toPicture, picture);
    }
    painter.restore();
}

void DrawPaths(QPainter& painter, const CPathList& paths, const QTransform& toPicture,
               const QRectF& picture) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    for (const auto& path : paths.Paths()) {
        if (const auto* arc = dynamic_cast<const CPathArc*>(path.get())) {
            // There is one sample per degree of the arc's total angle, rounded up and held between
            // 16 and kMaxArcSamples. A 90.2° arc takes 91 steps, and a 5° arc takes 16.
            const double degrees = arc->TotalAngle() * 180.0 / M_PI;
            const int steps = std::clamp(static_cast<int>(std::ceil(degrees)), 16, kMaxArcSamples);
            DrawTravel(painter, SampledPath(*arc, toPicture, steps));
        } else if (const auto* eccentric = dynamic_cast<const CPathEccentric*>(path.get())) {
            // An eccentric path takes 1000 samples when `full_turns` is non-zero, else 100.
            DrawTravel(painter,
                       SampledPath(*eccentric, toPicture, eccentric->full_turns ? 1000 : 100));
        } else {
            // Any other path is drawn as straight stretches between its handles.
            std::vector<QPointF> points;
            points.reserve(path->handles.size());
            for (const XYPoint& p : path->handles) points.push_back(Mapped(toPicture, p));
            DrawTravel(painter, points);
        }
        DrawHandles(painter, path->handles, toPicture, picture);
    }
    painter.restore();
}

// The start is marked by a circle of radius 2.5 and the end by a 5 × 5 square, so the direction of
// the segment can be read.
void DrawSegment(QPainter& painter, const QPointF& start, const QPointF& end) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QLineF(start, end));
    painter.drawEllipse(start, 2.5, 2.5);
    painter.drawRect(QRectF(end.x() - 2.5, end.y() - 2.5, 5, 5));
    painter.restore();
}

// When `invert` is set, the figures are drawn in white onto a transparent layer the size of the
// picture's aligned rectangle. The layer is then composed with the Difference mode: white pixels
// invert what lies beneath, and transparent ones leave it unchanged. Otherwise the figures are
// drawn in white directly. Either way they are clipped to the picture, and an empty picture or a
// layer that cannot be allocated draws nothing.
void DrawPictureOverlay(QPainter& painter, const QRectF& picture, bool invert,
                        const std::function<void(QPainter&)>& figures) {
    if (picture.isEmpty()) return;
    const QPen white(Qt::white, 0);
    if (invert) {
        const QRect whole = picture.toAlignedRect();
        QImage layer(whole.size(), QImage::Format_ARGB32_Premultiplied);
        if (layer.isNull()) return;
        layer.fill(Qt::transparent);
        {
            QPainter figuresPainter(&layer);
            // The shift lets `figures` use the same coordinates as the outer painter.
            figuresPainter.translate(-whole.topLeft());
            figuresPainter.setPen(white);
            figuresPainter.setFont(painter.font());
            figures(figuresPainter);
        }
        painter.save();
        painter.setClipRect(picture, Qt::IntersectClip);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.drawImage(whole.topLeft(), layer);
        painter.restore();
        return;
    }
    painter.save();
    painter.setClipRect(picture, Qt::IntersectClip);
    painter.setPen(white);
    painter.setBrush(Qt::NoBrush);
    figures(painter);
    painter.restore();
}

QString FiducialText(int number, const std::string& name, bool withNumber, bool withName) {
    if (withNumber && withName) return QString::number(number) + ' ' + ToQString(name);
    if (withNumber) return QString::number(number);
    if (withName) return ToQString(name);
    return {};
}

// Labels are drawn at 90% of the style's font size; a pixel size stays at least 1, so 11 px
// becomes 10. Groups without a label entry are shown unnamed and are never hidden. Points are
// numbered from 1 within their group. The count returned includes every cross drawn inside the
// picture, whether labelled or not.
int DrawFiducials(QPainter& painter, const ICoordinateData& data, const QTransform& toPicture,
                  const QRectF& picture, const FiducialStyle& style) {
    const std::vector<XYPointSet>& groups = data.FiducialGroups();
    const std::vector<FiducialLabel>& labels = data.FiducialLabels();
    QFont font = style.font;
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * 0.9))));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.9);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    int drawn = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        const bool hidden = g < labels.size() && labels[g].hidden;
        if (hidden && !style.showHidden) continue;
        const std::string name = g < labels.size() ? labels[g].name : std::string();
        for (size_t i = 0; i < groups[g].size(); ++i) {
            const XYPoint p = groups[g][i];
            // On the nearest pixel, so that the cross is one pixel wide and centred on it.
            const QPointF at = toPicture.map(QPointF(p.x, p.y)).toPoint();
            if (!picture.contains(at)) continue;
            ++drawn;
            painter.drawLine(QLineF(at.x() - 5, at.y(), at.x() + 5, at.y()));
            painter.drawLine(QLineF(at.x(), at.y() - 5, at.x(), at.y() + 5));
            painter.drawEllipse(at, 2.5, 2.5);
            const QString text =
                FiducialText(static_cast<int>(i) + 1, name, style.number, style.label);
            if (text.isEmpty()) continue;
            // The label starts 8 pixels right of the cross and is centred on it vertically.
            const qreal h = metrics.height();
            painter.drawText(
                QRectF(at.x() + 8, at.y() - h / 2, metrics.horizontalAdvance(text) + 1, h),
                Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    painter.restore();
    return drawn;
}

// The axes cross the whole picture through `origin`. The arrowheads are 10 pixels long and spread
// 4 pixels to each side, at the right and top ends.
void DrawCoordinateAxes(QPainter& painter, const QPointF& origin, const QRectF& picture) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The last pixel column and row inside the picture carry the arrowheads.
    const qreal right = picture.right() - 1, top = picture.top();
    const qreal y = origin.y(), x = origin.x();
    painter.drawLine(QLineF(picture.left(), y, right, y));
    painter.drawLine(QLineF(right, y, right - 10, y - 4));
    painter.drawLine(QLineF(right, y, right - 10, y + 4));
    painter.drawLine(QLineF(x, picture.bottom() - 1, x, top));
    painter.drawLine(QLineF(x, top, x - 4, top + 10));
    painter.drawLine(QLineF(x, top, x + 4, top + 10));
    painter.restore();
}

// `y` maps `zMax` to the bar's top and `zMin` to its bottom. For a bar with top 0, height 100 and
// range 0 to 10, the value 7.5 lands at 25. An empty bar, or a range that is equal or NaN, draws
// nothing.
void DrawBoxPlot(QPainter& painter, const QRectF& bar, const BoxPlotValues& box, double zMin,
                 double zMax) {
    if (bar.isEmpty() || !(zMax != zMin)) return;
    auto y = [&](double v) { return bar.top() + (zMax - v) / (zMax - zMin) * bar.height(); };
    const qreal w = bar.width(), left = bar.left(), mid = bar.center().x();
    const qreal boxLeft = left + w / 5, boxRight = left + 4 * w / 5;
    const qreal tickLeft = left + 2 * w / 5, tickRight = left + 3 * w / 5;
    std::vector<QLineF> solid = {
        // The box, crossed at the mean.
        {boxLeft, y(box.p75), boxRight, y(box.p75)},
        {boxLeft, y(box.p25), boxRight, y(box.p25)},
        {boxLeft, y(box.p75), boxLeft, y(box.p25)},
        {boxRight, y(box.p75), boxRight, y(box.p25)},
        {boxLeft, y(box.mean), boxRight, y(box.mean)},
        // Whiskers from the middle of the box's edges, with end ticks.
        {mid, y(box.p75), mid, y(box.p95)},
        {tickLeft, y(box.p95), tickRight, y(box.p95)},
        {mid, y(box.p25), mid, y(box.p5)},
        {tickLeft, y(box.p5), tickRight, y(box.p5)},
        // The median in three dashes across the bar.
        {left, y(box.median), left + w / 5, y(box.median)},
        {left + 2 * w / 5, y(box.median), left + 3 * w / 5, y(box.median)},
        {left + 4 * w / 5, y(box.median), left + w, y(box.median)},
    };
    // The two circles mark mean ± rms on the middle line, each with a radius of a tenth of the bar
    // width.
    const qreal radius = w / 10;
    const QPointF upper(mid, y(box.mean + box.rms)), lower(mid, y(box.mean - box.rms));
    painter.save();
    painter.setClipRect(bar, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // Everything is drawn first as a 3-pixel white stroke, then as a 1-pixel black one on top, so
    // it stays visible over any colour.
    for (const QColor& color : {QColor(Qt::white), QColor(Qt::black)}) {
        painter.setPen(QPen(color, color == Qt::white ? 3.0 : 1.0, Qt::SolidLine, Qt::FlatCap));
        painter.drawLines(solid.data(), static_cast<int>(solid.size()));
        painter.drawEllipse(upper, radius, radius);
        painter.drawEllipse(lower, radius, radius);
    }
    painter.restore();
}

// The window's corners are mapped into the thumbnail through the full extent, with `yMax` at the
// top. Normalising keeps the rectangle valid when an axis runs backwards.
QRectF WindowOnOverview(const QRectF& thumbnail, const DisplayWindow& extent,
                        const DisplayWindow& window) {
    const PixelRect r{thumbnail.left(), thumbnail.top(), thumbnail.width(), thumbnail.height()};
    const double left = DataToPixelX(window.xMin, extent.xMin, extent.xMax, r);
    const double right = DataToPixelX(window.xMax, extent.xMin, extent.xMax, r);
    const double top = DataToPixelY(window.yMax, extent.yMin, extent.yMax, r);
    const double bottom = DataToPixelY(window.yMin, extent.yMin, extent.yMax, r);
    return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
}

// The thumbnail is fitted to the aspect inside `corner`, snapped to whole pixels and clipped to
// the corner. The rectangle where it was drawn is returned, or an empty one when nothing was drawn
// (no image, a corner under 4 pixels, or an empty extent).
QRectF DrawOverview(QPainter& painter, const QRectF& corner, const QImage& overview, double aspectX,
                    double aspectY, const DisplayWindow& extent, const DisplayWindow& window) {
    if (overview.isNull() || corner.width() < 4 || corner.height() < 4) return {};
    if (!(extent.Width() > 0) || !(extent.Height() > 0)) return {};
    const PixelRect fitted =
        FitAspect(aspectX, aspectY, {corner.left(), corner.top(), corner.width(), corner.height()});
    const QRectF thumb = QRectF(fitted.left, fitted.top, fitted.width, fitted.height)
                             .toAlignedRect()
                             .toRectF()
                             .intersected(corner.toAlignedRect().toRectF());
    if (thumb.isEmpty()) return {};
    painter.save();
    painter.setClipRect(corner, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(thumb, overview);
    // The outline on the thumbnail's own pixels (inclusive pixel coordinates): a window beyond
    // the extent (zoomed out) is outlined along the thumbnail's border.
    const QRect outline =
        WindowOnOverview(thumb, extent, window).toRect().intersected(thumb.toRect());
    if (!outline.isEmpty()) {
        const int l = outline.left(), t = outline.top(), r = outline.right(), b = outline.bottom();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::red, 0));
        const QLine sides[4] = {{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}};
        painter.drawLines(sides, 4);
        painter.setPen(QPen(Qt::white, 0));
        // The corner marks run a fifth of each side, at least one pixel; an outline 23 pixels wide
        // gets marks 4 long.
        const int ax = std::max(1, outline.width() / 5), ay = std::max(1, outline.height() / 5);
        const QLine marks[8] = {{l, t, l + ax, t}, {l, t, l, t + ay}, {r, t, r - ax, t},
                                {r, t, r, t + ay}, {r, b, r - ax, b}, {r, b, r, b - ay},
                                {l, b, l + ax, b}, {l, b, l, b - ay}};
        painter.drawLines(marks, 8);
    }
    painter.restore();
    return thumb;
}

QString NotesText(const std::string& notes) {
    QString text = QStringLiteral("Notes: \n") + ToQString(notes);
    // Carriage returns are dropped, so a CR LF pair breaks the line once.
    text.remove('\r');
    return text;
}

void DrawNotes(QPainter& painter, const QRectF& area, const QString& notes, const QFont& font,
               const QColor& color) {
    // The notes are inset 8 pixels on each side, and an area too small for that inset draws
    // nothing.
    const QRectF inner = area.adjusted(8, 8, -8, -8);
    if (inner.isEmpty()) return;
    // Words wrap at blanks; a word longer than the line (a path, an identifier) wraps anywhere.
    // Only whole lines are drawn: the notes end with the last line that fits.
    QString text = notes;
    // QTextLayout does not break at '\n', so each one becomes a line separator, which it does
    // break at.
    text.replace('\n', QChar::LineSeparator);
    QTextLayout layout(text, font, painter.device());
    QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    qreal height = 0;
    int shown = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(inner.width());
        line.setPosition(QPointF(0, height));
        // The first line that would overflow the area ends the count. Only the lines counted
        // before it are drawn.
        if (height + line.height() > inner.height()) break;
        height += line.height();
        ++shown;
    }
    layout.endLayout();
    painter.save();
    painter.setClipRect(inner, Qt::IntersectClip);
    painter.setPen(color);
    for (int i = 0; i < shown; ++i) layout.lineAt(i).draw(&painter, inner.topLeft());
    painter.restore();
}

}  // namespace orvane
