// File services: one object per file format, their registry, and opening and saving through
// them.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/CoordinateData.h"
#include "platform/LongOperation.h"

namespace orvane {

class ISurface;
class IImage;

// The file a service reads or writes. `path` is the user's file and the one named in
// messages; `ioPath` is where the bytes really go (a temporary file beside `path` while a
// save is in progress) and is empty when it is `path` itself.
struct FileRef {
    std::string path;
    std::string ioPath;
    const std::string& Io() const { return ioPath.empty() ? path : ioPath; }
};

enum class SerializeMode { Load, Store };

// How much of the pixel size a format without a general coordinate system can keep.
enum class PixelSizeSupport {
    None,            // the grid is saved in pixels only
    SquareOnly,      // the size of square pixels (one lateral resolution)
    WidthAndHeight,  // the width and height of unrotated pixels
};

class IFileService {
public:
    virtual ~IFileService() = default;
    virtual std::string GetDescription() const = 0;
    virtual std::string GetFilter() const = 0;  // "*." followed by the extension
    virtual bool MatchesExtension(const std::string& path) const;
    virtual bool SupportsCoordinateSystem() const = 0;
    virtual bool SupportsFiducials() const = 0;
    virtual bool SupportsNotes() const = 0;
    // What a format without SupportsCoordinateSystem keeps of the pixel size; only pixels that
    // are unrotated and measured in a length unit have one to keep.
    virtual PixelSizeSupport SupportsPixelSize() const { return PixelSizeSupport::None; }
    virtual bool IsSurfaceFormat() const = 0;
    virtual bool IsImageFormat() const = 0;
    // Asked once before each save; false cancels it. Services that ask something (a template
    // header, a quality) do it through the message sink and the file-dialog request.
    virtual bool PrepareSave() { return true; }
    // Reads into or writes from `data` (a surface or an image); a service of the other kind
    // does nothing and returns false. On failure the service has shown its own messages; after
    // a failed load the data object is to be discarded.
    virtual bool Serialize(ICoordinateData& data, const FileRef& file, SerializeMode mode,
                           ILongOperation& op) = 0;
};

// What a file format keeps and how its service is shown: each service states it once.
struct FileFormat {
    std::string description;  // the file type shown in dialogs, "Surface File"
    std::string filter;       // "*." followed by the extension
    bool coordinateSystem = false;
    bool fiducials = false;
    bool notes = false;
    PixelSizeSupport pixelSize = PixelSizeSupport::None;
    // When given, Serialize shows the text of its direction as the progress text before loading
    // or storing and ends the progress after; otherwise loading and storing do both themselves.
    std::string loadingText{};
    std::string storingText{};
};

// The service of one format of one kind of data (ISurface or IImage): answers IFileService's
// questions from its FileFormat, and Serialize hands data of its kind to LoadData or StoreData
// (data of the other kind: false, nothing done).
template <class Data>
class FileServiceOf : public IFileService {
public:
    std::string GetDescription() const final { return format_.description; }
    std::string GetFilter() const final { return format_.filter; }
    bool SupportsCoordinateSystem() const final { return format_.coordinateSystem; }
    bool SupportsFiducials() const final { return format_.fiducials; }
    bool SupportsNotes() const final { return format_.notes; }
    PixelSizeSupport SupportsPixelSize() const final { return format_.pixelSize; }
    bool IsSurfaceFormat() const final { return std::is_same_v<Data, ISurface>; }
    bool IsImageFormat() const final { return std::is_same_v<Data, IImage>; }
    bool Serialize(ICoordinateData& data, const FileRef& file, SerializeMode mode,
                   ILongOperation& op) final;

protected:
    explicit FileServiceOf(FileFormat format) : format_(std::move(format)) {}

private:
    // Read file.Io() into `data` or write `data` to it, naming file.path in messages.
    virtual bool LoadData(Data& data, const FileRef& file, ILongOperation& op) = 0;
    virtual bool StoreData(Data& data, const FileRef& file, ILongOperation& op) = 0;

