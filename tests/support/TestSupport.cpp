// Shared helpers of the tests.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace orvane::test {

// Tries up to 100 random names under the system temp folder. create_directory returns false when
// the name already exists, so a clash just tries the next name, and the constructor throws after
// 100 failures.
TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("orvane-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

// The error_code overload is used so that a failed removal does not throw from the destructor.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> TempDir::Entries() const {
    std::vector<std::string> names;
    // directory_iterator gives entries in no fixed order, hence the sort.
    for (const auto& e : std::filesystem::directory_iterator(path_))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the whole file in binary mode, so line ends are not translated; a file that cannot be
// opened throws.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // The stream state is checked after the write, so both a failed open and a failed write throw.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void PutU8(std::string& out, uint8_t v) {
    out.push_back(static_cast<char>(v));
}

void PutU32(std::string& out, uint32_t v) {
    // Least significant byte first: 0x01020304 is pushed as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// The caller must supply at least offset + 4 bytes.
uint32_t U32At(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return v;
}

void PutI32(std::string& out, int32_t v) {
    PutU32(out, static_cast<uint32_t>(v));
}

void PutF64(std::string& out, double v) {
    uint64_t bits;
    // memcpy takes the double's bit pattern, which is then written least significant byte first,
    // like the integers.
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void PutString(std::string& out, const std::string& text) {
    PutI32(out, static_cast<int32_t>(text.size()));
    out += text;
}

std::string ZlibCompress(const std::string& payload) {
    // compressBound gives the largest possible output, and the buffer is shrunk to the size that
    // compress reports.
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    std::string out(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(payload.data()),
                 static_cast<uLong>(payload.size())) != Z_OK)
        throw std::runtime_error("compress failed");
    out.resize(size);
    return out;
}

std::string ZlibContainer(const std::string& payload) {
    std::string coded = ZlibCompress(payload);
    // The header is the 8-byte marker, the payload length at offset 8 and the compressed length at
    // offset 12, so the stream starts at offset 16; InflatePayload reads back this layout.
    std::string file = "**++AMJC";
    PutU32(file, static_cast<uint32_t>(payload.size()));
    PutU32(file, static_cast<uint32_t>(coded.size()));
    return file + coded;
}

namespace {

// Wraps the text in single quotes and turns each quote inside it into '\'' (close, escaped quote,
// reopen), so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args) {
    // The TempDir holds the captured stdout and stderr files and is removed when RunCli returns,
    // after both files have been read.
    TempDir dir;
    std::string command = ShellQuote(ORVANE_CLI_PATH);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    std::string outPath = dir.File("out"), errPath = dir.File("err");
    // Standard input comes from /dev/null, so the tool gets end of input at once if it reads.
    command += " >" + ShellQuote(outPath) + " 2>" + ShellQuote(errPath) + " </dev/null";
    int raw = std::system(command.c_str());
    CliResult result;
    // A tool ended by a signal, or one that otherwise did not exit normally, reports status −1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFileBytes(outPath);
    result.err = ReadFileBytes(errPath);
    return result;
}

// Walks the pairs from the first '{'. A key is the text between the next two quotes. A quoted
// value runs to its closing quote, skips the character after any backslash, and keeps its quotes;
// any other value runs to the next comma or brace. Only spaces are skipped after the colon.
// Example: {"a": 1, "b": "x\"y"} gives a → 1 and b → "x\"y".
std::map<std::string, std::string> ParseFlatJson(const std::string& text) {
    std::map<std::string, std::string> out;
    size_t i = text.find('{');
    while (i != std::string::npos && i < text.size()) {
        size_t k0 = text.find('"', i);
        if (k0 == std::string::npos) break;
        size_t k1 = text.find('"', k0 + 1);
        size_t colon = text.find(':', k1);
        size_t v0 = text.find_first_not_of(' ', colon + 1);
        size_t v1;
        if (text[v0] == '"') {
            v1 = v0 + 1;
            while (text[v1] != '"') v1 += text[v1] == '\\' ? 2 : 1;
            ++v1;
        } else {
            v1 = text.find_first_of(",}", v0);
        }
        out[text.substr(k0 + 1, k1 - k0 - 1)] = text.substr(v0, v1 - v0);
        i = text.find_first_of(",}", v1);
        // Stops at the closing brace, or when no comma or brace follows the value.
        if (i == std::string::npos || text[i] == '}') break;
        ++i;
    }
    return out;
}

std::string InflatePayload(const std::string& file) {
    // The buffer is sized from the payload length stored at offset 8, and the compressed data is
    // read from offset 16 to the end of the file.
    std::string out(U32At(file, 8), '\0');
    uLongf size = static_cast<uLongf>(out.size());
    // A failed inflate marks the calling test as failed, but the buffer is still returned, trimmed
    // to the size that uncompress reported.
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                         reinterpret_cast<const Bytef*>(file.data() + 16),
                         static_cast<uLong>(file.size() - 16)),
              Z_OK);
    out.resize(size);
    return out;
}

// Both folders come from the macros ORVANE_SAMPLES_DIR and ORVANE_TEST_DATA_DIR, which are fixed
// at compile time.
std::string SamplesDir() {
    return ORVANE_SAMPLES_DIR;
}
std::string TestDataDir() {
    return ORVANE_TEST_DATA_DIR;
}

}  // namespace orvane::test
