// A working session in the whole program, as a user would have it: a height map from the
// command line, a 4Sight map and a camera frame opened, an image list of phase-shifted frames
// loading in the background, two tab groups side by side, an aberration removed and the Zernike
// fit view opened. Set ORVANE_SCREENSHOTS to a folder to keep pictures of the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/ImageListDoc.h"
#include "app/SurfaceDoc.h"
#include "app/UiThread.h"
#include "display/CommandIds.h"
#include "shell/ApplicationLook.h"
#include "shell/DocumentArea.h"
#include "shell/ProgramParts.h"
#include "shell/ShellTestSupport.h"
#include "views/zernike/qt/ZernikeFitView.h"

namespace orvane {
namespace {

void KeepPicture(CMainFrame& frame, const char* name) {
    const char* folder = std::getenv("ORVANE_SCREENSHOTS");
    if (!folder || !*folder) return;
    // The look reaches the widgets through posted events, as in the running program.
    QApplication::processEvents();
    frame.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// The sheet answered as a user removing piston, tilt and focus would.
struct RemoveTiltAndFocus : PresetUiRequests {
    bool AdjustAberration(AberrationRequest& request) override {
        request.terms = {0, 1, 2, 3};
        return true;
    }
};

TEST(Session, SamplesOpenSideBySideAndTheFitViewShowsTheCorrectedMap) {
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    WireProgramParts(frame);
    RemoveTiltAndFocus answers;
    ScopedUiRequests installRequests(answers);
    frame.show();

    auto* dat = dynamic_cast<CSurfaceDoc*>(frame.OpenFile(test::DatSample()));
    ASSERT_NE(dat, nullptr) << f.messages.Last();
    const std::string samples = test::SamplesDir();
    ASSERT_NE(frame.OpenFile(samples + "/m4-4sight-h5/img_0046.h5"), nullptr) << f.messages.Last();
    ASSERT_NE(frame.OpenFile(samples + "/mlpeck-psi-frames/Image197.jpg"), nullptr)
        << f.messages.Last();

    // Five frames of a phase-shifted set, loading on the loader threads.
    test::TempDir dir;
    std::string text;
    for (int i : {5, 6, 7, 8, 9})
        text += samples + "/mlpeck-psi-frames/Image" + std::to_string(i) + ".jpg\r\n";
    test::WriteFileBytes(dir.File("frames.ils"), text);
    auto* list = dynamic_cast<CImageListDoc*>(frame.OpenFile(dir.File("frames.ils")));
    ASSERT_NE(list, nullptr) << f.messages.Last();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (list->LoadedImageCount() < 5 && std::chrono::steady_clock::now() < deadline)
        WaitForUiTasks(std::chrono::milliseconds(50));
    EXPECT_EQ(list->LoadedImageCount(), 5);
    EXPECT_EQ(frame.DocumentArea().Frames().size(), 4u);

    // The map goes to a group of its own beside the others.
    frame.ActivateDocument(*dat);
    CDocumentArea& area = frame.DocumentArea();
    ASSERT_TRUE(area.NewGroup(Qt::Horizontal));
    EXPECT_EQ(area.GroupCount(), 2);
    ASSERT_EQ(area.GroupFrames(1).size(), 1u);
    EXPECT_EQ(&area.GroupFrames(1)[0]->Document(), dat);

    // Remove Aberration: piston, tilt and focus go.
    frame.UpdateUi();
    QAction* remove = frame.DocumentAction(*dat, ids::kRemoveAberration);
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    const std::string notesBefore = dat->GetSurface().GetNotes();
    remove->trigger();
    EXPECT_TRUE(dat->IsModified());
    EXPECT_TRUE(dat->CanUndo());
    EXPECT_GT(dat->GetSurface().GetNotes().size(), notesBefore.size());

    QAction* fit = frame.DocumentAction(*dat, ids::kZernikeFitting);
    ASSERT_NE(fit, nullptr);
    fit->trigger();
    ASSERT_EQ(frame.FramesOf(*dat).size(), 2u);
    EXPECT_NE(dynamic_cast<CZernikeFitView*>(frame.ActiveView()), nullptr);
    EXPECT_EQ(area.GroupOf(frame.ActiveFrame()), 1);
    frame.UpdateUi();
    EXPECT_TRUE(frame.FrameAction(ids::kFilePrint)->isEnabled());  // the fit view prints
    frame.ActivateDocument(*list);
    frame.UpdateUi();
    EXPECT_FALSE(frame.FrameAction(ids::kFilePrint)->isEnabled());  // a list's text does not
    KeepPicture(frame, "session-dark");

    frame.SetApplicationLook(ids::kLastLook);
    EXPECT_FALSE(IsDarkLook(frame.ApplicationLook()));
    KeepPicture(frame, "session-light");

    EXPECT_TRUE(f.messages.Messages().empty()) << f.messages.Last();
    // Nothing is saved at the end of the test: the documents are closed without asking.
    f.messages.SetFallback(Answer::No);
}

}  // namespace
}  // namespace orvane
