// What the overlay dialogs share: the dialog that works on a copy of the data's coordinate data
// and refuses numbers outside their ranges, and the X and Y fields of a point with the
// "Fiducial" button that fills them from a picked fiducial.
#pragma once

#include <QDialog>
#include <QGroupBox>

#include <string>
#include <vector>

#include "core/CoordinateData.h"
#include "core/XYPoint.h"

class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace orvane {

class NumberEdit;

class OverlayDialog : public QDialog {
    Q_OBJECT
public:
    // Takes a copy of the groups, labels and transforms of `coordinates`.
    OverlayDialog(ICoordinateData& coordinates, const QString& title, QWidget* parent);

    // The copy the dialog and its fiducial picker work on.
    CCoordinateData& Copy() { return copy_; }
    const Transform2D& Transform() const { return copy_.Transform(); }
    // Gives the copy back to the data (on OK).
    void WriteBack();

    // A number field showing `value`. OK refuses a text that is not a number ("Please enter a
    // number."), a value outside lowest … highest ("Please enter a number between %g and %g.")
    // and, for `whole` fields, anything but a whole number in the range ("Please enter an
    // integer between %.0f and %.0f.").
    NumberEdit* AddNumber(QWidget* parent, double value, double lowest = -1e308,
                          double highest = 1e308, bool whole = false);
    // The value of a field made by AddNumber (after accept: in range).
    static double ValueOf(const NumberEdit* field);

    // OK refuses the first field whose text is not a number in its range, with its focus on it.
    void accept() override;

protected:
    // The OK and Cancel buttons (OK alone for `okOnly`), wired to accept and reject.
    QDialogButtonBox* AddButtons(bool okOnly = false);

private:
    struct Range {
        NumberEdit* field;
        double lowest;
        double highest;
        bool whole;
    };

    ICoordinateData& data_;
    CCoordinateData copy_;
    std::vector<Range> ranges_;
};

// A group of X and Y fields (shown units) with their unit labels, and the "Fiducial" button
// with the label of the picked fiducial ("%s %i"). A pick fills both fields and names the
// fiducial; no pick empties the label, as does a change of X or Y once the field is left.
class PointGroup : public QGroupBox {
    Q_OBJECT
public:
    PointGroup(const QString& title, OverlayDialog& dialog, XYPoint shown);

    XYPoint Value() const;
    NumberEdit* X() const { return x_; }
    NumberEdit* Y() const { return y_; }
    QPushButton* FiducialButton() const { return fiducial_; }
    QLabel* FiducialLabel() const { return label_; }
    QGridLayout* Grid() const { return grid_; }

    // "Fiducial": opens "Select Fiducial" on the dialog's copy.
    void PickFiducial();

private:
    OverlayDialog& dialog_;
    NumberEdit* x_;
    NumberEdit* y_;
    QPushButton* fiducial_;
    QLabel* label_;
    QGridLayout* grid_;
    bool edited_ = false;
};

// A label for a form row whose buddy is `field`.
QLabel* FieldLabel(const QString& text, QWidget* field, QWidget* parent);
// A unit label ("mm", "deg").
QLabel* UnitLabel(const std::string& units, QWidget* parent);

}  // namespace orvane
