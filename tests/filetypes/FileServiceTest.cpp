// The file-service registry, extension rules, filters, safe saving and save adaptation.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/Surface.h"
#include "filetypes/FileService.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// Keeps the registry's order, which the filter strings below depend on.
FileServiceList SurfaceServices(const FileServiceRegistry& r) {
    return r.SelectServices([](const IFileService& s) { return s.IsSurfaceFormat(); });
}

TEST(FileServiceRegistryTest, HoldsTheNineServicesInTheirFixedOrder) {
    FileServiceRegistry registry;
    // Registering the standard set into an empty registry must give exactly these entries in this
    // order.
    RegisterStandardServices(registry);
    using enum PixelSizeSupport;
    struct Expected {
        const char* description;
        const char* filter;
        bool surface, coordinates, fiducials, notes;
        PixelSizeSupport pixelSize;
    } expected[] = {
        {"Surface File", "*.srf", true, true, true, true, None},
        {"ASCII Surface File", "*.saf", true, true, true, true, None},
        {"Opticode File", "*.map", true, false, true, true, None},
        {"CodeV INT File", "*.int", true, false, false, true, None},
        {"ZYGO File", "*.dat", true, false, true, true, SquareOnly},
        {"4Sight File", "*.h5", true, false, false, false, WidthAndHeight},
        {"EIF File", "*.eif", false, true, true, true, None},
        {"BMP Image File", "*.bmp", false, false, false, false, None},
        {"JPEG File", "*.jpg", false, false, false, false, None},
    };
    FileServiceList all = registry.All();
    // The count must match exactly, so any added or missing service fails here before the
    // per-entry checks.
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].description);
        EXPECT_EQ(all[i]->GetDescription(), expected[i].description);
        EXPECT_EQ(all[i]->GetFilter(), expected[i].filter);
        EXPECT_EQ(all[i]->IsSurfaceFormat(), expected[i].surface);
        // For the standard services "image" is exactly "not surface".
        EXPECT_EQ(all[i]->IsImageFormat(), !expected[i].surface);
        EXPECT_EQ(all[i]->SupportsCoordinateSystem(), expected[i].coordinates);
        EXPECT_EQ(all[i]->SupportsFiducials(), expected[i].fiducials);
        EXPECT_EQ(all[i]->SupportsNotes(), expected[i].notes);
        EXPECT_EQ(all[i]->SupportsPixelSize(), expected[i].pixelSize);
    }
}

TEST(FileServiceRegistryTest, BuildsTheDialogFilters) {
    FileServiceRegistry registry;
    RegisterStandardServices(registry);
    // In the open filter the label lists the patterns separated by "; " and the pattern list
    // repeats them with plain ";"; each part ends with "|".
    EXPECT_EQ(BuildOpenFilter(SurfaceServices(registry), "Surface Files"),
              "Surface Files (*.srf; *.saf; *.map; *.int; *.dat; *.h5)|"
              "*.srf;*.saf;*.map;*.int;*.dat;*.h5|");
    FileServiceList images =
        registry.SelectServices([](const IFileService& s) { return s.IsImageFormat(); });
    // The save filter has one entry per service, each of the form "description
    // (pattern)|pattern|".
    EXPECT_EQ(BuildSaveFilter(images),
              "EIF File (*.eif)|*.eif|BMP Image File (*.bmp)|*.bmp|JPEG File (*.jpg)|*.jpg|");
    FileServiceList fiducialSurfaces = registry.SelectServices(
        [](const IFileService& s) { return s.IsSurfaceFormat() && s.SupportsFiducials(); });
    // Only the four surface formats that support fiducials appear, still in registry order.
    EXPECT_EQ(BuildOpenFilter(fiducialSurfaces, "F"),
              "F (*.srf; *.saf; *.map; *.dat)|*.srf;*.saf;*.map;*.dat|");
}

TEST(FileServiceRegistryTest, ExtensionIsTheTextAfterTheLastDotAnywhere) {
    struct Case {
        const char* path;
        const char* ext;
    } cases[] = {{"scan.srf", "srf"},       {"C:\\data.old\\scan", "old\\scan"},
                 {"/a/b.c/d.tar.gz", "gz"}, {"noext", ""},
                 {"trailing.", ""},         {".hidden", "hidden"}};
    // The extension is taken after the last dot in the whole string, even inside a folder name:
    // "C:\data.old\scan" gives "old\scan". A final dot gives "", and a leading dot counts as well.
    for (const Case& c : cases) EXPECT_EQ(ExtensionOf(c.path), c.ext) << c.path;
}

