// The line plot's properties sheet ("&Edit..."): "Plot Properties" with the pages
// "Preferences", "X-Axis", "Y-Axis" and "Statistics", OK and Cancel (no Apply).
//
// "Preferences": "Plot Title:" (several lines), "Legend:" with the legend's text (several lines)
// and under "Appearance" the boxes "3D Effects", "Grid", "Points", "Lines", "Error Bars" and
// "Overlay". "Error Bars" is enabled only when both error curves exist, "Overlay" and "Legend:"
// only when an overlay exists, the legend's text only while "Overlay" and "Legend:" are both
// set. The axis pages: "Limits" ("Maximum:" above "Minimum:"), "Autoscale" (shown set when the
// window is the X data range or the Y auto range; set, it greys the limits), "Label:" and "Log".
// The statistics page shows the valid values' statistics with "Total Number of Points:" n.
//
// OK checks the numbers (a limit that is not a number keeps the sheet open on it), then applies
// the sheet (LinePlotModel::ApplySheet); the caller repaints. Cancel changes nothing.
#pragma once

#include <QDialog>

#include "display/LinePlotModel.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace orvane {

class NumberEdit;

class LinePlotPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit LinePlotPropertiesDialog(LinePlotModel& plot, QWidget* parent = nullptr);

    void accept() override;

    // The sheet's values as OK would apply them (the limits not yet checked as numbers: one
    // that is not a number is given as the value shown when the sheet opened).
    LinePlotSheet Values() const;
    QTabWidget* Pages() const { return tabs_; }
    QPlainTextEdit* TitleEdit() const { return title_; }
    QPlainTextEdit* LegendEdit() const { return legendText_; }

private:
    struct AxisPage {
        NumberEdit* high = nullptr;
        NumberEdit* low = nullptr;
        QCheckBox* autoscale = nullptr;
        QLineEdit* label = nullptr;
        QCheckBox* log = nullptr;
        double shownLow = 0.0, shownHigh = 0.0;
    };

    void BuildPreferences();
    AxisPage BuildAxisPage(const QString& name, const LinePlotAxisSheet& axis);
    void BuildStatistics();
    void UpdateEnabling();
    NumberEdit* FirstBadNumber() const;

    LinePlotModel& plot_;
    LinePlotSheet shown_;  // what the sheet showed when it opened
    QTabWidget* tabs_ = nullptr;
    QPlainTextEdit* title_ = nullptr;
    QCheckBox* legend_ = nullptr;
    QPlainTextEdit* legendText_ = nullptr;
    QCheckBox* effects3d_ = nullptr;
    QCheckBox* grid_ = nullptr;
    QCheckBox* points_ = nullptr;
    QCheckBox* lines_ = nullptr;
    QCheckBox* errorBars_ = nullptr;
    QCheckBox* overlay_ = nullptr;
    AxisPage x_, y_;
};

// Shows the sheet modally; true when OK applied it (the caller repaints).
bool EditLinePlotProperties(LinePlotModel& plot, QWidget* parent = nullptr);

}  // namespace orvane
