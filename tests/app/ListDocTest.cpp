// List documents: the entry rules, the text kept byte for byte, and the background loads of
// image lists with their completion notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/AppTestSupport.h"
#include "app/DataDoc.h"
#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/SurfaceListDoc.h"
#include "app/UiThread.h"
#include "operations/OperationFixtures.h"
#include "platform/HostileFiles.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::AppFixture;
using test::TempDir;
using test::WriteFileBytes;

TEST(ListLines, OnlyLinesEndingInALineFeedCountAndAreTrimmed) {
    // "d.srf" has no line feed and is dropped; spaces, tabs and the CR around "c.srf" are trimmed,
    // while the comment and blank lines remain as lines.
    const std::vector<std::string> lines = ListLines("a.srf\r\n// b\n\n \t c.srf \r\nd.srf");
    EXPECT_EQ(lines, (std::vector<std::string>{"a.srf", "// b", "", "c.srf"}));
    // Comment lines and empty lines are lines but not entries.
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
    // The streamed line names the case that fails.
    for (const Case& c : cases) EXPECT_EQ(ResolveEntryPath(c.line, c.list), c.path) << c.line;
}

class SurfaceList : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "lists");
        std::filesystem::create_directories(dir.Path() / "data");
        // Each of the four entry files holds the same 2-by-2 surface; only their locations differ.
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
    // Surface lists keep only entries whose files exist, resolved to full paths, in list order.
    EXPECT_EQ(doc->Entries(),
              (std::vector<std::string>{dir.File("lists/a.srf"), dir.File("data/c.srf")}));
    // The text comes back byte for byte, including the comment, the blank line and the unfinished
    // last line.
    EXPECT_EQ(doc->ListText(), text);
    EXPECT_FALSE(doc->IsModified());
    // An unmodified document's title carries no "*".
    EXPECT_EQ(doc->GetTitle(), "x.sls");
}

TEST_F(SurfaceList, SavingWritesTheTextExactlyAndSaveAsTakesTheNewPath) {
    // Mixed CRLF and LF endings, bytes outside ASCII, a padded comment and an unfinished last
    // line, all of which must reach the saved file unchanged.
    const std::string text = "a.srf\r\n\xE9t\xE9.srf\n\n  // note\r\nb.srf";
    WriteFileBytes(dir.File("lists/x.sls"), text);
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("lists/x.sls")));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->AddFiles({dir.File("data/c.srf")}));
    EXPECT_EQ(doc->GetTitle(), "x.sls*");
    EXPECT_EQ(doc->Entries().back(), dir.File("data/c.srf"));
    // Scripts the answer of the Save As dialog, which DoSave shows when given an empty path.
    f.dialogs.savePaths = {dir.File("lists/y.sls")};
    ASSERT_TRUE(doc->DoSave(""));
    EXPECT_EQ(test::ReadFileBytes(dir.File("lists/y.sls")), text + dir.File("data/c.srf") + "\r\n");
    // Saving under the new path leaves the file that was opened untouched.
    EXPECT_EQ(test::ReadFileBytes(dir.File("lists/x.sls")), text);
    EXPECT_EQ(doc->GetPathName(), dir.File("lists/y.sls"));
    EXPECT_EQ(doc->GetTitle(), "y.sls");
    ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.saveRequests[0].filter,
              "Surface Lists (*.sls)|*.sls|All Files (*.*)|*.*||");
    // The proposed name is the old path without its extension.
    EXPECT_EQ(f.dialogs.saveRequests[0].proposedName, dir.File("lists/x"));
}

