// Reading and writing the image file ".eif".
#include "filetypes/OrvaneImageFile.h"

#include <new>
#include <utility>

#include "core/Image.h"
#include "filetypes/BinaryForms.h"
#include "filetypes/BmpStream.h"
#include "filetypes/CompressedFile.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

constexpr uint8_t kVersion = 1;

std::string OsErrorMessage(const std::string& path, int error) {
    return Format("%s could not be opened (OS error information =  %d)", path.c_str(), error);
}

// Everything the payload holds, read before the image is touched.
struct Payload {
    Dib dib;
    Transform2D transform;
    Transform1D heightUnits;
    std::vector<XYPointSet> groups;
    std::vector<FiducialLabel> labels;
    std::string notes;
    bool notesPresent = false;
};

bool ReadPayload(CCompressedFile& in, Payload& p, ILongOperation& op) {
    uint8_t version = 0;
    if (!ReadUInt8(in, version) || version != kVersion) return false;
    CompressedByteSource source(in);
    if (ReadBmpStream(source, p.dib, op) != BmpStatus::Ok) return false;
    if (!ReadTransform2D(in, p.transform) || !ReadTransform1D(in, p.heightUnits)) return false;
    // Groups without points are accepted: they hold nothing that could be misread.
    if (ReadGroups(in, p.groups, p.labels, 0) != GroupReadError::None) return false;
    if (!ReadString(in, p.notes, p.notesPresent)) return false;
    // Take the coder to the end of its stream: a zlib stream whose checksum does not match has
    // delivered altered bytes, which must not pass for the picture.
    uint8_t beyond = 0;
    in.Read(&beyond, 1);
    return !in.Failed();
}

void Apply(Payload& p, IImage& image) {
    image.GetDib() = std::move(p.dib);
    image.GetTransform2D() = p.transform;
    image.GetTransform1D() = p.heightUnits;
    image.GetFiducialGroups() = std::move(p.groups);
    image.GetFiducialLabels() = std::move(p.labels);
    if (p.notesPresent) image.SetNotes(p.notes);
}

// Writes the payload; `message` is the system's error text when it refused a bitmap write.
bool WritePayload(CCompressedFile& out, IImage& image, const std::string& path, ILongOperation& op,
                  std::string& message) {
    if (!WriteUInt8(out, kVersion)) return false;
    CompressedByteSink sink(out);
    BmpStatus status = WriteBmpStream(sink, image.GetDib(), op);
    if (status == BmpStatus::FileError) message = OsErrorMessage(path, sink.OsError());
    if (status != BmpStatus::Ok) return false;
    return WriteTransform2D(out, image.GetTransform2D()) &&
           WriteTransform1D(out, image.GetTransform1D()) &&
           WriteGroups(out, image.GetFiducialGroups(), image.GetFiducialLabels()) &&
           WriteString(out, image.GetNotes());
}

bool Load(IImage& image, const FileRef& file, ILongOperation& op) {
    op.SetText("Loading EIF...");
    bool ok = false;
    auto in = CreateStreamForFile(file.Io());
    {
        Payload payload;
        try {
            ok = in->OpenRead(file.Io()) && ReadPayload(*in, payload, op);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        ok = in->Close() && ok;
        if (ok) Apply(payload, image);
    }
    op.End();
    if (!ok) ShowMessage(Format("Can't read %s", file.path.c_str()));
    return ok;
}

bool Store(IImage& image, const FileRef& file, ILongOperation& op) {
    op.SetText("Saving EIF...");
    std::string message;
    bool ok = false;
    // An image without a bitmap (or without pixels) has nothing a reader could open.
    const Dib& dib = image.GetDib();
    if (!dib.IsEmpty() && dib.Width() > 0 && dib.Height() > 0) {
        CZLIBFile out;
        ok = out.OpenWrite(file.Io()) && WritePayload(out, image, file.path, op, message) &&
             out.Close();
        // The coder writes the file in large pieces: the bitmap may reach the disk only when
        // the file is completed, and the error number is the one kept at the failed write.
        if (!ok && out.OsWriteError() != 0) message = OsErrorMessage(file.path, out.OsWriteError());
    }
    op.End();
    if (!ok) {
        if (!message.empty()) ShowMessage(message);
        ShowMessage(Format("Can't save %s", file.path.c_str()));
    }
    return ok;
}

}  // namespace

bool OrvaneImageFile::LoadData(IImage& image, const FileRef& file, ILongOperation& op) {
    return Load(image, file, op);
}

bool OrvaneImageFile::StoreData(IImage& image, const FileRef& file, ILongOperation& op) {
    return Store(image, file, op);
}

}  // namespace orvane
