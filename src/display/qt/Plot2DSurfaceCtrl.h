// The 2D plot of a height map in false colour (C2DSurfaceCtrl): display-limit tools, "Modify
// Pixel &Value..." and the surface export.
#pragma once

#include "display/qt/CoordinateDataCtrl.h"

namespace orvane {

class C2DSurfaceCtrl : public CCoordinateDataCtrl {
    Q_OBJECT
public:
    explicit C2DSurfaceCtrl(QWidget* parent = nullptr);
    ~C2DSurfaceCtrl() override;

    SurfacePlotModel& Model() override { return model_; }
    const SurfacePlotModel& Model() const { return model_; }
    bool HasData() const override { return model_.HasData(); }

    // Attaches a surface (not owned; it must outlive the plot or be detached with nullptr) and
    // resets what `reset` says (ResetKind); repaints. False for nullptr and for a surface of no
    // pixels, which shows as no data.
    bool SetSurface(Surface* surface, int reset);
    Surface* GetSurface() const { return model_.GetSurface(); }
    // The height at a client point in display units; InvalidPixelValue off the grid.
    double ValueAt(QPointF client) const { return model_.ValueAt(PixelToData(client)); }

    // "&Edit...": "Surface Plot Properties".
    bool EditProperties() override;
    // "Modify Pixel &Value...": the pixel under the last click (press or context menu). Asks
    // the new height (display units) or invalidation, then pixelAboutToChange, the change,
    // pixelChanged, and the picture rendered again. False (nothing changed, nothing told) off
    // the grid, on Cancel, or for a height the stored unit cannot hold.
    bool ModifyPixelValue();
    // The same with the answer given: the new height in display units, or nothing to
    // invalidate the pixel.
    bool ModifyPixelValue(std::optional<double> displayValue);
    // Whether the last click lies on the grid (the command is enabled then).
    bool CanModifyPixel() const;

    // A new surface document "export" with a copy of the surface, then its "Save As".
    bool Export() override;

    // The colour bar's "&Full Range" and "R&obust Range": the Z limits become the full data
    // range or the robust range (SurfacePlotModel::SetRobustRange). False when nothing changed.
    bool SetRobustRange(bool robust);
    // Whether a client point lies on the colour bar or its ruler, where the context menu offers
    // the two ranges.
    bool OverColorBar(QPointF client);

    QAction* ModifyPixelAction() const { return modifyPixel_; }
    QAction* FullRangeAction() const { return fullRange_; }
    QAction* RobustRangeAction() const { return robustRange_; }

protected:
    Plot2DLayout PaintPlot(QPainter& painter, const QRectF& client,
                           const Plot2DPaintOptions& options) override;
    void UpdateBitmaps() override;
    std::string ReadoutText(XYPoint point, const XYPoint* dragStart) const override;
    void AddPointCommands(QMenu& menu) override;
    void AddCommands(QMenu& menu) override;
    bool LimitToolReleased(XYPoint point) override;
    const ICoordinateData* Data() const override { return model_.GetSurface(); }
    ICoordinateData* MutableData() override { return model_.GetSurface(); }
    GridSize DataGridSize() const override;
    bool ApplyMaskToData(const IMask& mask) override;
    bool ResampleData(const ResampleRequest& answers, const IntrinsicRect& rect,
                      const std::function<void()>& taking) override;
    void DataReplaced(int reset) override;

private:
    SurfacePlotModel model_;
    QAction* modifyPixel_;
    QAction* fullRange_;
    QAction* robustRange_;
};

}  // namespace orvane
