// The "Units" sheet.
#include "shell/dialogs/UnitsSheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "display/qt/NumberEdit.h"
#include "display/qt/QtConvert.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// The signals are blocked so that clearing and refilling does not fire currentIndexChanged (and
// Chosen) on a half-built list.
void FillCombo(QComboBox* combo, const std::vector<std::string>& names) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& n : names) combo->addItem(ToQString(n));
}

}  // namespace

// --- Display row ---

DisplayUnitRow::DisplayUnitRow(UnitAxis axis, QWidget* parent) : QObject(parent), axis_(axis) {
    units_ = new QComboBox(parent);
    FillCombo(units_, DisplayUnitChoices(axis));
    name_ = new QLineEdit(parent);
    name_->setPlaceholderText("unit name");
    scale_ = new NumberEdit(parent);
    per_ = new QLabel(parent);
    // Every user change of unit recomputes the scale field through Chosen.
    connect(units_, &QComboBox::currentIndexChanged, this, &DisplayUnitRow::Chosen);
}

// The preset unit and scale are kept so that Chosen can restore the preset scale when the user
// comes back to that unit.
void DisplayUnitRow::Show(const std::string& intrinsic, const std::string& unit, double scale) {
    intrinsic_ = intrinsic;
    presetUnit_ = unit;
    presetScale_ = scale;
    per_->setText(ToQString("per " + intrinsic));
    // With signals blocked, the selection below does not trigger Chosen. Chosen is instead called
    // exactly once at the end.
    const QSignalBlocker block(units_);
    const int index = units_->findText(ToQString(unit));
    // A unit missing from the list, or literally "custom", is shown as "custom" with its name
    // placed in the edit field.
    if (index >= 0 && unit != "custom") {
        units_->setCurrentIndex(index);
        name_->clear();
    } else {
        units_->setCurrentText("custom");
        name_->setText(ToQString(unit));
    }
    Chosen();
}

// The scale is chosen in this order: a derived value first, then the preset scale if the unit (or
// custom name) matches the preset, otherwise 1. Example: over "pixel width" with preset "mm" at
// 0.01, choosing "mm" again restores 0.01.
void DisplayUnitRow::Chosen() {
    const std::string unit = FromQString(units_->currentText());
    const bool custom = unit == "custom";
    name_->setVisible(custom);
    const std::optional<double> derived = custom ? std::nullopt : DerivedScale(intrinsic_, unit);
    if (derived) {
        scale_->SetValue(*derived);
    } else if (custom ? FromQString(name_->text()) == presetUnit_ : unit == presetUnit_) {
        scale_->SetValue(presetScale_);
    } else {
        scale_->SetValue(1.0);
    }
    // A derived scale cannot be edited because the units fix it.
    scale_->setReadOnly(derived.has_value());
    scale_->setEnabled(!derived.has_value());
}

std::string DisplayUnitRow::Unit() const {
    const std::string unit = FromQString(units_->currentText());
    // A custom unit with a blank name yields an empty string, which Apply rejects.
    return unit == "custom" ? FromQString(name_->text().trimmed()) : unit;
}

std::optional<double> DisplayUnitRow::ScaleValue() const {
    return scale_->Value();
}

// --- Page ---

UnitsPage::UnitsPage(Transform2D* lateral, Transform1D* heights, QWidget* parent)
    : QWidget(parent), lateral_(lateral), heights_(heights) {
    // The axis follows which transform pointer was given.
    const UnitAxis axis = lateral ? UnitAxis::Lateral : UnitAxis::Height;
    intrinsic_ = new QComboBox(this);
    auto* intrinsicBox = new QGroupBox("Intrinsic Units", this);
    auto* intrinsicLayout = new QGridLayout(intrinsicBox);
    auto* intrinsicLabel = new QLabel("Units:", intrinsicBox);
    intrinsicLabel->setBuddy(intrinsic_);
    // The combo is reparented to the group box that lays it out.
    intrinsic_->setParent(intrinsicBox);
    intrinsicLayout->addWidget(intrinsicLabel, 0, 0);
    intrinsicLayout->addWidget(intrinsic_, 0, 1);
    intrinsicLayout->setColumnStretch(1, 1);

    auto* displayBox = new QGroupBox("Display Units", this);
    auto* displayLayout = new QGridLayout(displayBox);
    // Two rows on the X/Y page and one on the Z page. Refresh and Apply index rows_ by this order.
    const QStringList names = lateral ? QStringList{"X:", "Y:"} : QStringList{"Z:"};
    for (int i = 0; i < names.size(); ++i) {
        auto* row = new DisplayUnitRow(axis, displayBox);
        auto* label = new QLabel(names[i], displayBox);
        label->setBuddy(row->Units());
        displayLayout->addWidget(label, i, 0);
        displayLayout->addWidget(row->Units(), i, 1);
        displayLayout->addWidget(row->CustomName(), i, 2);
        displayLayout->addWidget(row->Scale(), i, 3);
        displayLayout->addWidget(row->PerLabel(), i, 4);
        rows_.push_back(row);
    }
    displayLayout->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intrinsicBox);
    layout->addWidget(displayBox);
    layout->addStretch();
    // textActivated fires only on a user choice, so the programmatic setCurrentText calls in
    // Refresh and IntrinsicChosen do not re-enter.
    connect(intrinsic_, &QComboBox::textActivated, this, &UnitsPage::IntrinsicChosen);
    Refresh();
}

