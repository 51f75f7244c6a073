// The 2D grid plot.
#include "display/qt/Plot2DArrayCtrl.h"

#include <QAction>
#include <QMenu>

#include "app/LongOperation.h"
#include "display/qt/PlotPropertiesDialog.h"
#include "display/qt/QtConvert.h"
#include "platform/Clipboard.h"

namespace orvane {

// The Copy Values action is created here but shown only through AddCommands; its enabled state is
// set each time the menu is built, not here.
C2DArrayCtrl::C2DArrayCtrl(QWidget* parent) : CPlot2DCtrl(parent) {
    copyValues_ = MakeAction(tr("&Copy Values"), tr("Copy the values to the clipboard"));
    connect(copyValues_, &QAction::triggered, this, [this] { CopyValues(); });
}

C2DArrayCtrl::~C2DArrayCtrl() = default;

void C2DArrayCtrl::SetGrid(const std::vector<std::vector<double>>& rows, double x1, double x2,
                           double y1, double y2) {
    model_.SetGrid(rows, x1, x2, y1, y2);
    // New cells may sit in the old cells' memory with the old statistics.
    Rebuild();
}

Plot2DLayout C2DArrayCtrl::PaintPlot(QPainter& painter, const QRectF& client,
                                     const Plot2DPaintOptions& options) {
    return PaintArrayPlot(painter, client, model_, options);
}

void C2DArrayCtrl::UpdateBitmaps() {
    bitmaps_.Update(model_);
}

void C2DArrayCtrl::ResolveModel() {
    model_.ResolveLimits();
    model_.UpdateFormats();
}

// Converts a client point to grid coordinates through the picture rectangle from the last drawing
// (layout_), so it is only as current as the last EnsureBacking; the display window is resolved
// against the model's range first.
XYPoint C2DArrayCtrl::PixelToData(QPointF client) const {
    const DisplayWindow w = ResolveWindow(model_.window, model_.range);
    const PixelRect picture = ToPixelRect(layout_.picture);
    return {PixelToDataX(client.x(), w.xMin, w.xMax, picture),
            PixelToDataY(client.y(), w.yMin, w.yMax, picture)};
}

std::string C2DArrayCtrl::ReadoutText(XYPoint point, const XYPoint* dragStart) const {
    return model_.CursorReadoutText(point, dragStart);
}

// Only the two display-limit tools act on release; zoom and line drags are ignored on a grid. A
// cell without a valid value changes nothing. Relayout, not Rebuild, is enough because zMin and
// zMax are part of the bitmap key, so a new limit re-renders the picture by itself.
void C2DArrayCtrl::ToolReleased(PlotTool tool, QPointF, QPointF end) {
    if (tool != PlotTool::MaxLimit && tool != PlotTool::MinLimit) return;
    const double v = model_.ValueAt(PixelToData(end));
    if (v == InvalidPixelValue) return;
    if (tool == PlotTool::MaxLimit)
        ApplyMaxLimitTool(v, model_.zMin, model_.zMax);
    else
        ApplyMinLimitTool(v, model_.zMin, model_.zMax);
    Relayout();
}

void C2DArrayCtrl::PaintRubberBand(QPainter& painter, PlotTool tool, QPointF start,
                                   QPointF end) const {
    if (tool != PlotTool::Zoom) CPlot2DCtrl::PaintRubberBand(painter, tool, start, end);
}

bool C2DArrayCtrl::EditProperties() {
    if (!HasData() || !EditPlotProperties(model_, this)) return false;
    Relayout();
    return true;
}

// Copy Values is enabled again each time the menu is built, so it follows whether the grid has
// cells at that moment.
void C2DArrayCtrl::AddCommands(QMenu& menu) {
    menu.addAction(maxLimit_);
    menu.addAction(minLimit_);
    menu.addAction(saveRendered_);
    copyValues_->setEnabled(HasData());
    menu.addAction(copyValues_);
}

// Both texts are built inside the inner scope, so the wait indicator ends before the clipboard is
// written. An empty tab-separated text returns false without touching the clipboard.
bool C2DArrayCtrl::CopyValues() {
    if (!HasData()) return false;
    ClipboardFormats formats;
    {
        CLongOperation op(false, "Please wait...");
        op.SetText("Copying text...");
        formats[kClipboardText] = model_.CopyValuesText('\t');
        op.SetText("Copying Excel...");
        formats[kClipboardCsv] = model_.CopyValuesText(',');
    }
    if (formats[kClipboardText].empty()) return false;
    return CurrentClipboard().SetData(formats);
}

}  // namespace orvane
