// Reading and writing of ".map" surface maps: tagged header, reference points, counts.
#include "filetypes/OpticodeFile.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "core/Surface.h"
#include "filetypes/FileBytes.h"
#include "filetypes/InputCheck.h"
#include "filetypes/TemplateChooser.h"
#include "numerics/FitToPoints.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

using Header = OpticodeFile::Header;

// Every file begins with this 16-bit value; ReadHeader refuses a file whose first word differs.
constexpr int16_t kMagic = 1111;
constexpr int16_t kTextsTag = 51;
constexpr int16_t kWavelengthTag = 101;
constexpr int16_t kPointsTag = 152;
constexpr int16_t kScaleTag = 201;
constexpr int16_t kFlagTag = 451;
constexpr int16_t kEndTag = 301;
// Count written for an invalid or non-finite pixel and turned back into InvalidPixelValue on load;
// because it is also the largest int16_t, scaled values are capped one below it at
// kLargestScaledValue.
constexpr int16_t kInvalidCount = 32767;
// Longest text block ReadText accepts and WriteText writes; kMaxTitle is one shorter and only
// bounds the title cut from the notes.
constexpr size_t kMaxText = 21;
constexpr size_t kMaxTitle = 20;
constexpr size_t kMaxUnit = 15;
// Bounds the fixed arrays in ReadPoints and the points written per set, so a count above it is
// refused rather than overrunning them.
constexpr size_t kMaxPoints = 4;
constexpr size_t kTimeLength = 8;
// Height of a pixel over its width is 1/0.853; 0.727609 = 0.853².
constexpr double kAspect = 0.853;
// Used as dy² / 0.727609 = (dy / 0.853)², which stretches row distances to the pixel's true
// height.
constexpr double kAspectSquared = 0.727609;
// A save always writes these two values in place of the kept ones, and Store folds the same
// product into countScale so the heights keep their meaning.
constexpr float kWrittenWavelength = 0.6328f;
constexpr float kWrittenWaveFactor = 0.5f;
constexpr double kLargestScaledValue = 32766.0;

// Keeps a format the reader refuses apart from a file cut short, so OpenWithHeader can show the
// matching message.
enum class HeaderRead { Ok, Refused, EndOfFile };

// One length byte, then that many raw bytes, which may hold NULs; a length over `limit` is refused
// before the string grows.
HeaderRead ReadText(BinaryFileReader& in, std::string& text, size_t limit) {
    uint8_t n;
    if (!in.ReadU8(n)) return HeaderRead::EndOfFile;
    if (n > limit) return HeaderRead::Refused;
    text.assign(n, '\0');
    return in.Read(text.data(), n) ? HeaderRead::Ok : HeaderRead::EndOfFile;
}

// Shows its own "Unknown Tag" message, so a refused tag is followed by the header message from
// OpenWithHeader.
HeaderRead ReadTag(BinaryFileReader& in, int16_t expected) {
    int16_t tag;
    if (!in.ReadI16LE(tag)) return HeaderRead::EndOfFile;
    if (tag != expected) {
        ShowMessage(Format("Unknown Tag: %i", tag));
        return HeaderRead::Refused;
    }
    return HeaderRead::Ok;
}

// A count, then all x values, then all y values; reading into the arrays first means `points` is
// replaced only when every value arrived, and a count of 0 leaves it empty.
HeaderRead ReadPoints(BinaryFileReader& in, std::vector<XYPoint>& points) {
    int16_t count;
    if (!in.ReadI16LE(count)) return HeaderRead::EndOfFile;
    if (count < 0 || static_cast<size_t>(count) > kMaxPoints) return HeaderRead::Refused;
    float xs[kMaxPoints], ys[kMaxPoints];
    for (int i = 0; i < count; ++i)
        if (!in.ReadF32LE(xs[i])) return HeaderRead::EndOfFile;
    for (int i = 0; i < count; ++i)
        if (!in.ReadF32LE(ys[i])) return HeaderRead::EndOfFile;
    points.clear();
    for (int i = 0; i < count; ++i) points.push_back({xs[i], ys[i]});
    return HeaderRead::Ok;
}

