// The surface list document.
#include "app/SurfaceListDoc.h"

#include "app/Application.h"

namespace orvane {
namespace {

FileServiceList SurfaceServices() {
    if (COrvaneApp* app = COrvaneApp::Instance()) return app->SurfaceServices();
    return FileServiceRegistry::Instance().SelectServices(
        [](const IFileService& s) { return s.IsSurfaceFormat(); });
}

}  // namespace

CSurfaceListDoc::CSurfaceListDoc()
    : CListDoc(SurfaceServices(), "Surface Files",
               "Surface Lists (*.sls)|*.sls|All Files (*.*)|*.*||", ".sls") {}

CSurfaceListDoc::~CSurfaceListDoc() = default;

}  // namespace orvane
