// The "Generate Surface" dialog.
#include "views/zernike/qt/GenerateSurfaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace orvane {

GenerateSurfaceDialog::GenerateSurfaceDialog(const ZernikeSurfaceOptions& preset, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Generate Surface"));
    clip_ = new QCheckBox(tr("Clip to Normalization Radius"), this);
    // Both boxes are preset from the caller's options.
    clip_->setChecked(preset.clipToRadius);
    propagate_ = new QCheckBox(tr("Propogate Non-valid Pixels"), this);
    propagate_->setChecked(preset.propagateInvalid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK and Cancel close the dialog with Accepted or Rejected, and there is no validation step.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(clip_);
    layout->addWidget(propagate_);
    layout->addStretch();
    layout->addWidget(buttons);
    // The minimum width keeps the two labels from being squeezed.
    setMinimumWidth(280);
}

ZernikeSurfaceOptions GenerateSurfaceDialog::Answers() const {
    // The brace order must match the member order of ZernikeSurfaceOptions: clip first, then
    // propagate.
    return {clip_->isChecked(), propagate_->isChecked()};
}

bool AskGenerateSurface(ZernikeSurfaceOptions& options, QWidget* parent) {
    GenerateSurfaceDialog dialog(options, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The options are replaced only on OK.
    options = dialog.Answers();
    return true;
}

}  // namespace orvane
