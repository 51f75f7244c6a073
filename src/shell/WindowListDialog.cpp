// The "Windows" dialog.
#include "shell/WindowListDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/DocumentArea.h"

namespace orvane {

// ExtendedSelection lets Save and Close work on several windows at once; Activate is only enabled
// for exactly one.
CWindowListDialog::CWindowListDialog(IWindowList& windows, QWidget* parent)
    : QDialog(parent), windows_(windows) {
    setWindowTitle(tr("Windows"));
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setMinimumSize(360, 220);
    activate_ = new QPushButton(tr("&Activate"), this);
    save_ = new QPushButton(tr("&Save"), this);
    close_ = new QPushButton(tr("&Close Window(s)"), this);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {activate_, save_, close_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    connect(activate_, &QPushButton::clicked, this, [this] {
        ActivateSelected();
        accept();
    });
    connect(save_, &QPushButton::clicked, this, &CWindowListDialog::SaveSelected);
    connect(close_, &QPushButton::clicked, this, &CWindowListDialog::CloseSelected);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CWindowListDialog::UpdateButtons);
    // A double-click makes its row the selection before this runs, so ActivateSelected finds
    // exactly that window.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        ActivateSelected();
        accept();
    });
    Fill();
}

// The list and frames_ are rebuilt together so row i stands for frames_[i]; the active window's
// row is made current.
void CWindowListDialog::Fill() {
    list_->clear();
    frames_.clear();
    CChildFrame* active = windows_.ActiveWindow();
    for (CChildFrame* f : windows_.Windows()) {
        list_->addItem(f->Title());
        frames_.emplace_back(f);
        if (f == active) list_->setCurrentRow(list_->count() - 1);
    }
    UpdateButtons();
}

std::vector<CChildFrame*> CWindowListDialog::Selected() const {
    std::vector<CChildFrame*> selected;
    // Only selected rows whose frame entry is still non-null count.
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected() && frames_[static_cast<size_t>(row)])
            selected.push_back(frames_[static_cast<size_t>(row)]);
    return selected;
}

void CWindowListDialog::UpdateButtons() {
    const size_t count = Selected().size();
    activate_->setEnabled(count == 1);
    save_->setEnabled(count > 0);
    close_->setEnabled(count > 0);
}

void CWindowListDialog::ActivateSelected() {
    const std::vector<CChildFrame*> selected = Selected();
    if (selected.size() == 1) windows_.ActivateWindow(selected.front());
}

void CWindowListDialog::SaveSelected() {
    for (CChildFrame* f : Selected()) windows_.SaveWindow(f);
    // Refilled so that the rows show the windows as they are after saving.
    Fill();
}

void CWindowListDialog::CloseSelected() {
    std::vector<QPointer<CChildFrame>> selected;
    // Guarded pointers are taken first, as closing one window may destroy others; a frame already
    // gone is skipped, and the first CloseWindow that returns false stops the rest.
    for (CChildFrame* f : Selected()) selected.emplace_back(f);
    for (auto& f : selected)
        if (f && !windows_.CloseWindow(f)) break;
    Fill();
}

}  // namespace orvane
