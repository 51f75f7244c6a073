// The image document: services, status pane and the resampling a save may ask for.
#include "app/ImageDoc.h"

#include "app/Application.h"
#include "app/LongOperation.h"
#include "operations/Resample.h"

namespace orvane {
namespace {

FileServiceList ImageServices() {
    if (COrvaneApp* app = COrvaneApp::Instance()) return app->ImageServices();
    return FileServiceRegistry::Instance().SelectServices(
        [](const IFileService& s) { return s.IsImageFormat(); });
}

}  // namespace

CImageDoc::CImageDoc() : CDataDoc<Image>(ImageServices(), " is not a valid image file extension") {}

CImageDoc::~CImageDoc() = default;

std::string CImageDoc::PixelPaneTooltip() const {
    return PixelTooltip("\n");
}

void CImageDoc::AdaptData(const IFileService& service) {
    if (service.SupportsCoordinateSystem()) return;
    AdaptForService(service, data_);
    data_.GetTransform1D() = Transform1D();
    Transform2D& t = data_.GetTransform2D();
    if (t.intrinsicUnits == "pixel width") t.xUnits = t.yUnits = "pixels";
}

bool CImageDoc::ResampleToSquarePixels() {
    ResampleRequest request;
    if (!AskSquarePixels(request)) return false;
    CLongOperation op(false, "Please wait...");
    return ResampleImage(data_, op, true, ExtentOf(data_.Transform(), data_.GetSize()),
                         request.columns, request.rows, request.bilinear);
}

}  // namespace orvane
