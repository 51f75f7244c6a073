// JPEG file service: decoding and encoding through the IJG JPEG library interface.
#include "filetypes/JPGFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include "core/Image.h"
#include "filetypes/BMPFile.h"
#include "filetypes/InputCheck.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ReadableFile.h"

namespace orvane {
namespace {

JPGFile::QualityDialog& InstalledDialog() {
    static JPGFile::QualityDialog dialog;
    return dialog;
}

// Huffman-coded JPEG spends at least one bit per 8 × 8 block of the first component in its DC
// scan, so no real file holds more than about 512 pixels per byte; a header that declares far
// more is refused before the library or the bitmap allocates anything.
constexpr uint64_t kMaxPixelsPerFileByte = 1024;

// The library's error handler: keeps the library's own message for the user and jumps back to
// the caller.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are silent, except the end of the file before the end of the picture: the library
// would fill the missing rows with grey, which must never pass for measured data.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

void InstallErrorManager(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.message[0] = '\0';
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
}

uint64_t FileBytes(std::FILE* f) {
    struct stat st {};
    return ::fstat(fileno(f), &st) == 0 && st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// Decodes the whole file into `dib`. Only trivially destructible locals live after setjmp, so
// the jump back skips no destructor. False on any failure; `err.message` then holds the
// library's message, if it has one.
bool Decode(std::FILE* f, Dib& dib, ILongOperation& op, ErrorManager& err) {
    jpeg_decompress_struct cinfo;
    cinfo.err = &err.pub;
    InstallErrorManager(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);

    uint64_t pixels = uint64_t{cinfo.image_width} * cinfo.image_height;
    bool plausible = cinfo.image_width > 0 && cinfo.image_height > 0 &&
                     pixels <= static_cast<uint64_t>(kMaxGridPixels) &&
                     pixels <= FileBytes(f) * kMaxPixelsPerFileByte;
    // Only grey and colour pictures: CMYK and YCCK have four components.
    if (!plausible || (cinfo.num_components != 1 && cinfo.num_components != 3)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    int components = cinfo.output_components;
    int width = static_cast<int>(cinfo.output_width),
        height = static_cast<int>(cinfo.output_height);
    bool created = false;
    if (components == 1 || components == 3) {
        try {
            created = dib.CreateBlank(width, height, components == 1 ? 8 : 24);
        } catch (const std::bad_alloc&) {
            created = false;
        }
    }
    if (!created) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (components == 1)
        for (int i = 0; i < 256; ++i)
            dib.ColorTable()[i] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    while (cinfo.output_scanline < cinfo.output_height) {
        int k = static_cast<int>(cinfo.output_scanline);
        op.SetProgress(static_cast<int>(int64_t{100} * k / height));
        // Scanline k is picture row k, stored as bitmap row height − 1 − k.
        JSAMPROW row = dib.Row(k);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (components == 3)
            for (int c = 0; c < width; ++c) std::swap(row[3 * c], row[3 * c + 2]);
    }
    // The picture is complete; whatever follows it (a missing end marker) does not matter.
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool Encode(std::FILE* f, const Dib& dib, int quality, ILongOperation& op, ErrorManager& err) {
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(dib.Width()));
    jpeg_compress_struct cinfo;
    cinfo.err = &err.pub;
    InstallErrorManager(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(dib.Width());
    cinfo.image_height = static_cast<JDIMENSION>(dib.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        int k = static_cast<int>(cinfo.next_scanline);
        op.SetProgress(static_cast<int>(int64_t{100} * k / dib.Height()));
        dib.ReadRgbBytes(k, rgb.data());
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Ends the progress display, then shows the library's message (if any) and the failure.
bool Report(ILongOperation& op, bool ok, const ErrorManager& err, SerializeMode mode,
            const std::string& path) {
    op.End();
    if (ok) return true;
    if (err.message[0] != '\0') ShowMessage(err.message);
    ShowMessage(mode == SerializeMode::Load ? Format("Can't read %s", path.c_str())
                                            : Format("Can't save %s", path.c_str()));
    return false;
}

bool Load(IImage& image, const FileRef& file, ILongOperation& op) {
    op.SetText("Loading JPEG...");
    Dib decoded;
    ErrorManager err;
    err.message[0] = '\0';
    bool ok = false;
    if (std::FILE* f = OpenRegularFileStream(file.Io())) {
        ok = Decode(f, decoded, op, err);
        std::fclose(f);
    }
    if (ok) {
        image.GetDib() = std::move(decoded);
        SetLoadedImageCoordinates(image);
    } else {
        image.GetDib().Release();
    }
    return Report(op, ok, err, SerializeMode::Load, file.path);
}

bool Store(IImage& image, const FileRef& file, int quality, ILongOperation& op) {
    op.SetText("Saving JPEG...");
    const Dib& dib = image.GetDib();
    ErrorManager err;
    err.message[0] = '\0';
    bool ok = false;
    if (dib.Width() > 0 && dib.Height() > 0) {
        if (std::FILE* f = std::fopen(file.Io().c_str(), "wb")) {
            ok = Encode(f, dib, quality, op, err);
            ok = (std::fclose(f) == 0) && ok;
        }
    }
    return Report(op, ok, err, SerializeMode::Store, file.path);
}

}  // namespace

void JPGFile::SetQuality(int quality) {
    quality_ = std::clamp(quality, 0, 100);
}

void JPGFile::SetQualityDialog(QualityDialog dialog) {
    InstalledDialog() = std::move(dialog);
}

bool JPGFile::PrepareSave() {
    const QualityDialog& dialog = InstalledDialog();
    if (!dialog) return true;
    int quality = quality_;
    if (!dialog(quality)) return false;
    SetQuality(quality);
    return true;
}

bool JPGFile::LoadData(IImage& image, const FileRef& file, ILongOperation& op) {
    return Load(image, file, op);
}

bool JPGFile::StoreData(IImage& image, const FileRef& file, ILongOperation& op) {
    return Store(image, file, quality_, op);
}

}  // namespace orvane
