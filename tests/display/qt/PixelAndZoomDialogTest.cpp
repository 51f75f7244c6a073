// "Modify Pixel Value" and the zoom dialog: presets from the plot, the answers they give, and
// those answers taken by the plot model.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <limits>

#include "DialogTestSupport.h"
#include "display/Plot2DModel.h"
#include "display/qt/ModifyPixelDialog.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/ZoomDialog.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

using test::ButtonNamed;
using test::FieldLabelled;

// The field shows the height rounded to ten decimals, yet accepting without an edit must give back
// exactly 1.0 / 3. So when nothing was typed, the answer is not read back from the rounded text.
TEST(ModifyPixelDialog, ShowsTheHeightWithItsUnitAndGivesItBackExactlyWhenUntouched) {
    ModifyPixelDialog dialog(1.0 / 3, "nm");
    EXPECT_EQ(dialog.windowTitle(), "Modify Pixel Value");
    auto* height = FieldLabelled<NumberEdit>(&dialog, "New Height:");
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->text(), "0.3333333333");
    EXPECT_NE(ButtonNamed<QAbstractButton>(&dialog, "Invalidate Pixel"), nullptr);
    bool unitShown = false;
    // The unit sits in a label of its own, so the check looks for any child label whose whole text
    // is "nm".
    for (QLabel* label : dialog.findChildren<QLabel*>()) unitShown |= label->text() == "nm";
    EXPECT_TRUE(unitShown);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.NewValue().has_value());
    EXPECT_EQ(*dialog.NewValue(), 1.0 / 3);
}