TEST_F(SurfaceList, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    WriteFileBytes(dir.File("lists/x.sls"), "a.srf\n");
    WriteFileBytes(dir.File("lists/old.sls"), "keep me\n");
    auto* doc = f.app.OpenDocumentFile(dir.File("lists/x.sls"));
    ASSERT_NE(doc, nullptr);
    // Scripts No as the answer to the question about replacing the file.
    f.messages.Script({Answer::No});
    f.dialogs.savePaths = {dir.File("lists/old.sls")};
    EXPECT_FALSE(doc->DoSave(""));
    ASSERT_EQ(f.messages.Questions().size(), 1u);
    // A prefix check, since the access time that follows it varies; "keep me\n" is the 8 bytes
    // reported.
    EXPECT_EQ(
        f.messages.Questions()[0].rfind(
            dir.File("lists/old.sls") + " already exists:\nSize: 8 bytes  Last Accessed: ", 0),
        0u);
    EXPECT_NE(f.messages.Questions()[0].find("\nDo you want to replace it?"), std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(dir.File("lists/old.sls")), "keep me\n");
    // After the refusal, neither the existing file nor the document's path has changed.
    EXPECT_EQ(doc->GetPathName(), dir.File("lists/x.sls"));
}

TEST_F(SurfaceList, AFailedSaveKeepsTheDocumentModifiedUnderItsPath) {
    WriteFileBytes(dir.File("lists/x.sls"), "a.srf\n");
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("lists/x.sls")));
    ASSERT_NE(doc, nullptr);
    doc->SetListText("b.srf\n");
    // An explicit path bypasses the dialog; its folder does not exist, so the write fails.
    EXPECT_FALSE(doc->DoSave(dir.File("no-such-folder/x.sls")));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), dir.File("lists/x.sls"));
    EXPECT_EQ(f.messages.Last(), "Can't save " + dir.File("no-such-folder/x.sls"));
}

TEST_F(SurfaceList, BinaryAndHugeFilesAreRefusedAsLists) {
    // The length is given so the string keeps its embedded zero bytes; these zeros are what mark
    // the file as binary.
    WriteFileBytes(dir.File("bin.sls"), std::string("a.srf\n\0\0\x01", 9));
    EXPECT_EQ(f.app.OpenDocumentFile(dir.File("bin.sls")), nullptr);
    EXPECT_EQ(f.messages.Last(), dir.File("bin.sls") + " is not a list of files.");
    // A surface file grown to one byte over the list limit and renamed as a list, so only its size
    // can cause the refusal.
    std::filesystem::resize_file(dir.File("lists/a.srf"), kMaxListFileBytes + 1);
    std::filesystem::rename(dir.File("lists/a.srf"), dir.File("huge.sls"));
    EXPECT_EQ(f.app.OpenDocumentFile(dir.File("huge.sls")), nullptr);
    EXPECT_EQ(f.messages.Last(), dir.File("huge.sls") + " is too large for a list of files.");
    // Neither refusal leaves a document open.
    EXPECT_TRUE(f.app.Documents().empty());
}

TEST_F(SurfaceList, ANeverSavedListTakesEntriesAsTheyStand) {
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.NewDocument(DocumentKind::SurfaceList));
    ASSERT_NE(doc, nullptr);
    test::RecordingView view(*doc);
    // With no folder to follow, the relative second line is taken as it stands and does not become
    // an entry.
    doc->SetListText(dir.File("lists/a.srf") + "\nlists/b.srf\n");
    EXPECT_EQ(doc->Entries(), std::vector<std::string>{dir.File("lists/a.srf")});
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SurfaceList, ADoubleClickedLineOpensItsFileAsItsKindOfDocument) {
    WriteFileBytes(dir.File("lists/x.sls"), "a.srf\n");
    WriteFileBytes(dir.File("lists/inner.sls"), "b.srf\n");
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("lists/x.sls")));
    ASSERT_NE(doc, nullptr);
    // The line is trimmed before use, and the file is opened as the document kind its extension
    // names.
    CDocument* surface = doc->OpenEntryLine("  a.srf");
    EXPECT_NE(dynamic_cast<CDataDoc<Surface>*>(surface), nullptr);
    // A trailing CR is trimmed too; a list entry opens as another list document.
    EXPECT_NE(dynamic_cast<CSurfaceListDoc*>(doc->OpenEntryLine("inner.sls\r")), nullptr);
    EXPECT_EQ(doc->OpenEntryLine("// a.srf"), nullptr);
    // A missing file is reported under its path resolved against the list's folder.
    EXPECT_EQ(doc->OpenEntryLine("gone.srf"), nullptr);
    EXPECT_EQ(f.messages.Last(), dir.File("lists/gone.srf") + " was not found.");
    // The outer list, the surface and the inner list; the comment line and the missing file add
    // nothing.
    EXPECT_EQ(f.app.Documents().size(), 3u);
}

