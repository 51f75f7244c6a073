// The main window: menus and toolbars, the commands of the active document, status panes,
// looks, tab groups and the display font.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QActionGroup>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <filesystem>
#include <map>

#include "app/ImageDoc.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "display/CommandIds.h"
#include "display/StatusReadout.h"
#include "display/qt/CoordinateDataCtrl.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/Plot2DView.h"
#include "shell/ApplicationLook.h"
#include "shell/DocumentArea.h"
#include "shell/ProgramParts.h"
#include "shell/ShellTestSupport.h"

namespace orvane {
namespace {

using test::ItemTexted;
using test::ItemTexts;
using test::MenuTitled;
using test::MenuTitles;

// A surface table of the shape the document tables have: handlers of the window's commands
// (undo, a clipboard command merged into "&Edit", toolbar buttons, one never enabled) and a
// command of its own in a submenu.
struct Calls {
    int notes = 0;
    int copy = 0;
    // Counted by the "To C&orner" handler, which also moves the document's origin, so one trigger
    // both counts and modifies the document.
    int corner = 0;
};

// The order of calls decides where entries land: each Menu call places the entries after it, so
// Separator and Add go into the "&Coordinate System" submenu, and Units goes back into "&Surface".
CommandList TestSurfaceCommands(CSurfaceDoc& doc, Calls& calls) {
    CommandTableBuilder t;
    // Undo and Redo are handled before any Menu call, yet the menus test finds them first in
    // "&Edit", before a separator and Copy.
    t.Handle(
        ids::kEditUndo, [&doc] { doc.Undo(); }, [&doc] { return doc.CanUndo(); });
    t.Handle(
        ids::kEditRedo, [&doc] { doc.Redo(); }, [&doc] { return doc.CanRedo(); });
    t.Menu(QStringLiteral("&Edit"));
    t.Handle(ids::kEditCopy, [&calls] { ++calls.copy; });
    t.Menu(QStringLiteral("&Surface"));
    t.Handle(ids::kEditNotes, [&calls] { ++calls.notes; });
    t.Menu(QStringLiteral("&Surface"), QStringLiteral("&Coordinate System"));
    t.Separator();
    // A command of the table's own, with text and a prompt whose part after the line break is the
    // tooltip; the menus test triggers it from the submenu.
    t.Add(34002, "To C&orner", "Origin to the corner\nCorner", [&doc, &calls] {
        ++calls.corner;
        doc.OriginToCorner();
    });
    t.Menu(QStringLiteral("&Surface"));
    t.Handle(
        ids::kUnits, [] {}, [] { return false; });
    t.Menu(QStringLiteral("&Analysis"));
    // No enabled check is given, and the menus test expects the Histogram button to be enabled.
    t.Handle(ids::kHistogram, [] {});
    return t.Take();
}

// Members are built in declaration order, so the fixture and the counters exist before the frame
// is made in its initialiser; SetUp then installs the provider, so that only documents opened in a
// test body get the test table.
struct MainFrameTest : ::testing::Test {
    test::ShellFixture f;
    Calls calls;
    CMainFrame& frame = f.MakeFrame();

