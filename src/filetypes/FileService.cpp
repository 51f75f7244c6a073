// File-service registry, extension rules, dialog filters and safe saving.
#include "filetypes/FileService.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/Image.h"
#include "core/Surface.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/SafeFile.h"

namespace orvane {

// Both sides are lower-cased and the filter loses its leading '*' and '.', so "*.SUR" compares as
// "sur" with the path's extension. A filter made only of those characters compares as empty and
// matches a path without a dot.
bool IFileService::MatchesExtension(const std::string& path) const {
    std::string filter = ToLower(GetFilter());
    size_t start = filter.find_first_not_of("*.");
    return ToLower(ExtensionOf(path)) == (start == std::string::npos ? "" : filter.substr(start));
}

template <class Data>
bool FileServiceOf<Data>::Serialize(ICoordinateData& data, const FileRef& file, SerializeMode mode,
                                    ILongOperation& op) {
    // Data of the other kind is refused with false, and the progress is not touched.
    auto* typed = dynamic_cast<Data*>(&data);
    if (typed == nullptr) return false;
    const bool load = mode == SerializeMode::Load;
    // Only loadingText is tested. With it empty, LoadData and StoreData run directly and manage
    // progress themselves; otherwise both progress texts are assumed to be given.
    if (format_.loadingText.empty())
        return load ? LoadData(*typed, file, op) : StoreData(*typed, file, op);
    // The guard lives until Serialize returns, so the progress is ended on every return path.
    EndOnExit end(op);
    op.SetText(load ? format_.loadingText : format_.storingText);
    return load ? LoadData(*typed, file, op) : StoreData(*typed, file, op);
}

// These explicit instantiations match the extern declarations in the header, so Serialize is
// compiled only here for both kinds.
template class FileServiceOf<ISurface>;
template class FileServiceOf<IImage>;

FileServiceRegistry& FileServiceRegistry::Instance() {
    // The registry is filled on the first call only, because a function-local static is
    // initialised once. It is allocated with new and never deleted here, so it is not destroyed at
    // program exit.
    static FileServiceRegistry* registry = [] {
        auto* r = new FileServiceRegistry;
        RegisterStandardServices(*r);
        return r;
    }();
    return *registry;
}

void FileServiceRegistry::Register(std::unique_ptr<IFileService> service) {
    // Registration order is the order of All and of every selected list, and
    // FindServiceByExtension takes the first match, so an earlier service wins when two share an
    // extension.
    services_.push_back(std::move(service));
}

FileServiceList FileServiceRegistry::SelectServices(
    const std::function<bool(const IFileService&)>& predicate) const {
    // The list holds non-owning pointers that stay valid while the registry holds the services.
    FileServiceList list;
    for (const auto& s : services_)
        if (predicate(*s)) list.push_back(s.get());
    return list;
}

FileServiceList FileServiceRegistry::All() const {
    return SelectServices([](const IFileService&) { return true; });
}

std::string ToLower(std::string text) {
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ExtensionOf(const std::string& path) {
    // Folders are not skipped: "dir.v2/file" gives "v2/file".
    size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

IFileService* FindServiceByExtension(const FileServiceList& list, const std::string& ext) {
    std::string wanted = ToLower(ext);
    size_t start = wanted.find_first_not_of("*.");
    // "*.TIF", ".tif" and "tif" all become "tif" before comparing.
    wanted = start == std::string::npos ? std::string() : wanted.substr(start);
    for (IFileService* s : list) {
        std::string filter = ToLower(s->GetFilter());
        size_t f = filter.find_first_not_of("*.");
        if ((f == std::string::npos ? std::string() : filter.substr(f)) == wanted) return s;
    }
    return nullptr;
}

std::string BuildOpenFilter(const FileServiceList& list, const std::string& title) {
    std::string shown, patterns;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            shown += "; ";
            patterns += ";";
        }
        shown += list[i]->GetFilter();
        patterns += list[i]->GetFilter();
    }
    // For the filters "*.a" and "*.b" with the title "Surfaces" this gives "Surfaces (*.a;
    // *.b)|*.a;*.b|".
    return title + " (" + shown + ")|" + patterns + "|";
}

std::string BuildSaveFilter(const FileServiceList& list) {
    std::string filter;
    for (IFileService* s : list)
        filter += s->GetDescription() + " (" + s->GetFilter() + ")|" + s->GetFilter() + "|";
    return filter;
}

IFileService* ServiceForPath(const FileServiceList& list, const std::string& path,
                             const std::string& refusal) {
    std::string ext = ToLower(ExtensionOf(path));
    if (ext.empty()) return nullptr;
    IFileService* service = FindServiceByExtension(list, ext);
    // For the path "x.XYZ" the message starts with "xyz", because the extension was lower-cased.
    if (!service) throw CFileTypeException(ext + refusal);
    return service;
}

bool LoadThroughService(IFileService& service, ICoordinateData& data, const std::string& path,
                        ILongOperation& op) {
    struct stat st {};
    // A path that cannot be examined, or that is a folder, fails with "Can't read" before any
    // service runs. A non-regular file other than a folder passes on to the service.
    if (::stat(path.c_str(), &st) != 0) {
        ShowMessage(Format("Can't read %s", path.c_str()));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        ShowMessage(Format("Can't read %s", path.c_str()));
        return false;
    }
    if (S_ISREG(st.st_mode) && st.st_size == 0) {
        ShowMessage("File is empty.");
        return false;
    }
    // ioPath is left empty, so the service reads the user's path itself.
    return service.Serialize(data, FileRef{path, {}}, SerializeMode::Load, op);
}

bool StoreThroughService(IFileService& service, ICoordinateData& data, const std::string& path,
                         ILongOperation& op) {
    // The service writes to the temporary path but names the real path in its messages. Any result
    // other than Saved returns false.
    const SafeSaveResult result = SaveFileSafely(path, [&](const std::string& temporary) {
        return service.Serialize(data, FileRef{path, temporary}, SerializeMode::Store, op);
    });
    // A format reports its own write failures; a refused target (read-only, not a regular
    // file, a folder where nothing can be made) and a failed replacement are told here.
    if (result == SafeSaveResult::Refused || result == SafeSaveResult::ReplaceFailed)
        ShowMessage(Format("Can't save %s", path.c_str()));
    return result == SafeSaveResult::Saved;
}

bool KeptPixelSize(PixelSizeSupport support, const Transform2D& t, double& widthMm,
                   double& heightMm) {
    // A format that keeps nothing, or rotated pixels, is refused before the unit is looked up.
    if (support == PixelSizeSupport::None || t.IsRotated()) return false;
    double perMm = UnitsPerMillimetre(t.intrinsicUnits);
    // The negated test also refuses a NaN factor.
    if (!(perMm > 0)) return false;
    if (support == PixelSizeSupport::SquareOnly && !t.HasSquarePixels()) return false;
    // Axis-aligned pixels take their size straight from the coefficients, bit for bit.
    bool aligned = t.a[1] == 0.0 && t.a[3] == 0.0;
    // For a = {0.5, 0, 0, 0, -0.5, 0} in millimetres both sizes are 0.5; fabs removes the negated
    // y.
    double width = (aligned ? std::fabs(t.a[0]) : t.PixelWidth()) / perMm;
    double height = (aligned ? std::fabs(t.a[4]) : t.PixelHeight()) / perMm;
    // Zero, negative and non-finite sizes are refused, and the outputs are left untouched.
    if (!(std::isfinite(width) && width > 0 && std::isfinite(height) && height > 0)) return false;
    // One lateral resolution serves both directions.
    if (support == PixelSizeSupport::SquareOnly) height = width;
    widthMm = width;
    heightMm = height;
    return true;
}

std::string GeneralSystemQuestion(const IFileService& service, ICoordinateData& data) {
    if (service.SupportsCoordinateSystem()) return {};
    const Transform2D& t = data.GetTransform2D();
    const auto& a = t.a;
    // For a = {1, 0, 0, 0, -1, 0}, a[1]*a[3] = 0 is not below a[0]*a[4] = -1, so the system is
    // plain and nothing is asked. With a[4] = +1 the test becomes 0 < 1 and the question is asked.
    bool general = !t.HasSquarePixels() || a[1] * a[3] < a[0] * a[4] || t.IsRotated();
    if (!general) return {};
    std::string text = Format(
        "Warning: The %s format does not support a general coordinate system. The current "
        "coordinate system will not be saved. Do you want to resample the data to square pixels "
        "before storing?",
        service.GetDescription().c_str());
    if (!service.SupportsFiducials()) text += "\nFiducials will also be removed.";
    if (!service.SupportsNotes()) text += "\nNotes will also be removed.";
    PixelSizeSupport support = service.SupportsPixelSize();
    double width = 0, height = 0;
    // The question says the pixel size will be kept when it can be. For a square-only format whose
    // pixels have a length but are not square, it says the size will not be saved. Otherwise it
    // says nothing about the size.
    if (KeptPixelSize(support, t, width, height)) {
        text += "\nThe pixel size will be kept.";
    } else if (support == PixelSizeSupport::SquareOnly &&
               KeptPixelSize(PixelSizeSupport::WidthAndHeight, t, width, height)) {
        text +=
            Format("\nThe %s format keeps only square pixels: the pixel size will not be saved.",
                   service.GetDescription().c_str());
    }
    return text;
}

void AdaptForService(const IFileService& service, ICoordinateData& data) {
    if (service.SupportsCoordinateSystem()) return;
    if (!service.SupportsFiducials()) {
        data.GetFiducialGroups().clear();
        data.GetFiducialLabels().clear();
    }
    if (!service.SupportsNotes()) data.SetNotes("");
    Transform1D& heights = data.GetTransform1D();
    // Heights become millimetres shown in microns, a factor of 1000.
    heights.intrinsicUnits = "mm";
    heights.interpretScale = 1000.0;
    heights.interpUnits = "micron";
    Transform2D& t = data.GetTransform2D();
    // Both sizes start at 1, and KeptPixelSize leaves them alone when it fails, so unkept pixels
    // get a = {1, 0, 0, 0, -1, 0}.
    double width = 1.0, height = 1.0;
    if (KeptPixelSize(service.SupportsPixelSize(), t, width, height)) {
        t.intrinsicUnits = "mm";
        // Millimetres are shown in metres at 0.001 per unit.
        t.xScale = t.yScale = 0.001;
        t.xUnits = t.yUnits = "m";
    } else {
        t.intrinsicUnits = "pixel width";
        t.xScale = t.yScale = 1.0;
        t.xUnits = t.yUnits = "pixel width";
    }
    t.a = {width, 0, 0, 0, -height, 0};
    // The inverse must be rebuilt after a changes, or it would still map through the old system.
    t.UpdateInverse();
}

}  // namespace orvane
