// Reading (through the separate reader process) and writing (through the HDF5 C library) of
// 4Sight HDF5 measurement files.
#include "filetypes/_4SightFile.h"

#include <hdf5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/Surface.h"
#include "filetypes/FileBytes.h"
#include "filetypes/H5Handle.h"
#include "filetypes/H5ReaderProcess.h"
#include "filetypes/H5Stream.h"
#include "filetypes/TemplateChooser.h"
#include "filetypes/_4SightModelReader.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ReadableFile.h"

namespace orvane {
namespace {

using Model = _4SightFile::Model;
using Measurement = _4SightFile::Measurement;

// Loads read this largest float as an invalid pixel, and saves write it for every pixel equal to
// InvalidPixelValue; loads also treat NaN and infinities as invalid, but saves never produce
// those.
constexpr float kInvalidWaves = FLT_MAX;
// This text goes into "genraw/wavelength" of every saved file, whatever the template holds; the
// saved numbers are always converted with kWrittenWavelengthNm, so the text and the data agree.
constexpr const char* kWrittenWavelength = "632.79999999999995000000 nm";
// A save puts this text into the kept model's first measurement, so the notes after a save show it
// rather than the text written to the file.
constexpr const char* kTemplateWavelength = "632.7999999995 nm";
// The divisor that turns stored heights into waves on save: h/intrinsicScale mm, times 1e6 nm,
// divided by 632.8. For example, a surface loaded with λ = 632.8 nm has intrinsicScale 1e6/632.8,
// and a stored 0.25 goes back out as 0.25 waves.
constexpr double kWrittenWavelengthNm = 632.8;

// Each line begins with CRLF so the text can follow the "File date" line directly. The index is
// always 0 because only the first measurement is shown. Wedge and aspect print with six decimals.
std::string MeasurementText(const Measurement& m) {
    std::string text;
    text += Format("\r\nmeasurement%i title: %s", 0, m.title.c_str());
    text += Format("\r\nmeasurement%i date: %s", 0, m.date.c_str());
    text += Format("\r\nmeasurement%i GUID: %s", 0, m.guid.c_str());
    text += Format("\r\nmeasurement%i note: %s", 0, m.note.c_str());
    text += Format("\r\nmeasurement%i height units: %s", 0, m.heightUnits.c_str());
    text += Format("\r\nmeasurement%i wedge: %f", 0, static_cast<double>(m.wedge));
    text += Format("\r\nmeasurement%i aspect: %f", 0, static_cast<double>(m.aspect));
    text += Format("\r\nmeasurement%i xpix: %s", 0, m.xpix.c_str());
    text += Format("\r\nmeasurement%i wavelength: %s", 0, m.wavelength.c_str());
    return text;
}

// The pixel size of "xpix": a number (1 when there is none) and a unit word.
void SetLateralUnits(ISurface& surface, const Measurement& m) {
    std::string_view text = m.xpix;
    // std::from_chars does not skip leading blanks, so spaces and tabs are trimmed first; an
    // all-blank text becomes empty and parses as no number.
    size_t start = text.find_first_not_of(" \t");
    text = start == std::string_view::npos ? std::string_view() : text.substr(start);
    double width = 1.0;
    // "0.00711 mm" gives width 0.00711 and leaves " mm"; "px" fails, keeps the whole text and
    // resets width to 1.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    if (error == std::errc())
        text = text.substr(static_cast<size_t>(end - text.data()));
    else
        width = 1.0;
    // The unit is only the first word after the number, so "0.0071 mm extra" still counts as "mm".
    start = text.find_first_not_of(" \t");
    text = start == std::string_view::npos ? std::string_view() : text.substr(start);
    std::string unit(text.substr(0, text.find_first_of(" \t")));

    // A zero, negative or non-finite aspect falls back to square pixels.
    double aspect = std::isfinite(m.aspect) && m.aspect > 0 ? m.aspect : 1.0;
    // Only "m" and "mm" with a positive finite width give physical coordinates; "px", any other
    // word or a bad width keeps pixel units.
    bool metric = (unit == "m" || unit == "mm") && std::isfinite(width) && width > 0;
    Transform2D& t = surface.GetTransform2D();
    if (metric) {
        // Coordinates are kept in mm, so a width in metres is multiplied by 1000. For example,
        // "7.111e-6 m" gives sx = 0.007111 mm, and with aspect 1.5 the row step is −0.0106665 mm.
        double sx = unit == "m" ? 1000.0 * width : width;
        t.a = {sx, 0, 0, 0, -sx * aspect, 0};
        t.intrinsicUnits = "mm";
        t.xScale = t.yScale = 0.001;
        t.xUnits = t.yUnits = "m";
    } else {
        t.a = {1, 0, 0, 0, -1, 0};
        t.intrinsicUnits = "pixel width";
        t.xScale = t.yScale = 1.0;
        t.xUnits = t.yUnits = "pixel width";
    }
    // The inverse must be refreshed after the coefficients change, or mapping coordinates back to
    // pixels would still use the old grid.
    t.UpdateInverse();
}

// The number in the wavelength text is taken as nanometres; any non-finite or non-positive value
// leaves the heights in waves, with both scales 1.
void SetHeightUnits(ISurface& surface, const Measurement& m) {
    Transform1D& units = surface.GetTransform1D();
    double wavelength = ParseDouble(m.wavelength);
    if (!std::isfinite(wavelength) || wavelength <= 0) {
        // Without a wavelength the heights stay in waves.
        units = Transform1D{"wv", 1.0, "wv", 1.0};
        return;
    }
    // For λ = 632.8 this gives about 1580.28 waves per mm, so a stored 1 reads as 0.0006328 mm and
    // is shown, times 1000, as 0.6328 micron.
    units.intrinsicScale = 1e6 / wavelength;
    units.intrinsicUnits = "mm";
    units.interpretScale = 1000.0;
    units.interpUnits = "micron";
}

bool Load(ISurface& surface, Model& kept, const std::string& path, const std::string& ioPath,
          ILongOperation& op) {
    // The library reads the file in a process of its own (a damaged file may bring it down);
    // nothing of `surface` changes before the whole stream has come and the reader has ended
    // well.
    struct stat st {};
    // The reader process would wait on a FIFO as long as the idle timeout lets it.
    if (!CanReadRegularFile(ioPath)) {
        // This check runs before the reader process is started, so an unreadable path fails at
        // once with the usual message.
        ShowCantRead(path);
        return false;
    }
    H5ReadRequest request;
    request.path = ioPath;
    // The file's size is handed to the reader through Largest4SightDataBytes; if stat fails, 0 is
    // passed instead.
    request.largestDataBytes = ::stat(ioPath.c_str(), &st) == 0
                                   ? Largest4SightDataBytes(static_cast<uint64_t>(st.st_size))
                                   : 0;
    H5StreamContent content;
    auto onRow = [&](int r) {
        if (r == 0) op.SetText("Loading Dataset...");
        // The product is taken in 64 bits so that row × 100 cannot overflow int on tall grids.
        op.SetProgress(static_cast<int>(100 * static_cast<int64_t>(r) / content.rows));
    };
    H5ReadOutcome outcome = ReadH5InChild(request, op, content, onRow);
    // A cancelled load ends silently, as every cancelled operation does.
    if (outcome == H5ReadOutcome::Cancelled) return false;
    // A reader that ended well but read no file or sent no data still counts as an unreadable
    // file.
    if (outcome != H5ReadOutcome::Read || !content.fileRead || !content.data) {
        ShowCantRead(path);
        return false;
    }
    Model& model = content.model;
    // Only the first measurement becomes the surface; any later measurements stay in the kept
    // model without being shown.
    const Measurement& m = model.measurements.front();
    // Size, storage, notes and units are set only here, after the stream has fully arrived, so
    // every earlier failure leaves the surface as it was.
    surface.SetSize(m.rows, m.cols);
    surface.ResizeStorage(m.rows, m.cols);
    surface.SetNotes(Format("Orvane 4Sight file version %s import", model.fileVersion.c_str()) +
                     "\r\n" + Format("File date: %s", model.date.c_str()) + MeasurementText(m));
    SetHeightUnits(surface, m);
    SetLateralUnits(surface, m);
    // No fiducials are read from this format, so the marks of a previous surface are dropped.
    surface.GetFiducialGroups().clear();
    surface.GetFiducialLabels().clear();

    Stats& stats = surface.GetStats();
    stats.Reset();
    // The reservation counts pixels in 64 bits; statistics are then gathered row by row as each
    // row is converted.
    stats.Reserve(static_cast<int64_t>(m.rows) * m.cols);
    for (int r = 0; r < m.rows; ++r) {
        const float* in = content.Heights() + static_cast<size_t>(r) * static_cast<size_t>(m.cols);
        double* out = surface.RowPtr(r);
        for (int c = 0; c < m.cols; ++c) {
            float v = in[c];
            // NaN and infinities are no heights either: they would poison every statistic.
            out[c] = v == kInvalidWaves || !std::isfinite(v) ? InvalidPixelValue
                                                             : static_cast<double>(v);
        }
        stats.AddValid(out, m.cols, InvalidPixelValue);
    }
    // The float buffer is released as soon as it has been copied, before the model is kept.
    content.data = LargeBuffer();
    // The loaded model becomes the template, so a later save writes this file's attributes and
    // options back.
    kept = std::move(model);
    return true;
}

// Writes a scalar string attribute, NUL-padded to `size` bytes or longer when the value needs.
bool WriteString(hid_t object, const char* name, const std::string& value, size_t size) {
    // The extra byte keeps room for the terminating NUL. "0.4" with size 4 stays 4, while a
    // 30-character note with size 1 grows to 31.
    size = std::max(size, value.size() + 1);
    H5Handle type(H5Tcopy(H5T_C_S1), H5Tclose);
    H5Handle space(H5Screate(H5S_SCALAR), H5Sclose);
    if (!type.ok() || !space.ok() || H5Tset_size(type.get(), size) < 0 ||
        H5Tset_strpad(type.get(), H5T_STR_NULLTERM) < 0)
        return false;
    H5Handle attribute(H5Acreate2(object, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT),
                       H5Aclose);
    std::string buffer = value;
    // H5Awrite reads exactly `size` bytes, so the copy is padded with NULs to that length.
    buffer.resize(size, '\0');
    return attribute.ok() && H5Awrite(attribute.get(), type.get(), buffer.data()) >= 0;
}

bool WriteNumber(hid_t object, const char* name, hid_t type, const void* value) {
    H5Handle space(H5Screate(H5S_SCALAR), H5Sclose);
    if (!space.ok()) return false;
    H5Handle attribute(H5Acreate2(object, name, type, space.get(), H5P_DEFAULT, H5P_DEFAULT),
                       H5Aclose);
    // The same type serves as file type and memory type, so the value is stored in its native
    // form.
    return attribute.ok() && H5Awrite(attribute.get(), type, value) >= 0;
}

hid_t CreateGroup(hid_t parent, const char* name) {
    return H5Gcreate2(parent, name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
}

bool WriteDataset(hid_t genraw, const std::vector<float>& values, int rows, int cols) {
    hsize_t dims[2] = {static_cast<hsize_t>(rows), static_cast<hsize_t>(cols)};
    // One chunk for the whole map, kept below the library's 4 GiB chunk limit.
    hsize_t rowBytes = std::max<hsize_t>(1, static_cast<hsize_t>(cols) * 4);
    // Rows per chunk are 2^30 / rowBytes, clamped to 1..rows. For 1000 × 2000 this gives 134217,
    // clamped to 1000, so there is one chunk. For 20000 columns it gives 13421 rows, and taller
    // maps are split. Chunk dimensions must be at least 1 even for an empty grid.
    hsize_t chunk[2] = {std::clamp<hsize_t>((hsize_t{1} << 30) / rowBytes, 1, std::max(1, rows)),
                        static_cast<hsize_t>(std::max(1, cols))};
    H5Handle space(H5Screate_simple(2, dims, nullptr), H5Sclose);
    H5Handle properties(H5Pcreate(H5P_DATASET_CREATE), H5Pclose);
    // With time tracking off, no timestamps go into the object header, so the same surface and
    // template give the same bytes.
    if (!space.ok() || !properties.ok() || H5Pset_chunk(properties.get(), 2, chunk) < 0 ||
        H5Pset_deflate(properties.get(), 6) < 0 ||
        H5Pset_obj_track_times(properties.get(), false) < 0)
        return false;
    // The data are stored as little-endian floats whatever the host; this is the layout the
    // reader's fast path expects.
    H5Handle dataset(H5Dcreate2(genraw, "data", H5T_IEEE_F32LE, space.get(), H5P_DEFAULT,
                                properties.get(), H5P_DEFAULT),
                     H5Dclose);
    if (!dataset.ok()) return false;
    // An empty map gets its dataset but no write.
    return values.empty() || H5Dwrite(dataset.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL,
                                      H5P_DEFAULT, values.data()) >= 0;
}

// The "xpix" and "aspect" a file gets: the pixel size where the surface has one to keep, else
// one pixel.
struct PixelAttributes {
    // Without a physical pixel size the file declares one square pixel in "px", which a later load
    // keeps as pixel units.
    std::string xpix = "1.00000000000000000000 px";
    float aspect = 1.0f;
    bool physical = false;
};

// A width in millimetres as the instrument software writes it: 17 significant digits (enough
// to read back the same double) padded with zeros to 20 decimals, "0.00711100000000000010 mm".
// Below 1e-4 mm, where 20 decimals cannot hold 17 digits, the digits go in exponent form.
std::string MillimetreText(double width) {
    // "d.dddddddddddddddde±x": the 17 digits and the power of ten of the first one.
    std::string scientific = Format("%.16e", width);
    size_t e = scientific.find('e');
    // "%.16e" puts one digit, a point and 16 digits before 'e', as in "7.1110000000000001e-03", so
    // 'e' sits at index 18. A negative, infinite or NaN width shifts or lacks that layout and
    // takes the %.17g form.
    if (scientific.size() < 18 || scientific[1] != '.' || e != 18) return Format("%.17g mm", width);
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, 16);
    // For "e-03", before is −2: two zeros follow the point ahead of the first digit.
    int before = std::atoi(scientific.c_str() + e + 1) + 1;  // digits before the point
    constexpr int kDecimals = 20;
    // Since 17 − 20 = −3, any exponent of −5 or lower (a width below 1e-4 mm) goes in exponent
    // form.
    if (before < 17 - kDecimals) return Format("%.17g mm", width);
    std::string whole, fraction;
    if (before <= 0) {
        whole = "0";
        fraction = std::string(static_cast<size_t>(-before), '0') + digits;
    } else if (before >= 17) {
        // At 1e16 and above all digits lie before the point, and the fraction is made of zeros
        // only.
        whole = digits + std::string(static_cast<size_t>(before - 17), '0');
    } else {
        whole = digits.substr(0, static_cast<size_t>(before));
        fraction = digits.substr(static_cast<size_t>(before));
    }
    fraction.resize(kDecimals, '0');
    return whole + "." + fraction + " mm";
}

PixelAttributes PixelAttributesOf(const Transform2D& t) {
    PixelAttributes p;
    double width = 0, height = 0;
    // When KeptPixelSize gives no width and height, the one-pixel defaults stay.
    if (!KeptPixelSize(PixelSizeSupport::WidthAndHeight, t, width, height)) return p;
    // The ratio is checked after narrowing to float, so a zero, overflowing or NaN ratio keeps the
    // defaults.
    auto aspect = static_cast<float>(height / width);
    if (!(std::isfinite(aspect) && aspect > 0)) return p;
    p.xpix = MillimetreText(width);
    p.aspect = aspect;
    p.physical = true;
    return p;
}

bool WriteFile(hid_t file, const Model& model, const PixelAttributes& pixel,
               const std::vector<float>& values, int rows, int cols) {
    // The layout is fixed: only "measurement0" is written, "nummeas" is always 1, and only the
    // template's first measurement supplies titles and options.
    const Measurement& m = model.measurements.front();
    H5Handle root(CreateGroup(file, "4D"), H5Gclose);
    const int one = 1;
    // The listed sizes are minimums; WriteString grows a field to hold a longer value.
    if (!root.ok() || !WriteString(root.get(), "file_version", model.fileVersion, 4) ||
        !WriteString(root.get(), "date", model.date, 25) ||
        !WriteString(root.get(), "schema_url", model.schemaUrl, 56) ||
        !WriteNumber(root.get(), "nummeas", H5T_NATIVE_INT, &one))
        return false;
    H5Handle group(CreateGroup(file, "measurement0"), H5Gclose);
    if (!group.ok() || !WriteString(group.get(), "title", m.title, 15) ||
        !WriteString(group.get(), "date", m.date, 25) ||
        !WriteString(group.get(), "guid", m.guid, 39) ||
        !WriteString(group.get(), "note", m.note, 1))
        return false;
    H5Handle analyzed(CreateGroup(group.get(), "analyzed"), H5Gclose);
    // If "analyzed" failed, -1 is passed in its place, so this one check covers both groups.
    H5Handle opts(analyzed.ok() ? CreateGroup(analyzed.get(), "opts") : -1, H5Gclose);
    if (!opts.ok()) return false;
    for (size_t i = 0; i < _4SightFile::kOptionCount; ++i) {
        if (!WriteString(opts.get(), _4SightFile::OptionNames()[i], m.options[i],
                         static_cast<size_t>(_4SightFile::OptionSizes()[i])))
            return false;
    }
    H5Handle fiducials(CreateGroup(group.get(), "fiducials"), H5Gclose);
    H5Handle genraw(CreateGroup(group.get(), "genraw"), H5Gclose);
    // The file always gets wedge 0.5, "wv" heights and "opd", whatever the template's measurement
    // says.
    const float wedge = 0.5f;
    if (!fiducials.ok() || !genraw.ok() || !WriteString(genraw.get(), "height_units", "wv", 3) ||
        !WriteNumber(genraw.get(), "aspect", H5T_NATIVE_FLOAT, &pixel.aspect) ||
        !WriteString(genraw.get(), "xpix", pixel.xpix, 26) ||
        !WriteString(genraw.get(), "wavelength", kWrittenWavelength, 28) ||
        !WriteNumber(genraw.get(), "wedge", H5T_NATIVE_FLOAT, &wedge) ||
        !WriteString(genraw.get(), "lut_type", "opd", 4) ||
        !WriteDataset(genraw.get(), values, rows, cols))
        return false;
    // "fiducials" and "maskshapes" are written as empty groups.
    H5Handle maskshapes(CreateGroup(group.get(), "maskshapes"), H5Gclose);
    return maskshapes.ok();
}

// The whole file, built by the library in memory (the core driver without a backing file), into
// `image`. Every identifier is closed again before this returns, whatever failed.
bool BuildFileImage(const std::string& name, const Model& model, const PixelAttributes& pixel,
                    const std::vector<float>& values, int rows, int cols,
                    std::vector<char>& image) {
    H5Handle access(H5Pcreate(H5P_FILE_ACCESS), H5Pclose);
    // The core driver grows its memory in 1 MiB steps, and with no backing store nothing is
    // written to disk when the file closes.
    if (!access.ok() || H5Pset_fapl_core(access.get(), size_t{1} << 20, false) < 0) return false;
    H5Handle file(H5Fcreate(name.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access.get()), H5Fclose);
    if (!file.ok() || !WriteFile(file.get(), model, pixel, values, rows, cols) ||
        H5Fflush(file.get(), H5F_SCOPE_LOCAL) < 0)
        return false;
    // The first call, with no buffer, returns the image size; the second must copy exactly that
    // many bytes.
    const ssize_t size = H5Fget_file_image(file.get(), nullptr, 0);
    if (size <= 0) return false;
    image.resize(static_cast<size_t>(size));
    return H5Fget_file_image(file.get(), image.data(), image.size()) == size;
}

bool Store(ISurface& surface, Model& kept, const std::string& path, const std::string& ioPath,
           ILongOperation& op) {
    SilenceHdf5Library();
    GridSize size = surface.GetSize();
    int rows = size.height, cols = size.width;
    // The save works on a copy, so a failed save leaves the template unchanged; the copy replaces
    // it only after the bytes are on disk.
    Model model = kept;
    // A default model holds no measurement, so one is added to receive rows, columns and pixel
    // values.
    if (model.measurements.empty()) model.measurements.emplace_back();
    Measurement& m = model.measurements.front();
    m.rows = rows;
    m.cols = cols;
    m.wavelength = kTemplateWavelength;
    PixelAttributes pixel = PixelAttributesOf(surface.GetTransform2D());
    if (pixel.physical) {
        // The notes then tell the size the file holds.
        m.xpix = pixel.xpix;
        m.aspect = pixel.aspect;
    }

    op.SetText("Writing dataset...");
    std::vector<float> values;
    values.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    double intrinsicScale = surface.GetTransform1D().intrinsicScale;
    for (int r = 0; r < rows; ++r) {
        op.SetProgress(static_cast<int>(100 * static_cast<int64_t>(r) / rows));
        const double* in = surface.RowPtr(r);
        float* out = values.data() + static_cast<size_t>(r) * static_cast<size_t>(cols);
        for (int c = 0; c < cols; ++c)
            out[c] = in[c] == InvalidPixelValue
                         ? kInvalidWaves
                         : static_cast<float>(in[c] / intrinsicScale * 1e6 / kWrittenWavelengthNm);
    }

    // The library builds the file in memory and never touches the disk: a write that fails
    // there (a full disk, a size limit) used to leave the library holding a half-written file,
    // which its clean-up at exit then brought down. The bytes are written here, every write
    // checked.
    std::vector<char> image;
    // Here ioPath only names the in-memory file; the disk is written separately, below.
    bool ok = BuildFileImage(ioPath, model, pixel, values, rows, cols, image);
    // The floats are freed before the image is written, so the two large buffers are not both kept
    // longer than needed.
    values = std::vector<float>();
    if (ok) {
        BinaryFileWriter out;
        ok = out.Open(ioPath) && out.Write(image.data(), image.size()) && out.Close();
    }
    if (!ok) {
        ShowCantSave(path);
        return false;
    }
    kept = std::move(model);
    // The notes are rebuilt from the kept model, so they show the attributes that were saved.
    surface.SetNotes(Format("Orvane 4Sight file version %s export", kept.fileVersion.c_str()) +
                     "\r\n" + Format("File date: %s", kept.date.c_str()) +
                     MeasurementText(kept.measurements.front()));
    return true;
}

}  // namespace

const std::array<const char*, _4SightFile::kOptionCount>& _4SightFile::OptionNames() {
    // The order matches the indices of Measurement::options and of OptionSizes(); the read and
    // write loops pair all three by index.
    static const std::array<const char*, kOptionCount> names = {
        "subtractref",     "show_uc",        "fnumber",         "piston_method", "fit_type",
        "flipcmd",         "pct_clap",       "min_island_size", "xcenter",       "fit_str",
        "mask_outside_uc", "pupil_diameter", "auto_pupil",      "radius",        "focal_length",
        "keep_unmasked",   "locate_uc",      "ycenter",         "terms_type"};
    return names;
}

const std::array<int, _4SightFile::kOptionCount>& _4SightFile::OptionSizes() {
    // These are the minimum written sizes of the option strings, in the order of OptionNames().
    static const std::array<int, kOptionCount> sizes = {2, 2,  4, 2, 2,  2, 25, 2, 2, 1,
                                                        2, 27, 2, 5, 29, 2, 2,  2, 2};
    return sizes;
}

_4SightFile::_4SightFile()
    : TemplatedFileService({.description = "4Sight File",
                            .filter = "*.h5",
                            // "xpix" holds the pixel width, "aspect" its height ÷ width.
                            .pixelSize = PixelSizeSupport::WidthAndHeight,
                            .loadingText = "Loading 4Sight Surface...",
                            .storingText = "Writing 4Sight Surface..."}) {
    // The library is silenced before any call, and the template starts from the default model.
    SilenceHdf5Library();
    ResetTemplate();
}

void _4SightFile::ResetTemplate() {
    template_ = Default4SightModel();
}

bool _4SightFile::LoadTemplate(const std::string& path) {
    if (!CanReadRegularFile(path)) {
        ResetTemplate();
        ShowCantRead(path);
        return false;
    }
    H5ReadRequest request;
    request.path = path;
    // A template needs only the attributes and the grid size, so no data are streamed.
    request.withData = false;
    H5StreamContent content;
    NullLongOperation op;
    // With a null operation nothing shows progress, and any outcome other than Read, including a
    // cancel, resets the template and reports the file.
    if (ReadH5InChild(request, op, content, {}) != H5ReadOutcome::Read || !content.fileRead) {
        ResetTemplate();
        ShowCantRead(path);
        return false;
    }
    template_ = std::move(content.model);
    return true;
}

bool _4SightFile::LoadData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    // The template is passed as the kept model, so a successful load replaces it and a failed one
    // leaves it alone.
    return Load(surface, template_, file.path, file.Io(), op);
}

bool _4SightFile::StoreData(ISurface& surface, const FileRef& file, ILongOperation& op) {
    return Store(surface, template_, file.path, file.Io(), op);
}

}  // namespace orvane
