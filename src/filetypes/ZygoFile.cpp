// Reading and writing of ".dat" phase maps: header record, phase counts, fiducials.
#include "filetypes/ZygoFile.h"

#include <cmath>
#include <ctime>
#include <vector>

#include "core/Surface.h"
#include "filetypes/FileBytes.h"
#include "filetypes/InputCheck.h"
#include "filetypes/TemplateChooser.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

using Header = ZygoFile::HeaderRecord;

// Field offsets in the header record.
constexpr size_t kMagic = 0;
// Every field is big-endian: the 16-bit ones are read through I16, the 32-bit ones through I32 or
// F32, each at the byte offset named here.
constexpr size_t kHeaderFormat = 4;
constexpr size_t kHeaderSizeField = 6;
constexpr size_t kIntensityWidth = 52;
constexpr size_t kIntensityHeight = 54;
constexpr size_t kBucketCount = 56;
constexpr size_t kIntensityBytes = 60;
constexpr size_t kPhaseOriginX = 64;
constexpr size_t kPhaseOriginY = 66;
constexpr size_t kPhaseWidth = 68;
constexpr size_t kPhaseHeight = 70;
constexpr size_t kPhaseBytes = 72;
constexpr size_t kTimeStamp = 76;
constexpr size_t kComment = 80;
constexpr size_t kCommentLength = 82;
constexpr size_t kScaleFactor = 164;
constexpr size_t kWavelength = 168;
constexpr size_t kObliquity = 176;
constexpr size_t kLateralResolution = 184;
constexpr size_t kPhaseResolution = 218;
constexpr size_t kCameraWidth = 234;
constexpr size_t kCameraHeight = 236;
constexpr size_t kObjective = 246;
constexpr size_t kPartName = 258;
constexpr size_t kPartSerial = 320;
constexpr size_t kFiducialCount = 428;
// Each fiducial takes 8 bytes, x then y as floats, so 7 of them run from 430 to 486, where
// kUnreadFloat1 begins.
constexpr size_t kFiducials = 430;
constexpr size_t kMaxFiducials = 7;
constexpr size_t kUnreadFloat1 = 486;
constexpr size_t kUnreadFloat2 = 490;

// The magic number picks the format, and ReadHeader then needs the header format field to repeat
// it (1, 2 or 3).
constexpr uint32_t kMagicFormat1 = 0x881B036F;
constexpr uint32_t kMagicFormat2 = 0x881B0370;
constexpr uint32_t kMagicFormat3 = 0x881B0371;
// Any phase count at or above this reads as an invalid pixel, and Store writes exactly this value
// for invalid pixels.
constexpr int32_t kInvalidCount = 0x7FFFFFF8;
// Counts per fringe of resolution flag 1, the flag Store writes, so the counts Store writes and
// those Load reads share one scale.
constexpr int32_t kWrittenResolution = 32768;

int16_t I16(const Header& h, size_t offset) {
    return LoadI16BE(h.data() + offset);
}
int32_t I32(const Header& h, size_t offset) {
    return LoadI32BE(h.data() + offset);
}
float F32(const Header& h, size_t offset) {
    return LoadF32BE(h.data() + offset);
}
void SetI16(Header& h, size_t offset, int16_t v) {
    StoreI16BE(h.data() + offset, v);
}
void SetI32(Header& h, size_t offset, int32_t v) {
    StoreI32BE(h.data() + offset, v);
}
void SetF32(Header& h, size_t offset, float v) {
    StoreF32BE(h.data() + offset, v);
}

// A fixed-size text field up to its first NUL.
std::string Text(const Header& h, size_t offset, size_t length) {
    // A field with no NUL gives all `length` bytes, never more.
    const char* start = reinterpret_cast<const char*>(h.data() + offset);
    size_t n = 0;
    while (n < length && start[n] != '\0') ++n;
    return std::string(start, n);
}

// Counts per fringe of the phase resolution flag: 0 standard, 1 high, 2 super-high resolution.
double PhaseResolution(const Header& h) {
    // Flag 1 and any unknown value give 32768 counts per fringe.
    switch (I16(h, kPhaseResolution)) {
        case 0:
            return 4096.0;
        case 2:
            return 131072.0;
        default:
            return 32768.0;
    }
}

