// The Zernike fit view painted with QPainter into any paint device: the fit summary, the
// coefficient text, the "Zernike Transform" term grid and the surface with its normalization
// circle, laid out over the view's client. The view widget paints and lays out its panes with
// it; `orvane-cli render --zernike` paints pictures and printouts with it.
#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/Plot2DModel.h"
#include "display/qt/Plot2DPainter.h"
#include "display/qt/PlotFrame.h"
#include "display/qt/TextPlot.h"
#include "views/zernike/ZernikeFitModel.h"

class QPainter;
class QPaintDevice;

namespace orvane {

class Plot2DBitmaps;

// The plots of the four panes, each with the properties and settings it keeps under its
// layout name (kZernikeSummaryPane, kZernikeCoefficientPane, kZernikeTransformPane,
// kZernikeImagePane). The view's widgets hold their own; a paint without them makes these.
struct ZernikeFitPlots {
    // The term grid starts without X and Y rulers (its cells are terms, not lengths; the
    // colour bar keeps its ruler) and the image without notes (the 2D view shows them).
    ZernikeFitPlots();

    PlotModel summary;
    PlotModel coefficients;
    ArrayPlotModel transform;
    SurfacePlotModel image;

    // LoadZernikePaneSettings of the four plots.
    void LoadSettings(const ISettings& settings);
    void SaveSettings(ISettings& settings) const;

