// The layout and painting of the Zernike fit view.
#include "views/zernike/qt/ZernikeFitPainter.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <utility>

#include "display/Contrast.h"
#include "display/qt/PlotColors.h"
#include "display/qt/QtConvert.h"
#include "views/zernike/ZernikeFitImage.h"

namespace orvane {
namespace {

// Split leaves this gap between its two parts, so neighbouring panes never touch.
constexpr qreal kPaneGap = kZernikePaneGap;
// The texts' share of the client beside the pictures (when their need is not known, and the
// least and most they get), the image's beside the term grid, and the most the summary takes
// above the coefficients.
constexpr qreal kTextShare = 0.42;
constexpr qreal kLeastTextShare = 1.0 / 3.0;
constexpr qreal kMostTextShare = kZernikeMostTextShare;
constexpr qreal kImageShare = 0.6;
constexpr qreal kSummaryMostShare = kZernikeSummaryMostShare;
// The halo is 2.5 pixels wider than the line, so 1.25 pixels of it show on each side of the
// circle.
constexpr qreal kCircleWidth = 1.5;
constexpr qreal kCircleHaloWidth = 4;

// Whether the store holds an integer under the key (a read with two fallbacks tells).
bool Stored(const ISettings& settings, const char* section, const char* key) {
    // A stored integer comes back alike from both reads; for an absent key the reads return their
    // fallbacks, 0 and 1, which differ.
    return settings.GetInt(section, key, 0) == settings.GetInt(section, key, 1);
}

// The whole pixels inside `r`.
QRectF InnerPixels(const QRectF& r) {
    // Rounding the edges inward keeps only whole pixels: left 0.3 and right 10.7 give 1 and 10, a
    // width of 9.
    const QPointF topLeft(std::ceil(r.left()), std::ceil(r.top()));
    const QPointF bottomRight(std::floor(r.right()), std::floor(r.bottom()));
    // Less than one whole pixel in either direction gives an empty rectangle, which every caller
    // tests before painting.
    if (bottomRight.x() <= topLeft.x() || bottomRight.y() <= topLeft.y()) return {};
    return QRectF(topLeft, bottomRight);
}

// Splits `r` across its longer side: the first part `first` pixels long (rounded, within the
// rectangle), the second the rest after the gap. A part with no room is empty.
std::pair<QRectF, QRectF> Split(const QRectF& r, qreal first) {
    // A square rectangle counts as wide and is split left and right.
    const bool stacked = r.height() > r.width();
    const qreal length = stacked ? r.height() : r.width();
    // Example: a length of 500 and `first` 210.4 give a = 210 and b = 500 − 210 − 4 = 286; the
    // second part is anchored at the far edge, so it ends flush with `r`. A `first` beyond the
    // length gives a = length and b = 0, so the second part is empty.
    const qreal a = std::clamp<qreal>(std::round(first), 0, length);
    const qreal b = std::max<qreal>(0, length - a - kPaneGap);
    QRectF one = r, two = r;
    if (stacked) {
        one.setHeight(a);
        two.setTop(r.bottom() - b);
    } else {
        one.setWidth(a);
        two.setLeft(r.right() - b);
    }
    // A zero-length part becomes a null rectangle, so the layout's isEmpty tests skip that pane.
    return {one.isEmpty() ? QRectF() : one, two.isEmpty() ? QRectF() : two};
}

// Every split is a share of the longer side, matching Split's choice of direction.
qreal LongerSide(const QRectF& r) {
    return std::max(r.width(), r.height());
}

// The background of the view: the frame style's button face when one is given, otherwise the
// application palette's.
QColor ButtonFace(const ZernikeFitPaintOptions& options) {
    return options.frameStyle ? options.frameStyle->buttonFace
                              : QGuiApplication::palette().color(QPalette::Button);
}

// The frame comes from the options or the palette, but its 3D flag, font and title flag come from
// the pane's own model; colours not set in the options are derived from that frame.
TextPlotStyle TextStyleOf(const PlotModel& model, const ZernikeFitPaintOptions& options) {
    TextPlotStyle style;
    style.frame = options.frameStyle ? *options.frameStyle : PlotFrameStyle::FromPalette(true);
    style.frame.draw3d = model.draw3d;
    style.font = ToQFont(model.font);
    style.titleColor = options.titleColor ? *options.titleColor : PlotTitleColor(style.frame);
    style.textColor = options.textColor ? *options.textColor : PlotTextColor(model, style.frame);
    style.drawTitle = model.drawTitle;
    return style;
}

// Carries the printing state and colour overrides into a plot's options, together with the bitmaps
// kept for that one pane.
Plot2DPaintOptions PlotOptionsOf(const ZernikeFitPaintOptions& options, Plot2DBitmaps* bitmaps) {
    Plot2DPaintOptions plot;
    plot.printing = options.printing;
    plot.printerColours = options.printerColours;
    plot.frameStyle = options.frameStyle;
    plot.titleColor = options.titleColor;
    plot.textColor = options.textColor;
    plot.bitmaps = bitmaps;
    return plot;
}

// The client width a text pane needs so that neither `title` nor any of `lines` wraps.
qreal UnwrappedWidth(const QStringList& lines, const QString& title, const TextPlotStyle& style,
                     QPaintDevice* device) {
    // The title is measured in the title font, and only when it is drawn and not empty.
    qreal widest = 0;
    if (style.drawTitle && !title.isEmpty())
        widest = QFontMetricsF(TitleFont(style.font), device).horizontalAdvance(title);
    const QFontMetricsF metrics(style.font, device);
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    // A zero width means "not known" to the layout, which then keeps its default share.
    if (widest <= 0) return 0;
    const qreal shadow = style.frame.draw3d ? style.frame.shadowWidth : 0;
    // One pixel of slack after rounding up, the shadow when drawn in 3D, and the corner radius on
    // both sides: a widest line of 200.3 with shadow 3 and radius 4 needs 201 + 1 + 3 + 8 = 213.
    return std::ceil(widest) + 1 + shadow + 2 * style.frame.cornerRadius;
}

// QStringList::mid stops at the list's end, and a count of 0 gives an empty text.
QString Joined(const QStringList& lines, int first, int count) {
    return lines.mid(first, count).join(QChar('\n'));
}

}  // namespace

// The literal ampersand of the widget label.
std::string ZernikeImagePaneTitle(bool masked) {
    // In the widget label "&&" stands for a literal ampersand; one character of each pair is
    // erased, and the search resumes after the kept one, so "&&&&" becomes "&&".
    std::string label = ZernikeImagePaneLabel(masked);
    for (size_t at = label.find("&&"); at != std::string::npos; at = label.find("&&", at + 1))
        label.erase(at, 1);
    return label;
}

// --- The panes' plots ---

ZernikeFitPlots::ZernikeFitPlots() {
    transform.drawRulers = false;
    transform.title = kZernikeTransformTitle;
    image.drawNotes = false;
    // The unmasked title until Show learns whether the fit is masked.
    image.title = ZernikeImagePaneTitle(false);
}

void LoadZernikePaneSettings(const ISettings& settings, PlotModel& summary, PlotModel& coefficients,
                             ArrayPlotModel& transform, SurfacePlotModel& image) {
    summary.LoadSettings(settings, kZernikeSummaryPane);
    coefficients.LoadSettings(settings, kZernikeCoefficientPane);
    // Each default is set aside before the load so that, when the store lacks the key, the
    // constructor's value is restored over whatever the load left.
    const bool rulers = transform.drawRulers;
    transform.LoadSettings(settings, kZernikeTransformPane);
    if (!Stored(settings, kZernikeTransformPane, "drawrulers")) transform.drawRulers = rulers;
    const bool notes = image.drawNotes;
    image.LoadSettings(settings, kZernikeImagePane);
    if (!Stored(settings, kZernikeImagePane, "drawnotes")) image.drawNotes = notes;
}

void ZernikeFitPlots::LoadSettings(const ISettings& settings) {
    LoadZernikePaneSettings(settings, summary, coefficients, transform, image);
}

void ZernikeFitPlots::SaveSettings(ISettings& settings) const {
    summary.SaveSettings(settings, kZernikeSummaryPane);
    coefficients.SaveSettings(settings, kZernikeCoefficientPane);
    transform.SaveSettings(settings, kZernikeTransformPane);
    image.SaveSettings(settings, kZernikeImagePane);
}

void ZernikeFitPlots::Show(const ZernikeFitModel& fit, Surface& surface, int reset) {
    // The title is recomputed on every Show so it follows a change of masking; the grid only
    // changes when a report exists.
    image.SetSurface(&surface, reset);
    image.title = ZernikeImagePaneTitle(fit.IsMasked());
    if (fit.HasReport()) ShowZernikeTermGrid(transform, fit.Report());
}

void ShowZernikeTermGrid(ArrayPlotModel& plot, const ZernikeFitReport& report) {
    const ZernikeTermGrid& grid = report.grid;
    // Both axes run from 0 to `side` so that cell (v, u) covers one unit in each direction.
    plot.SetGrid(grid.values, 0, grid.side, 0, grid.side);
    plot.title = kZernikeTransformTitle;
    plot.zUnit = report.scales.heightUnit;
    // The limits are set before ResolveLimits, and the formats are updated after it, so the number
    // formats follow the resolved range.
    plot.zMin = grid.minimum;
    plot.zMax = grid.maximum;
    plot.ResolveLimits();
    plot.UpdateFormats();
}

// --- What the widgets draw over their plots ---

QPolygonF NormalizationCircleOnPicture(const std::vector<XYPoint>& outline,
                                       const Plot2DLayout& image) {
    QPolygonF circle;
    // Without a painted picture there is no pixel mapping, so the polygon stays empty.
    if (!image.hasData) return circle;
    for (const XYPoint& p : outline) circle << image.pixelToPicture.map(ToQPoint(p));
    return circle;
}

// A halo in black or white, whichever the line is not close to, then the line.
void DrawNormalizationCircle(QPainter& painter, const QPolygonF& circle, const QRectF& picture,
                             const QColor& color) {
    // A single point or none draws nothing.
    if (circle.size() < 2) return;
    painter.save();
    // Intersecting keeps any clip the caller set, such as the view's client.
    painter.setClipRect(picture, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A dark line (lightness below 128, such as black at 0) gets a white halo, and a light one a
    // black halo; the halo goes first so the line lies on top of it.
    const QColor halo = color.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    painter.setPen(QPen(halo, kCircleHaloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(circle);
    painter.setPen(QPen(color, kCircleWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(circle);
    painter.restore();
}

// Each fitted cell named where the name fits: a picture on paper has no status bar to ask.
void DrawZernikeTermNames(QPainter& painter, const ArrayPlotModel& plot, const Plot2DLayout& layout,
                          const ZernikeTermGrid& grid, bool printing, int printerColours,
                          const std::function<QColor(const QColor& cell)>& nameColor) {
    // Nothing is drawn when the plot is not painted or shows a grid of another size than `grid`.
    if (!layout.hasData || plot.Rows() != grid.side || plot.Cols() != grid.side) return;
    const DisplayWindow w = ResolveWindow(plot.window, plot.range);
    const PixelRect pic = ToPixelRect(layout.picture);
    // When printing, the palette mode is the one the printer's colour count calls for, so the
    // name's contrast is judged against the cell's printed colour.
    const PaletteMode mode =
        printing ? PrintPaletteMode(plot.paletteMode, printerColours) : plot.paletteMode;
    const QFont font = ToQFont(plot.font);
    const QFontMetricsF metrics(font, painter.device());
    painter.save();
    painter.setClipRect(layout.picture, Qt::IntersectClip);
    painter.setFont(font);
    for (int v = 0; v < grid.side; ++v)
        for (int u = 0; u < grid.side; ++u) {
            // A negative term marks a cell with no fitted term.
            const int term = TermInGridCell(grid, v, u);
            if (term < 0) continue;
            // Row 0 lies at the top of the Y range.
            const QRectF cell(QPointF(DataToPixelX(plot.range.xMin + u, w.xMin, w.xMax, pic),
                                      DataToPixelY(plot.range.yMax - v, w.yMin, w.yMax, pic)),
                              QPointF(DataToPixelX(plot.range.xMin + u + 1, w.xMin, w.xMax, pic),
                                      DataToPixelY(plot.range.yMax - v - 1, w.yMin, w.yMax, pic)));
            // A name is drawn only with 2 pixels spare on each side and in a cell at least two
            // lines tall: a name 28 wide in a cell 30 wide is skipped.
            const QString name = QStringLiteral("Z(%1)").arg(term);
            if (metrics.horizontalAdvance(name) + 4 > cell.width() ||
                2 * metrics.height() > cell.height())
                continue;
            // The cell's colour is recomputed the way the plot maps it, from the cell at v × side
            // + u, so the chosen text colour stands out against the painted fill.
            const QColor fill = ToQColor(plot.falseColor.MapValue(
                plot.Cells()[static_cast<size_t>(v * grid.side + u)], plot.zMax, plot.zMin, mode));
            painter.setPen(nameColor ? nameColor(fill) : ToQColor(TextColorOn(FromQColor(fill))));
            painter.drawText(cell, Qt::AlignCenter, name);
        }
    painter.restore();
}

// --- Layout ---

ZernikeFitPanes LayOutZernikeFitView(const QRectF& client, const ZernikeFitOptions& flags,
                                     const ZernikeFitTextNeeds& needs) {
    ZernikeFitPanes panes;
    // All panes lie inside the whole pixels of the client; a client under one pixel gets no panes.
    const QRectF area = InnerPixels(client);
    if (area.isEmpty()) return panes;
    const bool texts = flags.drawSummary || flags.drawCoefficients;
    const bool pictures = flags.drawNormalization || flags.drawTransform;
    QRectF textArea, pictureArea;
    if (texts && pictures) {
        qreal share = kTextShare;
        // Side by side, the texts get the width that keeps their lines whole.
        if (area.width() >= area.height() && needs.width > 0)
            share = std::clamp(needs.width / area.width(), kLeastTextShare, kMostTextShare);
        std::tie(textArea, pictureArea) = Split(area, share * LongerSide(area));
    } else
        (texts ? textArea : pictureArea) = area;

    if (flags.drawSummary && flags.drawCoefficients && !textArea.isEmpty()) {
        // The default is halves: a side of 504 gives 250 pixels, a gap of 4 and 250.
        qreal first = 0.5 * (LongerSide(textArea) - kPaneGap);
        // In a tall column the summary gets the height it measures, at most 60 %: a column 800
        // high allows 480, and a need of 300.2 takes 301. Unmeasured, it takes the full 480.
        if (textArea.height() > textArea.width()) {
            const qreal most = std::floor(kSummaryMostShare * textArea.height());
            first = needs.summaryHeight
                        ? std::min(std::ceil(needs.summaryHeight(textArea.width())), most)
                        : most;
        }
        std::tie(panes.summary, panes.coefficients) = Split(textArea, first);
    } else if (flags.drawSummary) {
        panes.summary = textArea;
    } else if (flags.drawCoefficients) {
        panes.coefficients = textArea;
    }

    // The image gets 60 % of the longer side and the term grid the rest after the gap.
    if (flags.drawNormalization && flags.drawTransform && !pictureArea.isEmpty())
        std::tie(panes.image, panes.transform) =
            Split(pictureArea, kImageShare * LongerSide(pictureArea));
    else if (flags.drawNormalization)
        panes.image = pictureArea;
    else if (flags.drawTransform)
        panes.transform = pictureArea;
    return panes;
}

// --- Painting ---

QStringList TextLines(const QString& text) {
    // An empty text gives no lines rather than one empty line.
    if (text.isEmpty()) return {};
    QString plain = text;
    // "\r\n" is replaced first so that it makes one break, not two.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QChar('\r'), QChar('\n'));
    return plain.split(QChar('\n'));
}

int TextLinesThatFit(const QStringList& lines, int first, const QRectF& client,
                     const QString& title, const TextPlotStyle& style, QPaintDevice* device) {
    const qreal width = client.width();
    // The height of a pane with neither title nor text is the frame's own share; it is subtracted
    // from each line's measure so that only the line's height remains.
    const qreal frame = TextPlotHeightForWidth(width, QString(), QString(), style, device);
    qreal room = client.height() - TextPlotHeightForWidth(width, title, QString(), style, device);
    int fitting = 0;
    // A negative `first` counts from the first line.
    for (int i = std::max(first, 0); i < lines.size(); ++i) {
        // An empty line still takes a line.
        const QString& line = lines[i].isEmpty() ? QStringLiteral(" ") : lines[i];
        const qreal height = TextPlotHeightForWidth(width, QString(), line, style, device) - frame;
        // The small tolerance absorbs rounding; counting stops at the first line that does not
        // fit, so no later line is shown out of order.
        if (height > room + 1e-6) break;
        room -= height;
        ++fitting;
    }
    return fitting;
}

ZernikeFitTextNeeds MeasureZernikeFitTexts(const ZernikeFitModel& fit, const TextPlotStyle& summary,
                                           const TextPlotStyle& coefficients,
                                           QPaintDevice* device) {
    // Before the first fit the panes hold no text.
    const bool report = fit.HasReport();
    const QString heading = report ? ToQString(fit.Report().plotHeading) : QString();
    const QString summaryText = report ? ToQString(fit.Report().summary) : QString();
    const QString coefficientHeading =
        report ? ToQString(fit.Report().coefficientHeading) : QString();
    const QStringList coefficientLines =
        report ? TextLines(ToQString(fit.Report().coefficients)) : QStringList();
    ZernikeFitTextNeeds needs;
    // The width is the larger of the two panes' needs; the summary is measured without its title,
    // while the coefficient heading counts.
    needs.width =
        std::max(UnwrappedWidth(TextLines(summaryText), {}, summary, device),
                 UnwrappedWidth(coefficientLines, coefficientHeading, coefficients, device));
    // The closure holds copies of the texts and style but only a pointer to the device.
    needs.summaryHeight = [heading, summaryText, summary, device](qreal width) {
        return TextPlotHeightForWidth(width, heading, summaryText, summary, device);
    };
    return needs;
}

ZernikeFitLayout PaintZernikeFitView(QPainter& painter, const QRectF& client,
                                     const ZernikeFitModel& fit, const Surface& surface,
                                     const ZernikeFitPaintOptions& options) {
    ZernikeFitLayout layout;
    // Plots made here are used only when the options bring none.
    ZernikeFitPlots own;
    const ZernikeFitPlots* plots = options.plots;
    if (!plots) {
        // The plot only reads the surface it is shown.
        own.Show(fit, const_cast<Surface&>(surface), kResetBoth);
        plots = &own;
    }
    const bool report = fit.HasReport();
    const QString heading = report ? ToQString(fit.Report().plotHeading) : QString();
    const QString summary = report ? ToQString(fit.Report().summary) : QString();
    const QString coefficientHeading =
        report ? ToQString(fit.Report().coefficientHeading) : QString();
    const QStringList coefficients =
        report ? TextLines(ToQString(fit.Report().coefficients)) : QStringList();
    const TextPlotStyle summaryStyle = TextStyleOf(plots->summary, options);
    const TextPlotStyle coefficientStyle = TextStyleOf(plots->coefficients, options);

    painter.save();
    painter.setClipRect(client, Qt::IntersectClip);
    // On paper the background is left unfilled.
    if (!options.printing) painter.fillRect(client, ButtonFace(options));
    // Measuring with the painter's device makes the layout fit the fonts as they are drawn on that
    // device.
    layout.panes = LayOutZernikeFitView(
        client, fit.Options(),
        MeasureZernikeFitTexts(fit, summaryStyle, coefficientStyle, painter.device()));
    const ZernikeFitPanes& panes = layout.panes;

    if (!panes.summary.isEmpty()) {
        // A pane too short for the whole summary shows the lines that fit whole, never half a
        // line cut by the frame.
        const QStringList summaryLines = TextLines(summary);
        // This count can be 0, and the pane is then painted with its heading alone.
        const int shown = TextLinesThatFit(summaryLines, 0, panes.summary, heading, summaryStyle,
                                           painter.device());
        PaintTextPlot(painter, panes.summary, heading, Joined(summaryLines, 0, shown), summaryStyle,
                      options.printing);
    }

    // The total is recorded even when the pane is hidden, so a printout can compare it with the
    // lines shown and continue from there.
    layout.coefficientLines = static_cast<int>(coefficients.size());
    if (!panes.coefficients.isEmpty()) {
        layout.coefficientLinesShown =
            TextLinesThatFit(coefficients, 0, panes.coefficients, coefficientHeading,
                             coefficientStyle, painter.device());
        PaintTextPlot(painter, panes.coefficients, coefficientHeading,
                      Joined(coefficients, 0, layout.coefficientLinesShown), coefficientStyle,
                      options.printing);
    }

    if (!panes.transform.isEmpty()) {
        layout.transform = PaintArrayPlot(painter, panes.transform, plots->transform,
                                          PlotOptionsOf(options, options.transformBitmaps));
        // Term names are drawn only over a grid that holds a fit.
        if (report)
            DrawZernikeTermNames(painter, plots->transform, layout.transform, fit.Report().grid,
                                 options.printing, options.printerColours, options.termNameColor);
    }

    if (!panes.image.isEmpty()) {
        Plot2DPaintOptions imageOptions = PlotOptionsOf(options, options.imageBitmaps);
        // The mask is passed only for the masked variant, where the plot dims it on the surface.
        if (fit.IsMasked()) imageOptions.mask = &fit.Mask();
        layout.image = PaintSurfacePlot(painter, panes.image, plots->image, surface, imageOptions);
        if (report) {
            // The circle is mapped through the image's fresh layout and stored, so callers get
            // exactly what was drawn.
            layout.circle = NormalizationCircleOnPicture(fit.Circle().outline, layout.image);
            DrawNormalizationCircle(painter, layout.circle, layout.image.picture,
                                    options.circleColor);
        }
    }
    painter.restore();
    return layout;
}

int PaintZernikeCoefficientsContinued(QPainter& painter, const QRectF& client,
                                      const ZernikeFitModel& fit, int firstLine,
                                      const ZernikeFitPaintOptions& options) {
    // Without a fit there is nothing to continue.
    if (!fit.HasReport()) return 0;
    const QStringList lines = TextLines(ToQString(fit.Report().coefficients));
    // A `firstLine` at or past the end returns 0, which ends a continuation loop.
    if (firstLine < 0 || firstLine >= lines.size()) return 0;
    // Without the view's plots, a default pane model supplies the style.
    const PlotModel defaults;
    const TextPlotStyle style =
        TextStyleOf(options.plots ? options.plots->coefficients : defaults, options);
    // The heading is the coefficient heading marked as continued.
    const QString heading =
        ToQString(ZernikeCoefficientHeading(fit.Report().scales.heightUnit, true));
    // The background covers the whole client, but the text is laid in its whole pixels.
    const QRectF pane = InnerPixels(client);
    if (pane.isEmpty()) return 0;
    const int shown = TextLinesThatFit(lines, firstLine, pane, heading, style, painter.device());
    painter.save();
    painter.setClipRect(client, Qt::IntersectClip);
    if (!options.printing) painter.fillRect(client, ButtonFace(options));
    PaintTextPlot(painter, pane, heading, Joined(lines, firstLine, shown), style, options.printing);
    painter.restore();
    // A caller adds this count to `firstLine` for the next page; a 0 at this size means no page of
    // this size would show any further line.
    return shown;
}

}  // namespace orvane
