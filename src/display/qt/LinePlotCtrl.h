// The line plot widget (C1DArrayCtrl): one series over X with error curves, an overlay with its
// legend and a marker, as the analysis views show profiles, histograms and structure functions.
// It paints through PaintLinePlot into a cached picture, draws the cursor overlay over that
// picture, zooms by a dragged rectangle, shows the cursor readout in the status bar and offers
// the plot's context menu.
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "display/LinePlotModel.h"
#include "display/qt/LinePlotPainter.h"

class QAction;
class QMenu;
class QMimeData;
class QPrinter;

namespace orvane {

// How an owning view uses it: SetData (then SetErrors, SetOverlay, SetMarker as it has them),
// SetTitle and SetLabels; LoadSettings and SaveSettings under its section (the analysis views'
// "<view section>.Profile" and so on). To lay the plot out or print it inside a rectangle of its
// own, a view calls Draw (or PaintLinePlot with Model()) with that rectangle.
//
// Mouse: over the plot area the cursor readout goes to the process's IStatusReadout and the
// cursor overlay follows the pointer (a vertical line across the plot area, a ±4-pixel tick at
// the pointer and a horizontal line at the curve's value there), drawn by inverting the cached
// picture so that nothing else is repainted; the pointer itself is hidden there while the
// widget has the focus. A left drag from inside the plot area (unless the zoom is disabled)
// draws the rectangle and, released, zooms to it (a release beyond the plot area ends at its
// edge; a click changes nothing); "&Restore" takes the zoom back. Leaving the plot area shows
// the idle text.
class C1DArrayCtrl : public QWidget {
    Q_OBJECT
public:
    // The commands of the context menu, by the ids the resources give them (each action carries
    // its id as its data).
    static constexpr int kEditId = 32847;         // "&Properties" ▸ "&Edit..."
    static constexpr int kSaveId = 38010;         // "&Properties" ▸ "&Save..."
    static constexpr int kLoadId = 38011;         // "&Properties" ▸ "&Load..."
    static constexpr int kRestoreId = 38012;      // "&Properties" ▸ "&Restore"
    static constexpr int kCopyValuesId = 32773;   // "&Copy Values"
    static constexpr int kCopyGraphicId = 32775;  // "Copy &Graphic"

    explicit C1DArrayCtrl(QWidget* parent = nullptr);
    ~C1DArrayCtrl() override;

    LinePlotModel& Model() { return model_; }
    const LinePlotModel& Model() const { return model_; }
    bool HasData() const { return model_.HasData(); }

    // --- What the owning view shows (LinePlotModel's operations, then a repaint) ---
    bool SetData(const std::vector<double>& values, double xFirst, double xLast,
                 bool logSpacing = false);
    bool SetErrors(const std::vector<double>& plus, const std::vector<double>& minus);
    bool SetOverlay(const std::vector<double>& values, const std::string& legend);
    void SetMarker(double x);
    void ClearMarker();
    void SetTitle(const std::string& title);
    void SetLabels(const std::string& xLabel, const std::string& yLabel);
    // Whether the mouse may zoom (the no-zoom flag cleared or set).
    void SetZoomable(bool zoomable);
    // After the model was changed directly: the windows resolved, the formats updated, the plot
    // repainted and propertiesChanged emitted.
    void Relayout();

    // --- Drawing ---
    // The whole plot over `client` of any device.
    LinePlotLayout Draw(QPainter& painter, const QRectF& client,
                        const LinePlotPaintOptions& options = {}) const;
    // Printing: the client area is mapped onto `target` × `scale` (origin and extent both
    // multiplied), then drawn without the window-colour fills.
    void Print(QPainter& painter, const QRectF& target, double scale);
    // One page: the plot fitted onto the printer's page with its aspect kept. False when the
    // printer cannot be started.
    bool PrintTo(QPrinter& printer);
    // Where the last paint on screen put things (painted now when the plot changed since).
    const LinePlotLayout& Layout();
    // How often the plot itself has been painted for the screen; moving the cursor overlay does
    // not paint it.
    int PlotPaints() const { return plotPaints_; }

    // --- Settings, in the section the owning view names ---
    void LoadSettings(const std::string& section);
    void SaveSettings(const std::string& section) const;

    // --- Commands ---
    // "&Edit...": the "Plot Properties" sheet; true on OK (the plot is repainted).
    bool EditProperties();
    // "&Save...", "&Load...", "&Restore" of the plot properties.
    bool SaveProperties();
    bool LoadProperties();
    void RestoreProperties();
    // "&Copy Values": "Csv" and text together (LinePlotModel::CopyValuesCsv and
    // CopyValuesText); false, and nothing put on the clipboard, without data.
    bool CopyValues();
    // "Copy &Graphic": the plot as SVG ("Plot Graphic") and image on the clipboard.
    bool CopyGraphic();
    std::unique_ptr<QMimeData> GraphicMimeData();
    // The context menu: "&Properties" ▸ "&Edit...", "&Save...", "&Load...", "&Restore"; then
    // "&Copy Values" and "Copy &Graphic". The caller owns the menu.
    QMenu* CreateContextMenu(QWidget* parent = nullptr);
    // The action of a command id (kEditId …); nullptr for another id.
    QAction* Action(int id) const;

    // --- What the mouse sees ---
    // A client point in data units of the axes shown.
    XYPoint PixelToData(QPointF client);
    // The readout at a client point over the plot area (empty elsewhere or without data).
    std::string ReadoutAt(QPointF client);
    bool Dragging() const { return dragging_; }
    bool CursorOverlayShown() const { return overlayShown_; }

public slots:
    // The display font changed ("&Font..."): a plot using the system font takes it.
    void DisplayFontChanged();

signals:
    // The properties changed (zoom, Load, Restore, the sheet, Relayout).
    void propertiesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QAction* MakeAction(int id, const QString& text, const QString& tip);
    // The size the plot is drawn at: the widget's, or 640 × 480 before it has one.
    QSize ClientSize() const;
    QPointF ClampToPlot(QPointF p) const;
    void EnsureBacking();
    void InvalidateBacking();
    void Changed();
    // The cursor overlay: EraseCursorOverlay, MoveCursorOverlay (DrawCursorOverlay updates the
    // readout first; erasing shows the idle text).
    void EraseCursorOverlay();
    void MoveCursorOverlay(QPointF at);
    void UpdateStatusText(QPointF at);
    void ShowIdleStatus();
    void PaintCursorOverlay(QPainter& painter);
    void UpdatePointer(QPointF at);

    LinePlotModel model_;
    QImage backing_;
    bool backingValid_ = false;
    QSize paintedSize_;  // what the picture was painted for
    qreal paintedRatio_ = 0;
    LinePlotLayout layout_;
    int plotPaints_ = 0;

    bool overlayShown_ = false;
    QPointF cursor_{-1, -1};
    bool dragging_ = false;
    QPointF dragStart_;
    XYPoint pressData_;
    bool readoutShown_ = false;

    QAction* edit_;
    QAction* save_;
    QAction* load_;
    QAction* restore_;
    QAction* copyValues_;
    QAction* copyGraphic_;
};

}  // namespace orvane
