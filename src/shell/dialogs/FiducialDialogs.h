// The fiducial editing dialogs: the tree list of groups and points (CFiducialGrid), its
// "Fiducial Properties" dialog, "Edit Fiducials" and "Select Fiducials" (scaling the coordinate
// system to a distance between two fiducials). Each works on the caller's copy; the caller
// takes the copy back only when the dialog ends with OK.
#pragma once

#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <string>

#include "shell/dialogs/FiducialGridModel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class NumberEdit;
class CCoordinateDataCtrl;
class SegmentOverlay;

// "Fiducial Properties" ("Group Properties" in group mode, without X and Y). In point mode the
// name is read-only and "Hide Group" disabled.
class FiducialPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    FiducialPropertiesDialog(const FiducialProperties& preset, const std::string& xUnits,
                             const std::string& yUnits, QWidget* parent = nullptr);
    FiducialProperties Answers() const;
    // X and Y that are not numbers keep the dialog open.
    void accept() override;

private:
    FiducialProperties preset_;
    QLineEdit* name_;
    QCheckBox* hide_;
    NumberEdit* x_;
    NumberEdit* y_;
};

// The tree list: root "Fiducial Groups", groups, points; columns "Fiducial Group", "X (%s)",
// "Y (%s)". Column widths are kept in the settings section "Fiducial Grid".
class CFiducialGrid : public QTreeWidget {
    Q_OBJECT
public:
    explicit CFiducialGrid(ICoordinateData& data, QWidget* parent = nullptr);
    ~CFiducialGrid() override;

    FiducialGridModel& Model() { return model_; }
    // The selected row in display order, -1 when none.
    int SelectedRow() const;
    void SelectRow(int row);
    // Fills the list anew from the data (headings included) and selects `row`.
    void Refill(int row = 0);

    // The buttons and menu commands. Each changes the data and refills the list.
    void AddRow();
    void EditRow();
    void DeleteRow();
    void MoveRowUp();
    void MoveRowDown();
    void CopyRow();
    void CutRow();
    void PasteRows();
    // "Merge...": asks for the file, reads it and merges its groups.
    void MergeFile();

signals:
    // The fiducials of the data changed.
    void fiducialsChanged();
    // The selection moved to `row` (display order).
    void rowSelected(int row);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::optional<FiducialProperties> AskProperties(const FiducialProperties& preset);
    void Changed(int row);

    FiducialGridModel model_;
};

// Buttons "Add...", "Delete", "Edit...", "Move Up", "Move Down" wired to a grid.
QWidget* MakeGridButtons(CFiducialGrid* grid, QWidget* parent, bool withMerge);

// "Edit Fiducials": the grid with "Add...", "Delete", "Edit...", "Move Up", "Move Down",
// "Merge...", OK and Cancel.
class CFiducialDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFiducialDialog(ICoordinateData& data, QWidget* parent = nullptr,
                             const QString& title = QStringLiteral("Edit Fiducials"));
    CFiducialGrid* Grid() const { return grid_; }

private:
    CFiducialGrid* grid_;
};

// Shows "Edit Fiducials" on `data` (the caller's copy); true on OK.
bool EditFiducials(ICoordinateData& data, QWidget* parent = nullptr);

// "Select Fiducials": the grid, a plot of the data (made by the caller) and the "Distance"
// group. Two selected points give their distance; "Set Distance" scales all six coefficients
// so that they lie the new distance apart, in the chosen unit.
class CSetIntrinScaleDlg : public QDialog {
    Q_OBJECT
public:
    // `plot` shows `data` (may be null) and draws the segment between the chosen points;
    // `refreshPlot` is called after the data changed.
    CSetIntrinScaleDlg(ICoordinateData& data, CCoordinateDataCtrl* plot,
                       std::function<void()> refreshPlot, QWidget* parent = nullptr);

    CFiducialGrid* Grid() const { return grid_; }
    QString DistanceText() const;
    NumberEdit* NewDistance() const { return newDistance_; }
    QComboBox* Units() const { return units_; }
    QPushButton* SetDistanceButton() const { return setDistance_; }
    // The selected pair (0, 1 or 2 points chosen).
    int SelectionCount() const { return count_; }

    // A point row became selected: it becomes A, then B; later ones push B to A.
    void PointSelected(int row);
    // A click on the plot at `client`: the shown fiducial point within 6 pixels of it (the
    // nearest) is selected in the grid as if its row had been chosen. False when none is near.
    bool PickOnPlot(QPointF client);
    // "Set Distance" with the field and unit as they stand.
    void SetDistance();
    // The unit list's factor and intrinsic unit for `unit`; false for an unknown name.
    bool UnitFactor(const std::string& unit, double& factor, std::string& intrinsic) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ResetSelection();
    void EnableDistance(bool on);

    ICoordinateData& data_;
    CCoordinateDataCtrl* plot_ = nullptr;
    Transform2D original_;
    std::string addedUnit_;
    CFiducialGrid* grid_;
    std::function<void()> refreshPlot_;
    SegmentOverlay* segment_ = nullptr;
    QLabel* distance_;
    NumberEdit* newDistance_;
    QComboBox* units_;
    QPushButton* setDistance_;
    QLabel* newDistanceLabel_;
    int count_ = 0;
    FiducialRow a_;
    FiducialRow b_;
};

// "Select Fiducials" for a surface or an image copy (the plot shows that copy); true on OK.
class Surface;
class Image;
bool SelectFiducialsForSurface(Surface& copy, QWidget* parent = nullptr);
bool SelectFiducialsForImage(Image& copy, QWidget* parent = nullptr);

// The sorted unit names of the distance and match lists.
QStringList DistanceUnitNames();

}  // namespace orvane
