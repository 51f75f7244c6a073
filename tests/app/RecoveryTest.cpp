// Recovery copies: what is written, what a later run finds, restoring, clearing, and indexes
// that were damaged or forged.
#include "app/Recovery.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "app/UiThread.h"
#include "operations/OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using test::AppFixture;
using test::MakeGreyImage;
using test::MakeSurface;
using test::TempDir;

class Recovery : public ::testing::Test {
protected:
    CSurfaceDoc* NewSurface(const char* title, Surface surface) {
        auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.CreateDocument(DocumentKind::Surface, title));
        doc->GetSurface() = std::move(surface);
        doc->SetModifiedFlag(true);
        return doc;
    }
    std::vector<std::string> CopiesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    AppFixture f;
    TempDir data;   // the program's data folder
    TempDir files;  // the user's files
};

TEST_F(Recovery, WritesChangedModifiedDocumentsWithoutTouchingThem) {
    CRecovery recovery(data.Path().string());
    ASSERT_TRUE(recovery.Start());

    CSurfaceDoc* sum = NewSurface("Sum", MakeSurface({{1, 2}, {3, test::X}}));
    // A list opened from its file and then edited: the file must stay as it was.
    test::WriteFileBytes(files.File("a.sls"), "a.srf\r\n");
    auto* list = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(files.File("a.sls")));
    ASSERT_NE(list, nullptr);
    list->SetListText("a.srf\r\nb.srf\r\n");
    auto* image = dynamic_cast<CImageDoc*>(f.app.CreateDocument(DocumentKind::Image, "Grab"));
    image->GetImage() = MakeGreyImage(3, 2, [](int r, int c) { return r * 10 + c; });  // unmodified

    EXPECT_EQ(recovery.WriteRecovery(f.app.Documents()), 2);
    EXPECT_FALSE(recovery.LastWriteFailed());
    EXPECT_EQ(CopiesIn(recovery.Folder()),
              (std::vector<std::string>{"1.srf", "2.sls", "index.txt", "lock"}));
    EXPECT_EQ(test::ReadFileBytes(recovery.Folder() + "/2.sls"), "a.srf\r\nb.srf\r\n");
    EXPECT_EQ(test::ReadFileBytes(files.File("a.sls")), "a.srf\r\n");
    EXPECT_EQ(sum->GetTitle(), "Sum*");
    EXPECT_TRUE(sum->GetPathName().empty());
    EXPECT_EQ(list->GetTitle(), "a.sls*");
    EXPECT_EQ(list->GetPathName(), files.File("a.sls"));
    EXPECT_TRUE(list->IsModified());
    EXPECT_FALSE(image->IsModified());

    // Nothing changed: nothing written.
    EXPECT_EQ(recovery.WriteRecovery(f.app.Documents()), 0);
    // One height changed: that copy alone.
    sum->GetSurface().Set(0, 0, 7);
    EXPECT_EQ(recovery.WriteRecovery(f.app.Documents()), 1);
    // Saved (no longer modified) and closed documents lose their copies.
    list->SetModifiedFlag(false);
    f.app.CloseDocument(*sum, false);
    EXPECT_EQ(recovery.WriteRecovery(f.app.Documents()), 0);
    EXPECT_EQ(CopiesIn(recovery.Folder()), (std::vector<std::string>{"lock"}));
}

