// "Customize Palette": edits a copy of a custom gradient. OK hands the copy back through
// Gradient(); Cancel leaves the caller's gradient as it was, since it was never touched.
#pragma once

#include <QDialog>

#include "display/Gradient.h"

class QPushButton;
class QSpinBox;

namespace orvane {

class ColorButton;
class GradientBar;

class PaletteEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaletteEditorDialog(const CGradient& gradient, QWidget* parent = nullptr);

    // The edited gradient (the answer after OK).
    const CGradient& Gradient() const { return gradient_; }
    // The selected peg: kNoPeg, kStartPeg, kEndPeg or a user peg index.
    int Selection() const;
    void Select(int index);

    // "Load..." and "Save...": the file dialogs go through the process's UI requests, the
    // overwrite question with them. False when cancelled or when the file failed (the message
    // was shown).
    bool LoadPalette();
    bool SavePalette();

    GradientBar* Bar() const { return bar_; }

private:
    void AddNewPeg();
    void DeleteSelectedPeg();
    void SelectedColorChosen(ColorValue color);
    void SelectedPositionEdited(int position);
    // Shows the selected peg and the extra colours as the gradient has them now.
    void Refresh();

    CGradient gradient_;
    GradientBar* bar_ = nullptr;
    ColorButton* newColor_ = nullptr;
    QSpinBox* newPosition_ = nullptr;
    ColorButton* selectedColor_ = nullptr;
    QSpinBox* selectedPosition_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    ColorButton* invalidColor_ = nullptr;
    ColorButton* outOfRangeColor_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace orvane