// A zeroed format 1 header stamped with the current time; its wavelength stays zero, so a file
// written from it alone has no height scale until Store sets one.
Header DefaultHeader() {
    Header h{};
    StoreU32BE(h.data() + kMagic, kMagicFormat1);
    SetI16(h, kHeaderFormat, 1);
    SetI32(h, kHeaderSizeField, static_cast<int32_t>(ZygoFile::kHeaderSize));
    SetI32(h, kTimeStamp, static_cast<int32_t>(std::time(nullptr)));
    return h;
}

std::string HeaderInformation(const Header& h) {
    std::time_t stamp = I32(h, kTimeStamp);
    char buffer[64] = {};
    std::string time;
    // ctime_r ends its text with a newline, which is dropped; if it fails the time is left empty.
    if (::ctime_r(&stamp, buffer)) {
        time = buffer;
        if (!time.empty() && time.back() == '\n') time.pop_back();
    }
    std::string text = "Time: " + time + "\r\n";
    text += "Part #: " + Text(h, kPartName, 40) + "\r\n";
    text += "Objective: " + Text(h, kObjective, 12) + "\r\n";
    text += "Part Serial #: " + Text(h, kPartSerial, 40) + "\r\n";
    // The wavelength is held in metres, so 6.328e-7 prints as 0.6328 micron.
    text += Format("Wavelength: %g micron\r\n", static_cast<double>(F32(h, kWavelength)) * 1e6);
    text += Format("Wedge: %f\r\n", static_cast<double>(F32(h, kScaleFactor)));
    text += "Comment: " + Text(h, kComment, kCommentLength);
    return text;
}

// Reads the header at the start of the file into `h` (its first 834 bytes for the larger
// format 3 header, whose rest is skipped). Shows the format's messages on failure.
bool ReadHeader(BinaryFileReader& in, Header& h, const std::string& path) {
    // The first 10 bytes hold the magic number, the format and the header size: enough to check
    // the file before reading the rest.
    if (!in.Read(h.data(), 10)) {
        ShowUnexpectedEnd(path);
        return false;
    }
    int expectedFormat = 0;
    switch (LoadU32BE(h.data() + kMagic)) {
        case kMagicFormat1:
            expectedFormat = 1;
            break;
        case kMagicFormat2:
            expectedFormat = 2;
            break;
        case kMagicFormat3:
            expectedFormat = 3;
            break;
        default:
            // Not a phase-map file at all.
            ShowCantRead(path);
            return false;
    }
    if (I16(h, kHeaderFormat) != expectedFormat) {
        ShowMessage("Unsupported header format");
        return false;
    }
    int32_t size = I32(h, kHeaderSizeField);
    // Format 3 declares 4096 bytes, the others kHeaderSize; only kHeaderSize bytes are kept and
    // the rest of a format 3 header is skipped.
    if (size != (expectedFormat == 3 ? 4096 : static_cast<int32_t>(ZygoFile::kHeaderSize))) {
        ShowMessage("Unexpected header size");
        return false;
    }
    if (!in.Read(h.data() + 10, ZygoFile::kHeaderSize - 10) ||
        !in.Skip(static_cast<uint64_t>(size) - ZygoFile::kHeaderSize)) {
        ShowUnexpectedEnd(path);
        return false;
    }
    return true;
}

void SetHeightUnits(ISurface& surface, const Header& h) {
    Transform1D& units = surface.GetTransform1D();
    // With the values Store writes (1e-6 m, 0.5, 1.0, flag 1) this is 1e-6 × 0.5 / 32768 ≈
    // 1.526e-11 m per count.
    double metresPerCount = static_cast<double>(F32(h, kWavelength)) *
                            static_cast<double>(F32(h, kScaleFactor)) *
                            static_cast<double>(F32(h, kObliquity)) / PhaseResolution(h);
    // A zero or non-finite product, as from a zero wavelength, leaves default units.
    if (!std::isfinite(metresPerCount) || metresPerCount == 0.0) {
        // Without a usable wavelength the counts are all that is known.
        units = Transform1D{};
        return;
    }
    // intrinsicScale is counts per millimetre: 1 / (1.526e-11 × 1000) = 6.5536e7 for the values
    // above, the same factor Store multiplies by.
    units.intrinsicScale = 1.0 / (metresPerCount * 1000.0);
    units.intrinsicUnits = "mm";
    units.interpretScale = 1000.0;
    units.interpUnits = "micron";
}

