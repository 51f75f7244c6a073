// Toolbar customisation: the dialog's editing, what OK and Cancel leave behind, the arrangement
// kept in the settings across a restart, and damaged settings.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <string>

#include "display/CommandIds.h"
#include "display/qt/DialogTestSupport.h"
#include "shell/QtSettings.h"
#include "shell/ShellTestSupport.h"
#include "shell/ToolbarCustomizeDialog.h"
#include "shell/ToolbarLayout.h"

namespace orvane {
namespace {

using test::ButtonNamed;

// A toolbar's buttons by their tooltips, "-" for a separator.
QStringList Tips(const QToolBar* bar) {
    QStringList tips;
    for (QAction* a : bar->actions())
        tips << (a->isSeparator() ? QStringLiteral("-") : a->toolTip());
    return tips;
}

// The object names of the frame's toolbars, in the order the frame gives them.
QStringList Names(const CMainFrame& frame) {
    QStringList names;
    for (QToolBar* bar : frame.Toolbars()) names << bar->objectName();
    return names;
}

// User toolbars follow these six built-in ones in Names.
const QStringList kBuiltIn = {"Standard", "Mask", "Acquire", "Modify", "Path", "Analysis"};
// These are the tooltips the Mask toolbar shows whenever a stored value is refused, as in the
// damaged-settings cases.
const QStringList kDefaultMask = {
    "Circle Mask", "Circle Obs", "Polygon Mask", "Polygon Obs", "Ellipse Mask", "Ellipse Obs",
    "-",           "Load Mask",  "Save Mask",    "Apply Mask",  "Clear Mask"};
const QStringList kDefaultPath = {"Freeform Path", "Eccentric Path", "Arc Path",   "-",
                                  "Load Paths",    "Save Paths",     "Clear Paths"};

struct ToolbarCustomizeTest : ::testing::Test {
    test::ShellFixture f;
    // The frame is made at once over the fixture's memory settings; Restart replaces it over the
    // same settings.
    CMainFrame* frame = &f.MakeFrame();

    // Runs the customisation on `toolbar` with `hand` working in the dialog, which then is
    // closed with OK or Cancel.
    void Customize(const QString& toolbar,
                   const std::function<void(CToolbarCustomizeDialog&)>& hand, bool ok = true) {
        // `seen` shows the dialog really opened; otherwise a handler that never ran would let the
        // test pass.
        bool seen = false;
        test::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CToolbarCustomizeDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            hand(*dialog);
            // OK hands the edited arrangement to the frame and the settings; Cancel must leave
            // both as they were.
            ok ? dialog->accept() : dialog->reject();
        });
        frame->CustomizeToolbars(toolbar);
        EXPECT_TRUE(seen);
    }
    CMainFrame& Restart() {
        // The old frame is destroyed before the new one is made, while the app and the settings
        // stay.
        f.frame.reset();
        frame = &f.MakeFrame();
        return *frame;
    }
    static void ChooseCommand(CToolbarCustomizeDialog& d, const QString& name) {
        // An exact match must find exactly one item, since each command is offered once.
        const QList<QListWidgetItem*> found = d.CommandList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        d.CommandList()->setCurrentItem(found.front());
    }
    // Makes a user toolbar through "New..." and its name question.
    static void NewToolbar(CToolbarCustomizeDialog& d, const QString& name) {
        // The name question is itself modal: its handler, set up before the click, types the name
        // and accepts.
        test::OnNextModal([name](QWidget* modal) {
            auto* ask = qobject_cast<QInputDialog*>(modal);
            ASSERT_NE(ask, nullptr);
            ask->setTextValue(name);
            ask->accept();
        });
        ButtonNamed(&d, "&New...")->click();
    }
};

