// The layout and painting of the line plot.
#include "display/qt/LinePlotPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/Surface.h"
#include "display/Contrast.h"
#include "display/qt/Plot2DOverlays.h"
#include "display/qt/PlotColors.h"
#include "display/qt/QtConvert.h"
#include "display/qt/RulerPainter.h"

namespace orvane {
namespace {

// Pixels between the title and the frame on its left, top and right, and again between the title's
// last line and what lies below it.
constexpr qreal kTitlePadding = 4;
constexpr qreal kFirstGuess = 90;    // reserved left and below before the rulers are measured
constexpr qreal kOverviewInset = 4;  // between the overview and the rulers' corner
constexpr qreal kSymbolRadius = 4;   // a diamond's corners from its point
// The legend text's distance from the plot area's right and bottom edges.
constexpr qreal kLegendInset = 5;
// The legend's sample line runs from 40 to 5 pixels left of the text, so it is 35 pixels long; the
// veil reaches 3 pixels beyond the far end.
constexpr qreal kLegendSampleFar = 40, kLegendSampleNear = 5;
// Segments are clipped this far beyond the plot area, so that a line's end is never drawn short
// and coordinates stay small whatever the values.
constexpr qreal kClipMargin = 8;

// The font and colours of one paint, resolved once by StyleOf and handed to every helper, so each
// part of the plot uses the same look.
struct Style {
    QFont font;
    QColor text;
    QColor title;
    PlotFrameStyle frame;
    LinePlotColors colors;
};

// Each option that is set wins over the palette's default. The frame comes first because the text
// and title colours depend on it, and the plot colours depend on both the frame's background and
// the text colour.
Style StyleOf(const LinePlotModel& model, const LinePlotPaintOptions& options) {
    Style style;
    style.font = ToQFont(model.font);
    style.frame = options.frameStyle ? *options.frameStyle : PlotFrameStyle::FromPalette(true);
    // The model's 3D flag overrides the flag of any frame style passed in the options.
    style.frame.draw3d = model.draw3d;
    style.text = options.textColor ? *options.textColor : PlotTextColor(model, style.frame);
    style.title = options.titleColor ? *options.titleColor : PlotTitleColor(style.frame);
    style.colors =
        options.colors ? *options.colors : LinePlotColors::For(style.frame.background, style.text);
    return style;
}

// The colour as ReadableColor adjusts it against this one background to at least
// kMinimumGraphicContrast.
QColor Visible(const QColor& colour, const QColor& background) {
    return ToQColor(
        ReadableColor(FromQColor(colour), {FromQColor(background)}, kMinimumGraphicContrast));
}

// The lines of a text kept with "\r\n" or "\n" line ends.
QStringList TextLines(const std::string& text) {
    QString shown = ToQString(text);
    // Removing every '\r' makes "a\r\nb" and "a\nb" both split into "a" and "b". An empty text
    // still yields one empty line.
    shown.remove(u'\r');
    return shown.split(u'\n');
}

// Liang–Barsky: the part of the segment a → b inside `r`; false when none is.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& r) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
    }
    // `a` is overwritten first, so both ends are computed from this copy of the original start.
    const QPointF start = a;
    if (t0 > 0.0) a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    if (t1 < 1.0) b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

// The pixel of a value pair, or nothing when it cannot be placed (invalid, or ≤ 0 on a
// logarithmic axis).
bool Place(double x, double y, const LinePlotAxes& axes, const QRectF& plot, QPointF& at) {
    // Only y is checked against the invalid marker; x values reach AxisFraction as they are.
    if (y == InvalidPixelValue) return false;
    const double fx = AxisFraction(x, axes.x, axes.xLog);
    const double fy = AxisFraction(y, axes.y, axes.yLog);
    // A non-finite fraction, as an unplaceable value gives, drops the point.
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    // Y grows downwards: fy = 0.25 on a plot with top 10 and height 200 gives y = 210 − 50 = 160.
    at = QPointF(plot.left() + fx * plot.width(), plot.bottom() - fy * plot.height());
    return true;
}

// Each run is drawn as its own polyline with a 1-pixel pen, so gaps between runs stay open.
// save/restore leaves the caller's pen and brush untouched.
void DrawPolylines(QPainter& painter, const std::vector<std::vector<QPointF>>& lines,
                   const QColor& colour) {
    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    for (const std::vector<QPointF>& line : lines)
        painter.drawPolyline(line.data(), static_cast<int>(line.size()));
    painter.restore();
}

// The lines are stacked one font height apart from the top of `area`, each centred and cut in the
// middle to the area's width. The caller sizes the area to the number of lines times that height.
void DrawTitle(QPainter& painter, const QRectF& area, const QStringList& lines,
               const Style& style) {
    const QFont font = TitleFont(style.font);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setFont(font);
    painter.setPen(style.title);
    qreal y = area.top();
    for (const QString& line : lines) {
        painter.drawText(QRectF(area.left(), y, area.width(), metrics.height()),
                         Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(line, Qt::ElideMiddle, area.width()));
        y += metrics.height();
    }
    painter.restore();
}

// The dotted grid lines across the plot area at the major ticks of both rulers.
void DrawGrid(QPainter& painter, const RulerLayout& x, const RulerLayout& y, const QRectF& plot,
              const QColor& colour) {
    painter.save();
    // Without antialiasing the dotted lines stay one pixel wide on pixel edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 0, Qt::DotLine));
    for (const RulerTick& tick : x.ticks.ticks) {
        // Only ticks of length 10 get a grid line.
        if (tick.length != 10) continue;
        const qreal at = plot.left() + tick.position;
        // Grid lines stop one pixel short of the bottom and right edges, so they stay inside the
        // outline drawn around the plot area.
        painter.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom() - 1));
    }
    for (const RulerTick& tick : y.ticks.ticks) {
        if (tick.length != 10) continue;
        const qreal at = plot.top() + tick.position;
        painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right() - 1, at));
    }
    painter.restore();
}

