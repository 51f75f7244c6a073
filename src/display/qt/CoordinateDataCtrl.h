// The 2D plots of data with a coordinate system (surfaces and images): zoom commands and the
// zoom tool, the line tool, the overlays the plot owns (mask and paths) with their editing,
// the commands that act on the data through them, and "&Export...".
#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>
#include <string>

#include "app/DocTemplate.h"

#include "display/OverlayEdit.h"
#include "display/qt/Plot2DCtrl.h"
#include "geometry/Mask.h"
#include "geometry/PathList.h"

class QAction;

namespace orvane {

struct IntrinsicRect;
struct ResampleRequest;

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
    void SetPathOverlay(bool on);
    void SetLineToolAvailable(bool on) { lineTool_ = on; }
    bool MaskOverlay() const { return maskOverlay_; }
    bool PathOverlay() const { return pathOverlay_; }
    bool LineToolAvailable() const { return lineTool_; }
    // After an overlay tool changed the mask or the paths: repainted (the masked pixels rendered
    // again) and the view told.
    void MaskEdited();
    void PathsEdited();

    // --- Overlay tools (the commands 4001 … 4006, 5001 … 5003) ---
    // Chooses the command's tool (again: back to the zoom tool); 5001 also appends an empty
    // freeform path. Nothing when the command is not enabled.
    void ChooseOverlayTool(int commandId);
    // The mask tools need the mask overlay, the path tools the path overlay, and data.
    bool OverlayToolEnabled(int commandId) const;
    // The button shows pressed: its tool, and for the mask tools its include flag, in use.
    bool OverlayToolChecked(int commandId) const;
    bool IncludeFlag() const { return toolState_.include; }
    // The element (and vertex) of the last press or context menu over an overlay.
    const OverlayHit& Selection() const { return selection_; }
    // The overlay element at a client point: the mask first, then the paths (only those shown).
    OverlayHit HitTest(QPointF client) const;

    // --- Element commands, on the selection ---
    bool EditSelectedProperties();  // "Mask &Properties..." / "Path &Properties..."
    bool CutSelected();             // "Cu&t"
    bool CopySelected();            // "&Copy"
    // "&Add vertex" / "&Add point": the last right-click point into the selected polygon or
    // freeform path.
    bool AddVertexHere();
    // "&Delete vertex" / "&Delete point": asks before removing a polygon of fewer than four
    // vertices (a freeform path of fewer than two points) whole; Cancel keeps it.
    bool DeleteSelectedVertex();
    bool MoveSelectedVertex();  // "&Move vertex..." / "&Move point..."
    // "Paste &Mask Element", "Paste Pat&h": false (nothing changed) when the clipboard holds
    // nothing of that format or the overlay is off.
    bool PasteMaskElement();
    bool PastePath();

    // --- Mask and path files ---
    // "&Save...": asks for the file ("Masks (*.msk)|*.msk||", proposing the document's folder
    // and base name, or "Mask") and writes the whole mask. False on Cancel or failure.
    bool SaveMask();
    bool SaveMask(const std::string& path);
    // "&Load...": a mask that is not empty asks "Discard current mask?" first (Cancel stops);
    // then the file is chosen and read; Yes replaces the mask with the file's primitives, No
    // appends them. A file that cannot be read leaves the mask as it was. True when the mask
    // changed.
    bool LoadMask();
    bool LoadMask(const std::string& path);
    // "&Clear": the mask emptied, back to the zoom tool.
    bool ClearMask();
    bool SavePaths();
    bool SavePaths(const std::string& path);
    bool LoadPaths();
    bool LoadPaths(const std::string& path);
    bool ClearPaths();
    // Where the plot's document is on disk (empty: untitled, or no document); the save
    // dialogs propose its folder and base name.
    void SetDocumentPath(std::function<std::string()> path) { documentPath_ = std::move(path); }

