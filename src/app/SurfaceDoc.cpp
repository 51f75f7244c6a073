// The surface document: services, status panes and the resampling a save may ask for.
#include "app/SurfaceDoc.h"

#include <cmath>

#include "app/Application.h"
#include "app/LongOperation.h"
#include "operations/Resample.h"
#include "platform/Format.h"

namespace orvane {
namespace {

FileServiceList SurfaceServices() {
    if (COrvaneApp* app = COrvaneApp::Instance()) return app->SurfaceServices();
    return FileServiceRegistry::Instance().SelectServices(
        [](const IFileService& s) { return s.IsSurfaceFormat(); });
}

}  // namespace

CSurfaceDoc::CSurfaceDoc()
    : CDataDoc<Surface>(SurfaceServices(), " is not a valid surface file extension") {}

CSurfaceDoc::~CSurfaceDoc() = default;

std::string CSurfaceDoc::PixelPaneTooltip() const {
    return PixelTooltip("\n\r");
}

std::string CSurfaceDoc::RmsPaneText() const {
    const Transform1D& h = data_.HeightUnits();
    const double rms = std::fabs(data_.GetStats().Rms() / h.intrinsicScale * h.interpretScale);
    return Format("RMS: %s %s", Format("%.3g", rms).c_str(), h.interpUnits.c_str());
}

std::string CSurfaceDoc::RmsPaneTooltip() const {
    const Transform1D& h = data_.HeightUnits();
    const Stats& stats = data_.GetStats();
    const double factor = h.interpretScale / h.intrinsicScale;
    const double pv = std::fabs((stats.max - stats.min) * factor);
    const double rms = std::fabs(stats.Rms() * factor);
    return Format("%li valid pixels\nP-V: %s %s\nRMS: %s %s", static_cast<long>(stats.count),
                  Format("%.3g", pv).c_str(), h.interpUnits.c_str(), Format("%.3g", rms).c_str(),
                  h.interpUnits.c_str());
}

bool CSurfaceDoc::ResampleToSquarePixels() {
    ResampleRequest request;
    if (!AskSquarePixels(request)) return false;
    CLongOperation op(false, "Please wait...");
    return ResampleSurface(data_, op, true, ExtentOf(data_.Transform(), data_.GetSize()),
                           request.columns, request.rows, request.bilinear);
}

}  // namespace orvane
