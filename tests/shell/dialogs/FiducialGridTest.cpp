// The fiducial grid: its rows, add, edit, delete, moves, clipboard and merge, the properties
// dialog driven through the grid, and "Select Fiducials" scaling to a distance.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

#include "app/AppTestSupport.h"
#include "app/SurfaceDoc.h"
#include "core/CoordinateDataXml.h"
#include "core/Surface.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/Plot2DSurfaceCtrl.h"
#include "display/qt/Plot2DTestSupport.h"
#include "shell/commands/DocumentCommands.h"
#include "shell/dialogs/FiducialDialogs.h"
#include "shell/dialogs/MatchFiducialsDialog.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::ButtonNamed;
using test::FieldLabelled;

// Collects every row's text in grid order, the root "Fiducial Groups" row included, so one vector
// comparison checks the whole layout after an operation.
std::vector<std::string> Texts(const FiducialGridModel& m) {
    std::vector<std::string> texts;
    for (const FiducialRow& r : m.Rows()) texts.push_back(r.text);
    return texts;
}

// Two groups: A with points at pixels (1, 2) and (3, 4); B with (5, 6). Intrinsic "mm",
// interpreted in "micron" (× 1000), pixels 0.001 mm wide, origin at pixel (10, 10).
CCoordinateData TwoGroups() {
    CCoordinateData data;
    Transform2D& t = data.GetTransform2D();
    // Intrinsic x is 0.001 × pixel x − 0.01, so pixel 10 maps to intrinsic 0. Pixel 3 gives −0.007
    // mm, which the 1000 scale shows as −7 micron.
    t.a = {0.001, 0, -0.01, 0, 0.001, -0.01};
    // Recomputed after the coefficients change. The pixel positions the grid writes back, such as
    // (10, 10) for the intrinsic origin, come from the inverse.
    t.UpdateInverse();
    t.intrinsicUnits = "mm";
    t.xScale = t.yScale = 1000;
    t.xUnits = t.yUnits = "micron";
    data.AddGroup({{1, 2}, {3, 4}}, {"A", false});
    // B is the hidden group; its flag reappears later as the preset for a point added to B.
    data.AddGroup({{5, 6}}, {"B", true});
    return data;
}

TEST(FiducialGridModel, RowsNameGroupsAndPointsWithInterpretedCoordinates) {
    CCoordinateData data = TwoGroups();
    FiducialGridModel m(data);
    // The root row comes first. Each group row is followed by one row per point, named with the
    // group name and a 1-based index.
    EXPECT_EQ(Texts(m),
              (std::vector<std::string>{"Fiducial Groups", "A", "A 1", "A 2", "B", "B 1"}));
    // Row 3 is "A 2", so group and point are zero-based indices 0 and 1.
    const FiducialRow r = m.RowAt(3);
    EXPECT_EQ(r.group, 0);
    EXPECT_EQ(r.point, 1);
    EXPECT_EQ(r.x, "-7.000000");  // (3 − 10) pixels × 1 micron
    EXPECT_EQ(r.y, "-6.000000");
    EXPECT_EQ(m.XHeading(), "X (micron)");
    // The reverse lookup: group 1, point 0 is "B 1" at row 5.
    EXPECT_EQ(m.RowOfPoint(1, 0), 5);
    EXPECT_EQ(m.RowCount(), 6);
}

