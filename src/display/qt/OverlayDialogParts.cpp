// The dialog base and the point fields of the overlay dialogs.
#include "display/qt/OverlayDialogParts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "display/OverlayDialogModels.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/NumberField.h"
#include "display/qt/OverlayDialogs.h"
#include "display/qt/QtConvert.h"
#include "platform/Format.h"

namespace orvane {

OverlayDialog::OverlayDialog(ICoordinateData& coordinates, const QString& title, QWidget* parent)
    : QDialog(parent), data_(coordinates) {
    setWindowTitle(title);
    // The dialog works on copy_; data_ changes only when WriteBack copies the copy back.
    copy_.CopyCoordinateData(coordinates);
}

void OverlayDialog::WriteBack() {
    data_.CopyCoordinateData(copy_);
}

NumberEdit* OverlayDialog::AddNumber(QWidget* parent, double value, double lowest, double highest,
                                     bool whole) {
    auto* field = new NumberEdit(parent);
    field->SetValue(value);
    // The fields are checked in the order they were added, so the first failing field in that
    // order is the one refused.
    ranges_.push_back({field, lowest, highest, whole});
    return field;
}

double OverlayDialog::ValueOf(const NumberEdit* field) {
    // Gives 0 for text that is not a number.
    return field->Value().value_or(0.0);
}

void OverlayDialog::accept() {
    for (const Range& r : ranges_) {
        const std::optional<double> value = r.field->Value();
        const bool inRange = value && *value >= r.lowest && *value <= r.highest;
        // A whole-number field gets the integer message for any failure; with range 1..10, "2.5",
        // "abc" and "11" all produce "Please enter an integer between 1 and 10."
        if (r.whole && !(inRange && std::trunc(*value) == *value)) {
            const std::string message =
                Format("Please enter an integer between %.0f and %.0f.", r.lowest, r.highest);
            RefuseNumberField(r.field, ToQString(message));
            return;
        }
        // Reached only by fields that need not be whole numbers.
        if (!value) {
            RefuseNumberField(r.field, "Please enter a number.");
            return;
        }
        if (!inRange) {
            RefuseNumberField(r.field, NumberRangeMessage(r.lowest, r.highest));
            return;
        }
    }
    QDialog::accept();
}

QDialogButtonBox* OverlayDialog::AddButtons(bool okOnly) {
    auto* buttons = new QDialogButtonBox(
        okOnly ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &OverlayDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

QLabel* FieldLabel(const QString& text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}

QLabel* UnitLabel(const std::string& units, QWidget* parent) {
    return new QLabel(ToQString(units), parent);
}

PointGroup::PointGroup(const QString& title, OverlayDialog& dialog, XYPoint shown)
    : QGroupBox(title, &dialog), dialog_(dialog) {
    const Transform2D& t = dialog.Transform();
    x_ = dialog.AddNumber(this, shown.x);
    y_ = dialog.AddNumber(this, shown.y);
    fiducial_ = new QPushButton("Fiducial", this);
    // Not auto-default, so pressing Enter in a coordinate field does not press Fiducial.
    fiducial_->setAutoDefault(false);
    label_ = new QLabel(this);

    grid_ = new QGridLayout(this);
    grid_->addWidget(FieldLabel("X:", x_, this), 0, 0);
    grid_->addWidget(x_, 0, 1);
    grid_->addWidget(UnitLabel(t.xUnits, this), 0, 2);
    grid_->addWidget(FieldLabel("Y:", y_, this), 1, 0);
    grid_->addWidget(y_, 1, 1);
    grid_->addWidget(UnitLabel(t.yUnits, this), 1, 2);
    auto* pick = new QHBoxLayout;
    pick->addWidget(fiducial_);
    pick->addWidget(label_, 1);
    grid_->addLayout(pick, 2, 1, 1, 2);
    grid_->setColumnStretch(1, 1);

    connect(fiducial_, &QPushButton::clicked, this, &PointGroup::PickFiducial);
    for (NumberEdit* field : {x_, y_}) {
        // textEdited fires only when the user types, not on SetValue; on editingFinished the
        // fiducial label is cleared only after typing, so a picked point keeps its label until the
        // user changes it.
        connect(field, &QLineEdit::textEdited, this, [this] { edited_ = true; });
        connect(field, &QLineEdit::editingFinished, this, [this] {
            if (edited_) label_->clear();
            edited_ = false;
        });
    }
}

XYPoint PointGroup::Value() const {
    return {OverlayDialog::ValueOf(x_), OverlayDialog::ValueOf(y_)};
}

void PointGroup::PickFiducial() {
    // The pick works on the dialog's copy of the coordinate data, with the dialog as the parent.
    const std::optional<FiducialPick> pick = orvane::PickFiducial(dialog_.Copy(), &dialog_);
    if (!pick) {
        // With no pick, the label is cleared, while the numbers stay as they are.
        label_->clear();
        return;
    }
    const XYPoint shown = ShownPoint(dialog_.Transform(), pick->intrinsic);
    x_->SetValue(shown.x);
    y_->SetValue(shown.y);
    // Resets the typing flag so that a later editingFinished without typing keeps the new label.
    edited_ = false;
    label_->setText(ToQString(pick->Label()));
}

}  // namespace orvane
