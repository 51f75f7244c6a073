// The "New" dialog.
#include "shell/NewDocumentDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/Application.h"
#include "display/qt/QtConvert.h"

namespace orvane {

CNewDocumentDialog::CNewDocumentDialog(COrvaneApp& app, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("New"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("&New"), this);
    list_ = new QListWidget(this);
    label->setBuddy(list_);
    // Templates with no new-file name are skipped. kinds_ grows in step with the list, so row n
    // names kinds_[n].
    for (const auto& t : app.Templates()) {
        if (t->Strings().newFileName.empty()) continue;
        list_->addItem(ToQString(t->Strings().newFileName));
        kinds_.push_back(t->Kind());
    }
    // Selects the first row. With an empty list the current row stays -1 and Chosen returns
    // nothing.
    list_->setCurrentRow(0);
    list_->setMinimumWidth(220);
    // Caps the height at one row more than the count, plus 8 pixels: rows of 20 pixels and four
    // entries give 108.
    list_->setMaximumHeight(list_->sizeHintForRow(0) * (list_->count() + 1) + 8);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

std::optional<DocumentKind> CNewDocumentDialog::Chosen() const {
    const int row = list_->currentRow();
    // A row outside kinds_, such as no selection, gives nothing instead of an out-of-range index.
    if (row < 0 || row >= static_cast<int>(kinds_.size())) return std::nullopt;
    return kinds_[static_cast<size_t>(row)];
}

std::optional<DocumentKind> AskNewDocumentKind(COrvaneApp& app, QWidget* parent) {
    CNewDocumentDialog dialog(app, parent);
    // With exactly one entry the dialog is never shown and that entry is returned. With none, the
    // dialog is shown empty and gives nothing.
    if (dialog.List()->count() == 1) return dialog.Chosen();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

}  // namespace orvane