TEST(FiducialGridModel, AddPutsANewGroupAtTheIntrinsicOriginAndPointsInTheSelectedGroup) {
    CCoordinateData data = TwoGroups();
    FiducialGridModel m(data);
    // Adding from the root row offers a new group rather than a point.
    FiducialProperties group = m.AddPreset(0);
    EXPECT_EQ(group.mode, FiducialProperties::Mode::Group);
    group.name = "C";
    // Add returns the new group's row. Its single point row follows directly after it.
    const int row = m.Add(0, group);
    EXPECT_EQ(m.RowAt(row).text, "C");
    EXPECT_EQ(m.RowAt(row + 1).text, "C 1");
    // The new group's point sits at the intrinsic origin, which TwoGroups places at pixel (10,
    // 10).
    EXPECT_EQ(m.RowAt(row + 1).x, "0.000000");
    EXPECT_EQ(m.RowAt(row + 1).y, "0.000000");
    EXPECT_NEAR(data.FiducialGroups()[2][0].x, 10, 1e-9);
    EXPECT_NEAR(data.FiducialGroups()[2][0].y, 10, 1e-9);

    FiducialProperties point = m.AddPreset(5);  // B 1: point mode with B's name and flag
    EXPECT_EQ(point.mode, FiducialProperties::Mode::Point);
    EXPECT_EQ(point.name, "B");
    EXPECT_TRUE(point.hidden);
    // 2 micron is 0.002 mm, which is 2 pixels right of pixel 10, so pixel x is 12. Likewise −3
    // micron gives pixel y 7.
    point.x = 2;  // micron
    point.y = -3;
    // The point is appended to B as its second point, "B 2", at FiducialGroups()[1][1].
    EXPECT_EQ(m.RowAt(m.Add(5, point)).text, "B 2");
    EXPECT_NEAR(data.FiducialGroups()[1][1].x, 12, 1e-9);
    EXPECT_NEAR(data.FiducialGroups()[1][1].y, 7, 1e-9);
}

TEST(FiducialGridModel, EditRenamesAGroupsPointsAndMovesAPoint) {
    CCoordinateData data = TwoGroups();
    FiducialGridModel m(data);
    // The root row has nothing to edit, so there is no preset.
    EXPECT_FALSE(m.EditPreset(0).has_value());
    FiducialProperties g = *m.EditPreset(1);
    EXPECT_EQ(g.mode, FiducialProperties::Mode::Group);
    g.name = "Z";
    g.hidden = true;
    m.Edit(1, g);
    // Renaming a group also relabels its point rows, since those rows take the group's name.
    EXPECT_EQ(Texts(m)[2], "Z 1");
    EXPECT_EQ(Texts(m)[3], "Z 2");
    EXPECT_TRUE(data.FiducialLabels()[0].hidden);
    FiducialProperties p = *m.EditPreset(2);
    // A 1 sits at pixel x 1: (1 − 10) pixels × 1 micron gives −9.
    EXPECT_DOUBLE_EQ(p.x, -9);
    p.x = 0;
    p.y = 0;
    // Setting the point to interpreted (0, 0) puts it back at pixel 10 on x.
    m.Edit(2, p);
    EXPECT_NEAR(data.FiducialGroups()[0][0].x, 10, 1e-9);
}

