// The zoom dialog.
#include "display/qt/ZoomDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace orvane {
namespace {

constexpr const char* kLabels[] = {"500%", "200%", "100% (Autoscale)", "75%", "50%", "25%"};

}  // namespace

ZoomDialog::ZoomDialog(double currentLevel, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Zoom");
    auto* group = new QGroupBox("Zoom To", this);
    auto* grid = new QGridLayout(group);
    // The group makes the seven radio buttons exclusive, so at most one entry is checked when
    // Choice looks at them.
    auto* buttons = new QButtonGroup(this);
    for (int i = 0; i < 6; ++i) {
        fixed_[i] = new QRadioButton(kLabels[i], group);
        buttons->addButton(fixed_[i]);
        grid->addWidget(fixed_[i], i, 0, 1, 2);
    }
    custom_ = new QRadioButton("Custom:", group);
    buttons->addButton(custom_);
    percent_ = new QDoubleSpinBox(group);
    // From far out to far in; the plot keeps the window's centre at any level.
    percent_->setRange(1, 100000);
    percent_->setDecimals(0);
    percent_->setSuffix(" %");
    grid->addWidget(custom_, 6, 0);
    grid->addWidget(percent_, 6, 1);
    grid->setColumnStretch(1, 1);

    // A level that is not a finite positive number is treated as 100, which preselects the
    // autoscale entry.
    const bool known = std::isfinite(currentLevel) && currentLevel > 0;
    const double shown = known ? currentLevel : 100.0;
    percent_->setValue(std::round(shown));
    QRadioButton* preset = custom_;
    // An entry is preselected when the level lies within 0.5 of it: 199.7 shows 200 and picks
    // "200%", while 150 stays on "Custom:" with 150 %.
    for (int i = 0; i < 6; ++i)
        if (std::fabs(shown - kLevels[i]) < 0.5) preset = fixed_[i];
    preset->setChecked(true);
    // The button was checked before the connection below existed, so the spin box's enabled state
    // is set once here; after that it follows the Custom toggle.
    percent_->setEnabled(custom_->isChecked());
    connect(custom_, &QRadioButton::toggled, percent_, &QWidget::setEnabled);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(box);
}

ZoomChoice ZoomDialog::Choice() const {
    for (int i = 0; i < 6; ++i)
        if (fixed_[i]->isChecked()) return {kLevels[i] == 100, kLevels[i]};
    return {false, percent_->value()};
}

std::optional<ZoomChoice> AskZoomLevel(double currentLevel, QWidget* parent) {
    ZoomDialog dialog(currentLevel, parent);
    // exec runs the dialog modally; any result other than Accepted, such as closing the window,
    // counts as Cancel.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

}  // namespace orvane