TEST_F(Recovery, ALaterRunRestoresWhatAnEndedRunLeftAndAClearedRunLeavesNothing) {
    Surface heights = MakeSurface({{1, 2, 3}, {4, test::X, 6}});
    heights.SetNotes("measured\r\n");
    test::WriteFileBytes(files.File("c.srf"), "");
    {
        CRecovery first(data.Path().string());
        ASSERT_TRUE(first.Start());
        CSurfaceDoc* doc = NewSurface("Stitched", heights);
        doc->SetPathName(files.File("c.srf"), false);
        test::WriteFileBytes(files.File("l.ils"), "");
        auto* list = dynamic_cast<CListDoc*>(f.app.CreateDocument(DocumentKind::ImageList, "x"));
        list->SetPathName(files.File("l.ils"), false);
        list->SetListText("f0.eif\r\n// frames\r\n");
        ASSERT_EQ(first.WriteRecovery(f.app.Documents()), 2);

        // A run that still lives is not offered to another.
        CRecovery other(data.Path().string());
        ASSERT_TRUE(other.Start());
        EXPECT_TRUE(other.PendingRecovery().empty());
        other.Clear();
    }  // the run ends without clearing, as a crash would leave it
    f.app.CloseAllDocuments();

    CRecovery next(data.Path().string());
    ASSERT_TRUE(next.Start());
    const std::vector<RecoveredDocument> pending = next.PendingRecovery();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].kind, DocumentKind::Surface);
    EXPECT_EQ(pending[0].originalPath, files.File("c.srf"));
    EXPECT_EQ(pending[0].title, "c.srf");
    EXPECT_EQ(pending[1].kind, DocumentKind::ImageList);

    const std::vector<CDocument*> restored = next.Restore(pending);
    ASSERT_EQ(restored.size(), 2u);
    auto* surface = dynamic_cast<CSurfaceDoc*>(restored[0]);
    ASSERT_NE(surface, nullptr);
    test::ExpectSameSurface(surface->GetSurface(), heights);
    EXPECT_EQ(surface->GetPathName(), files.File("c.srf"));
    EXPECT_EQ(surface->GetTitle(), "c.srf*");
    EXPECT_TRUE(surface->IsModified());
    EXPECT_TRUE(test::ReadFileBytes(files.File("c.srf")).empty());  // the original untouched
    auto* list = dynamic_cast<CImageListDoc*>(restored[1]);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ListText(), "f0.eif\r\n// frames\r\n");
    // Entries are found beside the list's own file, not beside the copy.
    EXPECT_EQ(list->Entries(), std::vector<std::string>{files.File("f0.eif")});
    EXPECT_EQ(list->GetTitle(), "l.ils*");
    EXPECT_TRUE(f.app.RecentFiles().Entries().empty());
    list->WaitForLoaders();
    RunPendingUiTasks();

    next.DiscardPending();
    EXPECT_TRUE(next.PendingRecovery().empty());
    next.Clear();
    EXPECT_EQ(CopiesIn(next.RootFolder()), std::vector<std::string>{});
}

TEST_F(Recovery, DamagedOrForgedIndexLinesAreIgnored) {
    const std::vector<RecoveredDocument> written = {
        {"1.srf", "/data/odd\tname%\r\n.srf", "odd\tname%*\n", DocumentKind::Surface},
        {"2.ils", "", "", DocumentKind::ImageList},
    };
    const std::string good = RecoveryIndexText(written);
    const std::vector<RecoveredDocument> read = ParseRecoveryIndex(good);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].originalPath, written[0].originalPath);
    EXPECT_EQ(read[0].title, written[0].title);
    EXPECT_EQ(read[1].kind, DocumentKind::ImageList);

    const char* hostile[] = {
        "5\t1.srf\t\t\n",            // no such kind
        "1\t../1.srf\t\t\n",         // outside the run's folder
        "1\t/etc/passwd.srf\t\t\n",  // an absolute path
        "1\t1.eif\t\t\n",            // a copy of another kind
        "1\t.srf\t\t\n",             // a hidden name
        "1\t1.srf\t%zz\t\n",         // a broken escape
        "1\t1.srf\t%4\t\n",          // a cut escape
        "1\t1.srf\tx\n",             // a field missing
        "1\t1.srf\tx\ty\tz\n",       // a field too many
        "12\t1.srf\t\t\n",           // a kind of two digits
        "1\t1.srf\t\t\x01\n",        // a control byte
        "1\t2.srf\t\t",              // cut short: no line feed
    };
    for (const char* line : hostile) {
        const std::vector<RecoveredDocument> parsed =
            ParseRecoveryIndex(good + line + "3.sls\t\t\t\n" + "2\t4.sls\tp\tt\n");
        ASSERT_EQ(parsed.size(), 3u) << line;
        EXPECT_EQ(parsed[2].file, "4.sls") << line;
    }
    EXPECT_TRUE(ParseRecoveryIndex("Not an index\n1\t1.srf\t\t\n").empty());

    // A forged index in an ended run's folder: only its valid entry with an existing copy counts.
    const fs::path run = data.Path() / "recovery" / "run-1-1";
    fs::create_directories(run);
    test::WriteFileBytes((run / "3.sls").string(), "x.srf\r\n");
    test::WriteFileBytes((run / "index.txt").string(),
                         RecoveryIndexText({{"3.sls", "", "List", DocumentKind::SurfaceList},
                                            {"9.sls", "", "Gone", DocumentKind::SurfaceList}}) +
                             "1\t../../../x.srf\t\t\n");
    fs::create_symlink("/etc/hostname", run / "5.sls");
    CRecovery recovery(data.Path().string());
    ASSERT_TRUE(recovery.Start());
    std::string index = test::ReadFileBytes((run / "index.txt").string());
    test::WriteFileBytes((run / "index.txt").string(),
                         index + "2\t5.sls\t\tLink\n");  // a link is no copy of ours
    const std::vector<RecoveredDocument> pending = recovery.PendingRecovery();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].title, "List");
    EXPECT_EQ(pending[0].file, (run / "3.sls").string());
}

}  // namespace
}  // namespace orvane
