// "Customize Palette": the gradient bar's mouse and key handling, the peg fields, the extra
// colours, loading and saving palette files, and the answer handed back on OK.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

#include "DialogTestSupport.h"
#include "app/AppTestSupport.h"
#include "display/PaletteFile.h"
#include "display/qt/ColorButton.h"
#include "display/qt/GradientBar.h"
#include "display/qt/PaletteEditorDialog.h"
#include "display/qt/QtConvert.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::Click;
using test::DoubleClick;
using test::Drag;

constexpr ColorValue kGreen = MakeColor(0, 255, 0);
constexpr int kBarHeight = 330;  // 320 pixels between the margins

// A bar 330 pixels high over a gradient with a red peg at 10000 and a green one at 30000.
class GradientBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        gradient.AddPeg(kRed, 10000);
        gradient.AddPeg(kGreen, 30000);
        bar.resize(96, kBarHeight);
    }
    int Y(int32_t position) const { return GradientBarY(position, gradient.Range(), kBarHeight); }
    // A point on a user peg's marker (right of the bar), on the start and end markers (left
    // of it), and on the bar itself.
    QPoint OnUserMarker(int32_t position) const { return {bar.BarRect().right() + 8, Y(position)}; }
    QPoint OnStartMarker() const { return {bar.BarRect().left() - 8, Y(0)}; }
    QPoint OnEndMarker() const { return {bar.BarRect().left() - 8, Y(gradient.Range())}; }
    QPoint OnBar(int32_t position) const { return {bar.BarRect().center().x(), Y(position)}; }

    CGradient gradient;
    GradientBar bar{gradient};
};

TEST_F(GradientBarTest, ClickingAMarkerSelectsItsPegAndClickingElsewhereClears) {
    int selections = 0;
    QObject::connect(&bar, &GradientBar::selectionChanged, [&selections] { ++selections; });
    struct Case {
        QPoint at;
        int selected;
    } cases[] = {
        {OnUserMarker(30000), 1},
        {OnStartMarker(), kStartPeg},
        {OnUserMarker(10000 + 300), 0},  // within the marker's height
        {OnEndMarker(), kEndPeg},
        {OnBar(10000), kNoPeg},
        {OnUserMarker(20000), kNoPeg},  // beside the bar where no peg is
        {OnStartMarker() + QPoint(0, 40), kNoPeg},
    };
    for (const Case& c : cases) {
        bar.SetSelection(c.selected == kNoPeg ? 1 : kNoPeg);
        Click(&bar, c.at);
        EXPECT_EQ(bar.Selection(), c.selected) << c.at.x() << "," << c.at.y();
    }
    EXPECT_GE(selections, 7);
    EXPECT_EQ(gradient.PegCount(), 2);  // clicks never change the gradient
}