// Each case runs one grid operation on a fresh TwoGroups and checks the returned selected row and
// the resulting row texts. Deleting or moving the last point out of a group removes that group.
// Moves never cross from a group row, and they stop at the first or last point of the whole list.
// A point moved across a group boundary joins the neighbouring group: at its end when moving up,
// at its start when moving down.
TEST(FiducialGridModel, DeleteAndMovesFollowTheGroupRules) {
    struct Case {
        const char* what;
        int (FiducialGridModel::*op)(int);
        int row;
        std::vector<std::string> texts;
        int selected;
    } cases[] = {
        {"delete root",
         &FiducialGridModel::Delete,
         0,
         {"Fiducial Groups", "A", "A 1", "A 2", "B", "B 1"},
         0},
        {"delete only point",
         &FiducialGridModel::Delete,
         5,
         {"Fiducial Groups", "A", "A 1", "A 2"},
         4},
        {"delete point",
         &FiducialGridModel::Delete,
         2,
         {"Fiducial Groups", "A", "A 1", "B", "B 1"},
         1},
        {"delete group", &FiducialGridModel::Delete, 1, {"Fiducial Groups", "B", "B 1"}, 0},
        {"up first of second group",
         &FiducialGridModel::MoveUp,
         5,
         {"Fiducial Groups", "A", "A 1", "A 2", "A 3"},
         4},
        {"up within group",
         &FiducialGridModel::MoveUp,
         3,
         {"Fiducial Groups", "A", "A 1", "A 2", "B", "B 1"},
         2},
        {"up first of first group",
         &FiducialGridModel::MoveUp,
         2,
         {"Fiducial Groups", "A", "A 1", "A 2", "B", "B 1"},
         2},
        {"up on group row",
         &FiducialGridModel::MoveUp,
         4,
         {"Fiducial Groups", "A", "A 1", "A 2", "B", "B 1"},
         4},
        {"down last of first group",
         &FiducialGridModel::MoveDown,
         3,
         {"Fiducial Groups", "A", "A 1", "B", "B 1", "B 2"},
         4},
        {"down last of last group",
         &FiducialGridModel::MoveDown,
         5,
         {"Fiducial Groups", "A", "A 1", "A 2", "B", "B 1"},
         5},
    };
    // Fresh data each time, so no case depends on an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCoordinateData data = TwoGroups();
        FiducialGridModel m(data);
        EXPECT_EQ((m.*c.op)(c.row), c.selected);
        EXPECT_EQ(Texts(m), c.texts);
        // Groups and labels must stay the same length after every delete and move.
        EXPECT_EQ(data.FiducialGroups().size(), data.FiducialLabels().size());
    }
    // The moved points themselves.
    CCoordinateData data = TwoGroups();
    FiducialGridModel m(data);
    // Row 5 is B's only point. Moving it up appends (5, 6) to A and removes B.
    m.MoveUp(5);
    EXPECT_EQ(data.FiducialGroups()[0], (XYPointSet{{1, 2}, {3, 4}, {5, 6}}));
    // Rows are now A 1 to A 3. Row 3 is (3, 4), and moving it up swaps it with (1, 2).
    m.MoveUp(3);
    EXPECT_EQ(data.FiducialGroups()[0], (XYPointSet{{3, 4}, {1, 2}, {5, 6}}));
}

TEST(FiducialGridModel, ClipboardCarriesAllOneGroupOrOnePointAndPastesBack) {
    // The fixture supplies the clipboard, which starts empty, so nothing is pasteable yet.
    test::AppFixture f;
    CCoordinateData data = TwoGroups();
    FiducialGridModel m(data);
    EXPECT_FALSE(FiducialGridModel::CanPaste());
    ASSERT_TRUE(m.Copy(3));  // A 2: one fiducial
    EXPECT_TRUE(FiducialGridModel::CanPaste());
    std::string csv;
    ASSERT_TRUE(f.clipboard.GetData(kClipboardCsv, csv));
    // A single point is written as Csv of its interpreted coordinates: pixel (3, 4) gives −7, −6
    // micron.
    EXPECT_EQ(csv, "-7, -6");
    // A single fiducial goes to the selected group.
    EXPECT_EQ(m.Paste(5), 6);
    EXPECT_NEAR(data.FiducialGroups()[1].back().x, 3, 1e-9);
    EXPECT_NEAR(data.FiducialGroups()[1].back().y, 4, 1e-9);

    // A whole group comes back as a new group; pasted into data without groups.
    ASSERT_TRUE(m.Copy(1));
    CCoordinateData empty;
    // Giving the empty data the same transform makes the pasted pixel positions comparable with
    // the source.
    empty.GetTransform2D() = data.Transform();
    FiducialGridModel other(empty);
    other.Paste(0);
    ASSERT_EQ(empty.FiducialGroups().size(), 1u);
    EXPECT_EQ(empty.FiducialLabels()[0].name, "A");
    // A's second point was pixel (3, 4), so x is 3 again.
    EXPECT_NEAR(empty.FiducialGroups()[0][1].x, 3, 1e-9);

    // A single fiducial into data without groups makes the group "clipboard".
    m.Copy(2);
    CCoordinateData none;
    FiducialGridModel third(none);
    third.Paste(0);
    ASSERT_EQ(none.FiducialLabels().size(), 1u);
    EXPECT_EQ(none.FiducialLabels()[0].name, "clipboard");

    // Cut removes what it copied; a Csv list alone pastes as a new group "added".
    const size_t before = data.FiducialGroups().size();
    // Cutting group row 1 removes group A after copying it.
    m.Cut(1);
    EXPECT_EQ(data.FiducialGroups().size(), before - 1);
    // Only Csv on the clipboard, two lines: both lines become points of one new group named
    // "added".
    f.clipboard.SetData({{kClipboardCsv, "1,2\n3,4\n"}});
    m.Paste(0);
    EXPECT_EQ(data.FiducialLabels().back().name, "added");
    EXPECT_EQ(data.FiducialGroups().back().size(), 2u);
    // Text that is neither does nothing.
    f.clipboard.SetData({{kClipboardText, "hello"}});
    const size_t groups = data.FiducialGroups().size();
    // Plain text with no Csv or fiducial data is not pasteable, and pasting it changes nothing.
    EXPECT_FALSE(FiducialGridModel::CanPaste());
    m.Paste(0);
    EXPECT_EQ(data.FiducialGroups().size(), groups);
}