TEST_F(ToolbarCustomizeTest, EditedButtonsSurviveARestartThroughTheSettings) {
    Customize("Mask", [](CToolbarCustomizeDialog& d) {
        EXPECT_EQ(d.ToolbarChoice()->currentText(), "Mask");
        // Every command of the six toolbars is offered once, with its icon.
        EXPECT_EQ(d.CommandList()->count(), 62);
        for (int i = 0; i < d.CommandList()->count(); ++i)
            EXPECT_FALSE(d.CommandList()->item(i)->icon().isNull());
        // A command already on the toolbar cannot be added twice.
        ChooseCommand(d, "Circle Mask");
        // Add is disabled for a command that is already on the chosen toolbar.
        EXPECT_FALSE(ButtonNamed(&d, "&Add >>")->isEnabled());
        ChooseCommand(d, "Histogram");
        // With Circle Mask chosen, Histogram is added at row 1; Move Up then makes it row 0, and
        // the separator goes in below it, before Circle Mask.
        d.ButtonList()->setCurrentRow(0);
        ButtonNamed(&d, "&Add >>")->click();  // after the chosen button
        EXPECT_EQ(d.ButtonList()->currentItem()->text(), "Histogram");
        ButtonNamed(&d, "Move &Up")->click();
        ButtonNamed(&d, "Insert &Separator")->click();
        d.ButtonList()->setCurrentRow(d.ButtonList()->count() - 1);
        // After Clear Mask is removed, Apply Mask is the new last row and stays current, so Move
        // Down is off, and Move Up swaps it above Save Mask.
        ButtonNamed(&d, "<< Re&move")->click();
        EXPECT_EQ(d.ButtonList()->currentRow(), d.ButtonList()->count() - 1);
        EXPECT_FALSE(ButtonNamed(&d, "Move Do&wn")->isEnabled());
        ButtonNamed(&d, "Move &Up")->click();
    });
    const QStringList edited = {
        "Histogram",    "-",           "Circle Mask", "Circle Obs", "Polygon Mask", "Polygon Obs",
        "Ellipse Mask", "Ellipse Obs", "-",           "Load Mask",  "Apply Mask",   "Save Mask"};
    EXPECT_EQ(Tips(frame->Toolbar("Mask")), edited);
    // The button is the one command's button: it runs and is enabled as the histogram's.
    EXPECT_EQ(frame->Toolbar("Mask")->actions().front(), frame->ToolbarAction(ids::kHistogram));
    EXPECT_TRUE(f.settings.Has(kToolbarsSection, "Mask"));
    EXPECT_FALSE(f.settings.Has(kToolbarsSection, "Path"));  // untouched: no value

    CMainFrame& again = Restart();
    EXPECT_EQ(Names(again), kBuiltIn);
    EXPECT_EQ(Tips(again.Toolbar("Mask")), edited);
    // Path was never customised and has no stored value, so it comes back with its default
    // buttons.
    EXPECT_EQ(Tips(again.Toolbar("Path")), kDefaultPath);
    // Removed from every toolbar, a command keeps its action for the menus.
    ASSERT_NE(again.ToolbarAction(ids::kClearMask), nullptr);
}

TEST_F(ToolbarCustomizeTest, ResetGivesABuiltInToolbarItsDefaultButtons) {
    // A stored value is a comma list of command ids with 0 for a separator; this one gives Open, a
    // separator and New.
    f.settings.SetString(kToolbarsSection, "Standard", "57601,0,57600");
    CMainFrame& fr = Restart();
    EXPECT_EQ(Tips(fr.Toolbar("Standard")), QStringList({"Open", "-", "New"}));
    Customize("Standard", [](CToolbarCustomizeDialog& d) {
        // Delete is disabled for a built-in toolbar; Reset restores its 13 default buttons and
        // then disables itself, since the toolbar is at its defaults.
        EXPECT_FALSE(ButtonNamed(&d, "&Delete")->isEnabled());
        ButtonNamed(&d, "R&eset")->click();
        EXPECT_EQ(d.ButtonList()->count(), 13);
        EXPECT_FALSE(ButtonNamed(&d, "R&eset")->isEnabled());
    });
    EXPECT_EQ(Tips(fr.Toolbar("Standard")),
              QStringList({"New", "Open", "Save", "-", "Undo", "Redo", "Cut", "Copy", "Paste", "-",
                           "Print", "About", "Help"}));
    // A toolbar left at its defaults stores no value.
    EXPECT_FALSE(f.settings.Has(kToolbarsSection, "Standard"));
}

