// The 4Sight HDF5 service: the object tree read and written, the template model, damaged
// files and the real sample file.
#include "filetypes/_4SightFile.h"

#include <gtest/gtest.h>
#include <hdf5.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "core/Surface.h"
#include "filetypes/TemplateChooser.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ReadFileBytes;
using test::RecordingLongOperation;
using test::TempDir;
using test::WriteFileBytes;

// Hand-made HDF5 fixtures, built with the library directly.
class H5Builder {
public:
    // Turns off the library's automatic error printing so that the expected failures of the
    // damaged-file tests stay quiet, then creates the file at path, truncating any file already
    // there. A failed create leaves a negative id that no caller checks.
    explicit H5Builder(const std::string& path) {
        H5Eset_auto(H5E_DEFAULT, nullptr, nullptr);
        file_ = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    }
    // Groups close in reverse order of creation, so children close before their parents, and the
    // file closes last. The file is complete only after this runs, which is why tests that read a
    // fixture build it inside its own block.
    ~H5Builder() {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) H5Gclose(*it);
        H5Fclose(file_);
    }
    hid_t File() const { return file_; }
    // Each group id is kept in open_ until the builder dies, so a nested call such as
    // Group(Group(File(), "measurement0"), "genraw") can use the parent id it was handed.
    hid_t Group(hid_t parent, const char* name) {
        hid_t g = H5Gcreate2(parent, name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        open_.push_back(g);
        return g;
    }
    // Writes a scalar fixed-length C string attribute. A size of 0 stores the value plus one
    // terminating NUL. A nonzero size pads the value with NULs, or cuts it without a terminator if
    // it is longer. For example, "0.4" with size 4 stores the bytes "0.4\0", while "100" with size
    // 25 stores 3 characters and 22 NULs.
    static void String(hid_t object, const char* name, const std::string& value, size_t size = 0) {
        hid_t type = H5Tcopy(H5T_C_S1);
        H5Tset_size(type, size ? size : value.size() + 1);
        hid_t space = H5Screate(H5S_SCALAR);
        hid_t a = H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
        std::string buffer = value;
        buffer.resize(size ? size : value.size() + 1, '\0');
        H5Awrite(a, type, buffer.data());
        H5Aclose(a);
        H5Sclose(space);
        H5Tclose(type);
    }
    // A count of 1 gives a scalar attribute, and any other count gives a one-dimensional array of
    // count elements. value must point to count elements in the given type.
    static void Number(hid_t object, const char* name, hid_t type, const void* value,
                       hsize_t count = 1) {
        hid_t space = count == 1 ? H5Screate(H5S_SCALAR) : H5Screate_simple(1, &count, nullptr);
        hid_t a = H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
        H5Awrite(a, type, value);
        H5Aclose(a);
        H5Sclose(space);
    }
    // Creates the dataset "data" in group. dims are in the library's row-major order, so {2, 3} is
    // 2 rows of 3. With values null, nothing is written, so no stored pixel data exists.
    // memoryType describes the buffer when it differs from the stored type, and the library
    // converts on write. A negative memoryType means the buffer already has the stored type.
    static void Data(hid_t group, std::vector<hsize_t> dims, hid_t type, const void* values,
                     bool chunked = false, hid_t memoryType = -1) {
        hid_t space = H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr);
        hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
        // Chunked datasets use 64 elements along every dimension.
        if (chunked)
            H5Pset_chunk(dcpl, static_cast<int>(dims.size()),
                         std::vector<hsize_t>(dims.size(), 64).data());
        hid_t d = H5Dcreate2(group, "data", type, space, H5P_DEFAULT, dcpl, H5P_DEFAULT);
        if (values)
            H5Dwrite(d, memoryType < 0 ? type : memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, values);
        H5Dclose(d);
        H5Pclose(dcpl);
        H5Sclose(space);
    }

private:
    // The file id, closed last by the destructor.
    hid_t file_;
    // Every group the builder created, in creation order, so the destructor can close them in
    // reverse.
    std::vector<hid_t> open_;
};

// A minimal measurement file: 2 × 3 float waves with the given genraw attributes.
void MakeMeasurementFile(const std::string& path, const std::vector<float>& values,
                         const std::string& xpix, float aspect,
                         const std::function<void(H5Builder&, hid_t, hid_t)>& more = {}) {
    // Builds a root "4D" group with a version and date, then measurement0 with a title, and genraw
    // with the wavelength, xpix and aspect attributes and the data. values fill row 0 and then row
    // 1, so values[3] is row 1, column 0. The optional callback runs while the builder is still
    // open, so it can delete or replace attributes, or add groups, before the file closes.
    H5Builder b(path);
    hid_t root = b.Group(b.File(), "4D");
    // The explicit sizes are the text length plus one NUL: "0.4" needs 4 bytes and the
    // 24-character date needs 25.
    H5Builder::String(root, "file_version", "0.4", 4);
    H5Builder::String(root, "date", "Mon Jan 02 03:04:05 2006", 25);
    hid_t m = b.Group(b.File(), "measurement0");
    H5Builder::String(m, "title", "Surface", 8);
    hid_t genraw = b.Group(m, "genraw");
    // No size is given here, so each string is stored at its own length plus one.
    H5Builder::String(genraw, "wavelength", "500.0 nm");
    H5Builder::String(genraw, "xpix", xpix);
    H5Builder::Number(genraw, "aspect", H5T_NATIVE_FLOAT, &aspect);
    H5Builder::Data(genraw, {2, 3}, H5T_NATIVE_FLOAT, values.data());
    // more defaults to an empty std::function, which must not be called, hence the check.
    if (more) more(b, m, genraw);
}

