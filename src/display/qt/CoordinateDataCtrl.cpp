// Zoom, line tool and overlays of the surface and image plots.
#include "display/qt/CoordinateDataCtrl.h"

#include <QAction>
#include <QMenu>
#include <cmath>

#include "display/qt/QtConvert.h"
#include "display/qt/ZoomDialog.h"

namespace orvane {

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
    return Model().PixelToData(FromQPoint(client), ToPixelRect(layout_.picture));
}

XYPoint CCoordinateDataCtrl::ToIntrinsic(QPointF client) const {
    const XYPoint point = PixelToData(client);
    const ICoordinateData* source = Data();
    if (!source) return point;
    return {point.x / source->Transform().xScale, point.y / source->Transform().yScale};
}

void CCoordinateDataCtrl::ResolveModel() {
    Model().ResolveLimits();
    Model().UpdateFormats();
}

void CCoordinateDataCtrl::AfterChange() {
    CPlot2DCtrl::AfterChange();
    emit zoomLevelChanged(ZoomLevel());
}

const IMask* CCoordinateDataCtrl::ShownMask() const {
    return maskOverlay_ && !mask_.IsEmpty() ? &mask_ : nullptr;
}

void CCoordinateDataCtrl::SetMaskOverlay(bool on) {
    if (maskOverlay_ == on) return;
    maskOverlay_ = on;
    Relayout();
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
    zoom->setEnabled(HasData() && Model().zoomable);
}

// --- Tools ---

void CCoordinateDataCtrl::ToolReleased(PlotTool tool, QPointF start, QPointF end) {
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
            const ProfileLine line = Model().LineToolResult(PixelToData(start), PixelToData(end));
            emit lineDrawn(ToQPoint(line.start), ToQPoint(line.end));
            return;
        }
        default:
            OverlayToolReleased(tool, ToIntrinsic(start), ToIntrinsic(end));
            return;
    }
}

}  // namespace orvane
