// Editing the mask and paths of the surface and image plots: tools, moving, drawing, context
// menus and the element commands with the clipboard.
#include <QAction>
#include <QContextMenuEvent>
#include <QLineF>
#include <QMenu>
#include <QPainter>
#include <cmath>

#include "display/Ruler.h"
#include "display/qt/CoordinateDataCtrl.h"
#include "display/qt/OverlayDialogs.h"
#include "display/qt/Plot2DOverlays.h"
#include "display/qt/QtConvert.h"
#include "geometry/MaskClipboard.h"
#include "geometry/PathClipboard.h"
#include "geometry/PathPoints.h"
#include "platform/Clipboard.h"

namespace orvane {
namespace {

// Turns the handle cursor shape into Qt's. MoveAll, and any shape not listed, becomes the four-way
// arrow.
Qt::CursorShape QtCursor(CursorShape shape) {
    switch (shape) {
        case CursorShape::WestEast:
            return Qt::SizeHorCursor;
        case CursorShape::NorthSouth:
            return Qt::SizeVerCursor;
        case CursorShape::NorthWestSouthEast:
            return Qt::SizeFDiagCursor;
        case CursorShape::MoveAll:
        default:
            return Qt::SizeAllCursor;
    }
}

}  // namespace

// --- Mapping ---

QPointF CCoordinateDataCtrl::FromIntrinsic(XYPoint p) const {
    // Scales the intrinsic point by the interpretation scales to get data units, then places it in
    // the picture through the render window. Without data both scales are 1, so intrinsic and data
    // units are the same. ToIntrinsic is the inverse mapping.
    const ICoordinateData* coords = Data();
    const double sx = coords ? coords->Transform().xScale : 1.0;
    const double sy = coords ? coords->Transform().yScale : 1.0;
    const DisplayWindow w = Model().RenderWindow();
    const PixelRect picture = ToPixelRect(layout_.picture);
    return {DataToPixelX(p.x * sx, w.xMin, w.xMax, picture),
            DataToPixelY(p.y * sy, w.yMin, w.yMax, picture)};
}

// The map from intrinsic point to client point that the overlay hit test and move helpers take.
// The lambda captures `this` and reads the window when it is called, so it follows later zooms. It
// must not outlive the control.
PointMap CCoordinateDataCtrl::ScreenMap() const {
    return [this](XYPoint p) { return FromQPoint(FromIntrinsic(p)); };
}

// The reverse map, from a client point in XYPoint form to intrinsic coordinates.
PointMap CCoordinateDataCtrl::IntrinsicMap() const {
    return [this](XYPoint p) { return ToIntrinsic(ToQPoint(p)); };
}

// Finds nothing before the layout holds data. An overlay that is switched off is passed as null,
// so its elements can never be hit or selected.
OverlayHit CCoordinateDataCtrl::HitTest(QPointF client) const {
    if (!HasData() || !layout_.hasData) return {};
    return HitTestOverlays(maskOverlay_ ? &mask_ : nullptr, pathOverlay_ ? &paths_ : nullptr,
                           FromQPoint(client), ScreenMap(), IntrinsicMap());
}

// --- Tools ---

bool CCoordinateDataCtrl::OverlayToolEnabled(int commandId) const {
    // Unknown command ids are never enabled. A known one depends on data and on the overlay its
    // tool edits.
    const std::optional<OverlayToolCommand> command = OverlayToolOf(commandId);
    if (!command || !HasData()) return false;
    return IsMaskTool(command->tool) ? maskOverlay_ : pathOverlay_;
}

// The state is built from the control's current Tool(), not from the stored toolState_.tool. A
// tool chosen some other way, such as the zoom tool, therefore unchecks the overlay buttons.
bool CCoordinateDataCtrl::OverlayToolChecked(int commandId) const {
    const std::optional<OverlayToolCommand> command = OverlayToolOf(commandId);
    if (!command) return false;
    return OverlayToolState{Tool(), toolState_.include}.IsActive(command->tool, command->include);
}

// Choose works from the current tool, so repeating the same command can switch back to the zoom
// tool. The model's toolMode is set so the base control's drags report this tool. Choosing the
// freeform tool appends a fresh empty path each time, so the clicks that follow build a new path
// rather than extending an older one.
void CCoordinateDataCtrl::ChooseOverlayTool(int commandId) {
    if (!OverlayToolEnabled(commandId)) return;
    const OverlayToolCommand command = *OverlayToolOf(commandId);
    OverlayToolState state{Tool(), toolState_.include};
    state.Choose(command.tool, command.include);
    toolState_ = state;
    Model().toolMode = state.tool;
    if (state.tool == PlotTool::FreeformPath) {
        paths_.AppendFreeform();
        emit pathsChanged();
    }
    SyncToolActions();
    unsetCursor();
    update();
    emit toolChanged(Tool());
}

// A mask tool appends one primitive built from the drag and the current include flag. The freeform
// tool uses only the release point `p1`, appended after the last path's existing points. The other
// path tools build one path from the drag; a null from PathFromDrag changes nothing and returns
// false. With the needed overlay off, nothing changes.
bool CCoordinateDataCtrl::OverlayToolReleased(PlotTool tool, XYPoint p0, XYPoint p1) {
    if (IsMaskTool(tool)) {
        if (!maskOverlay_) return false;
        mask_.Append(MaskPrimitiveFromDrag(tool, p0, p1, toolState_.include));
        MaskEdited();
        return true;
    }
    if (!pathOverlay_) return false;
    if (tool == PlotTool::FreeformPath) {
        // The clicks go to the last path; after a path of another kind a new freeform begins.
        CPathPoints* freeform =
            paths_.IsEmpty() ? nullptr : dynamic_cast<CPathPoints*>(&paths_.At(paths_.Count() - 1));
        // The cast gives null when the last path is of another kind, and then a new freeform path
        // is started.
        if (!freeform) freeform = &paths_.AppendFreeform();
        freeform->InsertVertex(static_cast<int>(freeform->handles.size()), p1);
        PathsEdited();
        return true;
    }
    std::unique_ptr<CPath> path = PathFromDrag(tool, p0, p1);
    if (!path) return false;
    paths_.Append(std::move(path));
    PathsEdited();
    return true;
}

// The circle-like tools draw the drag as a diameter. For example, start (0,0) and end (60,80) give
// centre (30,40) and radius 50. Polygon shows the drag's bounding rectangle. The ellipse is turned
// along the drag, with half-axes r and r·√0.5 (50 and about 35.4 here). Freeform draws nothing,
// and other tools fall to the base control.
void CCoordinateDataCtrl::PaintRubberBand(QPainter& painter, PlotTool tool, QPointF start,
                                          QPointF end) const {
    const QPointF centre = (start + end) / 2;
    const double r = QLineF(start, end).length() / 2;
    switch (tool) {
        case PlotTool::Circle:
        case PlotTool::ArcPath:
        case PlotTool::EccentricPath:
            painter.drawEllipse(centre, r, r);
            return;
        case PlotTool::Polygon:
            painter.drawRect(QRectF(start, end).normalized());
            return;
        case PlotTool::Ellipse: {
            painter.save();
            painter.translate(centre);
            painter.rotate(std::atan2(end.y() - start.y(), end.x() - start.x()) * 180.0 / M_PI);
            painter.drawEllipse(QPointF(0, 0), r, std::sqrt(0.5) * r);
            painter.restore();
            return;
        }
        case PlotTool::FreeformPath:
            return;
        default:
            CPlot2DCtrl::PaintRubberBand(painter, tool, start, end);
    }
}

// --- Moving ---

bool CCoordinateDataCtrl::StartOverlayMove(QPointF at) {
    // Called on a press in the zoom tool. Records the click, makes the hit the selection and keeps
    // the intrinsic start point for incremental moves. A handle hit gets that handle's own cursor;
    // a hit on the body gets the move cursor.
    const OverlayHit hit = HitTest(at);
    if (!hit.Hit()) return false;
    SetLastClick(at);
    EraseCursorOverlay();
    selection_ = hit;
    moveFrom_ = ToIntrinsic(at);
    moveChanged_ = false;
    CursorShape shape = CursorShape::MoveAll;
    if (hit.handle >= 0)
        shape = hit.kind == OverlayKind::MaskElement
                    ? mask_.At(static_cast<size_t>(hit.element)).HandleCursor(hit.handle)
                    : paths_.At(static_cast<size_t>(hit.element)).HandleCursor(hit.handle);
    setCursor(QtCursor(shape));
    return true;
}

void CCoordinateDataCtrl::MoveOverlayTo(QPointF at) {
    // The pointer is clamped into the picture, so an element cannot be dragged out of it.
    // moveFrom_ advances only when MoveHit moved something, so each step moves by the delta since
    // the last accepted point.
    const XYPoint to = ToIntrinsic(ClampToPicture(at));
    if (to == moveFrom_) return;
    if (!MoveHit(mask_, paths_, selection_, moveFrom_, to)) return;
    moveFrom_ = to;
    moveChanged_ = true;
    // The outlines are drawn again over the kept bitmaps; the masked pixels are rendered again
    // when the move ends.
    InvalidateBacking();
}

// Notification happens once, at the end of the drag, and only when something actually moved. A
// press without a move leaves the mask and paths unannounced.
void CCoordinateDataCtrl::EndOverlayMove() {
    unsetCursor();
    if (!moveChanged_) return;
    moveChanged_ = false;
    if (selection_.kind == OverlayKind::MaskElement)
        MaskEdited();
    else
        PathsEdited();
}

// Hover feedback applies only in the zoom tool, inside the picture, and while Space is not held
// for panning. Away from elements, only a cursor this widget set is removed, and the open hand of
// a pan is left in place.
void CCoordinateDataCtrl::UpdateHoverCursor(QPointF at) {
    if (spaceHeld_ || Tool() != PlotTool::Zoom || !layout_.picture.contains(at)) return;
    const OverlayHit hit = HitTest(at);
    if (!hit.Hit()) {
        if (testAttribute(Qt::WA_SetCursor) && cursor().shape() != Qt::OpenHandCursor)
            unsetCursor();
        return;
    }
    CursorShape shape = CursorShape::MoveAll;
    if (hit.handle >= 0)
        shape = hit.kind == OverlayKind::MaskElement
                    ? mask_.At(static_cast<size_t>(hit.element)).HandleCursor(hit.handle)
                    : paths_.At(static_cast<size_t>(hit.element)).HandleCursor(hit.handle);
    setCursor(QtCursor(shape));
}

// --- Drawing ---

void CCoordinateDataCtrl::SetSegment(std::optional<ProfileLine> segment) {
    // The backing is invalidated so the next paint draws the new segment, or none, over the kept
    // bitmaps.
    segment_ = segment;
    InvalidateBacking();
}

void CCoordinateDataCtrl::PaintEditOverlays(QPainter& painter, const Plot2DLayout& layout,
                                            bool invert) {
    // Returns early when there is nothing to draw or the window has zero width or height; the
    // divisions below need a non-zero range.
    const ICoordinateData* coords = Data();
    if (!coords) return;
    const bool masks = maskOverlay_ && !mask_.IsEmpty();
    const bool paths = pathOverlay_ && !paths_.IsEmpty();
    if (!masks && !paths && !segment_) return;
    const DisplayWindow w = Model().RenderWindow();
    if (!(w.xMax != w.xMin) || !(w.yMax != w.yMin)) return;
    const QRectF& picture = layout.picture;
    // Intrinsic → shown units → the picture.
    const double sx = picture.width() / (w.xMax - w.xMin) * coords->Transform().xScale;
    const double sy = -picture.height() / (w.yMax - w.yMin) * coords->Transform().yScale;
    const double ox = picture.left() - w.xMin / (w.xMax - w.xMin) * picture.width();
    const double oy = picture.bottom() + w.yMin / (w.yMax - w.yMin) * picture.height();
    const QTransform toPicture(sx, 0, 0, sy, ox, oy);
    DrawPictureOverlay(painter, picture, invert, [&](QPainter& p) {
        if (masks) DrawMaskOutlines(p, mask_, toPicture, picture);
        if (paths) DrawPaths(p, paths_, toPicture, picture);
        if (segment_)
            DrawSegment(p, toPicture.map(QPointF(segment_->start.x, segment_->start.y)),
                        toPicture.map(QPointF(segment_->end.x, segment_->end.y)));
    });
}

// --- Context menus ---

void CCoordinateDataCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // exec blocks until the menu closes, then the unique_ptr deletes the menu.
    EraseCursorOverlay();
    std::unique_ptr<QMenu> menu(CreateContextMenu(event->pos(), this));
    menu->exec(event->globalPos());
}

