// The file-service registry, extension rules, filters, safe saving and save adaptation.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/Surface.h"
#include "filetypes/FileService.h"
#include "platform/Messages.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

FileServiceList SurfaceServices(const FileServiceRegistry& r) {
    return r.SelectServices([](const IFileService& s) { return s.IsSurfaceFormat(); });
}

TEST(FileServiceRegistryTest, HoldsTheNineServicesInTheirFixedOrder) {
    FileServiceRegistry registry;
    RegisterStandardServices(registry);
    struct Expected {
        const char* description;
        const char* filter;
        bool surface, coordinates, fiducials, notes;
    } expected[] = {
        {"Surface File", "*.srf", true, true, true, true},
        {"ASCII Surface File", "*.saf", true, true, true, true},
        {"Opticode File", "*.map", true, false, true, true},
        {"CodeV INT File", "*.int", true, false, false, true},
        {"ZYGO File", "*.dat", true, false, true, true},
        {"4Sight File", "*.h5", true, false, false, false},
        {"EIF File", "*.eif", false, true, true, true},
        {"BMP Image File", "*.bmp", false, false, false, false},
        {"JPEG File", "*.jpg", false, false, false, false},
    };
    FileServiceList all = registry.All();
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].description);
        EXPECT_EQ(all[i]->GetDescription(), expected[i].description);
        EXPECT_EQ(all[i]->GetFilter(), expected[i].filter);
        EXPECT_EQ(all[i]->IsSurfaceFormat(), expected[i].surface);
        EXPECT_EQ(all[i]->IsImageFormat(), !expected[i].surface);
        EXPECT_EQ(all[i]->SupportsCoordinateSystem(), expected[i].coordinates);
        EXPECT_EQ(all[i]->SupportsFiducials(), expected[i].fiducials);
        EXPECT_EQ(all[i]->SupportsNotes(), expected[i].notes);
    }
}

TEST(FileServiceRegistryTest, BuildsTheDialogFilters) {
    FileServiceRegistry registry;
    RegisterStandardServices(registry);
    EXPECT_EQ(BuildOpenFilter(SurfaceServices(registry), "Surface Files"),
              "Surface Files (*.srf; *.saf; *.map; *.int; *.dat; *.h5)|"
              "*.srf;*.saf;*.map;*.int;*.dat;*.h5|");
    FileServiceList images =
        registry.SelectServices([](const IFileService& s) { return s.IsImageFormat(); });
    EXPECT_EQ(BuildSaveFilter(images),
              "EIF File (*.eif)|*.eif|BMP Image File (*.bmp)|*.bmp|JPEG File (*.jpg)|*.jpg|");
    FileServiceList fiducialSurfaces = registry.SelectServices(
        [](const IFileService& s) { return s.IsSurfaceFormat() && s.SupportsFiducials(); });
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
    for (const Case& c : cases) EXPECT_EQ(ExtensionOf(c.path), c.ext) << c.path;
}

TEST(FileServiceRegistryTest, ChoosesServicesByExtensionIgnoringCase) {
    FileServiceRegistry registry;
    RegisterStandardServices(registry);
    FileServiceList surfaces = SurfaceServices(registry);
    IFileService* srf = FindServiceByExtension(surfaces, "SRF");
    ASSERT_NE(srf, nullptr);
    EXPECT_EQ(srf->GetFilter(), "*.srf");
    EXPECT_EQ(FindServiceByExtension(surfaces, "*.dat")->GetDescription(), "ZYGO File");
    EXPECT_EQ(FindServiceByExtension(surfaces, "jpg"), nullptr);
    EXPECT_TRUE(srf->MatchesExtension("SCAN.SRF"));
    EXPECT_FALSE(srf->MatchesExtension("scan.saf"));

    EXPECT_EQ(ServiceForPath(surfaces, "SCAN.SRF", " is not a valid surface file extension"), srf);
    EXPECT_EQ(ServiceForPath(surfaces, "scan", " is not a valid surface file extension"), nullptr);
    try {
        ServiceForPath(surfaces, "x.JPG", " is not a valid surface file extension");
        FAIL() << "no exception";
    } catch (const CFileTypeException& e) {
        EXPECT_STREQ(e.what(), "jpg is not a valid surface file extension");
    }
    EXPECT_THROW(ServiceForPath(surfaces, "C:\\data.old\\scan", " is not valid"),
                 CFileTypeException);
}

// A surface service that writes a given number of bytes into its output and then fails or
// succeeds, like a real writer running out of disk or finishing.
class ScriptedService : public IFileService {
public:
    std::string GetDescription() const override { return "Scripted"; }
    std::string GetFilter() const override { return "*.tst"; }
    bool SupportsCoordinateSystem() const override { return coordinates; }
    bool SupportsFiducials() const override { return fiducials; }
    bool SupportsNotes() const override { return notes; }
    bool IsSurfaceFormat() const override { return true; }
    bool IsImageFormat() const override { return false; }
    bool Serialize(ICoordinateData&, const FileRef& file, SerializeMode mode,
                   ILongOperation&) override {
        if (mode == SerializeMode::Load) return true;
        seenIoPath = file.Io();
        std::ofstream out(file.Io(), std::ios::binary | std::ios::trunc);
        out << content;
        out.close();
        if (!succeed) ShowMessage("Can't save " + file.path);
        return succeed;
    }

