// The "Units" sheet: the "X/Y Units" page (intrinsic unit of the grid, display units of X and
// Y) and, for surfaces, the "Z Units" page (intrinsic and display unit of the heights). It works
// on copies of the transforms; the document takes them on OK.
#pragma once

#include <QDialog>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "core/Transform1D.h"
#include "core/Transform2D.h"
#include "shell/dialogs/UnitsModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace orvane {

class NumberEdit;

// One display row: the unit list, the name of a "custom" unit, and the scale (display units per
// intrinsic unit), which is typed only where the units do not determine it.
class DisplayUnitRow : public QObject {
    Q_OBJECT
public:
    DisplayUnitRow(UnitAxis axis, QWidget* parent);
    QComboBox* Units() const { return units_; }
    QLineEdit* CustomName() const { return name_; }
    NumberEdit* Scale() const { return scale_; }
    QLabel* PerLabel() const { return per_; }

    // Shows `unit` with `scale` over `intrinsic`.
    void Show(const std::string& intrinsic, const std::string& unit, double scale);
    // The unit chosen (the custom name for "custom").
    std::string Unit() const;
    // The scale typed or derived; nothing when the field holds no number.
    std::optional<double> ScaleValue() const;

private:
    void Chosen();

    UnitAxis axis_;
    std::string intrinsic_;
    double presetScale_ = 1.0;
    std::string presetUnit_;
    QComboBox* units_;
    QLineEdit* name_;
    NumberEdit* scale_;
    QLabel* per_;
};

// A page: the intrinsic unit list and its display rows ("X:" and "Y:", or "Z:").
class UnitsPage : public QWidget {
    Q_OBJECT
public:
    // Edits `lateral` (X/Y page) or `heights` (Z page); exactly one is given.
    UnitsPage(Transform2D* lateral, Transform1D* heights, QWidget* parent = nullptr);
    QComboBox* Intrinsic() const { return intrinsic_; }
    const std::vector<DisplayUnitRow*>& Rows() const { return rows_; }
    // The intrinsic unit chosen: after the question where one is asked; a refused change puts
    // the list back.
    void IntrinsicChosen(const QString& unit);
    // The rows into the edited transform; false (with the message shown and the focus on the
    // field) when a scale is not a number greater than 0 or a custom unit has no name.
    bool Apply();

private:
    void Refresh();

    Transform2D* lateral_;
    Transform1D* heights_;
    QComboBox* intrinsic_;
    std::vector<DisplayUnitRow*> rows_;
};

class UnitsSheet : public QDialog {
    Q_OBJECT
public:
    // `heights` null: the image sheet, X/Y page only.
    UnitsSheet(const Transform2D& lateral, const Transform1D* heights, QWidget* parent = nullptr);
    QTabWidget* Tabs() const { return tabs_; }
    UnitsPage* LateralPage() const { return lateralPage_; }
    UnitsPage* HeightPage() const { return heightPage_; }
    const Transform2D& Lateral() const { return lateral_; }
    const Transform1D& Heights() const { return heights_; }
    void accept() override;

private:
    Transform2D lateral_;
    Transform1D heights_;
    QTabWidget* tabs_;
    UnitsPage* lateralPage_;
    UnitsPage* heightPage_ = nullptr;
};

// Shows the sheet; on OK the copies come back in `lateral` and `heights` (when given).
bool AskUnits(Transform2D& lateral, Transform1D* heights, QWidget* parent = nullptr);

}  // namespace orvane
