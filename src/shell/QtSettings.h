// The per-user settings store of the desktop program: QSettings ("Morlenso", "Orvane").
#pragma once

#include <QSettings>

#include <memory>
#include <optional>
#include <string>

#include "platform/Settings.h"

namespace orvane {

// Sections are groups and keys their entries. Integers keep their type in memory but come back
// from disk as text, so reads accept either; a value of another kind (a text that is no whole
// number, a binary value) gives the fallback, as does a missing key. Texts are bytes: valid UTF-8
// is stored as text, anything else as bytes, so that Latin-1 paths come back unchanged. Safe to
// use from several threads.
class QtSettings : public SettingsStore {
public:
    // The user's store of the program.
    QtSettings();
    // A store in one INI file (tests, portable set-ups).
    explicit QtSettings(const QString& iniPath);
    ~QtSettings() override;

    // Writes pending changes to disk.
    void Sync();

private:
    std::optional<Value> Read(const std::string& section, const std::string& key,
                              Type type) const override;
    void Write(const std::string& section, const std::string& key, const Value& value) override;
    void Erase(const std::string& section, const std::string& key) override;

    std::unique_ptr<QSettings> store_;
};

}  // namespace orvane
