// The "Modify Pixel Value" dialog.
#include "display/qt/ModifyPixelDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/Surface.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/QtConvert.h"
#include "platform/Messages.h"

namespace orvane {

ModifyPixelDialog::ModifyPixelDialog(double current, const std::string& unit, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Modify Pixel Value");
    // Exact comparison with the sentinel marks the pixel as invalid.
    const bool invalid = current == InvalidPixelValue;

    height_ = new NumberEdit(this);
    if (invalid)
        height_->clear();
    else
        height_->SetValue(current);
    invalidate_ = new QCheckBox("Invalidate Pixel", this);
    invalidate_->setChecked(invalid);
    // The field is greyed while the box is set; the connection keeps that in step with each
    // toggle.
    height_->setEnabled(!invalid);
    connect(invalidate_, &QCheckBox::toggled, height_, &QWidget::setDisabled);

    auto* grid = new QGridLayout;
    auto* label = new QLabel("New Height:", this);
    label->setBuddy(height_);
    grid->addWidget(label, 0, 0);
    grid->addWidget(height_, 0, 1);
    grid->addWidget(new QLabel(ToQString(unit), this), 0, 2);
    grid->addWidget(invalidate_, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ModifyPixelDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

bool ModifyPixelDialog::Invalidate() const {
    return invalidate_->isChecked();
}

std::optional<double> ModifyPixelDialog::NewValue() const {
    // Invalidating wins over any number left in the field.
    if (Invalidate()) return std::nullopt;
    return height_->Value();
}

void ModifyPixelDialog::accept() {
    // The number is checked only when not invalidating; for example, if an invalid pixel was
    // opened and its box is then unset while the field is still empty, OK is refused.
    if (!Invalidate() && !height_->Value()) {
        ShowMessage("Please enter a number.", MessageKind::Warning);
        height_->setFocus();
        height_->selectAll();
        return;
    }
    QDialog::accept();
}

std::optional<std::optional<double>> AskPixelValue(double current, const std::string& unit,
                                                   QWidget* parent) {
    ModifyPixelDialog dialog(current, unit, parent);
    // The outer nothing means Cancel; otherwise the inner optional carries NewValue.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.NewValue();
}

}  // namespace orvane