TEST(FileServiceRegistryTest, ChoosesServicesByExtensionIgnoringCase) {
    FileServiceRegistry registry;
    RegisterStandardServices(registry);
    FileServiceList surfaces = SurfaceServices(registry);
    // Upper case still finds the "*.srf" service.
    IFileService* srf = FindServiceByExtension(surfaces, "SRF");
    ASSERT_NE(srf, nullptr);
    EXPECT_EQ(srf->GetFilter(), "*.srf");
    // A pattern like "*.dat" is accepted as well as a bare extension.
    EXPECT_EQ(FindServiceByExtension(surfaces, "*.dat")->GetDescription(), "ZYGO File");
    // An image extension finds nothing among the surface services and gives null.
    EXPECT_EQ(FindServiceByExtension(surfaces, "jpg"), nullptr);
    // MatchesExtension takes a whole file name and compares its extension without regard to case.
    EXPECT_TRUE(srf->MatchesExtension("SCAN.SRF"));
    EXPECT_FALSE(srf->MatchesExtension("scan.saf"));

    // A known extension gives its service, in any case.
    EXPECT_EQ(ServiceForPath(surfaces, "SCAN.SRF", " is not a valid surface file extension"), srf);
    // No extension at all gives null, not an exception.
    EXPECT_EQ(ServiceForPath(surfaces, "scan", " is not a valid surface file extension"), nullptr);
    try {
        // An extension that no service in the list accepts throws.
        ServiceForPath(surfaces, "x.JPG", " is not a valid surface file extension");
        FAIL() << "no exception";
    } catch (const CFileTypeException& e) {
        // The message is the extension in lower case, even though the path had "JPG", followed by
        // the given suffix.
        EXPECT_STREQ(e.what(), "jpg is not a valid surface file extension");
    }
    // The dot in the folder name yields the extension "old\scan", which matches no service, so
    // this path throws rather than returning null.
    EXPECT_THROW(ServiceForPath(surfaces, "C:\\data.old\\scan", " is not valid"),
                 CFileTypeException);
}

// A surface service that writes a given number of bytes into its output and then fails or
// succeeds, like a real writer running out of disk or finishing.
class ScriptedService : public IFileService {
public:
    // The descriptive answers are fixed; only the capabilities below can be changed per test.
    std::string GetDescription() const override { return "Scripted"; }
    std::string GetFilter() const override { return "*.tst"; }
    bool SupportsCoordinateSystem() const override { return coordinates; }
    bool SupportsFiducials() const override { return fiducials; }
    bool SupportsNotes() const override { return notes; }
    PixelSizeSupport SupportsPixelSize() const override { return pixelSize; }
    bool IsSurfaceFormat() const override { return true; }
    bool IsImageFormat() const override { return false; }
    bool Serialize(ICoordinateData&, const FileRef& file, SerializeMode mode,
                   ILongOperation&) override {
        // Loading does nothing and succeeds, so load tests see only what the loader checks before
        // calling the format.
        if (mode == SerializeMode::Load) return true;
        // Records where the format was told to write, so tests can check that it was not the
        // target path itself.
        seenIoPath = file.Io();
        // Writes to the I/O path, as a format does; the target path is used only in the message
        // and the hook.
        std::ofstream out(file.Io(), std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        // Reports a failure with the target path, as a real writer would.
        if (!succeed) ShowMessage("Can't save " + file.path);
        // Runs after the file is written but before Serialize returns, that is, before the store
        // step finishes.
        if (afterWrite) afterWrite(file.path);
        return succeed;
    }

    // Written on each store; the save tests check whether it reached the target.
    std::string content = "new contents";
    // When false, the store writes its content and then reports a failure.
    bool succeed = true;
    std::function<void(const std::string&)> afterWrite;  // what befalls the target meanwhile
    bool coordinates = true, fiducials = true, notes = true;
    PixelSizeSupport pixelSize = PixelSizeSupport::None;
    // Empty until a store reaches this service.
    std::string seenIoPath;
};

TEST(SafeSaveTest, ASuccessfulSaveReplacesTheFileAndLeavesNoTemporaryBehind) {
    // The target already exists, so the old bytes must be replaced, not appended to.
    TempDir dir;
    std::string path = dir.File("scan.tst");
    WriteFileBytes(path, "old contents");
    ScriptedService service;
    Surface surface;
    NullLongOperation op;
    ASSERT_TRUE(StoreThroughService(service, surface, path, op));
    EXPECT_EQ(ReadFileBytes(path), "new contents");
    // The format wrote somewhere other than the target.
    EXPECT_NE(service.seenIoPath, path);
    // The temporary lies in the target's own folder.
    EXPECT_EQ(std::filesystem::path(service.seenIoPath).parent_path(), dir.Path());
    // No temporary file remains next to the target after success.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"scan.tst"}));
}

TEST(SafeSaveTest, AWriteFailingHalfwayLeavesTheOldFileExactlyAsItWas) {
    // The write fails halfway: "half" is written and then a failure is reported.
    TempDir dir;
    std::string path = dir.File("scan.tst");
    WriteFileBytes(path, "the user's measured data");
    ScriptedService service;
    service.content = "half";
    service.succeed = false;
    RecordingMessageSink sink;
    Surface surface;
    NullLongOperation op;
    EXPECT_FALSE(StoreThroughService(service, surface, path, op));
    // The target still holds its old bytes, because the partial output went to the temporary only.
    EXPECT_EQ(ReadFileBytes(path), "the user's measured data");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"scan.tst"}));
    // Only the format's own message appears; the store adds none of its own for this failure.
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"Can't save " + path}));
}

