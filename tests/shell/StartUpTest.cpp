// The program's start and the ways files come in: the command line, Open, drops, recent files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <filesystem>

#include "app/Recovery.h"
#include "app/SurfaceDoc.h"
#include "display/CommandIds.h"
#include "display/qt/DialogTestSupport.h"
#include "operations/OperationFixtures.h"
#include "shell/DocumentArea.h"
#include "shell/NewDocumentDialog.h"
#include "shell/ShellTestSupport.h"
#include "shell/TipDialog.h"

namespace orvane {
namespace {

using test::ItemTexts;

// The settings and the message sink are installed for the whole test, but no frame is made,
// because most of these tests start a whole COrvaneProgram, which builds its own.
struct StartUpTest : ::testing::Test {
    MemorySettings settings;
    ScopedSettings installSettings{settings};
    RecordingMessageSink messages;
    test::TempDir dir;

    // The tip is searched for among the top-level widgets; null means no tip is showing, which is
    // how these tests tell whether a start offered one.
    static CTipDialog* OpenTip() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tip = qobject_cast<CTipDialog*>(w); tip && tip->isVisible()) return tip;
        return nullptr;
    }
};

TEST_F(StartUpTest, FilesOnTheCommandLineOpenOnceAndBadOnesAreReported) {
    const std::string bad = dir.File("nothing.xyz");
    test::WriteFileBytes(bad, "12345");
    COrvaneProgram program;
    ASSERT_TRUE(program.Start({test::DatSample(), bad, test::DatSample()}, {}, true));
    // The second naming of the sample only activates it; the bad file was refused with the
    // surface document's message and the start went on.
    ASSERT_EQ(program.App().Documents().size(), 1u);
    EXPECT_EQ(program.Frame().DocumentArea().Frames().size(), 1u);
    // The bad file gives the only message, and it comes from the extension check, not from reading
    // its five bytes.
    EXPECT_EQ(messages.Messages(),
              std::vector<std::string>({"xyz is not a valid surface file extension"}));
    // Recent files keep the absolute, normalised path, so the sample named twice makes one entry,
    // placed at the front.
    EXPECT_EQ(program.App().RecentFiles().Entries().front(),
              std::filesystem::absolute(test::DatSample()).lexically_normal().string());
    EXPECT_EQ(program.App().LastFilterIndex(), 1);
    // The tip, if any, appears only once posted events have run, so they are processed before
    // looking for it.
    QApplication::processEvents();
    EXPECT_EQ(OpenTip(), nullptr);  // files were named: no tip
    EXPECT_TRUE(program.Frame().isVisible());
}

TEST_F(StartUpTest, TipOfTheDayFollowsItsSetting) {
    {
        COrvaneProgram program;
        ASSERT_TRUE(program.Start({}));
        QApplication::processEvents();
        CTipDialog* tip = OpenTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(program.App().Documents().empty());
        const QString first = tip->TipText();
        tip->NextTip();
        EXPECT_NE(tip->TipText(), first);
        // Unticking "show at start-up" and closing stores 0; the read below uses a default of 1,
        // so a result of 1 would mean that nothing was written.
        tip->ShowAtStartUp()->setChecked(false);
        tip->close();
        QApplication::processEvents();
    }
    EXPECT_EQ(settings.GetInt(kTipSection, kTipStartUpKey, 1), 0);
    COrvaneProgram program;
    ASSERT_TRUE(program.Start({}));
    QApplication::processEvents();
    EXPECT_EQ(OpenTip(), nullptr);
    // Still offered from the Help menu.
    program.Frame().FrameAction(ids::kTipOfTheDay)->trigger();
    ASSERT_NE(OpenTip(), nullptr);
    OpenTip()->close();
}

