// List documents: the entry rules, the text kept byte for byte, and the background loads of
// image lists with their completion notices.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/AppTestSupport.h"
#include "app/DataDoc.h"
#include "app/ImageListDoc.h"
#include "app/SurfaceListDoc.h"
#include "app/UiThread.h"
#include "operations/OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::AppFixture;
using test::TempDir;
using test::WriteFileBytes;

TEST(ListLines, OnlyLinesEndingInALineFeedCountAndAreTrimmed) {
    const std::vector<std::string> lines = ListLines("a.srf\r\n// b\n\n \t c.srf \r\nd.srf");
    EXPECT_EQ(lines, (std::vector<std::string>{"a.srf", "// b", "", "c.srf"}));
    EXPECT_TRUE(IsEntryLine("a.srf"));
    EXPECT_FALSE(IsEntryLine("// a.srf"));
    EXPECT_FALSE(IsEntryLine(""));
}

TEST(ResolveEntryPath, RelativeEntriesFollowTheListFolder) {
    struct Case {
        const char* line;
        const char* list;
        const char* path;
    } cases[] = {
        {"a.srf", "/lists/x.sls", "/lists/a.srf"},
        {"/data/c.srf", "/lists/x.sls", "/data/c.srf"},
        {"sub\\a.srf", "/lists/x.sls", "/lists/sub/a.srf"},  // written on another system
        {"\\data\\c.srf", "/lists/x.sls", "/data/c.srf"},
        {"C:/data/a.srf", "/lists/x.sls", "/lists/C:/data/a.srf"},  // not absolute here
        {"a.srf", "", "a.srf"},                                     // never saved
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveEntryPath(c.line, c.list), c.path) << c.line;
}

class SurfaceList : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "lists");
        std::filesystem::create_directories(dir.Path() / "data");
        Surface s = test::MakeSurface({{1, 2}, {3, 4}});
        for (const char* name : {"lists/a.srf", "lists/b.srf", "data/c.srf", "lists/d.srf"})
            ASSERT_TRUE(test::WriteDataFile(dir.File(name), s));
    }
    AppFixture f;
    TempDir dir;
};

TEST_F(SurfaceList, EntriesSkipCommentsBlankLinesMissingFilesAndAnUnfinishedLastLine) {
    const std::string text =
        "a.srf\r\n// b.srf\r\n\r\n  " + dir.File("data/c.srf") + "  \r\nmissing.srf\r\nd.srf";
    WriteFileBytes(dir.File("lists/x.sls"), text);
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("lists/x.sls")));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Entries(),
              (std::vector<std::string>{dir.File("lists/a.srf"), dir.File("data/c.srf")}));
    EXPECT_EQ(doc->ListText(), text);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "x.sls");
}

TEST_F(SurfaceList, SavingWritesTheTextExactlyAndSaveAsTakesTheNewPath) {
    const std::string text = "a.srf\r\n\xE9t\xE9.srf\n\n  // note\r\nb.srf";
    WriteFileBytes(dir.File("lists/x.sls"), text);
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("lists/x.sls")));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->AddFiles({dir.File("data/c.srf")}));
    EXPECT_EQ(doc->GetTitle(), "x.sls*");
    EXPECT_EQ(doc->Entries().back(), dir.File("data/c.srf"));
    f.dialogs.savePaths = {dir.File("lists/y.sls")};
    ASSERT_TRUE(doc->DoSave(""));
    EXPECT_EQ(test::ReadFileBytes(dir.File("lists/y.sls")), text + dir.File("data/c.srf") + "\r\n");
    EXPECT_EQ(test::ReadFileBytes(dir.File("lists/x.sls")), text);
    EXPECT_EQ(doc->GetPathName(), dir.File("lists/y.sls"));
    EXPECT_EQ(doc->GetTitle(), "y.sls");
    ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.saveRequests[0].filter,
              "Surface Lists (*.sls)|*.sls|All Files (*.*)|*.*||");
    EXPECT_EQ(f.dialogs.saveRequests[0].proposedName, dir.File("lists/x"));
}

TEST_F(SurfaceList, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    WriteFileBytes(dir.File("lists/x.sls"), "a.srf\n");
    WriteFileBytes(dir.File("lists/old.sls"), "keep me\n");
    auto* doc = f.app.OpenDocumentFile(dir.File("lists/x.sls"));
    ASSERT_NE(doc, nullptr);
    f.messages.Script({Answer::No});
    f.dialogs.savePaths = {dir.File("lists/old.sls")};
    EXPECT_FALSE(doc->DoSave(""));
    ASSERT_EQ(f.messages.Questions().size(), 1u);
    EXPECT_EQ(
        f.messages.Questions()[0].rfind(
            dir.File("lists/old.sls") + " already exists:\nSize: 8 bytes  Last Accessed: ", 0),
        0u);
    EXPECT_NE(f.messages.Questions()[0].find("\nDo you want to replace it?"), std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(dir.File("lists/old.sls")), "keep me\n");
    EXPECT_EQ(doc->GetPathName(), dir.File("lists/x.sls"));
}

