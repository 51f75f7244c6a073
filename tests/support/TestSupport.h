// Shared helpers of the tests: temporary folders, file bytes, a recording progress display.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/LongOperation.h"

namespace orvane::test {

// A fresh folder removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Little-endian byte building for hand-made fixtures.
void PutU8(std::string& out, uint8_t v);
void PutI32(std::string& out, int32_t v);
void PutU32(std::string& out, uint32_t v);
void PutF64(std::string& out, double v);
void PutString(std::string& out, const std::string& text);  // int32 count + bytes
void PutU16(std::string& out, uint16_t v);
// The little-endian unsigned 32-bit value at `offset`.
uint32_t U32At(const std::string& bytes, size_t offset);

// Raw zlib stream (RFC 1950) of a payload, and a complete zlib container file around it.
std::string ZlibCompress(const std::string& payload);
std::string ZlibContainer(const std::string& payload);
// The payload of a zlib container file (its length taken from the header); a failed inflate
// fails the calling test.
std::string InflatePayload(const std::string& file);

// Records what an operation reported; optionally asks to be cancelled after a number of
// IsCancelled calls.
class RecordingLongOperation : public ILongOperation {
public:
    void Begin() override {
        ++begins;
        started = true;
    }
    void End() override {
        ++ends;
        started = false;
    }
    void SetProgress(int percent) override { percents.push_back(percent); }
    void SetText(const std::string& text) override { texts.push_back(text); }
    bool IsCancelled() override {
        ++polls;
        return cancelAfter >= 0 && polls > cancelAfter;
    }

    std::vector<int> percents;
    std::vector<std::string> texts;
    int begins = 0;
    int ends = 0;
    int polls = 0;
    int cancelAfter = -1;  // negative: never cancel
    bool started = false;
};

// Runs the command-line tool with the given arguments (each quoted for the shell) and
// collects its exit status and both output streams.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};
CliResult RunCli(const std::vector<std::string>& args);

// The "key": value pairs of a one-line JSON object without nested objects; string values keep
// their quotes and escapes.
std::map<std::string, std::string> ParseFlatJson(const std::string& text);

// The folder of real sample files from other programs and instruments.
std::string SamplesDir();
// The folder of the tests' own fixture files.
std::string TestDataDir();

}  // namespace orvane::test
