// The clipboard: named formats holding bytes, behind one replaceable clipboard object.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "platform/ProcessWide.h"

namespace orvane {

// Format names used by the program. Text is 8-bit text without a terminator.
inline constexpr char kClipboardText[] = "Text";
inline constexpr char kClipboardCsv[] = "Csv";
inline constexpr char kClipboardMaskElement[] = "Orvane Mask Element";
inline constexpr char kClipboardPath[] = "Orvane Path";

// Format name -> bytes offered under it.
using ClipboardFormats = std::map<std::string, std::string>;

// A clipboard. Setting data replaces everything that was on it, as a platform clipboard
// does when a program takes ownership; several formats of one content are set together.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces the whole content; false when the platform refuses (the content is then
    // unspecified).
    virtual bool SetData(const ClipboardFormats& formats) = 0;
    // Copies the bytes of `format` into `bytes`; false (and `bytes` untouched) when absent.
    virtual bool GetData(const std::string& format, std::string& bytes) const = 0;
    virtual bool HasFormat(const std::string& format) const = 0;
    virtual void Clear() = 0;
};

// A clipboard in memory: the command-line tool's, the tests', and the default one.
class MemoryClipboard : public IClipboard {
public:
    bool SetData(const ClipboardFormats& formats) override;
    bool GetData(const std::string& format, std::string& bytes) const override;
    bool HasFormat(const std::string& format) const override;
    void Clear() override;

private:
    mutable std::mutex mutex_;
    ClipboardFormats formats_;
};

// The clipboard the program uses; a process-wide MemoryClipboard until one is installed.
IClipboard& CurrentClipboard();
// Installs a clipboard for the whole process and returns the previous one (nullptr for the
// default); nullptr restores the default.
IClipboard* SetClipboard(IClipboard* clipboard);

// Installs a clipboard for the lifetime of the guard.
using ScopedClipboard = ScopedInstall<IClipboard, SetClipboard>;

// Shorthands on the current clipboard.
bool SetClipboardData(const std::string& format, const std::string& bytes);
bool GetClipboardData(const std::string& format, std::string& bytes);
bool ClipboardHasFormat(const std::string& format);

}  // namespace orvane