// An axis in the overview's terms: the decades of a logarithmic axis, the values of a linear one.
double OverviewValue(double v, bool log) {
    // On a logarithmic axis the overview maps decades linearly: 100 becomes 2.
    return log ? std::log10(v) : v;
}

// The thumbnail of the whole series in `corner`: the extent holds the data ranges and the
// windows; the windows are outlined in red with white corner marks.
QRectF DrawLineOverview(QPainter& painter, const QRectF& corner, const LinePlotModel& model,
                        const LinePlotAxes& axes, const QRectF& plot, const Style& style) {
    // A corner under 4 pixels gets no thumbnail, and the empty rectangle leaves layout.overview
    // empty.
    if (corner.width() < 4 || corner.height() < 4) return {};
    ValueRange xs = model.XDataRange(), ys = model.YAutoRange();
    // The extent covers both the data and the windows, so a window zoomed out past the data still
    // lies inside the thumbnail.
    xs = {std::min(xs.min, axes.x.min), std::max(xs.max, axes.x.max)};
    ys = {std::min(ys.min, axes.y.min), std::max(ys.max, axes.y.max)};
    // A logarithmic axis has no place for values ≤ 0: its extent starts at the window.
    if (axes.xLog && !(xs.min > 0.0)) xs.min = axes.x.min;
    if (axes.yLog && !(ys.min > 0.0)) ys.min = axes.y.min;
    const DisplayWindow extent{OverviewValue(xs.min, axes.xLog), OverviewValue(xs.max, axes.xLog),
                               OverviewValue(ys.min, axes.yLog), OverviewValue(ys.max, axes.yLog)};
    const DisplayWindow window{
        OverviewValue(axes.x.min, axes.xLog), OverviewValue(axes.x.max, axes.xLog),
        OverviewValue(axes.y.min, axes.yLog), OverviewValue(axes.y.max, axes.yLog)};
    // The negated comparisons also reject NaN extents.
    if (!(extent.Width() > 0) || !(extent.Height() > 0)) return {};
    // The thumbnail keeps the plot area's aspect ratio within the corner.
    const PixelRect fitted =
        FitAspect(plot.width(), plot.height(),
                  {corner.left(), corner.top(), corner.width(), corner.height()});
    // The fitted rectangle is snapped to whole pixels and kept inside the corner.
    const QRectF thumb = QRectF(fitted.left, fitted.top, fitted.width, fitted.height)
                             .toAlignedRect()
                             .toRectF()
                             .intersected(corner.toAlignedRect().toRectF());
    if (thumb.width() < 2 || thumb.height() < 2) return {};
    painter.save();
    painter.setClipRect(thumb, Qt::IntersectClip);
    painter.fillRect(thumb, style.colors.background);
    // These axes hold the extent in real values, not decades, because Place maps through
    // AxisFraction with the log flags itself.
    LinePlotAxes whole;
    whole.x = {xs.min, xs.max};
    whole.y = {ys.min, ys.max};
    whole.xLog = axes.xLog;
    whole.yLog = axes.yLog;
    // A grey border shows the thumbnail's extent on any background.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(128, 128, 128), 0));
    painter.drawRect(thumb.adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Here the thumbnail serves as both the plot rectangle and the clip.
    DrawPolylines(painter, SeriesPolylines(model.X(), model.Y(), whole, thumb, thumb),
                  style.colors.curve);
    // The window outline uses the decade values of `extent` and `window`, and is cut to the
    // thumbnail.
    const QRect outline =
        WindowOnOverview(thumb, extent, window).toRect().intersected(thumb.toRect());
    if (!outline.isEmpty()) {
        // QRect's right() and bottom() are the last pixels inside, so the red sides lie on the
        // outline's own border pixels.
        const int l = outline.left(), t = outline.top(), r = outline.right(), b = outline.bottom();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::red, 0));
        const QLine sides[4] = {{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}};
        painter.drawLines(sides, 4);
        painter.setPen(QPen(Qt::white, 0));
        // Each corner mark is a fifth of its side, at least 1 pixel: a 50 × 20 outline gets marks
        // 10 and 4 pixels long.
        const int ax = std::max(1, outline.width() / 5), ay = std::max(1, outline.height() / 5);
        const QLine marks[8] = {{l, t, l + ax, t}, {l, t, l, t + ay}, {r, t, r - ax, t},
                                {r, t, r, t + ay}, {r, b, r - ax, b}, {r, b, r, b - ay},
                                {l, b, l + ax, b}, {l, b, l, b - ay}};
        painter.drawLines(marks, 8);
    }
    painter.restore();
    return thumb;
}