TEST_F(StartUpTest, AStartThatOffersRecoveryShowsNoTip) {
    const std::string data = dir.File("recovery");
    {
        // An earlier run that ended with a modified document and without clearing its copies.
        COrvaneApp app;
        auto* doc = dynamic_cast<CSurfaceDoc*>(app.NewDocument(DocumentKind::Surface));
        ASSERT_NE(doc, nullptr);
        doc->GetSurface() = test::MakeSurface({{1, 2}});
        doc->SetModifiedFlag(true);
        CRecovery earlier(data);
        ASSERT_TRUE(earlier.Start());
        // WriteRecovery returns how many documents it copied: here one, the modified surface.
        ASSERT_EQ(earlier.WriteRecovery(app.Documents()), 1);
    }
    CRecovery recovery(data);
    // A fresh CRecovery over the same folder finds the copies left by the earlier run.
    ASSERT_FALSE(recovery.PendingRecovery().empty());
    {
        COrvaneProgram program;
        // The recovery is handed to the start; while copies are pending, the tip is left out.
        ASSERT_TRUE(program.Start({}, {}, true, &recovery));
        QApplication::processEvents();
        EXPECT_EQ(OpenTip(), nullptr);
    }
    // Once the copies were dealt with, the next start shows the tip again.
    recovery.DiscardPending();
    COrvaneProgram program;
    ASSERT_TRUE(program.Start({}, {}, true, &recovery));
    QApplication::processEvents();
    ASSERT_NE(OpenTip(), nullptr);
    OpenTip()->close();
}

TEST_F(StartUpTest, FontSettingsAreReadAtStart) {
    settings.SetString("Main Options", "Font name", "DejaVu Sans");
    // A negative size is kept as given, -20, and not turned positive.
    settings.SetInt("Main Options", "Font size", -20);
    settings.SetInt("Main Options", "Font weight", 0);  // unusable: the default weight
    COrvaneProgram program;
    ASSERT_TRUE(program.Start({}, {}, false));
    EXPECT_EQ(program.App().Font().name, "DejaVu Sans");
    EXPECT_EQ(program.App().Font().size, -20);
    // The unusable weight 0 becomes the default weight, 400.
    EXPECT_EQ(program.App().Font().weight, 400);
}

// Drops a list of local paths on the window as a file manager would.
void Drop(CMainFrame& frame, const std::vector<std::string>& paths) {
    // The data carries file URLs as a file manager sends them; the drag-enter must be accepted
    // before the drop is sent, as a real drag needs, and events are processed afterwards so the
    // opening has finished before the test checks.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
    data.setUrls(urls);
    const QPoint at = frame.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    QApplication::processEvents();
}

TEST_F(StartUpTest, DroppedFilesOpenAndBadOnesLeaveNothingBehind) {
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    frame.show();
    // Hostile inputs: a folder, a folder with a surface file's name, a header that claims far
    // more than the file holds, bytes that are no format at all.
    std::filesystem::create_directory(dir.File("folder.srf"));
    std::string claims = "\x88\x1b\x03\x6f";  // the vendor format's magic, then nothing sound
    claims += std::string(60, '\xff');
    test::WriteFileBytes(dir.File("claims.dat"), claims);
    test::WriteFileBytes(dir.File("noise.srf"), std::string(3000, '\x5a'));
    test::WriteFileBytes(dir.File("empty.eif"), "");
    // Dropping the folder itself gives exactly one message, which names the folder, so its files
    // are not opened one by one.
    Drop(frame, {dir.Path().string()});
    EXPECT_EQ(f.messages.Messages(),
              std::vector<std::string>({"Can't read " + dir.Path().string()}));
    for (const std::string& path :
         {dir.Path().string(), dir.File("folder.srf"), dir.File("claims.dat"),
          dir.File("noise.srf"), dir.File("empty.eif")}) {
        // Messages are cleared for each path, so every case must produce at least one message of
        // its own and leave no document and no window behind.
        f.messages.Clear();
        Drop(frame, {path});
        EXPECT_FALSE(f.messages.Messages().empty()) << path;
        EXPECT_TRUE(f.app->Documents().empty()) << path << ": " << f.messages.Last();
        EXPECT_TRUE(frame.DocumentArea().Frames().empty()) << path;
    }
    // A good file among them opens as if chosen in Open.
    f.messages.Clear();
    // The bad file gives its one message, and the good file dropped with it still opens and
    // becomes active.
    Drop(frame, {dir.File("noise.srf"), test::DatSample()});
    EXPECT_EQ(f.messages.Messages().size(), 1u);
    ASSERT_EQ(f.app->Documents().size(), 1u);
    EXPECT_EQ(frame.ActiveDocument(), f.app->Documents().front());
}