    std::string content = "new contents";
    bool succeed = true;
    bool coordinates = true, fiducials = true, notes = true;
    std::string seenIoPath;
};

TEST(SafeSaveTest, ASuccessfulSaveReplacesTheFileAndLeavesNoTemporaryBehind) {
    TempDir dir;
    std::string path = dir.File("scan.tst");
    WriteFileBytes(path, "old contents");
    ScriptedService service;
    Surface surface;
    NullLongOperation op;
    ASSERT_TRUE(StoreThroughService(service, surface, path, op));
    EXPECT_EQ(ReadFileBytes(path), "new contents");
    EXPECT_NE(service.seenIoPath, path);
    EXPECT_EQ(std::filesystem::path(service.seenIoPath).parent_path(), dir.Path());
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"scan.tst"}));
}

TEST(SafeSaveTest, AWriteFailingHalfwayLeavesTheOldFileExactlyAsItWas) {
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
    EXPECT_EQ(ReadFileBytes(path), "the user's measured data");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"scan.tst"}));
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"Can't save " + path}));
}

TEST(SafeSaveTest, ASaveIntoAMissingFolderFailsWithAMessage) {
    TempDir dir;
    ScriptedService service;
    RecordingMessageSink sink;
    Surface surface;
    NullLongOperation op;
    std::string path = dir.File("missing/scan.tst");
    EXPECT_FALSE(StoreThroughService(service, surface, path, op));
    EXPECT_EQ(sink.Last(), "Can't save " + path);
}

TEST(LoadTest, AnEmptyFileIsRefusedBeforeTheFormatSeesIt) {
    TempDir dir;
    std::string path = dir.File("empty.tst");
    WriteFileBytes(path, "");
    ScriptedService service;
    RecordingMessageSink sink;
    Surface surface;
    NullLongOperation op;
    EXPECT_FALSE(LoadThroughService(service, surface, path, op));
    EXPECT_EQ(sink.Messages(), (std::vector<std::string>{"File is empty."}));
}

TEST(SaveAdaptationTest, FormatsWithoutACoordinateSystemGetThePlainForms) {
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

    std::string question = GeneralSystemQuestion(service, surface);
    EXPECT_EQ(question,
              "Warning: The Scripted format does not support a general coordinate system. The "
              "current coordinate system will not be saved. Do you want to resample the data to "
              "square pixels before storing?\nFiducials will also be removed.\nNotes will also be "
              "removed.");
    AdaptForService(service, surface);
    EXPECT_TRUE(surface.GetFiducialGroups().empty());
    EXPECT_TRUE(surface.GetFiducialLabels().empty());
    EXPECT_EQ(surface.GetNotes(), "");
    const Transform1D& h = surface.GetTransform1D();
    EXPECT_EQ(h.intrinsicScale, 3.0);
    EXPECT_EQ(h.intrinsicUnits, "mm");
    EXPECT_EQ(h.interpretScale, 1000.0);
    EXPECT_EQ(h.interpUnits, "micron");
    const Transform2D& t = surface.GetTransform2D();
    EXPECT_EQ(t.a, (std::array<double, 6>{1, 0, 0, 0, -1, 0}));
    EXPECT_EQ(t.ToPixel({2, -3}), (XYPoint{2, 3}));
    EXPECT_EQ(t.intrinsicUnits, "pixel width");
    EXPECT_EQ(t.xUnits, "pixel width");
    EXPECT_EQ(surface.Get(1, 1), 7.0);
    // The adapted system is plain: saving again asks nothing.
    EXPECT_EQ(GeneralSystemQuestion(service, surface), "");
}

TEST(SaveAdaptationTest, KeepsWhatTheFormatKeeps) {
    ScriptedService service;
    service.coordinates = false;
    Surface surface(1, 1);
    surface.SetNotes("kept");
    surface.CoordinateData().AddGroup({{0, 0}}, {"A", true});
    AdaptForService(service, surface);
    EXPECT_EQ(surface.GetNotes(), "kept");
    EXPECT_EQ(surface.GetFiducialGroups().size(), 1u);

    ScriptedService full;
    Surface general(1, 1);
    general.GetTransform2D().Rotate(0.3);
    EXPECT_EQ(GeneralSystemQuestion(full, general), "");
    Transform2D before = general.GetTransform2D();
    AdaptForService(full, general);
    EXPECT_EQ(general.GetTransform2D(), before);
}

}  // namespace
}  // namespace orvane
