// The properties sheet of the 2D plots: what it shows of each kind of plot, what OK takes
// over into the plot model, and that Cancel takes nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "DialogTestSupport.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/PaletteEditorDialog.h"
#include "display/qt/PalettePreviewStrip.h"
#include "display/qt/PlotPropertiesDialog.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

using test::ButtonNamed;
using test::FieldLabelled;
using test::TabPage;

// A 4 × 8 surface of heights r·8 + c with pixel (0, 0) invalid; X shown × 2 in mm, Y × 3 in
// inches, heights × 0.5 in nm. Full extent X −4 … 4, Y 3 … 9; data range 0.5 … 15.5 nm.
class SurfaceSheet : public ::testing::Test {
protected:
    // The fixture's surface and model are rebuilt for each test, and the model takes the surface
    // with kResetBoth, so its window starts at the full extent and its Z limits at the data range.
    void SetUp() override {
        surface = Surface(4, 8);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 8; ++c) surface.Set(r, c, r * 8 + c);
        surface.Set(0, 0, InvalidPixelValue);
        surface.RebuildStats();
        Transform2D& t = surface.GetTransform2D();
        // Intrinsic x = 0.5·c − 2 and y = 0.5·r + 1; column edges 0 … 8 give −2 … 2, shown × 2 as
        // −4 … 4, and row edges 0 … 4 give 1 … 3, shown × 3 as 3 … 9.
        t.a = {0.5, 0, -2, 0, 0.5, 1};
        t.UpdateInverse();
        t.SetXInterpretation(2, "mm");
        t.SetYInterpretation(3, "in");
        surface.GetTransform1D().SetInterpretation(0.5, "nm");
        ASSERT_TRUE(plot.SetSurface(&surface, kResetBoth));
    }

    Surface surface;
    SurfacePlotModel plot;
};

// Records a failure naming the box when it is missing, but still returns the pointer it found.
QCheckBox* Check(QWidget* sheet, const char* text) {
    QCheckBox* box = ButtonNamed<QCheckBox>(sheet, text);
    EXPECT_NE(box, nullptr) << text;
    return box;
}

// The limit fields, "Autoscale" and "Label:" of an axis page.
struct Axis {
    NumberEdit* low;
    NumberEdit* high;
    QCheckBox* autoscale;
    QLineEdit* label;
};
// The page is found by its tab text and the fields by their labels; a missing field comes back
// null after the page check.
Axis AxisOf(PlotPropertiesDialog& sheet, const char* page) {
    QWidget* p = TabPage(sheet.Pages(), page);
    EXPECT_NE(p, nullptr) << page;
    return {FieldLabelled<NumberEdit>(p, "Minimum:"), FieldLabelled<NumberEdit>(p, "Maximum:"),
            ButtonNamed<QCheckBox>(p, "Autoscale"), FieldLabelled<QLineEdit>(p, "Label:")};
}

// A missing label gives an empty text, so the comparison fails rather than reading through null.
QString StatisticShown(PlotPropertiesDialog& sheet, const char* label) {
    auto* value = FieldLabelled<QLabel>(TabPage(sheet.Pages(), "Statistics"), label);
    EXPECT_NE(value, nullptr) << label;
    return value ? value->text() : QString();
}

