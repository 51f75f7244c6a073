// Loading and saving by extension for the command-line tool.
#include "cli/Documents.h"

#include <cstdio>

#include "filetypes/FileService.h"
#include "filetypes/JPGFile.h"
#include "filetypes/TemplateChooser.h"
#include "platform/Format.h"
#include "platform/LongOperation.h"
#include "platform/Messages.h"

namespace orvane::cli {

// The surface is checked first. Null when neither was loaded; SaveAny refuses that case.
ICoordinateData* LoadedData::Data() {
    if (surface) return surface.get();
    if (image) return image.get();
    return nullptr;
}

namespace {

// The order must match the refusals table in PickService, which is indexed by this value.
enum class Kind { Surface, Image, Any };

// The service of `path`'s extension among the services of one kind; shows why there is none.
IFileService* PickService(const std::string& path, Kind kind) {
    static const char* refusals[] = {" is not a valid surface file extension",
                                     " is not a valid image file extension",
                                     " is not a valid surface or image file extension"};
    // Kind::Any keeps every registered service. The other kinds keep only those whose format flag
    // matches.
    FileServiceList list =
        FileServiceRegistry::Instance().SelectServices([kind](const IFileService& s) {
            if (kind == Kind::Surface) return s.IsSurfaceFormat();
            if (kind == Kind::Image) return s.IsImageFormat();
            return true;
        });
    try {
        // Every failure returns null after a message. A null result is shown as a missing
        // extension, and a thrown CFileTypeException carries the refusal text, which is shown.
        IFileService* service = ServiceForPath(list, path, refusals[static_cast<int>(kind)]);
        if (!service) ShowMessage(path + " has no file extension");
        return service;
    } catch (const CFileTypeException& e) {
        ShowMessage(e.what());
        return nullptr;
    }
}

bool Load(IFileService& service, ICoordinateData& data, const std::string& path) {
    // Each load gets its own console long operation, so progress and messages of the format go to
    // the console.
    ConsoleLongOperation op;
    return LoadThroughService(service, data, path, op);
}

}  // namespace

// Under Any, a service that reports a surface format is loaded as a surface, and any other as an
// image. On a failed read the new object is reset, so neither pointer holds a partial read, but
// data.path stays set.
bool LoadAny(const std::string& path, LoadedData& data) {
    IFileService* service = PickService(path, Kind::Any);
    if (!service) return false;
    data.path = path;
    if (service->IsSurfaceFormat()) {
        data.surface = std::make_unique<Surface>();
        if (Load(*service, *data.surface, path)) return true;
        data.surface.reset();
        return false;
    }
    data.image = std::make_unique<Image>();
    if (Load(*service, *data.image, path)) return true;
    data.image.reset();
    return false;
}

bool LoadSurface(const std::string& path, Surface& surface) {
    IFileService* service = PickService(path, Kind::Surface);
    return service && Load(*service, surface, path);
}

bool LoadImage(const std::string& path, Image& image) {
    IFileService* service = PickService(path, Kind::Image);
    return service && Load(*service, image, path);
}

bool SaveAny(const std::string& path, LoadedData& data, const std::string& templatePath,
             int jpegQuality) {
    ICoordinateData* object = data.Data();
    if (!object) return false;
    // The kind follows the data held, so a surface can be saved only under a surface extension and
    // an image only under an image one.
    IFileService* service = PickService(path, data.surface ? Kind::Surface : Kind::Image);
    if (!service) return false;
    if (auto* jpeg = dynamic_cast<JPGFile*>(service); jpeg && jpegQuality >= 0)
        jpeg->SetQuality(jpegQuality);
    // A LoadTemplate that fails ends the save before the data is adapted or anything is stored.
    // MatchesExtension decides whether the source file can serve as the template.
    if (auto* templated = dynamic_cast<TemplatedFileService*>(service)) {
        if (!templatePath.empty()) {
            if (!templated->LoadTemplate(templatePath)) return false;
        } else if (!data.path.empty() && service->MatchesExtension(data.path)) {
            if (!templated->LoadTemplate(data.path)) return false;
        } else {
            templated->ResetTemplate();
        }
    } else if (!service->PrepareSave()) {
        return false;
    }
    // The resampling question is answered No: the heights are written exactly as measured.
    AdaptForService(*service, *object);
    ConsoleLongOperation op;
    return StoreThroughService(*service, *object, path, op);
}

bool SaveSurface(const std::string& path, Surface& surface) {
    LoadedData data;
    // The surface is moved into the temporary and moved back after the save, whatever its result,
    // so the caller gets it back without a copy. data.path is empty, so no source template is
    // used.
    data.surface = std::make_unique<Surface>(std::move(surface));
    bool ok = SaveAny(path, data);
    surface = std::move(*data.surface);
    return ok;
}

bool SaveImage(const std::string& path, Image& image) {
    LoadedData data;
    data.image = std::make_unique<Image>(std::move(image));
    bool ok = SaveAny(path, data);
    image = std::move(*data.image);
    return ok;
}

// False when the data holds no image, so a surface passed here is never printed.
bool PrintImageInfo(LoadedData& data, bool json) {
    if (!data.image) return false;
    const Dib& dib = data.image->GetDib();
    if (json) {
        std::printf("{\"kind\": \"image\", \"width\": %d, \"height\": %d, \"bits\": %d}\n",
                    dib.Width(), dib.Height(), dib.BitsPerPixel());
    } else {
        std::printf("Kind:          image\n");
        std::printf("Size:          %d x %d pixels\n", dib.Width(), dib.Height());
        std::printf("Bits per pixel: %d\n", dib.BitsPerPixel());
        std::printf("Notes:\n%s\n", data.image->GetNotes().c_str());
    }
    return true;
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20)
                    out += Format("\\u%04x", c);
                else
                    out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace orvane::cli
