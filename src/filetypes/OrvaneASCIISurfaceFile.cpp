// Reading and writing the ASCII surface file.
#include "filetypes/OrvaneASCIISurfaceFile.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>

#include "core/Surface.h"
#include "filetypes/InputCheck.h"
#include "filetypes/TransformText.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ReadableFile.h"

namespace orvane {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool IsTokenSeparator(int c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

std::string TrimTrailingSpace(std::string text) {
    size_t end = text.find_last_not_of(" \t\r\n\v\f");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// ---- Writing ----

bool WriteAll(std::FILE* f, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), f) == text.size();
}

bool Store(ISurface& surface, std::FILE* f, ILongOperation& op) {
    GridSize size = surface.GetSize();
    int rows = size.height, cols = size.width;
    std::string text = "[notes]\r\n" + TrimTrailingSpace(surface.GetNotes()) + "\r\n\r\n";
    AppendFormat(text, "[cols]\r\n%i\r\n\r\n", cols);
    AppendFormat(text, "[rows]\r\n%i\r\n\r\n", rows);
    const auto& groups = surface.GetFiducialGroups();
    const auto& labels = surface.GetFiducialLabels();
    for (size_t g = 0; g < groups.size(); ++g) {
        FiducialLabel label = g < labels.size() ? labels[g] : FiducialLabel{};
        text += "[fiducial group]\r\n" + label.name + "\r\n";
        if (label.hidden) text += "hidden\r\n";
        for (const XYPoint& p : groups[g]) AppendFormat(text, "%.15G %.15G\r\n", p.x, p.y);
        text += "\r\n";
    }
    text += "[scale]\r\n";
    text += Transform2DText(surface.GetTransform2D());
    text += Transform1DText(surface.GetTransform1D());
    text += "[data]\r\n";
    if (!WriteAll(f, text)) return false;
    for (int r = 0; r < rows; ++r) {
        text.clear();
        for (int c = 0; c < cols; ++c) {
            if (surface.IsInvalid(r, c))
                text += "B ";
            else
                AppendFormat(text, "%.15G ", surface.Get(r, c));
        }
        if (!WriteAll(f, text)) return false;
        op.SetProgress(UnitPercent(r, rows));
    }
    return WriteAll(f, "\r\n\r\n");
}

// ---- Reading ----

bool IsSectionHeader(const std::string& line) {
    for (const char* header :
         {"[notes]", "[cols]", "[rows]", "[data]", "[scale]", "[fiducial group]"})
        if (line == header) return true;
    return false;
}

class Loader {
public:
    Loader(ISurface& surface, TextReader& in, ILongOperation& op)
        : surface_(surface), in_(in), op_(op) {
        GridSize size = surface.GetSize();
        rows_ = size.height;
        cols_ = size.width;
    }

    // False, with NotThisFormat set and nothing read, when the file does not begin with one of
    // the format's section headers: random bytes or another format's file would otherwise pass
    // for an empty grid.
    bool Run() {
        std::string line;
        if (!ReadFirstHeader(line)) {
            notThisFormat_ = true;
            return false;
        }
        bool have = true;
        bool afterNotes = false;
        while (have) {
            if (!afterNotes && line == "[notes]") {
                // The notes end at the first non-empty line that begins with '['; that line is
                // then taken as the next header.
                afterNotes = ReadNotes(line);
                if (!afterNotes) break;
                continue;
            }
            afterNotes = false;
            if (line == "[cols]") {
                in_.ReadLine(line);
                cols_ = ParseInt(line);
                surface_.SetSize(rows_, cols_);
            } else if (line == "[rows]") {
                in_.ReadLine(line);
                rows_ = ParseInt(line);
                surface_.SetSize(rows_, cols_);
            } else if (line == "[data]") {
                if (!ReadData()) return false;
            } else if (line == "[scale]") {
                if (!ReadTransform2DText(in_, surface_.GetTransform2D())) return false;
                ReadTransform1DText(in_, surface_.GetTransform1D());
            } else if (line == "[fiducial group]") {
                ReadFiducialGroup();
            }
            have = in_.ReadLine(line);
        }
        if (in_.EndReported()) return false;
        // Sizes without data would leave a grid whose logical size outruns its storage; the
        // grid is the one the data was read into, or empty when there was no data (a grid of
        // zeros would pass for measured heights).
        if (dataRead_) {
            surface_.SetSize(dataRows_, dataCols_);
        } else {
            surface_.SetSize(0, 0);
            surface_.ResizeStorage(0, 0);
            surface_.GetStats().Reset();
        }
        return true;
    }

    bool NotThisFormat() const { return notThisFormat_; }

private:
    // The first line that is not blank, into `line`; false unless it is a section header. Read
    // byte by byte and given up past the longest header, so that a binary file without line
    // breaks is not read whole.
    bool ReadFirstHeader(std::string& line) {
        constexpr size_t kLongestLine = 32;
        for (;;) {
            line.clear();
            int c = in_.Get();
            for (; c >= 0 && c != '\n'; c = in_.Get()) {
                if (line.size() == kLongestLine) return false;
                line += static_cast<char>(c);
            }
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") != std::string::npos) return IsSectionHeader(line);
            if (c < 0) return false;
        }
    }

