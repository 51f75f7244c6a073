// QClipboard and QMimeData behind the clipboard interface.
#include "shell/QtClipboard.h"

#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstdint>
#include <memory>

#include "app/DocumentClipboard.h"
#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

constexpr char kCsvMime[] = "text/csv";

QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string String(const QByteArray& b) {
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Reads four bytes little-endian starting at at. Fewer than four left gives 0, for example at 36
// in a 38-byte block.
uint32_t U32(const std::string& b, size_t at) {
    if (b.size() < at + 4) return 0;
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

// Appends v as four little-endian bytes, the byte order of the BMP headers.
void PutU32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A packed bitmap as a picture: the file header that a BMP file puts before it, then the block.
QImage ImageOfPackedDib(const std::string& dib) {
    if (dib.size() < 40) return {};
    // Fields read: the header size at 0, the bit count in the upper half of the word at 12, the
    // compression at 16 and the colour count at 32.
    const uint32_t headerSize = U32(dib, 0);
    const uint32_t bitCount = (U32(dib, 12) >> 16) & 0xffff;
    const uint32_t compression = U32(dib, 16);
    uint32_t colours = U32(dib, 32);
    // A zero colour count means a full palette for depths up to 8. An 8-bit block with a 40-byte
    // header gets 256 colours, and its pixels start at 14 + 40 + 1024 = 1078.
    if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
    uint64_t offset = 14ull + headerSize + 4ull * colours;
    if (headerSize == 40 && compression == 3) offset += 12;  // the bit-field masks
    // An offset beyond the end of the whole file, header included, rejects the block.
    if (offset > 14ull + dib.size()) return {};
    QByteArray file("BM");
    PutU32(file, static_cast<uint32_t>(14 + dib.size()));
    PutU32(file, 0);
    PutU32(file, static_cast<uint32_t>(offset));
    file.append(Bytes(dib));
    return QImage::fromData(file, "BMP");
}

// A picture as a packed bitmap: a BMP file without its 14-byte file header.
std::string PackedDibOfImage(const QImage& image) {
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    // The picture is converted to a 32-bit format, with alpha when the source has it, before it is
    // written.
    const QImage rgb = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                               : image.convertToFormat(QImage::Format_RGB32);
    // A failed save, or output no larger than the file header, gives an empty string, which
    // GetData reports as failure.
    if (!rgb.save(&buffer, "BMP") || file.size() <= 14) return {};
    return String(file.mid(14));
}

}  // namespace

QString QtClipboard::PrivateMimeType(const std::string& format) {
    // For example, "Surface Data" becomes "application/x-orvane-surface-data".
    QString name = ToQString(format).toLower();
    name.replace(u' ', u'-');
    return QStringLiteral("application/x-orvane-") + name;
}

bool QtClipboard::SetData(const ClipboardFormats& formats) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto data = std::make_unique<QMimeData>();
    for (const auto& [format, bytes] : formats) {
        // Every format is stored under its private type. Text, CSV and bitmap are also offered
        // under standard types for other programs.
        data->setData(PrivateMimeType(format), Bytes(bytes));
        if (format == kClipboardText) {
            data->setText(ToQString(bytes));
        } else if (format == kClipboardCsv) {
            data->setData(kCsvMime, Bytes(bytes));
        } else if (format == kClipboardBitmap) {
            const QImage image = ImageOfPackedDib(bytes);
            // A bitmap block that cannot become a picture is still kept under its private type.
            if (!image.isNull()) data->setImageData(image);
        }
    }
    // setMimeData takes ownership of the data, hence the release.
    clipboard->setMimeData(data.release());
    return true;
}

bool QtClipboard::GetData(const std::string& format, std::string& bytes) const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return false;
    const QString own = PrivateMimeType(format);
    // The private type is checked first, so the program's own copies come back byte for byte; the
    // standard types are only fallbacks.
    if (data->hasFormat(own)) {
        bytes = String(data->data(own));
        return true;
    }
    if (format == kClipboardText && data->hasText()) {
        // Text under the standard type comes back as UTF-8.
        bytes = data->text().toStdString();
        return true;
    }
    if (format == kClipboardCsv && data->hasFormat(kCsvMime)) {
        bytes = String(data->data(kCsvMime));
        return true;
    }
    if (format == kClipboardBitmap && data->hasImage()) {
        std::string packed = PackedDibOfImage(qvariant_cast<QImage>(data->imageData()));
        if (packed.empty()) return false;
        bytes = std::move(packed);
        return true;
    }
    return false;
}

bool QtClipboard::HasFormat(const std::string& format) const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data) return false;
    // Checks in the same order as GetData. A bitmap reported here can still fail to convert there.
    if (data->hasFormat(PrivateMimeType(format))) return true;
    if (format == kClipboardText) return data->hasText();
    if (format == kClipboardCsv) return data->hasFormat(kCsvMime);
    if (format == kClipboardBitmap) return data->hasImage();
    return false;
}

void QtClipboard::Clear() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
}

}  // namespace orvane