// The last click is stored first because the point commands and element commands read it. Layout()
// refreshes layout_.picture before the containment test. A hit gives the element menu; anywhere
// else gives the base menu.
QMenu* CCoordinateDataCtrl::CreateContextMenu(QPointF at, QWidget* parent) {
    SetLastClick(at);
    Layout();
    const OverlayHit hit = layout_.picture.contains(at) ? HitTest(at) : OverlayHit{};
    if (hit.Hit()) {
        selection_ = hit;
        return CreateElementMenu(hit, parent);
    }
    return CPlot2DCtrl::CreateContextMenu(at, parent);
}

// Each action is connected with `this` as the context object, so a triggered entry runs against
// this control's selection. The vertex entries appear only when ElementMenuOf allows vertex edits.
// Delete and Move share the same "remove" enablement.
QMenu* CCoordinateDataCtrl::CreateElementMenu(const OverlayHit& hit, QWidget* parent) {
    selection_ = hit;
    auto* menu = new QMenu(parent);
    const bool isMask = hit.kind == OverlayKind::MaskElement;
    auto add = [this, menu](const QString& text, const QString& tip, std::function<void()> run,
                            bool enabled = true) {
        QAction* action = menu->addAction(text);
        action->setStatusTip(tip);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, std::move(run));
        return action;
    };
    add(isMask ? tr("Mask &Properties...") : tr("Path &Properties..."),
        isMask ? tr("Modify mask element") : tr("Modify Path Properties"),
        [this] { EditSelectedProperties(); });
    menu->addSeparator();
    add(tr("Cu&t"),
        isMask ? tr("Cut the mask element and put in the clipboard")
               : tr("Cut the path and put in the clipboard"),
        [this] { CutSelected(); });
    add(tr("&Copy"),
        isMask ? tr("Copy the mask element and put it on the Clipboard")
               : tr("Copy the path and put in the clipoard"),
        [this] { CopySelected(); });
    const ElementMenuState state = ElementMenuOf(mask_, paths_, hit);
    if (state.vertexEdits) {
        menu->addSeparator();
        add(
            isMask ? tr("&Add vertex") : tr("&Add point"),
            isMask ? tr("Add polygon vertex") : QString(), [this] { AddVertexHere(); }, state.add);
        add(
            isMask ? tr("&Delete vertex") : tr("&Delete point"),
            isMask ? tr("Remove the polygon vertex") : QString(),
            [this] { DeleteSelectedVertex(); }, state.remove);
        add(
            isMask ? tr("&Move vertex...") : tr("&Move point..."),
            isMask ? tr("Move polygon vertex") : QString(), [this] { MoveSelectedVertex(); },
            state.remove);
    }
    return menu;
}

