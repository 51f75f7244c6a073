// The 2D surface plot.
#include "display/qt/Plot2DSurfaceCtrl.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <cmath>

#include "app/Application.h"
#include "app/LongOperation.h"
#include "app/SurfaceDoc.h"
#include "app/UiRequests.h"
#include "display/OverlayEdit.h"
#include "display/qt/ModifyPixelDialog.h"
#include "display/qt/PlotPropertiesDialog.h"
#include "display/qt/QtConvert.h"
#include "operations/Resample.h"

namespace orvane {

// The two range actions share a QActionGroup, which is exclusive by default, so checking one
// unchecks the other; AddPointCommands sets both checks from the model each time it shows them.
C2DSurfaceCtrl::C2DSurfaceCtrl(QWidget* parent) : CCoordinateDataCtrl(parent) {
    modifyPixel_ = MakeAction(tr("Modify Pixel &Value..."), tr("Change the height of a pixel"));
    connect(modifyPixel_, &QAction::triggered, this, [this] { ModifyPixelValue(); });
    fullRange_ =
        MakeAction(tr("&Full Range"), tr("Colour scale from the lowest to the highest height"));
    robustRange_ =
        MakeAction(tr("R&obust Range"),
                   tr("Colour scale from the 0.1st to the 99.9th percentile of the heights"));
    auto* ranges = new QActionGroup(this);
    for (QAction* range : {fullRange_, robustRange_}) {
        range->setCheckable(true);
        ranges->addAction(range);
    }
    connect(fullRange_, &QAction::triggered, this, [this] { SetRobustRange(false); });
    connect(robustRange_, &QAction::triggered, this, [this] { SetRobustRange(true); });
}

C2DSurfaceCtrl::~C2DSurfaceCtrl() = default;

bool C2DSurfaceCtrl::SetSurface(Surface* surface, int reset) {
    // A new document holds a surface of no pixels until something fills it: nothing to show,
    // read out or zoom.
    if (surface && (surface->Rows() <= 0 || surface->Cols() <= 0)) surface = nullptr;
    // The plot is laid out again whether or not the model took the surface, so a detached or empty
    // surface shows as no data at once.
    const bool attached = model_.SetSurface(surface, reset);
    Relayout();
    return attached;
}

Plot2DLayout C2DSurfaceCtrl::PaintPlot(QPainter& painter, const QRectF& client,
                                       const Plot2DPaintOptions& options) {
    // This is painted when no surface is attached, so PaintSurfacePlot always gets a surface
    // reference, here one with no pixels.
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

bool C2DSurfaceCtrl::SetRobustRange(bool robust) {
    if (!model_.SetRobustRange(robust)) return false;
    Relayout();
    return true;
}

bool C2DSurfaceCtrl::OverColorBar(QPointF client) {
    const Plot2DLayout& layout = Layout();
    if (!HasData() || layout.colorBar.isEmpty()) return false;
    // The extremes written above and below the bar belong to it too.
    const QRectF bar = layout.colorBar.united(layout.zRuler);
    // The hit area reaches 3 px past each side and 24 px above and below: a bar spanning x 500…520
    // and y 50…250 answers clicks from x 497…523 and y 26…274.
    return bar.adjusted(-3, -24, 3, 24).contains(client);
}

void C2DSurfaceCtrl::AddPointCommands(QMenu& menu) {
    // Over the colour bar its ranges come first.
    if (OverColorBar(LastClick())) {
        fullRange_->setChecked(!model_.robustRange);
        robustRange_->setChecked(model_.robustRange);
        menu.addAction(fullRange_);
        menu.addAction(robustRange_);
        menu.addSeparator();
    }
    CCoordinateDataCtrl::AddPointCommands(menu);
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
    // All three must hold: data shown, the click inside the drawn picture, and a grid pixel under
    // it. ModifyPixelValue relies on this before it dereferences that pixel.
    return HasData() && layout_.picture.contains(at) && model_.PixelAt(PixelToData(at));
}

bool C2DSurfaceCtrl::ModifyPixelValue() {
    if (!CanModifyPixel()) return false;
    // The outer optional is empty on Cancel; an empty inner value asks for the pixel to be
    // invalidated.
    const std::optional<std::optional<double>> answer =
        AskPixelValue(ValueAt(LastClick()), model_.zUnit, this);
    return answer && ModifyPixelValue(*answer);
}

bool C2DSurfaceCtrl::ModifyPixelValue(std::optional<double> displayValue) {
    if (!CanModifyPixel()) return false;
    // This cannot be empty here, because CanModifyPixel has just found a pixel at the same click.
    const std::optional<GridPixel> pixel = model_.PixelAt(PixelToData(LastClick()));
    if (displayValue) {
        // A height the stored unit cannot hold is refused before the view records undo.
        const Transform1D& units = model_.GetSurface()->HeightUnits();
        // The display value is taken back through the height units: divided by the interpret
        // scale, then multiplied by the intrinsic scale. An infinite or NaN result returns false
        // before any signal is sent; for example, 1e308 with an interpret scale of 1e-3 overflows
        // to infinity.
        if (!std::isfinite(*displayValue / units.interpretScale * units.intrinsicScale))
            return false;
    }
    // The order matters: pixelAboutToChange lets the view record undo while the surface is
    // unchanged, and pixelChanged after the change marks the document modified.
    emit pixelAboutToChange();
    model_.ModifyPixel(*pixel, displayValue);
    emit pixelChanged();
    Rebuild();
    return true;
}

GridSize C2DSurfaceCtrl::DataGridSize() const {
    const Surface* surface = model_.GetSurface();
    return surface ? surface->GetSize() : GridSize{};
}

bool C2DSurfaceCtrl::ApplyMaskToData(const IMask& mask) {
    Surface* surface = model_.GetSurface();
    if (!surface) return false;
    CLongOperation op(false, "Please wait...");
    return ApplyMaskToSurface(*surface, mask, op);
}

bool C2DSurfaceCtrl::ResampleData(const ResampleRequest& answers, const IntrinsicRect& rect,
                                  const std::function<void()>& taking) {
    Surface* surface = model_.GetSurface();
    if (!surface) return false;
    // The resample works on a copy, so a failed or cancelled resample leaves the attached surface
    // untouched.
    Surface resampled = *surface;
    {
        // The inner scope ends the long operation before `taking` runs.
        CLongOperation op(false, "Please wait...");
        if (!ResampleSurface(resampled, op, answers.squarePixels, rect, answers.columns,
                             answers.rows, answers.bilinear))
            return false;
    }
    // `taking` runs only on success and before the surface is overwritten, so it still sees the
    // old data.
    taking();
    *surface = std::move(resampled);
    return true;
}

void C2DSurfaceCtrl::DataReplaced(int reset) {
    // Attaching the same surface again with `reset` makes the model take in the replaced data;
    // Rebuild then renders it.
    model_.SetSurface(model_.GetSurface(), reset);
    Rebuild();
}

bool C2DSurfaceCtrl::Export() {
    const Surface* surface = model_.GetSurface();
    if (!surface) return false;
    // The lambda copies the surface only into a surface document and leaves any other kind of
    // document as created. It captures the pointer, so the surface must still be valid whenever
    // the lambda runs.
    return ExportAs(DocumentKind::Surface, [surface](CDocument& doc) {
        if (auto* surfaceDoc = dynamic_cast<CSurfaceDoc*>(&doc))
            surfaceDoc->GetSurface() = *surface;
    });
}

}  // namespace orvane