TEST_F(SurfaceSheet, TitleAndPagesFollowTheKindOfPlot) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(3, 2, 24));
    ImagePlotModel imagePlot;
    imagePlot.SetImage(&image, kResetBoth);
    ArrayPlotModel array;
    array.SetGrid({{1, 2}, {3, 4}}, 0, 1, 0, 1);

    // A zoomable surface or grid shows all five pages.
    const QStringList all{"Preferences", "X-Axis", "Y-Axis", "Z-Axis", "Statistics"};
    {
        PlotPropertiesDialog sheet(plot);
        EXPECT_EQ(sheet.windowTitle(), "Surface Plot Properties");
        EXPECT_EQ(test::TabNames(sheet.Pages()), all);
        for (const char* box :
             {"Fiducials", "Labels", "Numbers", "Hidden", "Coordinate Axes", "Coordinate Rulers",
              "3D Effects", "Notes", "Title Bar", "Statistics", "Confidence Limits"})
            Check(&sheet, box);
        EXPECT_NE(FieldLabelled<QSpinBox>(&sheet, "Render Resolution:"), nullptr);
        EXPECT_NE(FieldLabelled<QLineEdit>(&sheet, "Plot Title:"), nullptr);
    }
    // A plot that cannot zoom loses both lateral axis pages.
    plot.zoomable = false;
    EXPECT_EQ(test::TabNames(PlotPropertiesDialog(plot).Pages()),
              QStringList({"Preferences", "Z-Axis", "Statistics"}));
    {
        PlotPropertiesDialog sheet(imagePlot);
        EXPECT_EQ(sheet.windowTitle(), "Image Plot Properties");
        EXPECT_EQ(test::TabNames(sheet.Pages()), QStringList({"Preferences", "X-Axis", "Y-Axis"}));
        // Image plots have no heights, so they have no Z-Axis page, no Statistics page and no
        // statistics box.
        EXPECT_EQ(ButtonNamed<QCheckBox>(&sheet, "Statistics"), nullptr);  // no heights
        EXPECT_NE(ButtonNamed<QCheckBox>(&sheet, "Title Bar"), nullptr);
    }
    // Without zooming, an image plot keeps only its preferences.
    imagePlot.zoomable = false;
    EXPECT_EQ(test::TabNames(PlotPropertiesDialog(imagePlot).Pages()),
              QStringList({"Preferences"}));
    {
        PlotPropertiesDialog sheet(array);
        EXPECT_EQ(sheet.windowTitle(), "Plot Properties");
        EXPECT_EQ(test::TabNames(sheet.Pages()), all);
        // The grid's preferences: its size, "3D Effects" and the title only.
        Check(&sheet, "3D Effects");
        EXPECT_EQ(ButtonNamed<QCheckBox>(&sheet, "Title Bar"), nullptr);
        EXPECT_EQ(FieldLabelled<QSpinBox>(&sheet, "Render Resolution:"), nullptr);
        EXPECT_NE(FieldLabelled<QLineEdit>(&sheet, "Plot Title:"), nullptr);
    }
}

