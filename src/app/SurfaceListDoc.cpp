// The surface list document.
#include "app/SurfaceListDoc.h"

#include "app/Application.h"

namespace orvane {
// Hands the surface file services, the list title, the ".sls" file filter and the default
// extension to CListDoc.
CSurfaceListDoc::CSurfaceListDoc()
    : CListDoc(SurfaceFileServices(), "Surface Files",
               "Surface Lists (*.sls)|*.sls|All Files (*.*)|*.*||", ".sls") {}

CSurfaceListDoc::~CSurfaceListDoc() = default;

}  // namespace orvane