    void SetUp() override {
        // Surface documents get the test table instead of the program's; capturing this lets the
        // handlers count into this fixture's calls.
        frame.SetCommandProvider(DocumentKind::Surface, [this](CDocument& d, QWidget*) {
            return TestSurfaceCommands(dynamic_cast<CSurfaceDoc&>(d), calls);
        });
    }
    // ASSERT_* cannot be used in a function that returns a value, hence EXPECT_NE; UpdateUi brings
    // menus and toolbar states up to the new active document before the test looks at them.
    CSurfaceDoc& OpenSample() {
        auto* doc = dynamic_cast<CSurfaceDoc*>(frame.OpenFile(test::DatSample()));
        EXPECT_NE(doc, nullptr) << f.messages.Last();
        frame.UpdateUi();
        return *doc;
    }
};

// Each toolbar's buttons in order, named by tooltip; the table below is compared element by
// element, separators included.
TEST_F(MainFrameTest, ToolbarsStandInTwoRowsWithTheirButtonsAndTooltips) {
    struct Expected {
        const char* name;
        QStringList tooltips;  // "-" for a separator
    };
    const Expected expected[] = {
        {"Standard",
         {"New", "Open", "Save", "-", "Undo", "Redo", "Cut", "Copy", "Paste", "-", "Print", "About",
          "Help"}},
        {"Mask",
         {"Circle Mask", "Circle Obs", "Polygon Mask", "Polygon Obs", "Ellipse Mask", "Ellipse Obs",
          "-", "Load Mask", "Save Mask", "Apply Mask", "Clear Mask"}},
        {"Acquire",
         {"Acquire Image", "Acquire Image List", "Acquire Surface", "Acquire Surface List", "-",
          "Motion", "-", "Configure Hardware", "Acq Options", "-", "Primary Video",
          "Auxillary Video"}},
        {"Modify",
         {"Add File", "Remove File", "-", "Subtract", "Crop To Display Limits", "Remove Aberration",
          "To Centroid", "Scale Distance", "Units", "Edit Notes", "Edit Fiducials"}},
        {"Path",
         {"Freeform Path", "Eccentric Path", "Arc Path", "-", "Load Paths", "Save Paths",
          "Clear Paths"}},
        {"Analysis",
         {"Calc Options", "-", "Zernike Fitting", "Line Profile", "Average Profiles",
          "Path Profile", "Histogram", "Structure Function", "Interference Fringes", "3D",
          "Animate", "-", "Zoom Autoscale", "Zoom In", "Zoom Out", "Font", "Max Display Limit",
          "Min Display Limit"}},
    };
    // Exactly six toolbars, in the order of the table above.
    ASSERT_EQ(frame.Toolbars().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        QToolBar* bar = frame.Toolbars()[i];
        EXPECT_EQ(bar->objectName(), expected[i].name);
        QStringList tooltips;
        for (QAction* a : bar->actions()) {
            tooltips << (a->isSeparator() ? QStringLiteral("-") : a->toolTip());
            if (!a->isSeparator()) {
                // Every button that is not a separator has an icon.
                EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
            }
        }
        EXPECT_EQ(tooltips, expected[i].tooltips) << expected[i].name;
    }
    // The frame must be shown and the events handled before the toolbars have the geometry that is
    // compared below.
    frame.show();
    QApplication::processEvents();
    auto at = [&](const char* name) { return frame.Toolbar(name)->geometry(); };
    // Standard, Modify and Analysis form the upper row, since each lies above all of Acquire, Mask
    // and Path; the left-edge checks that follow fix the order within each row.
    for (const char* upper : {"Standard", "Modify", "Analysis"})
        for (const char* lower : {"Acquire", "Mask", "Path"})
            EXPECT_LT(at(upper).top(), at(lower).top()) << upper << " above " << lower;
    EXPECT_LT(at("Standard").left(), at("Modify").left());
    EXPECT_LT(at("Modify").left(), at("Analysis").left());
    EXPECT_LT(at("Acquire").left(), at("Mask").left());
    EXPECT_LT(at("Mask").left(), at("Path").left());
    // Without a document no document or view command can run.
    for (int id : {ids::kEditNotes, ids::kCircleMask, ids::kZoomIn, ids::kAcquireImage})
        EXPECT_FALSE(frame.ToolbarAction(id)->isEnabled()) << id;
    // Opening a file needs no document, but saving does.
    EXPECT_TRUE(frame.ToolbarAction(ids::kFileOpen)->isEnabled());
    EXPECT_FALSE(frame.ToolbarAction(ids::kFileSave)->isEnabled());
}

TEST_F(MainFrameTest, MenusFollowTheActiveDocumentsTable) {
    // Without a document, only the main window's own menus are shown.
    EXPECT_EQ(MenuTitles(frame.menuBar()),
              QStringList({"&File", "&Edit", "&View", "&Measure", "&Window", "&Help"}));
    CSurfaceDoc& doc = OpenSample();
    // The table's "&Surface" and "&Analysis" menus are inserted between "&View" and "&Measure".
    EXPECT_EQ(MenuTitles(frame.menuBar()),
              QStringList({"&File", "&Edit", "&View", "&Surface", "&Analysis", "&Measure",
                           "&Window", "&Help"}));
    EXPECT_EQ(ItemTexts(MenuTitled(frame.menuBar(), "&Edit")),
              QStringList({"&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "-", "&Copy\tCtrl+C"}));
    QMenu* surface = MenuTitled(frame.menuBar(), "&Surface");
    ASSERT_NE(surface, nullptr);
    // Units is still listed although disabled; Histogram has gone to "&Analysis" and the submenu's
    // entries stay out of this list.
    EXPECT_EQ(ItemTexts(surface), QStringList({"&Notes...", "&Coordinate System", "&Units..."}));

    // Toolbar buttons run the table's handlers of their commands.
    frame.ToolbarAction(ids::kEditNotes)->trigger();
    // Each trigger runs the table's handler once, as the counters show.
    frame.ToolbarAction(ids::kEditCopy)->trigger();
    EXPECT_EQ(calls.notes, 1);
    EXPECT_EQ(calls.copy, 1);
    // The table gives no prompt for Notes, so this status tip comes from the main window's
    // declaration of the command.
    EXPECT_EQ(frame.ToolbarAction(ids::kEditNotes)->statusTip(), "Edit the notes");
    EXPECT_FALSE(frame.ToolbarAction(ids::kUnits)->isEnabled());
    EXPECT_TRUE(frame.ToolbarAction(ids::kHistogram)->isEnabled());
    // The mask tools belong to the 2D view: its button runs the plot's tool, pressed while in use.
    ASSERT_TRUE(frame.ToolbarAction(ids::kCircleMask)->isEnabled());
    // Circle Mask is not in the test table: its state and handler come from the 2D view. The check
    // state follows the tool only after UpdateUi, and a second trigger ends the tool.
    frame.ToolbarAction(ids::kCircleMask)->trigger();
    frame.UpdateUi();
    EXPECT_TRUE(frame.ToolbarAction(ids::kCircleMask)->isChecked());
    frame.ToolbarAction(ids::kCircleMask)->trigger();
    frame.UpdateUi();
    EXPECT_FALSE(frame.ToolbarAction(ids::kCircleMask)->isChecked());
    // The 2D view's own commands are reached from the same toolbar.
    EXPECT_TRUE(frame.ToolbarAction(ids::kZoomIn)->isEnabled());

    // Undo and Redo of the frame act on the active document.
    EXPECT_FALSE(frame.FrameAction(ids::kEditUndo)->isEnabled());
    // Item 1 of "&Surface" is the "&Coordinate System" submenu, as the item list above shows.
    surface->actions()[1]->menu()->actions().front()->trigger();  // "To C&orner"
    EXPECT_EQ(calls.corner, 1);
    frame.UpdateUi();
    // Moving the origin modifies the document and enables Undo; Undo makes it unmodified again and
    // Redo modifies it once more.
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(frame.FrameAction(ids::kEditUndo)->isEnabled());
    frame.FrameAction(ids::kEditUndo)->trigger();
    frame.UpdateUi();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(frame.FrameAction(ids::kEditRedo)->isEnabled());
    frame.FrameAction(ids::kEditRedo)->trigger();
    EXPECT_TRUE(doc.IsModified());

    // Closing the document takes its menus away again.
    f.messages.Script({Answer::No});
    // The scripted No answers the save question that closing the modified document raises, so it
    // closes without saving.
    frame.FrameAction(ids::kFileClose)->trigger();
    frame.UpdateUi();
    EXPECT_EQ(frame.ActiveDocument(), nullptr);
    EXPECT_EQ(MenuTitled(frame.menuBar(), "&Surface"), nullptr);
    EXPECT_FALSE(frame.ToolbarAction(ids::kEditNotes)->isEnabled());
}

TEST_F(MainFrameTest, StatusPanesFollowTheActiveDocumentAndReset) {
    auto pane = [](QLabel* l) { return std::make_pair(l->text(), l->toolTip()); };
    // The texts and tooltips the panes hold while no document is active.
    const auto pixelReset =
        std::make_pair(QStringLiteral("H X W"), QStringLiteral("Pixel Array Size"));
    const auto rmsReset = std::make_pair(QStringLiteral("N/A"), QStringLiteral("RMS"));
    EXPECT_EQ(pane(frame.PixelPane()), pixelReset);
    EXPECT_EQ(pane(frame.RmsPane()), rmsReset);

    CSurfaceDoc& surface = OpenSample();
    // The document's texts may contain CR, which the panes hold without.
    auto shown = [](const std::string& s) { return QString::fromStdString(s).remove(u'\r'); };
    EXPECT_EQ(pane(frame.PixelPane()),
              std::make_pair(shown(surface.PixelPaneText()), shown(surface.PixelPaneTooltip())));
    // The sample surface's size.
    EXPECT_EQ(frame.PixelPane()->text(), "432 H X 425 W");
    EXPECT_EQ(pane(frame.RmsPane()),
              std::make_pair(shown(surface.RmsPaneText()), shown(surface.RmsPaneTooltip())));
    EXPECT_TRUE(frame.RmsPane()->text().startsWith("RMS: "));
    // The plots' cursor readout goes to the first pane.
    CurrentStatusReadout().ShowReadout("X: 1.000  Y: 2.000");
    EXPECT_EQ(frame.StatusTextPane()->text(), "X: 1.000  Y: 2.000");
    CurrentStatusReadout().ShowIdle();
    EXPECT_EQ(frame.StatusTextPane()->text(), "Ready - For Help, Press (F1)");

    // An image fills the pixel pane only; a list neither.
    CDocument* image = f.app->NewDocument(DocumentKind::Image);
    frame.UpdateUi();
    EXPECT_EQ(frame.PixelPane()->text(), shown(dynamic_cast<CImageDoc&>(*image).PixelPaneText()));
    EXPECT_EQ(pane(frame.RmsPane()), rmsReset);
    f.app->NewDocument(DocumentKind::SurfaceList);
    frame.UpdateUi();
    EXPECT_EQ(pane(frame.PixelPane()), pixelReset);
    EXPECT_EQ(pane(frame.RmsPane()), rmsReset);

    // Back on the surface, and after a change of its data, the panes show it as it is now.
    frame.ActivateDocument(surface);
    // No UpdateUi follows, so the panes take the change from the document through the event loop.
    surface.ScalePixelSize(2.0, 2.0);
    QApplication::processEvents();
    EXPECT_EQ(frame.PixelPane()->toolTip(), shown(surface.PixelPaneTooltip()));
    EXPECT_EQ(frame.RmsPane()->text(), shown(surface.RmsPaneText()));
    // With no documents left, both panes go back to their reset texts.
    f.app->CloseAllDocuments();
    frame.UpdateUi();
    EXPECT_EQ(pane(frame.PixelPane()), pixelReset);
    EXPECT_EQ(pane(frame.RmsPane()), rmsReset);
}

TEST_F(MainFrameTest, ZoomSliderZoomsTheActiveViewAndFollowsIt) {
    OpenSample();
    auto* view = qobject_cast<CPlot2DView*>(frame.ActiveView());
    ASSERT_NE(view, nullptr);
    QSlider* slider = frame.ZoomSlider();
    // The slider's range, in percent.
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 200);

    // Dragging: busy while the button is down, the view follows at once.
    slider->setSliderDown(true);
    emit slider->sliderPressed();
    slider->setSliderPosition(150);
    EXPECT_TRUE(frame.ZoomSliderBusy());
    EXPECT_EQ(frame.ZoomPane()->text(), "150%");
    EXPECT_NEAR(view->ZoomLevel(), 150.0, 0.5);
    slider->setSliderDown(false);
    EXPECT_FALSE(frame.ZoomSliderBusy());
    EXPECT_NEAR(view->ZoomLevel(), 150.0, 0.5);

    // The view's own zoom commands move the pane and the slider.
    frame.FrameAction(ids::kZoomOut)->trigger();
    EXPECT_EQ(frame.ZoomPane()->text(), QString::number(std::lround(view->ZoomLevel())) + "%");
    EXPECT_EQ(slider->value(), std::lround(view->ZoomLevel()));

    // A window that is no plot leaves pane and slider at 100.
    f.app->NewDocument(DocumentKind::SurfaceList);
    EXPECT_EQ(frame.ZoomPane()->text(), "100%");
    EXPECT_EQ(slider->value(), 100);
    EXPECT_FALSE(frame.ZoomPane()->isEnabled());
}

TEST_F(MainFrameTest, ZoomPaneAsksForALevel) {
    OpenSample();
    auto* view = qobject_cast<CPlot2DView*>(frame.ActiveView());
    ASSERT_NE(view, nullptr);
    // The callback runs on the next modal dialog, the one that clicking the pane opens: it picks
    // 200% and accepts. The second dialog is rejected, and the level stays at 200.
    test::OnNextModal([](QWidget* modal) {
        test::ButtonNamed<QAbstractButton>(modal, "200%")->click();
        qobject_cast<QDialog*>(modal)->accept();
    });
    frame.ZoomPane()->click();
    EXPECT_NEAR(view->ZoomLevel(), 200.0, 0.5);
    EXPECT_EQ(frame.ZoomPane()->text(), "200%");
    EXPECT_EQ(frame.ZoomSlider()->value(), 200);
    test::OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    frame.ZoomPane()->click();
    EXPECT_NEAR(view->ZoomLevel(), 200.0, 0.5);
}

TEST_F(MainFrameTest, FurtherViewsAndHiddenDocumentsGetTheirWindows) {
    CSurfaceDoc& doc = OpenSample();
    // A kind nobody registered opens nothing; a registered one opens beside the first view.
    frame.Views().Remove(ViewKind::ZernikeFit);
    frame.OpenView(doc, ViewKind::ZernikeFit);
    EXPECT_EQ(frame.FramesOf(doc).size(), 1u);
    // The factory only gives a labelled widget, which is enough for the frame to open, activate
    // and count it as a second frame.
    frame.Views().Add({ViewKind::ZernikeFit,
                       {},
                       "Zernike/Seidel Fit",
                       "",
                       0,
                       [](CDocument&, QWidget* parent) -> QWidget* {
                           auto* fit = new QLabel(QStringLiteral("fit"), parent);
                           fit->setWindowTitle(
                               QStringLiteral("Zernike/Seidel Fit - valid_zygo_dat_file.dat"));
                           return fit;
                       }});
    frame.OpenView(doc, ViewKind::ZernikeFit);
    ASSERT_EQ(frame.FramesOf(doc).size(), 2u);
    EXPECT_EQ(frame.ActiveFrame()->Kind(), ViewKind::ZernikeFit);
    EXPECT_EQ(frame.ActiveDocument(), &doc);
    EXPECT_EQ(frame.PixelPane()->text(), "432 H X 425 W");  // the document's, in any view
    // Closing one of two views keeps the document.
    EXPECT_TRUE(frame.CloseFrame(frame.ActiveFrame()));
    EXPECT_EQ(f.app->Documents().size(), 1u);

    // A result made hidden appears when shown.
    CDocument* result = f.app->CreateDocument(DocumentKind::Surface, "Zernike Surface", false);
    EXPECT_TRUE(frame.FramesOf(*result).empty());
    f.app->ShowDocument(*result);
    ASSERT_EQ(frame.FramesOf(*result).size(), 1u);
    EXPECT_EQ(frame.ActiveDocument(), result);
}

TEST_F(MainFrameTest, LookIsStoredAndAnUnknownOneGivesTheDefault) {
    // The default look is dark, and its action is checked in the look menu.
    EXPECT_EQ(frame.ApplicationLook(), kDefaultLook);
    EXPECT_TRUE(frame.FrameAction(kDefaultLook)->isChecked());
    EXPECT_TRUE(IsDarkLook(kDefaultLook));
    QMenu* view = MenuTitled(frame.menuBar(), "&View");
    QAction* lookMenu = ItemTexted(view, "Application &Look");
    ASSERT_NE(lookMenu, nullptr);
    QStringList names;
    for (QAction* a : lookMenu->menu()->actions()) names << a->text();
    // The menu lists eleven looks in this order.
    EXPECT_EQ(names, QStringList({"Windows &2000", "Office &XP", "&Windows XP", "Office 200&3",
                                  "Visual Studio 200&5", "Visual Studio 200&8", "&Blue Style",
                                  "B&lack Style", "&Silver Style", "&Aqua Style", "Wind&ows 7"}));

    // The third entry stores 226, moves the check to its own action and applies that look's
    // palette; the window colours of 226 and 231 differ, so the palette check really tells the
    // looks apart.
    lookMenu->menu()->actions()[2]->trigger();  // "&Windows XP"
    EXPECT_EQ(f.settings.GetInt(kWorkspaceSection, kLookKey, 0), 226);
    EXPECT_TRUE(frame.FrameAction(226)->isChecked());
    EXPECT_FALSE(frame.FrameAction(kDefaultLook)->isChecked());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              LookPalette(226).color(QPalette::Window));
    EXPECT_NE(LookPalette(226).color(QPalette::Window), LookPalette(231).color(QPalette::Window));

    // A look stored by an older or newer program, or no number at all, gives the default.
    struct Case {
        int stored;
        int look;
    };
    // Each case destroys the previous frame before storing the value, so that a newly built frame
    // reads it on construction: 226 and 234 are kept, and 223, 235 and -1 give the default.
    for (const Case& c : {Case{226, 226}, Case{234, 234}, Case{223, kDefaultLook},
                          Case{235, kDefaultLook}, Case{-1, kDefaultLook}}) {
        f.frame.reset();
        f.settings.SetInt(kWorkspaceSection, kLookKey, c.stored);
        CMainFrame again(*f.app);
        EXPECT_EQ(again.ApplicationLook(), c.look) << c.stored;
        EXPECT_TRUE(again.FrameAction(c.look)->isChecked()) << c.stored;
    }
    // A text stored under the look key gives the default as well.
    f.settings.SetString(kWorkspaceSection, kLookKey, "dark");
    EXPECT_EQ(CMainFrame(*f.app).ApplicationLook(), kDefaultLook);
}

TEST_F(MainFrameTest, TabGroupCommandsAreOfferedOnlyWhenPossible) {
    CDocumentArea& area = frame.DocumentArea();
    // The tab's context menu texts, with separators left out.
    auto offered = [&](CChildFrame* tab) {
        std::unique_ptr<QMenu> menu(area.CreateTabMenu(tab, &frame));
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        return texts;
    };
    CDocument* a = f.app->NewDocument(DocumentKind::SurfaceList);
    // One tab allows only Close.
    EXPECT_EQ(offered(frame.FramesOf(*a).front()), QStringList({"&Close"}));
    CDocument* b = f.app->NewDocument(DocumentKind::SurfaceList);
    CDocument* c = f.app->NewDocument(DocumentKind::SurfaceList);
    // With three tabs, the new-group commands are offered as well.
    EXPECT_EQ(offered(frame.FramesOf(*c).front()),
              QStringList({"&Close", "New &Horizontal Tab Group", "New &Vertical Tab Group"}));

    // c into a group of its own beside the first.
    ASSERT_TRUE(area.NewGroup(Qt::Horizontal));
    EXPECT_EQ(area.GroupCount(), 2);
    EXPECT_EQ(area.GroupOrientation(), Qt::Horizontal);
    EXPECT_EQ(area.GroupOf(frame.FramesOf(*c).front()), 1);
    EXPECT_EQ(frame.ActiveDocument(), c);
    EXPECT_EQ(offered(frame.FramesOf(*c).front()),
              QStringList({"&Close", "Move to P&revious Tab Group"}));
    // The first group still has two tabs: it may split again, but only side by side.
    EXPECT_EQ(offered(frame.FramesOf(*b).front()),
              QStringList({"&Close", "New &Vertical Tab Group", "Move to Ne&xt Tab Group"}));

    // b joins c; then c goes back, and the group left empty disappears.
    area.Activate(frame.FramesOf(*b).front());
    ASSERT_TRUE(area.MoveToNextGroup());
    EXPECT_EQ(area.GroupOf(frame.FramesOf(*b).front()), 1);
    area.Activate(frame.FramesOf(*c).front());
    ASSERT_TRUE(area.MoveToPreviousGroup());
    area.Activate(frame.FramesOf(*b).front());
    ASSERT_TRUE(area.MoveToPreviousGroup());
    QApplication::processEvents();
    EXPECT_EQ(area.GroupCount(), 1);
    EXPECT_EQ(area.Frames().size(), 3u);
    EXPECT_FALSE(area.CanMoveToNextGroup());
    EXPECT_FALSE(area.CanMoveToPreviousGroup());
}

// Closing goes through closeRequested as the tab's own button does, and the document closes with
// its tab.
TEST_F(MainFrameTest, ClosingTheLastTabOfAGroupKeepsTheWindowWhole) {
    CDocument* a = f.app->NewDocument(DocumentKind::SurfaceList);
    CDocument* b = f.app->NewDocument(DocumentKind::SurfaceList);
    ASSERT_TRUE(frame.DocumentArea().NewGroup(Qt::Vertical));
    // The tab's own close button, as the user clicks it.
    emit frame.DocumentArea().closeRequested(frame.FramesOf(*b).front());
    QApplication::processEvents();
    // The group left without tabs is removed, and the other document becomes active.
    EXPECT_EQ(frame.DocumentArea().GroupCount(), 1);
    EXPECT_EQ(f.app->Documents(), std::vector<CDocument*>({a}));
    EXPECT_EQ(frame.ActiveDocument(), a);
}

TEST_F(MainFrameTest, DisplayFontGoesToTheApplicationAndTheViews) {
    OpenSample();
    // A font whose family, size, weight and italic all differ from the defaults, so that each of
    // them is checked.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(17);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    const uint32_t colour = f.app->Font().color;
    frame.show();
    frame.ApplyDisplayFont(font);
    EXPECT_EQ(f.app->Font().name, "DejaVu Serif");
    // A pixel size of 17 is kept as -17 and Bold as weight 700, and the colour stays as it was.
    EXPECT_EQ(f.app->Font().size, -17);
    EXPECT_EQ(f.app->Font().weight, 700);
    EXPECT_TRUE(f.app->Font().italic);
    EXPECT_EQ(f.app->Font().color, colour);
    // Kept at exit.
    f.messages.SetFallback(Answer::No);
    frame.close();
    EXPECT_EQ(f.settings.GetString("Main Options", "Font name", ""), "DejaVu Serif");
    EXPECT_EQ(f.settings.GetInt("Main Options", "Font size", 0), -17);
}

TEST_F(MainFrameTest, ClosingAsksForModifiedDocumentsAndKeepsTheLayout) {
    CSurfaceDoc& doc = OpenSample();
    doc.OriginToCorner();
    frame.show();
    // The scripted Cancel stops the close: exactly one question, the document still open and no
    // window state written.
    f.messages.Script({Answer::Cancel});
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(f.messages.Questions().size(), 1u);
    EXPECT_EQ(f.app->Documents().size(), 1u);
    std::string state;
    EXPECT_FALSE(f.settings.GetBinary(kWorkspaceSection, "MainFrameState", state));

    // The hidden toolbar is saved as part of the window state when the close goes through, and a
    // new frame restores it hidden with the other toolbars shown.
    frame.Toolbar("Path")->hide();
    f.messages.Script({Answer::No});
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(f.app->Documents().empty());
    EXPECT_TRUE(f.settings.GetBinary(kWorkspaceSection, "MainFrameState", state));
    CMainFrame again(*f.app);
    again.RestoreLayout();
    EXPECT_TRUE(again.Toolbar("Path")->isHidden());
    EXPECT_FALSE(again.Toolbar("Mask")->isHidden());
}

TEST_F(MainFrameTest, BadOrForeignLayoutGivesTheDefaultLayout) {
    // A state saved by another main window, with a toolbar this frame does not have, and a
    // geometry far away from any screen.
    QMainWindow foreign;
    auto* other = foreign.addToolBar(QStringLiteral("Other"));
    other->setObjectName(QStringLiteral("Other"));
    const QByteArray foreignState = foreign.saveState(1);
    QWidget away;
    away.setGeometry(40000, 40000, 500, 400);
    const QByteArray awayGeometry = away.saveGeometry();

    struct Case {
        const char* name;
        QByteArray state;
        QByteArray geometry;
    };
    // Unreadable bytes, the foreign state and geometry, and empty values each give the default
    // layout: all toolbars visible in the top area, Acquire starting the second row, and the
    // window on a screen and wider than 300.
    for (const Case& c :
         {Case{"garbage", QByteArray("\x01\x02garbage", 9), QByteArray("xyz")},
          Case{"foreign", foreignState, awayGeometry}, Case{"empty", QByteArray(), QByteArray()}}) {
        f.frame.reset();
        f.settings.SetBinary(kWorkspaceSection, "MainFrameState",
                             std::string(c.state.constData(), static_cast<size_t>(c.state.size())));
        f.settings.SetBinary(
            kWorkspaceSection, "MainFrameGeometry",
            std::string(c.geometry.constData(), static_cast<size_t>(c.geometry.size())));
        CMainFrame again(*f.app);
        again.RestoreLayout();
        again.show();
        QApplication::processEvents();
        for (QToolBar* bar : again.Toolbars()) {
            EXPECT_EQ(again.toolBarArea(bar), Qt::TopToolBarArea) << c.name;
            EXPECT_TRUE(bar->isVisible()) << c.name;
        }
        EXPECT_TRUE(again.toolBarBreak(again.Toolbar("Acquire"))) << c.name;
        bool onScreen = false;
        for (QScreen* screen : QGuiApplication::screens())
            onScreen |= screen->availableGeometry().intersects(again.frameGeometry());
        EXPECT_TRUE(onScreen) << c.name;
        EXPECT_GT(again.width(), 300) << c.name;
    }
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// Commands whose views the program does not have yet are disabled and say so.
TEST(MainFrameCommands, ViewsThatDoNotExistYetCannotBeAskedFor) {
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    // The program's own tables, in which a command is enabled only if its view kind is registered.
    WireProgramParts(frame);
    ASSERT_NE(frame.OpenFile(test::DatSample()), nullptr) << f.messages.Last();
    frame.UpdateUi();
    EXPECT_TRUE(frame.FrameAction(ids::kZernikeFitting)->isEnabled());
    EXPECT_EQ(frame.FrameAction(ids::kZernikeFitting)->statusTip(),
              "Fit Zernike polynomials to the surface");
    // Each listed command is disabled and says so in its status tip; triggering it opens no
    // window, so there is still just the one.
    for (int id : {ids::kHistogram, ids::kStructureFunction, ids::kAverageProfiles,
                   ids::kInterferenceFringes, ids::k3D, ids::kLineProfile}) {
        QAction* action = frame.FrameAction(id);
        EXPECT_FALSE(action->isEnabled()) << id;
        EXPECT_TRUE(action->statusTip().endsWith("(not available in this version yet)")) << id;
        action->trigger();
    }
    EXPECT_EQ(frame.Windows().size(), 1u);
    // The status bar's histogram button is the same command.
    auto* histogram = frame.statusBar()->findChild<QToolButton*>(QStringLiteral("Histogram"));
    ASSERT_NE(histogram, nullptr);
    EXPECT_FALSE(histogram->isEnabled());
    // Once the kind exists, the command runs.
    frame.Views().Add({ViewKind::HeightStatistics,
                       {},
                       "Histogram",
                       "",
                       0,
                       [](CDocument&, QWidget* parent) -> QWidget* { return new QLabel(parent); }});
    frame.UpdateUi();
    ASSERT_TRUE(frame.FrameAction(ids::kHistogram)->isEnabled());
    frame.FrameAction(ids::kHistogram)->trigger();
    EXPECT_EQ(frame.Windows().size(), 2u);
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// The status bar: long tips never push the panes, and at small widths the panes give way, the
// least important first, so that the status text stays readable.
TEST(MainFrameStatusBar, PanesKeepTheirPlaceAndGiveWayAtSmallWidths) {
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    ASSERT_NE(frame.OpenFile(test::DatSample()), nullptr) << f.messages.Last();
    frame.resize(1280, 800);
    frame.show();
    QApplication::processEvents();
    QLabel* text = frame.StatusTextPane();
    // The panes are the visible, named direct children of the status bar other than the text pane.
    auto panes = [&frame] {
        std::vector<QWidget*> shown;
        for (QWidget* w : frame.statusBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != frame.StatusTextPane() && w->isVisible() && w->objectName() != "")
                shown.push_back(w);
        return shown;
    };
    std::map<QWidget*, QRect> before;
    for (QWidget* pane : panes()) before[pane] = pane->geometry();
    ASSERT_GE(before.size(), 6u);
    // A 400-character tip goes into the text pane and moves no pane; an empty tip brings the ready
    // text back.
    QStatusTipEvent tip(QString(400, u'x'));
    QApplication::sendEvent(&frame, &tip);
    QApplication::processEvents();
    EXPECT_EQ(text->text(), QString(400, u'x'));
    for (QWidget* pane : panes())
        EXPECT_EQ(pane->geometry(), before[pane]) << pane->objectName().toStdString();
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(&frame, &none);
    EXPECT_EQ(text->text(), "Ready - For Help, Press (F1)");

    // Narrow: the zoom slider goes first, the pixel array size last; nothing overlaps the text.
    frame.resize(520, 400);
    QApplication::processEvents();
    EXPECT_FALSE(frame.ZoomSlider()->isVisible());
    EXPECT_TRUE(frame.PixelPane()->isVisible());
    for (QWidget* pane : panes()) {
        EXPECT_GE(pane->geometry().left(), text->geometry().right())
            << pane->objectName().toStdString();
        EXPECT_LE(pane->geometry().right(), frame.statusBar()->width());
    }
    EXPECT_GE(text->width(), 120);
    frame.resize(1280, 800);
    QApplication::processEvents();
    EXPECT_TRUE(frame.ZoomSlider()->isVisible());
}

// Many documents keep readable tabs: a least width, scroll buttons, the name elided in the
// middle, the full path in the tooltip.
TEST(MainFrameTabs, ManyDocumentsKeepReadableTabs) {
    test::ShellFixture f;
    CMainFrame& frame = f.MakeFrame();
    frame.resize(700, 500);
    frame.show();
    ASSERT_NE(frame.OpenFile(test::DatSample()), nullptr) << f.messages.Last();
    // Twenty-one tabs in a 700-pixel window, more than fit at their least width.
    for (int i = 0; i < 20; ++i) f.app->NewDocument(DocumentKind::SurfaceList);
    QApplication::processEvents();
    auto* tabs = frame.DocumentArea().findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->usesScrollButtons());
    EXPECT_EQ(tabs->elideMode(), Qt::ElideMiddle);
    // Twelve average characters is the least width each tab keeps.
    const int readable = tabs->fontMetrics().averageCharWidth() * 12;
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_GE(tabs->tabRect(i).width(), readable) << tabs->tabText(i).toStdString();
    // A file's tab shows its absolute, normalised path as the tooltip.
    EXPECT_EQ(tabs->tabToolTip(0).toStdString(),
              std::filesystem::absolute(test::DatSample()).lexically_normal().string());
    EXPECT_EQ(tabs->tabToolTip(1), tabs->tabText(1));  // never saved: its title
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

// The document's title is the one source of the tab, the window title and the plot's title.
TEST(MainFrameTitles, TabWindowAndPlotFollowTheDocumentsTitle) {
    test::ShellFixture f;
    test::TempDir dir;
    CMainFrame& frame = f.MakeFrame();
    WireProgramParts(frame);
    auto* doc = dynamic_cast<CSurfaceDoc*>(frame.OpenFile(test::DatSample()));
    ASSERT_NE(doc, nullptr) << f.messages.Last();
    auto* view = qobject_cast<CPlot2DView*>(frame.ActiveView());
    ASSERT_NE(view, nullptr);
    // A trailing * marks a modified document: window, tab and view show it, and the plot title
    // does not.
    auto expectTitles = [&](const std::string& title) {
        QApplication::processEvents();
        const std::string plain = title.back() == '*' ? title.substr(0, title.size() - 1) : title;
        EXPECT_EQ(frame.windowTitle().toStdString(), "Orvane - " + title);
        auto* tabs = frame.DocumentArea().findChild<QTabBar*>();
        EXPECT_EQ(tabs->tabText(0).toStdString(), "2D View - " + title);
        EXPECT_EQ(view->windowTitle().toStdString(), "2D View - " + title);
        EXPECT_EQ(view->Plot().Model().title, plain);
    };
    expectTitles("valid_zygo_dat_file.dat");
    // Modifying adds the star, Undo removes it, Redo adds it again, and saving under a new name
    // shows that name without a star.
    doc->OriginToCorner();
    expectTitles("valid_zygo_dat_file.dat*");
    frame.FrameAction(ids::kEditUndo)->trigger();
    expectTitles("valid_zygo_dat_file.dat");
    frame.FrameAction(ids::kEditRedo)->trigger();
    expectTitles("valid_zygo_dat_file.dat*");
    ASSERT_TRUE(doc->DoSave(dir.File("storm_gui.srf")));
    expectTitles("storm_gui.srf");
}

}  // namespace
}  // namespace orvane
