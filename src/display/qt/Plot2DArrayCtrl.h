// The 2D plot of a plain grid of numbers without coordinate system (C2DArrayCtrl), used by the
// Zernike and average-profile views: false colour, colour bar with box plot, display-limit
// tools, "&Copy Values".
#pragma once

#include <vector>

#include "display/qt/Plot2DCtrl.h"

namespace orvane {

class C2DArrayCtrl : public CPlot2DCtrl {
    Q_OBJECT
public:
    explicit C2DArrayCtrl(QWidget* parent = nullptr);
    ~C2DArrayCtrl() override;

    ArrayPlotModel& Model() override { return model_; }
    const ArrayPlotModel& Model() const { return model_; }
    bool HasData() const override { return model_.HasData(); }

    // Shows a grid (ArrayPlotModel::SetGrid: rows of cells, the X range x1 … x2 and the Y range
    // y1 … y2) and repaints.
    void SetGrid(const std::vector<std::vector<double>>& rows, double x1, double x2, double y1,
                 double y2);

    XYPoint PixelToData(QPointF client) const override;
    // "&Edit...": "Plot Properties".
    bool EditProperties() override;
    // "&Copy Values": the cells as text ("%f\t", "***\t" for invalid cells, rows ended by
    // "\r\n") and as "Csv" ("%f,", "***,"), both at once, under "Please wait..." with the texts
    // "Copying text..." and "Copying Excel...". Nothing is put on the clipboard without cells.
    bool CopyValues();

    QAction* CopyValuesAction() const { return copyValues_; }

protected:
    Plot2DLayout PaintPlot(QPainter& painter, const QRectF& client,
                           const Plot2DPaintOptions& options) override;
    void UpdateBitmaps() override;
    void ResolveModel() override;
    std::string ReadoutText(XYPoint point, const XYPoint* dragStart) const override;
    void ToolReleased(PlotTool tool, QPointF start, QPointF end) override;
    void AddCommands(QMenu& menu) override;
    // A grid is not zoomed with the mouse: no rectangle follows a drag in tool 0.
    void PaintRubberBand(QPainter& painter, PlotTool tool, QPointF start,
                         QPointF end) const override;

private:
    ArrayPlotModel model_;
    QAction* copyValues_;
};

}  // namespace orvane