TEST_F(SurfaceSheet, ShowsThePlotsCurrentValues) {
    plot.showFiducials = false;
    plot.labelFiducials = false;
    plot.numberFiducials = false;
    plot.showHiddenFiducials = true;
    plot.displayCoords = true;
    plot.drawRulers = false;
    plot.draw3d = false;
    plot.drawNotes = false;
    plot.drawTitleStats = true;
    plot.drawColorBarStats = false;
    plot.resolution = 512;
    plot.title = "Map";
    // The X limits are shown sorted as −1 … 2. Y equals the full extent 3 … 9, so its Autoscale
    // box shows checked; Z 2 … 9 differs from the data range 0.5 … 15.5, so it shows unchecked.
    plot.window = {2, -1, 3, 9};  // X zoomed (and stored the wrong way round), Y the full extent
    plot.zMin = 2;
    plot.zMax = 9;
    plot.paletteMode = PaletteMode::StretchedColor;

    PlotPropertiesDialog sheet(plot);
    struct Flag {
        const char* box;
        bool on;
    } flags[] = {{"Fiducials", false},        {"Labels", false},
                 {"Numbers", false},          {"Hidden", true},
                 {"Coordinate Axes", true},   {"Coordinate Rulers", false},
                 {"3D Effects", false},       {"Notes", false},
                 {"Title Bar", true},         {"Statistics", true},
                 {"Confidence Limits", false}};
    for (const Flag& f : flags) EXPECT_EQ(Check(&sheet, f.box)->isChecked(), f.on) << f.box;
    EXPECT_EQ(FieldLabelled<QLineEdit>(&sheet, "Rows")->text(), "4");
    EXPECT_EQ(FieldLabelled<QLineEdit>(&sheet, "Columns")->text(), "8");
    EXPECT_TRUE(FieldLabelled<QLineEdit>(&sheet, "Rows")->isReadOnly());
    EXPECT_EQ(FieldLabelled<QSpinBox>(&sheet, "Render Resolution:")->value(), 512);
    EXPECT_EQ(FieldLabelled<QLineEdit>(&sheet, "Plot Title:")->text(), "Map");

    struct Shown {
        const char* page;
        QString low, high;
        bool autoscale;
        QString label;
    } axes[] = {{"X-Axis", "-1", "2", false, "mm"},
                {"Y-Axis", "3", "9", true, "in"},
                {"Z-Axis", "2", "9", false, "nm"}};
    for (const Shown& s : axes) {
        const Axis a = AxisOf(sheet, s.page);
        EXPECT_EQ(a.low->text(), s.low) << s.page;
        EXPECT_EQ(a.high->text(), s.high) << s.page;
        EXPECT_EQ(a.autoscale->isChecked(), s.autoscale) << s.page;
        // The limit fields are enabled exactly when Autoscale is off.
        EXPECT_EQ(a.low->isEnabled(), !s.autoscale) << s.page;
        EXPECT_EQ(a.label->text(), s.label) << s.page;
    }
    auto* palette = sheet.findChild<QComboBox*>();
    EXPECT_EQ(palette->currentText(), "Stretched Color");
    // Eight palettes, with Custom last; "Customize..." stays disabled while another palette is
    // chosen.
    EXPECT_EQ(palette->count(), 8);
    EXPECT_EQ(palette->itemText(7), "Custom");
    EXPECT_FALSE(ButtonNamed<QPushButton>(&sheet, "Customize...")->isEnabled());

    // Heights 0.5 … 15.5 nm on 31 of 32 pixels.
    EXPECT_EQ(StatisticShown(sheet, "Total Number of Points:"), "4 X 8 = 32");
    // 31 of 32 pixels valid: 31 / 32 = 96.875 %, shown to one decimal as 96.9 %.
    EXPECT_EQ(StatisticShown(sheet, "Numer of Valid Points:"), "31 (96.9%)");
    EXPECT_EQ(StatisticShown(sheet, "Peak:"), "15.5 nm");
    EXPECT_EQ(StatisticShown(sheet, "Valley:"), "0.5 nm");
    // Midrange (0.5 + 15.5) / 2 = 8; the valid heights 1 … 31 average 16, × 0.5 = 8 nm as well.
    EXPECT_EQ(StatisticShown(sheet, "Midrange:"), "8 nm");
    EXPECT_EQ(StatisticShown(sheet, "Mean:"), "8 nm");
    for (const char* label :
         {"Median:", "RMS:", "Standard Deviation:", "Standard Deviation of Mean:"})
        EXPECT_TRUE(StatisticShown(sheet, label).endsWith(" nm")) << label;
}