TEST_F(SurfaceList, AFailedSaveKeepsTheDocumentModifiedUnderItsPath) {
    WriteFileBytes(dir.File("lists/x.sls"), "a.srf\n");
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("lists/x.sls")));
    ASSERT_NE(doc, nullptr);
    doc->SetListText("b.srf\n");
    EXPECT_FALSE(doc->DoSave(dir.File("no-such-folder/x.sls")));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), dir.File("lists/x.sls"));
    EXPECT_EQ(f.messages.Last(), "Can't save " + dir.File("no-such-folder/x.sls"));
}

TEST_F(SurfaceList, BinaryAndHugeFilesAreRefusedAsLists) {
    WriteFileBytes(dir.File("bin.sls"), std::string("a.srf\n\0\0\x01", 9));
    EXPECT_EQ(f.app.OpenDocumentFile(dir.File("bin.sls")), nullptr);
    EXPECT_EQ(f.messages.Last(), dir.File("bin.sls") + " is not a list of files.");
    std::filesystem::resize_file(dir.File("lists/a.srf"), kMaxListFileBytes + 1);
    std::filesystem::rename(dir.File("lists/a.srf"), dir.File("huge.sls"));
    EXPECT_EQ(f.app.OpenDocumentFile(dir.File("huge.sls")), nullptr);
    EXPECT_EQ(f.messages.Last(), dir.File("huge.sls") + " is too large for a list of files.");
    EXPECT_TRUE(f.app.Documents().empty());
}

TEST_F(SurfaceList, ANeverSavedListTakesEntriesAsTheyStand) {
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.NewDocument(DocumentKind::SurfaceList));
    ASSERT_NE(doc, nullptr);
    test::RecordingView view(*doc);
    doc->SetListText(dir.File("lists/a.srf") + "\nlists/b.srf\n");
    EXPECT_EQ(doc->Entries(), std::vector<std::string>{dir.File("lists/a.srf")});
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SurfaceList, ADoubleClickedLineOpensItsFileAsItsKindOfDocument) {
    WriteFileBytes(dir.File("lists/x.sls"), "a.srf\n");
    WriteFileBytes(dir.File("lists/inner.sls"), "b.srf\n");
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("lists/x.sls")));
    ASSERT_NE(doc, nullptr);
    CDocument* surface = doc->OpenEntryLine("  a.srf");
    EXPECT_NE(dynamic_cast<CDataDoc<Surface>*>(surface), nullptr);
    EXPECT_NE(dynamic_cast<CSurfaceListDoc*>(doc->OpenEntryLine("inner.sls\r")), nullptr);
    EXPECT_EQ(doc->OpenEntryLine("// a.srf"), nullptr);
    EXPECT_EQ(doc->OpenEntryLine("gone.srf"), nullptr);
    EXPECT_EQ(f.messages.Last(), dir.File("lists/gone.srf") + " was not found.");
    EXPECT_EQ(f.app.Documents().size(), 3u);
}

// Image lists: real threads loading real files.
class ImageList : public ::testing::Test {
protected:
    void SetUp() override {
        RunPendingUiTasks();  // nothing left over from another test
        for (int i = 0; i < 4; ++i) {
            Image image = test::MakeGreyImage(64 + i, 48, [i](int r, int c) { return r + c + i; });
            ASSERT_TRUE(test::WriteDataFile(dir.File("f" + std::to_string(i) + ".bmp"), image));
        }
    }
    CImageListDoc* Open(const std::string& text) {
        WriteFileBytes(dir.File("x.ils"), text);
        return dynamic_cast<CImageListDoc*>(f.app.OpenDocumentFile(dir.File("x.ils")));
    }
    AppFixture f;
    TempDir dir;
};

