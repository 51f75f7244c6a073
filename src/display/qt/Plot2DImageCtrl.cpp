// The 2D image plot.
#include "display/qt/Plot2DImageCtrl.h"

#include <QAction>
#include <QMenu>

#include "app/Application.h"
#include "app/ImageDoc.h"
#include "app/LongOperation.h"
#include "app/UiRequests.h"
#include "display/OverlayEdit.h"
#include "display/qt/PlotPropertiesDialog.h"
#include "display/qt/QtConvert.h"
#include "operations/Resample.h"

namespace orvane {

C2DImageCtrl::C2DImageCtrl(QWidget* parent) : CCoordinateDataCtrl(parent) {}

C2DImageCtrl::~C2DImageCtrl() = default;

// An image whose width or height is zero or less is passed on as nullptr, so the model shows no
// data. Relayout runs whether or not the model attached the image, and the model's answer is
// returned.
bool C2DImageCtrl::SetImage(Image* image, int reset) {
    // A new document holds an image without a bitmap until something fills it.
    if (image && (image->GetSize().width <= 0 || image->GetSize().height <= 0)) image = nullptr;
    const bool attached = model_.SetImage(image, reset);
    Relayout();
    return attached;
}

Plot2DLayout C2DImageCtrl::PaintPlot(QPainter& painter, const QRectF& client,
                                     const Plot2DPaintOptions& options) {
    // A default-constructed Image, built once, is passed when no image is attached, so
    // PaintImagePlot always receives a reference.
    static const Image kNone;
    const Image* image = model_.GetImage();
    return PaintImagePlot(painter, client, model_, image ? *image : kNone, options);
}

void C2DImageCtrl::UpdateBitmaps() {
    // The bitmaps are rendered from the model with the currently shown mask, if any.
    bitmaps_.Update(model_, ShownMask(), false);
}

// The drag start is ignored, so the readout during a drag is the same as the one without it.
std::string C2DImageCtrl::ReadoutText(XYPoint point, const XYPoint*) const {
    return model_.CursorReadoutText(point);
}

bool C2DImageCtrl::EditProperties() {
    // The properties sheet opens only when there is data. Relayout runs only after the sheet is
    // accepted.
    if (!HasData() || !EditPlotProperties(model_, this)) return false;
    Relayout();
    return true;
}

void C2DImageCtrl::AddCommands(QMenu& menu) {
    AddZoomMenu(menu);
    menu.addAction(saveRendered_);
    // The export entry is re-enabled each time the menu is built, following whether data is
    // attached at that moment.
    export_->setEnabled(HasData());
    menu.addAction(export_);
}

GridSize C2DImageCtrl::DataGridSize() const {
    const Image* image = model_.GetImage();
    return image ? image->GetSize() : GridSize{};
}

// The mask is applied to the attached image in place under a wait indicator. Nothing is relaid or
// repainted here.
bool C2DImageCtrl::ApplyMaskToData(const IMask& mask) {
    Image* image = model_.GetImage();
    if (!image) return false;
    CLongOperation op(false, "Please wait...");
    return ApplyMaskToImage(*image, mask, op);
}

// The resample runs on a copy, so a failed or refused resample leaves the attached image
// untouched. `taking` is called only after success, once the wait indicator has closed and before
// the image is overwritten.
bool C2DImageCtrl::ResampleData(const ResampleRequest& answers, const IntrinsicRect& rect,
                                const std::function<void()>& taking) {
    Image* image = model_.GetImage();
    if (!image) return false;
    Image resampled = *image;
    {
        CLongOperation op(false, "Please wait...");
        if (!ResampleImage(resampled, op, answers.squarePixels, rect, answers.columns, answers.rows,
                           answers.bilinear))
            return false;
    }
    taking();
    *image = std::move(resampled);
    return true;
}

void C2DImageCtrl::DataReplaced(int reset) {
    // The same image is attached again so the model takes it up anew with `reset`. Rebuild then
    // re-renders the bitmaps from the changed data.
    model_.SetImage(model_.GetImage(), reset);
    Rebuild();
}

bool C2DImageCtrl::Export() {
    const Image* image = model_.GetImage();
    if (!image) return false;
    // The copy goes into the new document only when that document is a CImageDoc; any other kind
    // receives nothing.
    return ExportAs(DocumentKind::Image, [image](CDocument& doc) {
        if (auto* imageDoc = dynamic_cast<CImageDoc*>(&doc)) imageDoc->GetImage() = *image;
    });
}

}  // namespace orvane
