// Conversions between plain and Qt types.
#include "display/qt/QtConvert.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>

namespace orvane {

// The stateless decoder reads the whole text at once. Any invalid UTF-8 sequence sets hasError,
// and then the whole text is reread as Latin-1, one character per byte; a lone byte 0xE9 becomes
// "é".
QString ToQString(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (!utf8.hasError()) return decoded;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) {
    return text.toStdString();
}

// The size's sign is dropped and kept at least 1. The weight is rounded down to a multiple of 10
// and clamped to 100–900: 455 gives 450, 0 gives 100, 950 gives 900.
QFont ToQFont(const DisplayFont& font) {
    QFont f(ToQString(font.name));
    f.setPixelSize(std::max(1, std::abs(font.size)));
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight / 10 * 10, 100, 900)));
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

}  // namespace orvane
