// "Calculation Options": its pages, answers, refusals, and masks from a file and the clipboard.
#include "shell/lists/PhaseOptionsSheet.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/Plot2DImageCtrl.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskClipboard.h"
#include "geometry/MaskFile.h"
#include "operations/OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::AppFixture;
using test::FieldLabelled;
using test::TabNames;

// Fixture giving each test an app, a temporary directory and a fringe picture to serve as the
// modulation image.
class PhaseOptionsSheet : public ::testing::Test {
protected:
    PhaseOptionsSheet() {
        // Straight fringes, as a tilted flat gives them.
        fringes = test::MakeGreyImage(160, 120, [](int r, int c) {
            // 128 ± 100 keeps every value between 28 and 228; the phase grows by 0.25 per column
            // and 0.1 per row, so the fringes run slanted.
            return static_cast<int>(128 + 100 * std::cos(0.25 * c + 0.1 * r));
        });
    }
    AppFixture f;
    test::TempDir dir;
    Image fringes;
};

TEST_F(PhaseOptionsSheet, ShowsThePagesTheCommandAsksFor) {
    struct Case {
        bool opd, mask;
        QStringList pages;
    } cases[] = {
        {false, false, {"Phase"}},
        {false, true, {"Phase", "Calculation Mask"}},
        {true, true, {"Phase", "OPD Scale", "Calculation Mask"}},
    };
    // The pages shown follow the request's opdScale and calculationMask flags, with "Phase" always
    // first.
    for (const Case& k : cases) {
        PhaseOptionsRequest request;
        request.opdScale = k.opd;
        request.calculationMask = k.mask;
        request.modulation = &fringes;
        CPhaseOptionsSheet sheet(request);
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Calculation Options"));
        EXPECT_EQ(TabNames(sheet.Tabs()), k.pages);
        // Only the case with all three pages is checked for a readable layout on each page and
        // saved as a picture.
        if (k.opd && k.mask) {
            for (int i = 0; i < sheet.Tabs()->count(); ++i) {
                sheet.Tabs()->setCurrentIndex(i);
                test::ExpectReadableLayout(&sheet, QStringLiteral("calculation-options-%1").arg(i));
            }
            test::Grab(sheet, "calculation-options.png");
        }
    }
}

TEST_F(PhaseOptionsSheet, OkGivesTheAnswersAndCancelLeavesTheRequest) {
    PhaseOptionsRequest request;
    request.opdScale = true;
    bool answered = false;
    // RunModal runs AskPhaseOptions while the second lambda works the open dialog, and stores its
    // result in `answered`.
    test::RunModal([&] { return AskPhaseOptions(request); },
                   [](QDialog& sheet) {
                       auto* wavelength = FieldLabelled<QComboBox>(&sheet, "Wavelength");
                       ASSERT_NE(wavelength, nullptr);
                       // The defaults shown: the wavelength entry "632.8 HeNe" and an intensity
                       // threshold of 0.02.
                       EXPECT_EQ(wavelength->currentText(), QStringLiteral("632.8 HeNe"));
                       EXPECT_EQ(FieldLabelled<QLineEdit>(&sheet, "Intensity Threshold")->text(),
                                 QStringLiteral("0.02"));
                       FieldLabelled<QLineEdit>(&sheet, "Modulation Threshold")->setText("0.45");
                       wavelength->setCurrentIndex(wavelength->findText("532 Nd:YAG"));
                       FieldLabelled<QComboBox>(&sheet, "Wedge")->setEditText("1.0");
                       sheet.accept();
                   },
                   answered);
    ASSERT_TRUE(answered);
    EXPECT_DOUBLE_EQ(request.intensityThreshold, 0.02);
    EXPECT_DOUBLE_EQ(request.modulationThreshold, 0.45);
    // Choosing "532 Nd:YAG" is expected to give a wavelength of 532.0, the number the entry starts
    // with.
    EXPECT_DOUBLE_EQ(request.wavelength, 532.0);
    EXPECT_DOUBLE_EQ(request.wedge, 1.0);

    // This time the dialog is rejected after a change, so the request must keep the answers from
    // the first run.
    test::RunModal([&] { return AskPhaseOptions(request); },
                   [](QDialog& sheet) {
                       FieldLabelled<QLineEdit>(&sheet, "Intensity Threshold")->setText("0.9");
                       sheet.reject();
                   },
                   answered);
    EXPECT_FALSE(answered);
    EXPECT_DOUBLE_EQ(request.intensityThreshold, 0.02);
    EXPECT_DOUBLE_EQ(request.wavelength, 532.0);
}

