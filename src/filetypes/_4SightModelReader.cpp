// Reading 4Sight HDF5 measurement files through the HDF5 C library (in the reader process).
#include "filetypes/_4SightModelReader.h"

#include <hdf5.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include "filetypes/H5Handle.h"
#include "filetypes/InputCheck.h"
#include "filetypes/LargeBuffer.h"
#include "platform/Format.h"

namespace orvane {
namespace {

using Model = _4SightFile::Model;
using Measurement = _4SightFile::Measurement;

// Copied into the schema attribute of every default model.
constexpr const char* kSchemaUrl = "http://www.4dtechnology.com/techsupport/dataformat.html";

std::string NowText() {
    // Fixed English names keep the text independent of the C locale, and the modulo keeps every
    // index inside its table.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm t{};
    // localtime_r fills the caller's own struct rather than a shared static one.
    localtime_r(&now, &t);
    return Format("%s %s %02d %02d:%02d:%02d %d", days[t.tm_wday % 7], months[t.tm_mon % 12],
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
}

// Missing lets callers keep their default value; Bad aborts the whole read.
enum class Read { Missing, Ok, Bad };

// Opens a scalar (one-element) attribute; Missing when there is none, Bad when it holds more.
Read OpenScalarAttribute(hid_t object, const char* name, hid_t& attribute) {
    htri_t exists = H5Aexists(object, name);
    if (exists == 0) return Read::Missing;
    if (exists < 0) return Read::Bad;
    // On Ok the caller owns the open attribute and must close it; on every Bad after opening, it
    // is closed here.
    attribute = H5Aopen(object, name, H5P_DEFAULT);
    if (attribute < 0) return Read::Bad;
    H5Handle space(H5Aget_space(attribute), H5Sclose);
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
    H5Handle attribute(id, H5Aclose);
    H5Handle type(H5Aget_type(attribute.get()), H5Tclose);
    if (!type.ok() || H5Tget_class(type.get()) != H5T_STRING) return Read::Bad;
    H5Handle memory(H5Tcopy(H5T_C_S1), H5Tclose);
    // The memory type takes the stored character set, so the read needs no conversion between
    // character sets.
    if (!memory.ok() || H5Tset_cset(memory.get(), H5Tget_cset(type.get())) < 0) return Read::Bad;
    // For variable-length strings the library allocates the text; at most k4SightLargestString
    // bytes are copied before it is freed.
    if (H5Tis_variable_str(type.get()) > 0) {
        char* text = nullptr;
        if (H5Tset_size(memory.get(), H5T_VARIABLE) < 0 ||
            H5Aread(attribute.get(), memory.get(), &text) < 0)
            return Read::Bad;
        out = text ? std::string(text, strnlen(text, k4SightLargestString)) : std::string();
        H5free_memory(text);
        return Read::Ok;
    }
    size_t size = H5Tget_size(type.get());
    // A zero size or one above the limit is refused before any buffer is sized from it.
    if (size == 0 || size > k4SightLargestString) return Read::Bad;
    // One byte more than stored, so that a value filling its whole field keeps its last byte.
    std::string buffer(size + 1, '\0');
    if (H5Tset_size(memory.get(), size + 1) < 0 ||
        H5Tset_strpad(memory.get(), H5T_STR_NULLTERM) < 0 ||
        H5Aread(attribute.get(), memory.get(), buffer.data()) < 0)
        return Read::Bad;
    // c_str stops at the first NUL, so the padding is dropped: a stored "wv" in 3 bytes reads as
    // "wv".
    out = std::string(buffer.c_str());
    return Read::Ok;
}

// Reads an integer or floating-point attribute as a double.
Read ReadNumber(hid_t object, const char* name, double& out) {
    hid_t id = -1;
    Read state = OpenScalarAttribute(object, name, id);
    if (state != Read::Ok) return state;
    H5Handle attribute(id, H5Aclose);
    H5Handle type(H5Aget_type(attribute.get()), H5Tclose);
    if (!type.ok()) return Read::Bad;
    H5T_class_t kind = H5Tget_class(type.get());
    if (kind != H5T_INTEGER && kind != H5T_FLOAT) return Read::Bad;
    double value = 0;
    // The library converts any integer or float type to double during the read.
    if (H5Aread(attribute.get(), H5T_NATIVE_DOUBLE, &value) < 0) return Read::Bad;
    out = value;
    return Read::Ok;
}

// Reads each named attribute that is there; false when one is of the wrong kind.
bool ReadStrings(hid_t object, std::initializer_list<std::pair<const char*, std::string*>> list) {
    // A missing attribute leaves its target unchanged, so defaults survive; the first Bad
    // attribute ends the list.
    for (const auto& [name, target] : list)
        if (ReadString(object, name, *target) == Read::Bad) return false;
    return true;
}

bool ReadFloat(hid_t object, const char* name, float& out) {
    // Starting from the current value means a missing attribute keeps it.
    double v = out;
    if (ReadNumber(object, name, v) == Read::Bad) return false;
    out = static_cast<float>(v);
    return true;
}

herr_t CollectName(hid_t, const char* name, const H5L_info_t*, void* names) {
    static_cast<std::vector<std::string>*>(names)->push_back(name);
    // Returning 0 tells H5Literate to go on to the next link.
    return 0;
}

bool MemberNames(hid_t group, std::vector<std::string>& names) {
    names.clear();
    // Names come in increasing name order, so "4D" precedes "measurement0", and "measurement10"
    // sorts before "measurement2".
    return H5Literate(group, H5_INDEX_NAME, H5_ITER_INC, nullptr, CollectName, &names) >= 0;
}

hid_t OpenGroup(hid_t parent, const std::string& name) {
    // Only groups are looked at; a dataset or a dangling link of the same name is passed over.
    H5O_info_t info;
    // Looking at the object type first means a same-named dataset or a dangling link yields -1
    // instead of an open error.
    if (H5Oget_info_by_name(parent, name.c_str(), &info, H5P_DEFAULT) < 0 ||
        info.type != H5O_TYPE_GROUP)
        return -1;
    return H5Gopen2(parent, name.c_str(), H5P_DEFAULT);
}

#if H5_VERSION_GE(1, 10, 3)
// The common layout (one deflated chunk of little-endian floats covering the whole map, as
// both this service and the instrument software write it) is read as its raw chunk and
// inflated straight into `out`, sparing the library's own chunk buffer and copy. Any other
// layout, or any surprise on the way, returns false and the caller takes the general path.
bool ReadSingleDeflatedChunk(hid_t dataset, hid_t type, const hsize_t dims[2], uint64_t fileSize,
                             float* out) {
    // The raw chunk bytes are copied straight into floats, so this needs a little-endian host and
    // a stored little-endian float type.
    if (std::endian::native != std::endian::little || H5Tequal(type, H5T_IEEE_F32LE) <= 0)
        return false;
    H5Handle properties(H5Dget_create_plist(dataset), H5Pclose);
    hsize_t chunk[2] = {0, 0};
    // One chunk must cover the exact dataset extent and have deflate as its only filter; anything
    // else goes to the general path.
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
    // A stored size above the file size means the header disagrees with the file, so nothing is
    // allocated from it.
    if (H5Dget_chunk_storage_size(dataset, origin, &stored) < 0 || stored == 0 || stored > fileSize)
        return false;
    LargeBuffer packed(stored);
    if (!packed) return false;
    uint32_t skippedFilters = 0;
    // Bit 0 of skippedFilters means the deflate filter was not applied to this chunk, so the chunk
    // holds the floats raw and must be exactly the expected size.
    if (H5Dread_chunk(dataset, H5P_DEFAULT, origin, &skippedFilters, packed.get()) < 0)
        return false;
    // This is rows × cols × 4 bytes; 1000 × 2000 gives 8,000,000.
    uLongf expected = static_cast<uLongf>(dims[0] * dims[1] * 4);
    if (skippedFilters & 1) {
        if (stored != expected) return false;
        std::memcpy(out, packed.get(), expected);
        return true;
    }
    uLongf size = expected;
    // Success requires Z_OK and exactly the expected byte count; otherwise the caller rereads into
    // the same buffer through H5Dread.
    return uncompress(reinterpret_cast<Bytef*>(out), &size, packed.As<const Bytef>(),
                      static_cast<uLong>(stored)) == Z_OK &&
           size == expected;
}
#endif

// The dataset "data" of a genraw group: its size and, with a target, its values.
Read ReadDataset(hid_t genraw, uint64_t fileSize, Measurement& m, const FloatTarget* target) {
    H5O_info_t info;
    // A negative result from H5Lexists also counts as Missing here.
    if (H5Lexists(genraw, "data", H5P_DEFAULT) <= 0) return Read::Missing;
    if (H5Oget_info_by_name(genraw, "data", &info, H5P_DEFAULT) < 0 ||
        info.type != H5O_TYPE_DATASET)
        return Read::Bad;
    H5Handle dataset(H5Dopen2(genraw, "data", H5P_DEFAULT), H5Dclose);
    if (!dataset.ok()) return Read::Bad;
    H5Handle type(H5Dget_type(dataset.get()), H5Tclose);
    H5Handle space(H5Dget_space(dataset.get()), H5Sclose);
    if (!type.ok() || !space.ok() || H5Tget_class(type.get()) != H5T_FLOAT ||
        H5Sget_simple_extent_ndims(space.get()) != 2)
        return Read::Bad;
    hsize_t dims[2] = {0, 0};
    if (H5Sget_simple_extent_dims(space.get(), dims, nullptr) != 2) return Read::Bad;
    // Each dimension is capped before the casts to int.
    if (dims[0] > static_cast<hsize_t>(kMaxGridPixels) ||
        dims[1] > static_cast<hsize_t>(kMaxGridPixels))
        return Read::Bad;
    m.rows = static_cast<int>(dims[0]);
    m.cols = static_cast<int>(dims[1]);
    // Without a target (template loads) only the size is read.
    if (!target) return Read::Ok;

    // Capping the reported storage at the file size keeps a header from raising the bound; the
    // grid must fit that bound before the target allocates.
    uint64_t stored = std::min<uint64_t>(H5Dget_storage_size(dataset.get()), fileSize);
    if (!GridFitsIn(m.rows, m.cols, 4, Largest4SightDataBytes(stored))) return Read::Bad;
    // The target allocates rows × cols floats and returns null if it refuses.
    float* out = (*target)(m.rows, m.cols);
    if (!out) return Read::Bad;
#if H5_VERSION_GE(1, 10, 3)
    if (ReadSingleDeflatedChunk(dataset.get(), type.get(), dims, fileSize, out)) return Read::Ok;
#endif
    // The general path converts any stored float type to native float.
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
    // Children other than "analyzed" and "genraw" are ignored, and a missing or non-group "opts"
    // or "genraw" is simply skipped.
    for (const std::string& name : names) {
        if (name == "analyzed") {
            H5Handle analyzed(OpenGroup(group, name), H5Gclose);
            if (!analyzed.ok()) continue;
            H5Handle opts(OpenGroup(analyzed.get(), "opts"), H5Gclose);
            if (!opts.ok()) continue;
            for (size_t i = 0; i < _4SightFile::kOptionCount; ++i) {
                if (ReadString(opts.get(), _4SightFile::OptionNames()[i], m.options[i]) ==
                    Read::Bad)
                    return false;
            }
        } else if (name == "genraw") {
            H5Handle genraw(OpenGroup(group, name), H5Gclose);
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
            // A genraw group without "data" leaves hasData false while its attributes still count.
            hasData = data == Read::Ok;
        }
    }
    return true;
}

}  // namespace

Model Default4SightModel() {
    Model m;
    m.date = NowText();
    m.schemaUrl = kSchemaUrl;
    return m;
}

bool Read4SightModel(const std::string& path, Model& model, const FloatTarget* target,
                     bool& hasData) {
    SilenceHdf5Library();
    hasData = false;
    struct stat st {};
    // The path must be a regular file with the HDF5 signature before it is opened.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || H5Fis_hdf5(path.c_str()) <= 0)
        return false;
    H5Handle file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    if (!file.ok()) return false;
    // Starting from the default model means attributes the file lacks keep their default values.
    model = Default4SightModel();
    uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    std::vector<std::string> names;
    if (!MemberNames(file.get(), names)) return false;
    for (const std::string& name : names) {
        if (name == "4D") {
            H5Handle group(OpenGroup(file.get(), name), H5Gclose);
            if (!group.ok()) continue;
            double count = model.measurementCount;
            if (!ReadStrings(group.get(), {{"file_version", &model.fileVersion},
                                           {"date", &model.date},
                                           {"schema_url", &model.schemaUrl}}) ||
                ReadNumber(group.get(), "nummeas", count) == Read::Bad)
                return false;
            // The count is clamped to ±1e9 before the int cast; a NaN or infinity becomes 0, and
            // 3.7 becomes 3.
            model.measurementCount =
                std::isfinite(count) ? static_cast<int>(std::clamp(count, -1e9, 1e9)) : 0;
        } else if (name.compare(0, 11, "measurement") == 0) {
            H5Handle group(OpenGroup(file.get(), name), H5Gclose);
            if (!group.ok()) continue;
            Measurement m;
            // Only the first measurement read, the first in name order, gets the target and sets
            // hasData; later ones read attributes and size only.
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

}  // namespace orvane
