// The per-user settings store: sections holding integer, text and binary values by key.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/ProcessWide.h"

namespace orvane {

// Settings of the user, kept between runs of the program. Reads give the default when the key
// is missing or holds a value of another type; numbers that are not integers are kept as
// text ("%g") by their users. The program backs this with the platform's store, tests and the
// command-line tool with memory.
class ISettings {
public:
    virtual ~ISettings() = default;
    virtual int GetInt(const std::string& section, const std::string& key, int fallback) const = 0;
    virtual std::string GetString(const std::string& section, const std::string& key,
                                  const std::string& fallback) const = 0;
    // Binary values (palettes); false, `bytes` untouched, when missing.
    virtual bool GetBinary(const std::string& section, const std::string& key,
                           std::string& bytes) const = 0;
    virtual void SetInt(const std::string& section, const std::string& key, int value) = 0;
    virtual void SetString(const std::string& section, const std::string& key,
                           const std::string& value) = 0;
    virtual void SetBinary(const std::string& section, const std::string& key,
                           const std::string& bytes) = 0;
    virtual void Remove(const std::string& section, const std::string& key) = 0;
};

// Settings in memory, kept only as long as the object lives. Safe to use from several threads.
class MemorySettings : public ISettings {
public:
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

    bool Has(const std::string& section, const std::string& key) const;

private:
    enum class Type { Int, String, Binary };
    struct Value {
        Type type;
        int number = 0;
        std::string text;
    };
    const Value* Find(const std::string& section, const std::string& key, Type type) const;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Value> values_;
};

// The settings the program uses; a process-wide MemorySettings until a store is installed.
ISettings& CurrentSettings();
// Installs a store for the whole process and returns the previous one (nullptr for the
// default); nullptr restores the default.
ISettings* SetSettings(ISettings* settings);

// Installs a store for the lifetime of the guard.
using ScopedSettings = ScopedInstall<ISettings, SetSettings>;

}  // namespace orvane