bool CCoordinateDataCtrl::LastClickInPicture() const {
    return HasData() && layout_.hasData && layout_.picture.contains(LastClick());
}

// The fiducial entry also needs an installed editor. Both entries need the last click inside a
// picture that has data.
void CCoordinateDataCtrl::AddPointCommands(QMenu& menu) {
    const bool inPicture = LastClickInPicture();
    QAction* fiducial = menu.addAction(tr("&Add Fiducial Here..."));
    connect(fiducial, &QAction::triggered, this, [this] { AddFiducialHere(); });
    fiducial->setStatusTip(tr("Add a fiducial point at this position"));
    fiducial->setEnabled(inPicture && HasFiducialEditor());
    QAction* centre = menu.addAction(tr("&Translate Center Here"));
    connect(centre, &QAction::triggered, this, [this] { TranslateCenterHere(); });
    centre->setStatusTip(tr("Move the coordinate origin to this position"));
    centre->setEnabled(inPicture);
}

// Adds a paste entry only for each overlay that is shown. Each is enabled only with data and a
// clipboard holding that overlay's format.
void CCoordinateDataCtrl::AddTrailingCommands(QMenu& menu) {
    if (!maskOverlay_ && !pathOverlay_) return;
    menu.addSeparator();
    if (maskOverlay_) {
        QAction* paste = menu.addAction(tr("Paste &Mask Element"));
        connect(paste, &QAction::triggered, this, [this] { PasteMaskElement(); });
        paste->setStatusTip(tr("Insert Clipboard contents"));
        paste->setEnabled(HasData() && ClipboardHasFormat(kClipboardMaskElement));
    }
    if (pathOverlay_) {
        QAction* paste = menu.addAction(tr("Paste Pat&h"));
        connect(paste, &QAction::triggered, this, [this] { PastePath(); });
        paste->setStatusTip(tr("Paste path from clipboard"));
        paste->setEnabled(HasData() && ClipboardHasFormat(kClipboardPath));
    }
}

