// Reading and writing of 4Sight HDF5 measurement files through the HDF5 C library.
#include "filetypes/_4SightFile.h"

#include <hdf5.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

#include "core/Surface.h"
#include "filetypes/FileBytes.h"
#include "filetypes/InputCheck.h"
#include "filetypes/TemplateChooser.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

using Model = _4SightFile::Model;
using Measurement = _4SightFile::Measurement;

constexpr float kInvalidWaves = FLT_MAX;
// No string attribute of these files comes near this; a larger one is not trusted.
constexpr size_t kLargestString = 1 << 20;
// zlib expands at most about 1032 times; a dataset larger than its stored bytes allow is a lie.
constexpr uint64_t kLargestExpansion = 1100;
constexpr const char* kSchemaUrl = "http://www.4dtechnology.com/techsupport/dataformat.html";
constexpr const char* kWrittenWavelength = "632.79999999999995000000 nm";
constexpr const char* kTemplateWavelength = "632.7999999995 nm";
constexpr double kWrittenWavelengthNm = 632.8;

// The library's own error printing is off: its failures become this service's messages.
// Set before every use, since other code may switch it back on.
void SilenceLibrary() {
    H5Eset_auto(H5E_DEFAULT, nullptr, nullptr);
}

// Closes one HDF5 identifier when it goes out of scope.
class Handle {
public:
    Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
    ~Handle() {
        if (id_ >= 0) close_(id_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    hid_t get() const { return id_; }
    bool ok() const { return id_ >= 0; }

private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

std::string NowText() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return Format("%s %s %02d %02d:%02d:%02d %d", days[t.tm_wday % 7], months[t.tm_mon % 12],
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
}

Model DefaultModel() {
    Model m;
    m.date = NowText();
    m.schemaUrl = kSchemaUrl;
    return m;
}

enum class Read { Missing, Ok, Bad };

// Opens a scalar (one-element) attribute; Missing when there is none, Bad when it holds more.
Read OpenScalarAttribute(hid_t object, const char* name, hid_t& attribute) {
    htri_t exists = H5Aexists(object, name);
    if (exists == 0) return Read::Missing;
    if (exists < 0) return Read::Bad;
    attribute = H5Aopen(object, name, H5P_DEFAULT);
    if (attribute < 0) return Read::Bad;
    Handle space(H5Aget_space(attribute), H5Sclose);
    if (!space.ok() || H5Sget_simple_extent_npoints(space.get()) != 1) {
        H5Aclose(attribute);
        return Read::Bad;
    }
    return Read::Ok;
}

// Reads a string attribute whole (fixed-length of any size, or variable-length).
Read ReadString(hid_t object, const char* name, std::string& out) {
    hid_t id = -1;
    Read state = OpenScalarAttribute(object, name, id);
    if (state != Read::Ok) return state;
    Handle attribute(id, H5Aclose);
    Handle type(H5Aget_type(attribute.get()), H5Tclose);
    if (!type.ok() || H5Tget_class(type.get()) != H5T_STRING) return Read::Bad;
    Handle memory(H5Tcopy(H5T_C_S1), H5Tclose);
    if (!memory.ok() || H5Tset_cset(memory.get(), H5Tget_cset(type.get())) < 0) return Read::Bad;
    if (H5Tis_variable_str(type.get()) > 0) {
        char* text = nullptr;
        if (H5Tset_size(memory.get(), H5T_VARIABLE) < 0 ||
            H5Aread(attribute.get(), memory.get(), &text) < 0)
            return Read::Bad;
        out = text ? std::string(text, strnlen(text, kLargestString)) : std::string();
        H5free_memory(text);
        return Read::Ok;
    }
    size_t size = H5Tget_size(type.get());
    if (size == 0 || size > kLargestString) return Read::Bad;
    // One byte more than stored, so that a value filling its whole field keeps its last byte.
    std::string buffer(size + 1, '\0');
    if (H5Tset_size(memory.get(), size + 1) < 0 ||
        H5Tset_strpad(memory.get(), H5T_STR_NULLTERM) < 0 ||
        H5Aread(attribute.get(), memory.get(), buffer.data()) < 0)
        return Read::Bad;
    out = std::string(buffer.c_str());
    return Read::Ok;
}

// Reads an integer or floating-point attribute as a double.
Read ReadNumber(hid_t object, const char* name, double& out) {
    hid_t id = -1;
    Read state = OpenScalarAttribute(object, name, id);
    if (state != Read::Ok) return state;
    Handle attribute(id, H5Aclose);
    Handle type(H5Aget_type(attribute.get()), H5Tclose);
    if (!type.ok()) return Read::Bad;
    H5T_class_t kind = H5Tget_class(type.get());
    if (kind != H5T_INTEGER && kind != H5T_FLOAT) return Read::Bad;
    double value = 0;
    if (H5Aread(attribute.get(), H5T_NATIVE_DOUBLE, &value) < 0) return Read::Bad;
    out = value;
    return Read::Ok;
}

// Reads each named attribute that is there; false when one is of the wrong kind.
bool ReadStrings(hid_t object, std::initializer_list<std::pair<const char*, std::string*>> list) {
    for (const auto& [name, target] : list)
        if (ReadString(object, name, *target) == Read::Bad) return false;
    return true;
}

bool ReadFloat(hid_t object, const char* name, float& out) {
    double v = out;
    if (ReadNumber(object, name, v) == Read::Bad) return false;
    out = static_cast<float>(v);
    return true;
}

herr_t CollectName(hid_t, const char* name, const H5L_info_t*, void* names) {
    static_cast<std::vector<std::string>*>(names)->push_back(name);
    return 0;
}

bool MemberNames(hid_t group, std::vector<std::string>& names) {
    names.clear();
    return H5Literate(group, H5_INDEX_NAME, H5_ITER_INC, nullptr, CollectName, &names) >= 0;
}

hid_t OpenGroup(hid_t parent, const std::string& name) {
    // Only groups are looked at; a dataset or a dangling link of the same name is passed over.
    H5O_info_t info;
    if (H5Oget_info_by_name(parent, name.c_str(), &info, H5P_DEFAULT) < 0 ||
        info.type != H5O_TYPE_GROUP)
        return -1;
    return H5Gopen2(parent, name.c_str(), H5P_DEFAULT);
}

// Where the floats of the first measurement's dataset go: called with its size once it is
// known to be sane, returns room for rows × cols floats (or null to refuse).
using FloatTarget = std::function<float*(int rows, int cols)>;

#if H5_VERSION_GE(1, 10, 3)
// The common layout (one deflated chunk of little-endian floats covering the whole map, as
// both this service and the instrument software write it) is read as its raw chunk and
// inflated straight into `out`, sparing the library's own chunk buffer and copy. Any other
// layout, or any surprise on the way, returns false and the caller takes the general path.
bool ReadSingleDeflatedChunk(hid_t dataset, hid_t type, const hsize_t dims[2], uint64_t fileSize,
                             float* out) {
    if (std::endian::native != std::endian::little || H5Tequal(type, H5T_IEEE_F32LE) <= 0)
        return false;
    Handle properties(H5Dget_create_plist(dataset), H5Pclose);
    hsize_t chunk[2] = {0, 0};
    if (!properties.ok() || H5Pget_layout(properties.get()) != H5D_CHUNKED ||
        H5Pget_chunk(properties.get(), 2, chunk) != 2 || chunk[0] != dims[0] ||
        chunk[1] != dims[1] || H5Pget_nfilters(properties.get()) != 1)
        return false;
    unsigned flags = 0, parameters[8];
    size_t parameterCount = 8;
    if (H5Pget_filter2(properties.get(), 0, &flags, &parameterCount, parameters, 0, nullptr,
                       nullptr) != H5Z_FILTER_DEFLATE)
        return false;
    hsize_t origin[2] = {0, 0}, stored = 0;
    if (H5Dget_chunk_storage_size(dataset, origin, &stored) < 0 || stored == 0 || stored > fileSize)
        return false;
    std::unique_ptr<unsigned char[]> packed(new unsigned char[stored]);
    uint32_t skippedFilters = 0;
    if (H5Dread_chunk(dataset, H5P_DEFAULT, origin, &skippedFilters, packed.get()) < 0)
        return false;
    uLongf expected = static_cast<uLongf>(dims[0] * dims[1] * 4);
    if (skippedFilters & 1) {
        if (stored != expected) return false;
        std::memcpy(out, packed.get(), expected);
        return true;
    }
    uLongf size = expected;
    return uncompress(reinterpret_cast<Bytef*>(out), &size, packed.get(),
                      static_cast<uLong>(stored)) == Z_OK &&
           size == expected;
}
#endif

// The dataset "data" of a genraw group: its size and, with a target, its values.
Read ReadDataset(hid_t genraw, uint64_t fileSize, Measurement& m, const FloatTarget* target) {
    H5O_info_t info;
    if (H5Lexists(genraw, "data", H5P_DEFAULT) <= 0) return Read::Missing;
    if (H5Oget_info_by_name(genraw, "data", &info, H5P_DEFAULT) < 0 ||
        info.type != H5O_TYPE_DATASET)
        return Read::Bad;
    Handle dataset(H5Dopen2(genraw, "data", H5P_DEFAULT), H5Dclose);
    if (!dataset.ok()) return Read::Bad;
    Handle type(H5Dget_type(dataset.get()), H5Tclose);
    Handle space(H5Dget_space(dataset.get()), H5Sclose);
    if (!type.ok() || !space.ok() || H5Tget_class(type.get()) != H5T_FLOAT ||
        H5Sget_simple_extent_ndims(space.get()) != 2)
        return Read::Bad;
    hsize_t dims[2] = {0, 0};
    if (H5Sget_simple_extent_dims(space.get(), dims, nullptr) != 2) return Read::Bad;
    if (dims[0] > static_cast<hsize_t>(kMaxGridPixels) ||
        dims[1] > static_cast<hsize_t>(kMaxGridPixels))
        return Read::Bad;
    m.rows = static_cast<int>(dims[0]);
    m.cols = static_cast<int>(dims[1]);
    if (!target) return Read::Ok;

    uint64_t stored = std::min<uint64_t>(H5Dget_storage_size(dataset.get()), fileSize);
    if (!GridFitsIn(m.rows, m.cols, 4, stored * kLargestExpansion + (1u << 20))) return Read::Bad;
    float* out = (*target)(m.rows, m.cols);
    if (!out) return Read::Bad;
#if H5_VERSION_GE(1, 10, 3)
    if (ReadSingleDeflatedChunk(dataset.get(), type.get(), dims, fileSize, out)) return Read::Ok;
#endif
    if (H5Dread(dataset.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, out) < 0)
        return Read::Bad;
    return Read::Ok;
}

bool ReadMeasurement(hid_t group, uint64_t fileSize, Measurement& m, const FloatTarget* target,
                     bool& hasData) {
    hasData = false;
    if (!ReadStrings(
            group, {{"title", &m.title}, {"date", &m.date}, {"guid", &m.guid}, {"note", &m.note}}))
        return false;
    std::vector<std::string> names;
    if (!MemberNames(group, names)) return false;
    for (const std::string& name : names) {
        if (name == "analyzed") {
            Handle analyzed(OpenGroup(group, name), H5Gclose);
            if (!analyzed.ok()) continue;
            Handle opts(OpenGroup(analyzed.get(), "opts"), H5Gclose);
            if (!opts.ok()) continue;
            for (size_t i = 0; i < _4SightFile::kOptionCount; ++i) {
                if (ReadString(opts.get(), _4SightFile::OptionNames()[i], m.options[i]) ==
                    Read::Bad)
                    return false;
            }
        } else if (name == "genraw") {
            Handle genraw(OpenGroup(group, name), H5Gclose);
            if (!genraw.ok()) continue;
            if (!ReadStrings(genraw.get(), {{"height_units", &m.heightUnits},
                                            {"xpix", &m.xpix},
                                            {"wavelength", &m.wavelength},
                                            {"lut_type", &m.lutType}}) ||
                !ReadFloat(genraw.get(), "aspect", m.aspect) ||
                !ReadFloat(genraw.get(), "wedge", m.wedge))
                return false;
            Read data = ReadDataset(genraw.get(), fileSize, m, target);
            if (data == Read::Bad) return false;
            hasData = data == Read::Ok;
        }
    }
    return true;
}

// Reads the model of the file; with a target, also the data of the first measurement (and
// `hasData` says whether it had any).
bool ReadModel(const std::string& path, Model& model, const FloatTarget* target, bool& hasData) {
    SilenceLibrary();
    hasData = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || H5Fis_hdf5(path.c_str()) <= 0)
        return false;
    Handle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    if (!file.ok()) return false;
    model = DefaultModel();
    uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    std::vector<std::string> names;
    if (!MemberNames(file.get(), names)) return false;
    for (const std::string& name : names) {
        if (name == "4D") {
            Handle group(OpenGroup(file.get(), name), H5Gclose);
            if (!group.ok()) continue;
            double count = model.measurementCount;
            if (!ReadStrings(group.get(), {{"file_version", &model.fileVersion},
                                           {"date", &model.date},
                                           {"schema_url", &model.schemaUrl}}) ||
                ReadNumber(group.get(), "nummeas", count) == Read::Bad)
                return false;
            model.measurementCount =
                std::isfinite(count) ? static_cast<int>(std::clamp(count, -1e9, 1e9)) : 0;
        } else if (name.compare(0, 11, "measurement") == 0) {
            Handle group(OpenGroup(file.get(), name), H5Gclose);
            if (!group.ok()) continue;
            Measurement m;
            bool first = model.measurements.empty();
            bool data = false;
            if (!ReadMeasurement(group.get(), fileSize, m, first ? target : nullptr, data))
                return false;
            if (first) hasData = data;
            model.measurements.push_back(std::move(m));
        }
    }
    return true;
}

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
    size_t start = text.find_first_not_of(" \t");
    text = start == std::string_view::npos ? std::string_view() : text.substr(start);
    double width = 1.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    if (error == std::errc())
        text = text.substr(static_cast<size_t>(end - text.data()));
    else
        width = 1.0;
    start = text.find_first_not_of(" \t");
    text = start == std::string_view::npos ? std::string_view() : text.substr(start);
    std::string unit(text.substr(0, text.find_first_of(" \t")));

    double aspect = std::isfinite(m.aspect) && m.aspect > 0 ? m.aspect : 1.0;
    bool metric = (unit == "m" || unit == "mm") && std::isfinite(width) && width > 0;
    Transform2D& t = surface.GetTransform2D();
    if (metric) {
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
    t.UpdateInverse();
}

void SetHeightUnits(ISurface& surface, const Measurement& m) {
    Transform1D& units = surface.GetTransform1D();
    double wavelength = ParseDouble(m.wavelength);
    if (!std::isfinite(wavelength) || wavelength <= 0) {
        // Without a wavelength the heights stay in waves.
        units = Transform1D{"wv", 1.0, "wv", 1.0};
        return;
    }
    units.intrinsicScale = 1e6 / wavelength;
    units.intrinsicUnits = "mm";
    units.interpretScale = 1000.0;
    units.interpUnits = "micron";
}

bool Load(ISurface& surface, Model& kept, const std::string& path, const std::string& ioPath,
          ILongOperation& op) {
    // The floats are staged in the upper half of the surface's own storage when it is one
    // block (8 bytes a pixel hold 4 bytes a pixel twice), else in a buffer of their own.
    std::unique_ptr<float[]> separate;
    float* staged = nullptr;
    FloatTarget target = [&](int rows, int cols) -> float* {
        surface.SetSize(rows, cols);
        surface.ResizeStorage(rows, cols);
        size_t pixels = static_cast<size_t>(rows) * static_cast<size_t>(cols);
        auto* plain = dynamic_cast<Surface*>(&surface);
        if (plain && plain->RowPtr(rows - 1) == plain->RowPtr(0) + (pixels - cols)) {
            staged = reinterpret_cast<float*>(plain->RowPtr(0)) + pixels;
        } else {
            separate.reset(new float[pixels]);
            staged = separate.get();
        }
        return staged;
    };
    Model model;
    bool hasData = false;
    if (!ReadModel(ioPath, model, &target, hasData) || model.measurements.empty() || !hasData) {
        ShowCantRead(path);
        return false;
    }
    const Measurement& m = model.measurements.front();
    surface.SetNotes(Format("Orvane 4Sight file version %s import", model.fileVersion.c_str()) +
                     "\r\n" + Format("File date: %s", model.date.c_str()) + MeasurementText(m));
    SetHeightUnits(surface, m);
    SetLateralUnits(surface, m);
    surface.GetFiducialGroups().clear();
    surface.GetFiducialLabels().clear();

    op.SetText("Loading Dataset...");
    Stats& stats = surface.GetStats();
    stats.Reset();
    stats.Reserve(static_cast<int64_t>(m.rows) * m.cols);
    std::vector<float> row(static_cast<size_t>(m.cols));
    for (int r = 0; r < m.rows; ++r) {
        op.SetProgress(static_cast<int>(100 * static_cast<int64_t>(r) / m.rows));
        // Row r's floats are copied out before row r's doubles cover them; later rows' floats
        // lie beyond every double written so far.
        std::memcpy(row.data(), staged + static_cast<size_t>(r) * static_cast<size_t>(m.cols),
                    row.size() * sizeof(float));
        double* out = surface.RowPtr(r);
        for (int c = 0; c < m.cols; ++c) {
            float v = row[static_cast<size_t>(c)];
            // NaN and infinities are no heights either: they would poison every statistic.
            out[c] = v == kInvalidWaves || !std::isfinite(v) ? InvalidPixelValue
                                                             : static_cast<double>(v);
        }
        stats.AddValid(out, m.cols, InvalidPixelValue);
    }
    kept = std::move(model);
    return true;
}

// Writes a scalar string attribute, NUL-padded to `size` bytes or longer when the value needs.
bool WriteString(hid_t object, const char* name, const std::string& value, size_t size) {
    size = std::max(size, value.size() + 1);
    Handle type(H5Tcopy(H5T_C_S1), H5Tclose);
    Handle space(H5Screate(H5S_SCALAR), H5Sclose);
    if (!type.ok() || !space.ok() || H5Tset_size(type.get(), size) < 0 ||
        H5Tset_strpad(type.get(), H5T_STR_NULLTERM) < 0)
        return false;
    Handle attribute(H5Acreate2(object, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT),
                     H5Aclose);
    std::string buffer = value;
    buffer.resize(size, '\0');
    return attribute.ok() && H5Awrite(attribute.get(), type.get(), buffer.data()) >= 0;
}

bool WriteNumber(hid_t object, const char* name, hid_t type, const void* value) {
    Handle space(H5Screate(H5S_SCALAR), H5Sclose);
    if (!space.ok()) return false;
    Handle attribute(H5Acreate2(object, name, type, space.get(), H5P_DEFAULT, H5P_DEFAULT),
                     H5Aclose);
    return attribute.ok() && H5Awrite(attribute.get(), type, value) >= 0;
}

hid_t CreateGroup(hid_t parent, const char* name) {
    return H5Gcreate2(parent, name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
}

bool WriteDataset(hid_t genraw, const std::vector<float>& values, int rows, int cols) {
    hsize_t dims[2] = {static_cast<hsize_t>(rows), static_cast<hsize_t>(cols)};
    // One chunk for the whole map, kept below the library's 4 GiB chunk limit.
    hsize_t rowBytes = std::max<hsize_t>(1, static_cast<hsize_t>(cols) * 4);
    hsize_t chunk[2] = {std::clamp<hsize_t>((hsize_t{1} << 30) / rowBytes, 1, std::max(1, rows)),
                        static_cast<hsize_t>(std::max(1, cols))};
    Handle space(H5Screate_simple(2, dims, nullptr), H5Sclose);
    Handle properties(H5Pcreate(H5P_DATASET_CREATE), H5Pclose);
    if (!space.ok() || !properties.ok() || H5Pset_chunk(properties.get(), 2, chunk) < 0 ||
        H5Pset_deflate(properties.get(), 6) < 0 ||
        H5Pset_obj_track_times(properties.get(), false) < 0)
        return false;
    Handle dataset(H5Dcreate2(genraw, "data", H5T_IEEE_F32LE, space.get(), H5P_DEFAULT,
                              properties.get(), H5P_DEFAULT),
                   H5Dclose);
    if (!dataset.ok()) return false;
    return values.empty() || H5Dwrite(dataset.get(), H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL,
                                      H5P_DEFAULT, values.data()) >= 0;
}

bool WriteFile(hid_t file, const Model& model, const std::vector<float>& values, int rows,
               int cols) {
    const Measurement& m = model.measurements.front();
    Handle root(CreateGroup(file, "4D"), H5Gclose);
    const int one = 1;
    if (!root.ok() || !WriteString(root.get(), "file_version", model.fileVersion, 4) ||
        !WriteString(root.get(), "date", model.date, 25) ||
        !WriteString(root.get(), "schema_url", model.schemaUrl, 56) ||
        !WriteNumber(root.get(), "nummeas", H5T_NATIVE_INT, &one))
        return false;
    Handle group(CreateGroup(file, "measurement0"), H5Gclose);
    if (!group.ok() || !WriteString(group.get(), "title", m.title, 15) ||
        !WriteString(group.get(), "date", m.date, 25) ||
        !WriteString(group.get(), "guid", m.guid, 39) ||
        !WriteString(group.get(), "note", m.note, 1))
        return false;
    Handle analyzed(CreateGroup(group.get(), "analyzed"), H5Gclose);
    Handle opts(analyzed.ok() ? CreateGroup(analyzed.get(), "opts") : -1, H5Gclose);
    if (!opts.ok()) return false;
    for (size_t i = 0; i < _4SightFile::kOptionCount; ++i) {
        if (!WriteString(opts.get(), _4SightFile::OptionNames()[i], m.options[i],
                         static_cast<size_t>(_4SightFile::OptionSizes()[i])))
            return false;
    }
    Handle fiducials(CreateGroup(group.get(), "fiducials"), H5Gclose);
    Handle genraw(CreateGroup(group.get(), "genraw"), H5Gclose);
    const float aspect = 1.0f, wedge = 0.5f;
    if (!fiducials.ok() || !genraw.ok() || !WriteString(genraw.get(), "height_units", "wv", 3) ||
        !WriteNumber(genraw.get(), "aspect", H5T_NATIVE_FLOAT, &aspect) ||
        !WriteString(genraw.get(), "xpix", "1.00000000000000000000 px", 26) ||
        !WriteString(genraw.get(), "wavelength", kWrittenWavelength, 28) ||
        !WriteNumber(genraw.get(), "wedge", H5T_NATIVE_FLOAT, &wedge) ||
        !WriteString(genraw.get(), "lut_type", "opd", 4) ||
        !WriteDataset(genraw.get(), values, rows, cols))
        return false;
    Handle maskshapes(CreateGroup(group.get(), "maskshapes"), H5Gclose);
    return maskshapes.ok();
}

bool Store(ISurface& surface, Model& kept, const std::string& path, const std::string& ioPath,
           ILongOperation& op) {
    SilenceLibrary();
    GridSize size = surface.GetSize();
    int rows = size.height, cols = size.width;
    Model model = kept;
    if (model.measurements.empty()) model.measurements.emplace_back();
    Measurement& m = model.measurements.front();
    m.rows = rows;
    m.cols = cols;
    m.wavelength = kTemplateWavelength;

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

    bool ok;
    {
        Handle file(H5Fcreate(ioPath.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT), H5Fclose);
        ok = file.ok() && WriteFile(file.get(), model, values, rows, cols) &&
             H5Fflush(file.get(), H5F_SCOPE_LOCAL) >= 0;
    }
    if (!ok) {
        ShowCantSave(path);
        return false;
    }
    kept = std::move(model);
    surface.SetNotes(Format("Orvane 4Sight file version %s export", kept.fileVersion.c_str()) +
                     "\r\n" + Format("File date: %s", kept.date.c_str()) +
                     MeasurementText(kept.measurements.front()));
    return true;
}

}  // namespace

const std::array<const char*, _4SightFile::kOptionCount>& _4SightFile::OptionNames() {
    static const std::array<const char*, kOptionCount> names = {
        "subtractref",     "show_uc",        "fnumber",         "piston_method", "fit_type",
        "flipcmd",         "pct_clap",       "min_island_size", "xcenter",       "fit_str",
        "mask_outside_uc", "pupil_diameter", "auto_pupil",      "radius",        "focal_length",
        "keep_unmasked",   "locate_uc",      "ycenter",         "terms_type"};
    return names;
}

const std::array<int, _4SightFile::kOptionCount>& _4SightFile::OptionSizes() {
    static const std::array<int, kOptionCount> sizes = {2, 2,  4, 2, 2,  2, 25, 2, 2, 1,
                                                        2, 27, 2, 5, 29, 2, 2,  2, 2};
    return sizes;
}

_4SightFile::_4SightFile() {
    SilenceLibrary();
    ResetTemplate();
}

void _4SightFile::ResetTemplate() {
    template_ = DefaultModel();
}

bool _4SightFile::LoadTemplate(const std::string& path) {
    Model model;
    bool hasData = false;
    if (!ReadModel(path, model, nullptr, hasData)) {
        ResetTemplate();
        ShowCantRead(path);
        return false;
    }
    template_ = std::move(model);
    return true;
}

bool _4SightFile::Serialize(ICoordinateData& data, const FileRef& file, SerializeMode mode,
                            ILongOperation& op) {
    auto* surface = dynamic_cast<ISurface*>(&data);
    if (!surface) return false;
    EndOnExit end(op);
    if (mode == SerializeMode::Load) {
        op.SetText("Loading 4Sight Surface...");
        return Load(*surface, template_, file.path, file.Io(), op);
    }
    op.SetText("Writing 4Sight Surface...");
    return Store(*surface, template_, file.path, file.Io(), op);
}

}  // namespace orvane