void SetLateralUnits(ISurface& surface, const Header& h) {
    Transform2D& t = surface.GetTransform2D();
    double resolution = F32(h, kLateralResolution);
    // The field is metres per pixel; times 1000 gives the millimetre step, negated for y.
    if (std::isfinite(resolution) && resolution > 0.0) {
        double step = 1000.0 * resolution;
        t.a = {step, 0, 0, 0, -step, 0};
        t.intrinsicUnits = "mm";
        t.xScale = t.yScale = 0.001;
        t.xUnits = t.yUnits = "m";
    } else {
        t.a = {1, 0, 0, 0, -1, 0};
        t.intrinsicUnits = "pixel width";
        t.xScale = t.yScale = 1.0;
        t.xUnits = t.yUnits = "pixel width";
    }
    t.UpdateInverse();
}

void SetFiducials(ISurface& surface, const Header& h) {
    surface.GetFiducialGroups().clear();
    surface.GetFiducialLabels().clear();
    int count = I16(h, kFiducialCount);
    // A zero or negative count gives no fiducial group; counts above 7 keep only the first 7
    // points.
    if (count <= 0) return;
    size_t n = std::min<size_t>(static_cast<size_t>(count), kMaxFiducials);
    // Fiducials are stored relative to the phase origin; Store writes origin 0, so a file it wrote
    // loads them back unchanged.
    double originX = I16(h, kPhaseOriginX), originY = I16(h, kPhaseOriginY);
    XYPointSet points;
    for (size_t i = 0; i < n; ++i) {
        points.push_back(
            {F32(h, kFiducials + 8 * i) - originX, F32(h, kFiducials + 8 * i + 4) - originY});
    }
    surface.GetFiducialGroups().push_back(std::move(points));
    surface.GetFiducialLabels().push_back({"fiducial", false});
}

bool Load(ISurface& surface, Header& kept, const std::string& path, const std::string& ioPath,
          ILongOperation& op) {
    BinaryFileReader in;
    if (!in.Open(ioPath)) {
        ShowCantRead(path);
        return false;
    }
    Header h{};
    if (!ReadHeader(in, h, path)) return false;

    // Both sizes are signed 16-bit fields; negatives are refused, while zero passes and gives an
    // empty grid.
    int rows = I16(h, kPhaseHeight), cols = I16(h, kPhaseWidth);
    if (rows < 0 || cols < 0) {
        ShowMessage(
            Format("Error: Data size is not supported\r\nRows: %i Columns: %i", rows, cols));
        return false;
    }
    // Intensity frames come before the phase data, 2 bytes per pixel per bucket: 640 × 480 × 1
    // bucket is 614400 bytes to skip. The product is taken in 64 bits, since three 16-bit factors
    // can pass 32.
    int64_t intensityWidth = I16(h, kIntensityWidth), intensityHeight = I16(h, kIntensityHeight),
            buckets = I16(h, kBucketCount);
    uint64_t intensityBytes = 0;
    if (intensityWidth > 0 && intensityHeight > 0 && buckets > 0)
        intensityBytes = static_cast<uint64_t>(intensityWidth * intensityHeight * buckets) * 2;
    int64_t pixels = static_cast<int64_t>(rows) * cols;
    if (!in.Skip(intensityBytes) || !FitsIn(pixels, 4, in.Remaining())) {
        ShowUnexpectedEnd(path);
        return false;
    }

    surface.SetSize(rows, cols);
    surface.ResizeStorage(rows, cols);
    auto convert = [](const unsigned char* raw, double* out, int n) {
        for (int c = 0; c < n; ++c) {
            int32_t v = LoadI32BE(raw + 4 * static_cast<size_t>(c));
            // Each phase value is a big-endian 32-bit count.
            out[c] = v >= kInvalidCount ? InvalidPixelValue : static_cast<double>(v);
        }
    };
    // This format reports 100·row ÷ rows after each row.
    auto percent = [](int64_t row, int64_t count) { return static_cast<int>(100 * row / count); };
    if (!ReadGridRows(in, surface, rows, cols, 4, convert, op, percent)) {
        ShowUnexpectedEnd(path);
        return false;
    }

    // The surface's units, fiducials and notes are set only once every row has been read.
    SetHeightUnits(surface, h);
    SetFiducials(surface, h);
    SetLateralUnits(surface, h);
    surface.SetNotes("Zygo file imported by Orvane\r\n" + HeaderInformation(h));
    // The loaded header becomes the template, so a later store keeps its part name, objective and
    // other fields.
    kept = h;
    return true;
}