// --- Element commands ---

namespace {

// True when the hit is of `kind` and its index names an existing element. This guards the commands
// below against a selection left stale by earlier removals.
bool Names(const OverlayHit& hit, OverlayKind kind, size_t count) {
    return hit.kind == kind && hit.element >= 0 && static_cast<size_t>(hit.element) < count;
}

}  // namespace

// The dialogs receive the mutable coordinate data. A dialog returning false, such as on Cancel,
// changes nothing and tells no one.
bool CCoordinateDataCtrl::EditSelectedProperties() {
    ICoordinateData* coords = MutableData();
    if (!coords) return false;
    if (Names(selection_, OverlayKind::MaskElement, mask_.Count())) {
        if (!EditMaskElementProperties(mask_.At(static_cast<size_t>(selection_.element)), *coords,
                                       this))
            return false;
        MaskEdited();
        return true;
    }
    if (Names(selection_, OverlayKind::Path, paths_.Count())) {
        if (!EditPathProperties(paths_.At(static_cast<size_t>(selection_.element)), *coords, this))
            return false;
        PathsEdited();
        return true;
    }
    return false;
}

bool CCoordinateDataCtrl::CopySelected() {
    if (Names(selection_, OverlayKind::MaskElement, mask_.Count()))
        return CopyMaskElementToClipboard(mask_.At(static_cast<size_t>(selection_.element)));
    if (Names(selection_, OverlayKind::Path, paths_.Count()))
        return CopyPathToClipboard(paths_.At(static_cast<size_t>(selection_.element)));
    return false;
}

