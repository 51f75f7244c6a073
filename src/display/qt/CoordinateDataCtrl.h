// The 2D plots of data with a coordinate system (surfaces and images): zoom commands and the
// zoom tool, the line tool, the overlays the plot owns (mask and paths) and "&Export...".
#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QRectF>

#include <functional>

#include "app/DocTemplate.h"

#include "display/qt/Plot2DCtrl.h"
#include "geometry/Mask.h"
#include "geometry/PathList.h"

class QAction;

namespace orvane {

// Notifications to the owning view (signals):
//   pixelAboutToChange (126): a command is about to change the data (the view records undo);
//   pixelChanged (127): it did (the view marks the document modified and updates the others);
//   lineDrawn (128): the line tool drew a line, in intrinsic coordinates;
//   pathsChanged (124) and maskChanged (130): an overlay tool changed the paths or the mask.
// Tools (PlotTool): the zoom rectangle, the display limits (surfaces), the line, and the overlay
// tools, which a subclass handles in OverlayToolReleased.
//
// Beside the tools, a zoomed plot is navigated as in every image program: the wheel zooms about
// the cursor, a drag with the middle button (or with the left one while Space is held) pans,
// the arrow keys pan by a tenth of the picture, and a click or drag in the overview centres the
// window there. Each gesture is one step of the previous properties, as a zoom command is: a
// drag, a burst of wheel turns (no pause longer than kWheelBurstMs), a key held down.
class CCoordinateDataCtrl : public CPlot2DCtrl {
    Q_OBJECT
public:
    CoordinatePlotModel& Model() override = 0;
    const CoordinatePlotModel& Model() const {
        return const_cast<CCoordinateDataCtrl*>(this)->Model();
    }

    XYPoint PixelToData(QPointF client) const override;

    // --- Zoom commands; nothing when there is no data or the plot is not zoomable ---
    bool ZoomOut50();      // "50%"
    bool ZoomIn150();      // "150%"
    bool ZoomIn200();      // "200%"
    bool ZoomAutoscale();  // "Autoscale"
    // Zoom to `level` percent about the window's centre. Without `snapshot` the previous
    // properties stay as they are (the zoom slider while its button is held).
    bool ZoomToLevel(double level, bool snapshot = true);
    // "Zoom &Level...": the zoom dialog, preset with the current level.
    bool ZoomDialog();
    double ZoomLevel() const { return Model().CurrentZoomLevel(); }

    // --- The overlays, owned by the plot ---
    CMask& Mask() { return mask_; }
    const CMask& Mask() const { return mask_; }
    CPathList& Paths() { return paths_; }
    const CPathList& Paths() const { return paths_; }
    // Set by the hosting view: the mask overlay (off), the path overlay (on), the line tool.
    void SetMaskOverlay(bool on);
    void SetPathOverlay(bool on) { pathOverlay_ = on; }
    void SetLineToolAvailable(bool on) { lineTool_ = on; }
    bool MaskOverlay() const { return maskOverlay_; }
    bool PathOverlay() const { return pathOverlay_; }
    bool LineToolAvailable() const { return lineTool_; }
    // After an overlay tool changed the mask or the paths: repainted (the masked pixels rendered
    // again) and the view told.
    void MaskEdited();
    void PathsEdited();

    // "&Export...": asks for the file first (the save dialog of a document of the data's kind,
    // proposing "export"); Cancel leaves nothing behind. Then a new document titled "export"
    // holding a full copy of the data is shown and saved there. False without data or
    // application, on Cancel, or when the save did not happen (the document stays open,
    // modified).
    virtual bool Export() = 0;

    // A pause of the wheel longer than this starts a new step.
    static constexpr int kWheelBurstMs = 600;

    QAction* ZoomOut50Action() const { return zoom50_; }
    QAction* ZoomIn150Action() const { return zoom150_; }
    QAction* ZoomIn200Action() const { return zoom200_; }
    QAction* AutoscaleAction() const { return autoscale_; }
    QAction* ExportAction() const { return export_; }

signals:
    void pixelAboutToChange();
    void pixelChanged();
    void lineDrawn(QPointF start, QPointF end);
    void pathsChanged();
    void maskChanged();
    void zoomLevelChanged(double level);

protected:
    explicit CCoordinateDataCtrl(QWidget* parent);

    void ResolveModel() override;
    void AfterChange() override;
    void ToolReleased(PlotTool tool, QPointF start, QPointF end) override;
    const IMask* ShownMask() const override;
    // "&Zoom" ▸ "50%", "150%", "200%", "Autoscale", "Zoom &Level...".
    void AddZoomMenu(QMenu& menu);
    // Tools 1 and 2 released over a point in data units; true when the limits moved.
    virtual bool LimitToolReleased(XYPoint point) { return false; }
    // Tools 4 … 9 (the overlay tools): the drag from `p0` to `p1` in intrinsic coordinates.
    // True when the mask or the paths changed (MaskEdited or PathsEdited was called).
    virtual bool OverlayToolReleased(PlotTool tool, XYPoint p0, XYPoint p1) { return false; }
    // A client point in intrinsic coordinates (data units divided by the interpretation
    // scales).
    XYPoint ToIntrinsic(QPointF client) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Export for a document of `kind`: `copy` fills the new document with the data.
    bool ExportAs(DocumentKind kind, const std::function<void(CDocument&)>& copy);
    virtual const ICoordinateData* Data() const = 0;

    QAction* zoom50_;
    QAction* zoom150_;
    QAction* zoom200_;
    QAction* autoscale_;
    QAction* zoomLevel_;
    QAction* export_;

private:
    enum class Gesture { None, Pan, Overview };
    bool CanNavigate() const { return HasData() && Model().zoomable; }
    // After a navigation step changed the window.
    void Navigated();
    void EndGesture();

    Gesture gesture_ = Gesture::None;
    QPointF gestureStart_;
    DisplayWindow gestureWindow_;  // the window when the gesture started
    QRectF gestureArea_;           // the picture (pan) or the overview's thumbnail, then
    bool gestureStepTaken_ = false;
    bool spaceHeld_ = false;
    QElapsedTimer wheelClock_;
    DisplayWindow wheelWindow_;  // what the last wheel step left
    DisplayWindow keyWindow_;    // what the last arrow-key step left

    CMask mask_;
    CPathList paths_;
    bool maskOverlay_ = false;
    bool pathOverlay_ = true;
    bool lineTool_ = false;
};

}  // namespace orvane
