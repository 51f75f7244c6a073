// The aberration sheet and the "Zernike Fit Options" sheet, driven as a user would.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "operations/OriginCheck.h"
#include "platform/Messages.h"
#include "views/zernike/qt/AberrationPages.h"
#include "views/zernike/qt/AberrationSheet.h"

#include "display/qt/DialogTestSupport.h"

namespace orvane {
namespace {

using test::Grab;
using test::RunModal;

// The preset asks for terms up to 8, ticks tip/tilt (1, 2), and sets a 2.5 mm radius and 1000
// points. The cancel test rebuilds it to check that nothing changed.
AberrationRequest Request() {
    AberrationRequest request;
    request.title = "Remove Aberration";
    request.highestTerm = 8;
    request.terms = {1, 2};
    request.radius = 2.5;
    request.radiusUnits = "mm";
    request.sampleTarget = 1000;
    return request;
}

template <typename T>
T* Child(const QWidget& parent, const char* name) {
    // Looks up a descendant by object name; a missing one records a non-fatal failure and still
    // returns nullptr.
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

QPushButton* Button(const QWidget& parent, const char* text) {
    // Matches the exact button text among all descendant push buttons and returns the first one
    // found.
    for (QPushButton* button : parent.findChildren<QPushButton*>())
        if (button->text() == QString::fromLatin1(text)) return button;
    ADD_FAILURE() << "no button " << text;
    return nullptr;
}

// The check states of the list rows and of the grid cells, term by term.
struct Views {
    QAbstractItemModel* list;
    QAbstractItemModel* grid;
    QTableView* gridView;

    // termGrid is looked up twice: once for its model and once for the view that ClickCell needs.
    explicit Views(const QWidget& page)
        : list(Child<QListView>(page, "termList")->model()),
          grid(Child<QTableView>(page, "termGrid")->model()),
          gridView(Child<QTableView>(page, "termGrid")) {}

    bool ListTicked(int term) const {
        // List row numbers equal term numbers.
        return list->data(list->index(term, 0), Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    QModelIndex Cell(int term) const {
        const TermCell cell = TermGridCell(term);
        // TermGridCell gives (u, v); the grid model's row is v and its column is u.
        return grid->index(cell.v, cell.u);
    }
    bool GridTicked(int term) const {
        return grid->data(Cell(term), Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    // Both views agree with `terms` for every term up to `highest`.
    void ExpectTicked(const std::vector<int>& terms, int highest) const {
        // Only terms 0 … highest are checked, since the list has no rows beyond that.
        for (int j = 0; j <= highest; ++j) {
            const bool expected = std::find(terms.begin(), terms.end(), j) != terms.end();
            EXPECT_EQ(ListTicked(j), expected) << "list row " << j;
            EXPECT_EQ(GridTicked(j), expected) << "grid cell of " << j;
        }
    }
};

void ClickCell(QTableView* view, const QModelIndex& index) {
    // Scrolling first keeps the cell's visualRect inside the viewport. The press and release go to
    // the viewport, which is where item views take mouse input. The release reports no buttons
    // held.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QWidget* viewport = view->viewport();
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
}

TEST(AberrationSheet, ShowsThePresetsAndAnswersWhatTheUserChose) {
    AberrationSheet sheet(Request());
    EXPECT_EQ(sheet.windowTitle(), "Remove Aberration");
    auto* tabs = sheet.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Aberration");
    EXPECT_EQ(tabs->tabText(1), "Fit Preferences");

    AberrationPage& page = *sheet.Aberration();
    Views views(page);
    // The spin box allows up to 10000, the preset radius shows as "2.5", and the unit "mm" must
    // appear on some label of the page.
    EXPECT_EQ(Child<QSpinBox>(page, "highestTerm")->value(), 8);
    EXPECT_EQ(Child<QSpinBox>(page, "highestTerm")->maximum(), 10000);
    EXPECT_EQ(Child<QLineEdit>(page, "radius")->text(), "2.5");
    bool unitShown = false;
    for (QLabel* label : page.findChildren<QLabel*>()) unitShown |= label->text() == "mm";
    EXPECT_TRUE(unitShown);
    EXPECT_EQ(Child<QSpinBox>(*sheet.Preferences(), "pointsToSample")->maximum(), 128000000);
    EXPECT_EQ(Child<QSpinBox>(*sheet.Preferences(), "pointsToSample")->value(), 1000);

    // Highest 8 gives 9 list rows and a 3 × 3 grid; only the tip/tilt box starts checked, because
    // 1 and 2 are the preset terms.
    ASSERT_EQ(views.list->rowCount(), 9);
    EXPECT_EQ(views.list->data(views.list->index(3, 0)).toString(), "Z[3] * [2(R^2) - 1]");
    EXPECT_EQ(views.grid->rowCount(), 3);
    EXPECT_EQ(views.grid->columnCount(), 3);
    views.ExpectTicked({1, 2}, 8);
    EXPECT_TRUE(page.SeidelCheckBox(SeidelBox::TipTilt)->isChecked());
    EXPECT_FALSE(page.SeidelCheckBox(SeidelBox::Piston)->isChecked());

    // The Focus box adds term 3 and the real grid click adds term 8. The radius text " 3.25 " with
    // spaces around it must still answer 3.25, and the title and units pass through unchanged.
    page.SeidelCheckBox(SeidelBox::Focus)->click();
    ClickCell(views.gridView, views.Cell(8));  // a real click on the grid's cell
    Child<QSpinBox>(*sheet.Preferences(), "pointsToSample")->setValue(5000);
    Child<QLineEdit>(page, "radius")->setText(" 3.25 ");
    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    const AberrationRequest& answers = sheet.Answers();
    EXPECT_EQ(answers.terms, (std::vector<int>{1, 2, 3, 8}));
    EXPECT_EQ(answers.highestTerm, 8);
    EXPECT_DOUBLE_EQ(answers.radius, 3.25);
    EXPECT_EQ(answers.sampleTarget, 5000);
    EXPECT_EQ(answers.radiusUnits, "mm");
    EXPECT_EQ(answers.title, "Remove Aberration");
}

TEST(AberrationSheet, SeidelBoxesListAndGridShowOneSelection) {
    AberrationSheet sheet(Request());
    AberrationPage& page = *sheet.Aberration();
    Views views(page);

    // Ticking both astigmatism terms in the list sets the box; clearing one in the grid clears it.
    views.list->setData(views.list->index(4, 0), Qt::Checked, Qt::CheckStateRole);
    // One astigmatism term alone leaves the box unchecked; the box needs both 4 and 5.
    EXPECT_FALSE(page.SeidelCheckBox(SeidelBox::Astigmatism)->isChecked());
    views.list->setData(views.list->index(5, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(page.SeidelCheckBox(SeidelBox::Astigmatism)->isChecked());
    views.ExpectTicked({1, 2, 4, 5}, 8);
    // Term 5 was ticked, so clicking its cell clears it and the box with it.
    ClickCell(views.gridView, views.Cell(5));
    EXPECT_FALSE(page.SeidelCheckBox(SeidelBox::Astigmatism)->isChecked());
    views.ExpectTicked({1, 2, 4}, 8);

    // A box ticks and clears its terms in both views.
    page.SeidelCheckBox(SeidelBox::Coma)->click();
    views.ExpectTicked({1, 2, 4, 6, 7}, 8);
    page.SeidelCheckBox(SeidelBox::TipTilt)->click();
    views.ExpectTicked({4, 6, 7}, 8);

    // The buttons act on every term up to the highest and on the boxes.
    Button(page, "Clear All")->click();
    views.ExpectTicked({}, 8);
    for (SeidelBox box : kSeidelBoxes) EXPECT_FALSE(page.SeidelCheckBox(box)->isChecked());
    Button(page, "Radial")->click();
    views.ExpectTicked({0, 3, 8}, 8);
    // Radial ticks 0, 3 and 8, which completes spherical, so its box becomes checked.
    EXPECT_TRUE(page.SeidelCheckBox(SeidelBox::Spherical)->isChecked());
    Button(page, "Clear All")->click();
    Button(page, "Angular")->click();
    views.ExpectTicked({1, 2, 4, 5, 6, 7}, 8);
    Button(page, "Select All")->click();
    views.ExpectTicked({0, 1, 2, 3, 4, 5, 6, 7, 8}, 8);
    for (SeidelBox box : kSeidelBoxes) EXPECT_TRUE(page.SeidelCheckBox(box)->isChecked());

    // A lower highest term clears the terms above it and disables the boxes it no longer
    // reaches; raising it again brings new terms in clear.
    auto* highest = Child<QSpinBox>(page, "highestTerm");
    // At highest 5 the list shrinks to 6 rows, while the grid stays 3 × 3 because ⌈√6⌉ = 3.
    // Astigmatism (5) stays enabled; coma and spherical are disabled.
    highest->setValue(5);
    EXPECT_EQ(views.list->rowCount(), 6);
    EXPECT_EQ(views.grid->rowCount(), 3);
    EXPECT_TRUE(page.SeidelCheckBox(SeidelBox::Astigmatism)->isEnabled());
    EXPECT_FALSE(page.SeidelCheckBox(SeidelBox::Coma)->isEnabled());
    EXPECT_FALSE(page.SeidelCheckBox(SeidelBox::Spherical)->isEnabled());
    // Cells beyond the highest term hold no check box.
    EXPECT_FALSE(views.grid->index(2, 2).flags() & Qt::ItemIsUserCheckable);  // term 8
    highest->setValue(8);
    // Terms 0 … 5 survived the lower highest, while 6, 7 and 8 come back unticked, so coma is
    // enabled but unchecked.
    views.ExpectTicked({0, 1, 2, 3, 4, 5}, 8);
    EXPECT_TRUE(page.SeidelCheckBox(SeidelBox::Coma)->isEnabled());
    EXPECT_FALSE(page.SeidelCheckBox(SeidelBox::Coma)->isChecked());
}

TEST(AberrationSheet, PresetTermsAboveTheHighestRaiseIt) {
    AberrationRequest request = Request();
    request.highestTerm = 2;
    request.terms = {0, 5};
    AberrationSheet sheet(request);
    // The largest preset term, 5, raises the highest from 2, and both preset terms survive into
    // the answer.
    EXPECT_EQ(Child<QSpinBox>(*sheet.Aberration(), "highestTerm")->value(), 5);
    sheet.accept();
    EXPECT_EQ(sheet.Answers().terms, (std::vector<int>{0, 5}));
}

TEST(AberrationSheet, TenThousandTermsNeedNoWidgetPerTerm) {
    AberrationRequest request = Request();
    request.highestTerm = 10000;
    AberrationSheet sheet(request);
    AberrationPage& page = *sheet.Aberration();
    Views views(page);
    EXPECT_EQ(views.list->rowCount(), 10001);
    EXPECT_EQ(views.grid->rowCount(), 101);
    EXPECT_EQ(views.grid->columnCount(), 101);
    // Ten thousand list rows and 101 × 101 cells with fewer than 200 widgets shows that rows and
    // cells are model items, not widgets.
    EXPECT_LT(sheet.findChildren<QWidget*>().size(), 200);
    EXPECT_FALSE(Grab(sheet, "aberration-10000.png").isNull());

    // Ticking list row 10000 must show in the grid too; the two views share one selection.
    views.list->setData(views.list->index(10000, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(views.GridTicked(10000));
    Button(page, "Select All")->click();
    sheet.accept();
    ASSERT_EQ(sheet.Answers().terms.size(), 10001u);
    EXPECT_EQ(sheet.Answers().terms.back(), 10000);
}

TEST(AberrationSheet, RadiusMustBeANumberNotBelowZero) {
    RecordingMessageSink messages;
    struct Case {
        const char* text;
        bool accepted;
        double radius;
    };
    // Text that is not a finite number ≥ 0 is refused: letters, negatives, "1e999", "nan", empty
    // and trailing junk. Zero is accepted here because the options treat 0 as automatic.
    const Case cases[] = {{"abc", false, 0}, {"-1", false, 0},    {"1e999", false, 0},
                          {"nan", false, 0}, {"", false, 0},      {"2.5x", false, 0},
                          {"0", true, 0.0},  {"1e-3", true, 1e-3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.Clear();
        AberrationSheet sheet(Request());
        bool accepted = false;
        // The accepted signal fires only if accept() really closed the sheet, so a refused radius
        // leaves the flag false.
        QObject::connect(&sheet, &QDialog::accepted, [&] { accepted = true; });
        Child<QLineEdit>(*sheet.Aberration(), "radius")->setText(QString::fromLatin1(c.text));
        sheet.accept();
        EXPECT_EQ(accepted, c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(sheet.Answers().radius, c.radius);
            EXPECT_TRUE(messages.Messages().empty());
        } else {
            EXPECT_EQ(messages.Last(), "Please enter a number between 0 and 1e+308.");
        }
    }
    // An untouched field answers the preset with all its digits, not the "%g" it shows.
    AberrationRequest request = Request();
    request.radius = 1.23456789012;
    AberrationSheet sheet(request);
    // The field shows the preset with six significant digits, but leaving it untouched must answer
    // the full preset value.
    EXPECT_EQ(Child<QLineEdit>(*sheet.Aberration(), "radius")->text(), "1.23457");
    sheet.accept();
    EXPECT_EQ(sheet.Answers().radius, 1.23456789012);
}

TEST(AberrationSheet, ModalOkFillsTheRequestAndCancelLeavesIt) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        AberrationRequest request = Request();
        bool answered = false;
        // The first function opens the modal sheet and the second acts on it while it is shown;
        // answered must be true only for OK.
        RunModal([&] { return AskAberration(request); },
                 [&](QDialog& dialog) {
                     auto& sheet = static_cast<AberrationSheet&>(dialog);
                     Button(*sheet.Aberration(), "Select All")->click();
                     Child<QSpinBox>(*sheet.Preferences(), "pointsToSample")->setValue(7);
                     Child<QLineEdit>(*sheet.Aberration(), "radius")->setText("4");
                     ok ? dialog.accept() : dialog.reject();
                 },
                 answered);
        EXPECT_EQ(answered, ok);
        if (ok) {
            // Select All at highest 8 gives 9 terms, and the new points and radius are copied into
            // the request. On cancel, the request must still match the preset.
            EXPECT_EQ(request.terms.size(), 9u);
            EXPECT_EQ(request.sampleTarget, 7);
            EXPECT_EQ(request.radius, 4);
        } else {
            const AberrationRequest preset = Request();
            EXPECT_EQ(request.terms, preset.terms);
            EXPECT_EQ(request.sampleTarget, preset.sampleTarget);
            EXPECT_EQ(request.radius, preset.radius);
            EXPECT_EQ(request.highestTerm, preset.highestTerm);
        }
    }
}

// The preset has highest 15 with terms 0 … 3, a 12.5 micron radius, 2000 points and the summary
// off; every other draw flag is left at its default.
ZernikeFitOptionsSheet OptionsPreset() {
    ZernikeFitOptionsSheet preset;
    preset.terms = ZernikeTermSelection(15, {0, 1, 2, 3});
    preset.radius = 12.5;
    preset.radiusUnits = "micron";
    preset.pointsToSample = 2000;
    preset.drawSummary = false;
    return preset;
}

TEST(ZernikeFitOptionsDialog, HasTheLayoutPageAndAnswersEveryPage) {
    ZernikeFitOptionsDialog dialog(OptionsPreset());
    EXPECT_EQ(dialog.windowTitle(), "Zernike Fit Options");
    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), "Layout");

    std::map<QString, QCheckBox*> layout;
    // The Layout tab (index 2) must hold exactly four check boxes, keyed by their text; the preset
    // turns only Fit Summary off.
    for (QCheckBox* box : tabs->widget(2)->findChildren<QCheckBox*>()) layout[box->text()] = box;
    ASSERT_EQ(layout.size(), 4u);
    for (const char* name :
         {"Normalization Radius", "Fit Summary", "Zernike Transform", "Zernike Coefficients"})
        ASSERT_TRUE(layout.count(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(layout["Normalization Radius"]->isChecked());
    EXPECT_FALSE(layout["Fit Summary"]->isChecked());

    AberrationPage& page = *dialog.Aberration();
    Views views(page);
    // Highest 15 gives 16 list rows, and ⌈√16⌉ = 4 grid rows.
    EXPECT_EQ(views.list->rowCount(), 16);
    EXPECT_EQ(views.grid->rowCount(), 4);
    views.ExpectTicked({0, 1, 2, 3}, 15);
    EXPECT_EQ(Child<QLineEdit>(page, "radius")->text(), "12.5");

    // Clicking toggles: the summary turns on, the transform turns off, and the Spherical box adds
    // term 8; the highest term and the radius are untouched.
    layout["Fit Summary"]->click();
    layout["Zernike Transform"]->click();
    page.SeidelCheckBox(SeidelBox::Spherical)->click();
    Child<QSpinBox>(*dialog.Preferences(), "pointsToSample")->setValue(300);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const ZernikeFitOptionsSheet& answers = dialog.Answers();
    EXPECT_EQ(answers.terms.Terms(), (std::vector<int>{0, 1, 2, 3, 8}));
    EXPECT_EQ(answers.terms.HighestTerm(), 15);
    EXPECT_EQ(answers.radius, 12.5);
    EXPECT_EQ(answers.pointsToSample, 300);
    EXPECT_TRUE(answers.drawSummary);
    EXPECT_FALSE(answers.drawTransform);
    EXPECT_TRUE(answers.drawNormalization);
    EXPECT_TRUE(answers.drawCoefficients);

    ZernikeFitOptionsSheet sheet = OptionsPreset();
    // The flag starts true, so false afterwards proves the call reported the cancel, and the
    // caller's terms must ignore the Clear All made before it.
    bool answered = true;
    RunModal([&] { return AskZernikeFitOptions(sheet); },
             [&](QDialog& shown) {
                 Button(shown, "Clear All")->click();
                 shown.reject();
             },
             answered);
    EXPECT_FALSE(answered);
    EXPECT_EQ(sheet.terms.Terms(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(AberrationSheet, RendersBothSheets) {
    AberrationSheet sheet(Request());
    EXPECT_FALSE(Grab(sheet, "aberration-sheet.png").isNull());
    ZernikeFitOptionsDialog options(OptionsPreset());
    EXPECT_FALSE(Grab(options, "zernike-fit-options.png").isNull());
    // The Layout and Preferences tabs are selected in turn so that each page is rendered.
    options.findChild<QTabWidget*>()->setCurrentIndex(2);
    EXPECT_FALSE(Grab(options, "zernike-fit-options-layout.png").isNull());
    options.findChild<QTabWidget*>()->setCurrentIndex(1);
    EXPECT_FALSE(Grab(options, "zernike-fit-options-preferences.png").isNull());
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

TEST(AberrationSheet, SaysAboveTheRadiusWhenTheOriginLiesOutsideTheData) {
    AberrationRequest request;
    request.title = "Remove Aberration";
    {
        // The inner block destroys this first sheet before the second one is built. Without
        // originOutsideData, the sheet must hold no label named "Warning".
        AberrationSheet sheet(request);
        EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("Warning")), nullptr);
    }
    request.originOutsideData = true;
    AberrationSheet sheet(request);
    auto* note = sheet.findChild<QLabel*>(QStringLiteral("Warning"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(QString::fromLatin1(kOriginOutsideDataWarning)));
    // Above the pages, where the radius is asked.
    auto* pages = sheet.findChild<QTabWidget*>();
    // Showing the sheet lays it out, so the note's geometry can be compared with the tabs, and the
    // note's bottom must lie above the top of the pages.
    sheet.show();
    EXPECT_LT(note->geometry().bottom(), pages->geometry().top());
    sheet.reject();
}

}  // namespace
}  // namespace orvane