// Reads a string attribute of a written file back with the library, as stored.
std::pair<std::string, size_t> StoredString(hid_t object, const char* name) {
    // Reads the attribute's full fixed-size buffer and returns the text up to its first NUL
    // together with the declared size. Tests can then check both the content and the stored width;
    // a "100" padded to 25 bytes comes back as {"100", 25}.
    hid_t a = H5Aopen(object, name, H5P_DEFAULT);
    hid_t type = H5Aget_type(a);
    size_t size = H5Tget_size(type);
    std::string buffer(size, '\0');
    H5Aread(a, type, buffer.data());
    H5Tclose(type);
    H5Aclose(a);
    return {std::string(buffer.c_str()), size};
}

// Each test gets a fresh temporary directory, service, message sink and progress recorder.
class _4SightFileTest : public ::testing::Test {
protected:
    // Both helpers go through the single Serialize entry point and differ only in the mode.
    bool Load(const std::string& path, Surface& s) {
        return service_.Serialize(s, FileRef{path, {}}, SerializeMode::Load, op_);
    }
    bool Save(Surface& s, const std::string& path) {
        return service_.Serialize(s, FileRef{path, {}}, SerializeMode::Store, op_);
    }

    TempDir dir_;
    _4SightFile service_;
    // Records the messages posted during a test. Tests also script their answers to questions
    // through it.
    RecordingMessageSink sink_;
    // Collects the progress texts, the percents and how many times the operation ended.
    RecordingLongOperation op_;
};

// The extension match ignores case: "m.H5" matches the "*.h5" filter.
TEST_F(_4SightFileTest, DescribesTheFormat) {
    EXPECT_EQ(service_.GetDescription(), "4Sight File");
    EXPECT_EQ(service_.GetFilter(), "*.h5");
    EXPECT_TRUE(service_.MatchesExtension("m.H5"));
    EXPECT_TRUE(service_.IsSurfaceFormat());
    EXPECT_FALSE(service_.IsImageFormat());
    EXPECT_FALSE(service_.SupportsCoordinateSystem());
    EXPECT_FALSE(service_.SupportsFiducials());
    EXPECT_FALSE(service_.SupportsNotes());
}

// The grid is row 0 = {0.25, FLT_MAX, -1.5} and row 1 = {NaN, 2.0, -FLT_MAX}. FLT_MAX and NaN mark
// missing pixels, while -FLT_MAX stays a real height, which leaves 4 valid pixels.
TEST_F(_4SightFileTest, ReadsHeightsInvalidMarkersUnitsAndNotes) {
    std::string path = dir_.File("m.h5");
    float nan = std::numeric_limits<float>::quiet_NaN();
    MakeMeasurementFile(path, {0.25f, FLT_MAX, -1.5f, nan, 2.0f, -FLT_MAX}, "0.005 mm", 2.0f);
    Surface s;
    ASSERT_TRUE(Load(path, s));
    // GridSize lists columns first: dataset dims {2, 3} give 3 columns and 2 rows.
    ASSERT_EQ(s.GetSize(), (GridSize{3, 2}));
    EXPECT_EQ(s.Get(0, 0), 0.25);
    EXPECT_TRUE(s.IsInvalid(0, 1));
    EXPECT_EQ(s.Get(0, 2), -1.5);
    EXPECT_TRUE(s.IsInvalid(1, 0));  // NaN is no height
    EXPECT_EQ(s.Get(1, 1), 2.0);
    EXPECT_EQ(s.Get(1, 2), static_cast<double>(-FLT_MAX));
    EXPECT_EQ(s.GetStats().count, 4);
    EXPECT_EQ(s.GetStats().Offset(), 0.25);
    // 500 nm per wave: a wave is 5e-4 mm.
    EXPECT_DOUBLE_EQ(s.GetTransform1D().intrinsicScale, 2000.0);
    EXPECT_EQ(s.GetTransform1D().intrinsicUnits, "mm");
    EXPECT_EQ(s.GetTransform1D().interpUnits, "micron");
    const Transform2D& t = s.GetTransform2D();
    // xpix "0.005 mm" with aspect 2 gives pixels 0.005 mm wide and 0.01 mm high. Pixel {2, 1} maps
    // to x = 2 × 0.005 = 0.01, and y = 1 × 0.01 with y negated, so it grows downward.
    EXPECT_DOUBLE_EQ(t.ToIntrinsic({2, 1}).x, 0.01);
    EXPECT_DOUBLE_EQ(t.ToIntrinsic({2, 1}).y, -0.01);
    EXPECT_EQ(t.intrinsicUnits, "mm");
    // The intrinsic millimetres are also expressed in metres through a scale of 0.001.
    EXPECT_EQ(t.xScale, 0.001);
    EXPECT_EQ(t.xUnits, "m");
    // The notes are CRLF-separated. Attributes the fixture lacks (measurement date, GUID, note)
    // appear empty, height units default to wv, and wedge defaults to 1. aspect is printed with
    // six decimals, while xpix and wavelength appear exactly as stored.
    EXPECT_EQ(s.GetNotes(),
              "Orvane 4Sight file version 0.4 import\r\nFile date: Mon Jan 02 03:04:05 2006"
              "\r\nmeasurement0 title: Surface\r\nmeasurement0 date: \r\nmeasurement0 GUID: "
              "\r\nmeasurement0 note: \r\nmeasurement0 height units: wv\r\nmeasurement0 wedge: "
              "1.000000\r\nmeasurement0 aspect: 2.000000\r\nmeasurement0 xpix: 0.005 mm"
              "\r\nmeasurement0 wavelength: 500.0 nm");
    EXPECT_EQ(op_.texts,
              (std::vector<std::string>{"Loading 4Sight Surface...", "Loading Dataset..."}));
    // The load reports two stages, at 0 and 50 percent, and ends the operation once.
    EXPECT_EQ(op_.percents, (std::vector<int>{0, 50}));
    EXPECT_EQ(op_.ends, 1);
}