// CopySelected has already checked the index. The selection is cleared before the removal, because
// the index would otherwise name a different element, or none.
bool CCoordinateDataCtrl::CutSelected() {
    // Removed only once it is on the clipboard.
    if (!CopySelected()) return false;
    const OverlayHit cut = selection_;
    selection_ = {};
    if (cut.kind == OverlayKind::MaskElement) {
        mask_.Remove(static_cast<size_t>(cut.element));
        MaskEdited();
    } else {
        paths_.Remove(static_cast<size_t>(cut.element));
        PathsEdited();
    }
    return true;
}

// The point is the last right-click, converted to intrinsic coordinates. The same ElementMenuOf
// check as the menu gates the edit.
bool CCoordinateDataCtrl::AddVertexHere() {
    const XYPoint at = ToIntrinsic(LastClick());
    const ElementMenuState state = ElementMenuOf(mask_, paths_, selection_);
    if (!state.vertexEdits) return false;
    if (selection_.kind == OverlayKind::MaskElement) {
        if (!mask_.AddVertex(static_cast<size_t>(selection_.element), at)) return false;
        MaskEdited();
    } else {
        if (!paths_.AddPoint(static_cast<size_t>(selection_.element), at)) return false;
        PathsEdited();
    }
    return true;
}

// When the element count drops, the whole element was removed. The selection is then cleared,
// since its index no longer names it.
bool CCoordinateDataCtrl::DeleteSelectedVertex() {
    const ElementMenuState state = ElementMenuOf(mask_, paths_, selection_);
    if (!state.vertexEdits || selection_.handle < 0) return false;
    const OverlayHit target = selection_;
    if (target.kind == OverlayKind::MaskElement) {
        const size_t before = mask_.Count();
        if (!mask_.DeleteVertex(static_cast<size_t>(target.element), target.handle)) return false;
        if (mask_.Count() != before) selection_ = {};
        MaskEdited();
    } else {
        const size_t before = paths_.Count();
        if (!paths_.DeletePoint(static_cast<size_t>(target.element), target.handle)) return false;
        if (paths_.Count() != before) selection_ = {};
        PathsEdited();
    }
    return true;
}

// Needs a selected handle and mutable data for the vertex dialog. Cancel returns false without
// notification.
bool CCoordinateDataCtrl::MoveSelectedVertex() {
    ICoordinateData* coords = MutableData();
    const ElementMenuState state = ElementMenuOf(mask_, paths_, selection_);
    if (!coords || !state.vertexEdits || selection_.handle < 0) return false;
    if (selection_.kind == OverlayKind::MaskElement) {
        if (!EditMaskVertex(mask_.At(static_cast<size_t>(selection_.element)), selection_.handle,
                            *coords, this))
            return false;
        MaskEdited();
    } else {
        if (!EditPathPoint(paths_.At(static_cast<size_t>(selection_.element)), selection_.handle,
                           *coords, this))
            return false;
        PathsEdited();
    }
    return true;
}

// The qualified name calls the free clipboard function rather than this member of the same name.
// It returns false when the overlay is off or nothing was pasted.
bool CCoordinateDataCtrl::PasteMaskElement() {
    if (!maskOverlay_ || !orvane::PasteMaskElement(mask_)) return false;
    MaskEdited();
    return true;
}

// Same as the mask paste, but for paths.
bool CCoordinateDataCtrl::PastePath() {
    if (!pathOverlay_ || !orvane::PastePath(paths_)) return false;
    PathsEdited();
    return true;
}

}  // namespace orvane
