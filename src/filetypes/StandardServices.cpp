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
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

struct ServiceFlags {
    const char* description;
    const char* filter;
    bool surface;
    bool coordinateSystem;
    bool fiducials;
    bool notes;
};

// A format whose reader and writer are not part of this build yet: it is listed with its
// description and flags so that filters and extension choices are complete, and refuses to
// read or write with a clear message.
class UnavailableService : public IFileService {
public:
    explicit UnavailableService(ServiceFlags flags) : flags_(flags) {}
    std::string GetDescription() const override { return flags_.description; }
    std::string GetFilter() const override { return flags_.filter; }
    bool SupportsCoordinateSystem() const override { return flags_.coordinateSystem; }
    bool SupportsFiducials() const override { return flags_.fiducials; }
    bool SupportsNotes() const override { return flags_.notes; }
    bool IsSurfaceFormat() const override { return flags_.surface; }
    bool IsImageFormat() const override { return !flags_.surface; }
    bool Serialize(ICoordinateData&, const FileRef& file, SerializeMode mode,
                   ILongOperation&) override {
        ShowMessage(Format("%s files cannot be %s yet.", flags_.description,
                           mode == SerializeMode::Load ? "read" : "written"));
        return false;
    }

private:
    ServiceFlags flags_;
};

}  // namespace

void RegisterStandardServices(FileServiceRegistry& registry) {
    const ServiceFlags flags[] = {
        {"Surface File", "*.srf", true, true, true, true},
        {"ASCII Surface File", "*.saf", true, true, true, true},
        {"Opticode File", "*.map", true, false, true, true},
        {"CodeV INT File", "*.int", true, false, false, true},
        {"ZYGO File", "*.dat", true, false, true, true},
        {"4Sight File", "*.h5", true, false, false, false},
        {"EIF File", "*.eif", false, true, true, true},
        {"BMP Image File", "*.bmp", false, false, false, false},
        {"JPEG File", "*.jpg", false, false, false, false},
    };
    for (const ServiceFlags& f : flags) registry.Register(std::make_unique<UnavailableService>(f));
    registry.Replace(std::make_unique<OrvaneBinarySurfaceFile>());
    registry.Replace(std::make_unique<OrvaneASCIISurfaceFile>());
    registry.Replace(std::make_unique<OpticodeFile>());
    registry.Replace(std::make_unique<CodeVFile>());
    registry.Replace(std::make_unique<ZygoFile>());
    registry.Replace(std::make_unique<_4SightFile>());
    registry.Replace(std::make_unique<OrvaneImageFile>());
    registry.Replace(std::make_unique<BMPFile>());
    registry.Replace(std::make_unique<JPGFile>());
}

}  // namespace orvane