// Reads the header fields in their order; stops at the first failure.
HeaderRead ReadHeader(BinaryFileReader& in, Header& h) {
    // Starts from the defaults, so no field of an earlier header survives into this one.
    h = Header{};
    int16_t magic, skipped;
    if (!in.ReadI16LE(magic)) return HeaderRead::EndOfFile;
    if (magic != kMagic) return HeaderRead::Refused;
    if (!in.ReadI16LE(h.version)) return HeaderRead::EndOfFile;
    // A version-2 file has two extra 16-bit words here, which are skipped; holding it as 1 makes a
    // later save write the version-1 layout, which has no such words.
    if (h.version == 2) {
        if (!in.ReadI16LE(skipped) || !in.ReadI16LE(skipped)) return HeaderRead::EndOfFile;
        h.version = 1;
    } else if (h.version != 1) {
        ShowMessage(Format("Unknown Tag: %i", h.version));
        return HeaderRead::Refused;
    }
    if (!in.ReadI16LE(h.cols) || !in.ReadI16LE(h.rows)) return HeaderRead::EndOfFile;
    // `r` keeps the first failure; each later text is read only while it is still Ok.
    HeaderRead r = ReadTag(in, kTextsTag);
    for (std::string* text : {&h.title, &h.operatorName, &h.customer, &h.part})
        if (r == HeaderRead::Ok) r = ReadText(in, *text, kMaxText);
    if (r != HeaderRead::Ok) return r;
    // Time and date are fixed 8-byte fields with no length byte; trailing NULs are trimmed only
    // when shown, by UpToNul.
    h.time.assign(kTimeLength, '\0');
    h.date.assign(kTimeLength, '\0');
    if (!in.Read(h.time.data(), kTimeLength) || !in.Read(h.date.data(), kTimeLength))
        return HeaderRead::EndOfFile;
    if ((r = ReadTag(in, kWavelengthTag)) != HeaderRead::Ok) return r;
    if (!in.ReadF32LE(h.waveFactor) || !in.ReadF32LE(h.waveFactor2) ||
        !in.ReadF32LE(h.wavelength) || !in.ReadF32LE(h.wavelength2))
        return HeaderRead::EndOfFile;
    if ((r = ReadTag(in, kPointsTag)) != HeaderRead::Ok) return r;
    // Same set order as WriteHeader: interferometer, test, dimension.
    for (std::vector<XYPoint>* set : {&h.interferometer, &h.test, &h.dimension})
        if ((r = ReadPoints(in, *set)) != HeaderRead::Ok) return r;
    if (!in.ReadF32LE(h.dimensionLength)) return HeaderRead::EndOfFile;
    if ((r = ReadText(in, h.dimensionUnit, kMaxUnit)) != HeaderRead::Ok) return r;
    if ((r = ReadTag(in, kScaleTag)) != HeaderRead::Ok) return r;
    if (!in.ReadF32LE(h.countScale)) return HeaderRead::EndOfFile;
    if ((r = ReadTag(in, kFlagTag)) != HeaderRead::Ok) return r;
    if (!in.ReadI16LE(h.flag)) return HeaderRead::EndOfFile;
    // Blocks this reader does not know run up to the end tag.
    int16_t tag;
    // Skips 16-bit words until one equals kEndTag, so the pixel data starts right after the first
    // such word following the flag.
    do {
        if (!in.ReadI16LE(tag)) return HeaderRead::EndOfFile;
    } while (tag != kEndTag);
    return HeaderRead::Ok;
}

// Opens the file and reads its header, showing the format's messages on failure.
bool OpenWithHeader(BinaryFileReader& in, Header& h, const std::string& path,
                    const std::string& ioPath) {
    if (!in.Open(ioPath)) {
        ShowCantRead(path);
        return false;
    }
    // Refused and EndOfFile each show one message and fall through to the false result.
    switch (ReadHeader(in, h)) {
        case HeaderRead::Ok:
            return true;
        case HeaderRead::Refused:
            ShowMessage("Error: Can't interpret the Opticode header");
            break;
        case HeaderRead::EndOfFile:
            ShowUnexpectedEnd(path);
            break;
    }
    return false;
}

// With no NUL, find gives npos and the whole text is kept.
std::string UpToNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

std::string HeaderInformation(const Header& h) {
    return "Date: " + UpToNul(h.date) + "\r\nTime: " + UpToNul(h.time) + "\r\nTitle: " + h.title +
           "\r\nPart: " + h.part + "\r\nOperator: " + h.operatorName +
           "\r\nCustomer: " + h.customer;
}

// Default field values plus the current local time as "HH:MM:SS" and date as "MM-DD-YY", each
// exactly kTimeLength characters.
Header DefaultHeader() {
    Header h;
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[32];
    std::strftime(text, sizeof text, "%H:%M:%S", &t);
    h.time = text;
    std::strftime(text, sizeof text, "%m-%d-%y", &t);
    h.date = text;
    return h;
}