TEST_F(GradientBarTest, DraggingAUserPegMovesItResortsAndClampsToTheRange) {
    int changes = 0;
    QObject::connect(&bar, &GradientBar::gradientChanged, [&changes] { ++changes; });
    Drag(&bar, OnUserMarker(10000), {OnUserMarker(20000), OnUserMarker(50000)});
    ASSERT_EQ(gradient.PegCount(), 2);
    // The red peg passed the green one: the list is re-sorted and the selection followed it.
    EXPECT_EQ(gradient.PegAt(0).color, kGreen);
    EXPECT_EQ(gradient.PegAt(1).color, kRed);
    EXPECT_EQ(bar.Selection(), 1);
    EXPECT_NEAR(gradient.PegAt(1).position, 50000, gradient.Range() / 320 + 1);
    EXPECT_GE(changes, 2);

    // Below the bar's end the position stops at the range, above its top at 0.
    Drag(&bar, OnUserMarker(gradient.PegAt(1).position), {{bar.BarRect().right() + 8, 400}});
    EXPECT_EQ(gradient.PegAt(1).position, gradient.Range());
    Drag(&bar, OnUserMarker(gradient.PegAt(1).position), {{bar.BarRect().right() + 8, -50}});
    EXPECT_EQ(gradient.PegAt(0).position, 0);
    EXPECT_EQ(gradient.PegAt(0).color, kRed);

    // Dragging the fixed markers or the bar itself moves nothing.
    const std::vector<CPeg> before = gradient.Pegs();
    Drag(&bar, OnStartMarker(), {OnStartMarker() + QPoint(0, 100)});
    Drag(&bar, OnBar(30000), {OnBar(60000)});
    ASSERT_EQ(gradient.PegCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(gradient.PegAt(i).position, before[i].position);
}

TEST_F(GradientBarTest, DoubleClickAwayFromMarkersAddsAPegOfTheColourThere) {
    const int32_t position = GradientBarPosition(OnBar(20000).y(), gradient.Range(), kBarHeight);
    const ColorValue there = gradient.ColorAt(position);
    DoubleClick(&bar, OnBar(20000));
    ASSERT_EQ(gradient.PegCount(), 3);
    EXPECT_EQ(bar.Selection(), 1);
    EXPECT_EQ(gradient.PegAt(1).position, position);
    EXPECT_EQ(gradient.PegAt(1).color, there);
    // The gradient looks as it did: the new peg has the colour it replaces (within the
    // rounding of the segments' integer interpolation).
    const ColorValue now = gradient.ColorAt(position);
    EXPECT_NEAR(RedOf(now), RedOf(there), 2);
    EXPECT_NEAR(GreenOf(now), GreenOf(there), 2);
    EXPECT_NEAR(BlueOf(now), BlueOf(there), 2);

    DoubleClick(&bar, OnUserMarker(30000));  // on a marker: selects, adds nothing
    EXPECT_EQ(gradient.PegCount(), 3);
    EXPECT_EQ(bar.Selection(), 2);
}

TEST_F(GradientBarTest, DeleteKeyRemovesTheSelectedUserPegAndMovesTheSelection) {
    bar.SetSelection(1);
    test::PressKey(&bar, Qt::Key_Delete);
    ASSERT_EQ(gradient.PegCount(), 1);
    EXPECT_EQ(gradient.PegAt(0).color, kRed);
    EXPECT_EQ(bar.Selection(), 0);  // the previous peg
    test::PressKey(&bar, Qt::Key_Delete);
    EXPECT_EQ(gradient.PegCount(), 0);
    EXPECT_EQ(bar.Selection(), kStartPeg);  // none left before it
    // The start and end pegs cannot be deleted.
    test::PressKey(&bar, Qt::Key_Delete);
    bar.SetSelection(kEndPeg);
    test::PressKey(&bar, Qt::Key_Delete);
    EXPECT_EQ(bar.Selection(), kEndPeg);
    EXPECT_EQ(gradient.StartColor(), kWhite);
    EXPECT_EQ(gradient.EndColor(), kBlack);
}

TEST_F(GradientBarTest, PaintsTheGradientTopToBottomWithMarkersInThePegColours) {
    const QImage picture = bar.grab().toImage();
    const int x = bar.BarRect().center().x();
    // White start colour at the top, black end colour at the bottom, the pegs' colours at
    // their positions.
    EXPECT_GT(qGray(picture.pixel(x, Y(0) + 1)), 240);
    EXPECT_LT(qGray(picture.pixel(x, Y(gradient.Range()) - 2)), 15);
    EXPECT_EQ(QColor(picture.pixel(x, Y(10000))).red(), 255);
    EXPECT_GT(QColor(picture.pixel(x, Y(30000))).green(), 240);
    const QPoint marker = bar.MarkerCentre(1);
    EXPECT_EQ(marker.y(), Y(30000));
    EXPECT_GT(marker.x(), bar.BarRect().right());
    EXPECT_EQ(QColor(picture.pixel(marker)).rgb(), QColor(Qt::green).rgb());
}

// The dialog over a gradient with one blue peg at 40000 and its own extra colours.
class PaletteEditorTest : public ::testing::Test {
protected:
    static CGradient Original() {
        CGradient g;
        g.AddPeg(MakeColor(0, 0, 255), 40000);
        g.UpdatePeg(kBackgroundPeg, MakeColor(1, 2, 3), 0);
        g.UpdatePeg(kOutOfRangePeg, MakeColor(4, 5, 6), 0);
        return g;
    }
    QSpinBox* Position(const char* group) {
        return test::FieldLabelled<QSpinBox>(GroupNamed(group), "Position:");
    }
    ColorButton* ColorOf(const char* group, const char* label = "Color:") {
        return test::FieldLabelled<ColorButton>(GroupNamed(group), label);
    }
    QGroupBox* GroupNamed(const char* title) {
        for (QGroupBox* g : dialog.findChildren<QGroupBox*>())
            if (g->title() == title) return g;
        ADD_FAILURE() << "no group " << title;
        return nullptr;
    }
    QPushButton* Button(const char* text) { return test::ButtonNamed<QPushButton>(&dialog, text); }

    CGradient original = Original();
    PaletteEditorDialog dialog{original};
};

TEST_F(PaletteEditorTest, StartsWithARedNewPegHalfwayAndNothingSelected) {
    EXPECT_EQ(dialog.windowTitle(), "Customize Palette");
    EXPECT_EQ(ColorOf("Add A New Peg")->Color(), 255u);
    EXPECT_EQ(Position("Add A New Peg")->value(), 32767);
    EXPECT_EQ(dialog.Selection(), kNoPeg);
    EXPECT_FALSE(ColorOf("Selected Peg")->isEnabled());
    EXPECT_FALSE(Position("Selected Peg")->isEnabled());
    EXPECT_FALSE(Button("Delete")->isEnabled());
    EXPECT_EQ(ColorOf("Extra Colors", "Invalid Data")->Color(), MakeColor(1, 2, 3));
    EXPECT_EQ(ColorOf("Extra Colors", "Out Of Range")->Color(), MakeColor(4, 5, 6));
    for (const char* text : {"<= Add", "Load...", "Save..."}) EXPECT_NE(Button(text), nullptr);
}

TEST_F(PaletteEditorTest, PegFieldsAddMoveRecolourAndDeleteOnTheCopyOnly) {
    Position("Add A New Peg")->setValue(50000);
    ColorOf("Add A New Peg")->ChooseColor(kGreen);
    Button("<= Add")->click();
    const CGradient& edited = dialog.Gradient();
    ASSERT_EQ(edited.PegCount(), 2);
    EXPECT_EQ(dialog.Selection(), 1);
    EXPECT_EQ(edited.PegAt(1).color, kGreen);
    EXPECT_EQ(Position("Selected Peg")->value(), 50000);
    EXPECT_TRUE(Button("Delete")->isEnabled());

    // Moving it before the blue peg re-sorts the list; the fields keep following the peg.
    Position("Selected Peg")->setValue(100);
    EXPECT_EQ(edited.PegAt(0).position, 100);
    EXPECT_EQ(edited.PegAt(0).color, kGreen);
    EXPECT_EQ(dialog.Selection(), 0);
    ColorOf("Selected Peg")->ChooseColor(kRed);
    EXPECT_EQ(edited.PegAt(0).color, kRed);
    EXPECT_EQ(edited.PegAt(0).position, 100);

    // A drag on the bar shows in the position field.
    GradientBar* bar = dialog.Bar();
    bar->resize(96, kBarHeight);
    const int y = GradientBarY(40000, edited.Range(), kBarHeight);
    Drag(bar, {bar->BarRect().right() + 8, y}, {{bar->BarRect().right() + 8, y + 80}});
    EXPECT_EQ(dialog.Selection(), 1);
    EXPECT_EQ(Position("Selected Peg")->value(), edited.PegAt(1).position);
    EXPECT_GT(edited.PegAt(1).position, 40000);

    // The start peg: colour only, no position, no Delete.
    dialog.Select(kStartPeg);
    EXPECT_TRUE(ColorOf("Selected Peg")->isEnabled());
    EXPECT_FALSE(Position("Selected Peg")->isEnabled());
    EXPECT_FALSE(Button("Delete")->isEnabled());
    ColorOf("Selected Peg")->ChooseColor(kGreen);
    EXPECT_EQ(edited.StartColor(), kGreen);
    ColorOf("Extra Colors", "Invalid Data")->ChooseColor(kRed);
    ColorOf("Extra Colors", "Out Of Range")->ChooseColor(kWhite);
    EXPECT_EQ(edited.BackgroundColor(), kRed);
    EXPECT_EQ(edited.OutOfRangeColor(), kWhite);

    dialog.Select(0);
    Button("Delete")->click();
    EXPECT_EQ(edited.PegCount(), 1);
    EXPECT_EQ(dialog.Selection(), kStartPeg);

    // The caller's gradient was never touched.
    EXPECT_EQ(original.PegCount(), 1);
    EXPECT_EQ(original.StartColor(), kWhite);
    EXPECT_EQ(original.BackgroundColor(), MakeColor(1, 2, 3));
}

TEST_F(PaletteEditorTest, ColourButtonAsksTheColourDialogAndCancelKeepsTheColour) {
    ColorButton* invalid = ColorOf("Extra Colors", "Invalid Data");
    test::OnNextModal([](QWidget* modal) {
        auto* colours = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->currentColor(), QColor(1, 2, 3));
        colours->setCurrentColor(QColor(10, 20, 30));
        colours->accept();
    });
    invalid->click();
    EXPECT_EQ(dialog.Gradient().BackgroundColor(), MakeColor(10, 20, 30));
    test::OnNextModal([](QWidget* modal) {
        qobject_cast<QColorDialog*>(modal)->setCurrentColor(Qt::white);
        modal->close();
    });
    invalid->click();
    EXPECT_EQ(dialog.Gradient().BackgroundColor(), MakeColor(10, 20, 30));
}

