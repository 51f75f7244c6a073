// QSettings behind the settings interface.
#include "shell/QtSettings.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <limits>

namespace orvane {
namespace {

// A section or key may hold the characters QSettings takes as group separators ("/" and "\");
// they are escaped so that "A/B" stays one key.
QString Escaped(const std::string& name) {
    // "%" is escaped too, so a literal "%2F" becomes "%252F" and cannot be read back as a slash.
    // "A/B" becomes "A%2FB".
    QString out;
    for (QChar c : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))) {
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

QString Path(const std::string& section, const std::string& key) {
    // The one unescaped separator makes the section a group and the key an entry in it.
    return Escaped(section) + u'/' + Escaped(key);
}

bool IsUtf8(const std::string& bytes) {
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Invalid UTF-8 changes when it passes through QString and back, so only valid text compares
    // equal.
    return QString::fromUtf8(raw).toUtf8() == raw;
}

std::string BytesOf(const QVariant& value) {
    const QByteArray raw = value.toByteArray();
    return std::string(raw.constData(), static_cast<size_t>(raw.size()));
}

// Integers come back from disk as text.
std::optional<int> IntOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
            return value.toInt();
        case QMetaType::QString: {
            bool ok = false;
            // The text is trimmed first, so " 42 " reads as 42.
            const qlonglong n = value.toString().trimmed().toLongLong(&ok);
            // Values in int range are taken as they are. 4294967295 is out of that range and goes
            // to the unsigned case below, where it becomes -1.
            if (ok && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return static_cast<int>(n);
            // Colours written by other tools as unsigned 32-bit numbers keep their bits.
            if (ok && n > 0 && n <= std::numeric_limits<unsigned>::max())
                return static_cast<int>(static_cast<unsigned>(n));
            // Non-numbers, values below the int range and values above 32 bits all give nothing.
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// Texts that are not UTF-8 are kept as bytes.
std::optional<std::string> TextOf(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::QString:
            // String values return as UTF-8, byte arrays unchanged, and ints as decimal text, so 7
            // reads as "7".
            return value.toString().toStdString();
        case QMetaType::QByteArray:
            return BytesOf(value);
        case QMetaType::Int:
            return std::to_string(value.toInt());
        default:
            return std::nullopt;
    }
}

}  // namespace

// The default store is QSettings under an organisation and application name, kept in the
// platform's native place.
QtSettings::QtSettings() : store_(std::make_unique<QSettings>("Morlenso", "Orvane")) {}

// This variant keeps every value in the given INI file.
QtSettings::QtSettings(const QString& iniPath)
    : store_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

QtSettings::~QtSettings() {
    // Pending writes are flushed when the object goes away.
    Sync();
}

std::optional<SettingsStore::Value> QtSettings::Read(const std::string& section,
                                                     const std::string& key, Type type) const {
    // A missing key gives an invalid QVariant, which every helper and the Binary check turn into
    // nothing.
    const QVariant value = store_->value(Path(section, key));
    std::optional<Value> read;
    switch (type) {
        case Type::Int:
            if (const std::optional<int> n = IntOf(value)) read = Value{type, *n, {}};
            break;
        case Type::String:
            if (std::optional<std::string> text = TextOf(value))
                read = Value{type, 0, std::move(*text)};
            break;
        case Type::Binary:
            // Binary reads accept only byte arrays; a text value under the key gives nothing.
            if (value.typeId() == QMetaType::QByteArray) read = Value{type, 0, BytesOf(value)};
            break;
    }
    return read;
}

void QtSettings::Write(const std::string& section, const std::string& key, const Value& value) {
    switch (value.type) {
        case Type::Int:
            store_->setValue(Path(section, key), value.number);
            break;
        case Type::String:
            // Valid UTF-8 is stored as text. Other bytes are stored as a byte array, which TextOf
            // returns unchanged, so non-UTF-8 text keeps its exact bytes.
            if (IsUtf8(value.text))
                store_->setValue(Path(section, key), QString::fromStdString(value.text));
            else
                store_->setValue(
                    Path(section, key),
                    QByteArray(value.text.data(), static_cast<qsizetype>(value.text.size())));
            break;
        case Type::Binary:
            // Binary values are always stored as byte arrays, which matches the check in Read.
            store_->setValue(
                Path(section, key),
                QByteArray(value.text.data(), static_cast<qsizetype>(value.text.size())));
            break;
    }
}

void QtSettings::Erase(const std::string& section, const std::string& key) {
    // QSettings::remove also drops any subkeys under this path.
    store_->remove(Path(section, key));
}

void QtSettings::Sync() {
    // The flush runs while the value returned by Lock() is held.
    auto lock = Lock();
    store_->sync();
}

}  // namespace orvane