    FileFormat format_;
};

extern template class FileServiceOf<ISurface>;
extern template class FileServiceOf<IImage>;

// Thrown when no service of the relevant list accepts a file's extension.
class CFileTypeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using FileServiceList = std::vector<IFileService*>;

// The ordered, owned list of every file service, created once at start-up.
class FileServiceRegistry {
public:
    FileServiceRegistry() = default;
    FileServiceRegistry(const FileServiceRegistry&) = delete;
    FileServiceRegistry& operator=(const FileServiceRegistry&) = delete;

    // The registry with the nine services of the program in their fixed order.
    static FileServiceRegistry& Instance();

    void Register(std::unique_ptr<IFileService> service);
    FileServiceList SelectServices(const std::function<bool(const IFileService&)>& predicate) const;
    FileServiceList All() const;

private:
    std::vector<std::unique_ptr<IFileService>> services_;
};

// Registers the nine services in their fixed order into an empty registry.
void RegisterStandardServices(FileServiceRegistry& registry);

// Text after the last '.' anywhere in the path (folders are not special); empty without '.'.
std::string ExtensionOf(const std::string& path);
std::string ToLower(std::string text);
// First service whose filter, lower-cased and stripped of leading '*' and '.', equals ext
// (also lower-cased); nullptr when none does.
IFileService* FindServiceByExtension(const FileServiceList& list, const std::string& ext);
// "title (f1; f2)|f1;f2|"
std::string BuildOpenFilter(const FileServiceList& list, const std::string& title);
// "desc (f)|f|" for each service; the caller appends the final "|".
std::string BuildSaveFilter(const FileServiceList& list);

// The service that reads or writes `path` from `list`, or throws CFileTypeException with
// ext + `refusal` (for example " is not a valid surface file extension"). Returns nullptr
// for a path without extension (the open or save fails without a message).
IFileService* ServiceForPath(const FileServiceList& list, const std::string& path,
                             const std::string& refusal);

// Reads `path` into `data` through `service`: an empty file shows "File is empty." and fails.
bool LoadThroughService(IFileService& service, ICoordinateData& data, const std::string& path,
                        ILongOperation& op);
// Writes `data` to `path` through `service` without ever leaving a damaged file behind: the
// bytes go to a temporary file in the same folder, which replaces `path` only once everything
// was written and closed. A failed save leaves any previous file exactly as it was and removes
// the temporary file.
bool StoreThroughService(IFileService& service, ICoordinateData& data, const std::string& path,
                         ILongOperation& op);

// The pixel size in millimetres that a format with `support` keeps of `t`: true with the
// width and height when the pixels are unrotated, their intrinsic unit is a length known to
// UnitsPerMillimetre, and (for SquareOnly) they are square. False, with both left alone,
// when nothing of the size can be kept.
bool KeptPixelSize(PixelSizeSupport support, const Transform2D& t, double& widthMm,
                   double& heightMm);

// What saving `data` through a format without a coordinate system would ask: empty when the
// data's coordinate system is plain enough to drop without asking (square, unrotated pixels
// with y pointing down the rows), else the question text of the "Resample?" box, which ends by
// saying what becomes of the pixel size when the format can keep one.
std::string GeneralSystemQuestion(const IFileService& service, ICoordinateData& data);
// Adapts `data` to what `service` keeps, as every save does before writing: without a
// coordinate system, removes the fiducials and notes the format cannot keep and sets both
// transforms to the plain forms such files imply (heights "mm" shown in "micron", pixel (0, 0)
// at the origin and y negated). The pixels keep their size in "mm" (shown in "m", as the
// readers of such files give it) where KeptPixelSize says the format keeps it, so that the
// writer finds it in the Transform2D; otherwise they become "pixel width". Does nothing for a
// format that keeps a coordinate system.
void AdaptForService(const IFileService& service, ICoordinateData& data);

}  // namespace orvane
