// The base of the 2D plot widgets (surface, image, grid): painting through the plot painter with
// its bitmap cache, the cursor overlay and readout, mouse drags handed to the tools, box-plot
// tooltips, the properties commands, "Copy &Graphic", printing and the plot's settings. The files
// of the 2D plot family are named Plot2D… (Plot2DSurfaceCtrl holds C2DSurfaceCtrl); the views that
// host a plot are named after their classes.
#pragma once

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "display/Plot2DModel.h"
#include "display/qt/Plot2DBitmaps.h"
#include "display/qt/Plot2DPainter.h"

class QAction;
class QMenu;
class QMimeData;
class QPrinter;

namespace orvane {

class IMask;

// What the widget keeps of a paint: the whole plot as an image, drawn again only when the plot
// changed or the widget was resized. The cursor overlay (crosshair, rubber band) is drawn over
// that image, inverting what lies beneath, so that moving the mouse repaints nothing else.
//
// Mouse: a left press inside the picture starts a drag; the readout shows the distance from
// its start while it lasts; the release hands start and end (client points, held inside the
// picture) to the tool in use (DataPlotModel::toolMode). The readout goes to the process's
// IStatusReadout while the cursor is over the picture, the idle text when it leaves.
class CPlot2DCtrl : public QWidget {
    Q_OBJECT
public:
    ~CPlot2DCtrl() override;

    virtual DataPlotModel& Model() = 0;
    const DataPlotModel& Model() const { return const_cast<CPlot2DCtrl*>(this)->Model(); }
    virtual bool HasData() const = 0;

    // --- Drawing ---
    // The whole plot over `client` of any device, with `options` (the widget's bitmaps and mask
    // are filled in). Returns where things went.
    Plot2DLayout Draw(QPainter& painter, const QRectF& client, Plot2DPaintOptions options = {});
    // Printing: the client area is mapped onto `target` × `scale` (origin and extent both
    // multiplied), then drawn as for a printer of `printerColours` colours (2 or fewer prints a
    // colour palette in Grayscale; the plot keeps its own mode and bitmaps).
    void Print(QPainter& painter, const QRectF& target, double scale, int printerColours);
    // One page: the plot fitted onto the printer's page with its aspect kept. A printer in
    // GrayScale mode counts as one of 2 colours. False when the printer cannot be started.
    bool PrintTo(QPrinter& printer);
    // Where the last paint on screen put things (painted now when the widget changed since).
    const Plot2DLayout& Layout();
    const Plot2DBitmaps& Bitmaps() const { return bitmaps_; }

    // After the data changed without the model seeing it (new heights): the bitmaps are
    // rendered again, then as Relayout.
    void Rebuild();
    // After the properties changed: limits and formats resolved, the plot repainted; a bitmap is
    // rendered again only when what it shows changed.
    void Relayout();

    // --- Settings, in the section the owning view names ---
    void LoadSettings(const std::string& section);
    void SaveSettings(const std::string& section) const;

    // --- Commands ---
    // "&Edit...": the plot's properties sheet; true on OK.
    virtual bool EditProperties() = 0;
    // "&Save...", "&Load...", "&Restore" of the plot properties.
    bool SaveProperties();
    bool LoadProperties();
    void RestoreProperties();
    // "Copy &Graphic": the plot as SVG ("Plot Graphic") and image on the clipboard.
    bool CopyGraphic();
    std::unique_ptr<QMimeData> GraphicMimeData();
    // "Save &Rendered Image...": asks for a file ("Image Files (*.bmp)|*.bmp|PNG Files
    // (*.png)|*.png||", BMP first and the default extension) and writes the render bitmap, at
    // render resolution: as PNG when the name ends in ".png" (any case), else as a 24-bit BMP.
    // False on cancel or failure ("Can't save %s" or the file service's message was shown).
    bool SaveRenderedImage();
    bool SaveRenderedImage(const std::string& path);
    // Choosing a tool's command again returns to tool 0.
    void SelectTool(PlotTool tool);
    PlotTool Tool() const { return Model().toolMode; }

    // --- What the mouse sees ---
    // A client point in data units of the picture's axes.
    virtual XYPoint PixelToData(QPointF client) const = 0;
    // The readout at a client point over the picture (empty elsewhere or without data).
    std::string ReadoutAt(QPointF client);
    // The box-plot tooltip within 3 pixels of a marker beside the colour bar, else empty.
    QString ToolTipAt(QPointF client);
    // The client point of the last press or context menu ((−1, −1) before any).
    QPointF LastClick() const { return lastClick_; }