TEST_F(SurfaceSheet, OkTakesTheAnswersAndKeepsThePreviousProperties) {
    plot.window = {-2, 2, 4, 6};
    // The text before the sheet opens; accepting stores it as the plot's previous properties.
    const std::string before = plot.PropertiesText();
    PlotPropertiesDialog sheet(plot);
    Check(&sheet, "Fiducials")->setChecked(false);
    Check(&sheet, "Coordinate Axes")->setChecked(true);
    Check(&sheet, "Notes")->setChecked(false);
    Check(&sheet, "3D Effects")->setChecked(false);
    FieldLabelled<QSpinBox>(&sheet, "Render Resolution:")->setValue(300);
    FieldLabelled<QLineEdit>(&sheet, "Plot Title:")->setText("New title");
    AxisOf(sheet, "X-Axis").label->setText("um");
    // Autoscale on Y replaces the shown 4 … 6 with the full extent 3 … 9, while X keeps its −2 …
    // 2.
    AxisOf(sheet, "Y-Axis").autoscale->setChecked(true);
    sheet.findChild<QComboBox*>()->setCurrentText("Grayscale");
    Check(&sheet, "Confidence Limits")->setChecked(false);
    sheet.accept();

    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(plot.PreviousProperties(), before);
    EXPECT_FALSE(plot.showFiducials);
    EXPECT_TRUE(plot.displayCoords);
    EXPECT_FALSE(plot.drawNotes);
    EXPECT_FALSE(plot.draw3d);
    EXPECT_TRUE(plot.labelFiducials);  // untouched boxes keep their values
    EXPECT_EQ(plot.resolution, 300u);
    EXPECT_EQ(plot.title, "New title");
    EXPECT_EQ(plot.xUnit, "um");
    EXPECT_EQ(plot.window, (DisplayWindow{-2, 2, 3, 9}));  // Y autoscaled: the full extent
    EXPECT_EQ(plot.paletteMode, PaletteMode::Grayscale);
    // "Confidence Limits" sets drawColorBarStats.
    EXPECT_FALSE(plot.drawColorBarStats);
    // The formats describe the window shown: 4 mm wide, 6 in high.
    EXPECT_EQ(plot.xFormat, "%+.4f");
    EXPECT_EQ(plot.yFormat, "%+.4f");
}

// Each case edits one axis and checks the limits taken: reversed pairs are swapped, Autoscale
// takes the full extent or data range, and untouched fields give back the exact values they were
// given.
TEST_F(SurfaceSheet, LimitsAreOrderedAutoscaledOrKeptExactly) {
    struct Case {
        const char* page;
        QString low, high;  // empty: left as shown
        bool autoscale;
        double expectedLow, expectedHigh;
    } cases[] = {
        {"X-Axis", "3", "-1", false, -1, 3},  // the wrong way round: swapped
        {"X-Axis", "-1", "3", false, -1, 3},
        {"X-Axis", "1", "2", true, -4, 4},  // Autoscale wins over the numbers: the full extent
        {"X-Axis", "", "", false, 1.0 / 3, 2.0 / 3},  // shown and untouched: not rounded
        {"Y-Axis", "8.5", "3.25", false, 3.25, 8.5},
        {"Y-Axis", "junk", "", true, 3, 9},  // the numbers are not read when autoscaled
        {"Z-Axis", "9", "2", false, 2, 9},
        {"Z-Axis", "1e-3", "1E1", false, 0.001, 10},
        {"Z-Axis", "5", "5", true, 0.5, 15.5},  // the data range
        {"Z-Axis", "", "", false, 0.1 + 0.2, 7.0 / 3},
    };
    for (const Case& c : cases) {
        // Values with no short decimal form, such as 1/3 and 0.1 + 0.2 = 0.30000000000000004, show
        // whether an untouched field is re-read from its rounded text; EXPECT_EQ below needs them
        // exact.
        plot.window = {1.0 / 3, 2.0 / 3, 4, 5};
        plot.zMin = 0.1 + 0.2;
        plot.zMax = 7.0 / 3;
        PlotPropertiesDialog sheet(plot);
        const Axis axis = AxisOf(sheet, c.page);
        if (!c.low.isEmpty()) axis.low->setText(c.low);
        if (!c.high.isEmpty()) axis.high->setText(c.high);
        axis.autoscale->setChecked(c.autoscale);
        sheet.accept();
        // A rejected number would leave the sheet open, so the remaining checks would mean
        // nothing.
        ASSERT_EQ(sheet.result(), QDialog::Accepted) << c.page << " " << c.low.toStdString();
        const std::string page = c.page;
        const double low = page == "X-Axis"   ? plot.window.xMin
                           : page == "Y-Axis" ? plot.window.yMin
                                              : plot.zMin;
        const double high = page == "X-Axis"   ? plot.window.xMax
                            : page == "Y-Axis" ? plot.window.yMax
                                               : plot.zMax;
        EXPECT_EQ(low, c.expectedLow) << c.page << " " << c.low.toStdString();
        EXPECT_EQ(high, c.expectedHigh) << c.page << " " << c.high.toStdString();
    }
}

