// The 2D plots of data with a coordinate system (surfaces and images): zoom commands and the
// zoom tool, the line tool, the overlays the plot owns (mask and paths) and "&Export...".
#pragma once

#include <QPointF>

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

    // "&Export...": a new document titled "export" holding a full copy of the data, then its
    // "Save As". False without data or application, or when the save did not happen (the
    // document stays open).
    virtual bool Export() = 0;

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
    virtual const ICoordinateData* Data() const = 0;

    QAction* zoom50_;
    QAction* zoom150_;
    QAction* zoom200_;
    QAction* autoscale_;
    QAction* zoomLevel_;
    QAction* export_;

private:
    CMask mask_;
    CPathList paths_;
    bool maskOverlay_ = false;
    bool pathOverlay_ = true;
    bool lineTool_ = false;
};

}  // namespace orvane
