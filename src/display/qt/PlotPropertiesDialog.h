// The properties sheet of the 2D plots ("&Edit..."): "Surface Plot Properties",
// "Image Plot Properties" or "Plot Properties" (grid plot), with the pages Preferences,
// X-Axis and Y-Axis (zoomable plots and grids), Z-Axis (surfaces and grids) and Statistics
// (surfaces and grids).
//
// The sheet shows the plot's current values. OK checks the numbers (a limit that is not a
// number keeps the sheet open on it), then applies them to the plot model: the current
// properties become the previous ones, set "Autoscale" boxes give the full extent or data
// range, limits entered the wrong way round are swapped, "Statistics" is taken only while
// "Title Bar" is set, the gradient of "Customize..." only when the palette is "Custom", and the
// number formats are updated. The caller rebuilds and repaints. Cancel changes nothing.
//
// The surface plot's Z-Axis page has the robust range (SurfacePlotModel::robustRange) under
// "Autoscale": with "Autoscale" set, OK gives the limits of the range chosen.
#pragma once

#include <QDialog>

#include "display/FalseColor.h"
#include "display/Plot2DModel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace orvane {

class NumberEdit;
class PalettePreviewStrip;

// The text of the Z-Axis page's robust-range box.
inline constexpr char kRobustRangeBoxText[] = "Robust Range (0.1 % to 99.9 %)";

class PlotPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PlotPropertiesDialog(SurfacePlotModel& plot, QWidget* parent = nullptr);
    explicit PlotPropertiesDialog(ImagePlotModel& plot, QWidget* parent = nullptr);
    explicit PlotPropertiesDialog(ArrayPlotModel& plot, QWidget* parent = nullptr);

    void accept() override;

    // The gradient "Customize..." works on; taken over on OK only with the palette "Custom".
    const CGradient& CustomGradient() const { return working_.Gradient(); }
    // "Customize...": "Customize Palette" on the working gradient; OK there keeps its answer.
    void CustomizePalette();
    // The palette preview strip of the Z-Axis page (nullptr without that page).
    const PalettePreviewStrip* PreviewStrip() const { return preview_; }
    // The robust-range box of a surface plot's Z-Axis page (nullptr for other plots).
    QCheckBox* RobustRangeBox() const { return robust_; }
    QTabWidget* Pages() const { return tabs_; }

private:
    enum class Kind { Surface, Image, Array };
    struct AxisPage {
        NumberEdit* low = nullptr;
        NumberEdit* high = nullptr;
        QCheckBox* autoscale = nullptr;
        QLineEdit* label = nullptr;
        QWidget* page = nullptr;
    };

    PlotPropertiesDialog(Kind kind, DataPlotModel& plot, QWidget* parent);
    void BuildPreferences(int rows, int cols);
    AxisPage BuildAxisPage(const QString& name, double low, double high, bool autoscale,
                           const std::string& label);
    void BuildPaletteControls(AxisPage& page, PaletteMode mode, const CFalseColor& falseColor,
                              bool confidence);
    void BuildStatistics(const StatisticsPageTexts& texts);
    void BuildRobustRange(const SurfacePlotModel& plot);
    // The first limit field (of a page without "Autoscale") that does not hold a number.
    NumberEdit* FirstBadNumber() const;
    void Apply();
    PaletteMode SelectedPalette() const;
    void PaletteChosen();

    Kind kind_;
    DataPlotModel& plot_;
    QTabWidget* tabs_ = nullptr;

    QSpinBox* resolution_ = nullptr;
    QCheckBox* fiducials_ = nullptr;
    QCheckBox* labels_ = nullptr;
    QCheckBox* numbers_ = nullptr;
    QCheckBox* hidden_ = nullptr;
    QCheckBox* coordinateAxes_ = nullptr;
    QCheckBox* rulers_ = nullptr;
    QCheckBox* effects3d_ = nullptr;
    QCheckBox* notes_ = nullptr;
    QCheckBox* titleBar_ = nullptr;
    QCheckBox* titleStats_ = nullptr;
    QLineEdit* title_ = nullptr;

    AxisPage x_, y_, z_;
    QComboBox* palette_ = nullptr;
    PalettePreviewStrip* preview_ = nullptr;
    QPushButton* customize_ = nullptr;
    QCheckBox* confidence_ = nullptr;
    QCheckBox* robust_ = nullptr;
    CFalseColor working_;
};

// Shows the sheet of a plot modally; true when OK applied it (the caller rebuilds).
bool EditPlotProperties(SurfacePlotModel& plot, QWidget* parent = nullptr);
bool EditPlotProperties(ImagePlotModel& plot, QWidget* parent = nullptr);
bool EditPlotProperties(ArrayPlotModel& plot, QWidget* parent = nullptr);

}  // namespace orvane
