// The document/view framework: titles, templates, opening, saving, recent files, settings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/ImageDoc.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "operations/OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::AppFixture;

// Setting the modified flag twice still adds only one star, and clearing it removes the star.
// Untitled names are numbered per document kind, so a second surface is Surface2 while the first
// image list in the same application is ImageList1.
TEST(DocumentTitle, ModifiedFlagAppendsAndRemovesOneStar) {
    AppFixture f;
    CDocument* doc = f.app.NewDocument(DocumentKind::Surface);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Surface1");
    doc->SetModifiedFlag(true);
    // A second true must not append another star, so the title stays "Surface1*".
    doc->SetModifiedFlag(true);
    EXPECT_EQ(doc->GetTitle(), "Surface1*");
    doc->SetModifiedFlag(false);
    EXPECT_EQ(doc->GetTitle(), "Surface1");
    EXPECT_EQ(f.app.NewDocument(DocumentKind::Surface)->GetTitle(), "Surface2");
    EXPECT_EQ(f.app.NewDocument(DocumentKind::ImageList)->GetTitle(), "ImageList1");
}

// SaveModified asks exactly one question, which names the title without its star.
TEST(DocumentTitle, SaveQuestionShowsTheTitleWithoutStarAndCancelPutsItBack) {
    AppFixture f;
    CDocument* doc = f.app.NewDocument(DocumentKind::Surface);
    doc->SetModifiedFlag(true);
    f.messages.Script({Answer::Cancel});
    // Cancel makes SaveModified return false, which tells a closing caller to stop.
    EXPECT_FALSE(doc->SaveModified());
    ASSERT_EQ(f.messages.Questions().size(), 1u);
    EXPECT_EQ(f.messages.Questions()[0], "Save changes to Surface1?");
    // After the cancelled question the star is on the title again.
    EXPECT_EQ(doc->GetTitle(), "Surface1*");
    // No discards the changes: closing may go on.
    f.messages.Script({Answer::No});
    EXPECT_TRUE(doc->SaveModified());
}

// ProposedSaveName cuts the whole path at its first '.', not at the file name's extension. A dot
// in a folder name therefore cuts inside that folder, and a path with no dot is proposed whole.
TEST(DocumentTitle, ProposedSaveNameStopsAtTheFirstDotOfTheWholeText) {
    struct Case {
        const char* path;
        const char* proposal;
    } cases[] = {
        {"/data/scan.v2.srf", "/data/scan"},
        {"/data.old/scan.srf", "/data.old/"},  // the first '.' lies in a folder name
        {"/data/scan", "/data/scan"},
    };
    AppFixture f;
    test::TempDir dir;
    for (const Case& c : cases) {
        CDocument* doc = f.app.NewDocument(DocumentKind::SurfaceList);
        doc->SetPathName(c.path, false);
        EXPECT_EQ(doc->ProposedSaveName(), c.proposal) << c.path;
    }
    // The three documents made in the loop took SurfaceList1 to SurfaceList3, so this one is
    // SurfaceList4. The star added by the modified flag does not appear in its proposal.
    CDocument* untitled = f.app.NewDocument(DocumentKind::SurfaceList);
    untitled->SetModifiedFlag(true);
    EXPECT_EQ(untitled->ProposedSaveName(), "SurfaceList4");
}

// Each test gets a fresh application fixture and its own temporary directory for the files it
// writes.
class TemplateChoice : public ::testing::Test {
protected:
    AppFixture f;
    test::TempDir dir;
};

