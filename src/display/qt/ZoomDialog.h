// The zoom dialog: "500%", "200%", "100% (Autoscale)", "75%", "50%", "25%" or "Custom:" with
// a percentage. The dialog only answers; the plot model zooms (CoordinatePlotModel::ZoomToLevel,
// or ZoomAutoscale for "100% (Autoscale)").
#pragma once

#include <QDialog>

#include <optional>

class QDoubleSpinBox;
class QRadioButton;

namespace orvane {

struct ZoomChoice {
    bool autoscale = false;  // "100% (Autoscale)": the full extent
    double level = 100.0;    // the zoom level in percent otherwise
};

class ZoomDialog : public QDialog {
    Q_OBJECT
public:
    // Preselects the entry of the current level, or "Custom:" with it.
    explicit ZoomDialog(double currentLevel, QWidget* parent = nullptr);

    ZoomChoice Choice() const;

    // The levels of the fixed entries, top to bottom (100 is the autoscale entry).
    static constexpr double kLevels[] = {500, 200, 100, 75, 50, 25};

private:
    QRadioButton* fixed_[6] = {};
    QRadioButton* custom_ = nullptr;
    QDoubleSpinBox* percent_ = nullptr;
};

// Asks for a zoom level; nothing on Cancel.
std::optional<ZoomChoice> AskZoomLevel(double currentLevel, QWidget* parent = nullptr);

}  // namespace orvane