    // Returns true when it stopped at a line beginning with '[' (left in `line`).
    bool ReadNotes(std::string& line) {
        std::string notes;
        bool header = false;
        while (in_.ReadLine(line)) {
            if (!line.empty() && line[0] == '[') {
                header = true;
                break;
            }
            notes += line;
            notes += "\r\n";
        }
        surface_.SetNotes(TrimTrailingSpace(std::move(notes)));
        return header;
    }

    void ReadFiducialGroup() {
        FiducialLabel label;
        in_.ReadLine(label.name);
        std::string line;
        bool have = in_.ReadLine(line);
        if (have && line == "hidden") {
            label.hidden = true;
            have = in_.ReadLine(line);
        }
        XYPointSet points;
        while (have && !line.empty()) {
            std::istringstream s(line);
            s.imbue(std::locale::classic());
            double x, y;
            if (!(s >> x >> y)) break;
            points.push_back({x, y});
            have = in_.ReadLine(line);
        }
        surface_.GetFiducialGroups().push_back(std::move(points));
        surface_.GetFiducialLabels().push_back(std::move(label));
    }

    // One value token: the bytes up to one separator (consumed). A separator right away gives
    // an empty token; so does the end of the input, after its message.
    void ReadToken(std::string& token) {
        token.clear();
        int c = in_.Get();
        if (c < 0) {
            in_.ReportUnexpectedEnd();
            return;
        }
        while (c >= 0 && !IsTokenSeparator(c)) {
            token += static_cast<char>(c);
            c = in_.Get();
        }
    }

    bool ReadData() {
        int rows = rows_, cols = cols_;
        if (rows < 0 || cols < 0) {
            ShowMessage(
                Format("Error: Data size is not supported\r\nRows: %i Columns: %i", rows, cols));
            return false;
        }
        if (rows > 0 && cols > 0) {
            if (rows > kMaxGridPixels / cols) {
                ShowMessage(Format("Error: Data size is not supported\r\nRows: %i Columns: %i",
                                   rows, cols));
                return false;
            }
            // Every value takes at least two bytes (a character and its separator; the very
            // last may lack the separator): a grid the rest of the file cannot hold is refused
            // before it is allocated.
            if (!FitsIn(static_cast<int64_t>(rows) * cols, 2, in_.Remaining() + 1)) {
                in_.ReportUnexpectedEnd();
                return false;
            }
        }
        Stats& stats = surface_.GetStats();
        stats.Reset();
        surface_.ResizeStorage(rows, cols);
        op_.SetText("Loading ASCII...");
        std::string token;
        token.reserve(32);
        for (int r = 0; r < rows; ++r) {
            double* row = surface_.RowPtr(r);
            for (int c = 0; c < cols; ++c) {
                ReadToken(token);
                if (token == "B") {
                    row[c] = InvalidPixelValue;
                    continue;
                }
                if (token.find_first_of("0123456789") == std::string::npos) {
                    ShowMessage(
                        Format("Error: Can't interpret pixel value \r\nRow: %i Column: %i", r, c));
                    return false;
                }
                double value = ParseDouble(token);
                // A number beyond the range of a double (or "nan…") is no height: the pixel is
                // kept as invalid rather than as a value that would poison every statistic.
                row[c] = std::isfinite(value) ? value : InvalidPixelValue;
            }
            stats.AddValid(row, cols, InvalidPixelValue);
            op_.SetProgress(UnitPercent(r, rows));
        }
        dataRead_ = true;
        dataRows_ = rows;
        dataCols_ = cols;
        return true;
    }

    ISurface& surface_;
    TextReader& in_;
    ILongOperation& op_;
    int rows_ = 0;
    int cols_ = 0;
    bool dataRead_ = false;
    bool notThisFormat_ = false;
    int dataRows_ = 0;
    int dataCols_ = 0;
};

bool Load(ISurface& surface, const FileRef& file, ILongOperation& op) {
    FilePtr f(OpenRegularFileStream(file.Io()));
    struct stat st {};
    if (!f || ::fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) {
        ShowMessage(Format("Can't read %s", file.path.c_str()));
        return false;
    }
    TextReader in(f.get(), static_cast<uint64_t>(st.st_size));
    Loader loader(surface, in, op);
    bool ok = loader.Run();
    if (in.Failed() || loader.NotThisFormat()) {
        ShowMessage(Format("Can't read %s", file.path.c_str()));
        return false;
    }
    return ok;
}

}  // namespace

bool OrvaneASCIISurfaceFile::LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    return Load(surface, file, op);
}

bool OrvaneASCIISurfaceFile::StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    FilePtr f(std::fopen(file.Io().c_str(), "wb"));
    bool ok = f && Store(surface, f.get(), op);
    // Closing flushes the buffered tail: its failure is a failed save too.
    if (f) ok = (std::fclose(f.release()) == 0) && ok;
    if (!ok) ShowMessage(Format("Can't save %s", file.path.c_str()));
    return ok;
}

}  // namespace orvane
