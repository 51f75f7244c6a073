// The layout and painting of the 2D plots.
#include "display/qt/Plot2DPainter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "display/qt/Plot2DBitmaps.h"
#include "display/qt/Plot2DOverlays.h"
#include "display/qt/PlotColors.h"
#include "display/qt/QtConvert.h"
#include "display/qt/RulerPainter.h"

namespace orvane {
namespace {

// The fit of the picture between its rulers runs at most this many passes; a fit still changing
// after them is settled by halving instead, and the count reached is reported in layoutPasses.
constexpr int kMaxLayoutPasses = 5;
constexpr qreal kTitleGap = 4;  // between the title line and what is below it
constexpr qreal kBarGap = 10;   // between the picture and the colour bar
// Padding on each side inside the statistics caption box; the title and size line stop twice this
// far left of the box.
constexpr qreal kCaptionInset = 4;

// What a plot shows, as the layout needs it.
struct Content {
    DisplayWindow window;  // X and Y, resolved
    bool keepAspect = true;
    double aspectX = 1.0, aspectY = 1.0;
    QString xTitle, yTitle;
    bool rulers = true;
    // With the bar on, the layout reserves a column right of the picture for the bar, its Z ruler
    // and the labels of the extremes, and margins above and below for those labels.
    bool colorBar = false;
    double zMin = 0.0, zMax = 0.0;
    QString zTitle;
    QString title;  // empty: none
    // Reserves a line for the size caption below the title and a caption box at the right of the
    // title line.
    bool titleStats = false;
    QString caption, sizeCaption;
    bool notes = false;
    QString notesText;
    // Only placed when both ruler bands exist, since the thumbnail takes the corner between them.
    bool overview = false;
};

// The layout together with the ruler measurements it was made from, because the rulers and bar
// must be drawn with the ticks measured for the final picture size.
struct Geometry {
    Plot2DLayout layout;
    RulerLayout x, y, z;
    ColorBarExtremePlaces extremes;
};

struct Style {
    QFont font;
    QColor text;
    QColor title;
    PlotFrameStyle frame;
};

// Each colour falls back to the palette when the option is unset; draw3d is always overwritten
// with the model's, even in a given frame style, and the text colour is chosen after the frame
// because PlotTextColor depends on it.
Style StyleOf(const PlotModel& model, const Plot2DPaintOptions& options) {
    Style style;
    style.font = ToQFont(model.font);
    style.frame = options.frameStyle ? *options.frameStyle : PlotFrameStyle::FromPalette(true);
    style.frame.draw3d = model.draw3d;
    style.text = options.textColor ? *options.textColor : PlotTextColor(model, style.frame);
    style.title = options.titleColor ? *options.titleColor : PlotTitleColor(style.frame);
    return style;
}

// One and a half line heights, at least 12, on a whole pixel: a font 14 pixels high gives 21.
qreal BarWidth(const QFont& font) {
    return std::round(std::max<qreal>(12, 1.5 * QFontMetricsF(font).height()));
}

// The title line: the title at the left (shortened to the room left of the caption box), the
// grid size below it and the caption box at the right, when statistics are on.
qreal LayOutTitle(const Content& c, const QRectF& area, const QFont& font, Plot2DLayout& layout) {
    const QFontMetricsF plain(font), bold(TitleFont(font));
    qreal titleHeight = 0;
    if (!c.title.isEmpty())
        titleHeight = bold.height() * static_cast<qreal>(c.title.split('\n').size());
    qreal sizeHeight = 0, boxHeight = 0, right = area.right();
    if (c.titleStats) {
        // The size the text takes as drawText lays it out.
        const QSizeF text =
            plain.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, c.caption)
                .size();
        // Text width rounded up, an inset on each side and one pixel for the outline, but never
        // wider than the area: text 100.3 wide gives 101 + 8 + 1 = 110.
        const qreal boxWidth =
            std::min(area.width(), std::ceil(text.width()) + 2 * kCaptionInset + 1);
        boxHeight = std::ceil(text.height()) + 2 * kCaptionInset + 1;
        layout.caption = QRectF(area.right() - boxWidth, area.top(), boxWidth, boxHeight);
        right = layout.caption.left() - 2 * kCaptionInset;
        sizeHeight = plain.height();
    }
    if (titleHeight > 0)
        layout.title =
            QRectF(area.left(), area.top(), std::max<qreal>(0, right - area.left()), titleHeight);
    // The band is the taller of title-plus-size-line and the caption box; the gap is added only
    // when something is shown, so a plot without title or statistics loses no room.
    const qreal band = std::max(titleHeight + sizeHeight, boxHeight);
    return band > 0 ? band + kTitleGap : 0;
}

// Fits the picture between its rulers and the colour bar: the rulers' depths depend on their
// lengths, so the fit is repeated until the picture changes by at most a pixel.
Geometry LayOut(const Content& c, const QRectF& plotArea, const QFont& font) {
    Geometry g;
    Plot2DLayout& layout = g.layout;
    layout.plotArea = plotArea;
    const qreal band = LayOutTitle(c, plotArea, font, layout);
    const QRectF content = plotArea.adjusted(0, band, 0, 0);
    // Returning here leaves the picture empty, which PaintFrame turns into hasData false.
    if (content.width() < 2 || content.height() < 2) return g;

    const qreal barWidth = c.colorBar ? BarWidth(font) : 0;
    const QFontMetricsF metrics(font);
    qreal top = 0, bottom = 0, column = 0;
    QSizeF picture = content.size();
    // Measures the rulers for a trial picture size and sets the margins they and the colour bar
    // need; it is called repeatedly, so the margins are reset each time.
    auto measure = [&](const QSizeF& size) {
        if (c.rulers) {
            g.x = MeasureRuler(c.window.xMin, c.window.xMax, size.width(), RulerEdge::Bottom,
                               c.xTitle, font);
            g.y = MeasureRuler(c.window.yMin, c.window.yMax, size.height(), RulerEdge::Left,
                               c.yTitle, font);
        }
        top = bottom = column = 0;
        if (c.colorBar) {
            g.z = MeasureRuler(c.zMin, c.zMax, size.height(), RulerEdge::Right, c.zTitle, font);
            // The extremes' labels sit above and below the bar, so their margin is taken at both
            // ends of the picture's height.
            const qreal margin = ColorBarExtremesMargin(g.z, font);
            top = margin;
            bottom = margin;
            qreal extremes = 0;
            if (margin > 0) {
                const ColorBarExtremePlaces places =
                    PlaceColorBarExtremes(g.z, QRectF(0, 0, barWidth, size.height()), font);
                // The extremes' labels may be wider than the bar and its ruler together; the
                // column takes whichever is wider.
                extremes = std::max(places.topRect.width(), places.bottomRect.width());
            }
            column = kBarGap + std::max(barWidth + g.z.depth, extremes);
        }
        // The X ruler and the lower extreme label share the band below the picture, so the deeper
        // of the two sets it.
        bottom = std::max(bottom, g.x.depth);
        // Whole pixels, so that the picture, the bar and the bands sit on pixel edges.
        top = std::ceil(top);
        bottom = std::ceil(bottom);
        column = std::ceil(column);
    };
    auto yDepth = [&] { return std::ceil(g.y.depth); };
    // The picture that fits beside the rulers measured for `size` (empty when nothing does).
    auto fitBeside = [&](const QSizeF& size) {
        measure(size);
        const QSizeF available(content.width() - yDepth() - column,
                               content.height() - top - bottom);
        // An empty size tells the loop that nothing fits, and LayOut gives up with no picture.
        if (available.width() < 1 || available.height() < 1) return QSizeF();
        QSizeF fitted = available;
        if (c.keepAspect) {
            const PixelRect r =
                FitAspect(c.aspectX, c.aspectY, {0, 0, available.width(), available.height()});
            fitted = QSizeF(r.width, r.height);
        }
        return QSizeF(std::floor(fitted.width()), std::floor(fitted.height()));
    };
    // True when the room is at least the size in both directions.
    auto fits = [](const QSizeF& size, const QSizeF& room) {
        return room.width() >= size.width() && room.height() >= size.height();
    };
    // A size whose own rulers leave room for it, and the smallest larger size tried that does
    // not have that room.
    QSizeF fitting, tooLarge;
    bool settled = false;
    // Each pass measures rulers for the current size and moves to the size they leave. Example:
    // content 800×600 gives 700×540 in pass 1, so 800×600 is recorded as too large; at 700×540 the
    // rulers leave 700×540 again, the fit is settled and recorded as fitting.
    for (int pass = 1; pass <= kMaxLayoutPasses && !settled; ++pass) {
        layout.layoutPasses = pass;
        const QSizeF fitted = fitBeside(picture);
        if (fitted.isEmpty()) return g;
        // Within a pixel in both directions counts as settled, so rounding alone cannot keep the
        // loop going.
        settled = std::abs(fitted.width() - picture.width()) <= 1 &&
                  std::abs(fitted.height() - picture.height()) <= 1;
        // Fitting and too-large sizes are compared by width only: the widest size that had room
        // and the narrowest that did not are kept as bounds for halving.
        if (fits(picture, fitted)) {
            if (picture.width() > fitting.width()) fitting = picture;
        } else if (tooLarge.isEmpty() || picture.width() < tooLarge.width()) {
            tooLarge = picture;
        }
        picture = fitted;
    }
    if (!settled) {
        // The fit swings between two sizes: a label or the colour bar's extremes appear at the
        // larger one and take its room. The largest size between them that keeps its room is
        // found by halving.
        if (fitting.isEmpty() || (!tooLarge.isEmpty() && tooLarge.width() <= fitting.width()))
            fitting = fits(picture, fitBeside(picture)) ? picture : QSizeF();
        if (!fitting.isEmpty() && !tooLarge.isEmpty() && tooLarge.width() > fitting.width()) {
            // Low always has room and high never does; the midpoint, floored, replaces one of
            // them. Example: 600×450 and 640×480 give 620×465. The loop ends within a pixel or
            // when flooring stops moving the midpoint.
            QSizeF low = fitting, high = tooLarge;
            while (high.width() - low.width() > 1 || high.height() - low.height() > 1) {
                const QSizeF mid(std::floor((low.width() + high.width()) / 2),
                                 std::floor((low.height() + high.height()) / 2));
                if (mid == low) break;
                (fits(mid, fitBeside(mid)) ? low : high) = mid;
            }
            fitting = low;
        }
        picture = fitting;
    }
    if (picture.width() < 1 || picture.height() < 1) return g;
    // The ticks are those of the picture's final size.
    measure(picture);

    // The block of rulers, picture and colour bar sits at the top left when the notes go beside
    // or below it, else in the middle of the content.
    const qreal blockWidth = yDepth() + picture.width() + column;
    const qreal blockHeight = top + picture.height() + bottom;
    const qreal freeRight = content.width() - blockWidth;
    const qreal freeBelow = content.height() - blockHeight;
    const qreal line = metrics.height();
    enum { kNone, kRight, kBelow } notesPlace = kNone;
    if (c.notes) {
        // Notes go at the right when it has 16 pixels plus eight average characters free and the
        // content is at least 16 pixels plus two lines tall; otherwise below when 16 pixels plus
        // two lines are free there; otherwise they are not drawn.
        if (freeRight >= 16 + 8 * metrics.averageCharWidth() && content.height() >= 16 + 2 * line)
            notesPlace = kRight;
        else if (freeBelow >= 16 + 2 * line)
            notesPlace = kBelow;
    }
    QPointF origin = content.topLeft();
    // The block is centred only when no notes share the content; the origin is then rounded so
    // that every band lands on whole pixels.
    if (notesPlace == kNone)
        origin += QPointF(std::max<qreal>(0, freeRight) / 2, std::max<qreal>(0, freeBelow) / 2);
    origin = QPointF(std::round(origin.x()), std::round(origin.y()));
    // The picture starts after the Y ruler's depth and the top margin taken by the bar's upper
    // extreme label.
    layout.picture =
        QRectF(origin.x() + yDepth(), origin.y() + top, picture.width(), picture.height());
    const QRectF& pic = layout.picture;
    if (c.rulers) {
        // A ruler with nothing to show gets no band, which also keeps the overview from being
        // placed.
        if (!g.x.Empty()) layout.xRuler = QRectF(pic.left(), pic.bottom(), pic.width(), g.x.depth);
        if (!g.y.Empty())
            layout.yRuler = QRectF(pic.left() - g.y.depth, pic.top(), g.y.depth, pic.height());
    }
    if (c.colorBar) {
        layout.colorBar = QRectF(pic.right() + kBarGap, pic.top(), barWidth, pic.height());
        layout.zRuler = QRectF(layout.colorBar.right(), pic.top(), g.z.depth, pic.height());
        // The extremes are placed again against the bar's final position; the earlier placement
        // only measured their width.
        g.extremes = PlaceColorBarExtremes(g.z, layout.colorBar, font);
    }
    // Notes at the right take the full content height from the block's right edge; notes below
    // take the full content width from the block's bottom.
    if (notesPlace == kRight)
        layout.notes =
            QRectF(QPointF(origin.x() + blockWidth, content.top()), content.bottomRight());
    else if (notesPlace == kBelow)
        layout.notes =
            QRectF(QPointF(content.left(), origin.y() + blockHeight), content.bottomRight());
    // The corner left of the X ruler and below the Y ruler, inset 4 pixels on every side: a Y
    // ruler 50 wide and an X ruler 40 deep leave 42×32.
    if (c.overview && !layout.xRuler.isEmpty() && !layout.yRuler.isEmpty())
        layout.overview = QRectF(layout.yRuler.left(), pic.bottom(), layout.yRuler.width(),
                                 layout.xRuler.height())
                              .adjusted(4, 4, -4, -4);
    return g;
}

// Draws the title, then, with statistics on, the size line under it and the outlined caption box
// to its right.
void DrawTitle(QPainter& painter, const Content& c, const Plot2DLayout& layout,
               const Style& style) {
    if (!layout.title.isEmpty())
        DrawPlotTitle(painter, layout.title, c.title, style.font, style.title);
    if (!c.titleStats) return;
    const QFontMetricsF plain(style.font);
    painter.save();
    painter.setFont(style.font);
    painter.setPen(style.text);
    // The size line goes below the title, or at the top of the plot area when there is no title.
    const qreal below = layout.title.isEmpty() ? layout.plotArea.top() : layout.title.bottom();
    const qreal width = (layout.caption.isEmpty() ? layout.plotArea.right()
                                                  : layout.caption.left() - 2 * kCaptionInset) -
                        layout.plotArea.left();
    painter.drawText(
        QRectF(layout.plotArea.left(), below, std::max<qreal>(0, width), plain.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        plain.elidedText(c.sizeCaption, Qt::ElideRight, std::max<qreal>(0, width)));
    if (!layout.caption.isEmpty()) {
        painter.setBrush(Qt::NoBrush);
        // Antialiasing off so the outline falls on whole pixels; shrinking by one keeps the right
        // and bottom strokes inside the box that the layout measured.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawRect(layout.caption.adjusted(0, 0, -1, -1));
        // The caption text is clipped to the box, since the box width can be capped at the area
        // width.
        painter.setClipRect(layout.caption, Qt::IntersectClip);
        painter.drawText(
            layout.caption.adjusted(kCaptionInset, kCaptionInset, -kCaptionInset, -kCaptionInset),
            Qt::AlignLeft | Qt::AlignTop, c.caption);
    }
    // Restores the painter's font, pen, brush, hints and clip for the callers that draw next.
    painter.restore();
}

// A raster device can invert the picture beneath the overlays; SVG and PDF cannot.
bool CanInvert(QPainter& painter, const Plot2DPaintOptions& options) {
    // Printing never inverts; the engine pointer is checked before its type is read.
    return !options.printing && painter.paintEngine() &&
           painter.paintEngine()->type() == QPaintEngine::Raster;
}

// Data pixel coordinates → intrinsic → shown X and Y → the picture.
QTransform PixelToPicture(const Transform2D& t, const DisplayWindow& w, const QRectF& picture) {
    // Example: window 0…10, picture 200 wide at left 100, xScale 1 and a0 = 1, a1 = a2 = 0: sx =
    // 20, ox = 100, so x = 5 lands at 200, the middle of the picture.
    const double sx = picture.width() / (w.xMax - w.xMin) * t.xScale;
    // Negative because painter rows grow downwards while Y grows upwards; oy pins yMin to the
    // picture's bottom edge.
    const double sy = -picture.height() / (w.yMax - w.yMin) * t.yScale;
    const double ox = picture.left() - w.xMin / (w.xMax - w.xMin) * picture.width();
    const double oy = picture.bottom() + w.yMin / (w.yMax - w.yMin) * picture.height();
    // x' = sx·(a0·x + a1·y + a2) + ox, y' = sy·(a3·x + a4·y + a5) + oy.
    return QTransform(sx * t.a[0], sy * t.a[3], sx * t.a[1], sy * t.a[4], sx * t.a[2] + ox,
                      sy * t.a[5] + oy);
}

// What all three plots draw around their picture: frame, title, layout, rulers, colour bar.
Geometry PaintFrame(QPainter& painter, const QRectF& client, const Content& c, const Style& style,
                    const Plot2DPaintOptions& options, bool hasData) {
    // The widget's kept bitmaps draw the frame on screen; printing always draws it directly.
    const QRectF plotArea = options.bitmaps && !options.printing
                                ? options.bitmaps->PaintFrame(painter, client, style.frame)
                                : DrawPlotFrame(painter, client, style.frame, options.printing);
    Content shown = c;
    // Without data a copy with every extra switched off is laid out, so only the frame and title
    // are drawn; the title itself stays.
    if (!hasData) {
        shown.titleStats = false;
        shown.rulers = shown.colorBar = shown.notes = shown.overview = false;
    }
    Geometry g = LayOut(shown, plotArea, style.font);
    DrawTitle(painter, shown, g.layout, style);
    // A client too small for any picture also counts as no data, so none of the content is
    // painted.
    g.layout.hasData = hasData && !g.layout.picture.isEmpty();
    return g;
}

// Each ruler is drawn only when its band was laid out, against the picture as its reference
// rectangle.
void PaintRulers(QPainter& painter, const Geometry& g, const Style& style) {
    const Plot2DLayout& layout = g.layout;
    if (!layout.xRuler.isEmpty()) DrawRuler(painter, g.x, layout.picture, style.font, style.text);
    if (!layout.yRuler.isEmpty()) DrawRuler(painter, g.y, layout.picture, style.font, style.text);
}

// Takes the geometry non-const because it records the box-plot markers into the layout for the
// widgets' tooltips.
void PaintColorBar(QPainter& painter, Geometry& g, const QImage& colorBar, const Content& c,
                   const std::optional<BoxPlotValues>& box, const std::string& zUnit,
                   const Style& style) {
    Plot2DLayout& layout = g.layout;
    // An empty bar rectangle means no colour bar was laid out; a null image means nothing was
    // rendered for it.
    if (layout.colorBar.isEmpty() || colorBar.isNull()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(layout.colorBar, colorBar);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(style.text, 0));
    painter.setBrush(Qt::NoBrush);
    // The cosmetic pen outlines the bar one pixel outside its top and left, around the image
    // rather than over it.
    painter.drawRect(layout.colorBar.adjusted(-1, -1, 0, 0));
    painter.restore();
    DrawRuler(painter, g.z, layout.colorBar, style.font, style.text);
    DrawColorBarExtremes(painter, g.extremes, style.font, style.text);
    if (box) {
        DrawBoxPlot(painter, layout.colorBar, *box, c.zMin, c.zMax);
        layout.boxPlotMarkers = BoxPlotMarkers(*box, c.zMin, c.zMax, layout.colorBar.top(),
                                               layout.colorBar.height(), zUnit);
    }
}

void PaintPicture(QPainter& painter, const QRectF& picture, const QImage& image) {
    if (image.isNull()) return;
    painter.save();
    // Bitmap pixels stay sharp squares, as the values they sample.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(picture, image);
    painter.restore();
}

// Fiducials and coordinate axes over a surface or an image.
void PaintCoordinateOverlays(QPainter& painter, const CoordinatePlotModel& model,
                             const ICoordinateData& data, const Plot2DLayout& layout,
                             const Style& style, bool invert) {
    // Nothing is drawn when there are no fiducial groups to show and the coordinate axes are off.
    const bool fiducials = model.showFiducials && !data.FiducialGroups().empty();
    if (!fiducials && !model.displayCoords) return;
    const DisplayWindow w = model.RenderWindow();
    // Where the data point (0, 0) falls in the picture; it may lie outside, and the overlay is
    // clipped to the picture.
    const QPointF origin(DataToPixelX(0.0, w.xMin, w.xMax, ToPixelRect(layout.picture)),
                         DataToPixelY(0.0, w.yMin, w.yMax, ToPixelRect(layout.picture)));
    const FiducialStyle fiducialStyle{model.showHiddenFiducials, model.labelFiducials,
                                      model.numberFiducials, style.font};
    // Both kinds of figure go into one overlay, so they share one inversion layer.
    DrawPictureOverlay(painter, layout.picture, invert, [&](QPainter& p) {
        if (fiducials) DrawFiducials(p, data, layout.pixelToPicture, layout.picture, fiducialStyle);
        if (model.displayCoords) DrawCoordinateAxes(p, origin, layout.picture);
    });
}

// Draws only when the layout found room for the notes.
void PaintNotes(QPainter& painter, const Plot2DLayout& layout, const Content& c,
                const Style& style) {
    if (!layout.notes.isEmpty())
        DrawNotes(painter, layout.notes, c.notesText, style.font, style.text);
}

// Fills what surface and image plots share; the aspect takes the window's shown width and height
// back into intrinsic units with the transform's scales: a window 10 wide with xScale 2 gives
// aspectX 5.
Content CoordinateContent(const CoordinatePlotModel& model, const ICoordinateData& data) {
    Content c;
    c.window = model.RenderWindow();
    const Transform2D& t = data.Transform();
    c.aspectX = c.window.Width() / t.xScale;
    c.aspectY = c.window.Height() / t.yScale;
    c.xTitle = ToQString(model.xUnit);
    c.yTitle = ToQString(model.yUnit);
    c.rulers = model.drawRulers;
    // The overview follows the rulers because it sits in the corner between their bands.
    c.overview = model.drawRulers;
    if (model.drawTitle) c.title = ToQString(model.title);
    c.notes = model.drawNotes;
    c.notesText = NotesText(data.GetNotes());
    return c;
}

// Paints the overview thumbnail of a coordinate plot when there is room for it.
void PaintOverview(QPainter& painter, Plot2DLayout& layout, const CoordinatePlotModel& model,
                   const ICoordinateData& data, const QImage& overview) {
    // The overview rectangle is replaced with the one the thumbnail actually took, empty when it
    // does not fit.
    if (layout.overview.isEmpty()) return;
    const Transform2D& t = data.Transform();
    layout.overview =
        DrawOverview(painter, layout.overview, overview, model.extent.Width() / t.xScale,
                     model.extent.Height() / t.yScale, model.extent, model.RenderWindow());
}

}  // namespace

// Order matters: frame and layout first, then the picture, rulers, colour bar and notes, then the
// overlays over the picture, and the overview last in the ruler corner.
Plot2DLayout PaintSurfacePlot(QPainter& painter, const QRectF& client,
                              const SurfacePlotModel& model, const Surface& surface,
                              const Plot2DPaintOptions& options) {
    painter.save();
    painter.setClipRect(client, Qt::IntersectClip);
    const Style style = StyleOf(model, options);
    const bool hasData = model.HasData();
    Content c = CoordinateContent(model, surface);
    c.colorBar = true;
    c.zMin = model.zMin;
    c.zMax = model.zMax;
    c.zTitle = ToQString(model.zUnit);
    // Statistics are only shown together with the title, since they share the title line.
    c.titleStats = model.drawTitle && model.drawTitleStats;
    if (c.titleStats) {
        c.caption = ToQString(model.StatisticsCaptionText());
        c.sizeCaption = ToQString(model.SizeCaptionText());
    }
    Geometry g = PaintFrame(painter, client, c, style, options, hasData);
    Plot2DLayout& layout = g.layout;
    if (layout.hasData) {
        // A monochrome printer gets a colour palette in grey, rendered for this paint alone.
        const PaletteMode printMode =
            options.printing ? PrintPaletteMode(model.paletteMode, options.printerColours)
                             : model.paletteMode;
        Plot2DBitmaps own;
        Plot2DBitmaps* bitmaps = options.bitmaps;
        SurfacePlotModel grey;
        const SurfacePlotModel* shown = &model;
        if (printMode != model.paletteMode) {
            grey = model;
            grey.paletteMode = printMode;
            shown = &grey;
            bitmaps = &own;
        }
        if (!bitmaps) bitmaps = &own;
        // The overview bitmap is only requested when the layout has a place for the thumbnail.
        bitmaps->Update(*shown, options.mask, !layout.overview.isEmpty());
        // Set before the overlays, which map fiducials through it, and returned so the widgets can
        // map mouse positions.
        layout.pixelToPicture = PixelToPicture(surface.Transform(), c.window, layout.picture);
        PaintPicture(painter, layout.picture, bitmaps->Picture());
        PaintRulers(painter, g, style);
        std::optional<BoxPlotValues> box;
        if (model.drawColorBarStats) box = model.BoxPlot();
        PaintColorBar(painter, g, bitmaps->ColorBar(), c, box, model.zUnit, style);
        PaintNotes(painter, layout, c, style);
        PaintCoordinateOverlays(painter, model, surface, layout, style,
                                CanInvert(painter, options));
        PaintOverview(painter, layout, model, surface, bitmaps->Overview());
    }
    painter.restore();
    return layout;
}

// Like PaintSurfacePlot without colour bar, statistics caption or print palette change.
Plot2DLayout PaintImagePlot(QPainter& painter, const QRectF& client, const ImagePlotModel& model,
                            const Image& image, const Plot2DPaintOptions& options) {
    painter.save();
    painter.setClipRect(client, Qt::IntersectClip);
    const Style style = StyleOf(model, options);
    const Content c = CoordinateContent(model, image);
    Geometry g = PaintFrame(painter, client, c, style, options, model.HasData());
    Plot2DLayout& layout = g.layout;
    if (layout.hasData) {
        Plot2DBitmaps own;
        Plot2DBitmaps* bitmaps = options.bitmaps ? options.bitmaps : &own;
        bitmaps->Update(model, options.mask, !layout.overview.isEmpty());
        layout.pixelToPicture = PixelToPicture(image.Transform(), c.window, layout.picture);
        PaintPicture(painter, layout.picture, bitmaps->Picture());
        PaintRulers(painter, g, style);
        PaintNotes(painter, layout, c, style);
        PaintCoordinateOverlays(painter, model, image, layout, style, CanInvert(painter, options));
        PaintOverview(painter, layout, model, image, bitmaps->Overview());
    }
    painter.restore();
    return layout;
}

// A grid is stretched to fill the room, so its aspect is not kept, and it has no notes, overview
// or overlays.
Plot2DLayout PaintArrayPlot(QPainter& painter, const QRectF& client, const ArrayPlotModel& model,
                            const Plot2DPaintOptions& options) {
    painter.save();
    painter.setClipRect(client, Qt::IntersectClip);
    const Style style = StyleOf(model, options);
    Content c;
    c.window = ResolveWindow(model.window, model.range);
    c.keepAspect = false;
    c.xTitle = ToQString(model.xUnit);
    c.yTitle = ToQString(model.yUnit);
    c.rulers = model.drawRulers;
    c.colorBar = true;
    c.zMin = model.zMin;
    c.zMax = model.zMax;
    c.zTitle = ToQString(model.zUnit);
    if (model.drawTitle) c.title = ToQString(model.title);
    Geometry g = PaintFrame(painter, client, c, style, options, model.HasData());
    Plot2DLayout& layout = g.layout;
    if (layout.hasData) {
        const PaletteMode printMode =
            options.printing ? PrintPaletteMode(model.paletteMode, options.printerColours)
                             : model.paletteMode;
        Plot2DBitmaps own;
        Plot2DBitmaps* bitmaps = options.bitmaps ? options.bitmaps : &own;
        ArrayPlotModel grey;
        const ArrayPlotModel* shown = &model;
        if (printMode != model.paletteMode) {
            grey = model;
            grey.paletteMode = printMode;
            shown = &grey;
            // As for surfaces, a palette changed for printing is rendered into local bitmaps so
            // the kept ones keep the plot's own mode.
            bitmaps = &own;
        }
        bitmaps->Update(*shown);
        // The cells covering the window, one more on each side, stretched so that their edges
        // fall at their data positions.
        const CellSpan columns = model.VisibleColumns(), rows = model.VisibleRows();
        if (columns.count > 0 && rows.count > 0 && !bitmaps->Picture().isNull()) {
            const PixelRect pic = ToPixelRect(layout.picture);
            // Left edge at the lowest column position, top at the highest row position, because Y
            // grows upwards while painter rows grow downwards.
            const QRectF target(
                QPointF(DataToPixelX(columns.low, c.window.xMin, c.window.xMax, pic),
                        DataToPixelY(rows.high, c.window.yMin, c.window.yMax, pic)),
                QPointF(DataToPixelX(columns.high, c.window.xMin, c.window.xMax, pic),
                        DataToPixelY(rows.low, c.window.yMin, c.window.yMax, pic)));
            painter.save();
            // The extra cell on each side reaches past the window, so drawing is clipped to the
            // picture.
            painter.setClipRect(layout.picture, Qt::IntersectClip);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            // The source rectangle is in bitmap pixels, from the first visible column and row for
            // the visible counts.
            painter.drawImage(target, bitmaps->Picture(),
                              QRectF(columns.first, rows.first, columns.count, rows.count));
            painter.restore();
        }
        PaintRulers(painter, g, style);
        std::optional<BoxPlotValues> box;
        if (model.drawColorBarStats) {
            Stats stats = const_cast<ArrayPlotModel&>(model).GetStats();
            // The box plot for the bar is computed from the grid's statistics.
            box = BoxPlotOf(stats, Transform1D());
        }
        PaintColorBar(painter, g, bitmaps->ColorBar(), c, box, model.zUnit, style);
    }
    painter.restore();
    return layout;
}

}  // namespace orvane