TEST_F(StartUpTest, OpenStartsOnTheLastKindAndRecentFilesReopen) {
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    std::vector<OpenFileRequest> asked;
    std::vector<std::string> answer;
    // The file dialog is replaced by a function that records each request and returns `answer`, so
    // Open runs without any window.
    frame.SetOpenDialog([&](const OpenFileRequest& request, QWidget*) {
        asked.push_back(request);
        return answer;
    });
    const std::string list = dir.File("a.SLS");
    test::WriteFileBytes(list, test::DatSample() + "\r\n");
    answer = {list};
    // The first Open of a fresh app asks with filter index 1.
    frame.FrameAction(ids::kFileOpen)->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].filterIndex, 1);
    ASSERT_EQ(f.app->Documents().size(), 1u);
    // The upper-case ".SLS" extension still opens a surface list.
    EXPECT_EQ(f.app->Documents().front()->GetDocTemplate()->Kind(), DocumentKind::SurfaceList);
    answer = {};
    // This Open is cancelled with an empty answer, yet it is asked with index 2: the kind opened
    // last became the starting filter.
    frame.FrameAction(ids::kFileOpen)->trigger();
    EXPECT_EQ(asked[1].filterIndex, 2);

    // The File menu lists what was opened; an entry whose file went away leaves the list.
    frame.OpenFile(test::DatSample());
    // ItemTexts emits aboutToShow so the menu is rebuilt from the recent list; recent entries are
    // the items that start with "&", a digit and a space.
    QStringList items = ItemTexts(frame.RecentFilesMenu());
    const auto recent = items.filter(QRegularExpression("^&[0-9] "));
    ASSERT_EQ(recent.size(), 2);
    EXPECT_TRUE(recent[0].endsWith("valid_zygo_dat_file.dat"));
    // Newest first: the .dat opened last is at the top, above the list opened before it.
    EXPECT_TRUE(recent[1].endsWith("a.SLS"));
    f.app->CloseAllDocuments();
    // With every document closed, the first entry opens the .dat again.
    test::ItemTexted(frame.RecentFilesMenu(), recent[0])->trigger();
    EXPECT_EQ(f.app->Documents().size(), 1u);
    std::filesystem::remove(list);
    f.messages.Clear();
    // The .SLS was deleted, so choosing its entry gives a message and removes the entry, leaving
    // only the .dat.
    test::ItemTexted(frame.RecentFilesMenu(), recent[1])->trigger();
    EXPECT_FALSE(f.messages.Messages().empty());
    EXPECT_EQ(f.app->RecentFiles().Entries().size(), 1u);
}

TEST_F(StartUpTest, NewAsksForOneOfTheFourKinds) {
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    CNewDocumentDialog dialog(*f.app);
    QStringList names;
    for (int i = 0; i < dialog.List()->count(); ++i) names << dialog.List()->item(i)->text();
    EXPECT_EQ(names, QStringList({"Surface", "Surface List", "Image", "Image List"}));

    // Row 2 is "Image" in the order checked above; accepting creates that kind.
    test::OnNextModal([](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        list->setCurrentRow(2);
        qobject_cast<QDialog*>(modal)->accept();
    });
    frame.FrameAction(ids::kFileNew)->trigger();
    ASSERT_EQ(f.app->Documents().size(), 1u);
    EXPECT_EQ(f.app->Documents().front()->GetDocTemplate()->Kind(), DocumentKind::Image);
    // Rejecting the dialog creates nothing, so one document remains.
    test::OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    frame.FrameAction(ids::kFileNew)->trigger();
    EXPECT_EQ(f.app->Documents().size(), 1u);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(RecentFilesMenu, FilesOpenedInThisSessionAppearAtOnce) {
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    test::TempDir dir;
    const std::string copy = dir.File("second.dat");
    std::filesystem::copy_file(test::DatSample(), copy);
    ASSERT_NE(frame.OpenFile(test::DatSample()), nullptr);
    ASSERT_NE(frame.OpenFile(copy), nullptr);
    const QStringList items = test::ItemTexts(frame.RecentFilesMenu());
    // The lambda counts the items that begin with "&" and end with the name; each file opened must
    // appear exactly once.
    const auto entry = [&items](const std::string& name) {
        return std::count_if(items.begin(), items.end(), [&name](const QString& text) {
            return text.startsWith("&") && text.endsWith(QString::fromStdString(name));
        });
    };
    EXPECT_EQ(entry("second.dat"), 1) << items.join("|").toStdString();
    EXPECT_EQ(entry("valid_zygo_dat_file.dat"), 1) << items.join("|").toStdString();
    // The file opened last is numbered 1.
    EXPECT_TRUE(items.indexOf(QRegularExpression("^&1 .*second\\.dat$")) >= 0);
}

}  // namespace
}  // namespace orvane
