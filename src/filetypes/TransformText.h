// The text form of both coordinate transforms (as kept in ASCII surface files), and the
// byte-and-line reader that text forms read from.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/Transform1D.h"
#include "core/Transform2D.h"

namespace orvane {

// Reads 8-bit text byte by byte or line by line, from memory or from an open file (buffered;
// the file is not owned). A line ends at LF; a CR right before the LF is dropped.
class TextReader {
public:
    explicit TextReader(std::string_view text);
    // `size` is the file's length from the current position; it only feeds Remaining().
    TextReader(std::FILE* file, uint64_t size);
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // The next byte (0 … 255), or −1 at the end of the input.
    int Get() {
        if (pos_ == end_ && !Refill()) return -1;
        ++consumed_;
        return static_cast<unsigned char>(*pos_++);
    }
    // False at the end of the input with nothing read; a last line without LF is returned.
    bool ReadLine(std::string& line);
    // Bytes not read yet.
    uint64_t Remaining() const { return size_ > consumed_ ? size_ - consumed_ : 0; }
    // True when reading the file failed (as opposed to reaching its end).
    bool Failed() const { return failed_; }

    // "Error: Unexpected end of file", shown once per reader: a file that ends early gives one
    // box however many reads run into its end.
    void ReportUnexpectedEnd();
    bool EndReported() const { return endReported_; }

private:
    bool Refill();

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    uint64_t size_ = 0;
    uint64_t consumed_ = 0;
    bool failed_ = false;
    bool endReported_ = false;
};

// Transform2D as four lines: the intrinsic unit; the six coefficients a[0] … a[5], each
// "%.15g " (the line ends in a blank); "%.15g %s" of xScale and xUnits; the same for Y.
// Lines end in CR LF.
std::string Transform2DText(const Transform2D& t);
// Transform1D as "%.15g %s" of intrinsicScale and intrinsicUnits, the same of interpretScale
// and interpUnits, then an empty line.
std::string Transform1DText(const Transform1D& t);

// Reads the four lines of Transform2DText. A coefficient line with fewer than six fields shows
// "Error parsing 2D [scale] coefficients." and returns false: the load is to be abandoned.
// Fields that are not numbers read 0. The interpretation pairs go through the checked setters
// (a scale that is not > 0 is refused with its message and the previous pair stays); input
// that ends inside a number reports "Error: Unexpected end of file" (once per reader) and uses
// what was read; a pair of which nothing was left to read is not applied.
// The inverse is recomputed.
bool ReadTransform2DText(TextReader& in, Transform2D& t);
// Reads the two lines of Transform1DText (SetIntrinsic unchecked, SetInterpretation checked);
// the empty line after them is left for the caller.
void ReadTransform1DText(TextReader& in, Transform1D& t);

}  // namespace orvane
