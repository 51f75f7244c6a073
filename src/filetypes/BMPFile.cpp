// BMP file service: loading and saving images as BMP streams, with the users' messages.
#include "filetypes/BMPFile.h"

#include <cerrno>
#include <cstdio>

#include "core/Image.h"
#include "filetypes/BmpStream.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ReadableFile.h"

namespace orvane {
namespace {

std::string OsErrorMessage(const std::string& path, int error) {
    return Format("%s could not be opened (OS error information =  %d)", path.c_str(), error);
}

std::string ReadMessage(BmpStatus status, const std::string& path, int error) {
    switch (status) {
        case BmpStatus::HeaderError:
            return "Error reading header";
        case BmpStatus::NotBitmap:
            return "Invalid bitmap file";
        case BmpStatus::NotWindowsBmp:
            return "Is not a Windows 3.x or Windows NT BMP (OS/2 BMP?)";
        case BmpStatus::Compressed:
            return "Compressed bitmaps not supported";
        case BmpStatus::FileError:
            return OsErrorMessage(path, error);
        default:
            return "Unknown IO error during read";
    }
}

// The progress display is ended before a failure's message appears.
bool EndAndReport(ILongOperation& op, const std::string& message) {
    op.End();
    if (!message.empty()) ShowMessage(message);
    return message.empty();
}

// Reads the file into the image; the failure's message, or empty on success.
std::string Load(IImage& image, const FileRef& file, ILongOperation& op) {
    op.SetText("Loading BMP...");
    errno = 0;
    std::FILE* f = OpenRegularFileStream(file.Io());
    if (f == nullptr) {
        image.GetDib().Release();
        return OsErrorMessage(file.path, errno);
    }
    StdioByteSource source(f);
    BmpStatus status = ReadBmpStream(source, image.GetDib(), op);
    std::fclose(f);
    if (status != BmpStatus::Ok) return ReadMessage(status, file.path, source.OsError());
    SetLoadedImageCoordinates(image);
    return {};
}

// Writes the stream to an open file and closes it; the failure's message names `shownPath`.
std::string WriteAndClose(IImage& image, std::FILE* f, const std::string& shownPath,
                          ILongOperation& op) {
    StdioByteSink sink(f);
    BmpStatus status = WriteBmpStream(sink, image.GetDib(), op);
    // Buffered bytes may only fail to reach the disk when the file is closed.
    errno = 0;
    bool closed = std::fclose(f) == 0;
    int closeError = errno;
    if (status == BmpStatus::Ok && !closed)
        status = closeError != 0 ? BmpStatus::FileError : BmpStatus::OtherError;
    if (status == BmpStatus::Ok) return {};
    if (status == BmpStatus::FileError)
        return OsErrorMessage(shownPath, sink.OsError() != 0 ? sink.OsError() : closeError);
    return "Unknown IO error during write";
}

// Opens the file for writing unless the image has no bitmap; `message` tells why not.
std::FILE* OpenForWriting(IImage& image, const std::string& ioPath, const std::string& shownPath,
                          std::string& message) {
    const Dib& dib = image.GetDib();
    if (dib.IsEmpty() || dib.Width() == 0 || dib.Height() == 0) {
        message = "Bitmap is empty!";
        return nullptr;
    }
    errno = 0;
    std::FILE* f = std::fopen(ioPath.c_str(), "wb");
    if (f == nullptr) message = OsErrorMessage(shownPath, errno);
    return f;
}

}  // namespace

bool BMPFile::LoadData(IImage& image, const FileRef& file, ILongOperation& op) {
    return EndAndReport(op, Load(image, file, op));
}

bool BMPFile::StoreData(IImage& image, const FileRef& file, ILongOperation& op) {
    op.SetText("Saving BMP...");
    std::string message;
    std::FILE* f = OpenForWriting(image, file.Io(), file.path, message);
    if (f != nullptr) message = WriteAndClose(image, f, file.path, op);
    return EndAndReport(op, message);
}

bool WriteImageToBmp(IImage& image, const std::string& path, ILongOperation& op) {
    op.SetText("Saving BMP...");
    std::string message;
    std::FILE* f = OpenForWriting(image, path, path, message);
    // A file that could not be opened is not ours to remove.
    if (f == nullptr) return EndAndReport(op, message);
    message = WriteAndClose(image, f, path, op);
    if (!message.empty()) std::remove(path.c_str());
    return EndAndReport(op, message);
}

bool WriteImageToBmp(IImage& image, const std::string& path) {
    NullLongOperation op;
    return WriteImageToBmp(image, path, op);
}

void SetLoadedImageCoordinates(ICoordinateData& data) {
    Transform2D& t = data.GetTransform2D();
    t = Transform2D();
    t.Scale(1.0, -1.0);
    t.intrinsicUnits = "pixel width";
    t.xScale = t.yScale = 1.0;
    t.xUnits = t.yUnits = "pixels";
}

}  // namespace orvane