// Only the unit word decides the pixel size. "1.5 m" becomes 1500 mm, and "mm" and "m" are read as
// lengths. "um", "px", a negative number and empty text all fall back to one pixel width per
// pixel. An aspect of 0 counts as 1, and with "mm" and no number the width is 1 and the height is
// aspect × 1 = 3.
TEST_F(_4SightFileTest, PixelSizeFollowsTheUnitWordOfXpix) {
    struct Case {
        const char* xpix;
        float aspect;
        double sx, sy;
        const char* units;
    } cases[] = {
        {"1.5 m", 1.0f, 1500.0, 1500.0, "mm"},
        {"0.00711100000000000010 mm", 1.0f, 0.007111, 0.007111, "mm"},
        {"0.005 mm", 0.0f, 0.005, 0.005, "mm"},  // an unusable aspect counts as 1
        {"7.4 um", 2.0f, 1.0, 1.0, "pixel width"},
        {"1.00000000000000000000 px", 1.0f, 1.0, 1.0, "pixel width"},
        {"mm", 3.0f, 1.0, 3.0, "mm"},  // no number: one unit per pixel
        {"-2 mm", 1.0f, 1.0, 1.0, "pixel width"},
        {"", 1.0f, 1.0, 1.0, "pixel width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xpix);
        // Each case reuses the same path; the builder's truncating create replaces the previous
        // case's file.
        std::string path = dir_.File("x.h5");
        MakeMeasurementFile(path, std::vector<float>(6, 1.0f), c.xpix, c.aspect);
        Surface s;
        ASSERT_TRUE(Load(path, s));
        const Transform2D& t = s.GetTransform2D();
        // ToIntrinsic({1, 1}) yields one pixel's width as x and its height, negated, as y. The
        // tolerance is relative, 1e-12 of the expected size.
        EXPECT_NEAR(t.ToIntrinsic({1, 1}).x, c.sx, 1e-12 * c.sx);
        EXPECT_NEAR(t.ToIntrinsic({1, 1}).y, -c.sy, 1e-12 * c.sy);
        EXPECT_EQ(t.intrinsicUnits, c.units);
    }
}

TEST_F(_4SightFileTest, ReadsDatasetsOfOtherFloatTypesAndChunkings) {
    // Big-endian doubles in 64 × 64 chunks: the library converts them to floats.
    std::string path = dir_.File("doubles.h5");
    // Element i sits at row i / 130 and column i % 130, so index 131 is row 1, column 1. FLT_MAX
    // there still equals the float marker after conversion, so that pixel must be invalid.
    std::vector<double> values(100 * 130);
    for (size_t i = 0; i < values.size(); ++i) values[i] = 0.001 * static_cast<double>(i) - 3.0;
    values[131] = FLT_MAX;
    {
        H5Builder b(path);
        hid_t genraw = b.Group(b.Group(b.File(), "measurement0"), "genraw");
        // The data is stored as big-endian doubles but written from native doubles, so the library
        // converts it on write.
        H5Builder::Data(genraw, {100, 130}, H5T_IEEE_F64BE, values.data(), true, H5T_NATIVE_DOUBLE);
    }
    Surface s;
    ASSERT_TRUE(Load(path, s));
    ASSERT_EQ(s.GetSize(), (GridSize{130, 100}));
    // The reader ends up with floats, so the expected value is the double rounded to float and
    // widened back.
    EXPECT_EQ(s.Get(0, 5), static_cast<double>(static_cast<float>(values[5])));
    EXPECT_EQ(s.Get(99, 129), static_cast<double>(static_cast<float>(values.back())));
    EXPECT_TRUE(s.IsInvalid(1, 1));
    // All pixels except the single FLT_MAX one count as valid.
    EXPECT_EQ(s.GetStats().count, 100 * 130 - 1);
}

TEST_F(_4SightFileTest, LoadsTheFirstMeasurementInNameOrder) {
    std::string path = dir_.File("two.h5");
    {
        H5Builder b(path);
        // measurement1 is created before measurement0. name[11] is the digit after "measurement",
        // so measurement0 is filled with 0.5 and measurement1 with 9.0.
        for (const char* name : {"measurement1", "measurement0"}) {
            hid_t m = b.Group(b.File(), name);
            hid_t genraw = b.Group(m, "genraw");
            float v[6];
            std::fill(v, v + 6, name[11] == '0' ? 0.5f : 9.0f);
            H5Builder::Data(genraw, {2, 3}, H5T_NATIVE_FLOAT, v);
        }
    }
    Surface s;
    ASSERT_TRUE(Load(path, s));
    // The 0.5 proves that measurement0 was loaded even though it was written second, while the
    // template still records both measurements.
    EXPECT_EQ(s.Get(1, 2), 0.5);
    EXPECT_EQ(service_.Template().measurements.size(), 2u);
}

// Each case builds a broken or foreign file, and every load must fail with exactly one "Can't
// read" message naming the path.
TEST_F(_4SightFileTest, DamagedOrForeignFilesEndInCantRead) {
    struct Case {
        const char* fault;
        std::function<void(const std::string&)> make;
    };
    const float six[6] = {1, 2, 3, 4, 5, 6};
    std::vector<Case> cases = {
        {"not an HDF5 file", [](const std::string& p) { WriteFileBytes(p, "plain text\n"); }},
        {"no measurement group",
         [](const std::string& p) {
             H5Builder b(p);
             b.Group(b.File(), "4D");
         }},
        {"measurement without genraw",
         [](const std::string& p) {
             H5Builder b(p);
             b.Group(b.File(), "measurement0");
         }},
        {"genraw without data",
         [](const std::string& p) {
             H5Builder b(p);
             b.Group(b.Group(b.File(), "measurement0"), "genraw");
         }},
        {"data of rank three",
         [&](const std::string& p) {
             H5Builder b(p);
             H5Builder::Data(b.Group(b.Group(b.File(), "measurement0"), "genraw"), {1, 2, 3},
                             H5T_NATIVE_FLOAT, six);
         }},
        {"data of integers",
         [&](const std::string& p) {
             H5Builder b(p);
             const int ints[6] = {1, 2, 3, 4, 5, 6};
             H5Builder::Data(b.Group(b.Group(b.File(), "measurement0"), "genraw"), {2, 3},
                             H5T_NATIVE_INT, ints);
         }},
        {"xpix stored as a number",
         [&](const std::string& p) {
             // The callback replaces the xpix string with a float attribute of the same name.
             MakeMeasurementFile(p, std::vector<float>(6), "", 1.0f,
                                 [](H5Builder&, hid_t, hid_t genraw) {
                                     H5Adelete(genraw, "xpix");
                                     float w = 1.0f;
                                     H5Builder::Number(genraw, "xpix", H5T_NATIVE_FLOAT, &w);
                                 });
         }},
        {"aspect stored as a string",
         [&](const std::string& p) {
             MakeMeasurementFile(p, std::vector<float>(6), "1 mm", 1.0f,
                                 [](H5Builder&, hid_t, hid_t genraw) {
                                     H5Adelete(genraw, "aspect");
                                     H5Builder::String(genraw, "aspect", "1.0");
                                 });
         }},
        {"title holding two strings",
         [&](const std::string& p) {
             // A two-element float array replaces the scalar string title.
             MakeMeasurementFile(p, std::vector<float>(6), "1 mm", 1.0f,
                                 [](H5Builder&, hid_t m, hid_t) {
                                     H5Adelete(m, "title");
                                     float two[2] = {1, 2};
                                     H5Builder::Number(m, "title", H5T_NATIVE_FLOAT, two, 2);
                                 });
         }},
        {"huge map with nothing stored",
         [](const std::string& p) {
             // 40000 × 40000 floats would be 1.6e9 values, 6.4e9 bytes, yet no pixel data is
             // written. The load must still end in the message.
             H5Builder b(p);
             H5Builder::Data(b.Group(b.Group(b.File(), "measurement0"), "genraw"), {40000, 40000},
                             H5T_NATIVE_FLOAT, nullptr, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        std::string path = dir_.File("bad.h5");
        // Removes the previous case's file so the plain-text case does not inherit anything from
        // it.
        std::remove(path.c_str());
        c.make(path);
        // Clearing the sink makes the comparison see only this case's messages.
        sink_.Clear();
        Surface s;
        EXPECT_FALSE(Load(path, s));
        EXPECT_EQ(sink_.Messages(), std::vector<std::string>{"Can't read " + path});
    }
}

TEST_F(_4SightFileTest, TruncatedAndCorruptedCopiesOfTheRealFileFailCleanly) {
    std::string real = ReadFileBytes(test::SamplesDir() + "/m4-4sight-h5/img_0046.h5");
    std::string path = dir_.File("cut.h5");
    // The prefixes run from empty, through header-sized cuts, to one byte short of the whole file.
    for (size_t length : {size_t{0}, size_t{8}, size_t{512}, size_t{4096}, real.size() / 2,
                          real.size() - 1000, real.size() - 1}) {
        SCOPED_TRACE(length);
        WriteFileBytes(path, real.substr(0, length));
        sink_.Clear();
        Surface s;
        EXPECT_FALSE(Load(path, s));
        // Only the last message is checked here, unlike the previous test, which required exactly
        // one.
        EXPECT_EQ(sink_.Last(), "Can't read " + path);
    }
    // Damage inside the compressed pixel data (the chunk takes most of the file).
    std::string damaged = real;
    // Each of the 64 bytes is XORed with 0x5A, so every one of them differs from the original.
    for (size_t i = real.size() / 3; i < real.size() / 3 + 64; ++i) damaged[i] ^= 0x5A;
    WriteFileBytes(path, damaged);
    Surface s;
    EXPECT_FALSE(Load(path, s));
    EXPECT_EQ(sink_.Last(), "Can't read " + path);
}

TEST_F(_4SightFileTest, WritesTheObjectTreeAndReadsItBack) {
    // Two rows of three. With an intrinsic scale of 1 mm, the heights below are in mm.
    Surface s(2, 3);
    s.GetTransform1D().SetIntrinsic(1.0, "mm");
    // 6.328e-4 mm is exactly one wave at the default 632.8 nm wavelength, and -3.164e-4 is minus
    // half a wave.
    double heights[6] = {6.328e-4, -3.164e-4, InvalidPixelValue, 0.0, 1e-5, 2e-3};
    for (int i = 0; i < 6; ++i) s.Set(i / 3, i % 3, heights[i]);
    std::string path = dir_.File("out.h5");
    ASSERT_TRUE(Save(s, path));
    EXPECT_EQ(op_.texts,
              (std::vector<std::string>{"Writing 4Sight Surface...", "Writing dataset..."}));

    H5Eset_auto(H5E_DEFAULT, nullptr, nullptr);
    hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    ASSERT_GE(file, 0);
    hid_t root = H5Gopen2(file, "4D", H5P_DEFAULT);
    // The version is written at 4 bytes. For schema_url only its 56-byte width is checked.
    EXPECT_EQ(StoredString(root, "file_version"), (std::pair<std::string, size_t>{"0.4", 4}));
    EXPECT_EQ(StoredString(root, "schema_url").second, 56u);
    int count = 0;
    hid_t a = H5Aopen(root, "nummeas", H5P_DEFAULT);
    H5Aread(a, H5T_NATIVE_INT, &count);
    H5Aclose(a);
    EXPECT_EQ(count, 1);
    hid_t genraw = H5Gopen2(file, "measurement0/genraw", H5P_DEFAULT);
    // The default wavelength 632.8 is printed with 20 decimals, which shows the nearest double;
    // the text is 27 characters plus a NUL.
    EXPECT_EQ(StoredString(genraw, "wavelength"),
              (std::pair<std::string, size_t>{"632.79999999999995000000 nm", 28}));
    EXPECT_EQ(StoredString(genraw, "xpix"),
              (std::pair<std::string, size_t>{"1.00000000000000000000 px", 26}));
    EXPECT_EQ(StoredString(genraw, "height_units"), (std::pair<std::string, size_t>{"wv", 3}));
    EXPECT_EQ(StoredString(genraw, "lut_type"), (std::pair<std::string, size_t>{"opd", 4}));
    // These empty groups must exist in every written file.
    for (const char* group :
         {"measurement0/analyzed/opts", "measurement0/fiducials", "measurement0/maskshapes"}) {
        hid_t g = H5Gopen2(file, group, H5P_DEFAULT);
        EXPECT_GE(g, 0) << group;
        H5Gclose(g);
    }
    hid_t data = H5Dopen2(genraw, "data", H5P_DEFAULT);
    hid_t type = H5Dget_type(data);
    // The stored type is little-endian float32. The data is one chunk the size of the whole grid
    // (2 × 3), compressed with deflate at level 6.
    EXPECT_GT(H5Tequal(type, H5T_IEEE_F32LE), 0);
    hid_t dcpl = H5Dget_create_plist(data);
    hsize_t chunk[2] = {};
    EXPECT_EQ(H5Pget_chunk(dcpl, 2, chunk), 2);
    EXPECT_EQ(chunk[0], 2u);
    EXPECT_EQ(chunk[1], 3u);
    unsigned flags = 0, level = 0;
    size_t n = 1;
    EXPECT_EQ(H5Pget_filter2(dcpl, 0, &flags, &n, &level, 0, nullptr, nullptr), H5Z_FILTER_DEFLATE);
    EXPECT_EQ(level, 6u);
    float waves[6];
    H5Dread(data, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, waves);
    for (int i = 0; i < 6; ++i) {
        // Writing converts mm to waves as height × 1e6 / 632.8, so 6.328e-4 becomes 1.0. Invalid
        // pixels become FLT_MAX.
        float expected = heights[i] == InvalidPixelValue
                             ? FLT_MAX
                             : static_cast<float>(heights[i] * 1e6 / 632.8);
        EXPECT_EQ(waves[i], expected) << i;
    }
    H5Pclose(dcpl);
    H5Tclose(type);
    H5Dclose(data);
    H5Gclose(genraw);
    H5Gclose(root);
    H5Fclose(file);

    EXPECT_EQ(s.GetNotes().rfind("Orvane 4Sight file version 0.4 export\r\nFile date: ", 0), 0u);
    // The notes show the wavelength in a shorter format than the stored attribute.
    EXPECT_NE(s.GetNotes().find("\r\nmeasurement0 wavelength: 632.7999999995 nm"),
              std::string::npos);

    Surface back;
    ASSERT_TRUE(Load(path, back));
    for (int i = 0; i < 6; ++i) {
        int r = i / 3, c = i % 3;
        ASSERT_EQ(back.IsInvalid(r, c), s.IsInvalid(r, c));
        if (!s.IsInvalid(r, c)) {
            // back holds waves, so dividing by its intrinsicScale gives mm again. The relative
            // tolerance of 1.2e-7 covers one float rounding on the way through the file.
            EXPECT_NEAR(back.Get(r, c) / back.GetTransform1D().intrinsicScale, heights[i],
                        std::fabs(heights[i]) * 1.2e-7);
        }
    }
}

// Unrotated pixels in a length unit become "xpix" (the width in mm, written as the instrument
// writes it and read back to the same double) and "aspect" (height ÷ width in single
// precision: the height reads back within 6e-8 of itself); any other grid gets one pixel.
TEST_F(_4SightFileTest, PixelSizeIsWrittenAsXpixAndAspect) {
    struct Case {
        const char* name;
        const char* unit;
        std::array<double, 6> a;
        // Non-null only when the exact text is predictable.
        const char* xpix;  // null: whatever reads back to the width
        float aspect;
        double width, height;  // mm; 0 for a grid of pixels
    } cases[] = {
        {"the sample's pixels",
         "mm",
         {0.007111, 0, 0, 0, -0.007111, 0},
         "0.00711100000000000010 mm",
         1.0f,
         0.007111,
         0.007111},
        {"rectangular micron, y down and shifted",
         "micron",
         {2, 0, 5, 0, 3, 5},
         "0.00200000000000000000 mm",
         1.5f,
         0.002,
         0.003},
        {"below 20 decimals",
         "nm",
         {1e-16, 0, 0, 0, -1e-16, 0},
         nullptr,
         1.0f,
         1e-16 / 1e6,
         1e-16 / 1e6},
        {"rotated",
         "mm",
         {0.0008, -0.0006, 0, 0.0006, 0.0008, 0},
         "1.00000000000000000000 px",
         1.0f,
         0,
         0},
        {"pixels", "pixel width", {1, 0, 0, 0, -2, 0}, "1.00000000000000000000 px", 1.0f, 0, 0},
    };
    // This test opens the written files with the library itself, so error printing is switched off
    // here too.
    H5Eset_auto(H5E_DEFAULT, nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(2, 3);
        s.GetTransform1D().SetIntrinsic(1.0, "mm");
        // From the expectations below, a[0] is the pixel width and a[4] is the pixel height with y
        // negated. The micron case's positive a[4] = 3 is a y axis pointing down.
        s.GetTransform2D().intrinsicUnits = c.unit;
        s.GetTransform2D().a = c.a;
        // The inverse has to be refreshed after a is changed directly.
        s.GetTransform2D().UpdateInverse();
        std::string path = dir_.File("pixels.h5");
        ASSERT_TRUE(Save(s, path));

        hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        ASSERT_GE(file, 0);
        hid_t genraw = H5Gopen2(file, "measurement0/genraw", H5P_DEFAULT);
        std::string xpix = StoredString(genraw, "xpix").first;
        float aspect = 0;
        hid_t a = H5Aopen(genraw, "aspect", H5P_DEFAULT);
        H5Aread(a, H5T_NATIVE_FLOAT, &aspect);
        H5Aclose(a);
        H5Gclose(genraw);
        H5Fclose(file);
        // In the "below 20 decimals" case the width is 1e-16 nm, which is 1e-22 mm and below the
        // 20th decimal, so its text is not checked, only its read-back width.
        if (c.xpix) {
            EXPECT_EQ(xpix, c.xpix);
        }
        EXPECT_EQ(aspect, c.aspect);

        Surface back;
        ASSERT_TRUE(Load(path, back));
        const Transform2D& t = back.GetTransform2D();
        if (c.width == 0) {
            EXPECT_EQ(t.intrinsicUnits, "pixel width");
            continue;
        }
        EXPECT_EQ(t.intrinsicUnits, "mm");
        EXPECT_EQ(t.xUnits, "m");
        // The width must survive the decimal text exactly, while the height passes through a float
        // aspect, hence the 6e-8 relative tolerance.
        EXPECT_EQ(t.a[0], c.width);
        EXPECT_NEAR(-t.a[4], c.height, c.height * 6e-8);
        // The notes tell the size the file holds.
        EXPECT_NE(s.GetNotes().find("\r\nmeasurement0 xpix: " + xpix), std::string::npos);
    }
}

TEST_F(_4SightFileTest, HeaderQuestionCarriesTheTemplateAttributesWhole) {
    std::string templatePath = dir_.File("template.h5");
    // The template adds a guid and an analyzed/opts group whose pct_clap is padded to 25 bytes.
    MakeMeasurementFile(templatePath, std::vector<float>(6), "1 px", 1.0f,
                        [](H5Builder& b, hid_t m, hid_t) {
                            H5Builder::String(m, "guid", "{D3205790-73C6-4047-9038-7727C071F22D}");
                            hid_t opts = b.Group(b.Group(m, "analyzed"), "opts");
                            H5Builder::String(opts, "fit_str", "calculate_all_seidels|zseidels");
                            H5Builder::String(opts, "pct_clap", "100", 25);
                        });
    std::vector<std::string> filters;
    // The chooser records the filter it is offered and always picks the template file.
    ScopedTemplateFileChooser chooser([&](const std::string& f) {
        filters.push_back(f);
        return std::optional(templatePath);
    });
    // Answering Yes to the header question makes PrepareSave load the chosen file as the template.
    sink_.Script({Answer::Yes});
    ASSERT_TRUE(service_.PrepareSave());
    EXPECT_EQ(filters, (std::vector<std::string>{"4Sight File (*.h5)|*.h5||"}));
    EXPECT_EQ(service_.Template().measurements.at(0).title, "Surface");

    Surface s(1, 1);
    std::string path = dir_.File("saved.h5");
    ASSERT_TRUE(Save(s, path));
    hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    hid_t m = H5Gopen2(file, "measurement0", H5P_DEFAULT);
    hid_t opts = H5Gopen2(file, "measurement0/analyzed/opts", H5P_DEFAULT);
    hid_t root = H5Gopen2(file, "4D", H5P_DEFAULT);
    // The title is written at 15 bytes, although the template stored it in 8. pct_clap keeps the
    // template's 25-byte width, radius, which the template lacks, is written empty in 5 bytes, and
    // the root date is copied from the template.
    EXPECT_EQ(StoredString(m, "title"), (std::pair<std::string, size_t>{"Surface", 15}));
    EXPECT_EQ(StoredString(m, "guid").first, "{D3205790-73C6-4047-9038-7727C071F22D}");
    EXPECT_EQ(StoredString(opts, "fit_str").first, "calculate_all_seidels|zseidels");
    EXPECT_EQ(StoredString(opts, "pct_clap"), (std::pair<std::string, size_t>{"100", 25}));
    EXPECT_EQ(StoredString(opts, "radius"), (std::pair<std::string, size_t>{"", 5}));
    EXPECT_EQ(StoredString(root, "date").first, "Mon Jan 02 03:04:05 2006");
    H5Gclose(root);
    H5Gclose(opts);
    H5Gclose(m);
    H5Fclose(file);

    // No clears the template's measurements but keeps the file version, and Cancel makes
    // PrepareSave fail.
    sink_.Script({Answer::No});
    ASSERT_TRUE(service_.PrepareSave());
    EXPECT_TRUE(service_.Template().measurements.empty());
    EXPECT_EQ(service_.Template().fileVersion, "0.4");
    sink_.Script({Answer::Cancel});
    EXPECT_FALSE(service_.PrepareSave());

    std::string notHdf5 = dir_.File("not.h5");
    WriteFileBytes(notHdf5, "x");
    // The message names notHdf5, so this newer chooser is the one consulted.
    ScopedTemplateFileChooser bad([&](const std::string&) { return std::optional(notHdf5); });
    sink_.Script({Answer::Yes});
    EXPECT_FALSE(service_.PrepareSave());
    EXPECT_EQ(sink_.Last(), "Can't read " + notHdf5);
}

TEST_F(_4SightFileTest, UnwritablePathIsNamed) {
    Surface s(1, 1);
    // The folder does not exist, so the save has to fail.
    std::string path = dir_.File("no-folder/out.h5");
    EXPECT_FALSE(Save(s, path));
    EXPECT_EQ(sink_.Messages(), std::vector<std::string>{"Can't save " + path});
}

// The real file is checked against its README's figures and against a read of the dataset
// made here with the library directly.
TEST_F(_4SightFileTest, OpensTheRealMeasurementFile) {
    std::string path = test::SamplesDir() + "/m4-4sight-h5/img_0046.h5";
    Surface s;
    ASSERT_TRUE(Load(path, s));
    // 496 columns and 500 rows.
    ASSERT_EQ(s.GetSize(), (GridSize{496, 500}));
    // README figures (waves): 182,343 valid, min 0.43066406, max 1.7626952, mean 1.1070441,
    // standard deviation 0.3207359 (computed there in single precision).
    const Stats& st = s.GetStats();
    EXPECT_EQ(st.count, 182343);
    EXPECT_NEAR(st.min, 0.43066406, 5e-9);
    EXPECT_NEAR(st.max, 1.7626952, 5e-8);
    EXPECT_NEAR(st.Mean(), 1.1070441, 1e-6);
    EXPECT_NEAR(st.Rms(), 0.3207359, 1e-6);

    // A direct, row-major read of the same dataset: 500 rows of 496.
    std::vector<float> raw(500 * 496);
    hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    hid_t data = H5Dopen2(file, "/measurement0/genraw/data", H5P_DEFAULT);
    H5Dread(data, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, raw.data());
    H5Dclose(data);
    H5Fclose(file);
    double sum = 0, sumSquares = 0;
    int valid = 0;
    for (float v : raw) {
        // FLT_MAX marks missing pixels, so they are left out of the count and the sums.
        if (v == FLT_MAX) continue;
        sum += v;
        sumSquares += static_cast<double>(v) * v;
        ++valid;
    }
    EXPECT_EQ(valid, st.count);
    EXPECT_NEAR(st.Mean(), sum / valid, 1e-12);
    // Rms is compared with the population standard deviation, sqrt(E[v²] − mean²), so it measures
    // spread about the mean.
    EXPECT_NEAR(st.Rms(), std::sqrt(sumSquares / valid - (sum / valid) * (sum / valid)), 1e-9);
    for (int k = 0; k < 60; ++k) {
        // 60 scattered positions. k = 0 gives row 0, column 17, and k = 1 gives row 53, column
        // 106.
        int r = (k * 53) % 500, c = (k * 89 + 17) % 496;
        float v = raw[static_cast<size_t>(r) * 496 + c];
        if (v == FLT_MAX) {
            EXPECT_TRUE(s.IsInvalid(r, c));
        } else {
            // Loaded heights must equal the stored floats exactly, not just closely.
            EXPECT_EQ(s.Get(r, c), v);
        }
    }
    // "632.79998799999998000000 nm": a wave is 632.799988e-6 mm.
    EXPECT_DOUBLE_EQ(s.GetTransform1D().intrinsicScale, 1e6 / 632.79998799999998);
    // "0.00711100000000000010 mm", read whole: 7.111 µm pixels (cut to 24 bytes it would read
    // as metres).
    const Transform2D& t = s.GetTransform2D();
    // Both sizes are the double nearest to the stored 20-decimal text, since the aspect is 1.
    EXPECT_DOUBLE_EQ(t.PixelWidth(), 0.0071110000000000001);
    EXPECT_DOUBLE_EQ(t.PixelHeight(), 0.0071110000000000001);
    EXPECT_EQ(t.intrinsicUnits, "mm");
    EXPECT_NE(s.GetNotes().find("\r\nmeasurement0 xpix: 0.00711100000000000010 mm"),
              std::string::npos);
    EXPECT_NE(s.GetNotes().find("\r\nmeasurement0 wavelength: 632.79998799999998000000 nm"),
              std::string::npos);
    // The wedge comes from the file; a file without it reads as 1.000000.
    EXPECT_NE(s.GetNotes().find("\r\nmeasurement0 wedge: 0.500000"), std::string::npos);
    // Entry 9 of the first measurement's options in the loaded template holds the fit string text.
    EXPECT_EQ(service_.Template().measurements.at(0).options[9], "calculate_all_seidels|zseidels");
}

}  // namespace
}  // namespace orvane