// Image lists: real threads loading real files.
class ImageList : public ::testing::Test {
protected:
    void SetUp() override {
        RunPendingUiTasks();  // nothing left over from another test
        for (int i = 0; i < 4; ++i) {
            // Widths 64 to 67 tell the loaded frames apart: f1 is the one 65 wide.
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
    // Unlike surface lists, image lists keep entries whose files are missing or unreadable.
    ASSERT_EQ(doc->Entries().size(), 5u);  // missing files are entries of an image list
    doc->WaitForLoaders();
    RunPendingUiTasks();
    std::vector<int> hints = view.hints;
    // Loads finish in any order, so the hints are sorted before comparing; each entry sends one
    // notice, whether or not its load succeeded.
    std::sort(hints.begin(), hints.end());
    EXPECT_EQ(hints, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(doc->LoadedImageCount(), 3);
    ASSERT_NE(doc->LoadedImage(1), nullptr);
    EXPECT_EQ(doc->LoadedImage(1)->GetSize().width, 65);
    // Loaded images are indexed by entry position; the missing third entry gives null.
    EXPECT_EQ(doc->LoadedImage(2), nullptr);
    f.messages.Clear();
    EXPECT_FALSE(doc->AllImagesLoaded());
    // Both unreadable entries are reported together in a single message.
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
    // The count is already right before the UI queue is drained.
    EXPECT_EQ(doc->LoadedImageCount(), 2);
    doc->SetListText("f0.bmp\nf1.bmp\nf2.bmp\n");
    EXPECT_EQ(doc->LoadedImageCount(), 0);
    EXPECT_TRUE(doc->IsModified());
    // A command run before the reload reports every entry.
    EXPECT_FALSE(doc->AllImagesLoaded());
    const std::string report = f.messages.Last();
    // With three entries and none loaded, the report has one line per entry.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3);
    EXPECT_TRUE(doc->ReloadIfPending(nullptr));
    // The first call starts the reload and the second finds none pending.
    EXPECT_FALSE(doc->ReloadIfPending(nullptr));
    doc->WaitForLoaders();
    EXPECT_TRUE(doc->AllImagesLoaded());
    ASSERT_TRUE(doc->AddFiles({dir.File("f3.bmp")}));
    // AddFiles appends the absolute path with CRLF, leaving the LF-ended lines as they were, and
    // starts loading the new entry.
    EXPECT_EQ(doc->ListText(), "f0.bmp\nf1.bmp\nf2.bmp\n" + dir.File("f3.bmp") + "\r\n");
    doc->WaitForLoaders();
    EXPECT_EQ(doc->LoadedImageCount(), 4);
}

TEST_F(ImageList, RealInterferogramsLoadInParallelAndSurviveAnEditMidLoad) {
    // The real frames, named by absolute paths and by a path relative to the list.
    const std::string frames = test::SamplesDir() + "/mlpeck-psi-frames";
    std::string text;
    // Twelve frames named by absolute paths, plus one copied beside the list and named relatively:
    // 13 in all.
    for (int i = 5; i <= 16; ++i) text += frames + "/Image" + std::to_string(i) + ".jpg\n";
    std::filesystem::copy_file(frames + "/Image197.jpg", dir.File("tilt.jpg"));
    text += "tilt.jpg\n";
    CImageListDoc* doc = Open(text);
    ASSERT_NE(doc, nullptr);
    // Setting the same text makes a reload pending, which the next call starts, so the frames are
    // read a second time.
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
        // Frames of 1500 by 1000 pixels take long enough to read that the edits below come while
        // loads are still running.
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
            // Each round restarts loading while the previous round's loaders may still be working.
            doc->ReloadIfPending(&view);
        }
        // Notices posted by earlier rounds are delivered while the view still exists, and then
        // again after the final loads.
        RunPendingUiTasks();
        doc->WaitForLoaders();
        EXPECT_TRUE(doc->AllImagesLoaded());
        RunPendingUiTasks();
    }
    // Closing while loads run: the pending notices must not reach the closed document.
    doc->SetListText(text);
    doc->ReloadIfPending(nullptr);
    ASSERT_TRUE(f.app.CloseDocument(*doc, false));
    // Gives loaders still running after the close time to post their notices, so the drain below
    // actually runs them against the closed document.
    WaitForUiTasks(std::chrono::milliseconds(50));
    RunPendingUiTasks();
    EXPECT_TRUE(f.app.Documents().empty());
}

// A FIFO named as a list, or as an entry, would make the open wait for a writer for ever.
TEST_F(SurfaceList, AFifoIsNeitherAListNorAnEntry) {
    const std::string fifo = dir.File("lists/fifo.sls");
    test::MakeFifo(fifo);
    test::MakeFifo(dir.File("lists/fifo.srf"));
    // WithoutBlocking keeps a hang on the FIFO from stalling the test; the open must return null.
    EXPECT_EQ(test::WithoutBlocking(fifo, [&] { return f.app.OpenDocumentFile(fifo); }), nullptr);
    EXPECT_EQ(f.messages.Last(), "Can't read " + fifo);
    // The check that opening uses says no for a FIFO without opening it for reading.
    EXPECT_FALSE(test::WithoutBlocking(fifo, [&] { return CanOpenForReading(fifo); }));
    WriteFileBytes(dir.File("lists/x.sls"), "a.srf\r\nfifo.srf\r\nb.srf\r\n");
    auto* list = test::WithoutBlocking(dir.File("lists/fifo.srf"), [&] {
        return dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("lists/x.sls")));
    });
    ASSERT_NE(list, nullptr);
    // The FIFO between the two entries is skipped, just as a missing file would be.
    EXPECT_EQ(list->Entries(),
              (std::vector<std::string>{dir.File("lists/a.srf"), dir.File("lists/b.srf")}));
}

