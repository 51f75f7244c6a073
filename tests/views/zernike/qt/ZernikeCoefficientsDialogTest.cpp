// The "Zernike Polynomial Coefficients" and "Generate Surface" dialogs, driven as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "views/zernike/ZernikeFitSheets.h"
#include "views/zernike/qt/GenerateSurfaceDialog.h"
#include "views/zernike/qt/ZernikeCoefficientsDialog.h"

#include "display/qt/DialogTestSupport.h"

namespace orvane {
namespace {

using test::Grab;
using test::RunModal;

// Heights shown in microns of a surface stored in mm; lateral lengths shown in mm of an
// intrinsic unit of 10 mm.
ZernikeDisplayScales Scales() {
    // The height scale 1000 turns stored mm into shown microns, so 0.003 is shown as 3. The
    // lateral scale 10 turns the stored radius 2.5 into the 25 mm shown.
    ZernikeDisplayScales scales;
    scales.heightScale = 1000;
    scales.heightUnit = "micron";
    scales.lateralScale = 10;
    scales.lateralUnit = "mm";
    return scales;
}

// Nine coefficients 0, 0.001, …, 0.008 (0 … 8 microns) with radius 2.5 (25 mm shown).
Zernike Preset() {
    // Term j holds 0.001·j, so at height scale 1000 row j shows the plain integer j; for example,
    // term 3 (0.003) is shown as "3".
    Zernike z(9, 2.5);
    for (int j = 0; j < 9; ++j) z[j] = 0.001 * j;
    return z;
}

// Returns the first child of type T whose text matches exactly, accelerator ampersands included.
// If none matches, it records a non-fatal failure and returns null, so callers guard it with
// ASSERT_NE before using it.
template <typename T>
T* Find(const QWidget& parent, const QString& text) {
    for (T* widget : parent.findChildren<T*>())
        if (widget->text() == text) return widget;
    ADD_FAILURE() << "no " << text.toStdString();
    return nullptr;
}

// Takes whatever spin box findChild reaches first, so it relies on the highest-term spin box being
// the one found.
QSpinBox* Highest(const QWidget& dialog) {
    return dialog.findChild<QSpinBox*>();
}

// Only a line edit whose direct parent is the dialog counts. This keeps out the table's in-place
// editor, which lives under the view's viewport. Returns null when there is none.
QLineEdit* Radius(const ZernikeCoefficientsDialog& dialog) {
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (edit->parent() == &dialog) return edit;
    return nullptr;
}

// Clearing first makes the given rows replace any earlier selection. Each index is selected with
// the Rows flag, so whole rows are selected whatever order they are listed in.
void SelectRows(QTableView* table, const std::vector<int>& rows) {
    table->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Reads the model's display text directly, so it works for rows scrolled out of view as well.
QString Cell(const QTableView* table, int row, int column) {
    return table->model()->data(table->model()->index(row, column)).toString();
}

// The spin box shows the highest term index, 9 terms − 1 = 8. The radius field shows 2.5 × 10 =
// "25".
TEST(ZernikeCoefficientsDialog, ShowsTheSetInDisplayUnits) {
    ZernikeCoefficientsDialog dialog(Preset(), Scales());
    EXPECT_EQ(dialog.windowTitle(), "Zernike Polynomial Coefficients");
    QTableView* table = dialog.Table();
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), 9);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Value (micron)");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Coeff");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Polynomial");
    EXPECT_EQ(Cell(table, 3, 0), "3");
    EXPECT_EQ(Cell(table, 3, 1), "Z[3]");
    EXPECT_EQ(Cell(table, 3, 2), "[2(R^2) - 1]");
    // Every row as the dialog's rules make it.
    const std::vector<CoefficientRow> rows = CoefficientRows(Preset(), 1000);
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(Cell(table, j, 0).toStdString(), rows[j].value);
        EXPECT_EQ(Cell(table, j, 1).toStdString(), rows[j].coeff);
        EXPECT_EQ(Cell(table, j, 2).toStdString(), rows[j].polynomial);
    }
    EXPECT_EQ(Highest(dialog)->value(), 8);
    EXPECT_EQ(Highest(dialog)->maximum(), 10000);
    EXPECT_EQ(Radius(dialog)->text(), "25");
    EXPECT_NE(Find<QLabel>(dialog, "mm"), nullptr);
    // Only the value is edited in place.
    EXPECT_TRUE(model->index(0, 0).flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(model->index(0, 1).flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(model->index(0, 2).flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(Grab(dialog, "zernike-coefficients.png").isNull());
}

TEST(ZernikeCoefficientsDialog, ValuesAreEditedInPlaceInDisplayUnits) {
    Zernike preset = Preset();
    // A third has no short decimal form, so this row checks that opening and closing an editor
    // without typing keeps the stored value exactly.
    preset[4] = 1.0 / 3.0;
    ZernikeCoefficientsDialog dialog(preset, Scales());
    dialog.show();
    QTableView* table = dialog.Table();

    // Through the editor the view opens, as a user types.
    const auto typeInto = [&](int row, const QString* text) {
        const QModelIndex index = table->model()->index(row, 0);
        table->setCurrentIndex(index);
        table->edit(index);
        auto* editor = table->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        if (text) editor->setText(*text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
    };
    const QString seven = "7";
    typeInto(2, &seven);
    typeInto(4, nullptr);  // opened and closed untouched
    const QString junk = "7 microns";
    // Text with a unit after the number is not accepted as a value, so row 5 keeps its 5.
    typeInto(5, &junk);
    EXPECT_EQ(Cell(table, 2, 0), "7");
    EXPECT_EQ(Cell(table, 5, 0), "5");  // refused

    // Accepting converts shown values back to stored ones, for example 7 / 1000 = 0.007.
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const Zernike& answers = dialog.Answers();
    EXPECT_DOUBLE_EQ(answers[2], 0.007);
    EXPECT_DOUBLE_EQ(answers[4], 1.0 / 3.0);  // not the "%g" shown
    EXPECT_DOUBLE_EQ(answers[5], 0.005);
}

TEST(ZernikeCoefficientsDialog, HighestTermResizesTheSetAndZeroButtonsFollowTheSelection) {
    ZernikeCoefficientsDialog dialog(Preset(), Scales());
    QTableView* table = dialog.Table();
    QPushButton* zeroSelected = Find<QPushButton>(dialog, "Zero Selected");
    ASSERT_NE(zeroSelected, nullptr);
    EXPECT_FALSE(zeroSelected->isEnabled());

    // Any selected row enables "Zero Selected"; clearing the selection disables it again.
    SelectRows(table, {1, 3});
    EXPECT_TRUE(zeroSelected->isEnabled());
    zeroSelected->click();
    EXPECT_EQ(Cell(table, 1, 0), "0");
    EXPECT_EQ(Cell(table, 3, 0), "0");
    EXPECT_EQ(Cell(table, 2, 0), "2");
    table->clearSelection();
    EXPECT_FALSE(zeroSelected->isEnabled());

    SelectRows(table, {2});
    // Raising the highest term from 8 to 12 adds rows 9 to 12 as zero and keeps the existing
    // values, giving 13 rows.
    Highest(dialog)->setValue(12);
    EXPECT_EQ(table->model()->rowCount(), 13);
    EXPECT_EQ(Cell(table, 12, 0), "0");
    EXPECT_EQ(Cell(table, 8, 0), "8");
    EXPECT_FALSE(zeroSelected->isEnabled());  // the rows were rebuilt, nothing is selected
    // Lowering the highest term to 4 trims the table to terms 0 to 4.
    Highest(dialog)->setValue(4);
    EXPECT_EQ(table->model()->rowCount(), 5);

    Find<QPushButton>(dialog, "Zero All")->click();
    dialog.accept();
    const Zernike& answers = dialog.Answers();
    ASSERT_EQ(answers.Count(), 5);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(answers[j], 0.0);
}

TEST(ZernikeCoefficientsDialog, RadiusOutsideItsRangeIsRefused) {
    RecordingMessageSink messages;
    struct Case {
        const char* text;
        bool accepted;
        double radius;  // intrinsic: shown ÷ lateral scale 10
    };
    // The shown text is divided by the lateral scale 10, so "40" becomes 4 and "1e-10" becomes
    // 1e-11. Both shown bounds are accepted. "1e309" is beyond double range, and empty or
    // non-numeric text is refused.
    const Case cases[] = {{"0", false, 0},        {"1e-11", false, 0}, {"-5", false, 0},
                          {"abc", false, 0},      {"1e309", false, 0}, {"", false, 0},
                          {"1e-10", true, 1e-11}, {"40", true, 4},     {"1e308", true, 1e307}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.Clear();
        ZernikeCoefficientsDialog dialog(Preset(), Scales());
        bool accepted = false;
        // A refused accept() does not emit accepted, so this flag tells refusal from acceptance.
        QObject::connect(&dialog, &QDialog::accepted, [&] { accepted = true; });
        Radius(dialog)->setText(QString::fromLatin1(c.text));
        dialog.accept();
        EXPECT_EQ(accepted, c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(dialog.Answers().normalizationRadius, c.radius);
        } else {
            EXPECT_EQ(messages.Last(), "Please enter a number between 1e-10 and 1e+308.");
        }
    }
    // An untouched radius keeps every digit; an unusable preset is refused even untouched.
    Zernike exact = Preset();
    // Stored 0.123456789 is shown as 1.23456789, displayed to six significant digits as "1.23457".
    // Accepting without an edit must return the stored value itself, not the rounded text divided
    // by 10.
    exact.normalizationRadius = 0.123456789;
    ZernikeCoefficientsDialog untouched(exact, Scales());
    EXPECT_EQ(Radius(untouched)->text(), "1.23457");
    untouched.accept();
    EXPECT_EQ(untouched.Answers().normalizationRadius, 0.123456789);
    Zernike automatic = Preset();
    // A zero radius is below the 1e-10 floor, so the dialog cannot be accepted without a new
    // radius.
    automatic.normalizationRadius = 0;
    ZernikeCoefficientsDialog zero(automatic, Scales());
    zero.accept();
    EXPECT_NE(zero.result(), QDialog::Accepted);
}

TEST(ZernikeCoefficientsDialog, CopiesAndPastesTheSelectedValues) {
    MemoryClipboard clipboard;
    // Copy and paste go through the in-memory clipboard for the rest of this test, which is why
    // its contents can be read back and set directly.
    ScopedClipboard installed(clipboard);
    ZernikeCoefficientsDialog dialog(Preset(), Scales());
    QTableView* table = dialog.Table();
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    // The copy and paste actions are attached to the table and found by their texts, ampersand
    // mnemonics included.
    for (QAction* action : table->actions()) {
        if (action->text() == "&Copy") copy = action;
        if (action->text() == "&Paste") paste = action;
    }
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(copy->shortcut(), QKeySequence(QKeySequence::Copy));

    // Rows in ascending order whatever the order they were picked in.
    SelectRows(table, {7, 2});
    copy->trigger();
    std::string csv;
    ASSERT_TRUE(clipboard.GetData(kClipboardCsv, csv));
    EXPECT_EQ(csv, "2.000000\r\n7.000000\r\n");

    // One value per line into the selected rows; lines beyond them are ignored, a line that is
    // not a number leaves its row.
    clipboard.SetData({{kClipboardCsv, "1.5,\r\nnone,\r\n-2.25,\r\n99,\r\n"}});
    SelectRows(table, {0, 4, 8});
    paste->trigger();
    EXPECT_EQ(Cell(table, 0, 0), "1.5");
    EXPECT_EQ(Cell(table, 4, 0), "4");
    EXPECT_EQ(Cell(table, 8, 0), "-2.25");
    EXPECT_EQ(Cell(table, 3, 0), "3");

    // Without Csv, plain text from another program.
    clipboard.SetData({{kClipboardText, "0.5\n"}});
    SelectRows(table, {1});
    paste->trigger();
    dialog.accept();
    const Zernike& answers = dialog.Answers();
    // Pasted shown values convert back through the height scale: 1.5 becomes 0.0015 and 0.5
    // becomes 0.0005.
    EXPECT_DOUBLE_EQ(answers[0], 0.0015);
    EXPECT_DOUBLE_EQ(answers[1], 0.0005);
    EXPECT_DOUBLE_EQ(answers[4], 0.004);
    EXPECT_DOUBLE_EQ(answers[8], -0.00225);
}

// With 10001 terms the highest index is 10000, the spin box's maximum. Fewer than 100 child
// widgets shows the table draws rows from its model rather than creating widgets for them.
TEST(ZernikeCoefficientsDialog, TenThousandTermsNeedNoWidgetPerRow) {
    Zernike large(10001, 1.0);
    large[10000] = 0.002;
    ZernikeCoefficientsDialog dialog(large, Scales());
    EXPECT_EQ(dialog.Table()->model()->rowCount(), 10001);
    EXPECT_EQ(Highest(dialog)->value(), 10000);
    EXPECT_LT(dialog.findChildren<QWidget*>().size(), 100);
    EXPECT_FALSE(Grab(dialog, "zernike-coefficients-10000.png").isNull());
    dialog.Table()->scrollToBottom();
    EXPECT_EQ(Cell(dialog.Table(), 10000, 0), "2");
    EXPECT_EQ(Cell(dialog.Table(), 10000, 1), "Z[10000]");
}

// The checks expect answered to be true only when the modal dialog was accepted.
TEST(ZernikeCoefficientsDialog, ModalOkFillsTheSetAndCancelLeavesIt) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Zernike z = Preset();
        bool answered = false;
        RunModal([&] { return AskZernikeCoefficients(z, Scales()); },
                 [&](QDialog& dialog) {
                     Find<QPushButton>(dialog, "Zero All")->click();
                     Highest(dialog)->setValue(3);
                     ok ? dialog.accept() : dialog.reject();
                 },
                 answered);
        EXPECT_EQ(answered, ok);
        if (ok) {
            // After Zero All, setting the highest term to 3 leaves four zero terms with the preset
            // radius 2.5 unchanged.
            EXPECT_EQ(z, Zernike(4, 2.5));
        } else {
            EXPECT_EQ(z, Preset());
        }
    }
}

TEST(GenerateSurfaceDialog, PresetsAnswersAndCancel) {
    GenerateSurfaceDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Generate Surface");
    QCheckBox* clip = Find<QCheckBox>(dialog, "Clip to Normalization Radius");
    QCheckBox* propagate = Find<QCheckBox>(dialog, "Propogate Non-valid Pixels");
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(propagate, nullptr);
    // The defaults are clip on and propagate off.
    EXPECT_TRUE(clip->isChecked());
    EXPECT_FALSE(propagate->isChecked());
    EXPECT_FALSE(Grab(dialog, "generate-surface.png").isNull());

    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ZernikeSurfaceOptions options;
        bool answered = false;
        RunModal([&] { return AskGenerateSurface(options); },
                 [&](QDialog& shown) {
                     // Each click flips its box from the default. OK stores clip off and propagate
                     // on, while Cancel leaves the options as constructed, so clipToRadius equals
                     // !ok.
                     Find<QCheckBox>(shown, "Clip to Normalization Radius")->click();
                     Find<QCheckBox>(shown, "Propogate Non-valid Pixels")->click();
                     ok ? shown.accept() : shown.reject();
                 },
                 answered);
        EXPECT_EQ(answered, ok);
        EXPECT_EQ(options.clipToRadius, !ok);
        EXPECT_EQ(options.propagateInvalid, ok);
    }
    // A preset other than the defaults is shown as given.
    GenerateSurfaceDialog preset(ZernikeSurfaceOptions{false, true});
    EXPECT_FALSE(preset.Answers().clipToRadius);
    EXPECT_TRUE(preset.Answers().propagateInvalid);
}

}  // namespace
}  // namespace orvane