// The intrinsic list is rebuilt each time because its choices depend on the current intrinsic
// unit.
void UnitsPage::Refresh() {
    if (lateral_) {
        FillCombo(intrinsic_, IntrinsicUnitChoices(UnitAxis::Lateral, lateral_->intrinsicUnits));
        const QSignalBlocker block(intrinsic_);
        intrinsic_->setCurrentText(ToQString(lateral_->intrinsicUnits));
        rows_[0]->Show(lateral_->intrinsicUnits, lateral_->xUnits, lateral_->xScale);
        rows_[1]->Show(lateral_->intrinsicUnits, lateral_->yUnits, lateral_->yScale);
    } else {
        FillCombo(intrinsic_, IntrinsicUnitChoices(UnitAxis::Height, heights_->intrinsicUnits));
        const QSignalBlocker block(intrinsic_);
        intrinsic_->setCurrentText(ToQString(heights_->intrinsicUnits));
        rows_[0]->Show(heights_->intrinsicUnits, heights_->interpUnits, heights_->interpretScale);
    }
}

// The order matters: the typed display values go into the transform first, so ChangeIntrinsicUnit
// converts them, and Refresh then shows the converted values instead of discarding the edits.
void UnitsPage::IntrinsicChosen(const QString& unit) {
    const std::string to = FromQString(unit);
    // What was typed in the rows so far counts as the current display units.
    if (!Apply()) {
        const QSignalBlocker block(intrinsic_);
        intrinsic_->setCurrentText(
            ToQString(lateral_ ? lateral_->intrinsicUnits : heights_->intrinsicUnits));
        return;
    }
    const std::string question =
        lateral_ ? IntrinsicChangeWarning(*lateral_, to) : IntrinsicChangeWarning(*heights_, to);
    // On Cancel, Refresh puts the list back. The rows show what Apply just stored.
    if (!question.empty() && AskQuestion(question, Buttons::OkCancel, "Units") != Answer::Ok) {
        Refresh();
        return;
    }
    if (lateral_)
        ChangeIntrinsicUnit(*lateral_, to);
    else
        ChangeIntrinsicUnit(*heights_, to);
    Refresh();
}

bool UnitsPage::Apply() {
    for (DisplayUnitRow* row : rows_) {
        const std::optional<double> scale = row->ScaleValue();
        // The negated comparison also rejects NaN along with zero and negatives.
        if (!scale || !(*scale > 0.0)) {
            ShowMessage("Error: Scale factor must be > 0.");
            row->Scale()->setFocus();
            row->Scale()->selectAll();
            return false;
        }
        if (row->Unit().empty()) {
            ShowMessage("Please enter a unit name.", MessageKind::Warning);
            row->CustomName()->setFocus();
            return false;
        }
    }
    // Every row has passed validation, so dereferencing the optionals is safe here.
    if (lateral_) {
        lateral_->xScale = *rows_[0]->ScaleValue();
        lateral_->xUnits = rows_[0]->Unit();
        lateral_->yScale = *rows_[1]->ScaleValue();
        lateral_->yUnits = rows_[1]->Unit();
    } else {
        heights_->interpretScale = *rows_[0]->ScaleValue();
        heights_->interpUnits = rows_[0]->Unit();
    }
    return true;
}

// --- Sheet ---

UnitsSheet::UnitsSheet(const Transform2D& lateral, const Transform1D* heights, QWidget* parent)
    : QDialog(parent), lateral_(lateral) {
    setWindowTitle("Units");
    // Without heights the copy keeps its default value, and AskUnits never reads it back.
    if (heights) heights_ = *heights;
    tabs_ = new QTabWidget(this);
    // The pages edit the sheet's own copies, so Cancel leaves the caller's transforms untouched.
    lateralPage_ = new UnitsPage(&lateral_, nullptr, tabs_);
    tabs_->addTab(lateralPage_, "X/Y Units");
    if (heights) {
        heightPage_ = new UnitsPage(nullptr, &heights_, tabs_);
        tabs_->addTab(heightPage_, "Z Units");
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &UnitsSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons);
    setMinimumWidth(520);
}

// The first page that fails is brought to the front and the dialog stays open. The Z page is only
// checked after the X/Y page passes.
void UnitsSheet::accept() {
    if (!lateralPage_->Apply()) {
        tabs_->setCurrentWidget(lateralPage_);
        return;
    }
    if (heightPage_ && !heightPage_->Apply()) {
        tabs_->setCurrentWidget(heightPage_);
        return;
    }
    QDialog::accept();
}

// The copies are written back only on OK. `heights` is updated only when it was given.
bool AskUnits(Transform2D& lateral, Transform1D* heights, QWidget* parent) {
    UnitsSheet sheet(lateral, heights, parent);
    if (sheet.exec() != QDialog::Accepted) return false;
    lateral = sheet.Lateral();
    if (heights) *heights = sheet.Heights();
    return true;
}

}  // namespace orvane