TEST_F(PaletteEditorTest, SaveAsksForAnFcpFileAndBeforeOverwriting) {
    test::TempDir dir;
    test::ScriptedUiRequests dialogs;
    RecordingMessageSink messages;
    const std::string path = dir.File("mine.fcp");
    dialogs.savePaths = {path};
    ASSERT_TRUE(dialog.SavePalette());
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].filter, "False Color Palette (*.fcp)|*.fcp||");
    EXPECT_EQ(dialogs.saveRequests[0].proposedName, "Untitled.fcp");
    EXPECT_EQ(test::ReadFileBytes(path), original.WriteBinary());

    // The file exists now: No to the question keeps it as it is.
    dialog.Select(0);
    Button("Delete")->click();
    messages.Script({Answer::No});
    dialogs.savePaths = {path};
    EXPECT_FALSE(dialog.SavePalette());
    ASSERT_EQ(messages.Questions().size(), 1u);
    EXPECT_NE(messages.Questions()[0].find("Do you want to replace it?"), std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(path), original.WriteBinary());
    messages.Script({Answer::Yes});
    dialogs.savePaths = {path};
    EXPECT_TRUE(dialog.SavePalette());
    EXPECT_EQ(test::ReadFileBytes(path), dialog.Gradient().WriteBinary());

    dialogs.savePaths.clear();  // cancelled
    EXPECT_FALSE(dialog.SavePalette());
}