void DrawSymbols(QPainter& painter, const LinePlotModel& model, const LinePlotAxes& axes,
                 const QRectF& plot, const QColor& colour) {
    // Points up to one symbol radius outside the plot area still get a diamond, since part of it
    // may show; points farther out are skipped.
    const QRectF reach =
        plot.adjusted(-kSymbolRadius, -kSymbolRadius, kSymbolRadius, kSymbolRadius);
    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    const std::vector<double>& xs = model.X();
    const std::vector<double>& ys = model.Y();
    for (size_t i = 0; i < ys.size(); ++i) {
        QPointF at;
        if (!Place(xs[i], ys[i], axes, plot, at) || !reach.contains(at)) continue;
        const QPointF diamond[4] = {at + QPointF(0, -kSymbolRadius), at + QPointF(kSymbolRadius, 0),
                                    at + QPointF(0, kSymbolRadius),
                                    at + QPointF(-kSymbolRadius, 0)};
        painter.drawPolygon(diamond, 4);
    }
    painter.restore();
}

void DrawMarker(QPainter& painter, const LinePlotModel& model, const LinePlotAxes& axes,
                const QRectF& plot, const QColor& colour) {
    if (!model.HasMarker()) return;
    const double f = AxisFraction(model.MarkerX(), axes.x, axes.xLog);
    // Markers more than one plot width beyond either side are skipped. This keeps coordinates
    // small; the painter's clip hides any part outside the plot.
    if (!std::isfinite(f) || f < -1 || f > 2) return;
    const qreal x = plot.left() + f * plot.width();
    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter.restore();
}

