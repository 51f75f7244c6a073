// Text form of the transforms and the buffered text reader behind it.
#include "filetypes/TransformText.h"

#include <cstring>

#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

constexpr size_t kBufferSize = 1 << 16;

bool IsFieldSeparator(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// A number read up to the first blank, LF or tab (the separator is consumed), then the rest of
// the line as the unit. At the end of the input the number read so far is used; false when the
// input had already ended before any of it (nothing to apply: a file cut short must not also
// refuse made-up zero scales, box after box).
bool ReadScaleAndUnit(TextReader& in, double& scale, std::string& unit) {
    std::string number;
    unit.clear();
    while (true) {
        int c = in.Get();
        if (c < 0) {
            in.ReportUnexpectedEnd();
            scale = ParseDouble(number);
            return !number.empty();
        }
        if (c == ' ' || c == '\t') break;
        if (c == '\n') {
            scale = ParseDouble(number);
            return true;
        }
        number += static_cast<char>(c);
    }
    scale = ParseDouble(number);
    in.ReadLine(unit);
    return true;
}

}  // namespace

TextReader::TextReader(std::string_view text)
    : pos_(text.data()), end_(text.data() + text.size()), size_(text.size()) {}

TextReader::TextReader(std::FILE* file, uint64_t size)
    : file_(file), buffer_(kBufferSize), size_(size) {}

bool TextReader::Refill() {
    if (!file_ || failed_) return false;
    size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (n == 0) {
        if (std::ferror(file_)) failed_ = true;
        return false;
    }
    pos_ = buffer_.data();
    end_ = pos_ + n;
    return true;
}

bool TextReader::ReadLine(std::string& line) {
    line.clear();
    bool any = false;
    while (true) {
        if (pos_ == end_ && !Refill()) break;
        any = true;
        const char* lf = static_cast<const char*>(std::memchr(pos_, '\n', end_ - pos_));
        const char* stop = lf ? lf : end_;
        line.append(pos_, stop);
        consumed_ += static_cast<uint64_t>(stop - pos_) + (lf ? 1 : 0);
        pos_ = lf ? lf + 1 : end_;
        if (lf) break;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

void TextReader::ReportUnexpectedEnd() {
    if (endReported_) return;
    endReported_ = true;
    ShowMessage("Error: Unexpected end of file");
}

std::string Transform2DText(const Transform2D& t) {
    std::string text = t.intrinsicUnits + "\r\n";
    for (double a : t.a) AppendFormat(text, "%.15g ", a);
    text += "\r\n";
    AppendFormat(text, "%.15g %s\r\n", t.xScale, t.xUnits.c_str());
    AppendFormat(text, "%.15g %s\r\n", t.yScale, t.yUnits.c_str());
    return text;
}

std::string Transform1DText(const Transform1D& t) {
    std::string text;
    AppendFormat(text, "%.15g %s\r\n", t.intrinsicScale, t.intrinsicUnits.c_str());
    AppendFormat(text, "%.15g %s\r\n", t.interpretScale, t.interpUnits.c_str());
    text += "\r\n";
    return text;
}

bool ReadTransform2DText(TextReader& in, Transform2D& t) {
    std::string line;
    in.ReadLine(line);
    t.SetIntrinsicUnits(line);
    in.ReadLine(line);
    size_t i = 0;
    for (int k = 0; k < 6; ++k) {
        while (i < line.size() && IsFieldSeparator(line[i])) ++i;
        if (i >= line.size()) {
            ShowMessage("Error parsing 2D [scale] coefficients.");
            return false;
        }
        size_t end = i;
        while (end < line.size() && !IsFieldSeparator(line[end])) ++end;
        t.a[k] = ParseDouble(std::string_view(line).substr(i, end - i));
        i = end;
    }
    t.UpdateInverse();
    double scale = 0.0;
    std::string unit;
    if (ReadScaleAndUnit(in, scale, unit)) t.SetXInterpretation(scale, unit);
    if (ReadScaleAndUnit(in, scale, unit)) t.SetYInterpretation(scale, unit);
    return true;
}

void ReadTransform1DText(TextReader& in, Transform1D& t) {
    double scale = 0.0;
    std::string unit;
    if (ReadScaleAndUnit(in, scale, unit)) t.SetIntrinsic(scale, unit);
    if (ReadScaleAndUnit(in, scale, unit)) t.SetInterpretation(scale, unit);
}

}  // namespace orvane