// The streamed batch commands give exactly what the commands on the loaded images give: the
// same pixels, coordinates, notes and messages, for frames of every kind.
class StreamedImageList : public ::testing::Test {
protected:
    StreamedImageList() { RunPendingUiTasks(); }

    // Writes the frames beside a new list as .eif files, and the list naming them and then
    // `extra` (a new list each time: the application keeps an open list open).
    void WriteFrames(const std::vector<Image>& frames, const std::string& extra = {}) {
        // Each call makes a new list and new frame names; ListPath reads the counter, so it names
        // the list written last.
        const std::string prefix = "l" + std::to_string(++lists_) + "-";
        std::string text;
        for (size_t i = 0; i < frames.size(); ++i) {
            Image frame = frames[i];
            const std::string name = prefix + "f" + std::to_string(i) + ".eif";
            ASSERT_TRUE(test::WriteDataFile(dir.File(name), frame));
            text += name + "\r\n";
        }
        WriteFileBytes(ListPath(), text + extra);
    }
    std::string ListPath() const { return dir.File("l" + std::to_string(lists_) + ".ils"); }
    // The list opened as the program opens it: every entry loaded.
    CImageListDoc* Loaded() {
        auto* list = dynamic_cast<CImageListDoc*>(f.app.OpenDocumentFile(ListPath()));
        if (!list) return nullptr;
        list->WaitForLoaders();
        RunPendingUiTasks();
        return list;
    }
    // The list read for a streamed command: no entry loaded.
    CImageListDoc* Unloaded() {
        // An empty path and no view; OpenListOnly then reads the list's text without starting any
        // loader.
        auto* list =
            dynamic_cast<CImageListDoc*>(f.app.CreateDocument(DocumentKind::ImageList, "", false));
        if (!list || !list->OpenListOnly(ListPath())) return nullptr;
        EXPECT_EQ(list->LoadedImageCount(), 0);
        return list;
    }
    AppFixture f;
    TempDir dir;

private:
    int lists_ = 0;
};