// The pixel size of the surface as a lateral resolution in metres per pixel; false (and the
// header's value stays) when the surface has no size the field can hold.
bool LateralResolution(const Transform2D& t, float& metres) {
    double width = 0, height = 0;
    if (!KeptPixelSize(PixelSizeSupport::SquareOnly, t, width, height)) return false;
    // The pixel size is in millimetres, as SetLateralUnits sets it, so dividing by 1000 gives
    // metres.
    float value = static_cast<float>(width / 1000.0);
    // The negated test also refuses NaN.
    if (!(std::isfinite(value) && value > 0)) return false;
    metres = value;
    return true;
}

bool Store(ISurface& surface, Header& kept, const std::string& path, const std::string& ioPath,
           ILongOperation& op) {
    GridSize size = surface.GetSize();
    int rows = size.height, cols = size.width;
    if (rows > 32767 || cols > 32767 || rows < 0 || cols < 0) {
        // The phase size fields are signed 16-bit.
        ShowMessage(
            Format("Error: Data size is not supported\r\nRows: %i Columns: %i", rows, cols));
        return false;
    }
    // Starting from the template keeps its text fields; format, sizes and scale fields are then
    // forced to a format 1 header.
    Header h = kept;
    StoreU32BE(h.data() + kMagic, kMagicFormat1);
    SetI16(h, kHeaderFormat, 1);
    SetI32(h, kHeaderSizeField, static_cast<int32_t>(ZygoFile::kHeaderSize));
    SetI16(h, kPhaseWidth, static_cast<int16_t>(cols));
    SetI16(h, kCameraWidth, static_cast<int16_t>(cols));
    SetI16(h, kPhaseHeight, static_cast<int16_t>(rows));
    SetI16(h, kCameraHeight, static_cast<int16_t>(rows));
    // The product is taken in 64 bits and its low 32 bits stored: the largest grid, 32767 × 32767
    // × 4 = 4294705156, fits as unsigned.
    SetI32(h, kPhaseBytes,
           static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(rows) * cols * 4)));
    // No intensity data are written, so Load skips nothing before the phase counts.
    SetI32(h, kIntensityBytes, 0);
    SetI16(h, kBucketCount, 0);
    SetI16(h, kPhaseOriginX, 0);
    SetI16(h, kPhaseOriginY, 0);
    if (float metres = 0; LateralResolution(surface.GetTransform2D(), metres))
        SetF32(h, kLateralResolution, metres);

    // Points are taken across all groups in order until 7 are held; unused slots are zeroed below.
    XYPointSet written;
    for (const XYPointSet& group : surface.GetFiducialGroups()) {
        for (const XYPoint& p : group) {
            if (written.size() < kMaxFiducials) written.push_back(p);
        }
    }
    for (size_t i = 0; i < kMaxFiducials; ++i) {
        bool used = i < written.size();
        SetF32(h, kFiducials + 8 * i, used ? static_cast<float>(written[i].x) : 0.0f);
        SetF32(h, kFiducials + 8 * i + 4, used ? static_cast<float>(written[i].y) : 0.0f);
    }
    SetI16(h, kFiducialCount, static_cast<int16_t>(written.size()));

    // These fixed values and resolution flag 1 define the count scale of every written file.
    const float wavelength = 1e-6f, scaleFactor = 0.5f, obliquity = 1.0f;
    SetF32(h, kWavelength, wavelength);
    SetI16(h, kPhaseResolution, 1);
    SetF32(h, kUnreadFloat1, 0.0f);
    SetF32(h, kUnreadFloat2, 0.0f);
    SetF32(h, kScaleFactor, scaleFactor);
    SetF32(h, kObliquity, obliquity);

    const std::string& notes = surface.GetNotes();
    // The comment keeps at most kCommentLength − 1 characters, so its ending NUL always fits.
    size_t commentLength = std::min<size_t>(notes.size(), kCommentLength - 1);
    std::copy(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(commentLength),
              h.begin() + kComment);
    h[kComment + commentLength] = 0;

    BinaryFileWriter out;
    bool ok = out.Open(ioPath) && out.Write(h.data(), h.size());
    // Counts per millimetre of the written header.
    double countsPerMm =
        kWrittenResolution / (static_cast<double>(scaleFactor) * wavelength * obliquity * 1000.0);
    double intrinsicScale = surface.GetTransform1D().intrinsicScale;
    std::vector<uint32_t> row(static_cast<size_t>(cols));
    for (int r = 0; ok && r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            double v = surface.Get(r, c);
            int32_t count = kInvalidCount;
            if (v != InvalidPixelValue) {
                // Dividing by intrinsicScale turns the stored value into millimetres; a value of
                // 65536 with scale 6.5536e7 is 0.001 mm, written back as 65536 counts.
                double q = v / intrinsicScale * countsPerMm;
                // Heights beyond the count range keep the nearest count that is not a marker.
                if (std::isnan(q))
                    count = kInvalidCount;
                else if (q >= kInvalidCount - 1.0)
                    count = kInvalidCount - 1;
                else if (q <= -2147483648.0)
                    count = INT32_MIN;
                else
                    count = static_cast<int32_t>(q);
            }
            // The signed count's bits are kept as they are in the unsigned row.
            row[static_cast<size_t>(c)] = static_cast<uint32_t>(count);
        }
        // The row is turned to big-endian in place before it is written.
        NativeToBigEndian32(row.data(), row.size());
        ok = out.Write(row.data(), row.size() * 4);
        // Progress is reported after each row as 100·r ÷ rows, so the last row reports 100·(rows −
        // 1) ÷ rows.
        op.SetProgress(static_cast<int>(100 * static_cast<int64_t>(r) / rows));
    }
    // The file is closed even after a failed write, and either failure counts.
    if (!out.Close() || !ok) {
        ShowCantSave(path);
        return false;
    }

    // After a successful write the template and surface match the file: only the up to 7 points
    // written remain as fiducials, and the notes are rebuilt from the new header.
    kept = h;
    surface.GetFiducialGroups().clear();
    surface.GetFiducialLabels().clear();
    if (!written.empty()) {
        surface.GetFiducialGroups().push_back(written);
        surface.GetFiducialLabels().push_back({"fiducial", false});
    }
    surface.SetNotes("Zygo file exported by Orvane\r\n" + HeaderInformation(h));
    return true;
}

}  // namespace

