// The "Line Profile Options" and "Path Profile Options" sheets, driven as a user would: the
// polar entry, the fiducial pick on the sheet's copy of the coordinate data, refusals and the
// answers in intrinsic coordinates.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>
#include <numbers>

#include "core/CoordinateData.h"
#include "display/qt/DialogTestSupport.h"
#include "platform/Messages.h"
#include "views/profiles/qt/LineProfileOptionsSheet.h"
#include "views/profiles/qt/PathProfileOptionsSheet.h"
#include "views/profiles/qt/ProfileLayoutPage.h"

namespace orvane {
namespace {

// Intrinsic mm shown in micron across (× 1000) and in mil up (× 39.37).
CCoordinateData Data() {
    CCoordinateData data;
    // X and Y get different interpretation scales (1000 across, 39.37 up), so each shown field
    // reveals which axis scale it was multiplied by; with equal scales a swapped axis would pass
    // unnoticed.
    Transform2D& t = data.GetTransform2D();
    t.intrinsicUnits = "mm";
    t.SetXInterpretation(1000, "micron");
    t.SetYInterpretation(39.37, "mil");
    return data;
}

template <class W>
W* Child(QWidget* root, const char* name) {
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void; a missing child is recorded under its object name and null is returned.
    W* w = root->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Types `text` into a field and leaves it, as a user moving on would (what the field signals).
void Type(QLineEdit* field, const QString& text) {
    // QLineEdit::setText emits textChanged but not textEdited, so the two signals a typing user
    // causes are emitted by hand; the sheet's recomputation reacts to them.
    field->setText(text);
    emit field->textEdited(text);
    emit field->editingFinished();
}

double Shown(QWidget* page, const char* name) {
    return Child<QLineEdit>(page, name)->text().toDouble();
}

TEST(LineProfileOptionsSheetTest, PolarAndXYEntriesFollowEachOther) {
    CCoordinateData data = Data();
    ProfileOptions options;
    // Intrinsic (0.003, 0.004) mm is shown as X = 3 micron, Y = 0.15748 mil, R = 5 micron (R is in
    // the X units) and angle atan2(4, 3) ≈ 53.13°.
    options.start = {0.003, 0.004};
    options.end = {1, 2};
    LineProfileOptionsSheet sheet(options, data, nullptr);
    QWidget* start = sheet.StartPage();
    // Shown × the interpretation scales; R and the angle of the intrinsic pair.
    EXPECT_DOUBLE_EQ(Shown(start, "x"), 3.0);
    EXPECT_NEAR(Shown(start, "y"), 0.004 * 39.37, 1e-9);
    EXPECT_NEAR(Shown(start, "radius"), 5.0, 1e-9);
    EXPECT_NEAR(Shown(start, "angle"), std::atan2(4.0, 3.0) * 180 / std::numbers::pi, 1e-7);
    // Only the start page has the resolution.
    EXPECT_NE(start->findChild<QSpinBox*>("resolution"), nullptr);
    EXPECT_EQ(sheet.EndPage()->findChild<QSpinBox*>("resolution"), nullptr);

    // R = 10, angle 90: X is 0 and Y is 10 · yScale / xScale.
    Type(Child<QLineEdit>(start, "radius"), "10");
    Type(Child<QLineEdit>(start, "angle"), "90");
    EXPECT_NEAR(Shown(start, "x"), 0.0, 1e-9);
    EXPECT_NEAR(Shown(start, "y"), 10 * 39.37 / 1000, 1e-9);
    // And back: a typed X recomputes the polar pair.
    Type(Child<QLineEdit>(start, "x"), "-7");
    EXPECT_NEAR(Shown(start, "angle"), 180 - std::atan2(0.01, 0.007) * 180 / std::numbers::pi,
                1e-6);

    Child<QSpinBox>(start, "resolution")->setValue(4096);
    auto* layout = sheet.LayoutPage();
    // Index 1 of the combo is expected to answer as Bilinear.
    Child<QComboBox>(layout, "interpolation")->setCurrentIndex(1);
    Child<QSpinBox>(layout, "averagingWidth")->setValue(21);
    Child<QCheckBox>(layout, "drawImage")->setChecked(false);
    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    const ProfileOptions& answers = sheet.Answers();
    // Answers come back in intrinsic mm, not in the shown micron and mil.
    EXPECT_NEAR(answers.start.x, -0.007, 1e-12);
    EXPECT_NEAR(answers.start.y, 0.01, 1e-9);
    EXPECT_EQ(answers.end, options.end);
    EXPECT_EQ(answers.resolution, 4096);
    EXPECT_EQ(answers.sampling, (ProfileSampling{ProfileInterpolation::Bilinear, 21}));
    EXPECT_FALSE(answers.drawImage);
    EXPECT_TRUE(answers.drawPlot);
}

TEST(LineProfileOptionsSheetTest, FiducialPickFillsThePointOnTheSheetsCopy) {
    // The same pick is run twice: once closed with OK and once with Cancel, to show that only OK
    // writes the sheet's copy back to `data`.
    for (const bool ok : {true, false}) {
        CCoordinateData data = Data();
        int picks = 0;
        const FiducialPicker picker = [&](ICoordinateData& copy, QWidget*) {
            ++picks;
            EXPECT_NE(&copy, &data);                       // the picker works on the sheet's copy
            copy.GetFiducialGroups().push_back({{1, 2}});  // which it may change
            copy.GetFiducialLabels().push_back({"New", false});
            // Index 1 is expected to show as "Reference 2", one above the picked index.
            return std::optional<FiducialPick>(FiducialPick{"Reference", 1, {0.002, -0.5}});
        };
        LineProfileOptionsSheet sheet(ProfileOptions{}, data, picker);
        QWidget* end = sheet.EndPage();
        Child<QPushButton>(end, "fiducial")->click();
        EXPECT_EQ(picks, 1);
        // The picked 0.002 mm is shown as 2 micron, and the polar pair is recomputed from it as
        // well.
        EXPECT_DOUBLE_EQ(Shown(end, "x"), 2.0);
        EXPECT_NEAR(Shown(end, "y"), -0.5 * 39.37, 1e-9);
        EXPECT_NEAR(Shown(end, "angle"), std::atan2(-0.5, 0.002) * 180 / std::numbers::pi, 1e-6);
        EXPECT_EQ(Child<QLabel>(end, "fiducialLabel")->text(), "Reference 2");
        // Editing Y afterwards empties the label.
        Type(Child<QLineEdit>(end, "y"), "1");
        EXPECT_TRUE(Child<QLabel>(end, "fiducialLabel")->text().isEmpty());
        if (ok) {
            sheet.accept();
            EXPECT_EQ(data.FiducialGroups().size(), 1u);  // OK writes the copy back
            EXPECT_NEAR(sheet.Answers().end.x, 0.002, 1e-15);
            EXPECT_NEAR(sheet.Answers().end.y, 1 / 39.37, 1e-12);
        } else {
            sheet.reject();
            EXPECT_TRUE(data.FiducialGroups().empty());
        }
    }
    // No pick empties the label and leaves the point.
    CCoordinateData data = Data();
    // A picker returning no pick must clear a label left from earlier and leave the point at its
    // default origin.
    LineProfileOptionsSheet sheet(ProfileOptions{}, data,
                                  [](ICoordinateData&, QWidget*) { return std::nullopt; });
    Child<QLabel>(sheet.StartPage(), "fiducialLabel")->setText("A 1");
    Child<QPushButton>(sheet.StartPage(), "fiducial")->click();
    EXPECT_TRUE(Child<QLabel>(sheet.StartPage(), "fiducialLabel")->text().isEmpty());
    EXPECT_DOUBLE_EQ(Shown(sheet.StartPage(), "x"), 0.0);
}

TEST(LineProfileOptionsSheetTest, OkRefusesFieldsOutOfRange) {
    CCoordinateData data = Data();
    RecordingMessageSink messages;
    ProfileOptions options;
    // The spin box clamps 5 up to its minimum of 64 instead of refusing it.
    options.resolution = 5;  // below the range: shown as the least value
    LineProfileOptionsSheet sheet(options, data, nullptr);
    EXPECT_EQ(Child<QSpinBox>(sheet.StartPage(), "resolution")->value(), 64);
    EXPECT_EQ(Child<QSpinBox>(sheet.StartPage(), "resolution")->maximum(), 32767);
    // setText without the edit signals: the bad values are only found when OK validates the
    // fields.
    Child<QLineEdit>(sheet.EndPage(), "radius")->setText("-1");
    sheet.accept();
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(messages.Last(), "Please enter a number between 0 and 1e+308.");
    Child<QLineEdit>(sheet.EndPage(), "radius")->setText("2");
    // Non-numeric X is refused as well; each refusal adds exactly one message.
    Child<QLineEdit>(sheet.EndPage(), "x")->setText("abc");
    sheet.accept();
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(messages.Messages().size(), 2u);
}

TEST(PathProfileOptionsSheetTest, ListsThePathsAndAnswersWithTheCurrentOne) {
    const std::vector<std::string> names = {"Circular Arc", "Eccentric", "Freeform"};
    const struct {
        int selected;
        int shown;
    } cases[] = {{-1, 0}, {2, 2}, {7, 0}};
    for (const auto& c : cases) {
        ProfileOptions options;
        options.selectedPath = c.selected;
        PathProfileOptionsSheet sheet(options, names);
        auto* list = Child<QListWidget>(&sheet, "paths");
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(1)->text(), "Eccentric");
        EXPECT_EQ(list->currentRow(), c.shown) << c.selected;
        list->setCurrentRow(1);
        sheet.accept();
        EXPECT_EQ(sheet.Answers().selectedPath, 1);
    }
    ProfileOptions options;
    options.selectedPath = 0;
    // With no paths, the answer is −1 whatever was selected before.
    PathProfileOptionsSheet empty(options, {});
    empty.accept();
    EXPECT_EQ(empty.Answers().selectedPath, -1);
}

TEST(PathProfileOptionsSheetTest, SamplingArrowsStopBelowWhatTypingTakes) {
    ProfileOptions options;
    options.resolution = 32766;
    PathProfileOptionsSheet sheet(options, {"Freeform"});
    auto* sampling = Child<QSpinBox>(&sheet, "sampling");
    // From 32766 the arrows go up by at most 1, to 32767, and stop there.
    sampling->stepBy(5);
    EXPECT_EQ(sampling->value(), 32767);
    sampling->stepBy(1);
    EXPECT_EQ(sampling->value(), 32767);
    // Typed values are taken up to 64000, and larger ones are clamped to it.
    sampling->setValue(64000);
    EXPECT_EQ(sampling->value(), 64000);
    sampling->setValue(64001);
    EXPECT_EQ(sampling->value(), 64000);
    // Above the arrow cap, stepping down still works one unit at a time.
    sampling->stepBy(-1);
    EXPECT_EQ(sampling->value(), 63999);
    sheet.accept();
    EXPECT_EQ(sheet.Answers().resolution, 63999);
    EXPECT_EQ(sheet.Answers().selectedPath, 0);
}

}  // namespace
}  // namespace orvane