    // Shows what `fit` holds: `surface` (the document's, which the fit was made on; not owned,
    // it must outlive the plots) in the image pane, reset as SurfacePlotModel::SetSurface says,
    // and, after a fit, its term grid in the transform pane over the display range, with the
    // height unit. Without a fit the transform pane keeps what it showed (a failed fit keeps
    // the previous grids).
    void Show(const ZernikeFitModel& fit, Surface& surface, int reset);
};

// Reads each pane's settings under its layout name. Where the store holds no "drawrulers" for
// the term grid or no "drawnotes" for the image, the pane keeps its own default (off), so that
// a first view looks as a painted one does.
void LoadZernikePaneSettings(const ISettings& settings, PlotModel& summary, PlotModel& coefficients,
                             ArrayPlotModel& transform, SurfacePlotModel& image);

// The image pane's title: "Normalization Radius", or "Mask & Normalization Radius" when masked.
std::string ZernikeImagePaneTitle(bool masked);

// Shows the fit's term grid in a grid plot titled "Zernike Transform": cell (row v, column u)
// is the coefficient of the term of that cell × height scale, unfitted cells invalid; X and Y
// run over 0 … side cells; Z is in the height unit over the display range.
void ShowZernikeTermGrid(ArrayPlotModel& plot, const ZernikeFitReport& report);

struct ZernikeFitPaintOptions {
    // Printing (PDF, printers): the client is not filled with the button face first, and on a
    // printer of `printerColours` ≤ 2 the colour palettes print in Grayscale.
    bool printing = false;
    int printerColours = 1 << 24;
    // The panes' plots as the view keeps them (in step with the fit through
    // ZernikeFitPlots::Show or the same calls); null: the default plots, showing the fit.
    const ZernikeFitPlots* plots = nullptr;
    // Bitmaps the widgets keep between repaints (Plot2DPaintOptions::bitmaps).
    Plot2DBitmaps* imageBitmaps = nullptr;
    Plot2DBitmaps* transformBitmaps = nullptr;
    // The frames', titles' and texts' colours; unset, the application palette's and the panes'
    // own (as Plot2DPaintOptions).
    std::optional<PlotFrameStyle> frameStyle;
    std::optional<QColor> titleColor;
    std::optional<QColor> textColor;
    // The colour of a term's name on its cell's colour; unset, black or white, whichever stands
    // out more (TextColorOn).
    std::function<QColor(const QColor& cell)> termNameColor;
    // The normalization circle: a line of this colour on a halo of the other of black and
    // white, so that it reads over every palette.
    QColor circleColor = Qt::black;
};

// What the texts need, measured by the caller in the panes' fonts.
struct ZernikeFitTextNeeds {
    // The pane width at which no line of the summary's and the coefficients' texts wraps (the
    // plot heading, which holds a path, is left out); 0 when not known.
    qreal width = 0;
    // The client height the summary needs at a width (the text plot's height for width);
    // null when not known.
    std::function<qreal(qreal width)> summaryHeight;
};

// What the texts of `fit` need in panes of these styles, measured for `device` (the screen
// when null; it must outlive the result's summaryHeight).
ZernikeFitTextNeeds MeasureZernikeFitTexts(const ZernikeFitModel& fit, const TextPlotStyle& summary,
                                           const TextPlotStyle& coefficients,
                                           QPaintDevice* device = nullptr);

// The panes in the view's client. Every split runs across the longer side of what it splits:
// the client into the texts and the pictures (texts left, or above in a tall client), roughly
// in halves (beside the pictures the texts get the width they need, from a third to a half of
// the client); the texts into the summary and the coefficients, the pictures into the image
// and the term grid (the first of each pair above, or left in a wide group). Above the
// coefficients the summary gets the height it needs, at most 60 % of the column. A pane
// whose draw flag is off takes no space and its partner takes the group; with one group off,
// the other takes the whole client. Panes lie on whole pixels, a few pixels apart, inside
// the client.
// The gap between panes, the most of the width the texts get beside the pictures and the most
// of its column the summary gets above the coefficients.
inline constexpr qreal kZernikePaneGap = 4;
inline constexpr qreal kZernikeMostTextShare = 0.5;
inline constexpr qreal kZernikeSummaryMostShare = 0.6;

struct ZernikeFitPanes {
    QRectF summary;       // "Fit Summary"; empty when off
    QRectF coefficients;  // "Zernike Coefficients"
    QRectF transform;     // "Zernike Transform"
    QRectF image;         // "Normalization Radius"
};
ZernikeFitPanes LayOutZernikeFitView(const QRectF& client, const ZernikeFitOptions& flags,
                                     const ZernikeFitTextNeeds& texts);

// Where a paint put things, in the painter's coordinates.
struct ZernikeFitLayout {
    ZernikeFitPanes panes;
    Plot2DLayout image;      // the surface plot in its pane (hasData false when hidden)
    Plot2DLayout transform;  // the term-grid plot in its pane
    // The normalization circle as drawn (closed; empty without a fit or when the image pane
    // is hidden), before clipping to the picture.
    QPolygonF circle;
    // The coefficient text: all its lines, and how many of them, from the first, the pane
    // showed (a line that does not fit whole is not drawn; a printout continues with
    // PaintZernikeCoefficientsContinued).
    int coefficientLines = 0;
    int coefficientLinesShown = 0;
};

// Paints the whole view over `client`: the button face (not when printing), then the panes
// the options' draw flags show. The summary's title is the plot heading ("Zernike Fit of %s to
// Z[%i]"), the coefficients' the coefficient heading, the term grid's "Zernike Transform", the
// image's "Normalization Radius" ("Mask & Normalization Radius" with the masked variant's mask
// dimmed on the surface). Each fitted cell of the term grid is named "Z(%i)" where the name
// fits. Before the first fit the texts are empty and the term grid shows
// nothing. `surface` is the one the fit was made on. Nothing is painted outside `client`.
ZernikeFitLayout PaintZernikeFitView(QPainter& painter, const QRectF& client,
                                     const ZernikeFitModel& fit, const Surface& surface,
                                     const ZernikeFitPaintOptions& options = {});

// The parts of the picture the panes' widgets draw over their plots, as PaintZernikeFitView
// draws them:
// the normalization circle's outline (NormalizationCircle::outline, pixel coordinates) mapped
// into the painter's coordinates by the image plot's layout; empty without data or outline.
QPolygonF NormalizationCircleOnPicture(const std::vector<XYPoint>& outline,
                                       const Plot2DLayout& image);
// The circle as a line of `color` on a halo of the other of black and white, clipped to the
// picture.
void DrawNormalizationCircle(QPainter& painter, const QPolygonF& circle, const QRectF& picture,
                             const QColor& color = Qt::black);
// Each fitted cell of the term grid named "Z(%i)" in its middle, in black or white, whichever
// stands out more on the cell's colour (TextColorOn), where the name fits (`grid` is what the
// plot shows; nothing when the sizes differ). Printing on a printer of `printerColours` ≤ 2
// takes the cells' grey. `nameColor`, when given, chooses the names' colour instead.
void DrawZernikeTermNames(QPainter& painter, const ArrayPlotModel& plot, const Plot2DLayout& layout,
                          const ZernikeTermGrid& grid, bool printing = false,
                          int printerColours = 1 << 24,
                          const std::function<QColor(const QColor& cell)>& nameColor = {});

// A continuation page of a printout: the coefficient pane alone over `client`, headed
// "Zernike Polynomial Terms (%s) (cont.)", with the coefficient lines from `firstLine` that fit
// whole. Returns how many it showed (0 when none is left or none fits).
int PaintZernikeCoefficientsContinued(QPainter& painter, const QRectF& client,
                                      const ZernikeFitModel& fit, int firstLine,
                                      const ZernikeFitPaintOptions& options = {});

// The lines of a text as the text panes break them (at "\r\n" or "\n").
QStringList TextLines(const QString& text);
// How many of `lines`, from `first`, fit whole in a text pane of `client` under `title`
// (wrapped as the pane wraps them), measured for `device`.
int TextLinesThatFit(const QStringList& lines, int first, const QRectF& client,
                     const QString& title, const TextPlotStyle& style,
                     QPaintDevice* device = nullptr);

}  // namespace orvane