TEST_F(PhaseOptionsSheet, ValuesOutsideTheirRangeAreRefused) {
    struct Case {
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {"Intensity Threshold", "1.5", "Please enter a number between 0 and 1."},
        {"Modulation Threshold", "-0.1", "Please enter a number between 0 and 1."},
        {"Modulation Threshold", "abc", "Please enter a number between 0 and 1."},
        {"Wavelength", "0 none", "Please enter a number between 1 and 100000."},
        {"Wedge", "0", "Please enter a number between 0.01 and 100."},
    };
    // Each case enters one bad value and tries to accept; the sheet must stay open and show
    // exactly one message naming the allowed range, and text that is no number ("abc") gets the
    // same message.
    for (const Case& k : cases) {
        PhaseOptionsRequest request;
        request.opdScale = true;
        CPhaseOptionsSheet sheet(request);
        QWidget* field = FieldLabelled<QWidget>(&sheet, k.field);
        ASSERT_NE(field, nullptr) << k.field;
        // A field is either a line edit or an editable combo box, so the text goes in whichever
        // way it takes.
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->setText(k.text);
        else
            qobject_cast<QComboBox*>(field)->setEditText(k.text);
        // Cleared per case so each check sees only the message from that case's accept.
        f.messages.Clear();
        sheet.show();
        sheet.accept();
        EXPECT_EQ(sheet.result(), QDialog::Rejected) << k.text;  // still open
        EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{k.message}) << k.text;
    }
}