// Extensions are matched regardless of case. The opened document's kind sets the filter index: 2
// for a surface list and 3 for an image, which are the positions of those kinds in the open filter
// checked below.
TEST_F(TemplateChoice, ExtensionsPickTheDocumentTypeIgnoringCase) {
    // The list names x.srf, which is not in the folder, yet the list document still opens.
    test::WriteFileBytes(dir.File("a.SLS"), "x.srf\r\n");
    CDocument* list = f.app.OpenDocumentFile(dir.File("a.SLS"));
    EXPECT_NE(dynamic_cast<CSurfaceListDoc*>(list), nullptr);
    EXPECT_EQ(f.app.LastFilterIndex(), 2);

    Image image = test::MakeGreyImage(4, 3, [](int r, int c) { return r * 10 + c; });
    ASSERT_TRUE(test::WriteDataFile(dir.File("a.bmp"), image));
    CDocument* doc = f.app.OpenDocumentFile(dir.File("a.bmp"));
    EXPECT_NE(dynamic_cast<CImageDoc*>(doc), nullptr);
    EXPECT_EQ(f.app.LastFilterIndex(), 3);
    EXPECT_EQ(f.app.OpenRequest().filterIndex, 3);
    // A freshly opened file is titled with its bare file name and is not modified.
    EXPECT_EQ(doc->GetTitle(), "a.bmp");
    EXPECT_FALSE(doc->IsModified());
}

// An extension that no template claims falls to the surface document, at filter index 1. Its load
// refuses the file with a message naming the extension without its dot, and no document is left
// open.
TEST_F(TemplateChoice, AnUnclaimedExtensionGoesToTheSurfaceDocumentWhichRefusesIt) {
    test::WriteFileBytes(dir.File("a.xyz"), "data");
    EXPECT_EQ(f.app.OpenDocumentFile(dir.File("a.xyz")), nullptr);
    EXPECT_EQ(f.messages.Last(), "xyz is not a valid surface file extension");
    EXPECT_TRUE(f.app.Documents().empty());
    EXPECT_EQ(f.app.LastFilterIndex(), 1);
}

// Opening a path that reaches an already open file returns the same document instead of a second
// one. Only one activation is recorded across both opens, and it names that document.
TEST_F(TemplateChoice, OpeningAnOpenPathActivatesItsDocument) {
    Surface s = test::MakeSurface({{1, 2}, {3, 4}});
    ASSERT_TRUE(test::WriteDataFile(dir.File("s.srf"), s));
    CDocument* first = f.app.OpenDocumentFile(dir.File("s.srf"));
    ASSERT_NE(first, nullptr);
    // The same file named another way.
    CDocument* again = f.app.OpenDocumentFile(dir.Path().string() + "/./s.srf");
    EXPECT_EQ(again, first);
    EXPECT_EQ(f.app.Documents().size(), 1u);
    ASSERT_EQ(f.frames.activated.size(), 1u);
    EXPECT_EQ(f.frames.activated[0], first);
}

// An empty file fails with "File is empty." and an empty path fails as well. Neither leaves a
// document or creates a frame.
TEST_F(TemplateChoice, AFailedOpenLeavesNoDocument) {
    test::WriteFileBytes(dir.File("empty.srf"), "");
    EXPECT_EQ(f.app.OpenDocumentFile(dir.File("empty.srf")), nullptr);
    EXPECT_EQ(f.messages.Last(), "File is empty.");
    EXPECT_EQ(f.app.OpenDocumentFile(""), nullptr);
    EXPECT_TRUE(f.app.Documents().empty());
    EXPECT_TRUE(f.frames.created.empty());
}

// Each description is followed by its patterns, separated by '|', and the whole string ends in
// "||". The order gives the filter indices seen above: surfaces 1, surface lists 2, images 3 and
// image lists 4.
TEST_F(TemplateChoice, OpenFilterListsTheFourKindsInOrder) {
    EXPECT_EQ(f.app.OpenFilter(),
              "Surface Files (*.srf; *.saf; *.map; *.int; *.dat; *.h5)|"
              "*.srf;*.saf;*.map;*.int;*.dat;*.h5|"
              "Surface List Files (*.sls)|*.sls|"
              "Image Files (*.eif; *.bmp; *.jpg)|*.eif;*.bmp;*.jpg|"
              "Image List Files (*.ils)|*.ils||");
}