// Groups and labels are cleared and grown together, so they stay parallel; an empty point set adds
// neither a group nor a label.
void SetFiducials(ISurface& surface, const Header& h) {
    surface.GetFiducialGroups().clear();
    surface.GetFiducialLabels().clear();
    auto add = [&](const std::vector<XYPoint>& points, const char* name, bool hidden) {
        if (points.empty()) return;
        surface.GetFiducialGroups().push_back(points);
        surface.GetFiducialLabels().push_back({name, hidden});
    };
    add(h.dimension, "dimension", true);
    add(h.interferometer, "interferometer", false);
    add(h.test, "test", false);
}

// Example: countScale 1, wavelength 0.6328 and waveFactor 0.5 give 1 / (0.6328 · 0.5 · 0.001) ≈
// 3160.56 counts per mm, shown in micron through interpretScale 1000.
void SetHeightUnits(ISurface& surface, const Header& h) {
    Transform1D& units = surface.GetTransform1D();
    double scale = static_cast<double>(h.countScale) /
                   (static_cast<double>(h.wavelength) * static_cast<double>(h.waveFactor) * 0.001);
    // A zero wavelength or wave factor gives an infinite scale, and a NaN field a NaN one; both
    // fall back to the plain transform.
    if (!std::isfinite(scale) || scale == 0.0) {
        // Without a usable scale the counts are all that is known.
        units = Transform1D{};
        return;
    }
    units.intrinsicScale = scale;
    units.intrinsicUnits = "mm";
    units.interpretScale = 1000.0;
    units.interpUnits = "micron";
}

// Fits the transform to three reference pairs around the centroid of the valid pixels, then
// moves pixel (0, 0) to the origin.
void SetLateralUnits(ISurface& surface, const Header& h) {
    // Without two dimension points, or with a non-finite or non-positive result, one pixel width
    // is the unit.
    double s = 1.0;
    std::string unit = "pixel width";
    if (h.dimension.size() == 2) {
        double dx = h.dimension[1].x - h.dimension[0].x, dy = h.dimension[1].y - h.dimension[0].y;
        // Example: dimension points (0, 0) and (100, 0) with length 10 give s = 10 / 100 = 0.1
        // units per pixel width.
        double scale = h.dimensionLength / std::sqrt(dx * dx + dy * dy / kAspectSquared);
        if (std::isfinite(scale) && scale > 0) {
            s = scale;
            unit = h.dimensionUnit;
        }
    }
    // The three pairs all lie on the one map X = s·(x − c.x), Y = −(s/0.853)·(y − c.y), so any
    // centre c off the left edge gives the same transform once pixel (0, 0) is moved to the
    // origin. The grid's centre serves: unlike the centroid of the valid pixels it needs no
    // pass over the data and never coincides with pixel (0, 0) (a grid without valid pixels
    // would otherwise get a degenerate fit).
    GridSize size = surface.GetSize();
    // The floors of 1 keep the centre off pixel (0, 0) even for an empty grid.
    double rows = std::max(size.height, 1);
    XYPoint c = {0.5 * std::max(size.width, 1), 0.5 * rows};
    Transform2D& t = surface.GetTransform2D();
    t.xScale = t.yScale = 1.0;
    t.xUnits = t.yUnits = unit;
    // Check with the map above: y = 0 gives −(s/0.853)·(0 − c.y) = s·c.y/0.853, and y = rows gives
    // s·(c.y − rows)/0.853; the centre itself goes to (0, 0).
    std::vector<XYPoint> destinations = {
        {0, 0}, {-s * c.x, s * c.y / kAspect}, {-s * c.x, s * (c.y - rows) / kAspect}};
    std::vector<XYPoint> sources = {c, {0, 0}, {0, rows}};
    NullLongOperation quiet;
    // If the fit fails the same scales are set directly with zero offsets.
    if (!FitToPoints(t, destinations, sources, unit, quiet)) t.a = {s, 0, 0, 0, -s / kAspect, 0};
    // Where pixel (0, 0) lands; subtracting it from the offsets a[2] and a[5] puts that pixel at
    // the origin, and UpdateInverse brings the inverse map in line with the changed offsets.
    XYPoint origin = t.ToIntrinsic({0, 0});
    t.a[2] -= origin.x;
    t.a[5] -= origin.y;
    t.UpdateInverse();
}