TEST_F(ImageList, EveryEntryLoadsInTheBackgroundAndTellsItsViews) {
    CImageListDoc* doc = Open("f0.bmp\nf1.bmp\nmissing.bmp\nf3.bmp\nnotes.txt\n");
    ASSERT_NE(doc, nullptr);
    test::RecordingView view(*doc);
    ASSERT_EQ(doc->Entries().size(), 5u);  // missing files are entries of an image list
    doc->WaitForLoaders();
    RunPendingUiTasks();
    std::vector<int> hints = view.hints;
    std::sort(hints.begin(), hints.end());
    EXPECT_EQ(hints, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(doc->LoadedImageCount(), 3);
    ASSERT_NE(doc->LoadedImage(1), nullptr);
    EXPECT_EQ(doc->LoadedImage(1)->GetSize().width, 65);
    EXPECT_EQ(doc->LoadedImage(2), nullptr);
    f.messages.Clear();
    EXPECT_FALSE(doc->AllImagesLoaded());
    EXPECT_EQ(f.messages.Messages(),
              std::vector<std::string>{dir.File("missing.bmp") + " could not be loaded\r\n" +
                                       dir.File("notes.txt") + " could not be loaded\r\n"});
    // The loader itself reports nothing.
    EXPECT_EQ(f.messages.Messages().size(), 1u);
}

TEST_F(ImageList, AnEditDiscardsEveryImageUntilTheReload) {
    CImageListDoc* doc = Open("f0.bmp\nf1.bmp\n");
    ASSERT_NE(doc, nullptr);
    doc->WaitForLoaders();
    EXPECT_EQ(doc->LoadedImageCount(), 2);
    doc->SetListText("f0.bmp\nf1.bmp\nf2.bmp\n");
    EXPECT_EQ(doc->LoadedImageCount(), 0);
    EXPECT_TRUE(doc->IsModified());
    // A command run before the reload reports every entry.
    EXPECT_FALSE(doc->AllImagesLoaded());
    const std::string report = f.messages.Last();
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3);
    EXPECT_TRUE(doc->ReloadIfPending(nullptr));
    EXPECT_FALSE(doc->ReloadIfPending(nullptr));
    doc->WaitForLoaders();
    EXPECT_TRUE(doc->AllImagesLoaded());
    ASSERT_TRUE(doc->AddFiles({dir.File("f3.bmp")}));
    EXPECT_EQ(doc->ListText(), "f0.bmp\nf1.bmp\nf2.bmp\n" + dir.File("f3.bmp") + "\r\n");
    doc->WaitForLoaders();
    EXPECT_EQ(doc->LoadedImageCount(), 4);
}

TEST_F(ImageList, RealInterferogramsLoadInParallelAndSurviveAnEditMidLoad) {
    // The real frames, named by absolute paths and by a path relative to the list.
    const std::string frames = test::SamplesDir() + "/mlpeck-psi-frames";
    std::string text;
    for (int i = 5; i <= 16; ++i) text += frames + "/Image" + std::to_string(i) + ".jpg\n";
    std::filesystem::copy_file(frames + "/Image197.jpg", dir.File("tilt.jpg"));
    text += "tilt.jpg\n";
    CImageListDoc* doc = Open(text);
    ASSERT_NE(doc, nullptr);
    doc->SetListText(text);
    ASSERT_TRUE(doc->ReloadIfPending(nullptr));
    doc->WaitForLoaders();
    RunPendingUiTasks();
    ASSERT_TRUE(doc->AllImagesLoaded());
    ASSERT_EQ(doc->LoadedImageCount(), 13);
    for (const IImage* image : doc->LoadedImages()) {
        EXPECT_EQ(image->GetSize().width, 800);
        EXPECT_EQ(image->GetSize().height, 600);
    }
}

TEST_F(ImageList, EditingOrClosingWhileLoadsRunIsSafe) {
    // Larger frames, so that loads are still running when the edits come.
    std::string text;
    for (int i = 0; i < 12; ++i) {
        Image image = test::MakeGreyImage(1500, 1000, [i](int r, int c) { return (r ^ c) + i; });
        const std::string name = "big" + std::to_string(i) + ".bmp";
        ASSERT_TRUE(test::WriteDataFile(dir.File(name), image));
        text += name + "\n";
    }
    CImageListDoc* doc = Open(text);
    ASSERT_NE(doc, nullptr);
    {
        test::RecordingView view(*doc);
        for (int round = 0; round < 3; ++round) {
            doc->SetListText(text);  // stops the loaders mid-load
            doc->ReloadIfPending(&view);
        }
        RunPendingUiTasks();
        doc->WaitForLoaders();
        EXPECT_TRUE(doc->AllImagesLoaded());
        RunPendingUiTasks();
    }
    // Closing while loads run: the pending notices must not reach the closed document.
    doc->SetListText(text);
    doc->ReloadIfPending(nullptr);
    ASSERT_TRUE(f.app.CloseDocument(*doc, false));
    WaitForUiTasks(std::chrono::milliseconds(50));
    RunPendingUiTasks();
    EXPECT_TRUE(f.app.Documents().empty());
}

}  // namespace
}  // namespace orvane
