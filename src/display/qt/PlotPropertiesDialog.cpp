// The properties sheet of the surface, image and grid plots.
#include "display/qt/PlotPropertiesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

#include "display/qt/NumberEdit.h"
#include "display/qt/PaletteEditorDialog.h"
#include "display/qt/PalettePreviewStrip.h"
#include "display/qt/QtConvert.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// Also the gap between the two columns of the Include group.
constexpr int kIndent = 20;  // sub-options sit under the option they belong to

// Surface is tested first, so a surface sheet never gets the image title; the grid plot gets the
// plain title.
const char* SheetTitle(bool surface, bool image) {
    if (surface) return "Surface Plot Properties";
    if (image) return "Image Plot Properties";
    return "Plot Properties";
}

// A number the user sees but cannot edit; ClickFocus keeps the field out of the Tab order.
QLineEdit* ReadOnlyNumber(int value, QWidget* parent) {
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

// The new row always goes after everything already in the column, including a closing stretch;
// BuildRobustRange relies on that to find and move it.
void AddIndented(QVBoxLayout* column, QWidget* widget) {
    auto* row = new QHBoxLayout;
    row->addSpacing(kIndent);
    row->addWidget(widget);
    column->addLayout(row);
}

// The Z limits an axis page shows: equal (or unusable) limits stand for the data range, as in
// a rebuild; "Autoscale" is shown set when the limits are the data range.
struct ShownLimits {
    double low = 0.0, high = 0.0;
    bool autoscale = false;
};
// For example, zMin = zMax = 3 with data from 2 to 8 shows 2 to 8 with Autoscale set, and a NaN
// limit does the same; zMin 1 and zMax 5 with the same data shows 1 to 5 with Autoscale clear.
ShownLimits ZLimitsShown(double zMin, double zMax, double dataMin, double dataMax) {
    ShownLimits shown{zMin, zMax, false};
    if (zMin == zMax || !std::isfinite(zMin) || !std::isfinite(zMax)) {
        shown.low = dataMin;
        shown.high = dataMax;
    }
    // Both pairs pass through OrderLimits before they are compared, so the two sides are checked
    // in the same form.
    OrderLimits(shown.low, shown.high);
    OrderLimits(dataMin, dataMax);
    // Exact equality: limits that differ from the data range in any digit show Autoscale clear.
    shown.autoscale = shown.low == dataMin && shown.high == dataMax;
    return shown;
}

}  // namespace