TEST(SafeSaveTest, ASaveIntoAMissingFolderFailsWithAMessage) {
    TempDir dir;
    ScriptedService service;
    RecordingMessageSink sink;
    Surface surface;
    NullLongOperation op;
    // The folder named in the path does not exist.
    std::string path = dir.File("missing/scan.tst");
    EXPECT_FALSE(StoreThroughService(service, surface, path, op));
    // Only the last message is checked here.
    EXPECT_EQ(sink.Last(), "Can't save " + path);
}

TEST(SafeSaveTest, AReadOnlyTargetIsRefusedWithAMessageBeforeTheFormatWrites) {
    TempDir dir;
    const std::string path = dir.File("scan.tst");
    WriteFileBytes(path, "the user's measured data");
    // The target is made read-only before the save.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ScriptedService service;
    RecordingMessageSink sink;
    Surface surface;
    NullLongOperation op;
    EXPECT_FALSE(StoreThroughService(service, surface, path, op));
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"Can't save " + path}));
    // The format was never called, so nothing was written anywhere.
    EXPECT_TRUE(service.seenIoPath.empty());
    EXPECT_EQ(ReadFileBytes(path), "the user's measured data");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"scan.tst"}));
}

// The replacement fails after the format wrote everything: the target turned into a folder in
// the meantime, over which no file is ever renamed (see SafeFileTest).
TEST(SafeSaveTest, AReplacementThatFailsAfterTheWriteSaysSoOnce) {
    // The target exists with old contents and is then swapped for a folder while the save runs.
    TempDir dir;
    const std::string path = dir.File("scan.tst");
    WriteFileBytes(path, "old contents");
    ScriptedService service;
    // Runs after the format has written its temporary: the target file is deleted and a folder of
    // the same name is made in its place.
    service.afterWrite = [](const std::string& target) {
        std::filesystem::remove(target);
        std::filesystem::create_directory(target);
    };
    RecordingMessageSink sink;
    Surface surface;
    NullLongOperation op;
    // The format succeeded, yet the save fails, because the temporary cannot take the folder's
    // place.
    EXPECT_FALSE(StoreThroughService(service, surface, path, op));
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"Can't save " + path}));
    // Only the folder named like the target remains; the temporary is gone.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"scan.tst"}));
}

TEST(LoadTest, AnEmptyFileIsRefusedBeforeTheFormatSeesIt) {
    // A file of zero bytes.
    TempDir dir;
    std::string path = dir.File("empty.tst");
    WriteFileBytes(path, "");
    ScriptedService service;
    RecordingMessageSink sink;
    Surface surface;
    NullLongOperation op;
    EXPECT_FALSE(LoadThroughService(service, surface, path, op));
    // The format's Load would succeed, so this message and the false result come from the check
    // made before it.
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"File is empty."}));
}

