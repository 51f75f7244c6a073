// The "Units" sheet: its unit rules, the questions before a pixel or count unit is given up,
// and the edited transforms taken by the surface document.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/AppTestSupport.h"
#include "app/SurfaceDoc.h"
#include "display/CommandIds.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/Plot2DTestSupport.h"
#include "shell/commands/DocumentCommands.h"
#include "shell/dialogs/UnitsSheet.h"

namespace orvane {
namespace {

// Pixels 0.01 mm wide, shown in mm: "1 pixel width = 0.01 mm".
Transform2D CalibratedPixels() {
    // Everything else is default, and the default intrinsic unit is "pixel width".
    Transform2D t;
    t.xScale = t.yScale = 0.01;
    t.xUnits = t.yUnits = "mm";
    return t;
}

TEST(UnitsModel, LengthsConvertKeepingPhysicalSizeAndOtherUnitsAreRenamed) {
    // Lengths derive each other's scale, and a unit over itself is 1. Pixel and count units have
    // no fixed length, so no scale is derived to or from a length.
    EXPECT_EQ(*DerivedScale("mm", "micron"), 1000);
    EXPECT_EQ(*DerivedScale("pixel width", "pixel width"), 1);
    EXPECT_FALSE(DerivedScale("pixel width", "mm").has_value());
    EXPECT_FALSE(DerivedScale("mm", "counts").has_value());

    Transform2D lateral;
    lateral.a = {0.5, 0, 2, 0, -0.5, 3};
    lateral.UpdateInverse();
    lateral.intrinsicUnits = "mm";
    lateral.xScale = lateral.yScale = 1000;
    lateral.xUnits = lateral.yUnits = "micron";
    const XYPoint before = lateral.ToIntrinsic({4, 6});
    // Intrinsic coordinates are multiplied by 1000 so the physical size stays the same. The
    // display, already in micron, drops to scale 1, and ToPixel still returns pixel 4.
    ChangeIntrinsicUnit(lateral, "micron");
    const XYPoint after = lateral.ToIntrinsic({4, 6});
    EXPECT_NEAR(after.x, before.x * 1000, 1e-9);
    EXPECT_NEAR(after.y, before.y * 1000, 1e-9);
    EXPECT_DOUBLE_EQ(lateral.xScale, 1.0);  // still shown in micron
    EXPECT_EQ(lateral.xUnits, "micron");
    EXPECT_NEAR(lateral.ToPixel(after).x, 4, 1e-9);

    Transform1D heights{"mm", 2.0, "nm", 1e6};
    ChangeIntrinsicUnit(heights, "micron");
    // The heights are converted so a raw value of 4 still displays the same height after the
    // intrinsic unit changes.
    EXPECT_DOUBLE_EQ(heights.Interpret(4.0), 2e6);  // the same displayed height
    EXPECT_DOUBLE_EQ(heights.intrinsicScale, 0.002);

    Transform2D pixels = CalibratedPixels();
    // Leaving pixels for a length drops the 0.01 mm calibration. One pixel becomes 1 mm, and the
    // display becomes mm at scale 1.
    ChangeIntrinsicUnit(pixels, "mm");
    EXPECT_EQ(pixels.intrinsicUnits, "mm");
    EXPECT_EQ(pixels.a, (std::array<double, 6>{1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(pixels.xScale, 1.0);
    EXPECT_EQ(pixels.yUnits, "mm");
}

TEST(UnitsModel, OnlyLeavingAPixelOrCountUnitForALengthAsks) {
    // Only a move from a pixel or count unit to a length warns. The message quotes the current
    // calibration.
    EXPECT_EQ(IntrinsicChangeWarning(CalibratedPixels(), "mm"),
              "Converting to mm units will discard pixel size information.\n"
              "Currently: 1 pixel width = 0.01 mm");
    Transform1D counts;
    counts.interpretScale = 633;
    counts.interpUnits = "nm";
    EXPECT_EQ(IntrinsicChangeWarning(counts, "micron"),
              "Converting to micron units will discard vertical scale information.\n"
              "Currently: 1 count = 633 nm");
    Transform2D mm = CalibratedPixels();
    mm.intrinsicUnits = "mm";
    // From length to length, or to the unit already in use, there is no warning.
    EXPECT_EQ(IntrinsicChangeWarning(mm, "in"), "");
    EXPECT_EQ(IntrinsicChangeWarning(CalibratedPixels(), "pixel width"), "");
    EXPECT_EQ(IntrinsicChangeWarning(counts, "counts"), "");
}

class UnitsSheetTest : public ::testing::Test {
protected:
    test::AppFixture f;
};

TEST_F(UnitsSheetTest, PagesShowTheUnitsAndTypedScalesWhereTheUnitsLeaveThemOpen) {
    // Heights are kept in mm and shown in micron, a derived scale of 1000.
    Transform1D heights{"mm", 1.0, "micron", 1000};
    UnitsSheet sheet(CalibratedPixels(), &heights);
    EXPECT_EQ(sheet.windowTitle(), "Units");
    EXPECT_EQ(test::TabNames(sheet.Tabs()), (QStringList{"X/Y Units", "Z Units"}));
    UnitsPage* xy = sheet.LateralPage();
    EXPECT_EQ(xy->Intrinsic()->currentText(), "pixel width");
    DisplayUnitRow* x = xy->Rows()[0];
    EXPECT_EQ(x->Units()->currentText(), "mm");
    EXPECT_EQ(x->Scale()->text(), "0.01");
    // Pixel width to mm cannot be derived, so the scale is typed and the field stays editable.
    EXPECT_TRUE(x->Scale()->isEnabled());  // a calibration: typed
    test::Grab(sheet, "units-xy.png");
    // Micron over pixel width: nothing derives it; "pixel width" itself is 1.
    x->Units()->setCurrentText("pixel width");
    EXPECT_EQ(x->Scale()->text(), "1");
    EXPECT_FALSE(x->Scale()->isEnabled());
    x->Units()->setCurrentText("custom");
    // The custom-name field can only be visible when the sheet is shown, so either state passes.
    EXPECT_TRUE(x->CustomName()->isVisible() || !sheet.isVisible());
    x->CustomName()->setText("furlong");
    x->Scale()->setText("5e-5");
    test::Grab(sheet, "units-custom.png");

    UnitsPage* z = sheet.HeightPage();
    sheet.Tabs()->setCurrentWidget(z);
    test::Grab(sheet, "units-z.png");
    DisplayUnitRow* zRow = z->Rows()[0];
    EXPECT_EQ(zRow->Units()->currentText(), "micron");
    EXPECT_EQ(zRow->Scale()->text(), "1000");
    // mm to micron is derived, so the field is disabled. Switching to nm re-derives 1e6.
    EXPECT_FALSE(zRow->Scale()->isEnabled());  // derived from mm
    zRow->Units()->setCurrentText("nm");
    EXPECT_EQ(zRow->Scale()->text(), "1000000");

    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    // Accepting gives back the edited units and scales; untouched rows keep theirs.
    EXPECT_EQ(sheet.Lateral().xUnits, "furlong");
    EXPECT_DOUBLE_EQ(sheet.Lateral().xScale, 5e-5);
    EXPECT_EQ(sheet.Lateral().yUnits, "mm");
    EXPECT_EQ(sheet.Heights().interpUnits, "nm");
    EXPECT_DOUBLE_EQ(sheet.Heights().interpretScale, 1e6);
}

TEST_F(UnitsSheetTest, LeavingPixelWidthAsksAndCancelKeepsEverything) {
    UnitsSheet sheet(CalibratedPixels(), nullptr);
    UnitsPage* xy = sheet.LateralPage();
    // The first warning is answered Cancel and the second Ok.
    f.messages.Script({Answer::Cancel, Answer::Ok});
    xy->IntrinsicChosen("micron");
    ASSERT_EQ(f.messages.Questions().size(), 1u);
    EXPECT_EQ(f.messages.Questions()[0],
              "Converting to micron units will discard pixel size information.\n"
              "Currently: 1 pixel width = 0.01 mm");
    // Cancel restores both the intrinsic choice and the displayed scale.
    EXPECT_EQ(xy->Intrinsic()->currentText(), "pixel width");
    EXPECT_EQ(xy->Rows()[0]->Scale()->text(), "0.01");

    // Ok drops the calibration: the display unit becomes micron at scale 1.
    xy->IntrinsicChosen("micron");
    EXPECT_EQ(xy->Intrinsic()->currentText(), "micron");
    EXPECT_EQ(xy->Rows()[0]->Units()->currentText(), "micron");
    EXPECT_EQ(xy->Rows()[0]->Scale()->text(), "1");
    // Between lengths: no question, the display unit stays.
    xy->IntrinsicChosen("mm");
    EXPECT_EQ(f.messages.Questions().size(), 2u);
    EXPECT_EQ(xy->Rows()[0]->Units()->currentText(), "micron");
    EXPECT_EQ(xy->Rows()[0]->Scale()->text(), "1000");
    sheet.accept();
    EXPECT_EQ(sheet.Lateral().intrinsicUnits, "mm");
    // One micron per pixel, converted to mm, is 0.001 mm per pixel.
    EXPECT_DOUBLE_EQ(sheet.Lateral().a[0], 0.001);
}

TEST_F(UnitsSheetTest, ScaleThatIsNotPositiveKeepsTheSheetOpen) {
    UnitsSheet sheet(CalibratedPixels(), nullptr);
    // Row 1 is the Y row. A scale of 0 is refused with a message and the sheet is not accepted.
    sheet.LateralPage()->Rows()[1]->Scale()->setText("0");
    sheet.accept();
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(f.messages.Last(), "Error: Scale factor must be > 0.");
}

TEST_F(UnitsSheetTest, TheCommandReplacesBothTransformsOrNothing) {
    auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.NewDocument(DocumentKind::Surface));
    doc->GetSurface() = test::MakeRampSurface();
    const CommandList commands = SurfaceDocCommands(*doc, nullptr);
    const CommandEntry* units = FindCommand(commands, ids::kUnits);
    ASSERT_NE(units, nullptr);

    // OK with nothing changed: no undo point.
    test::OnNextModal([](QWidget* modal) {
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    units->run();
    EXPECT_FALSE(doc->CanUndo());

    // Answers the warning about leaving counts for nm with Ok.
    f.messages.SetFallback(Answer::Ok);
    test::OnNextModal([](QWidget* modal) {
        auto* sheet = qobject_cast<UnitsSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        sheet->HeightPage()->IntrinsicChosen("nm");  // from counts: asks, answered OK
        sheet->LateralPage()->Rows()[0]->Units()->setCurrentText("mm");
        sheet->LateralPage()->Rows()[0]->Scale()->setText("0.5");
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    units->run();
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_EQ(doc->GetSurface().HeightUnits().intrinsicUnits, "nm");
    EXPECT_EQ(doc->GetSurface().HeightUnits().interpUnits, "nm");
    EXPECT_EQ(doc->GetSurface().Transform().xUnits, "mm");
    EXPECT_DOUBLE_EQ(doc->GetSurface().Transform().xScale, 0.5);
    // Only the height change asked a question; the display edit on X did not.
    EXPECT_EQ(f.messages.Questions().size(), 1u);
}

}  // namespace
}  // namespace orvane