TEST_F(SurfaceSheet, TheRobustRangeIsChosenOnTheZAxisPage) {
    // A spike far above the rest, so that the two ranges differ.
    surface.Set(2, 3, 1000);
    surface.RebuildStats();
    plot.SetSurface(&surface, kResetBoth);
    ASSERT_LT(plot.robustMax, 500);
    PlotPropertiesDialog sheet(plot);
    QCheckBox* robust = sheet.RobustRangeBox();
    ASSERT_NE(robust, nullptr);
    EXPECT_EQ(robust->text(), kRobustRangeBoxText);
    EXPECT_TRUE(TabPage(sheet.Pages(), "Z-Axis")->isAncestorOf(robust));
    EXPECT_FALSE(robust->isChecked());
    const Axis z = AxisOf(sheet, "Z-Axis");
    ASSERT_TRUE(z.autoscale->isChecked());
    // With Autoscale on and the robust box off, the top shown is the plain maximum.
    EXPECT_EQ(z.high->Value(), 500.0);  // 1000 × 0.5 nm
    // With "Autoscale" set, the limits shown follow the choice.
    robust->setChecked(true);
    EXPECT_EQ(z.low->Value(), plot.robustMin);
    EXPECT_EQ(z.high->Value(), plot.robustMax);
    sheet.accept();
    EXPECT_TRUE(plot.robustRange);
    EXPECT_EQ(plot.zMax, plot.robustMax);
    EXPECT_EQ(plot.zMin, plot.robustMin);

    // Explicit limits stay as entered.
    PlotPropertiesDialog again(plot);
    // A new sheet shows the choice now held in the model.
    EXPECT_TRUE(again.RobustRangeBox()->isChecked());
    const Axis z2 = AxisOf(again, "Z-Axis");
    // With Autoscale off, the limits entered are taken as they stand, whatever the robust box
    // says.
    z2.autoscale->setChecked(false);
    z2.low->setText("1");
    z2.high->setText("4");
    again.RobustRangeBox()->setChecked(false);
    again.accept();
    EXPECT_FALSE(plot.robustRange);
    EXPECT_EQ(plot.zMin, 1);
    EXPECT_EQ(plot.zMax, 4);

    // Other plots have no such box.
    ArrayPlotModel array;
    PlotPropertiesDialog arraySheet(array);
    EXPECT_EQ(arraySheet.RobustRangeBox(), nullptr);
}

// Each value that is not a finite number refuses OK: the sheet switches to the page of the field,
// shows the message, and leaves the model and its previous properties untouched.
TEST_F(SurfaceSheet, ANumberThatIsNotOneKeepsTheSheetOpenOnItsPage) {
    RecordingMessageSink messages;
    plot.window = {-1, 1, 4, 5};
    const std::string before = plot.PropertiesText();
    PlotPropertiesDialog sheet(plot);
    // The sheet starts on the first page, so the switch to "Y-Axis" is the refusal's doing.
    sheet.Pages()->setCurrentIndex(0);
    AxisOf(sheet, "Y-Axis").high->setText("5 mm");
    // "1e999" overflows a double; "nan" and the empty text are refused the same way.
    for (const QString bad : {"5 mm", "", "nan", "1e999"}) {
        AxisOf(sheet, "Y-Axis").high->setText(bad);
        sheet.accept();
        EXPECT_NE(sheet.result(), QDialog::Accepted) << bad.toStdString();
        EXPECT_EQ(sheet.Pages()->tabText(sheet.Pages()->currentIndex()), "Y-Axis");
        EXPECT_EQ(messages.Last(), "Please enter a number.");
        EXPECT_EQ(plot.PropertiesText(), before);
        EXPECT_EQ(plot.PreviousProperties(), "");
    }
    // With Autoscale set the field is not read.
    AxisOf(sheet, "Y-Axis").autoscale->setChecked(true);
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(plot.window, (DisplayWindow{-1, 1, 3, 9}));
}