TEST(FiducialGridModel, MergeFileReadsTheGroupsOfAFileOrRefusesIt) {
    test::AppFixture f;
    test::TempDir dir;
    Surface source(4, 4);
    source.GetFiducialGroups().push_back({{1, 1}});
    source.GetFiducialLabels().push_back({"file", false});
    const std::string path = dir.File("marks.srf");
    ASSERT_TRUE(test::WriteDataFile(path, source));
    // A zero-byte file that has a valid extension.
    test::WriteFileBytes(dir.File("empty.srf"), "");

    CCoordinateData data = TwoGroups();
    FiducialGridModel m(data);
    EXPECT_NE(FiducialGridModel::MergeFilter().find("Surface Files"), std::string::npos);
    // The extension is checked first, and a refusal leaves the groups as they were.
    EXPECT_FALSE(m.MergeFile(dir.File("x.txt")));
    EXPECT_EQ(f.messages.Last(), "txt is not a valid surface or image file extension");
    EXPECT_FALSE(m.MergeFile(dir.File("empty.srf")));
    EXPECT_EQ(f.messages.Last(), "File is empty.");
    // Neither refused file added a group.
    EXPECT_EQ(data.FiducialGroups().size(), 2u);
    ASSERT_TRUE(m.MergeFile(path));
    ASSERT_EQ(data.FiducialGroups().size(), 3u);
    EXPECT_EQ(data.FiducialLabels()[2].name, "file");
    // Pixel (1, 1) of an identity grid is intrinsic (1, 1): pixel (1010, 1010) here.
    EXPECT_NEAR(data.FiducialGroups()[2][0].x, 1010, 1e-6);
}