    // --- Commands on the data ---
    // "&Mask": with the mask overlay on, data shown and a mask: pixelAboutToChange, the mask
    // applied (ApplyMaskToSurface / ApplyMaskToImage), pixelChanged, the picture rendered again.
    bool ApplyMask();
    bool CanApplyMask() const;
    // "To &Display Limits...": the resample dialog preset with the picture's aspect and the
    // data's size; on OK the data is cropped and resampled to the X and Y window, which becomes
    // the full extent. False (nothing changed, nothing told) on Cancel or when the grid asked
    // for cannot be made.
    bool CropToDisplayLimits();
    // The same with the answers given.
    bool CropToDisplayLimits(const ResampleRequest& answers);
    // "&Translate Center Here": the coordinate origin moves to the last right-click point; the
    // window, the extent, the mask and the paths move with it, so that the picture and the
    // overlays stay where they were on the data.
    bool TranslateCenterHere();
    // "&Add Fiducial Here...": the fiducial editor on a copy of the coordinate data with a new
    // point at the last right-click point (the origin without one); OK stores it.
    bool AddFiducialHere();
    // Whether the last right-click point lies in the picture (the point commands are enabled).
    bool LastClickInPicture() const;

    // The editor "&Add Fiducial Here..." opens (the program's "Edit Fiducials"), installed for
    // the whole process; true on OK. Without one the command is disabled.
    using FiducialEditor = std::function<bool(ICoordinateData& copy, QWidget* parent)>;
    static void SetFiducialEditor(FiducialEditor editor);
    static bool HasFiducialEditor();

    // --- The profile segment (intrinsic coordinates), drawn over the picture ---
    void SetSegment(std::optional<ProfileLine> segment);
    const std::optional<ProfileLine>& Segment() const { return segment_; }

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

    QMenu* CreateContextMenu(QPointF at, QWidget* parent = nullptr) override;
    // The menu of an overlay element: "Mask &Properties..." or "Path &Properties...", "Cu&t",
    // "&Copy" and for polygons and freeform paths the vertex (point) entries.
    QMenu* CreateElementMenu(const OverlayHit& hit, QWidget* parent = nullptr);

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
    bool OverlayToolReleased(PlotTool tool, XYPoint p0, XYPoint p1);
    // A client point in intrinsic coordinates (data units divided by the interpretation
    // scales), and back.
    XYPoint ToIntrinsic(QPointF client) const;
    QPointF FromIntrinsic(XYPoint intrinsic) const;

    void AddPointCommands(QMenu& menu) override;
    void AddTrailingCommands(QMenu& menu) override;
    void PaintEditOverlays(QPainter& painter, const Plot2DLayout& layout, bool invert) override;
    void PaintRubberBand(QPainter& painter, PlotTool tool, QPointF start,
                         QPointF end) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // What the data commands ask of the kind of data shown.
    virtual ICoordinateData* MutableData() = 0;
    virtual GridSize DataGridSize() const = 0;
    virtual bool ApplyMaskToData(const IMask& mask) = 0;
    // Resamples a copy over `rect`; when that worked, calls `taking` and takes the copy.
    virtual bool ResampleData(const ResampleRequest& answers, const IntrinsicRect& rect,
                              const std::function<void()>& taking) = 0;
    // The data changed in place: attached again (resetting what `reset` says) and rendered.
    virtual void DataReplaced(int reset) = 0;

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
    enum class Gesture { None, Pan, Overview, MoveOverlay };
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

    // Pressing on an overlay element in the zoom tool starts moving it.
    bool StartOverlayMove(QPointF at);
    void MoveOverlayTo(QPointF at);
    void EndOverlayMove();
    void UpdateHoverCursor(QPointF at);
    PointMap ScreenMap() const;
    PointMap IntrinsicMap() const;
    std::string ProposedName(const char* untitled) const;

    CMask mask_;
    CPathList paths_;
    bool maskOverlay_ = false;
    bool pathOverlay_ = true;
    bool lineTool_ = false;
    OverlayToolState toolState_;
    OverlayHit selection_;
    XYPoint moveFrom_;  // intrinsic point the moved element was last dragged from
    bool moveChanged_ = false;
    std::optional<ProfileLine> segment_;
    std::function<std::string()> documentPath_;
};

}  // namespace orvane