bool Load(ISurface& surface, Header& kept, const std::string& path, const std::string& ioPath,
          ILongOperation& op) {
    BinaryFileReader in;
    Header h;
    if (!OpenWithHeader(in, h, path, ioPath)) return false;
    // Both come from int16_t fields, so their product cannot overflow int64_t; only negative sizes
    // need refusing here.
    int rows = h.rows, cols = h.cols;
    if (rows < 0 || cols < 0) {
        ShowMessage(
            Format("Error: Data size is not supported\r\nRows: %i Columns: %i", rows, cols));
        return false;
    }
    int64_t pixels = static_cast<int64_t>(rows) * cols;
    // Two bytes per pixel must be present before SetSize and ResizeStorage allocate; a zero-sized
    // grid needs no bytes and passes.
    if (!FitsIn(pixels, 2, in.Remaining())) {
        ShowUnexpectedEnd(path);
        return false;
    }
    surface.SetSize(rows, cols);
    surface.ResizeStorage(rows, cols);
    // Each count is a little-endian 16-bit word read as signed.
    auto convert = [](const unsigned char* raw, double* out, int n) {
        for (int c = 0; c < n; ++c) {
            auto v = static_cast<int16_t>(LoadU16LE(raw + 2 * static_cast<size_t>(c)));
            out[c] = v == kInvalidCount ? InvalidPixelValue : static_cast<double>(v);
        }
    };
    if (!ReadGridRows(in, surface, rows, cols, 2, convert, op)) {
        ShowUnexpectedEnd(path);
        return false;
    }

    // Lateral units come last because SetLateralUnits reads the size set above.
    SetHeightUnits(surface, h);
    SetFiducials(surface, h);
    SetLateralUnits(surface, h);
    surface.SetNotes("Opticode file imported by Orvane\r\n" + HeaderInformation(h));
    // The kept record changes only after the whole load succeeded; any earlier failure leaves the
    // previous one.
    kept = h;
    return true;
}

// 1 when every valid value is a whole number the format holds, else the factor that brings
// the largest magnitude to kLargestScaledValue.
double WriteFactor(ISurface& surface) {
    return WholeCountFactor(surface, -32768.0, kLargestScaledValue, std::nan(""),
                            kLargestScaledValue);
}

// Cutting to `limit` keeps the length within one byte and within what ReadText accepts.
void WriteText(BinaryFileWriter& out, const std::string& text, size_t limit) {
    size_t n = std::min(text.size(), limit);
    uint8_t length = static_cast<uint8_t>(n);
    out.Write(&length, 1);
    out.Write(text.data(), n);
}

void WritePoints(BinaryFileWriter& out, const std::vector<XYPoint>& points) {
    size_t n = std::min(points.size(), kMaxPoints);
    out.WriteI16LE(static_cast<int16_t>(n));
    for (size_t i = 0; i < n; ++i) out.WriteF32LE(static_cast<float>(points[i].x));
    for (size_t i = 0; i < n; ++i) out.WriteF32LE(static_cast<float>(points[i].y));
}

// Mirrors ReadHeader's order without the version-2 words or unknown blocks; the end tag follows
// the flag at once.
void WriteHeader(BinaryFileWriter& out, const Header& h) {
    out.WriteI16LE(kMagic);
    out.WriteI16LE(h.version);
    out.WriteI16LE(h.cols);
    out.WriteI16LE(h.rows);
    out.WriteI16LE(kTextsTag);
    for (const std::string* text : {&h.title, &h.operatorName, &h.customer, &h.part})
        WriteText(out, *text, kMaxText);
    for (const std::string* text : {&h.time, &h.date}) {
        std::string fixed = *text;
        fixed.resize(kTimeLength, '\0');
        out.Write(fixed);
    }
    out.WriteI16LE(kWavelengthTag);
    for (float v : {h.waveFactor, h.waveFactor2, h.wavelength, h.wavelength2}) out.WriteF32LE(v);
    out.WriteI16LE(kPointsTag);
    WritePoints(out, h.interferometer);
    WritePoints(out, h.test);
    WritePoints(out, h.dimension);
    out.WriteF32LE(h.dimensionLength);
    WriteText(out, h.dimensionUnit, kMaxUnit);
    out.WriteI16LE(kScaleTag);
    out.WriteF32LE(h.countScale);
    out.WriteI16LE(kFlagTag);
    out.WriteI16LE(h.flag);
    out.WriteI16LE(kEndTag);
}

