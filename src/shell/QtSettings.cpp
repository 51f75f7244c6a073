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
    return Escaped(section) + u'/' + Escaped(key);
}

bool IsUtf8(const std::string& bytes) {
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QString::fromUtf8(raw).toUtf8() == raw;
}

}  // namespace

QtSettings::QtSettings() : store_(std::make_unique<QSettings>("Morlenso", "Orvane")) {}

QtSettings::QtSettings(const QString& iniPath)
    : store_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

QtSettings::~QtSettings() {
    Sync();
}

int QtSettings::GetInt(const std::string& section, const std::string& key, int fallback) const {
    std::lock_guard lock(mutex_);
    const QVariant value = store_->value(Path(section, key));
    switch (value.typeId()) {
        case QMetaType::Int:
            return value.toInt();
        case QMetaType::QString: {
            bool ok = false;
            const qlonglong n = value.toString().trimmed().toLongLong(&ok);
            if (ok && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return static_cast<int>(n);
            // Colours written by other tools as unsigned 32-bit numbers keep their bits.
            if (ok && n > 0 && n <= std::numeric_limits<unsigned>::max())
                return static_cast<int>(static_cast<unsigned>(n));
            return fallback;
        }
        default:
            return fallback;
    }
}

std::string QtSettings::GetString(const std::string& section, const std::string& key,
                                  const std::string& fallback) const {
    std::lock_guard lock(mutex_);
    const QVariant value = store_->value(Path(section, key));
    switch (value.typeId()) {
        case QMetaType::QString:
            return value.toString().toStdString();
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
        }
        case QMetaType::Int:
            return std::to_string(value.toInt());
        default:
            return fallback;
    }
}

bool QtSettings::GetBinary(const std::string& section, const std::string& key,
                           std::string& bytes) const {
    std::lock_guard lock(mutex_);
    const QVariant value = store_->value(Path(section, key));
    if (value.typeId() != QMetaType::QByteArray) return false;
    const QByteArray raw = value.toByteArray();
    bytes.assign(raw.constData(), static_cast<size_t>(raw.size()));
    return true;
}

void QtSettings::SetInt(const std::string& section, const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    store_->setValue(Path(section, key), value);
}

void QtSettings::SetString(const std::string& section, const std::string& key,
                           const std::string& value) {
    std::lock_guard lock(mutex_);
    if (IsUtf8(value))
        store_->setValue(Path(section, key), QString::fromStdString(value));
    else
        store_->setValue(Path(section, key),
                         QByteArray(value.data(), static_cast<qsizetype>(value.size())));
}

void QtSettings::SetBinary(const std::string& section, const std::string& key,
                           const std::string& bytes) {
    std::lock_guard lock(mutex_);
    store_->setValue(Path(section, key),
                     QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void QtSettings::Remove(const std::string& section, const std::string& key) {
    std::lock_guard lock(mutex_);
    store_->remove(Path(section, key));
}

void QtSettings::Sync() {
    std::lock_guard lock(mutex_);
    store_->sync();
}

}  // namespace orvane