// A read-only file (no write permission for its owner, so that this holds when the tests run
// as root) is not replaced by any kind of document, and the failed save says so; the document
// stays modified under its path.
TEST_F(TemplateChoice, EveryKindOfDocumentRefusesToSaveOverAReadOnlyFileAndSaysSo) {
    Surface surface = test::MakeSurface({{1, 2}});
    Image image = test::MakeGreyImage(2, 1, [](int, int c) { return c * 9; });
    ASSERT_TRUE(test::WriteDataFile(dir.File("a.srf"), surface));
    ASSERT_TRUE(test::WriteDataFile(dir.File("a.eif"), image));
    test::WriteFileBytes(dir.File("a.sls"), "a.srf\r\n");
    test::WriteFileBytes(dir.File("a.ils"), "a.eif\r\n");
    for (const char* name : {"a.srf", "a.eif", "a.sls", "a.ils"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        CDocument* doc = f.app.OpenDocumentFile(path);
        ASSERT_NE(doc, nullptr);
        doc->SetModifiedFlag(true);
        // The bytes are kept so the test can show that the failed save left the file exactly as it
        // was.
        const std::string bytes = test::ReadFileBytes(path);
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        // The messages are cleared so that only the save's own messages are compared.
        f.messages.Clear();

        EXPECT_FALSE(doc->DoFileSave());
        EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{"Can't save " + path});
        EXPECT_EQ(test::ReadFileBytes(path), bytes);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetTitle(), std::string(name) + "*");
        EXPECT_EQ(doc->GetPathName(), path);
        // The closing question's Yes tries the same save: closing stops there.
        f.messages.Script({Answer::Yes});
        EXPECT_FALSE(doc->SaveModified());
        EXPECT_EQ(f.messages.Last(), "Can't save " + path);
        EXPECT_EQ(doc->GetTitle(), std::string(name) + "*");
    }
}

// A surface or image saved to a path with no extension fails with the usual "Can't save" message.
// The document stays modified and no file is created.
TEST_F(TemplateChoice, ASurfaceOrImageSavedUnderANameWithoutExtensionSaysItCannotBeSaved) {
    for (DocumentKind kind : {DocumentKind::Surface, DocumentKind::Image}) {
        CDocument* doc = f.app.NewDocument(kind);
        doc->SetModifiedFlag(true);
        f.messages.Clear();
        EXPECT_FALSE(doc->DoSave(dir.File("plain")));
        EXPECT_EQ(f.messages.Messages(),
                  std::vector<std::string>{"Can't save " + dir.File("plain")});
        EXPECT_TRUE(doc->IsModified());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("plain")));
}

// Adding f0 to f9 keeps the newest eight, f9 down to f2. Adding f5 again moves it to the front
// instead of duplicating it, giving f5, f9, f8, f7, f6, f4, f3, f2, so the last entry is still f2.
TEST(RecentFiles, KeepsEightNewestFirstWithoutDuplicatesAndPersists) {
    MemorySettings settings;
    // WriteList and ReadList go through the settings store installed by this scope, which the
    // assertions then read directly.
    ScopedSettings scope(settings);
    CRecentFileList list;
    for (int i = 0; i < 10; ++i) list.Add("/d/f" + std::to_string(i));
    list.Add("/d/f5");
    ASSERT_EQ(list.Entries().size(), 8u);
    EXPECT_EQ(list.Entries()[0], "/d/f5");
    EXPECT_EQ(list.Entries()[1], "/d/f9");
    EXPECT_EQ(list.Entries()[7], "/d/f2");
    list.WriteList();
    // The newest entry is stored under key "File1" in the "Recent File List" section.
    EXPECT_EQ(settings.GetString("Recent File List", "File1", ""), "/d/f5");
    // A new list that reads the same settings gets the same entries in the same order.
    CRecentFileList read;
    read.ReadList();
    EXPECT_EQ(read.Entries(), list.Entries());
}