// Pairs each streamed command with the command on the loaded images whose result it must
// reproduce.
struct StreamedCommand {
    StreamedBatch streamed;
    ImageBatchResult (CImageListDoc::*loaded)();
};

const StreamedCommand kStreamedCommands[] = {
    {StreamedBatch::Maximum, &CImageListDoc::BatchMaximum},
    {StreamedBatch::Minimum, &CImageListDoc::BatchMinimum},
    {StreamedBatch::Modulation, &CImageListDoc::BatchModulation},
    {StreamedBatch::PhaseModulation, &CImageListDoc::BatchPhaseModulation},
    {StreamedBatch::PhaseShift, &CImageListDoc::BatchPhaseShift},
};

// Images are compared through their packed DIB bytes; any other result is compared as a surface by
// values, height units and point count.
void ExpectSameResult(const ImageBatchResult& streamed, const ImageBatchResult& loaded) {
    ASSERT_NE(loaded.result, nullptr);
    ASSERT_NE(streamed.result, nullptr);
    EXPECT_EQ(streamed.count, loaded.count);
    EXPECT_TRUE(streamed.complete);
    const ICoordinateData& a = streamed.result->Data();
    const ICoordinateData& b = loaded.result->Data();
    EXPECT_EQ(a.GetNotes(), b.GetNotes());
    EXPECT_EQ(a.Transform(), b.Transform());
    // The streamed result decides the kind; a loaded result of another kind makes the reference
    // cast throw.
    if (auto* image = dynamic_cast<const IImage*>(&a)) {
        EXPECT_EQ(PackDib(image->Bitmap()), PackDib(dynamic_cast<const IImage&>(b).Bitmap()));
    } else {
        const auto& s = dynamic_cast<const Surface&>(a);
        const auto& t = dynamic_cast<const Surface&>(b);
        EXPECT_EQ(test::Values(s), test::Values(t));
        EXPECT_EQ(s.HeightUnits(), t.HeightUnits());
        EXPECT_EQ(s.GetStats().count, t.GetStats().count);
    }
}

// A 16-bit frame: red, green and blue 5-bit fields from f(row, col, channel).
template <typename F>
Image Make16BitImage(int width, int height, F f) {
    Image image;
    image.GetDib().CreateBlank(width, height, 16);
    for (int r = 0; r < height; ++r) {
        uint8_t* row = image.GetDib().Row(r);
        for (int c = 0; c < width; ++c) {
            // Red goes in bits 10 to 14, green in 5 to 9 and blue in 0 to 4, so each value must
            // lie in 0 to 31: (1, 2, 3) gives 1024 + 64 + 3 = 1091.
            const int word = f(r, c, 0) << 10 | f(r, c, 1) << 5 | f(r, c, 2);
            // The low byte comes first: 1091 is stored as 0x43 followed by 0x04.
            row[2 * c] = static_cast<uint8_t>(word & 0xFF);
            row[2 * c + 1] = static_cast<uint8_t>(word >> 8);
        }
    }
    return image;
}

