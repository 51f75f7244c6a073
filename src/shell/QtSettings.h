// The per-user settings store of the desktop program: QSettings ("Morlenso", "Orvane").
#pragma once

#include <QSettings>

#include <memory>
#include <mutex>

#include "platform/Settings.h"

namespace orvane {

// Sections are groups and keys their entries. Integers keep their type in memory but come back
// from disk as text, so reads accept either; a value of another kind (a text that is no whole
// number, a binary value) gives the fallback, as does a missing key. Texts are bytes: valid UTF-8
// is stored as text, anything else as bytes, so that Latin-1 paths come back unchanged. Safe to
// use from several threads.
class QtSettings : public ISettings {
public:
    // The user's store of the program.
    QtSettings();
    // A store in one INI file (tests, portable set-ups).
    explicit QtSettings(const QString& iniPath);
    ~QtSettings() override;

    int GetInt(const std::string& section, const std::string& key, int fallback) const override;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback) const override;
    bool GetBinary(const std::string& section, const std::string& key,
                   std::string& bytes) const override;
    void SetInt(const std::string& section, const std::string& key, int value) override;
    void SetString(const std::string& section, const std::string& key,
                   const std::string& value) override;
    void SetBinary(const std::string& section, const std::string& key,
                   const std::string& bytes) override;
    void Remove(const std::string& section, const std::string& key) override;

    // Writes pending changes to disk.
    void Sync();

private:
    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> store_;
};

}  // namespace orvane
