// The nine file services of the program, registered in their fixed order.
#include <memory>

#include "filetypes/BMPFile.h"
#include "filetypes/CodeVFile.h"
#include "filetypes/FileService.h"
#include "filetypes/JPGFile.h"
#include "filetypes/OpticodeFile.h"
#include "filetypes/OrvaneASCIISurfaceFile.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "filetypes/OrvaneImageFile.h"
#include "filetypes/ZygoFile.h"
#include "filetypes/_4SightFile.h"

namespace orvane {

// The order decides the order of every dialog filter and which service wins an extension.
void RegisterStandardServices(FileServiceRegistry& registry) {
    registry.Register(std::make_unique<OrvaneBinarySurfaceFile>());
    registry.Register(std::make_unique<OrvaneASCIISurfaceFile>());
    registry.Register(std::make_unique<OpticodeFile>());
    registry.Register(std::make_unique<CodeVFile>());
    registry.Register(std::make_unique<ZygoFile>());
    registry.Register(std::make_unique<_4SightFile>());
    registry.Register(std::make_unique<OrvaneImageFile>());
    registry.Register(std::make_unique<BMPFile>());
    registry.Register(std::make_unique<JPGFile>());
}

}  // namespace orvane
