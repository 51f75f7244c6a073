// The frame's small dialogs: "Windows", the about box, "New" and the tip of the day.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "display/CommandIds.h"
#include "display/qt/DialogTestSupport.h"
#include "shell/AboutDialog.h"
#include "shell/NewDocumentDialog.h"
#include "shell/ShellTestSupport.h"
#include "shell/TipDialog.h"
#include "shell/WindowListDialog.h"

namespace orvane {
namespace {

TEST(ShellDialogsTest, WindowsDialogActivatesAndClosesTheChosenWindows) {
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    CDocument* a = f.app->NewDocument(DocumentKind::SurfaceList);
    CDocument* b = f.app->NewDocument(DocumentKind::Image);
    CDocument* c = f.app->NewDocument(DocumentKind::SurfaceList);
    // The test depends on the document made last being the active one, so that c is the window the
    // dialog preselects.
    ASSERT_EQ(frame.ActiveDocument(), c);

    // The handler runs inside the modal dialog that the Windows action opens: the list holds a, b
    // and c, with row 2, c, current; choosing row 0 and pressing Activate must leave a as the
    // active document.
    test::OnNextModal([](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 2);  // the active window
        list->setCurrentRow(0);
        test::ButtonNamed<QPushButton>(modal, "&Activate")->click();
    });
    frame.FrameAction(ids::kWindowList)->trigger();
    EXPECT_EQ(frame.ActiveDocument(), a);

    // Closing two windows at once; the image asks nothing, as it was never changed.
    CWindowListDialog dialog(frame);
    // Built directly, the dialog starts with the active window selected; a is now both active and
    // first, so rows 1 and 2 hold the two other documents.
    EXPECT_TRUE(dialog.List()->item(0)->isSelected());  // the active window
    dialog.List()->clearSelection();
    dialog.List()->item(1)->setSelected(true);
    dialog.List()->item(2)->setSelected(true);
    // Both selected windows close together; neither document was changed, so no question is asked,
    // and the list is refilled with the one window left.
    dialog.CloseSelected();
    EXPECT_EQ(f.app->Documents(), std::vector<CDocument*>({a}));
    EXPECT_EQ(dialog.List()->count(), 1);
    (void)b;
}

TEST(ShellDialogsTest, DialogsShowTheirWholeTexts) {
    test::ShellFixture f;
    f.MakeFrame();
    // The first, empty list gives the "Framegrabbers: none loaded" line; the second names the one
    // motion controller on the "Motion controllers" line.
    CAboutDialog about({}, {"Stage #1"});
    QStringList texts;
    for (QLabel* l : about.findChildren<QLabel*>()) texts << l->text();
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains("Framegrabbers: none loaded")) << all.toStdString();
    EXPECT_TRUE(all.contains("Motion controllers: Stage #1")) << all.toStdString();
    test::ExpectReadableLayout(&about, "about");

    CNewDocumentDialog newDialog(*f.app);
    test::ExpectReadableLayout(&newDialog, "new-document");
    CTipDialog tip;
    test::ExpectReadableLayout(&tip, "tip-of-the-day");
    CWindowListDialog windows(*f.frame);
    test::ExpectReadableLayout(&windows, "windows");
}

}  // namespace
}  // namespace orvane
