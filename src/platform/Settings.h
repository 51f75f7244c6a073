// The per-user settings store: sections holding integer, text and binary values by key.
#pragma once

#include <map>
#include <mutex>
#include <optional>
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

// What every store shares: the calls of ISettings, each under one lock, in terms of one typed
// value of a key. A store says how it reads a key as a value of the asked type, and how it
// writes and removes one; the lock is held for each of these. Safe to use from several threads.
class SettingsStore : public ISettings {
public:
    int GetInt(const std::string& section, const std::string& key, int fallback) const final;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback) const final;
    bool GetBinary(const std::string& section, const std::string& key,
                   std::string& bytes) const final;
    void SetInt(const std::string& section, const std::string& key, int value) final;
    void SetString(const std::string& section, const std::string& key,
                   const std::string& value) final;
    void SetBinary(const std::string& section, const std::string& key,
                   const std::string& bytes) final;
    void Remove(const std::string& section, const std::string& key) final;

protected:
    enum class Type { Int, String, Binary };
    struct Value {
        Type type;
        int number = 0;    // of an Int
        std::string text;  // of a String or a Binary
    };
    // The lock the calls above hold, for a store's calls of its own.
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(mutex_); }

private:
    // The key's value as a value of `type`; nothing when the key is missing or its value does
    // not read as that type (each store has its own rules).
    virtual std::optional<Value> Read(const std::string& section, const std::string& key,
                                      Type type) const = 0;
    virtual void Write(const std::string& section, const std::string& key, const Value& value) = 0;
    virtual void Erase(const std::string& section, const std::string& key) = 0;

    mutable std::mutex mutex_;
};

// Settings in memory, kept only as long as the object lives. A value reads back only as the
// type it was written with.
class MemorySettings : public SettingsStore {
public:
    bool Has(const std::string& section, const std::string& key) const;

private:
    std::optional<Value> Read(const std::string& section, const std::string& key,
                              Type type) const override;
    void Write(const std::string& section, const std::string& key, const Value& value) override;
    void Erase(const std::string& section, const std::string& key) override;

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