TEST_F(ToolbarCustomizeTest, UserToolbarsAreMadeWithUniqueNamesKeptAndDeleted) {
    Customize("Standard", [](CToolbarCustomizeDialog& d) {
        // Spaces around the name are trimmed, giving "Profiles".
        NewToolbar(d, "  Profiles ");
        EXPECT_EQ(d.ToolbarChoice()->currentText(), "Profiles");
        EXPECT_EQ(d.ButtonList()->count(), 0);
        // A user toolbar has no defaults to reset to, but it can be deleted.
        EXPECT_FALSE(ButtonNamed(&d, "R&eset")->isEnabled());
        EXPECT_TRUE(ButtonNamed(&d, "&Delete")->isEnabled());
        for (const char* name : {"Line Profile", "Path Profile", "Average Profiles"}) {
            ChooseCommand(d, name);
            ButtonNamed(&d, "&Add >>")->click();
        }
        // Names are unique whatever their case; an empty one makes nothing.
        NewToolbar(d, "mask");
        NewToolbar(d, "profiles");
        NewToolbar(d, "   ");
        EXPECT_EQ(d.ToolbarChoice()->count(), 7);
        EXPECT_EQ(d.ToolbarChoice()->currentText(), "Profiles");
    });
    EXPECT_EQ(f.messages.Messages(),
              std::vector<std::string>({"A toolbar named \"mask\" already exists.",
                                        "A toolbar named \"profiles\" already exists."}));
    EXPECT_EQ(Names(*frame), kBuiltIn + QStringList{"Profiles"});
    const QStringList profiles = {"Line Profile", "Path Profile", "Average Profiles"};
    EXPECT_EQ(Tips(frame->Toolbar("Profiles")), profiles);
    frame->show();
    QApplication::processEvents();
    // The new user toolbar docks at the top, is shown, and gets its own Customize button.
    EXPECT_EQ(frame->toolBarArea(frame->Toolbar("Profiles")), Qt::TopToolBarArea);
    EXPECT_TRUE(frame->Toolbar("Profiles")->isVisible());
    EXPECT_NE(frame->Toolbar("Profiles")->findChild<QToolButton*>("Customize"), nullptr);
    // SaveLayout writes the window layout to the settings, and RestoreLayout reads it back after
    // the restart.
    frame->SaveLayout();

    CMainFrame& again = Restart();
    again.RestoreLayout();
    again.show();
    QApplication::processEvents();
    EXPECT_EQ(Names(again), kBuiltIn + QStringList{"Profiles"});
    EXPECT_EQ(Tips(again.Toolbar("Profiles")), profiles);
    EXPECT_TRUE(again.Toolbar("Profiles")->isVisible());
    // The layout written with the user toolbar is taken, not replaced by the default one.
    EXPECT_EQ(again.toolBarArea(again.Toolbar("Profiles")), Qt::TopToolBarArea);

    // Deleted from the customisation its own Customize button opened.
    bool seen = false;
    test::OnNextModal([&](QWidget* modal) {
        auto* d = qobject_cast<CToolbarCustomizeDialog*>(modal);
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->ToolbarChoice()->currentText(), "Profiles");
        ButtonNamed(d, "&Delete")->click();
        // Deleting leaves the six built-in toolbars and selects Analysis, the one before the
        // deleted toolbar.
        EXPECT_EQ(d->ToolbarChoice()->count(), 6);
        EXPECT_EQ(d->ToolbarChoice()->currentText(), "Analysis");
        d->accept();
    });
    again.Toolbar("Profiles")->findChild<QToolButton*>("Customize")->click();
    EXPECT_TRUE(seen);
    QApplication::processEvents();
    EXPECT_EQ(Names(again), kBuiltIn);
    EXPECT_EQ(again.Toolbar("Profiles"), nullptr);
    // With no user toolbars left, the key that lists them is removed altogether.
    EXPECT_FALSE(f.settings.Has(kToolbarsSection, kUserToolbarsKey));
    EXPECT_EQ(Names(Restart()), kBuiltIn);
}