TEST(ModifyPixelDialog, AnswersANewHeightOrInvalidation) {
    RecordingMessageSink messages;
    // Each case gets its own dialog. shownInvalid is whether Invalidate Pixel starts ticked,
    // accepted is whether accept() closes the dialog, and answer is the new height, with
    // std::nullopt meaning the pixel is to be invalidated.
    struct Case {
        double current;
        bool shownInvalid;
        QString typed;  // empty: not typed
        bool invalidate;
        bool accepted;
        std::optional<double> answer;
    } cases[] = {
        {2.5, false, "-7.25", false, true, -7.25},
        {2.5, false, "", true, true, std::nullopt},
        {InvalidPixelValue, true, "", true, true, std::nullopt},
        {InvalidPixelValue, true, "4", false, true, 4.0},
        {InvalidPixelValue, true, "", false, false, std::nullopt},  // nothing typed
        {2.5, false, "4 nm", false, false, std::nullopt},
        {2.5, false, "junk", true, true, std::nullopt},  // the field is not read
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a refusal message is checked against this case alone.
        messages.Clear();
        ModifyPixelDialog dialog(c.current, "nm");
        auto* height = FieldLabelled<NumberEdit>(&dialog, "New Height:");
        auto* invalidate = ButtonNamed<QCheckBox>(&dialog, "Invalidate Pixel");
        EXPECT_EQ(invalidate->isChecked(), c.shownInvalid);
        // The height field is disabled exactly when the checkbox starts ticked, that is when the
        // current value is InvalidPixelValue.
        EXPECT_EQ(height->isEnabled(), !c.shownInvalid);
        invalidate->setChecked(c.invalidate);
        // For an invalid pixel the preset leaves no number in the field, so unticking without
        // typing is refused, as "4 nm" is.
        if (!c.typed.isEmpty()) height->setText(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed.toStdString();
        if (c.accepted) {
            EXPECT_EQ(dialog.NewValue(), c.answer) << c.typed.toStdString();
            // An accepted answer, whether a height or an invalidation, raises no message.
            EXPECT_TRUE(messages.Messages().empty());
        } else {
            EXPECT_EQ(messages.Last(), "Please enter a number.");
        }
    }
}

TEST(ModifyPixelDialog, AnswerIsStoredByThePlotInStoredUnits) {
    // Heights shown × 0.5 in nm: 3 nm shown is 6 stored.
    Surface surface(2, 2);
    // Shown heights are stored values times 0.5, so the plot must divide the typed height by 0.5:
    // 3 typed becomes 6 stored.
    surface.GetTransform1D().SetInterpretation(0.5, "nm");
    surface.RebuildStats();
    SurfacePlotModel plot;
    plot.SetSurface(&surface, kResetBoth);
    // The hook answers the next modal dialog, which is the one AskPixelValue opens with the
    // pixel's shown height and the plot's unit.
    test::OnNextModal([](QWidget* modal) {
        FieldLabelled<NumberEdit>(modal, "New Height:")->setText("3");
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    const auto answer = AskPixelValue(plot.ValueAt({0.5, 0.5}), plot.zUnit);
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(plot.ModifyPixel({0, 0}, *answer));
    EXPECT_EQ(surface.Get(0, 0), 6.0);

    // Cancel gives no answer even with Invalidate Pixel ticked, so the checkbox counts only when
    // OK is pressed.
    test::OnNextModal([](QWidget* modal) {
        ButtonNamed<QCheckBox>(modal, "Invalidate Pixel")->setChecked(true);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(AskPixelValue(3, "nm").has_value());
}

TEST(ZoomDialog, PreselectsTheCurrentLevel) {
    // level is what the dialog opens with, checked is the entry expected to be ticked, and custom
    // is the spin box value expected, 0 when the spin box should stay disabled.
    struct Case {
        double level;
        const char* checked;
        double custom;
    } cases[] = {{500, "500%", 0},
                 {200, "200%", 0},
                 {100, "100% (Autoscale)", 0},
                 {75, "75%", 0},
                 {50.2, "50%", 0},
                 {25, "25%", 0},
                 {137, "Custom:", 137},
                 {1e9, "Custom:", 100000},
                 {std::numeric_limits<double>::quiet_NaN(), "100% (Autoscale)", 0}};
    // 50.2 falls on "50%", so a level near a preset picks that preset; 137 goes to Custom; 1e9 is
    // held to 100000; NaN falls back to autoscale.
    for (const Case& c : cases) {
        ZoomDialog dialog(c.level);
        auto* chosen = ButtonNamed<QRadioButton>(&dialog, c.checked);
        ASSERT_NE(chosen, nullptr) << c.checked;
        EXPECT_TRUE(chosen->isChecked()) << c.level;
        auto* percent = dialog.findChild<QDoubleSpinBox*>();
        EXPECT_EQ(percent->isEnabled(), c.custom != 0) << c.level;
        if (c.custom != 0) {
            EXPECT_EQ(percent->value(), c.custom);
        }
    }
}

TEST(ZoomDialog, EachEntryGivesItsLevelAndThePlotZoomsToIt) {
    struct Case {
        const char* entry;
        double custom;
        bool autoscale;
        double level;
    } cases[] = {
        {"500%", 0, false, 500},     {"200%", 0, false, 200}, {"100% (Autoscale)", 0, true, 100},
        {"75%", 0, false, 75},       {"50%", 0, false, 50},   {"25%", 0, false, 25},
        {"Custom:", 330, false, 330}};
    Surface surface(10, 20);
    surface.RebuildStats();
    for (const Case& c : cases) {
        SurfacePlotModel plot;
        plot.SetSurface(&surface, kResetBoth);
        plot.ZoomIn200();  // start away from the full extent
        // The dialog opens on 200%, so each entry set below is a change from the preset.
        ZoomDialog dialog(plot.CurrentZoomLevel());
        ButtonNamed<QRadioButton>(&dialog, c.entry)->setChecked(true);
        if (c.custom != 0) dialog.findChild<QDoubleSpinBox*>()->setValue(c.custom);
        const ZoomChoice choice = dialog.Choice();
        EXPECT_EQ(choice.autoscale, c.autoscale) << c.entry;
        EXPECT_EQ(choice.level, c.level) << c.entry;
        // Autoscale goes through ZoomAutoscale rather than a level of 100, and its window must
        // then equal the full extent.
        ASSERT_TRUE(choice.autoscale ? plot.ZoomAutoscale() : plot.ZoomToLevel(choice.level));
        plot.ResolveLimits();
        EXPECT_NEAR(plot.CurrentZoomLevel(), c.level, 1e-9) << c.entry;
        if (c.autoscale) {
            EXPECT_EQ(plot.window, plot.extent);
        }
    }
    // Rejected, AskZoomLevel answers nothing; accepted on 25%, it answers a level of 25.
    test::OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(AskZoomLevel(100).has_value());
    test::OnNextModal([](QWidget* modal) {
        ButtonNamed<QRadioButton>(modal, "25%")->setChecked(true);
        qobject_cast<QDialog*>(modal)->accept();
    });
    const auto answer = AskZoomLevel(100);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->level, 25);
}

TEST(ModifyPixelAndZoomDialogs, LayOutReadably) {
    ModifyPixelDialog pixel(12.5, "nm");
    test::ExpectReadableLayout(&pixel, "modify-pixel");
    // 137 opens the zoom dialog on Custom:, so its layout is checked with the spin box enabled.
    ZoomDialog zoom(137);
    test::ExpectReadableLayout(&zoom, "zoom");
}

}  // namespace
}  // namespace orvane
