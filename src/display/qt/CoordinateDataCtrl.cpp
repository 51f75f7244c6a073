// Zoom, line tool and overlays of the surface and image plots.
#include "display/qt/CoordinateDataCtrl.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>
#include <cmath>

#include "app/Application.h"
#include "app/Document.h"
#include "app/UiRequests.h"
#include "display/qt/QtConvert.h"
#include "display/qt/ZoomDialog.h"

namespace orvane {

// The zoom and export actions are created once here. AddZoomMenu places these same actions into
// each menu it builds.
CCoordinateDataCtrl::CCoordinateDataCtrl(QWidget* parent) : CPlot2DCtrl(parent) {
    zoom50_ = MakeAction(QStringLiteral("50%"), tr("Zoom out 50%"));
    zoom150_ = MakeAction(QStringLiteral("150%"), tr("Zoom in 150%"));
    zoom200_ = MakeAction(QStringLiteral("200%"), tr("Zoom in 200%"));
    autoscale_ = MakeAction(tr("Autoscale"), tr("Zoom to extents"));
    zoomLevel_ = MakeAction(tr("Zoom &Level..."), tr("Zoom to a chosen level"));
    export_ = MakeAction(tr("&Export..."), tr("Save full resolution data to a file."));
    connect(zoom50_, &QAction::triggered, this, [this] { ZoomOut50(); });
    connect(zoom150_, &QAction::triggered, this, [this] { ZoomIn150(); });
    connect(zoom200_, &QAction::triggered, this, [this] { ZoomIn200(); });
    connect(autoscale_, &QAction::triggered, this, [this] { ZoomAutoscale(); });
    connect(zoomLevel_, &QAction::triggered, this, [this] { ZoomDialog(); });
    connect(export_, &QAction::triggered, this, [this] { Export(); });
}

XYPoint CCoordinateDataCtrl::PixelToData(QPointF client) const {
    // The conversion reads layout_.picture, so it is only correct once Layout has run for the
    // current size.
    return Model().PixelToData(FromQPoint(client), ToPixelRect(layout_.picture));
}

XYPoint CCoordinateDataCtrl::ToIntrinsic(QPointF client) const {
    const XYPoint point = PixelToData(client);
    const ICoordinateData* source = Data();
    if (!source) return point;
    // Intrinsic coordinates are data coordinates divided by the scale. A point (6, 3) with scales
    // 2 and 0.5 gives (3, 6). Without a data source the point is returned unchanged.
    return {point.x / source->Transform().xScale, point.y / source->Transform().yScale};
}

bool CCoordinateDataCtrl::ExportAs(DocumentKind kind, const std::function<void(CDocument&)>& copy) {
    COrvaneApp* app = COrvaneApp::Instance();
    if (!app || !HasData()) return false;
    // The question comes from a document no one sees yet, so that the dialog offers the formats
    // and extension of its kind; on Cancel it goes unseen.
    CDocument* doc = app->CreateDocument(kind, "export", false);
    if (!doc) return false;
    const std::optional<std::string> path = CurrentUiRequests().SaveFileName(doc->SaveAsRequest());
    if (!path || path->empty()) {
        // A cancelled save dialog closes the hidden document before it is ever shown.
        app->CloseDocument(*doc, false);
        return false;
    }
    // The data is copied into the document only after a path has been chosen.
    copy(*doc);
    // Unsaved until the save succeeds, so that closing it after a failed save asks first.
    doc->SetModifiedFlag(true);
    doc->UpdateAllViews(nullptr, kHintEverything);
    app->ShowDocument(*doc);
    // The document stays open and shown whether or not the save succeeds. The result of DoSave is
    // returned.
    return doc->DoSave(*path);
}

void CCoordinateDataCtrl::ResolveModel() {
    Model().ResolveLimits();
    Model().UpdateFormats();
}

void CCoordinateDataCtrl::AfterChange() {
    CPlot2DCtrl::AfterChange();
    // zoomLevelChanged is emitted after every change the base class applies, not only after zoom
    // commands.
    emit zoomLevelChanged(ZoomLevel());
}

const IMask* CCoordinateDataCtrl::ShownMask() const {
    // This is null when the overlay is off or the mask is empty, so nothing is drawn for it.
    return maskOverlay_ && !mask_.IsEmpty() ? &mask_ : nullptr;
}

void CCoordinateDataCtrl::SetMaskOverlay(bool on) {
    // Setting the same state again does nothing, which avoids a needless relayout.
    if (maskOverlay_ == on) return;
    maskOverlay_ = on;
    Relayout();
}

void CCoordinateDataCtrl::SetPathOverlay(bool on) {
    if (pathOverlay_ == on) return;
    pathOverlay_ = on;
    // Turning the path overlay on or off only invalidates the backing, whereas the mask overlay
    // needs a full relayout.
    InvalidateBacking();
}

void CCoordinateDataCtrl::MaskEdited() {
    // The mask is the same object with other primitives: the bitmaps cannot see the change.
    Rebuild();
    emit maskChanged();
}

void CCoordinateDataCtrl::PathsEdited() {
    Relayout();
    emit pathsChanged();
}

// --- Zoom ---

bool CCoordinateDataCtrl::ZoomOut50() {
    // Each zoom command relayouts only when the model reports a change, and returns false
    // otherwise.
    if (!Model().ZoomOut50()) return false;
    Relayout();
    return true;
}

bool CCoordinateDataCtrl::ZoomIn150() {
    if (!Model().ZoomIn150()) return false;
    Relayout();
    return true;
}

bool CCoordinateDataCtrl::ZoomIn200() {
    if (!Model().ZoomIn200()) return false;
    Relayout();
    return true;
}

bool CCoordinateDataCtrl::ZoomAutoscale() {
    if (!Model().ZoomAutoscale()) return false;
    Relayout();
    return true;
}

bool CCoordinateDataCtrl::ZoomToLevel(double level, bool snapshot) {
    CoordinatePlotModel& model = Model();
    if (snapshot) {
        if (!model.ZoomToLevel(level)) return false;
    } else {
        // Without a snapshot, the window is computed directly, so the model's checks are repeated
        // here. !(level > 0.0) also rejects NaN.
        if (!model.HasData() || !model.zoomable || !(level > 0.0) || !std::isfinite(level))
            return false;
        model.window = orvane::ZoomToLevel(model.window, model.extent, level);
    }
    Relayout();
    return true;
}

bool CCoordinateDataCtrl::ZoomDialog() {
    if (!HasData() || !Model().zoomable) return false;
    const std::optional<ZoomChoice> choice = AskZoomLevel(ZoomLevel(), this);
    if (!choice) return false;
    return choice->autoscale ? ZoomAutoscale() : ZoomToLevel(choice->level);
}

void CCoordinateDataCtrl::AddZoomMenu(QMenu& menu) {
    QMenu* zoom = menu.addMenu(tr("&Zoom"));
    zoom->addActions({zoom50_, zoom150_, zoom200_, autoscale_});
    zoom->addSeparator();
    zoom->addAction(zoomLevel_);
    // The whole submenu is disabled when there is no data or zoom is not allowed, but its actions
    // are still added.
    zoom->setEnabled(HasData() && Model().zoomable);
}

// --- Navigation ---

void CCoordinateDataCtrl::Navigated() {
    Relayout();
}

void CCoordinateDataCtrl::EndGesture() {
    // Only an overlay move has work to finish. Afterwards the cursor shows an open hand while
    // Space is held.
    if (gesture_ == Gesture::MoveOverlay) EndOverlayMove();
    gesture_ = Gesture::None;
    if (spaceHeld_)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void CCoordinateDataCtrl::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Layout runs first so the hit tests use rectangles that match the current size.
    Layout();
    const bool inPicture = layout_.hasData && layout_.picture.contains(at);
    const bool panButton =
        event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && spaceHeld_);
    // The gestures are checked in order: pan, then an overlay move with the Zoom tool, then the
    // overview. Anything else goes to the base class's tools.
    if (gesture_ == Gesture::None && CanNavigate() && panButton && inPicture) {
        EraseCursorOverlay();
        gesture_ = Gesture::Pan;
        gestureStart_ = at;
        // The window at the press is kept, and each move pans from it rather than from the
        // previous move.
        gestureWindow_ = Model().RenderWindow();
        gestureArea_ = layout_.picture;
        // The last argument to PanFrom is true until a move has taken effect, so a whole drag
        // makes one step.
        gestureStepTaken_ = false;
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    if (gesture_ == Gesture::None && event->button() == Qt::LeftButton && inPicture &&
        Tool() == PlotTool::Zoom && StartOverlayMove(at)) {
        gesture_ = Gesture::MoveOverlay;
        event->accept();
        return;
    }
    if (gesture_ == Gesture::None && CanNavigate() && event->button() == Qt::LeftButton &&
        layout_.overview.contains(at)) {
        gesture_ = Gesture::Overview;
        gestureArea_ = layout_.overview;
        // A press in the overview centres the view at once. Its result decides whether later moves
        // in the same drag continue that step.
        gestureStepTaken_ = Model().CentreOn(
            OverviewToData(FromQPoint(at), ToPixelRect(gestureArea_), Model().extent), true);
        if (gestureStepTaken_) Navigated();
        event->accept();
        return;
    }
    CPlot2DCtrl::mousePressEvent(event);
}

void CCoordinateDataCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    bool moved = false;
    switch (gesture_) {
        case Gesture::Pan: {
            // From the window of the press, so that the data stays under the cursor.
            const QPointF offset = gestureStart_ - at;
            moved = Model().PanFrom(gestureWindow_, offset.x(), offset.y(),
                                    ToPixelRect(gestureArea_), !gestureStepTaken_);
            break;
        }
        case Gesture::Overview:
            moved = Model().CentreOn(
                OverviewToData(FromQPoint(at), ToPixelRect(gestureArea_), Model().extent),
                !gestureStepTaken_);
            break;
        case Gesture::MoveOverlay:
            MoveOverlayTo(at);
            event->accept();
            return;
        case Gesture::None:
            // With no gesture under way, the hover cursor is updated and the base class handles
            // tool drags.
            UpdateHoverCursor(at);
            CPlot2DCtrl::mouseMoveEvent(event);
            return;
    }
    if (moved) {
        gestureStepTaken_ = true;
        Navigated();
    }
    event->accept();
}

void CCoordinateDataCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (gesture_ == Gesture::MoveOverlay) {
        // Only the left button ends an overlay move. Other releases are swallowed while it lasts.
        if (event->button() == Qt::LeftButton) {
            MoveOverlayTo(event->position());
            EndGesture();
        }
        event->accept();
        return;
    }
    // A pan ends on the middle button, or on the left button for a Space pan. The overview ends on
    // the left button only.
    const bool ends = (gesture_ == Gesture::Pan && (event->button() == Qt::MiddleButton ||
                                                    event->button() == Qt::LeftButton)) ||
                      (gesture_ == Gesture::Overview && event->button() == Qt::LeftButton);
    if (!ends) {
        // Releases that end nothing reach the base class only when no gesture is under way.
        if (gesture_ == Gesture::None) CPlot2DCtrl::mouseReleaseEvent(event);
        return;
    }
    EndGesture();
    event->accept();
}

void CCoordinateDataCtrl::wheelEvent(QWheelEvent* event) {
    const int angle = event->angleDelta().y();
    Layout();
    // The event is ignored when nothing can be zoomed, so it can propagate to the parent.
    if (!CanNavigate() || angle == 0 || !layout_.hasData || layout_.picture.isEmpty()) {
        event->ignore();
        return;
    }
    // Another change since the last turn (a command, a drag), or a pause, starts a new step.
    const bool newStep = !wheelClock_.isValid() || wheelClock_.elapsed() > kWheelBurstMs ||
                         !(wheelWindow_ == Model().RenderWindow());
    // The anchor is clamped into the picture, so zooming always centres on a point of the data.
    const QPointF at = ClampToPicture(event->position());
    // angleDelta is in eighths of a degree, and 120 is one standard notch. One notch gives 1.0,
    // and a fine wheel's 40 gives about 0.33.
    if (Model().WheelZoom(PixelToData(at), angle / 120.0, newStep)) Navigated();
    // The window is recorded even when the zoom changed nothing, so the next turn compares against
    // it.
    wheelWindow_ = Model().RenderWindow();
    wheelClock_.start();
    event->accept();
}

void CCoordinateDataCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        // Repeated presses from a held Space are ignored, and the cursor changes only when no
        // gesture is under way.
        if (!event->isAutoRepeat()) {
            spaceHeld_ = true;
            if (gesture_ == Gesture::None) setCursor(Qt::OpenHandCursor);
        }
        event->accept();
        return;
    }
    QPointF step;
    switch (event->key()) {
        case Qt::Key_Left:
            step = {-1, 0};
            break;
        case Qt::Key_Right:
            step = {1, 0};
            break;
        case Qt::Key_Up:
            // Screen y grows downward, so Up pans by a negative step.
            step = {0, -1};
            break;
        case Qt::Key_Down:
            step = {0, 1};
            break;
        default:
            CPlot2DCtrl::keyPressEvent(event);
            return;
    }
    Layout();
    if (!CanNavigate() || layout_.picture.isEmpty()) {
        event->ignore();
        return;
    }
    // A key held down repeats: one step for all of it.
    const bool newStep = !event->isAutoRepeat() || !(keyWindow_ == Model().RenderWindow());
    const QRectF& picture = layout_.picture;
    // Each press pans by a tenth of the picture, for example 60 pixels across a picture 600 wide.
    if (Model().Pan(step.x() * picture.width() / 10, step.y() * picture.height() / 10,
                    ToPixelRect(picture), newStep))
        Navigated();
    keyWindow_ = Model().RenderWindow();
    event->accept();
}

