// Reading and writing of CODE V interferogram text files.
#include "filetypes/CodeVFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/Surface.h"
#include "filetypes/FileBytes.h"
#include "filetypes/InputCheck.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ReadableFile.h"

namespace orvane {
namespace {

constexpr const char* kWrongCount = "Error reading INT file: \r\n Incorrect number of pixels";
constexpr int kWrittenNoData = 32767;
constexpr double kLargestScaledValue = 32766.0;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Cuts the text into lines at LF; a CR before the LF belongs to the line ending.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}
    bool Next(std::string_view& line) {
        if (position_ >= text_.size()) return false;
        size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos) end = text_.size();
        line = text_.substr(position_, end - position_);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        position_ = end + 1;
        return true;
    }
    size_t Remaining() const { return position_ >= text_.size() ? 0 : text_.size() - position_; }

private:
    std::string_view text_;
    size_t position_ = 0;
};

// Splits a line into blank-separated tokens, one at a time.
class Tokens {
public:
    explicit Tokens(std::string_view line) : line_(line) {}
    bool Next(std::string_view& token) {
        while (position_ < line_.size() && IsBlank(line_[position_])) ++position_;
        if (position_ >= line_.size()) return false;
        size_t start = position_;
        while (position_ < line_.size() && !IsBlank(line_[position_])) ++position_;
        token = line_.substr(start, position_ - start);
        return true;
    }

private:
    std::string_view line_;
    size_t position_ = 0;
};

bool ParseInteger(std::string_view token, int& value) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return error == std::errc() && end == token.data() + token.size();
}

template <typename Real>
bool ParseReal(std::string_view token, Real& value) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return error == std::errc() && end == token.data() + token.size() && std::isfinite(value);
}

// `value` in fixed notation with six decimals, or as many more as it takes for the reader
// (which reads it as a `Real`) to get back the `Real` nearest to `value`.
template <typename Real>
std::string FixedText(double value) {
    const Real target = static_cast<Real>(value);
    for (int decimals = 6; decimals <= 60; ++decimals) {
        std::string text = Format("%.*f", decimals, value);
        Real back{};
        if (ParseReal(text, back) && back == target) return text;
    }
    return Format("%.17g", value);
}

struct IntHeader {
    std::string grid, type, wavelengthTag, scaleTag, noDataTag, xScaleTag;
    int cols = 0, rows = 0, noData = 32767;
    // The wavelength and the scale make the single-precision count scale; the X scale is read
    // in double precision so that the X factor of a written file comes back exactly.
    float wavelength = 0.0f, scale = 0.0f;
    double xScale = 1.0;
};

// word int int word word real word real word int word real; reading stops at the first
// token that does not fit its field (a word longer than three characters included), and
// the fields after it keep their defaults.
IntHeader ParseHeader(std::string_view line) {
    IntHeader h;
    Tokens tokens(line);
    std::string_view t;
    auto word = [&](std::string& out) {
        if (!tokens.Next(t) || t.size() > 3) return false;
        out = std::string(t);
        return true;
    };
    auto integer = [&](int& out) { return tokens.Next(t) && ParseInteger(t, out); };
    auto real = [&](auto& out) { return tokens.Next(t) && ParseReal(t, out); };
    word(h.grid) && integer(h.cols) && integer(h.rows) && word(h.type) && word(h.wavelengthTag) &&
        real(h.wavelength) && word(h.scaleTag) && real(h.scale) && word(h.noDataTag) &&
        integer(h.noData) && word(h.xScaleTag) && real(h.xScale);
    return h;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    return ReadWholeRegularFile(path, text, SIZE_MAX) == WholeFileRead::Read;
}