TEST_F(ToolbarCustomizeTest, CancelChangesNothing) {
    std::vector<QStringList> before;
    for (QToolBar* bar : frame->Toolbars()) before.push_back(Tips(bar));
    Customize(
        "Path",
        [](CToolbarCustomizeDialog& d) {
            d.ButtonList()->setCurrentRow(0);
            ButtonNamed(&d, "<< Re&move")->click();
            ButtonNamed(&d, "Insert &Separator")->click();
            NewToolbar(d, "Mine");
            ChooseCommand(d, "Zoom In");
            ButtonNamed(&d, "&Add >>")->click();
        },
        false);
    std::vector<QStringList> after;
    for (QToolBar* bar : frame->Toolbars()) after.push_back(Tips(bar));
    EXPECT_EQ(after, before);
    EXPECT_EQ(Names(*frame), kBuiltIn);
    // Cancel writes nothing: no value for Path, for the list of user toolbars or for the first
    // user toolbar.
    for (const char* key : {"Path", "User Toolbars", "User Toolbar 1"})
        EXPECT_FALSE(f.settings.Has(kToolbarsSection, key)) << key;
}

TEST_F(ToolbarCustomizeTest, DamagedSettingsGiveTheDefaults) {
    std::string manyButtons;
    // 300 repeats of a button and a separator, then one more id, make a list that is refused as a
    // whole.
    for (int i = 0; i < 300; ++i) manyButtons += "4001,0,";
    manyButtons += "4002";
    struct Case {
        const char* name;
        std::string value;
        QStringList mask;  // what the Mask toolbar then shows
    };
    // Each case restarts with only the Mask value set; refused values give the defaults, while in
    // the mixed case 4001 gives Circle Mask, 99999 and 235 are dropped as unknown, the second 4001
    // is dropped as a repeat, 0 gives the separator and 4002 gives Circle Obs; an empty value
    // keeps the toolbar empty.
    const Case cases[] = {
        {"words", "circle,square", kDefaultMask},
        {"empty entries", "4001,,4002", kDefaultMask},
        {"negative", "-4001", kDefaultMask},
        {"overflowing number", "99999999999999999999", kDefaultMask},
        {"too many buttons", manyButtons, kDefaultMask},
        {"huge text", std::string(1 << 20, '7'), kDefaultMask},
        {"unknown and repeated ids dropped",
         "4001,99999,235,4001,0,4002",
         {"Circle Mask", "-", "Circle Obs"}},
        {"emptied on purpose", "", {}},
    };
    for (const Case& c : cases) {
        f.settings.SetString(kToolbarsSection, "Mask", c.value);
        EXPECT_EQ(Tips(Restart().Toolbar("Mask")), c.mask) << c.name;
    }

    // User toolbars: unusable and repeated names go with their buttons; an unreadable list
    // leaves the toolbar empty.
    f.settings.Remove(kToolbarsSection, "Mask");
    // "standard" clashes with a built-in name whatever its case, the 200-character name is
    // unusable, "GOOD" repeats "Good" and the empty lines are skipped; buttons come from "User
    // Toolbar N", where N is the name's place in the list counting the dropped names, so "Second",
    // fifth, gets the unreadable value and stays empty.
    f.settings.SetString(kToolbarsSection, kUserToolbarsKey,
                         "Good\nstandard\n" + std::string(200, 'x') + "\nGOOD\nSecond\n\n");
    f.settings.SetString(kToolbarsSection, "User Toolbar 1", "32845,0,32985");
    f.settings.SetString(kToolbarsSection, "User Toolbar 5", "garbage");
    CMainFrame& fr = Restart();
    EXPECT_EQ(Names(fr), kBuiltIn + QStringList({"Good", "Second"}));
    EXPECT_EQ(Tips(fr.Toolbar("Good")), QStringList({"Line Profile", "-", "Path Profile"}));
    EXPECT_TRUE(Tips(fr.Toolbar("Second")).isEmpty());
    // The built-in Standard toolbar keeps its 13 default buttons.
    EXPECT_EQ(Tips(fr.Toolbar("Standard")).size(), 13);

    // Endless lists of names are not taken at all.
    std::string names;
    // A list of 5000 names is refused entirely, and no user toolbar is made.
    for (int i = 0; i < 5000; ++i) names += "Bar" + std::to_string(i) + "\n";
    f.settings.SetString(kToolbarsSection, kUserToolbarsKey, names);
    EXPECT_EQ(Names(Restart()), kBuiltIn);
}