void CCoordinateDataCtrl::keyReleaseEvent(QKeyEvent* event) {
    // Autorepeat releases of a held Space are skipped, so spaceHeld_ stays set until the real
    // release.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        spaceHeld_ = false;
        if (gesture_ == Gesture::None) unsetCursor();
        event->accept();
        return;
    }
    CPlot2DCtrl::keyReleaseEvent(event);
}

void CCoordinateDataCtrl::focusOutEvent(QFocusEvent* event) {
    // Without focus the Space release may never arrive, so the flag is cleared and any gesture is
    // ended here.
    spaceHeld_ = false;
    EndGesture();
    CPlot2DCtrl::focusOutEvent(event);
}

// --- Tools ---

void CCoordinateDataCtrl::ToolReleased(PlotTool tool, QPointF start, QPointF end) {
    // Without data, releasing a tool has no effect.
    if (!HasData()) return;
    switch (tool) {
        case PlotTool::Zoom:
            if (Model().ZoomToDrag(PixelToData(start), PixelToData(end))) Relayout();
            return;
        case PlotTool::MaxLimit:
        case PlotTool::MinLimit:
            if (LimitToolReleased(PixelToData(end))) Relayout();
            return;
        case PlotTool::Line: {
            // A click draws no line to profile.
            if (start == end) return;
            // The segment and the lineDrawn signal carry the model's line result, not the raw drag
            // points.
            const ProfileLine line = Model().LineToolResult(PixelToData(start), PixelToData(end));
            SetSegment(line);
            emit lineDrawn(ToQPoint(line.start), ToQPoint(line.end));
            return;
        }
        case PlotTool::FreeformPath:
            // Every click adds a point where the button went up.
            OverlayToolReleased(tool, ToIntrinsic(end), ToIntrinsic(end));
            return;
        default: {
            // Shorter than the click tolerance: a click, which draws nothing.
            const double tolerance = QGuiApplication::styleHints()->startDragDistance();
            if (IsClick(FromQPoint(start), FromQPoint(end), tolerance)) return;
            // The overlays are kept in intrinsic units, the same units that TranslateCenterHere
            // shifts them by.
            OverlayToolReleased(tool, ToIntrinsic(start), ToIntrinsic(end));
            return;
        }
    }
}

}  // namespace orvane