TEST(SaveAdaptationTest, FormatsWithoutACoordinateSystemGetThePlainForms) {
    // A format that keeps no coordinate system, fiducials or notes.
    ScriptedService service;
    service.coordinates = false;
    service.fiducials = false;
    service.notes = false;
    Surface surface(2, 2);
    surface.SetNotes("notes");
    surface.CoordinateData().AddGroup({{1, 1}}, {"A", false});
    surface.GetTransform2D().Scale(0.5, 0.5);
    surface.GetTransform1D().SetIntrinsic(3.0, "nm");
    surface.Set(1, 1, 7.0);

    // The question names the format and adds one sentence for each thing the format drops.
    std::string question = GeneralSystemQuestion(service, surface);
    EXPECT_EQ(question,
              "Warning: The Scripted format does not support a general coordinate system. The "
              "current coordinate system will not be saved. Do you want to resample the data to "
              "square pixels before storing?\nFiducials will also be removed.\nNotes will also be "
              "removed.");
    // Drops what the format cannot hold and changes the coordinate system into the plain form.
    AdaptForService(service, surface);
    EXPECT_TRUE(surface.GetFiducialGroups().empty());
    EXPECT_TRUE(surface.GetFiducialLabels().empty());
    EXPECT_EQ(surface.GetNotes(), "");
    // The 1D scale of 3 is kept, but its units become "mm" shown as micron with factor 1000, not
    // the "nm" that was set.
    const Transform1D& h = surface.GetTransform1D();
    EXPECT_EQ(h.intrinsicScale, 3.0);
    EXPECT_EQ(h.intrinsicUnits, "mm");
    EXPECT_EQ(h.interpretScale, 1000.0);
    EXPECT_EQ(h.interpUnits, "micron");
    const Transform2D& t = surface.GetTransform2D();
    // The grid becomes one unit per pixel with y flipped, so the 0.5 scale set above is gone.
    EXPECT_EQ(t.a, (std::array<double, 6>{1, 0, 0, 0, -1, 0}));
    // With a[4] = -1, the point (2, -3) maps to pixel (2, 3).
    EXPECT_EQ(t.ToPixel({2, -3}), (XYPoint{2, 3}));
    EXPECT_EQ(t.intrinsicUnits, "pixel width");
    EXPECT_EQ(t.xUnits, "pixel width");
    EXPECT_EQ(surface.Get(1, 1), 7.0);
    // The adapted system is plain: saving again asks nothing.
    EXPECT_EQ(GeneralSystemQuestion(service, surface), "");
}

TEST(SaveAdaptationTest, KeepsWhatTheFormatKeeps) {
    // Only the coordinate system is unsupported here; fiducials and notes are supported.
    ScriptedService service;
    service.coordinates = false;
    Surface surface(1, 1);
    surface.SetNotes("kept");
    surface.CoordinateData().AddGroup({{0, 0}}, {"A", true});
    AdaptForService(service, surface);
    EXPECT_EQ(surface.GetNotes(), "kept");
    EXPECT_EQ(surface.GetFiducialGroups().size(), 1u);

    // Default capabilities, including a general coordinate system.
    ScriptedService full;
    Surface general(1, 1);
    general.GetTransform2D().Rotate(0.3);
    // A rotated system needs no question where the format keeps a general system.
    EXPECT_EQ(GeneralSystemQuestion(full, general), "");
    Transform2D before = general.GetTransform2D();
    AdaptForService(full, general);
    // Adaptation leaves such a system unchanged.
    EXPECT_EQ(general.GetTransform2D(), before);
}