bool Load(ISurface& surface, const std::string& path, const std::string& ioPath,
          ILongOperation& op) {
    std::string text;
    if (!ReadWholeFile(ioPath, text)) {
        ShowCantRead(path);
        return false;
    }
    LineCursor lines(text);
    std::string_view line;
    std::string notes;
    bool more;
    while ((more = lines.Next(line)) && !line.empty() && line.front() == '!') {
        notes.append(line.substr(1));
        notes += "\r\n";
    }
    // `line` is now the title line, which is dropped; the header is the next "GRD" line.
    std::string_view headerLine;
    while (more && (more = lines.Next(line))) {
        headerLine = line;
        if (line.substr(0, 3) == "GRD") break;
    }
    IntHeader h = ParseHeader(headerLine);
    std::string shown(headerLine);
    if (h.grid != "GRD") {
        ShowMessage("Error interpreting INT header: \r\nRequire grid (GRD) data:\r\n" + shown);
        return false;
    }
    if (h.wavelengthTag != "WVL") {
        ShowMessage("Error interpreting INT header: \r\nRequire wavelength (WVL):\r\n" + shown);
        return false;
    }
    if (h.scaleTag != "SSZ" || h.scale == 0.0f) {
        ShowMessage("Error interpreting INT header: \r\nRequire scale factor (SSZ):\r\n" + shown);
        return false;
    }
    if (h.rows <= 0 || h.cols <= 0 || !(h.wavelength > 0.0f)) {
        ShowMessage(
            Format("Error interpreting INT header:\r\n %i rows:\r\n %i columns:\r\n %f microns "
                   "wavelength\r\n%s",
                   h.rows, h.cols, static_cast<double>(h.wavelength), shown.c_str()));
        return false;
    }
    // Each value takes a digit and a separator: a grid the rest of the file cannot fill is
    // refused before it is allocated.
    if (!GridFitsIn(h.rows, h.cols, 2, lines.Remaining() + 1)) {
        ShowMessage(kWrongCount);
        return false;
    }

    float counts = h.scale / h.wavelength;
    if (h.type == "WFR") counts = 2 * counts;
    double xScale = h.xScaleTag == "XSC" && h.xScale > 0.0 ? h.xScale : 1.0;
    Transform1D& units = surface.GetTransform1D();
    units.intrinsicScale = static_cast<double>(counts) * 1000.0;
    units.intrinsicUnits = "mm";
    units.interpretScale = 1000.0;
    units.interpUnits = "micron";
    Transform2D& t = surface.GetTransform2D();
    t.a = {1, 0, 0, 0, 1, 0};
    t.intrinsicUnits = "pixel width";
    t.xScale = t.yScale = 1.0;
    t.xUnits = t.yUnits = "pixel width";
    // rows·x/cols, formed as x ÷ (cols/rows) so that the XSC this service writes (cols/rows
    // to the last bit) gives exactly 1.
    t.Scale(xScale / (static_cast<double>(h.cols) / h.rows), -1.0);
    surface.SetNotes(notes);

    surface.SetSize(h.rows, h.cols);
    surface.ResizeStorage(h.rows, h.cols);
    Stats& stats = surface.GetStats();
    stats.Reset();
    const int64_t pixels = static_cast<int64_t>(h.rows) * h.cols;
    stats.Reserve(pixels);
    int64_t k = 0;
    while (lines.Next(line)) {
        Tokens tokens(line);
        std::string_view token;
        int value;
        bool any = false;
        while (tokens.Next(token) && ParseInteger(token, value)) {
            if (k >= pixels) {
                ShowMessage(kWrongCount);
                return false;
            }
            int row = static_cast<int>(k / h.cols), col = static_cast<int>(k % h.cols);
            if (value == h.noData) {
                surface.Set(row, col, InvalidPixelValue);
            } else {
                surface.Set(row, col, value);
                stats.Add(value);
            }
            ++k;
            any = true;
        }
        if (any) op.SetProgress(static_cast<int>(100 * k / pixels));
    }
    if (k != pixels) {
        ShowMessage(kWrongCount);
        return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// 1 when the values are whole numbers an INT file holds as they are (32767 is its no-data
// count), else the factor that brings the largest magnitude to kLargestScaledValue.
double WriteFactor(ISurface& surface) {
    return WholeCountFactor(surface, -2147483647.0, 2147483647.0, kWrittenNoData,
                            kLargestScaledValue);
}

bool Store(ISurface& surface, const std::string& path, const std::string& ioPath,
           ILongOperation& op) {
    GridSize size = surface.GetSize();
    int rows = size.height, cols = size.width;
    double factor = WriteFactor(surface);

    std::string out;
    std::string_view notes = surface.GetNotes();
    while (!notes.empty()) {
        size_t end = notes.find('\n');
        std::string_view line = notes.substr(0, end);
        out += "!";
        out.append(Trim(line));
        out += "\r\n";
        notes = end == std::string_view::npos ? std::string_view() : notes.substr(end + 1);
    }
    out += "Code V surface from Orvane\r\n";
    double xScale = rows > 0 ? static_cast<double>(cols) / rows : 1.0;
    // Six decimals unless the reader needs more to get the same scale back: XSC to the last
    // bit of a double (so that the X factor is exactly 1), SSZ to the last bit of the float
    // the reader makes of it.
    std::string countScale =
        FixedText<float>(surface.GetTransform1D().intrinsicScale * factor / 1000.0);
    out += Format("GRD %i %i SUR WVL %f SSZ %s NDA 32767 XSC %s\r\n", cols, rows, 1.0,
                  countScale.c_str(), FixedText<double>(xScale).c_str());

    BinaryFileWriter writer;
    bool ok = writer.Open(ioPath);
    int64_t written = 0;
    char number[32];
    for (int r = 0; ok && r < rows; ++r) {
        const double* row = surface.RowPtr(r);
        for (int c = 0; c < cols; ++c) {
            double v = row[c];
            int32_t value = kWrittenNoData;
            if (v != InvalidPixelValue && std::isfinite(v)) {
                value = factor == 1.0 ? static_cast<int32_t>(v)
                                      : static_cast<int32_t>(std::lround(v * factor));
            }
            auto result = std::to_chars(number, number + sizeof number, value);
            out.append(number, result.ptr);
            out += ' ';
            if (++written % 10 == 0) out += "\r\n";
        }
        if (out.size() > (1u << 16)) {
            ok = writer.Write(out);
            out.clear();
        }
        op.SetProgress(static_cast<int>(100 * static_cast<int64_t>(r) / rows));
    }
    if (ok) ok = writer.Write(out);
    if (!writer.Close() || !ok) {
        ShowCantSave(path);
        return false;
    }
    return true;
}

}  // namespace

bool CodeVFile::LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    return Load(surface, file.path, file.Io(), op);
}

bool CodeVFile::StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    return Store(surface, file.path, file.Io(), op);
}

}  // namespace orvane