// The legend at the bottom right of the plot area with its sample line; the rectangle of its
// text, or empty when it does not fit.
QRectF DrawLegend(QPainter& painter, const LinePlotModel& model, const QRectF& plot,
                  const Style& style) {
    const QStringList lines = TextLines(model.legend);
    const QFontMetricsF metrics(style.font);
    qreal width = 0;
    // The legend's width is its widest line and its height is the number of lines times the font
    // height. A legend whose lines are all empty has width 0 and is not drawn.
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    const qreal height = metrics.height() * static_cast<qreal>(lines.size());
    if (width <= 0) return {};
    const QRectF text(plot.right() - kLegendInset - width, plot.bottom() - kLegendInset - height,
                      width, height);
    // The legend is drawn only when its sample line fits right of the plot's left edge and its
    // text fits below the plot's top. For example, 60-pixel text on a plot whose right edge is at
    // 500 starts at 435, and its sample line runs from 395 to 430.
    if (text.left() - kLegendSampleFar < plot.left() || text.top() < plot.top()) return {};
    painter.save();
    // The curves beneath are veiled, so that the legend reads wherever they run.
    QColor veil = style.colors.background;
    // An alpha of 200 out of 255 lets the curves show faintly through the veil.
    veil.setAlpha(200);
    painter.fillRect(text.adjusted(-kLegendSampleFar - 3, -3, 3, 3), veil);
    const qreal mid = text.center().y();
    painter.setPen(QPen(style.colors.overlay, 1));
    painter.drawLine(QPointF(text.left() - kLegendSampleFar, mid),
                     QPointF(text.left() - kLegendSampleNear, mid));
    painter.setFont(style.font);
    painter.setPen(style.text);
    qreal y = text.top();
    for (const QString& line : lines) {
        painter.drawText(QRectF(text.left(), y, width, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.height();
    }
    painter.restore();
    return text;
}

}  // namespace

LinePlotColors LinePlotColors::For(const QColor& background, const QColor& text) {
    LinePlotColors colors;
    colors.background = background;
    const ColorValue ground = FromQColor(background);
    // Black is kept whenever it contrasts enough with the background; otherwise the curve takes
    // the text colour, adjusted for the background.
    colors.curve = ContrastRatio(MakeColor(0, 0, 0), ground) >= kMinimumGraphicContrast
                       ? QColor(Qt::black)
                       : Visible(text, background);
    colors.error = Visible(QColor(192, 0, 0), background);
    colors.marker = Visible(QColor(255, 230, 0), background);
    colors.overlay = Visible(QColor(0, 0, 192), background);
    // The grid colour is used as it is, without any contrast adjustment.
    colors.grid = QColor(64, 192, 64);
    return colors;
}

std::vector<std::vector<QPointF>> SeriesPolylines(const std::vector<double>& xs,
                                                  const std::vector<double>& ys,
                                                  const LinePlotAxes& axes, const QRectF& plot,
                                                  const QRectF& clip) {
    std::vector<std::vector<QPointF>> lines;
    // Values beyond the shorter of the two vectors are ignored.
    const size_t n = std::min(xs.size(), ys.size());
    QPointF previous;
    bool havePrevious = false;
    // `open` tells whether the next segment may continue the last polyline. Take P0 inside, P1
    // outside and P2 inside: P0→P1 clips to [P0, e], which is not open. P1→P2 clips to start a′ ≠
    // P1, so a new polyline [a′, P2] starts, and it is open.
    bool open = false;  // the last polyline ends at the previous point
    for (size_t i = 0; i < n; ++i) {
        QPointF at;
        if (!Place(xs[i], ys[i], axes, plot, at)) {
            // A point that cannot be placed breaks the run, so no segment bridges it.
            havePrevious = open = false;
            continue;
        }
        if (havePrevious) {
            QPointF a = previous, b = at;
            if (ClipSegment(a, b, clip)) {
                if (!open || a != previous) lines.push_back({a});
                lines.back().push_back(b);
                // The run stays open only when the segment's end was not clipped away.
                open = b == at;
            } else {
                open = false;
            }
        }
        // The point becomes the next segment's start even when this segment fell wholly outside
        // the clip.
        previous = at;
        havePrevious = true;
    }
    return lines;
}

LinePlotLayout PaintLinePlot(QPainter& painter, const QRectF& client, const LinePlotModel& model,
                             const LinePlotPaintOptions& options) {
    LinePlotLayout layout;
    painter.save();
    // Every later drawing is confined to `client`.
    painter.setClipRect(client, Qt::IntersectClip);
    const Style style = StyleOf(model, options);
    layout.frameArea = DrawPlotFrame(painter, client, style.frame, options.printing);
    QRectF content = layout.frameArea;

    // The title is drawn only when drawTitle is set and the title is not empty.
    const QStringList titleLines =
        model.drawTitle && !model.title.empty() ? TextLines(model.title) : QStringList();
    if (!titleLines.isEmpty()) {
        const qreal height =
            QFontMetricsF(TitleFont(style.font)).height() * static_cast<qreal>(titleLines.size());
        layout.title = QRectF(content.left() + kTitlePadding, content.top() + kTitlePadding,
                              std::max<qreal>(0, content.width() - 2 * kTitlePadding), height);
        DrawTitle(painter, layout.title, titleLines, style);
        content.setTop(layout.title.bottom() + kTitlePadding);
    }
    // Here layout.hasData stays false and only the frame and title have been drawn.
    if (!model.HasData() || content.width() < 4 || content.height() < 4) {
        painter.restore();
        return layout;
    }

    const LinePlotAxes axes = model.ShownAxes();
    layout.axes = axes;
    const QString xTitle = ToQString(model.xLabel), yTitle = ToQString(model.yLabel);
    RulerLayout xr, yr;
    auto measureX = [&](qreal length) {
        return MeasureRuler(axes.x.min, axes.x.max, std::max<qreal>(0, length), RulerEdge::Bottom,
                            xTitle, style.font, axes.xLog);
    };
    auto measureY = [&](qreal length) {
        return MeasureRuler(axes.y.min, axes.y.max, std::max<qreal>(0, length), RulerEdge::Left,
                            yTitle, style.font, axes.yLog);
    };
    // A ruler's depth depends on its length through its labels, so the rulers are measured in
    // turn. The Y ruler is measured for a guessed height, the X ruler for the width left beside
    // that Y ruler, and the Y ruler again for the height left above the X ruler.
    if (model.drawRulers) {
        yr = measureY(content.height() - kFirstGuess);
        xr = measureX(content.width() - std::ceil(yr.depth));
        yr = measureY(content.height() - std::ceil(xr.depth));
    }
    // Whole pixels, so that the outline, the ticks and the grid fall on pixel edges.
    const qreal left = std::round(content.left() + std::ceil(yr.depth));
    const qreal top = std::round(content.top());
    const qreal right = std::floor(content.right());
    const qreal bottom = std::floor(content.bottom() - std::ceil(xr.depth));
    // A plot area under 2 pixels either way returns with the axes recorded but hasData still
    // false.
    if (right - left < 2 || bottom - top < 2) {
        painter.restore();
        return layout;
    }
    const QRectF plot(left, top, right - left, bottom - top);
    layout.plotArea = plot;
    layout.hasData = true;
    // The ticks are those of the plot area's final size.
    if (model.drawRulers) {
        // The rulers are measured again only when the whole-pixel plot area differs from the
        // length they were measured for.
        if (xr.length != plot.width()) xr = measureX(plot.width());
        if (yr.length != plot.height()) yr = measureY(plot.height());
        if (!xr.Empty()) layout.xRuler = QRectF(plot.left(), plot.bottom(), plot.width(), xr.depth);
        if (!yr.Empty())
            layout.yRuler = QRectF(plot.left() - yr.depth, plot.top(), yr.depth, plot.height());
    }

    if (!options.printing) painter.fillRect(plot, style.colors.background);
    // The grid needs the rulers because it takes their ticks.
    if (model.grid && model.drawRulers) DrawGrid(painter, xr, yr, plot, style.colors.grid);
    if (!layout.xRuler.isEmpty()) DrawRuler(painter, xr, plot, style.font, style.text);
    if (!layout.yRuler.isEmpty()) DrawRuler(painter, yr, plot, style.font, style.text);
    // The overview sits in the corner left of the X ruler's band and below the Y ruler's band,
    // inset by 4 pixels. It is drawn only when both bands exist.
    if (!layout.xRuler.isEmpty() && !layout.yRuler.isEmpty()) {
        const QRectF corner =
            QRectF(layout.yRuler.left(), plot.bottom(), layout.yRuler.width(),
                   layout.xRuler.height())
                .adjusted(kOverviewInset, kOverviewInset, -kOverviewInset, -kOverviewInset);
        layout.overview = DrawLineOverview(painter, corner, model, axes, plot, style);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(style.colors.curve, 0));
    painter.setBrush(Qt::NoBrush);
    // A cosmetic pen draws the outline one pixel outside the plot area on the left and top, and on
    // its right and bottom edges.
    painter.drawRect(plot.adjusted(-1, -1, 0, 0));
    painter.restore();

    // The clip intersects with the client clip already set, so from here everything stays inside
    // the plot area.
    painter.setClipRect(plot, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Segments are clipped to a slightly larger rectangle than the plot area, so the painter's own
    // clip trims their ends exactly at its edges.
    const QRectF clip = plot.adjusted(-kClipMargin, -kClipMargin, kClipMargin, kClipMargin);
    // The order of drawing sets what lies on top: symbols, line, error curves, marker, overlay,
    // legend.
    if (model.drawSymbols) DrawSymbols(painter, model, axes, plot, style.colors.curve);
    if (model.drawLine)
        DrawPolylines(painter, SeriesPolylines(model.X(), model.Y(), axes, plot, clip),
                      style.colors.curve);
    if (model.showError && model.HasErrors()) {
        DrawPolylines(painter, SeriesPolylines(model.X(), model.Upper(), axes, plot, clip),
                      style.colors.error);
        DrawPolylines(painter, SeriesPolylines(model.X(), model.Lower(), axes, plot, clip),
                      style.colors.error);
    }
    DrawMarker(painter, model, axes, plot, style.colors.marker);
    if (model.showOverlay && model.HasOverlay()) {
        DrawPolylines(painter, SeriesPolylines(model.X(), model.Overlay(), axes, plot, clip),
                      style.colors.overlay);
        // A legend is drawn only together with a shown overlay.
        if (model.showLegend) layout.legend = DrawLegend(painter, model, plot, style);
    }
    // The restore matches the save at the start and undoes the clip rectangles and render hints
    // set since.
    painter.restore();
    return layout;
}

}  // namespace orvane
