// Loading and saving by extension for the command-line tool.
#include "cli/Documents.h"

#include <cstdio>

#include "filetypes/FileService.h"
#include "platform/LongOperation.h"
#include "platform/Messages.h"

namespace orvane::cli {

ICoordinateData* LoadedData::Data() {
    if (surface) return surface.get();
    return nullptr;
}

namespace {

FileServiceList AllServices() { return FileServiceRegistry::Instance().All(); }

}  // namespace

bool LoadAny(const std::string& path, LoadedData& data) {
    IFileService* service = nullptr;
    try {
        service = ServiceForPath(AllServices(), path, " is not a valid surface or image file extension");
    } catch (const CFileTypeException& e) {
        ShowMessage(e.what());
        return false;
    }
    if (!service) {
        ShowMessage(path + " has no file extension");
        return false;
    }
    ConsoleLongOperation op;
    if (service->IsSurfaceFormat()) {
        data.surface = std::make_unique<Surface>();
        if (LoadThroughService(*service, *data.surface, path, op)) return true;
        data.surface.reset();
        return false;
    }
    ShowMessage(path + ": images are not supported yet");
    return false;
}

bool LoadSurface(const std::string& path, Surface& surface) {
    IFileService* service = nullptr;
    try {
        service = ServiceForPath(
            FileServiceRegistry::Instance().SelectServices(
                [](const IFileService& s) { return s.IsSurfaceFormat(); }),
            path, " is not a valid surface file extension");
    } catch (const CFileTypeException& e) {
        ShowMessage(e.what());
        return false;
    }
    if (!service) {
        ShowMessage(path + " has no file extension");
        return false;
    }
    ConsoleLongOperation op;
    return LoadThroughService(*service, surface, path, op);
}

bool SaveAny(const std::string& path, LoadedData& data) {
    const bool surface = data.surface != nullptr;
    IFileService* service = nullptr;
    try {
        service = ServiceForPath(
            FileServiceRegistry::Instance().SelectServices([surface](const IFileService& s) {
                return surface ? s.IsSurfaceFormat() : s.IsImageFormat();
            }),
            path,
            surface ? " is not a valid surface file extension" : " is not a valid image file extension");
    } catch (const CFileTypeException& e) {
        ShowMessage(e.what());
        return false;
    }
    if (!service) {
        ShowMessage(path + " has no file extension");
        return false;
    }
    ICoordinateData* object = data.Data();
    if (!object) return false;
    // The resampling question is answered No: the heights are written exactly as measured.
    AdaptForService(*service, *object);
    if (!service->PrepareSave()) return false;
    ConsoleLongOperation op;
    return StoreThroughService(*service, *object, path, op);
}

bool SaveSurface(const std::string& path, Surface& surface) {
    LoadedData data;
    data.surface = std::make_unique<Surface>();
    *data.surface = std::move(surface);
    bool ok = SaveAny(path, data);
    surface = std::move(*data.surface);
    return ok;
}

bool PrintImageInfo(LoadedData&, bool) { return false; }

}  // namespace orvane::cli