// Formats that keep a pixel size keep it through the adaptation, in "mm" shown in "m" as their
// readers give it, and the "Resample?" question ends by saying what becomes of it.
TEST(SaveAdaptationTest, KeepsThePixelSizeWhereTheFormatCan) {
    using enum PixelSizeSupport;
    // The base warning, used alone when no pixel size is kept and nothing else is removed.
    const std::string asked =
        "Warning: The Scripted format does not support a general coordinate system. The current "
        "coordinate system will not be saved. Do you want to resample the data to square pixels "
        "before storing?";
    const std::string kept = asked + "\nThe pixel size will be kept.";
    // A rectangular pixel in a square-only format loses its size; the question says so in place of
    // "kept".
    const std::string squareOnly =
        asked + "\nThe Scripted format keeps only square pixels: the pixel size will not be saved.";
    // Worked numbers: 1.5 micron gives 0.0015 mm, and 0.01 in gives 0.254 mm (0.01 × 25.4). Kept
    // sizes always come out with a[4] negative (y up) whatever sign they had. The "plain square
    // micron" case asks nothing even with an offset of 3, yet after adaptation the offsets are
    // zero. Rotated, pixel-unit, unknown-unit and no-pixel-size cases get the base warning and a
    // plain pixel grid.
    struct Case {
        const char* name;
        PixelSizeSupport support;
        const char* unit;
        std::array<double, 6> a;
        std::string question;
        double width, height;  // kept, in mm; 0 when the grid becomes "pixel width"
    } cases[] = {
        {"rectangular, y up",
         WidthAndHeight,
         "mm",
         {0.002, 0, 5, 0, -0.003, 7},
         kept,
         0.002,
         0.003},
        {"square micron, y down",
         WidthAndHeight,
         "micron",
         {1.5, 0, 0, 0, 1.5, 0},
         kept,
         0.0015,
         0.0015},
        {"square inch, x flipped",
         SquareOnly,
         "in",
         {-0.01, 0, 0, 0, -0.01, 0},
         kept,
         0.254,
         0.254},
        {"plain square micron", SquareOnly, "micron", {7.4, 0, 3, 0, -7.4, 0}, "", 0.0074, 0.0074},
        {"rectangular in a square-only format",
         SquareOnly,
         "mm",
         {0.002, 0, 0, 0, -0.003, 0},
         squareOnly,
         0,
         0},
        {"rotated", WidthAndHeight, "mm", {0.0016, -0.0012, 0, 0.0012, 0.0016, 0}, asked, 0, 0},
        {"pixel units", WidthAndHeight, "pixel width", {1, 0, 0, 0, 2, 0}, asked, 0, 0},
        {"unknown unit", WidthAndHeight, "furlong", {1, 0, 0, 0, 1, 0}, asked, 0, 0},
        {"format without a pixel size", None, "mm", {0.002, 0, 0, 0, -0.003, 0}, asked, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedService service;
        service.coordinates = false;
        // Only the pixel size support varies between cases.
        service.pixelSize = c.support;
        Surface surface(2, 3);
        Transform2D& t = surface.GetTransform2D();
        t.intrinsicUnits = c.unit;
        // Set before `a`, so the adapted display scale of "m" and 0.001 below replaces this micron
        // interpretation.
        t.SetXInterpretation(1000.0, "micron");
        t.a = c.a;
        // `a` was assigned directly, so the inverse is recomputed to match before the transform is
        // used.
        t.UpdateInverse();
        // The question is asked about the system before adaptation.
        EXPECT_EQ(GeneralSystemQuestion(service, surface), c.question);

        AdaptForService(service, surface);
        const Transform2D& adapted = surface.GetTransform2D();
        // A positive width in a case means the pixel size survives in mm.
        if (c.width > 0) {
            EXPECT_EQ(adapted.intrinsicUnits, "mm");
            EXPECT_EQ(adapted.xUnits, "m");
            EXPECT_EQ(adapted.yUnits, "m");
            EXPECT_EQ(adapted.xScale, 0.001);
            EXPECT_EQ(adapted.yScale, 0.001);
            // Double comparison with a tolerance, because unit conversions such as 1.5 × 0.001
            // need not be exact.
            EXPECT_DOUBLE_EQ(adapted.a[0], c.width);
            // The height is stored with y pointing up, as a negative a[4].
            EXPECT_DOUBLE_EQ(adapted.a[4], -c.height);
            // The origin's offset is dropped: pixel (0, 0) maps to intrinsic (0, 0).
            EXPECT_EQ(adapted.ToIntrinsic({0, 0}), (XYPoint{0, 0}));
            EXPECT_FALSE(adapted.IsRotated());
        } else {
            // Otherwise the grid falls back to plain pixel units, the same form as in the first
            // adaptation test.
            EXPECT_EQ(adapted.intrinsicUnits, "pixel width");
            EXPECT_EQ(adapted.xUnits, "pixel width");
            EXPECT_EQ(adapted.a, (std::array<double, 6>{1, 0, 0, 0, -1, 0}));
        }
        // A second save keeps what the first one kept.
        Transform2D once = adapted;
        // A second adaptation must change nothing, so that saving twice gives the same file.
        AdaptForService(service, surface);
        EXPECT_EQ(surface.GetTransform2D(), once);
    }

    // The sentence about the pixel size comes last, after the lines about what is removed.
    ScriptedService bare;
    // Removes everything the format cannot keep, so every extra sentence appears in the question.
    bare.coordinates = bare.fiducials = bare.notes = false;
    bare.pixelSize = WidthAndHeight;
    Surface surface(1, 1);
    surface.GetTransform2D().intrinsicUnits = "mm";
    // Pixels 0.01 by 0.02 mm are rectangular, which a width-and-height format keeps.
    surface.GetTransform2D().Scale(0.01, 0.02);
    // The order is: warning, fiducials, notes, then pixel size.
    EXPECT_EQ(GeneralSystemQuestion(bare, surface),
              asked +
                  "\nFiducials will also be removed.\nNotes will also be removed.\nThe pixel size "
                  "will be kept.");
}

}  // namespace
}  // namespace orvane