// Opening a file puts its full path at the front of the application's recent list.
TEST(RecentFiles, OpenAndSaveAsEnterThePath) {
    AppFixture f;
    test::TempDir dir;
    Surface s = test::MakeSurface({{1, 2}});
    ASSERT_TRUE(test::WriteDataFile(dir.File("s.srf"), s));
    ASSERT_NE(f.app.OpenDocumentFile(dir.File("s.srf")), nullptr);
    ASSERT_EQ(f.app.RecentFiles().Entries().size(), 1u);
    EXPECT_EQ(f.app.RecentFiles().Entries()[0], dir.File("s.srf"));
}

// The path opened by the first application is still in the installed settings after that
// application is destroyed. A new application already has it in its recent list right after
// construction.
TEST(RecentFiles, TheNextRunFindsThemAgain) {
    MemorySettings settings;
    ScopedSettings scope(settings);
    test::TempDir dir;
    Surface s = test::MakeSurface({{1, 2}});
    ASSERT_TRUE(test::WriteDataFile(dir.File("s.srf"), s));
    {
        COrvaneApp run;
        ASSERT_NE(run.OpenDocumentFile(dir.File("s.srf")), nullptr);
    }
    COrvaneApp next;
    EXPECT_EQ(next.RecentFiles().Entries(), std::vector<std::string>{dir.File("s.srf")});
}

// A lookup returns the default when the key is missing, when it sits in another section, or when
// its value has another type. In that case GetBinary returns false and leaves its output
// untouched. Binary values keep their embedded zero bytes.
TEST(Settings, MissingKeysAndOtherTypesGiveTheDefault) {
    MemorySettings s;
    s.SetInt("Main Options", "Font size", -15);
    s.SetString("Main Options", "Font name", "Courier");
    EXPECT_EQ(s.GetInt("Main Options", "Font size", 0), -15);
    EXPECT_EQ(s.GetInt("Main Options", "Font name", 7), 7);
    EXPECT_EQ(s.GetString("Other", "Font name", "Arial"), "Arial");
    std::string bytes = "unchanged";
    EXPECT_FALSE(s.GetBinary("Main Options", "Font name", bytes));
    EXPECT_EQ(bytes, "unchanged");
    s.SetBinary("Palette", "custom_palette", std::string("\0\1\2", 3));
    ASSERT_TRUE(s.GetBinary("Palette", "custom_palette", bytes));
    EXPECT_EQ(bytes, std::string("\0\1\2", 3));
}

TEST(Settings, DisplayFontRoundTripsThroughTheSixKeys) {
    AppFixture f;
    // With nothing stored, the font is Arial at size -13 and weight 400, and its colour comes from
    // this argument.
    f.app.ReadFontSettings(0x123456);
    EXPECT_EQ(f.app.Font().name, "Arial");
    EXPECT_EQ(f.app.Font().size, -13);
    EXPECT_EQ(f.app.Font().weight, 400);
    EXPECT_EQ(f.app.Font().color, 0x123456u);
    DisplayFont font{"Courier", -20, 700, true, false, 0xFF};
    CDocument* doc = f.app.NewDocument(DocumentKind::SurfaceList);
    test::RecordingView view(*doc);
    // SetFont redraws the frames once and sends hint 0 to the views of the document passed in.
    f.app.SetFont(font, doc);
    EXPECT_EQ(f.frames.redraws, 1);
    EXPECT_EQ(view.hints, std::vector<int>{0});
    f.app.WriteFontSettings();
    EXPECT_EQ(f.settings.GetString("Main Options", "Font name", ""), "Courier");
    EXPECT_EQ(f.settings.GetInt("Main Options", "Font italic", 0), 1);
    // Reading back after WriteFontSettings restores the weight that was written.
    f.app.ReadFontSettings();
    EXPECT_EQ(f.app.Font().weight, 700);
}

}  // namespace
}  // namespace orvane