TEST_F(SurfaceSheet, CancelTakesNothing) {
    const std::string before = plot.PropertiesText();
    // The handler runs once EditPlotProperties opens its modal sheet; every change made there is
    // thrown away by Cancel.
    test::OnNextModal([](QWidget* modal) {
        auto* sheet = qobject_cast<PlotPropertiesDialog*>(modal);
        ASSERT_NE(sheet, nullptr);
        Check(sheet, "Fiducials")->setChecked(false);
        Check(sheet, "Title Bar")->setChecked(false);
        AxisOf(*sheet, "X-Axis").low->setText("1");
        AxisOf(*sheet, "Z-Axis").autoscale->setChecked(false);
        AxisOf(*sheet, "Z-Axis").low->setText("-7");
        sheet->findChild<QComboBox*>()->setCurrentText("Custom");
        sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    // EditPlotProperties answers false on Cancel and records no previous properties.
    EXPECT_FALSE(EditPlotProperties(plot));
    EXPECT_EQ(plot.PropertiesText(), before);
    EXPECT_EQ(plot.PreviousProperties(), "");

    test::OnNextModal([](QWidget* modal) {
        auto* sheet = qobject_cast<PlotPropertiesDialog*>(modal);
        Check(sheet, "Fiducials")->setChecked(false);
        sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // On OK it answers true, takes the change and records the text from before.
    EXPECT_TRUE(EditPlotProperties(plot));
    EXPECT_FALSE(plot.showFiducials);
    EXPECT_EQ(plot.PreviousProperties(), before);
}

// The Statistics box is enabled only while Title Bar is checked. With Title Bar off the old
// drawTitleStats is kept, as in {true, false, false, true}; with it on the box's state is taken.
TEST_F(SurfaceSheet, StatisticsCaptionIsTakenOnlyWhileTheTitleBarIsSet) {
    struct Case {
        bool before, titleBar, statistics, after;
    } cases[] = {{false, true, true, true},
                 {true, true, false, false},
                 {false, false, true, false},
                 {true, false, false, true}};
    for (const Case& c : cases) {
        plot.drawTitleStats = c.before;
        // drawTitle starts set, so the sheet opens with the Statistics box enabled.
        plot.drawTitle = true;
        PlotPropertiesDialog sheet(plot);
        Check(&sheet, "Title Bar")->setChecked(c.titleBar);
        QCheckBox* statistics = Check(&sheet, "Statistics");
        EXPECT_EQ(statistics->isEnabled(), c.titleBar);
        statistics->setChecked(c.statistics);
        sheet.accept();
        EXPECT_EQ(plot.drawTitle, c.titleBar);
        EXPECT_EQ(plot.drawTitleStats, c.after) << c.before << c.titleBar << c.statistics;
    }
}

TEST_F(SurfaceSheet, CustomizedGradientIsTakenOnlyWithTheCustomPalette) {
    // "Customize..." adds a red peg halfway ("<= Add" with the presets) and answers OK or
    // Cancel.
    auto customize = [](PlotPropertiesDialog& sheet, bool ok) {
        test::OnNextModal([ok](QWidget* modal) {
            auto* editor = qobject_cast<PaletteEditorDialog*>(modal);
            ASSERT_NE(editor, nullptr);
            ButtonNamed<QPushButton>(editor, "<= Add")->click();
            ok ? editor->accept() : editor->reject();
        });
        ButtonNamed<QPushButton>(&sheet, "Customize...")->click();
    };
    // After the editor's OK, the peg is taken only if Custom is still chosen at OK: Custom takes 1
    // peg, Color takes none. A cancelled editor leaves no peg even with Custom.
    struct Case {
        bool editorOk;
        const char* finalPalette;
        int pegsTaken;
    } cases[] = {{true, "Custom", 1}, {true, "Color", 0}, {false, "Custom", 0}};
    for (const Case& c : cases) {
        plot.paletteMode = PaletteMode::Color;
        // The model is shared by all cases, so its palette and gradient are reset each time.
        plot.falseColor = CFalseColor();
        PlotPropertiesDialog sheet(plot);
        auto* palette = sheet.findChild<QComboBox*>();
        QPushButton* button = ButtonNamed<QPushButton>(&sheet, "Customize...");
        EXPECT_FALSE(button->isEnabled());
        palette->setCurrentText("Custom");
        EXPECT_TRUE(button->isEnabled());
        customize(sheet, c.editorOk);
        EXPECT_EQ(sheet.CustomGradient().PegCount(), c.editorOk ? 1 : 0);
        // The editor's answer stays in the sheet; the model's gradient changes only when the sheet
        // is accepted.
        EXPECT_EQ(plot.falseColor.Gradient().PegCount(), 0);  // not before OK
        palette->setCurrentText(c.finalPalette);
        sheet.accept();
        EXPECT_EQ(plot.paletteMode, c.finalPalette == std::string("Custom") ? PaletteMode::Custom
                                                                            : PaletteMode::Color);
        EXPECT_EQ(plot.falseColor.Gradient().PegCount(), c.pegsTaken) << c.finalPalette;
    }
}

TEST_F(SurfaceSheet, PreviewStripShowsTheChosenPaletteLowestOnTheLeft) {
    PlotPropertiesDialog sheet(plot);
    auto* palette = sheet.findChild<QComboBox*>();
    // The reference is read after each palette change, so the strip refreshes this image in place.
    const QImage& samples = sheet.PreviewStrip()->Samples();
    palette->setCurrentText("Grayscale");
    ASSERT_EQ(samples.width(), 256);
    EXPECT_EQ(QColor(samples.pixel(0, 0)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(samples.pixel(255, 0)), QColor(255, 255, 255));
    // The middle sample of 256 lies halfway between black and white, at grey 128.
    EXPECT_EQ(qGray(samples.pixel(128, 0)), 128);
    // The custom palette runs from its end colour (black) at the lowest value to its start
    // colour (white) at the highest; after "Customize..." a red peg halfway shows.
    palette->setCurrentText("Custom");
    EXPECT_LT(qGray(samples.pixel(0, 0)), 5);
    EXPECT_GT(qGray(samples.pixel(255, 0)), 250);
    test::OnNextModal([](QWidget* modal) {
        ButtonNamed<QPushButton>(modal, "<= Add")->click();
        qobject_cast<QDialog*>(modal)->accept();
    });
    // Opening the editor directly runs the modal handler above, which adds the red peg and
    // accepts.
    sheet.CustomizePalette();
    const QColor middle(sheet.PreviewStrip()->Samples().pixel(128, 0));
    EXPECT_GT(middle.red(), 240);
    EXPECT_LT(middle.green(), 15);
}

// A 2 × 3 grid with one invalid cell: 5 of 6 valid is 83.3 %; autoscaled Z runs 1 … 6, shown in
// the grid's zUnit.
TEST(ArraySheet, TakesZLimitsWindowPaletteAndTitle) {
    ArrayPlotModel plot;
    plot.SetGrid({{1, 2, 3}, {4, InvalidPixelValue, 6}}, 0, 3, 0, 2);
    plot.zUnit = "waves";
    const std::string before = plot.PropertiesText();
    PlotPropertiesDialog sheet(plot);
    EXPECT_EQ(FieldLabelled<QLineEdit>(&sheet, "Rows")->text(), "2");
    EXPECT_EQ(FieldLabelled<QLineEdit>(&sheet, "Columns")->text(), "3");
    const Axis z = AxisOf(sheet, "Z-Axis");
    EXPECT_TRUE(z.autoscale->isChecked());
    EXPECT_EQ(z.low->text(), "1");
    EXPECT_EQ(z.high->text(), "6");
    EXPECT_EQ(StatisticShown(sheet, "Total Number of Points:"), "2 X 3 = 6");
    EXPECT_EQ(StatisticShown(sheet, "Numer of Valid Points:"), "5 (83.3%)");
    EXPECT_EQ(StatisticShown(sheet, "Peak:"), "6 waves");

    z.autoscale->setChecked(false);
    // Entered reversed, the limits are taken as 2 … 5; X is taken as 1 … 2, while Y keeps the
    // grid's 0 … 2.
    z.low->setText("5");
    z.high->setText("2");
    const Axis x = AxisOf(sheet, "X-Axis");
    EXPECT_TRUE(x.autoscale->isChecked());
    x.autoscale->setChecked(false);
    x.low->setText("1");
    x.high->setText("2");
    sheet.findChild<QComboBox*>()->setCurrentText("Contour Lines");
    Check(&sheet, "3D Effects")->setChecked(false);
    FieldLabelled<QLineEdit>(&sheet, "Plot Title:")->setText("Residual");
    sheet.accept();

    EXPECT_EQ(plot.PreviousProperties(), before);
    EXPECT_EQ(plot.zMin, 2);
    EXPECT_EQ(plot.zMax, 5);
    EXPECT_EQ(plot.window, (DisplayWindow{1, 2, 0, 2}));
    EXPECT_EQ(plot.paletteMode, PaletteMode::ContourLines);
    EXPECT_FALSE(plot.draw3d);
    EXPECT_EQ(plot.title, "Residual");
    EXPECT_EQ(plot.zFormat, "%+.4f");  // 3 wide
}

TEST(ImageSheet, TakesWindowAndFlags) {
    Image image;
    ASSERT_TRUE(image.GetDib().CreateBlank(3, 2, 24));
    ImagePlotModel plot;
    plot.SetImage(&image, kResetBoth);
    PlotPropertiesDialog sheet(plot);
    EXPECT_EQ(FieldLabelled<QLineEdit>(&sheet, "Rows")->text(), "2");
    EXPECT_EQ(FieldLabelled<QLineEdit>(&sheet, "Columns")->text(), "3");
    const Axis y = AxisOf(sheet, "Y-Axis");
    y.autoscale->setChecked(false);
    // The reversed Y entry is swapped to 0.5 … 1.5; X, still autoscaled, keeps the image's extent.
    y.low->setText("1.5");
    y.high->setText("0.5");
    Check(&sheet, "Title Bar")->setChecked(false);
    Check(&sheet, "Coordinate Rulers")->setChecked(false);
    sheet.accept();
    EXPECT_EQ(plot.window.yMin, 0.5);
    EXPECT_EQ(plot.window.yMax, 1.5);
    EXPECT_EQ(plot.window.xMin, plot.extent.xMin);
    EXPECT_EQ(plot.window.xMax, plot.extent.xMax);
    EXPECT_FALSE(plot.drawTitle);
    EXPECT_FALSE(plot.drawRulers);
}

TEST_F(SurfaceSheet, EveryPageLaysOutReadably) {
    ArrayPlotModel array;
    array.SetGrid({{1, 2, 3}, {4, 5, 6}}, 0, 3, 0, 2);
    PlotPropertiesDialog surfaceSheet(plot);
    PlotPropertiesDialog arraySheet(array);
    for (auto [sheet, name] :
         {std::pair{&surfaceSheet, QString("surface")}, std::pair{&arraySheet, QString("array")}}) {
        for (int i = 0; i < sheet->Pages()->count(); ++i) {
            // Each page is made current before it is checked, so the layout of every tab is
            // measured while it is shown.
            sheet->Pages()->setCurrentIndex(i);
            test::ExpectReadableLayout(sheet, name + "-sheet-" + sheet->Pages()->tabText(i));
        }
        sheet->hide();
    }
}

}  // namespace
}  // namespace orvane