bool Store(ISurface& surface, Header& kept, const std::string& path, const std::string& ioPath,
           ILongOperation& op) {
    GridSize size = surface.GetSize();
    int rows = size.height, cols = size.width;
    if (rows > 32767 || cols > 32767 || rows < 0 || cols < 0) {
        // The size fields are signed 16-bit.
        ShowMessage(
            Format("Error: Data size is not supported\r\nRows: %i Columns: %i", rows, cols));
        return false;
    }
    // Found once before writing, so every row uses the same factor that goes into countScale.
    double factor = WriteFactor(surface);
    Header h = kept;
    h.cols = static_cast<int16_t>(cols);
    h.rows = static_cast<int16_t>(rows);
    h.wavelength = h.wavelength2 = kWrittenWavelength;
    h.waveFactor = h.waveFactor2 = kWrittenWaveFactor;
    // On reload SetHeightUnits divides by the same wavelength product, giving intrinsicScale ·
    // factor; example: intrinsicScale 3160.56 and factor 2 reload as 6321.12 counts per mm for the
    // doubled counts.
    h.countScale = static_cast<float>(surface.GetTransform1D().intrinsicScale * factor *
                                      (static_cast<double>(kWrittenWavelength) *
                                       static_cast<double>(kWrittenWaveFactor) * 0.001));
    // Only the test points come from the surface; the interferometer and dimension points stay as
    // kept.
    if (!surface.GetFiducialGroups().empty()) {
        const XYPointSet& first = surface.GetFiducialGroups().front();
        h.test.assign(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(first.size(), kMaxPoints)));
        // The file holds single-precision points.
        for (XYPoint& p : h.test) p = {static_cast<float>(p.x), static_cast<float>(p.y)};
    }
    h.title = surface.GetNotes().substr(0, kMaxTitle);

    BinaryFileWriter out;
    bool ok = out.Open(ioPath);
    if (ok) WriteHeader(out, h);
    // One row buffer is reused for every row.
    std::vector<uint16_t> row(static_cast<size_t>(cols));
    for (int r = 0; ok && r < rows; ++r) {
        const double* in = surface.RowPtr(r);
        for (int c = 0; c < cols; ++c) {
            double v = in[c];
            int16_t count = kInvalidCount;
            if (v != InvalidPixelValue && std::isfinite(v)) {
                // With factor 1 every valid value is already a whole number in range, so a plain
                // cast keeps it exactly; otherwise the scaled value is rounded.
                count = factor == 1.0 ? static_cast<int16_t>(v)
                                      : static_cast<int16_t>(std::lround(v * factor));
            }
            row[static_cast<size_t>(c)] = static_cast<uint16_t>(count);
        }
        // Converted in place to file byte order just before the row is written.
        NativeToLittleEndian16(row.data(), row.size());
        ok = out.Write(row.data(), row.size() * 2);
        op.SetProgress(UnitPercent(r, rows));
    }
    // Close is tried even after a failed write, and either failure shows the save message.
    if (!out.Close() || !ok) {
        ShowCantSave(path);
        return false;
    }
    // Only after a good save are the kept record, the fiducial groups and the notes made to match
    // what the file now holds.
    kept = h;
    SetFiducials(surface, h);
    surface.SetNotes("Opticode file exported by Orvane\r\n" + HeaderInformation(h));
    return true;
}

}  // namespace

OpticodeFile::OpticodeFile()
    : TemplatedFileService({.description = "Opticode File",
                            .filter = "*.map",
                            .fiducials = true,
                            .notes = true,
                            .loadingText = "Loading Opticode Surface...",
                            .storingText = "Writing Opticode Surface..."}) {
    // Gives the first save the current time and date even before any template or load.
    ResetTemplate();
}

void OpticodeFile::ResetTemplate() {
    header_ = DefaultHeader();
}

// The record is reset first, so a failed template read leaves the default one.
bool OpticodeFile::LoadTemplate(const std::string& path) {
    ResetTemplate();
    BinaryFileReader in;
    Header h;
    // `path` serves both for the messages and as the path opened.
    if (!OpenWithHeader(in, h, path, path)) return false;
    header_ = h;
    return true;
}

bool OpticodeFile::LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    // header_ is passed by reference, so a successful load replaces the kept record.
    return Load(surface, header_, file.path, file.Io(), op);
}

bool OpticodeFile::StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    // A successful save replaces header_ with the record actually written.
    return Store(surface, header_, file.path, file.Io(), op);
}

}  // namespace orvane
