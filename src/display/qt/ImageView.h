// The image view (CImageView): the first view of an image document, one plot of the image in
// its own colours with the mask overlay and the line tool, settings under "Image View".
#pragma once

#include "display/qt/Plot2DView.h"

namespace orvane {

class C2DImageCtrl;
class CImageDoc;

class CImageView : public CPlot2DView {
    Q_OBJECT
public:
    explicit CImageView(CImageDoc& doc, QWidget* parent = nullptr);
    ~CImageView() override;

    CImageDoc& ImageDocument() const { return imageDoc_; }
    C2DImageCtrl& ImagePlot() const { return *imagePlot_; }

protected:
    void Refresh(int hint) override;
    ViewKind LineProfileKind() const override { return ViewKind::ImageLineProfile; }
    int ModifiedHint() const override { return kHintCoordinateSystem; }

private:
    CImageDoc& imageDoc_;
    C2DImageCtrl* imagePlot_;
};

}  // namespace orvane
