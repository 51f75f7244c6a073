// The "Customize Palette" dialog around the gradient bar.
#include "display/qt/PaletteEditorDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/UiRequests.h"
#include "display/PaletteFile.h"
#include "display/qt/ColorButton.h"
#include "display/qt/GradientBar.h"

namespace orvane {
namespace {

// Every position box is limited to 0 … range. It emits valueChanged only when the entry is
// committed (Enter, focus loss or the arrows), so a half-typed number never reaches the gradient.
QSpinBox* PositionBox(int32_t range, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    // Positions beyond the range would lie outside the gradient: the box offers 0 … range only.
    box->setRange(0, range);
    // The peg moves when the number is complete, not at every digit typed.
    box->setKeyboardTracking(false);
    return box;
}

}  // namespace

// All edits go to the member copy gradient_. The caller's gradient is only read here to make that
// copy.
PaletteEditorDialog::PaletteEditorDialog(const CGradient& gradient, QWidget* parent)
    : QDialog(parent), gradient_(gradient) {
    setWindowTitle("Customize Palette");

    // The bar is made first because the panel, the connections and the closing Refresh all read
    // bar_.
    bar_ = new GradientBar(gradient_, this);

    auto* addGroup = new QGroupBox("Add A New Peg", this);
    newColor_ = new ColorButton(kRed, addGroup);
    newPosition_ = PositionBox(gradient_.Range(), addGroup);
    // The proposed position of a new peg is the middle of the range, e.g. a range of 255 proposes
    // 127.
    newPosition_->setValue(gradient_.Range() / 2);
    auto* addButton = new QPushButton("<= Add", addGroup);
    auto* addLayout = new QFormLayout(addGroup);
    addLayout->addRow("Color:", newColor_);
    addLayout->addRow("Position:", newPosition_);
    addLayout->addRow(addButton);

    auto* selectedGroup = new QGroupBox("Selected Peg", this);
    selectedColor_ = new ColorButton(kBlack, selectedGroup);
    selectedPosition_ = PositionBox(gradient_.Range(), selectedGroup);
    deleteButton_ = new QPushButton("Delete", selectedGroup);
    auto* selectedLayout = new QFormLayout(selectedGroup);
    selectedLayout->addRow("Color:", selectedColor_);
    selectedLayout->addRow("Position:", selectedPosition_);
    selectedLayout->addRow(deleteButton_);

    auto* extraGroup = new QGroupBox("Extra Colors", this);
    // The two extra colours start from the gradient's own background and out-of-range colours.
    invalidColor_ = new ColorButton(gradient_.BackgroundColor(), extraGroup);
    outOfRangeColor_ = new ColorButton(gradient_.OutOfRangeColor(), extraGroup);
    auto* extraLayout = new QFormLayout(extraGroup);
    extraLayout->addRow("Invalid Data", invalidColor_);
    extraLayout->addRow("Out Of Range", outOfRangeColor_);

    auto* loadButton = new QPushButton("Load...", this);
    auto* saveButton = new QPushButton("Save...", this);
    // Enter in a position box finishes that number; it must not close the dialog.
    for (QPushButton* b : {addButton, deleteButton_, loadButton, saveButton})
        b->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(loadButton);
    fileRow->addWidget(saveButton);

    auto* side = new QVBoxLayout;
    side->addWidget(addGroup);
    side->addWidget(selectedGroup);
    side->addWidget(extraGroup);
    side->addLayout(fileRow);
    side->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(bar_);
    body->addLayout(side, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(addButton, &QPushButton::clicked, this, &PaletteEditorDialog::AddNewPeg);
    connect(deleteButton_, &QPushButton::clicked, this, &PaletteEditorDialog::DeleteSelectedPeg);
    connect(loadButton, &QPushButton::clicked, this, &PaletteEditorDialog::LoadPalette);
    connect(saveButton, &QPushButton::clicked, this, &PaletteEditorDialog::SavePalette);
    connect(selectedColor_, &ColorButton::colorChosen, this,
            &PaletteEditorDialog::SelectedColorChosen);
    // setValue inside Refresh also emits valueChanged. SelectedPositionEdited tells those echoes
    // from user edits by refreshing_.
    connect(selectedPosition_, &QSpinBox::valueChanged, this,
            &PaletteEditorDialog::SelectedPositionEdited);
    // The extra colours are the special pegs kBackgroundPeg and kOutOfRangePeg, updated with
    // position 0 and the chosen colour.
    connect(invalidColor_, &ColorButton::colorChosen, this,
            [this](ColorValue c) { gradient_.UpdatePeg(kBackgroundPeg, c, 0); });
    connect(outOfRangeColor_, &ColorButton::colorChosen, this,
            [this](ColorValue c) { gradient_.UpdatePeg(kOutOfRangePeg, c, 0); });
    // A selection change and a change made on the bar itself both re-sync the side panel with
    // gradient_.
    connect(bar_, &GradientBar::selectionChanged, this, &PaletteEditorDialog::Refresh);
    connect(bar_, &GradientBar::gradientChanged, this, &PaletteEditorDialog::Refresh);
    // This fills the side panel before the dialog is first shown.
    Refresh();
}

int PaletteEditorDialog::Selection() const {
    return bar_->Selection();
}

void PaletteEditorDialog::Select(int index) {
    bar_->SetSelection(index);
}

// AddPeg returns the index the new peg got. The selection passes through kNoPeg before landing
// there, so the step to that index is a change even when it equals the previous selection.
void PaletteEditorDialog::AddNewPeg() {
    const int index = gradient_.AddPeg(newColor_->Color(), newPosition_->value());
    bar_->SetSelection(kNoPeg);
    bar_->SetSelection(index);
    bar_->update();
}

// The bar holds the selection, so deleting is left to it.
void PaletteEditorDialog::DeleteSelectedPeg() {
    bar_->DeleteSelected();
}

// Only the colour changes; the peg keeps its current position. Start and end pegs take colours
// too, since only kNoPeg is refused. The selection is re-set from the index UpdatePeg returns.
void PaletteEditorDialog::SelectedColorChosen(ColorValue color) {
    const int selection = bar_->Selection();
    if (selection == kNoPeg) return;
    const int index = gradient_.UpdatePeg(selection, color, gradient_.PegAt(selection).position);
    bar_->SetSelection(index);
    bar_->update();
}

// Negative selections (no peg, start or end) have no editable position, and an unchanged position
// does nothing. Blocking the bar's signals keeps SetSelection from emitting selectionChanged and
// running Refresh again.
void PaletteEditorDialog::SelectedPositionEdited(int position) {
    const int selection = bar_->Selection();
    if (refreshing_ || selection < 0) return;
    const CPeg peg = gradient_.PegAt(selection);
    if (peg.position == position) return;
    // The index may change with the re-sorting; the selection follows the peg.
    const int index = gradient_.UpdatePeg(selection, peg.color, position);
    bar_->blockSignals(true);
    bar_->SetSelection(index);
    bar_->blockSignals(false);
    bar_->update();
}

// refreshing_ marks the setValue calls below as echoes for SelectedPositionEdited. Colour editing
// is on for any selected peg; position and Delete are on for user pegs only. Start and end show 0
// and Range(); with kNoPeg the boxes keep their last values but are disabled.
void PaletteEditorDialog::Refresh() {
    refreshing_ = true;
    const int selection = bar_->Selection();
    const bool userPeg = selection >= 0;
    selectedColor_->setEnabled(selection != kNoPeg);
    selectedPosition_->setEnabled(userPeg);
    deleteButton_->setEnabled(userPeg);
    if (selection != kNoPeg) selectedColor_->SetColor(gradient_.PegAt(selection).color);
    if (userPeg)
        selectedPosition_->setValue(gradient_.PegAt(selection).position);
    else if (selection == kStartPeg)
        selectedPosition_->setValue(0);
    else if (selection == kEndPeg)
        selectedPosition_->setValue(gradient_.Range());
    invalidColor_->SetColor(gradient_.BackgroundColor());
    outOfRangeColor_->SetColor(gradient_.OutOfRangeColor());
    refreshing_ = false;
}

// Only the first chosen name is used; an empty list or an empty name counts as cancelled. After a
// load the old peg indices may not exist, so the selection is cleared and the panel refreshed.
bool PaletteEditorDialog::LoadPalette() {
    OpenFileRequest request;
    request.filter = kPaletteFileFilter;
    const std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(request);
    if (paths.empty() || paths.front().empty()) return false;
    if (!LoadPaletteFile(paths.front(), gradient_)) return false;
    bar_->SetSelection(kNoPeg);
    Refresh();
    bar_->update();
    return true;
}

// The proposed name is kPaletteFileDefaultName with the ".fcp" extension. The result is that of
// SavePaletteFile.
bool PaletteEditorDialog::SavePalette() {
    SaveFileRequest request;
    request.filter = kPaletteFileFilter;
    request.proposedName = kPaletteFileDefaultName;
    request.defaultExtension = ".fcp";
    const std::optional<std::string> path = CurrentUiRequests().SaveFileName(request);
    if (!path || path->empty()) return false;
    return SavePaletteFile(*path, gradient_);
}

}  // namespace orvane
