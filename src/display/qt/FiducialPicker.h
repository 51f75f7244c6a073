// "Select Fiducial": the fiducial groups and points of a coordinate-data copy in a tree list
// (root "Fiducial Groups", its groups, their points "%s %d" with the shown X and Y), from which
// the user picks one point with OK or a double click.
#pragma once

#include <QDialog>

#include <optional>

#include "display/qt/OverlayDialogs.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace orvane {

class FiducialPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit FiducialPickerDialog(ICoordinateData& coordinates, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return tree_; }
    // Selects the row of point `point` of group `group` (both from 0); false when there is none.
    bool SelectPoint(int group, int point);
    // The selected point, or nothing when the selection is not a point row.
    std::optional<FiducialPick> Picked() const;

private:
    ICoordinateData& data_;
    QTreeWidget* tree_;
};

}  // namespace orvane