TEST(FiducialGridWidget, ButtonsRunThePropertiesDialogAndKeepTheColumnWidths) {
    test::AppFixture f;
    // 99999 is out of range, so the default width of 150 is shown. That default is also what gets
    // saved back at the end.
    f.settings.SetInt("Fiducial Grid", "x width", 99999);  // out of range: default
    CCoordinateData data = TwoGroups();
    {
        // Scoped so that the dialog's destruction, which stores the column widths, happens before
        // the settings are read.
        CFiducialDialog dialog(data);
        CFiducialGrid* grid = dialog.Grid();
        EXPECT_EQ(grid->columnWidth(0), 200);
        EXPECT_EQ(grid->columnWidth(1), 150);
        EXPECT_EQ(grid->headerItem()->text(1), "X (micron)");
        // The root row is selected when the dialog opens.
        EXPECT_EQ(grid->SelectedRow(), 0);
        test::Grab(dialog, "edit-fiducials.png");

        grid->SelectRow(1);
        // The handler runs once the next modal dialog opens, here the one opened by "Edit...".
        test::OnNextModal([](QWidget* modal) {
            EXPECT_EQ(modal->windowTitle(), "Group Properties");
            auto* name = FieldLabelled<QLineEdit>(modal, "Name:");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), "A");
            name->setText("Left");
            modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        ButtonNamed<QPushButton>(&dialog, "Edit...")->click();
        EXPECT_EQ(data.FiducialLabels()[0].name, "Left");
        // The tree nests root, then group, then point, so child(0)->child(1) is the renamed
        // group's second point.
        EXPECT_EQ(grid->topLevelItem(0)->child(0)->child(1)->text(0), "Left 2");

        // On a point row, Add opens point properties. The name and hide flag belong to the group,
        // so they are read-only or disabled.
        grid->SelectRow(2);
        test::OnNextModal([](QWidget* modal) {
            EXPECT_EQ(modal->windowTitle(), "Fiducial Properties");
            EXPECT_TRUE(FieldLabelled<QLineEdit>(modal, "Name:")->isReadOnly());
            EXPECT_FALSE(ButtonNamed<QCheckBox>(modal, "Hide Group")->isEnabled());
            test::Grab(*modal, "fiducial-properties.png");
            // An invalid number makes OK refuse with a message and keeps the dialog open. Cancel
            // then adds nothing.
            FieldLabelled<NumberEdit>(modal, "X:")->setText("oops");
            {
                RecordingMessageSink refused;
                modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                EXPECT_EQ(refused.Last(), "Please enter a number.");
            }
            EXPECT_TRUE(modal->isVisible());
            modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        ButtonNamed<QPushButton>(&dialog, "Add...")->click();
        EXPECT_EQ(data.FiducialGroups()[0].size(), 2u);  // cancelled

        // Deleting row 2 ("A 1") leaves A with one point and moves the selection up to A's group
        // row.
        ButtonNamed<QPushButton>(&dialog, "Delete")->click();
        EXPECT_EQ(data.FiducialGroups()[0].size(), 1u);
        EXPECT_EQ(grid->SelectedRow(), 1);
        // "Merge..." reads the file the open dialog gives.
        test::TempDir dir;
        Surface source(4, 4);
        source.GetFiducialGroups().push_back({{1, 1}});
        source.GetFiducialLabels().push_back({"merged", false});
        ASSERT_TRUE(test::WriteDataFile(dir.File("m.srf"), source));
        // The scripted path answers the open dialog that "Merge..." shows, and the request is
        // checked to carry MergeFilter.
        f.dialogs.openPaths.push_back({dir.File("m.srf")});
        ButtonNamed<QPushButton>(&dialog, "Merge...")->click();
        EXPECT_EQ(f.dialogs.openRequests.back().filter, FiducialGridModel::MergeFilter());
        EXPECT_EQ(data.FiducialLabels().back().name, "merged");
        // The merged group's row becomes the current item.
        EXPECT_EQ(grid->currentItem()->text(0), "merged");
        // Stored as "name width" when the dialog is destroyed at the end of this scope.
        grid->setColumnWidth(0, 240);
    }
    EXPECT_EQ(f.settings.GetInt("Fiducial Grid", "name width", 0), 240);
    EXPECT_EQ(f.settings.GetInt("Fiducial Grid", "x width", 0), 150);
}

TEST(SelectFiducials, DistanceOfTwoPointsAndSetDistanceInTheSameUnit) {
    test::AppFixture f;
    // xScale 1000 ("micron" over "mm"), fiducials 0.002 mm apart.
    Surface surface(20, 20);
    Transform2D& t = surface.GetTransform2D();
    // 0.001 mm per pixel with the origin at pixel 0. The 1000 scale shows 1 pixel as 1 micron.
    t.a = {0.001, 0, 0, 0, 0.001, 0};
    t.UpdateInverse();
    t.intrinsicUnits = "mm";
    t.xScale = t.yScale = 1000;
    t.xUnits = t.yUnits = "micron";
    // P1 to P2 is 2 pixels (2 micron) and P2 to P3 is 4 pixels (4 micron).
    surface.GetFiducialGroups().push_back({{1, 1}, {3, 1}, {3, 5}});
    surface.GetFiducialLabels().push_back({"P", false});
    CSetIntrinScaleDlg dialog(surface, nullptr, {});
    // Setting a distance needs two picked points. Row 2 alone is only one.
    EXPECT_FALSE(dialog.SetDistanceButton()->isEnabled());
    dialog.Grid()->SelectRow(2);
    EXPECT_FALSE(dialog.SetDistanceButton()->isEnabled());
    dialog.Grid()->SelectRow(3);
    // The distance is shown in the display unit, and the new-distance field and unit box start
    // from that measurement.
    EXPECT_EQ(dialog.DistanceText(), "P 1 -> P 2\nDistance: 2 micron");
    EXPECT_EQ(dialog.NewDistance()->text(), "2");
    EXPECT_EQ(dialog.Units()->currentText(), "micron");
    EXPECT_TRUE(dialog.SetDistanceButton()->isEnabled());
    test::Grab(dialog, "select-fiducials.png");
    // A third point: the previous B becomes A.
    dialog.Grid()->SelectRow(4);
    EXPECT_EQ(dialog.DistanceText(), "P 2 -> P 3\nDistance: 4 micron");
    // Asking for 8 micron where 4 was measured doubles the pixel size: 0.001 becomes 0.002 mm.
    dialog.NewDistance()->setText("8");
    dialog.SetDistance();
    EXPECT_DOUBLE_EQ(surface.Transform().a[0], 0.002);
    EXPECT_EQ(surface.Transform().intrinsicUnits, "mm");
    EXPECT_EQ(surface.Transform().xUnits, "micron");
    // Setting the distance clears the selection, so the button disables again until two new points
    // are picked.
    EXPECT_EQ(dialog.SelectionCount(), 0);
    EXPECT_TRUE(dialog.DistanceText().isEmpty());
    EXPECT_FALSE(dialog.SetDistanceButton()->isEnabled());
}

TEST(SelectFiducials, SetDistanceInMillimetresOnPixelDataChangesTheIntrinsicUnit) {
    test::AppFixture f;
    Surface surface(20, 20);
    surface.GetFiducialGroups().push_back({{0, 0}, {5, 0}});
    surface.GetFiducialLabels().push_back({"P", false});
    CSetIntrinScaleDlg dialog(surface, nullptr, {});
    // A plain surface's own unit is added to the unit choices.
    EXPECT_NE(dialog.Units()->findText("pixels"), -1);  // the data's own unit was added
    dialog.Grid()->SelectRow(2);
    dialog.Grid()->SelectRow(3);
    EXPECT_EQ(dialog.DistanceText(), "P 1 -> P 2\nDistance: 5 pixels");
    dialog.NewDistance()->setText("10");
    dialog.Units()->setCurrentText("mm");
    // 5 pixels set to 10 mm gives 2 mm per pixel. The intrinsic unit becomes mm and the display
    // follows it with scale 1.
    dialog.SetDistance();
    const Transform2D& t = surface.Transform();
    EXPECT_DOUBLE_EQ(t.a[0], 2.0);
    EXPECT_EQ(t.intrinsicUnits, "mm");
    EXPECT_EQ(t.xUnits, "mm");
    EXPECT_EQ(t.xScale, 1.0);
    EXPECT_EQ(dialog.Grid()->headerItem()->text(1), "X (mm)");
}

TEST(MatchFiducials, PairsTwoGroupsAndFitsTheDocumentTransformToTheTarget) {
    test::AppFixture f;
    // Existing: pixel positions on an identity grid; target: the same marks known in mm.
    CCoordinateData existing;
    // Four points on an identity grid. The target gets three, so only three pairs are counted.
    existing.AddGroup({{0, 0}, {10, 0}, {0, 10}, {10, 10}}, {"E", false});
    CMatchFiducialsDialog dialog(existing);
    EXPECT_EQ(dialog.windowTitle(), "Match Fiducials");
    EXPECT_EQ(dialog.MatchUnits()->currentText(), "pixels");  // the target's own, added
    EXPECT_FALSE(dialog.MatchButton()->isEnabled());
    // Choosing mm for the target changes its intrinsic unit and its grid heading.
    dialog.UnitsChosen("mm");
    EXPECT_EQ(dialog.Target().Transform().intrinsicUnits, "mm");
    EXPECT_EQ(dialog.TargetGrid()->headerItem()->text(1), "X (mm)");
    dialog.Target().GetFiducialGroups()[0] = {{5, 5}, {25, 5}, {5, 25}};
    dialog.Target().GetFiducialLabels()[0].name = "T";
    // Refill is needed because the target's data was edited directly, behind the grid.
    dialog.TargetGrid()->Refill(0);

    // Match needs both an existing group and a target group row selected.
    dialog.ExistingGroups()->setCurrentRow(0);
    dialog.TargetGrid()->SelectRow(1);
    EXPECT_TRUE(dialog.MatchButton()->isEnabled());
    EXPECT_EQ(dialog.PairingText(), "E <--> T  3 fiducials");  // different intrinsic units
    test::Grab(dialog, "match-fiducials.png");
    dialog.Match();
    const Transform2D& t = existing.Transform();
    EXPECT_EQ(t.intrinsicUnits, "mm");
    EXPECT_EQ(t.xUnits, "mm");
    // The pairs (0,0)→(5,5), (10,0)→(25,5) and (0,10)→(5,25) fit x = 2·px + 5 and y = 2·py + 5
    // exactly, so a[0] is 2, a[5] is 5 and the RMS error is 0.
    EXPECT_NEAR(t.a[0], 2, 1e-9);
    EXPECT_NEAR(t.a[5], 5, 1e-9);
    EXPECT_EQ(dialog.PairingText(), "E <--> T  3 fiducials  RMS distance error: 0.000000 mm");

    // A target read from a file: its groups and transform; a refused file changes nothing.
    test::TempDir dir;
    Surface source(4, 4);
    source.GetFiducialGroups().push_back({{1, 1}});
    source.GetFiducialLabels().push_back({"F", false});
    source.GetTransform2D().xUnits = "nm";
    ASSERT_TRUE(test::WriteDataFile(dir.File("f.srf"), source));
    // The extension is checked before reading, and the refusal leaves the target as it was.
    EXPECT_FALSE(dialog.LoadFile(dir.File("f.xyz")));
    EXPECT_EQ(f.messages.Last(), "xyz is not a valid surface or image file extension.");
    ASSERT_TRUE(dialog.LoadFile(dir.File("f.srf")));
    EXPECT_EQ(dialog.Target().FiducialLabels()[0].name, "F");
    // The unit box follows the loaded file's display unit.
    EXPECT_EQ(dialog.MatchUnits()->currentText(), "nm");
}

TEST(MatchFiducials, TheCommandKeepsTheMatchOnlyOnOk) {
    test::AppFixture f;
    auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.NewDocument(DocumentKind::Surface));
    doc->GetSurface() = Surface(20, 20);
    doc->GetSurface().GetFiducialGroups().push_back({{0, 0}});
    doc->GetSurface().GetFiducialLabels().push_back({"E", false});
    const CommandList commands = SurfaceDocCommands(*doc, nullptr);
    const CommandEntry* match = nullptr;
    for (const CommandEntry& c : commands)
        if (c.text == "Fiducial &Groups...") match = &c;
    ASSERT_NE(match, nullptr);
    // The first pass cancels and the second confirms. The document's transform must change only on
    // the second.
    for (const bool ok : {false, true}) {
        test::OnNextModal([ok](QWidget* modal) {
            auto* dialog = qobject_cast<CMatchFiducialsDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // The existing point (0, 0) matched to target (3, 4) gives a pure translation, so a[2]
            // becomes 3.
            dialog->Target().GetFiducialGroups()[0][0] = {3, 4};
            dialog->TargetGrid()->Refill(1);
            dialog->ExistingGroups()->setCurrentRow(0);
            dialog->MatchButton()->click();
            if (ok)
                modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            else
                dialog->reject();
        });
        match->run();
        // Cancel leaves no undo point and a[2] at 0. OK records one and keeps the fitted offset.
        EXPECT_EQ(doc->CanUndo(), ok);
        EXPECT_DOUBLE_EQ(doc->GetSurface().Transform().a[2], ok ? 3.0 : 0.0);
    }
}

TEST(SelectFiducials, ShowsThePlotBesideTheGrid) {
    test::AppFixture f;
    Surface surface = test::MakeRampSurface();
    surface.GetFiducialGroups().push_back({{10, 10}, {100, 50}});
    surface.GetFiducialLabels().push_back({"P", false});
    test::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CSetIntrinScaleDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->Grid()->SelectRow(2);
        dialog->Grid()->SelectRow(3);
        test::Grab(*modal, "select-fiducials-plot.png");
        dialog->NewDistance()->setText("90");
        dialog->Units()->setCurrentText("mm");
        dialog->SetDistance();
        dialog->accept();
    });
    ASSERT_TRUE(SelectFiducialsForSurface(surface));
    const Transform2D& t = surface.Transform();
    const XYPoint a = t.ToIntrinsic({10, 10}), b = t.ToIntrinsic({100, 50});
    // Pixels (10, 10) and (100, 50) must end up exactly 90 mm apart in intrinsic units.
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 90, 1e-9);
    EXPECT_EQ(t.intrinsicUnits, "mm");
}