// The program's store is an ini file, where commas and line breaks have meanings of their own.
TEST(ToolbarArrangementTest, ComesBackFromTheProgramsStoreAsWritten) {
    test::TempDir dir;
    const QString ini = QString::fromStdString(dir.File("orvane.ini"));
    const std::vector<ToolbarEntry> defaults = CToolbarLayout::Defaults();
    std::vector<ToolbarEntry> written = defaults;
    written[1].ids = {4002};
    written[4].ids = {};
    // This name holds a non-ASCII letter, a comma and a slash, and together with the emptied
    // built-in toolbar and the empty user toolbar it must come back unchanged rather than fall
    // back to defaults.
    written.push_back({QString::fromUtf8("Pr\xc3\xbc"
                                         "fung, a/b"),
                       {32845, 0, 4001},
                       false});
    written.push_back({"Empty", {}, false});
    std::vector<int> known;
    for (const ToolbarEntry& bar : defaults)
        known.insert(known.end(), bar.ids.begin(), bar.ids.end());
    {
        QtSettings store(ini);
        WriteToolbarArrangement(store, written, defaults);
    }
    QtSettings store(ini);
    EXPECT_EQ(ReadToolbarArrangement(store, defaults, known), written);
}

// Each toolbar's Customize button lies inside it, after every shown button and before the
// extension menu's button; returns how many toolbars overflow into that menu.
int ExpectCustomizeButtonsAtTheEnd(const CMainFrame& frame, const char* when) {
    int overflowing = 0;
    for (QToolBar* bar : frame.Toolbars()) {
        const std::string name = bar->objectName().toStdString() + " " + when;
        auto* customize = bar->findChild<QToolButton*>("Customize");
        if (!customize) {
            ADD_FAILURE() << name << ": no Customize button";
            continue;
        }
        EXPECT_EQ(customize->toolTip(), "Customize...");
        EXPECT_TRUE(customize->isVisible()) << name;
        // The Customize button must lie wholly inside the toolbar.
        EXPECT_TRUE(bar->rect().contains(customize->geometry())) << name;
        for (QAction* action : bar->actions()) {
            QWidget* shown = bar->widgetForAction(action);
            // Buttons without a visible widget, such as those moved into the extension menu, are
            // skipped.
            if (!shown || !shown->isVisible()) continue;
            EXPECT_LT(shown->geometry().right(), customize->geometry().left())
                << name << ": " << action->toolTip().toStdString();
        }
        // Qt gives this name to a toolbar's extension button; when it is visible, the toolbar
        // overflows.
        auto* extension = bar->findChild<QWidget*>("qt_toolbar_ext_button");
        if (extension && extension->isVisible()) {
            ++overflowing;
            EXPECT_LT(customize->geometry().right(), extension->geometry().left()) << name;
        }
    }
    return overflowing;
}

