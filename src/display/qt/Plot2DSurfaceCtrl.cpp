// The 2D surface plot.
#include "display/qt/Plot2DSurfaceCtrl.h"

#include <QAction>
#include <QMenu>
#include <cmath>

#include "app/Application.h"
#include "app/SurfaceDoc.h"
#include "display/qt/ModifyPixelDialog.h"
#include "display/qt/PlotPropertiesDialog.h"
#include "display/qt/QtConvert.h"

namespace orvane {

C2DSurfaceCtrl::C2DSurfaceCtrl(QWidget* parent) : CCoordinateDataCtrl(parent) {
    model_.windowTextColor = FromQColor(palette().color(QPalette::WindowText));
    modifyPixel_ = MakeAction(tr("Modify Pixel &Value..."), tr("Change the height of a pixel"));
    connect(modifyPixel_, &QAction::triggered, this, [this] { ModifyPixelValue(); });
}

C2DSurfaceCtrl::~C2DSurfaceCtrl() = default;

bool C2DSurfaceCtrl::SetSurface(Surface* surface, int reset) {
    // A new document holds a surface of no pixels until something fills it: nothing to show,
    // read out or zoom.
    if (surface && (surface->Rows() <= 0 || surface->Cols() <= 0)) surface = nullptr;
    const bool attached = model_.SetSurface(surface, reset);
    Relayout();
    return attached;
}

Plot2DLayout C2DSurfaceCtrl::PaintPlot(QPainter& painter, const QRectF& client,
                                       const Plot2DPaintOptions& options) {
    static const Surface kNone;
    const Surface* surface = model_.GetSurface();
    return PaintSurfacePlot(painter, client, model_, surface ? *surface : kNone, options);
}

void C2DSurfaceCtrl::UpdateBitmaps() {
    bitmaps_.Update(model_, ShownMask(), false);
}

std::string C2DSurfaceCtrl::ReadoutText(XYPoint point, const XYPoint* dragStart) const {
    return model_.CursorReadoutText(point, dragStart);
}

bool C2DSurfaceCtrl::EditProperties() {
    if (!HasData() || !EditPlotProperties(model_, this)) return false;
    Relayout();
    return true;
}

bool C2DSurfaceCtrl::LimitToolReleased(XYPoint point) {
    return model_.ApplyLimitTool(point);
}

void C2DSurfaceCtrl::AddCommands(QMenu& menu) {
    modifyPixel_->setEnabled(CanModifyPixel());
    menu.addAction(modifyPixel_);
    AddZoomMenu(menu);
    menu.addAction(maxLimit_);
    menu.addAction(minLimit_);
    menu.addAction(saveRendered_);
    export_->setEnabled(HasData());
    menu.addAction(export_);
}

bool C2DSurfaceCtrl::CanModifyPixel() const {
    const QPointF at = LastClick();
    return HasData() && layout_.picture.contains(at) && model_.PixelAt(PixelToData(at));
}

bool C2DSurfaceCtrl::ModifyPixelValue() {
    if (!CanModifyPixel()) return false;
    const std::optional<std::optional<double>> answer =
        AskPixelValue(ValueAt(LastClick()), model_.zUnit, this);
    return answer && ModifyPixelValue(*answer);
}

bool C2DSurfaceCtrl::ModifyPixelValue(std::optional<double> displayValue) {
    if (!CanModifyPixel()) return false;
    const std::optional<GridPixel> pixel = model_.PixelAt(PixelToData(LastClick()));
    if (displayValue) {
        // A height the stored unit cannot hold is refused before the view records undo.
        const Transform1D& units = model_.GetSurface()->HeightUnits();
        if (!std::isfinite(*displayValue / units.interpretScale * units.intrinsicScale))
            return false;
    }
    emit pixelAboutToChange();
    model_.ModifyPixel(*pixel, displayValue);
    emit pixelChanged();
    Rebuild();
    return true;
}

bool C2DSurfaceCtrl::Export() {
    COrvaneApp* app = COrvaneApp::Instance();
    Surface* surface = model_.GetSurface();
    if (!app || !surface) return false;
    auto* doc = dynamic_cast<CSurfaceDoc*>(app->CreateDocument(DocumentKind::Surface, "export"));
    if (!doc) return false;
    doc->GetSurface() = *surface;
    // Unsaved until its Save As succeeds, so that closing it asks first.
    doc->SetModifiedFlag(true);
    doc->UpdateAllViews(nullptr, kHintEverything);
    return doc->DoSave("");
}

}  // namespace orvane