TEST(SelectFiducials, PointsArePickedOnThePlotAsInTheGrid) {
    test::AppFixture f;
    Surface surface = test::MakeRampSurface();
    surface.GetFiducialGroups().push_back({{10, 10}, {100, 50}});
    surface.GetFiducialLabels().push_back({"P", false});
    auto* plot = new C2DSurfaceCtrl;
    plot->SetSurface(&surface, kResetBoth);
    CSetIntrinScaleDlg dialog(surface, plot, {});
    dialog.show();
    // Lets the shown dialog lay out the plot, so pixelToPicture is valid before it is read.
    QApplication::processEvents();
    const QTransform& toPicture = plot->Layout().pixelToPicture;
    const QPoint a = toPicture.map(QPointF(10, 10)).toPoint();
    const QPoint b = toPicture.map(QPointF(100, 50)).toPoint();
    // Beside every point: the plot's own tools, no pick.
    EXPECT_FALSE(dialog.PickOnPlot(QPointF(a) + QPointF(20, 20)));
    // A click a few pixels off a point still picks it and selects that point's row, as selecting
    // in the grid would.
    test::Click(plot, a + QPoint(2, -1));
    EXPECT_EQ(dialog.SelectionCount(), 1);
    EXPECT_EQ(dialog.Grid()->SelectedRow(), 2);
    test::Click(plot, b);
    EXPECT_EQ(dialog.SelectionCount(), 2);
    EXPECT_EQ(dialog.Grid()->SelectedRow(), 3);
    EXPECT_TRUE(dialog.SetDistanceButton()->isEnabled());
    // A click on a point never zooms.
    EXPECT_EQ(plot->Model().RenderWindow(), (DisplayWindow{0, 60000, 0, 30000}));
}

}  // namespace
}  // namespace orvane