TEST_F(PhaseOptionsSheet, TheMaskComesFromAFileAndFromTheClipboard) {
    // An aperture round the middle of the picture.
    const XYPoint middle = fringes.Transform().ToIntrinsic(XYPoint{80, 60});
    CMask saved;
    saved.Append(std::make_unique<CMaskCircle>(middle, 50));
    ASSERT_TRUE(WriteMaskFile(dir.File("aperture.msk"), saved));

    PhaseOptionsRequest request;
    request.calculationMask = true;
    request.modulation = &fringes;
    CPhaseOptionsSheet sheet(request);
    ASSERT_NE(sheet.MaskPlot(), nullptr);
    EXPECT_TRUE(sheet.MaskPlot()->HasData());
    EXPECT_TRUE(sheet.MaskPlot()->MaskOverlay());

    f.dialogs.openPaths.push_back({dir.File("aperture.msk")});
    // LoadMask takes the path from the scripted open dialog and asks with a mask-file filter.
    EXPECT_TRUE(sheet.LoadMask());
    ASSERT_EQ(f.dialogs.openRequests.size(), 1u);
    EXPECT_EQ(f.dialogs.openRequests[0].filter, "Masks (*.msk)|*.msk||");
    EXPECT_EQ(sheet.Mask().Count(), 1u);

    // Nothing on the clipboard: nothing pasted.
    EXPECT_FALSE(sheet.PasteMask());
    ASSERT_TRUE(CopyMaskElementToClipboard(CMaskCircle(XYPoint{20, 20}, 5)));
    // A pasted element is added to the mask already loaded, giving two elements.
    EXPECT_TRUE(sheet.PasteMask());
    EXPECT_EQ(sheet.Mask().Count(), 2u);
    sheet.Tabs()->setCurrentIndex(1);
    test::Grab(sheet, "calculation-mask.png");

    // A second file while a mask is there asks first; Yes replaces it.
    f.messages.Script({Answer::Yes});
    f.dialogs.openPaths.push_back({dir.File("aperture.msk")});
    EXPECT_TRUE(sheet.LoadMask());
    EXPECT_EQ(f.messages.Questions(), std::vector<std::string>{"Discard current mask?"});
    // The file's single circle replaced both elements.
    EXPECT_EQ(sheet.Mask().Count(), 1u);

    sheet.show();
    sheet.accept();
    // The answers are taken after accept; the mask must be inside the circle and at pixel (2, 2)
    // differ in being masked.
    sheet.TakeAnswers(request);
    ASSERT_EQ(request.mask.Count(), 1u);
    EXPECT_NE(request.mask.IsMasked(middle),
              request.mask.IsMasked(fringes.Transform().ToIntrinsic({2, 2})));
    // The plot dims what the mask leaves out: an include circle leaves out the corners.
    sheet.MaskPlot()->Layout();
    const QImage masked = sheet.MaskPlot()->Bitmaps().Picture();
    // Clearing the sheet's mask afterwards shows below that the request keeps its own copy.
    sheet.ClearMask();
    EXPECT_EQ(sheet.Mask().Count(), 0u);
    sheet.MaskPlot()->Layout();
    const QImage& clear = sheet.MaskPlot()->Bitmaps().Picture();
    const QPoint corner(1, 1), inside(clear.width() / 2, clear.height() / 2);
    // Outside the include circle the corner is drawn at 70% of its unmasked grey, within one
    // level, while the centre is unchanged.
    EXPECT_NEAR(qGray(masked.pixel(corner)), 0.7 * qGray(clear.pixel(corner)), 1.0);
    EXPECT_EQ(masked.pixel(inside), clear.pixel(inside));
    EXPECT_EQ(request.mask.Count(), 1u);  // the answer is a copy
}

TEST_F(PhaseOptionsSheet, TheMaskToolsDrawOnThePlotAndShowPressedWhileInUse) {
    PhaseOptionsRequest request;
    request.calculationMask = true;
    request.modulation = &fringes;
    CPhaseOptionsSheet sheet(request);
    sheet.Tabs()->setCurrentIndex(1);
    sheet.show();
    QApplication::processEvents();
    QStringList names;
    for (QToolButton* button : sheet.ToolButtons()) names << button->text();
    EXPECT_EQ(names, QStringList({"Circle Mask", "Circle Obs", "Polygon Mask", "Polygon Obs",
                                  "Ellipse Mask", "Ellipse Obs"}));
    C2DImageCtrl* plot = sheet.MaskPlot();
    // The mask plot must not offer the path overlay.
    EXPECT_FALSE(plot->PathOverlay());  // paths have no place here
    QToolButton* obscuration = sheet.ToolButtons()[1];
    // The tool buttons act as one group: checking "Circle Obs" unchecks "Circle Mask".
    obscuration->click();
    EXPECT_TRUE(obscuration->isChecked());
    EXPECT_FALSE(sheet.ToolButtons()[0]->isChecked());
    const QRectF picture = plot->Layout().picture;
    // A drag of 30 pixels right from the picture's centre draws one element with the checked tool.
    test::Drag(plot, picture.center().toPoint(), {(picture.center() + QPointF(30, 0)).toPoint()});
    ASSERT_EQ(sheet.Mask().Count(), 1u);
    // The obscuration tool is expected to give an element whose `inside` is 1.
    EXPECT_EQ(sheet.Mask().At(0).inside, 1);
    // Choosing the tool again returns to the zoom; the button follows.
    obscuration->click();
    EXPECT_FALSE(obscuration->isChecked());
    EXPECT_EQ(plot->Tool(), PlotTool::Zoom);
}

}  // namespace
}  // namespace orvane