TEST_F(StreamedImageList, EveryKindOfFrameGivesTheResultOfTheLoadedImages) {
    auto colour = [](int k) {
        return test::MakeRgbImage(9, 7, [k](int r, int c) {
            return test::Rgb{(r * 37 + c * 11 + k * 53) % 256, (r * 5 + c * 29 + k * 91) % 256,
                             (r * c * 7 + k * 17) % 256};
        });
    };
    auto grey = [](int k) {
        return test::MakeGreyImage(9, 7,
                                   [k](int r, int c) { return (r * 31 + c * 7 + k * 45) % 256; });
    };
    auto fields = [](int k) {
        return Make16BitImage(
            9, 7, [k](int r, int c, int ch) { return (r + 2 * c + k * 7 + ch * 3) % 32; });
    };
    auto elsewhere = [&](int k) {
        // On a grid moved by two and a half pixels and half as large: partly outside the first.
        Image image = colour(k);
        test::SetAffine(image.GetTransform2D(), 0.5, 0, 2.5, 0, 0.5, 1.0);
        return image;
    };
    struct Case {
        const char* name;
        std::vector<Image> frames;
    } cases[] = {
        {"24-bit frames", {colour(0), colour(1), colour(2), colour(3), colour(4), colour(5)}},
        {"8-bit grey frames", {grey(0), grey(1), grey(2), grey(3), grey(4), grey(5), grey(6)}},
        {"16-bit frames among 24-bit ones",
         {colour(0), fields(1), colour(2), fields(3), colour(4), fields(5)}},
        {"an 8-bit first frame", {grey(0), colour(1), colour(2), grey(3), colour(4)}},
        {"a 16-bit first frame", {fields(0), colour(1), grey(2), fields(3), colour(4)}},
        {"frames on another grid", {colour(0), elsewhere(1), colour(2), elsewhere(3), colour(4)}},
        {"two frames", {colour(0), colour(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFrames(c.frames);
        for (const StreamedCommand& command : kStreamedCommands) {
            SCOPED_TRACE(static_cast<int>(command.streamed));
            f.messages.Clear();
            CImageListDoc* loaded = Loaded();
            ASSERT_NE(loaded, nullptr);
            // Both the result and the messages of the loaded command are recorded before the list
            // is read again unloaded.
            const ImageBatchResult expected = (loaded->*command.loaded)();
            const std::vector<std::string> messages = f.messages.Messages();
            f.messages.Clear();
            CImageListDoc* unloaded = Unloaded();
            ASSERT_NE(unloaded, nullptr);
            const ImageBatchResult streamed = unloaded->StreamBatch(command.streamed);
            // The streamed command must produce the same messages, in the same order.
            EXPECT_EQ(f.messages.Messages(), messages);
            // When the loaded command refuses, the streamed one must refuse as well.
            if (!expected.result) {
                EXPECT_EQ(streamed.result, nullptr);  // too few frames for the phase shift
                continue;
            }
            ExpectSameResult(streamed, expected);
        }
    }
}

TEST_F(StreamedImageList, EntriesThatCannotBeReadAreReportedAsTheLoadedListReportsThem) {
    // A file with an image extension whose bytes are not an image.
    WriteFileBytes(dir.File("broken.eif"), "not an image");
    Image frame = test::MakeGreyImage(5, 4, [](int r, int c) { return r * 40 + c; });
    const std::string bad = "broken.eif\r\nmissing.eif\r\nnotes.txt\r\n";
    for (const StreamedCommand& command : kStreamedCommands) {
        // A new list for each command, with three readable frames followed by three bad entries.
        WriteFrames({frame, frame, frame}, bad);
        f.messages.Clear();
        CImageListDoc* loaded = Loaded();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ((loaded->*command.loaded)().result, nullptr);
        std::vector<std::string> expected = f.messages.Messages();
        f.messages.Clear();
        CImageListDoc* unloaded = Unloaded();
        ASSERT_NE(unloaded, nullptr);
        EXPECT_EQ(unloaded->StreamBatch(command.streamed).result, nullptr);
        // The loaded list reads its entries in parallel: the formats' messages may come in
        // another order, the list's own report is the same and last.
        std::vector<std::string> got = f.messages.Messages();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), dir.File("broken.eif") + " could not be loaded\r\n" +
                                  dir.File("missing.eif") + " could not be loaded\r\n" +
                                  dir.File("notes.txt") + " could not be loaded\r\n");
        // Once sorted, the two message lists must match as collections.
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace orvane