TEST_F(ToolbarCustomizeTest, EveryToolbarEndsInACustomizeButtonThatOpensIt) {
    frame->show();
    QApplication::processEvents();
    // At the default 1280-pixel width, no toolbar overflows.
    EXPECT_EQ(ExpectCustomizeButtonsAtTheEnd(*frame, "wide"), 0);
    // Another look brings another style, which lays the toolbars out anew.
    frame->SetApplicationLook(ids::kFirstLook);
    QApplication::processEvents();
    ExpectCustomizeButtonsAtTheEnd(*frame, "other look");
    // A window too narrow for its toolbars.
    frame->resize(360, 500);
    QApplication::processEvents();
    test::Grab(*frame, "main-frame-narrow.png");
    // At 360 pixels wide, at least one toolbar overflows, and its Customize button must still come
    // before the extension button.
    EXPECT_GT(ExpectCustomizeButtonsAtTheEnd(*frame, "narrow"), 0);

    bool seen = false;
    test::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CToolbarCustomizeDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen = true;
        // A toolbar's own Customize button opens the dialog on that toolbar.
        EXPECT_EQ(dialog->ToolbarChoice()->currentText(), "Path");
        dialog->reject();
    });
    frame->Toolbar("Path")->findChild<QToolButton*>("Customize")->click();
    EXPECT_TRUE(seen);
}

TEST_F(ToolbarCustomizeTest, ViewMenuAndToolbarMenuOfferTheCustomisation) {
    QAction* customize = frame->FrameAction(ids::kToolbarCustomize);
    ASSERT_NE(customize, nullptr);
    EXPECT_EQ(customize->toolTip(), "Customize");
    QMenu* view = test::MenuTitled(frame->menuBar(), "&View");
    ASSERT_NE(view, nullptr);
    emit view->aboutToShow();
    QMenu* toolbars = nullptr;
    for (QAction* a : view->actions())
        if (a->menu() && a->menu()->title() == "&Toolbars and Docking Windows")
            toolbars = a->menu();
    ASSERT_NE(toolbars, nullptr);
    // The submenu lists the six toolbars, then a separator and Customize.
    EXPECT_EQ(test::ItemTexts(toolbars), kBuiltIn + QStringList({"-", "&Customize..."}));
    const std::unique_ptr<QMenu> popup(frame->createPopupMenu());
    ASSERT_FALSE(popup->actions().isEmpty());
    // The toolbar context menu ends with the same customize action as the View menu.
    EXPECT_EQ(popup->actions().back(), customize);

    // From the menu no toolbar is chosen: the first one is shown.
    Customize(
        "",
        [](CToolbarCustomizeDialog& d) { EXPECT_EQ(d.ToolbarChoice()->currentText(), "Standard"); },
        false);
    bool seen = false;
    test::OnNextModal([&](QWidget* modal) {
        seen = qobject_cast<CToolbarCustomizeDialog*>(modal) != nullptr;
        modal->close();
    });
    // Triggering the action must open the customisation dialog.
    customize->trigger();
    EXPECT_TRUE(seen);
}

TEST_F(ToolbarCustomizeTest, DialogLooksRight) {
    CToolbarCustomizeDialog dialog(frame->ToolbarCommands(), frame->ToolbarArrangement(),
                                   CToolbarLayout::Defaults(), "Analysis", frame);
    // The dialog is checked for a readable layout on the Analysis toolbar, and pictures of it and
    // of the frame's toolbars are taken.
    test::ExpectReadableLayout(&dialog, "toolbar-customize");
    test::Grab(dialog, "toolbar-customize.png");
    frame->show();
    test::Grab(*frame, "main-frame-toolbars.png");
}

}  // namespace
}  // namespace orvane
