// The 2D plot of an image in its own colours (C2DImageCtrl).
#pragma once

#include "display/qt/CoordinateDataCtrl.h"

namespace orvane {

class C2DImageCtrl : public CCoordinateDataCtrl {
    Q_OBJECT
public:
    explicit C2DImageCtrl(QWidget* parent = nullptr);
    ~C2DImageCtrl() override;

    ImagePlotModel& Model() override { return model_; }
    const ImagePlotModel& Model() const { return model_; }
    bool HasData() const override { return model_.HasData(); }

    // Attaches an image (not owned; it must outlive the plot or be detached with nullptr) and
    // resets the window when `reset` is 1 or 3; repaints. False for nullptr and for an image
    // without a bitmap, which shows as no data.
    bool SetImage(Image* image, int reset);
    Image* GetImage() const { return model_.GetImage(); }

    // "&Edit...": "Image Plot Properties".
    bool EditProperties() override;
    // A new image document "export" with a copy of the image, then its "Save As".
    bool Export() override;

protected:
    Plot2DLayout PaintPlot(QPainter& painter, const QRectF& client,
                           const Plot2DPaintOptions& options) override;
    void UpdateBitmaps() override;
    std::string ReadoutText(XYPoint point, const XYPoint* dragStart) const override;
    void AddCommands(QMenu& menu) override;
    const ICoordinateData* Data() const override { return model_.GetImage(); }
    ICoordinateData* MutableData() override { return model_.GetImage(); }
    GridSize DataGridSize() const override;
    bool ApplyMaskToData(const IMask& mask) override;
    bool ResampleData(const ResampleRequest& answers, const IntrinsicRect& rect,
                      const std::function<void()>& taking) override;
    void DataReplaced(int reset) override;

private:
    ImagePlotModel model_;
};

}  // namespace orvane