TEST_F(PaletteEditorTest, LoadReplacesTheGradientClearsTheSelectionAndShowsTheExtraColours) {
    test::TempDir dir;
    test::ScriptedUiRequests dialogs;
    RecordingMessageSink messages;
    CGradient file;
    file.AddPeg(kGreen, 1000);
    file.AddPeg(kRed, 2000);
    file.UpdatePeg(kBackgroundPeg, MakeColor(7, 8, 9), 0);
    file.UpdatePeg(kOutOfRangePeg, MakeColor(9, 8, 7), 0);
    const std::string good = dir.File("good.fcp");
    const std::string damaged = dir.File("truncated-pegs.fcp");
    test::WriteFileBytes(good, file.WriteBinary());
    test::WriteFileBytes(damaged, file.WriteBinary().substr(0, 30));  // a peg and a half

    dialog.Select(0);
    dialogs.openPaths = {{good}};
    ASSERT_TRUE(dialog.LoadPalette());
    EXPECT_EQ(dialogs.openRequests[0].filter, "False Color Palette (*.fcp)|*.fcp||");
    EXPECT_EQ(dialog.Gradient().WriteBinary(), file.WriteBinary());
    EXPECT_EQ(dialog.Selection(), kNoPeg);
    EXPECT_EQ(ColorOf("Extra Colors", "Invalid Data")->Color(), MakeColor(7, 8, 9));
    EXPECT_EQ(ColorOf("Extra Colors", "Out Of Range")->Color(), MakeColor(9, 8, 7));
    EXPECT_TRUE(messages.Messages().empty());

    // A damaged file says so and changes nothing.
    dialog.Select(1);
    dialogs.openPaths = {{damaged}};
    EXPECT_FALSE(dialog.LoadPalette());
    EXPECT_EQ(messages.Last(), "Error loading palette.");
    EXPECT_EQ(dialog.Gradient().WriteBinary(), file.WriteBinary());
    EXPECT_EQ(dialog.Selection(), 1);
    EXPECT_FALSE(dialog.LoadPalette());  // cancelled: nothing more
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(PaletteEditorTest, LaysOutReadably) {
    dialog.Select(0);
    test::ExpectReadableLayout(&dialog, "palette-editor");
}

}  // namespace
}  // namespace orvane