// Builds the empty sheet: the tab widget and OK/Cancel. The kind-specific constructors then add
// the pages. OK goes through the overridden accept(), which checks the limits; Cancel rejects
// straight away.
PlotPropertiesDialog::PlotPropertiesDialog(Kind kind, DataPlotModel& plot, QWidget* parent)
    : QDialog(parent), kind_(kind), plot_(plot) {
    setWindowTitle(SheetTitle(kind == Kind::Surface, kind == Kind::Image));
    tabs_ = new QTabWidget(this);
    // Every page's name stays in view: the sheet is as wide as its tabs need.
    tabs_->setUsesScrollButtons(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PlotPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

// The build order gives the tab order Preferences, X-Axis, Y-Axis, Z-Axis, Statistics.
// BuildRobustRange and BuildPaletteControls insert into the Z-Axis page, so z_ must be built
// before they run.
PlotPropertiesDialog::PlotPropertiesDialog(SurfacePlotModel& plot, QWidget* parent)
    : PlotPropertiesDialog(Kind::Surface, plot, parent) {
    const Surface* surface = plot.GetSurface();
    // Without a surface the sheet shows 0 rows and 0 columns.
    BuildPreferences(surface ? surface->Rows() : 0, surface ? surface->Cols() : 0);
    // When the plot is not zoomable, x_ and y_ keep a null page, and FirstBadNumber and Apply skip
    // them.
    if (plot.zoomable) {
        const DisplayWindow w = plot.RenderWindow();
        // Autoscale is shown set only when the rendered window equals the full extent exactly.
        x_ = BuildAxisPage("X-Axis", w.xMin, w.xMax,
                           w.xMin == plot.extent.xMin && w.xMax == plot.extent.xMax, plot.xUnit);
        y_ = BuildAxisPage("Y-Axis", w.yMin, w.yMax,
                           w.yMin == plot.extent.yMin && w.yMax == plot.extent.yMax, plot.yUnit);
    }
    const ShownLimits z =
        ZLimitsShown(plot.zMin, plot.zMax, plot.AutoscaleMin(), plot.AutoscaleMax());
    z_ = BuildAxisPage("Z-Axis", z.low, z.high, z.autoscale, plot.zUnit);
    BuildRobustRange(plot);
    BuildPaletteControls(z_, plot.paletteMode, plot.falseColor, plot.drawColorBarStats);
    BuildStatistics(plot.StatisticsPageText());
}

void PlotPropertiesDialog::BuildRobustRange(const SurfacePlotModel& plot) {
    // The static_cast holds because BuildAxisPage gives every page a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(z_.page->layout());
    robust_ = new QCheckBox(kRobustRangeBoxText, z_.page);
    robust_->setToolTip(
        "Autoscale from the 0.1st to the 99.9th percentile of the heights; "
        "heights beyond the limits take the end colours");
    robust_->setChecked(plot.robustRange);
    AddIndented(layout, robust_);
    // AddIndented put the row last, after the closing stretch. It is taken back out and reinserted
    // just below the Autoscale box.
    layout->insertItem(layout->indexOf(z_.autoscale) + 1, layout->takeAt(layout->count() - 1));
    // While "Autoscale" is set, the limits shown are the range the choice gives.
    const double full[2] = {plot.dataMin, plot.dataMax};
    // Both pairs are copied into the lambda, so the toggle shows the ranges as they were when the
    // sheet opened. For example, data from −3 to 7 and a robust range from −2.5 to 6.8: checking
    // the box with Autoscale set shows −2.5 and 6.8.
    const double robust[2] = {plot.robustMin, plot.robustMax};
    connect(robust_, &QCheckBox::toggled, this, [this, full, robust](bool on) {
        // With Autoscale clear, the limits the user typed are left alone.
        if (!z_.autoscale->isChecked()) return;
        z_.low->SetValue(on ? robust[0] : full[0]);
        z_.high->SetValue(on ? robust[1] : full[1]);
    });
}

// An image sheet has only Preferences and the optional X and Y pages. z_.page, palette_, preview_,
// robust_ and the other Z controls stay null.
PlotPropertiesDialog::PlotPropertiesDialog(ImagePlotModel& plot, QWidget* parent)
    : PlotPropertiesDialog(Kind::Image, plot, parent) {
    const Image* image = plot.GetImage();
    const GridSize size = image ? image->GetSize() : GridSize{};
    // Rows come from the image height and columns from its width.
    BuildPreferences(size.height, size.width);
    if (plot.zoomable) {
        const DisplayWindow w = plot.RenderWindow();
        x_ = BuildAxisPage("X-Axis", w.xMin, w.xMax,
                           w.xMin == plot.extent.xMin && w.xMax == plot.extent.xMax, plot.xUnit);
        y_ = BuildAxisPage("Y-Axis", w.yMin, w.yMax,
                           w.yMin == plot.extent.yMin && w.yMax == plot.extent.yMax, plot.yUnit);
    }
}

// A grid always has X and Y pages. Its Autoscale boxes compare the resolved window with
// plot.range, not with an extent.
PlotPropertiesDialog::PlotPropertiesDialog(ArrayPlotModel& plot, QWidget* parent)
    : PlotPropertiesDialog(Kind::Array, plot, parent) {
    BuildPreferences(plot.Rows(), plot.Cols());
    const DisplayWindow w = ResolveWindow(plot.window, plot.range);
    x_ = BuildAxisPage("X-Axis", w.xMin, w.xMax,
                       w.xMin == plot.range.xMin && w.xMax == plot.range.xMax, plot.xUnit);
    y_ = BuildAxisPage("Y-Axis", w.yMin, w.yMax,
                       w.yMin == plot.range.yMin && w.yMax == plot.range.yMax, plot.yUnit);
    Stats& stats = plot.GetStats();
    const ShownLimits z = ZLimitsShown(plot.zMin, plot.zMax, stats.min, stats.max);
    z_ = BuildAxisPage("Z-Axis", z.low, z.high, z.autoscale, plot.zUnit);
    BuildPaletteControls(z_, plot.paletteMode, plot.falseColor, plot.drawColorBarStats);
    // The grid's values are shown as they are: no unit conversion, the Z label as the unit.
    Transform1D units;
    units.interpUnits = plot.zUnit;
    // Without data, the Statistics page shows the empty texts of a default StatisticsPageTexts.
    BuildStatistics(plot.HasData() ? StatisticsPage(stats, plot.Rows(), plot.Cols(), units)
                                   : StatisticsPageTexts{});
}

void PlotPropertiesDialog::BuildPreferences(int rows, int cols) {
    auto* page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(page);

    auto* resolution = new QGroupBox("Plot Resolution", page);
    auto* resolutionLayout = new QFormLayout(resolution);
    resolutionLayout->addRow("Rows", ReadOnlyNumber(rows, resolution));
    resolutionLayout->addRow("Columns", ReadOnlyNumber(cols, resolution));
    layout->addWidget(resolution);

    // Created before the branch because both layouts show it. For coordinate plots it is moved
    // into the Include group's right column.
    effects3d_ = new QCheckBox("3D Effects", page);
    effects3d_->setChecked(plot_.draw3d);

    // A grid's Preferences page holds only the resolution group, the 3D box and the title.
    if (kind_ == Kind::Array) {
        layout->addWidget(effects3d_);
    } else {
        // The cast assumes that every non-grid model handed to this sheet is a
        // CoordinatePlotModel.
        auto& coord = static_cast<CoordinatePlotModel&>(plot_);
        resolution_ = new QSpinBox(resolution);
        // QSpinBox clamps a stored resolution outside 1..kMaxRenderResolution to the nearest end.
        resolution_->setRange(1, static_cast<int>(kMaxRenderResolution));
        resolution_->setValue(static_cast<int>(coord.resolution));
        resolutionLayout->addRow("Render Resolution:", resolution_);

        auto* include = new QGroupBox("Include", page);
        auto check = [include](const char* text, bool on) {
            auto* box = new QCheckBox(text, include);
            box->setChecked(on);
            return box;
        };
        fiducials_ = check("Fiducials", coord.showFiducials);
        labels_ = check("Labels", coord.labelFiducials);
        numbers_ = check("Numbers", coord.numberFiducials);
        hidden_ = check("Hidden", coord.showHiddenFiducials);
        coordinateAxes_ = check("Coordinate Axes", coord.displayCoords);
        rulers_ = check("Coordinate Rulers", coord.drawRulers);
        notes_ = check("Notes", coord.drawNotes);
        titleBar_ = check("Title Bar", coord.drawTitle);
        effects3d_->setParent(include);

        auto* left = new QVBoxLayout;
        left->addWidget(fiducials_);
        AddIndented(left, labels_);
        AddIndented(left, numbers_);
        AddIndented(left, hidden_);
        left->addStretch(1);
        auto* right = new QVBoxLayout;
        right->addWidget(coordinateAxes_);
        right->addWidget(rulers_);
        right->addWidget(effects3d_);
        right->addWidget(notes_);
        right->addWidget(titleBar_);
        // Only surface plots have the title-statistics box.
        if (kind_ == Kind::Surface) {
            const auto& surface = static_cast<SurfacePlotModel&>(plot_);
            titleStats_ = check("Statistics", surface.drawTitleStats);
            AddIndented(right, titleStats_);
            // The caption is drawn beside the title: without a title bar the box says nothing.
            titleStats_->setEnabled(titleBar_->isChecked());
            // Apply also reads this box only while Title Bar is set, so a greyed box never changes
            // the plot.
            connect(titleBar_, &QCheckBox::toggled, titleStats_, &QWidget::setEnabled);
        }
        right->addStretch(1);
        auto* columns = new QHBoxLayout(include);
        columns->addLayout(left);
        columns->addSpacing(kIndent);
        columns->addLayout(right);
        layout->addWidget(include);
    }

    title_ = new QLineEdit(ToQString(plot_.title), page);
    auto* titleRow = new QFormLayout;
    titleRow->addRow("Plot Title:", title_);
    layout->addLayout(titleRow);
    layout->addStretch(1);
    tabs_->addTab(page, "Preferences");
}

// Lays out the page as Limits group, Autoscale box, label row and a closing stretch.
// BuildPaletteControls and BuildRobustRange rely on the stretch being last and on the Autoscale
// box being in the page's own layout.
PlotPropertiesDialog::AxisPage PlotPropertiesDialog::BuildAxisPage(const QString& name, double low,
                                                                   double high, bool autoscale,
                                                                   const std::string& label) {
    AxisPage axis;
    axis.page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(axis.page);

    auto* limits = new QGroupBox("Limits", axis.page);
    axis.low = new NumberEdit(limits);
    axis.high = new NumberEdit(limits);
    axis.low->SetValue(low);
    axis.high->SetValue(high);
    auto* limitsLayout = new QFormLayout(limits);
    limitsLayout->addRow("Minimum:", axis.low);
    limitsLayout->addRow("Maximum:", axis.high);
    layout->addWidget(limits);

    axis.autoscale = new QCheckBox("Autoscale", axis.page);
    axis.autoscale->setChecked(autoscale);
    // With "Autoscale" set the numbers are not used: they are shown, greyed.
    limits->setEnabled(!autoscale);
    // Keeps the greying in step with the box while the sheet is open.
    connect(axis.autoscale, &QCheckBox::toggled, limits, &QWidget::setDisabled);
    layout->addWidget(axis.autoscale);

    axis.label = new QLineEdit(ToQString(label), axis.page);
    auto* labelRow = new QFormLayout;
    labelRow->addRow("Label:", axis.label);
    layout->addLayout(labelRow);
    layout->addStretch(1);
    tabs_->addTab(axis.page, name);
    return axis;
}

void PlotPropertiesDialog::BuildPaletteControls(AxisPage& page, PaletteMode mode,
                                                const CFalseColor& falseColor, bool confidence) {
    // Customize edits this copy; the plot's own colours change only in Apply, and only with the
    // palette "Custom".
    working_ = falseColor;
    auto* layout = static_cast<QVBoxLayout*>(page.page->layout());
    // The group is inserted at the stretch's index and the confidence box one after it, so both
    // end up above the stretch.
    const int at = layout->count() - 1;  // before the closing stretch

    auto* group = new QGroupBox("Palette", page.page);
    palette_ = new QComboBox(group);
    // The items run from mode 1 to kPaletteModeCount, so item index = mode − 1. Mode 3 selects
    // item 2; mode 0 or a mode past the count selects nothing (−1).
    for (int m = 1; m <= kPaletteModeCount; ++m)
        palette_->addItem(PaletteModeName(static_cast<PaletteMode>(m)));
    const int index = static_cast<int>(mode) - 1;
    palette_->setCurrentIndex(index >= 0 && index < kPaletteModeCount ? index : -1);
    preview_ = new PalettePreviewStrip(group);
    customize_ = new QPushButton("Customize...", group);
    customize_->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(palette_, 1);
    row->addWidget(customize_);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(row);
    groupLayout->addWidget(preview_);
    layout->insertWidget(at, group);

    confidence_ = new QCheckBox("Confidence Limits", page.page);
    confidence_->setChecked(confidence);
    layout->insertWidget(at + 1, confidence_);

    // What the plot holds now, kept for a mode outside the list (the box then shows none).
    palette_->setProperty("initialMode", static_cast<int>(mode));
    connect(palette_, &QComboBox::currentIndexChanged, this, &PlotPropertiesDialog::PaletteChosen);
    connect(customize_, &QPushButton::clicked, this, &PlotPropertiesDialog::CustomizePalette);
    // Called once by hand so that the Customize button state and the preview match the initial
    // mode before any change.
    PaletteChosen();
}

void PlotPropertiesDialog::BuildStatistics(const StatisticsPageTexts& texts) {
    auto* page = new QWidget(tabs_);
    auto* form = new QFormLayout(page);
    // Values can be selected with the mouse so that they can be copied.
    auto add = [page, form](const char* label, const std::string& value) {
        auto* shown = new QLabel(ToQString(value), page);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, shown);
    };
    add("Total Number of Points:", texts.totalPoints);
    add("Numer of Valid Points:", texts.validPoints);
    add("Peak:", texts.peak);
    add("Valley:", texts.valley);
    add("Midrange:", texts.midrange);
    add("Median:", texts.median);
    add("Mean:", texts.mean);
    add("RMS:", texts.rms);
    add("Standard Deviation:", texts.stdDev);
    add("Standard Deviation of Mean:", texts.stdDevOfMean);
    tabs_->addTab(page, "Statistics");
}

PaletteMode PlotPropertiesDialog::SelectedPalette() const {
    const int index = palette_->currentIndex();
    // With nothing selected, the mode the plot held is returned, so OK leaves an unlisted mode as
    // it was.
    if (index < 0) return static_cast<PaletteMode>(palette_->property("initialMode").toInt());
    return static_cast<PaletteMode>(index + 1);
}

void PlotPropertiesDialog::PaletteChosen() {
    const PaletteMode mode = SelectedPalette();
    // Customize works only for "Custom"; other modes just show their preview.
    customize_->setEnabled(mode == PaletteMode::Custom);
    preview_->Show(working_, mode);
}

void PlotPropertiesDialog::CustomizePalette() {
    // The guard also covers sheets without a palette page, where palette_ is null.
    if (!palette_ || SelectedPalette() != PaletteMode::Custom) return;
    PaletteEditorDialog editor(working_.Gradient(), this);
    // On Cancel, working_ keeps its gradient.
    if (editor.exec() != QDialog::Accepted) return;
    working_.Gradient() = editor.Gradient();
    // The preview is redrawn so that the strip shows the edited gradient.
    preview_->Show(working_, SelectedPalette());
}

NumberEdit* PlotPropertiesDialog::FirstBadNumber() const {
    // The pages are checked in the order X, Y, Z, minimum before maximum, and the first bad field
    // wins.
    for (const AxisPage* axis : {&x_, &y_, &z_}) {
        if (!axis->page || axis->autoscale->isChecked()) continue;
        for (NumberEdit* edit : {axis->low, axis->high})
            if (!edit->Value()) return edit;
    }
    return nullptr;
}

void PlotPropertiesDialog::accept() {
    if (NumberEdit* bad = FirstBadNumber()) {
        // Switches to the tab whose page contains the bad field so that it can take focus.
        for (int i = 0; i < tabs_->count(); ++i)
            if (tabs_->widget(i)->isAncestorOf(bad)) tabs_->setCurrentIndex(i);
        ShowMessage("Please enter a number.", MessageKind::Warning);
        bad->setFocus();
        bad->selectAll();
        // The sheet stays open and nothing is applied.
        return;
    }
    Apply();
    QDialog::accept();
}

void PlotPropertiesDialog::Apply() {
    // Called before any field is written, so the stored previous properties are the ones the sheet
    // opened on.
    plot_.StorePreviousProperties();
    plot_.draw3d = effects3d_->isChecked();
    plot_.title = FromQString(title_->text());

    // Absent pages are skipped. A field that is not a number falls back to the current limit;
    // accept() only lets that through for a page with Autoscale set.
    auto takeAxis = [](const AxisPage& axis, double& low, double& high, std::string& unit) {
        if (!axis.page) return;
        TakeDialogLimits(axis.low->Value().value_or(low), axis.high->Value().value_or(high),
                         axis.autoscale->isChecked(), low, high);
        unit = FromQString(axis.label->text());
    };

    if (kind_ == Kind::Array) {
        auto& array = static_cast<ArrayPlotModel&>(plot_);
        // A grid's X and Y limits go to its window; plot.range is left unchanged.
        takeAxis(x_, array.window.xMin, array.window.xMax, array.xUnit);
        takeAxis(y_, array.window.yMin, array.window.yMax, array.yUnit);
        takeAxis(z_, array.zMin, array.zMax, array.zUnit);
        array.paletteMode = SelectedPalette();
        if (array.paletteMode == PaletteMode::Custom) array.falseColor = working_;
        array.drawColorBarStats = confidence_->isChecked();
        // What a rebuild starts with, so that the formats describe the limits shown.
        array.ResolveLimits();
        array.UpdateFormats();
        return;
    }

    auto& coord = static_cast<CoordinatePlotModel&>(plot_);
    coord.resolution = static_cast<uint32_t>(resolution_->value());
    coord.showFiducials = fiducials_->isChecked();
    coord.labelFiducials = labels_->isChecked();
    coord.numberFiducials = numbers_->isChecked();
    coord.showHiddenFiducials = hidden_->isChecked();
    coord.displayCoords = coordinateAxes_->isChecked();
    coord.drawRulers = rulers_->isChecked();
    coord.drawNotes = notes_->isChecked();
    coord.drawTitle = titleBar_->isChecked();
    takeAxis(x_, coord.window.xMin, coord.window.xMax, coord.xUnit);
    takeAxis(y_, coord.window.yMin, coord.window.yMax, coord.yUnit);
    if (kind_ == Kind::Surface) {
        auto& surface = static_cast<SurfacePlotModel&>(plot_);
        // With Title Bar clear, the plot keeps its previous title-statistics setting.
        if (titleBar_->isChecked()) surface.drawTitleStats = titleStats_->isChecked();
        surface.robustRange = robust_->isChecked();
        takeAxis(z_, surface.zMin, surface.zMax, surface.zUnit);
        surface.paletteMode = SelectedPalette();
        if (surface.paletteMode == PaletteMode::Custom) surface.falseColor = working_;
        surface.drawColorBarStats = confidence_->isChecked();
    }
    // Limits are resolved before the formats are updated, as for grids, so the formats describe
    // the resolved limits.
    coord.ResolveLimits();
    coord.UpdateFormats();
}

// Modal; the plot changes only when OK passes the check in accept() and Apply runs.
bool EditPlotProperties(SurfacePlotModel& plot, QWidget* parent) {
    PlotPropertiesDialog sheet(plot, parent);
    return sheet.exec() == QDialog::Accepted;
}

bool EditPlotProperties(ImagePlotModel& plot, QWidget* parent) {
    PlotPropertiesDialog sheet(plot, parent);
    return sheet.exec() == QDialog::Accepted;
}

bool EditPlotProperties(ArrayPlotModel& plot, QWidget* parent) {
    PlotPropertiesDialog sheet(plot, parent);
    return sheet.exec() == QDialog::Accepted;
}

}  // namespace orvane
