// The list text view: edits reach the document byte for byte, double clicks open entries, the
// image list reloads after typing, and closing while loads run.
#include "shell/lists/ListView.h"

#include <QTextBlock>
#include <QTextCursor>

#include <chrono>

#include <gtest/gtest.h>

#include "app/ImageListDoc.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "app/UiThread.h"
#include "display/qt/DialogTestSupport.h"
#include "operations/OperationFixtures.h"
#include "shell/commands/ListCommands.h"
#include "shell/lists/ListTestSupport.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::AppFixture;
using test::ListViewFrameHost;
using test::TempDir;

// Fixture whose app opens a CListView on each list document through `host`, with a temporary
// directory `dir` for the data files the tests write.
class ListView : public ::testing::Test {
protected:
    ListView() {
        // UI tasks left over from earlier work run before the frame host is set, so the host
        // records only this test's documents.
        RunPendingUiTasks();
        f.app.SetFrameHost(&host);
    }
    ~ListView() override {
        // Closing every document makes the host drop each view in DocumentClosing; the pending UI
        // tasks run afterwards so notices queued by the closes are handled before the next test
        // starts.
        f.app.CloseAllDocuments();
        RunPendingUiTasks();
    }
    CSurfaceListDoc* SurfaceList(const std::string& text) {
        // A new surface list is filled with `text` and then marked unmodified, so a test can tell
        // that its own edit sets the flag; after the update the tests expect the view to show
        // exactly this text.
        auto* doc = dynamic_cast<CSurfaceListDoc*>(
            f.app.CreateDocument(DocumentKind::SurfaceList, "Surface List1"));
        doc->SetListText(text);
        doc->SetModifiedFlag(false);
        doc->UpdateAllViews(nullptr, 0);
        return doc;
    }
    std::string WriteSurface(const std::string& name) {
        // Writes a 2x2 surface under `name` in the temporary directory and returns its full path;
        // a failed write fails the test but the path is still returned.
        Surface s = test::MakeSurface({{1, 2}, {3, 4}});
        EXPECT_TRUE(test::WriteDataFile(dir.File(name), s));
        return dir.File(name);
    }
    // The frames f0.eif … as an opened image list "l.ils".
    CImageListDoc* ImageList(int frames) {
        std::string text;
        for (int i = 0; i < frames; ++i) {
            // Each frame is a 64x48 grey pattern shifted by `i`, so no two frames are alike; the
            // list file names them relative to `dir`, one per line with CRLF breaks.
            Image frame =
                test::MakeGreyImage(64, 48, [i](int r, int c) { return (r + c + i) % 250; });
            const std::string name = "f" + std::to_string(i) + ".eif";
            EXPECT_TRUE(test::WriteDataFile(dir.File(name), frame));
            text += name + "\r\n";
        }
        test::WriteFileBytes(dir.File("l.ils"), text);
        return dynamic_cast<CImageListDoc*>(f.app.OpenDocumentFile(dir.File("l.ils")));
    }
    // The editor's text as it holds it (no-break spaces and line separators kept).
    static QString Shown(const CListView& view) {
        // toRawText keeps no-break spaces and line separators, which toPlainText would change;
        // only the paragraph separator between blocks becomes '\n', so expected texts can be
        // written with plain newlines.
        QString text = view.document()->toRawText();
        return text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    static void Insert(CListView& view, int position, const QString& text) {
        // `position` counts characters of the editor's document, not bytes of the list text.
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(position);
        cursor.insertText(text);
    }
    static void Remove(CListView& view, int position, int count) {
        QTextCursor cursor = view.textCursor();
        cursor.setPosition(position);
        // Selects `count` characters from `position` onwards; removing the selection edits the
        // document just as the user's deletion would.
        cursor.setPosition(position + count, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Where line `line` of the view is drawn, in viewport coordinates.
    static QPoint LinePoint(CListView& view, int line) {
        // The point lies 2 pixels left of the caret at the end of the line, on the line's vertical
        // centre, so it falls on the line's last character; it is kept at least 1 so it stays
        // inside the viewport.
        QTextCursor cursor(view.document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        const QRect r = view.cursorRect(cursor);
        return QPoint(r.left() - 2 > 0 ? r.left() - 2 : 1, r.center().y());
    }

    AppFixture f;
    ListViewFrameHost host;
    TempDir dir;
};

TEST_F(ListView, EditsKeepEveryByteTheUserDidNotTouch) {
    // Each case opens one document, inserts a line at the start, appends "é" at the end, removes
    // both and undoes the last removal, checking the document's bytes after every step.
    struct Case {
        const char* name;
        std::string text;
        const char* shown;      // what the editor shows (UTF-8)
        std::string lineBreak;  // what a typed line break becomes
        std::string acute;      // a typed "é"
    } cases[] = {
        {"crlf", "a.srf\r\nb.srf\r\n", "a.srf\nb.srf\n", "\r\n", "\xc3\xa9"},
        {"lf", "a.srf\nb.srf\n", "a.srf\nb.srf\n", "\n", "\xc3\xa9"},
        {"mixed and lone cr", "a.srf\rb.srf\r\nc", "a.srf\nb.srf\nc", "\r\n", "\xc3\xa9"},
        {"latin-1", "caf\xe9.srf\r\n\xa0x\r\n", "caf\xc3\xa9.srf\n\xc2\xa0x\n", "\r\n", "\xe9"},
        {"utf-8 with mark",
         "\xef\xbb\xbf"
         "caf\xc3\xa9.srf\n",
         "\xef\xbb\xbf"
         "caf\xc3\xa9.srf\n",
         "\n", "\xc3\xa9"},
        {"tabs, separators",
         "a\tb \xc2\xa0"
         "c\n//x\xe2\x80\xa8y\xe2\x80\xa9z\n",
         "a\tb \xc2\xa0"
         "c\n//x\xe2\x80\xa8y\nz\n",
         "\n", "\xc3\xa9"},
        {"beyond 16 bits", "\xf0\x9f\x98\x80.srf\r\n", "\xf0\x9f\x98\x80.srf\n", "\r\n",
         "\xc3\xa9"},
        {"empty", "", "", "\r\n", "\xc3\xa9"},
        {"no final break", "x.srf", "x.srf", "\r\n", "\xc3\xa9"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets a fresh document, closed unsaved at the end of the loop, so no case sees
        // another's edits.
        CSurfaceListDoc* doc = SurfaceList(k.text);
        CListView& view = *host.ViewOf(doc);
        // fromUtf8 drops a byte order mark; the view keeps it as the character it is.
        const std::string shown = k.shown;
        // The expected text starts with U+FEFF only when the case's shown text starts with those
        // three bytes; the rest is decoded normally.
        const bool mark = shown.rfind("\xef\xbb\xbf", 0) == 0;
        EXPECT_EQ(Shown(view), (mark ? QString(QChar(0xFEFF)) : QString()) +
                                   QString::fromUtf8(shown.substr(mark ? 3 : 0)));
        EXPECT_FALSE(doc->IsModified());

        // The typed "\n" must come out as the case's `lineBreak`: CRLF for "crlf", "mixed and lone
        // cr", "empty" and "no final break", LF for "lf".
        Insert(view, 0, QStringLiteral("new.srf\n"));
        EXPECT_EQ(doc->ListText(), "new.srf" + k.lineBreak + k.text);
        EXPECT_TRUE(doc->IsModified());
        // QTextDocument counts one extra character for its final paragraph separator, so
        // characterCount() - 1 is the position after the last character; for "x.srf" after the
        // 8-character insert: 14 - 1 = 13.
        const int end = static_cast<int>(view.document()->characterCount()) - 1;
        Insert(view, end, QString::fromUtf8("\xc3\xa9"));
        // The "latin-1" case stores the typed "é" as one byte; every other case stores its two
        // UTF-8 bytes.
        EXPECT_EQ(doc->ListText(), "new.srf" + k.lineBreak + k.text + k.acute);
        // Removes the 8 characters "new.srf\n" inserted above.
        Remove(view, 0, 8);
        EXPECT_EQ(doc->ListText(), k.text + k.acute);
        // `end` was taken before those 8 characters went, so the appended "é" now sits at end - 8;
        // for "x.srf": 13 - 8 = 5, right after "x.srf".
        Remove(view, end - 8, 1);
        EXPECT_EQ(doc->ListText(), k.text);
        // The editor's own undo goes through the same path.
        view.undo();
        // Undo reverts only the latest removal, so the "é" comes back while the inserted line
        // stays gone.
        EXPECT_EQ(doc->ListText(), k.text + k.acute);
        f.app.CloseDocument(*doc, false);
    }
}

TEST_F(ListView, TypingReparsesUpdatesTheOtherViewsAndKeepsThePlaceOnUpdates) {
    WriteSurface("a.srf");
    WriteSurface("b.srf");
    // The file's CRLF break decides what the typed Return becomes in the document.
    test::WriteFileBytes(dir.File("l.sls"), "a.srf\r\n");
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("l.sls")));
    ASSERT_NE(doc, nullptr);
    CListView& view = *host.ViewOf(doc);
    // A second view of the same document, recording the hints of the updates it receives.
    test::RecordingView other(*doc);
    view.show();
    QTextCursor cursor = view.textCursor();
    cursor.movePosition(QTextCursor::End);
    view.setTextCursor(cursor);
    test::Type(&view, QStringLiteral("b.srf"));
    // Return is sent with the text "\r"; the document is expected to store the break as CRLF.
    test::Key(&view, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(doc->ListText(), "a.srf\r\nb.srf\r\n");
    // Entries holds each listed name resolved against the list file's directory.
    EXPECT_EQ(doc->Entries(), (std::vector<std::string>{dir.File("a.srf"), dir.File("b.srf")}));
    EXPECT_EQ(doc->GetTitle(), "l.sls*");
    ASSERT_FALSE(other.hints.empty());
    // Typing must have updated the other view, its latest update carrying hint 0.
    EXPECT_EQ(other.hints.back(), 0);

    // An update that brings no new text (a loader's notice, a font change) leaves the caret.
    cursor.setPosition(3);
    view.setTextCursor(cursor);
    // Hint 1 brings no new text, so the caret set at position 3 must stay there.
    doc->UpdateAllViews(nullptr, 1);
    EXPECT_EQ(view.textCursor().position(), 3);
    // "&Font..." updates the views with the new display font.
    DisplayFont font = f.app.Font();
    font.name = "DejaVu Serif";
    // A negative size is expected to reach the view as a pixel size of 17.
    font.size = -17;
    f.app.SetFont(font, doc);
    EXPECT_EQ(view.font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(view.font().pixelSize(), 17);
    EXPECT_EQ(view.textCursor().position(), 3);
    // A new text from elsewhere is shown.
    doc->AddFiles({dir.File("c.srf")});
    // AddFiles appends the full path as given; Shown turns each CRLF into one '\n'.
    EXPECT_EQ(Shown(view).toStdString(), "a.srf\nb.srf\n" + dir.File("c.srf") + "\n");
}

TEST_F(ListView, DoubleClickOpensTheEntryUnderThePointer) {
    const std::string a = WriteSurface("a.srf");
    // Three lines: a comment, an indented name of an existing file, and a name with no file behind
    // it.
    test::WriteFileBytes(dir.File("l.sls"), "// comment\r\n  a.srf\r\nmissing.srf\r\n");
    auto* doc = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(dir.File("l.sls")));
    ASSERT_NE(doc, nullptr);
    CListView& view = *host.ViewOf(doc);
    test::Grab(view, "list-view.png");
    const size_t before = f.app.Documents().size();

    // Each double click lands on the last character of a line (see LinePoint).
    test::DoubleClick(view.viewport(), LinePoint(view, 0));  // a comment opens nothing
    EXPECT_EQ(f.app.Documents().size(), before);
    EXPECT_TRUE(f.messages.Messages().empty());

    // The indented name is expected to open the surface written above, resolved against the list's
    // directory.
    test::DoubleClick(view.viewport(), LinePoint(view, 1));
    ASSERT_EQ(f.app.Documents().size(), before + 1);
    bool opened = false;
    for (CDocument* d : f.app.Documents())
        opened = opened || (dynamic_cast<CSurfaceDoc*>(d) && d->GetPathName() == a);
    EXPECT_TRUE(opened);

    test::DoubleClick(view.viewport(), LinePoint(view, 2));
    // A missing entry opens nothing and gives exactly one message naming its full path.
    EXPECT_EQ(f.messages.Messages(),
              std::vector<std::string>{dir.File("missing.srf") + " was not found."});
    EXPECT_EQ(f.app.Documents().size(), before + 1);
}

TEST_F(ListView, AnImageListLoadsAgainTwoSecondsAfterTheLastEdit) {
    CImageListDoc* doc = ImageList(3);
    ASSERT_NE(doc, nullptr);
    // Loads run in the background; their notices arrive as UI tasks, which must run before the
    // loaded count is read.
    doc->WaitForLoaders();
    RunPendingUiTasks();
    ASSERT_EQ(doc->LoadedImageCount(), 3);
    CListView& view = *host.ViewOf(doc);
    EXPECT_FALSE(view.ReloadTimerActive());

    Insert(view, 0, QStringLiteral("// frames\n"));
    EXPECT_EQ(doc->ListText(), "// frames\r\nf0.eif\r\nf1.eif\r\nf2.eif\r\n");
    // An edit drops the loaded images at once and starts the reload timer instead of loading
    // again.
    EXPECT_EQ(doc->LoadedImageCount(), 0);
    EXPECT_TRUE(view.ReloadTimerActive());
    // 1000 + 1300 ms is past two seconds from the first edit but only 1300 ms from the second, so
    // a still-running timer shows that the second edit restarted it.
    test::Wait(1000);
    Insert(view, 0, QStringLiteral("/"));  // typing again starts the two seconds anew
    test::Wait(1300);
    EXPECT_TRUE(view.ReloadTimerActive());
    EXPECT_TRUE(doc->ReloadPending());

    // Waits at most five seconds for the timer to fire, so a timer that never stops fails the
    // checks rather than hanging.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (view.ReloadTimerActive() && std::chrono::steady_clock::now() < until) test::Wait(50);
    EXPECT_FALSE(doc->ReloadPending());
    doc->WaitForLoaders();
    RunPendingUiTasks();
    // The reload reads the frames again, after the added comment lines, and finds all three.
    EXPECT_EQ(doc->LoadedImageCount(), 3);
}

TEST_F(ListView, ClosingAListWhileItsImagesLoadNeitherHangsNorCrashes) {
    // 24 frames make it likely that loads are still running when the document closes.
    CImageListDoc* doc = ImageList(24);
    ASSERT_NE(doc, nullptr);
    CListView* view = host.ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // The edit leaves a reload pending, which the next line starts at once with the view.
    Insert(*view, 0, QStringLiteral("// x\n"));  // a reload waiting as well
    doc->ReloadIfPending(view);
    f.app.CloseDocument(*doc, false);
    // The host dropped the view when the document closed.
    EXPECT_EQ(host.ViewOf(doc), nullptr);
    // The notices of loads that finished before the close reach nobody.
    RunPendingUiTasks();
    // The second pass handles notices posted by loads that ended during the 50 ms wait.
    test::Wait(50);
    RunPendingUiTasks();
    EXPECT_TRUE(f.app.Documents().empty());
}

TEST_F(ListView, AddFilesAppendsTheChosenFilesAndTheViewShowsThem) {
    CSurfaceListDoc* doc = SurfaceList("a.srf\r\n");
    CommandList commands = SurfaceListCommands(*doc, nullptr);
    auto add = std::find_if(commands.begin(), commands.end(),
                            [](const CommandEntry& c) { return c.id == 32857; });
    ASSERT_NE(add, commands.end());
    // The scripted open dialog returns these two paths on its next request.
    f.dialogs.openPaths.push_back({"/data/b.srf", "/data/c.saf"});
    add->run();
    ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
    // The dialog must have been asked for a multiple selection.
    EXPECT_TRUE(f.dialogs.openRequests[0].multiple);
    EXPECT_EQ(doc->ListText(), "a.srf\r\n/data/b.srf\r\n/data/c.saf\r\n");
    EXPECT_EQ(Shown(*host.ViewOf(doc)), QStringLiteral("a.srf\n/data/b.srf\n/data/c.saf\n"));
    EXPECT_TRUE(doc->IsModified());
    // A cancelled dialog adds nothing.
    add->run();
    EXPECT_EQ(doc->ListText(), "a.srf\r\n/data/b.srf\r\n/data/c.saf\r\n");
}

}  // namespace
}  // namespace orvane