// The template is set in the constructor, so a store with no template loaded starts from
// DefaultHeader.
ZygoFile::ZygoFile()
    : TemplatedFileService({.description = "ZYGO File",
                            .filter = "*.dat",
                            .fiducials = true,
                            .notes = true,
                            // One lateral resolution: the size of square pixels.
                            .pixelSize = PixelSizeSupport::SquareOnly,
                            .loadingText = "Loading ZYGO Surface...",
                            .storingText = "Writing ZYGO..."}) {
    ResetTemplate();
}

void ZygoFile::ResetTemplate() {
    header_ = DefaultHeader();
}

bool ZygoFile::LoadTemplate(const std::string& path) {
    // Resetting first means a failed template load leaves the default header, not the previous
    // template.
    ResetTemplate();
    BinaryFileReader in;
    if (!in.Open(path)) {
        ShowCantRead(path);
        return false;
    }
    HeaderRecord h{};
    if (!ReadHeader(in, h, path)) return false;
    header_ = h;
    return true;
}

// Load and store share header_: loading replaces it, storing starts from it and keeps what it
// wrote.
bool ZygoFile::LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    return Load(surface, header_, file.path, file.Io(), op);
}

bool ZygoFile::StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    return Store(surface, header_, file.path, file.Io(), op);
}

}  // namespace orvane
