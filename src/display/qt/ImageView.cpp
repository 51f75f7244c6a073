// The image view.
#include "display/qt/ImageView.h"

#include "app/ImageDoc.h"
#include "display/qt/Plot2DImageCtrl.h"

namespace orvane {

CImageView::CImageView(CImageDoc& doc, QWidget* parent)
    : CPlot2DView(doc, parent), imageDoc_(doc), imagePlot_(new C2DImageCtrl) {
    // The plot is attached under the image-view settings section, and the first image resets both
    // window and view.
    Attach(imagePlot_, kImageViewSection);
    imagePlot_->SetImage(&imageDoc_.GetImage(), kResetBoth);
    imagePlot_->Model().title = imageDoc_.PlainTitle();
    UpdateTitle();
}

CImageView::~CImageView() = default;

void CImageView::Refresh(int hint) {
    // The title is refreshed on every hint, whatever else changes.
    imagePlot_->Model().title = imageDoc_.PlainTitle();
    Image* image = &imageDoc_.GetImage();
    // A notes change only needs a relayout, and a coordinate-system change resets only the window.
    // Every other hint resets both and rebuilds the bitmaps.
    switch (hint) {
        case kHintNotes:
            imagePlot_->Relayout();
            break;
        case kHintCoordinateSystem:
            imagePlot_->SetImage(image, kResetWindow);
            break;
        default:
            // New intensities may keep the size and transform the bitmaps are keyed by.
            imagePlot_->SetImage(image, kResetBoth);
            imagePlot_->Rebuild();
            break;
    }
}

}  // namespace orvane