    // The context menu at `at` (client point): "&Properties" ▸ "&Edit...", "&Save...",
    // "&Load...", "&Restore", then the plot's own commands, then "Copy &Graphic". The caller owns
    // the menu.
    virtual QMenu* CreateContextMenu(QPointF at, QWidget* parent = nullptr);

    QAction* EditAction() const { return edit_; }
    QAction* MaxLimitAction() const { return maxLimit_; }
    QAction* MinLimitAction() const { return minLimit_; }

public slots:
    // The display font changed ("&Font..."): a plot using the system font takes it.
    void DisplayFontChanged();

signals:
    // The properties changed (a command, a tool, Load, Restore, the sheet).
    void propertiesChanged();
    void toolChanged(PlotTool tool);

protected:
    explicit CPlot2DCtrl(QWidget* parent);

    virtual Plot2DLayout PaintPlot(QPainter& painter, const QRectF& client,
                                   const Plot2DPaintOptions& options) = 0;
    // Brings the bitmaps up to date with the model (for the exports).
    virtual void UpdateBitmaps() = 0;
    // ResolveLimits and UpdateFormats of the model.
    virtual void ResolveModel() = 0;
    // The readout at a point in data units; `dragStart` while a drag lasts.
    virtual std::string ReadoutText(XYPoint point, const XYPoint* dragStart) const = 0;
    // A drag (or a click: start = end) of the left button ended, both points in the picture
    // (a release beyond it is held at its edge). The display-limit tools 1 and 2 are told only
    // of a release over the picture.
    virtual void ToolReleased(PlotTool tool, QPointF start, QPointF end) = 0;
    // The plot's own entries of the context menu, after "&Properties": first the entries about
    // the point clicked, then the others; after "Copy &Graphic" the trailing ones.
    virtual void AddPointCommands(QMenu& menu) {}
    virtual void AddCommands(QMenu& menu) = 0;
    virtual void AddTrailingCommands(QMenu& menu) {}
    // Drawn over the picture after the plot itself, into the same device (the kept image on
    // screen, or the printer). `invert` on a raster device on screen.
    virtual void PaintEditOverlays(QPainter& painter, const Plot2DLayout& layout, bool invert) {}
    // The mask whose pixels are dimmed (the mask overlay), if any.
    virtual const IMask* ShownMask() const { return nullptr; }
    // After every change of properties.
    virtual void AfterChange();
    // Draws the rubber band of a drag with `tool` from `start` to `end` (white; the caller
    // inverts). Tool 0 draws a rectangle, tool 3 a line.
    virtual void PaintRubberBand(QPainter& painter, PlotTool tool, QPointF start,
                                 QPointF end) const;

    // The check marks of the display-limit commands follow the tool in use.
    void SyncToolActions();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

    QAction* MakeAction(const QString& text, const QString& tip);
    // The size the plot is drawn at: the widget's, or 640 × 480 before it has one.
    QSize ClientSize() const;
    // A client point held inside the picture.
    QPointF ClampToPicture(QPointF p) const;

    mutable Plot2DBitmaps bitmaps_;
    Plot2DLayout layout_;

    QAction* edit_;
    QAction* save_;
    QAction* load_;
    QAction* restore_;
    QAction* copyGraphic_;
    QAction* saveRendered_;  // "Save &Rendered Image..."
    QAction* maxLimit_;      // "Set Ma&x Display Limit" (tool 1), checked while in use
    QAction* minLimit_;      // "Set M&in Display Limit" (tool 2)

    // The cursor overlay: EraseCursorOverlay, DrawCursorOverlay, MoveCursorOverlay.
    void EraseCursorOverlay();
    // The kept image of the plot is drawn again at the next paint (the bitmaps stay).
    void InvalidateBacking();
    void EnsureBacking();
    bool Dragging() const { return dragging_; }
    // Ends a drag of the left button without a result.
    void CancelDrag();
    void SetLastClick(QPointF at) { lastClick_ = at; }

private:
    void MoveCursorOverlay(QPointF at);
    void ShowIdleStatus();
    void UpdateStatusText(QPointF at);

    QImage backing_;
    bool backingValid_ = false;
    bool overlayShown_ = false;
    QPointF cursor_{-1, -1};
    bool dragging_ = false;
    QPointF dragStart_;
    QPointF lastClick_{-1, -1};
    bool readoutShown_ = false;
};

}  // namespace orvane
