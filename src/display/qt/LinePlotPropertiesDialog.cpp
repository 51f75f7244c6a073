// The line plot's properties sheet.
#include "display/qt/LinePlotPropertiesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

#include "display/qt/NumberEdit.h"
#include "display/qt/QtConvert.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// A text kept with "\r\n" line ends (as the views write titles and legends), shown with "\n".
QString Shown(const std::string& text) {
    // Converts to a QString first, then turns each "\r\n" into "\n" so the plain-text edit shows
    // no stray carriage returns; for example "A\r\nB" is shown as "A\nB".
    QString shown = ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// Back to the kept form: the text as it was when not edited, else with "\r\n" line ends.
std::string Kept(const QPlainTextEdit* edit, const std::string& original) {
    const QString text = edit->toPlainText();
    // An unedited text returns the original bytes exactly, so a text that was kept with lone "\n"
    // or mixed line ends is not rewritten just by opening the sheet and pressing OK.
    if (text == Shown(original)) return original;
    QString kept = text;
    // Each "\n" becomes "\r\n", so an edited two-line title "A\nB" is kept as "A\r\nB".
    kept.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(kept);
}

QPlainTextEdit* MultiLineEdit(const std::string& text, int lines, QWidget* parent) {
    auto* edit = new QPlainTextEdit(Shown(text), parent);
    // Tab moves the focus instead of inserting a tab character, so keyboard navigation through the
    // sheet still passes these edits.
    edit->setTabChangesFocus(true);
    // Room for `lines` whole lines and a title's usual width.
    const QFontMetrics metrics(edit->font());
    const qreal margin = edit->document()->documentMargin();
    // The height is (lines + 0.5) line spacings plus the frame and document margin on both sides,
    // rounded up; with spacing 16, 3 lines, frame 1 and margin 4 that is 56 + 10 = 66 pixels.
    edit->setFixedHeight(static_cast<int>(
        std::ceil(metrics.lineSpacing() * (lines + 0.5) + 2 * (edit->frameWidth() + margin))));
    edit->setMinimumWidth(45 * metrics.averageCharWidth());
    return edit;
}

}  // namespace

LinePlotPropertiesDialog::LinePlotPropertiesDialog(LinePlotModel& plot, QWidget* parent)
    : QDialog(parent), plot_(plot), shown_(plot.SheetValues()) {
    setWindowTitle("Plot Properties");
    tabs_ = new QTabWidget(this);
    tabs_->setUsesScrollButtons(false);
    // The build order sets the tab order Preferences, X-Axis, Y-Axis, Statistics; x_ and y_ keep
    // the axis widgets for Values and FirstBadNumber.
    BuildPreferences();
    x_ = BuildAxisPage("X-Axis", shown_.x);
    y_ = BuildAxisPage("Y-Axis", shown_.y);
    BuildStatistics();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes to the overridden accept, which checks the limits before applying; Cancel goes
    // straight to reject, so the model is never touched.
    connect(buttons, &QDialogButtonBox::accepted, this, &LinePlotPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

void LinePlotPropertiesDialog::BuildPreferences() {
    auto* page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(page);

    auto* titleLabel = new QLabel("Plot Title:", page);
    title_ = MultiLineEdit(shown_.title, 3, page);
    titleLabel->setBuddy(title_);
    layout->addWidget(titleLabel);
    layout->addWidget(title_);

    legend_ = new QCheckBox("Legend:", page);
    legend_->setChecked(shown_.showLegend);
    legendText_ = MultiLineEdit(shown_.legend, 3, page);
    layout->addWidget(legend_);
    layout->addWidget(legendText_);

    auto* appearance = new QGroupBox("Appearance", page);
    // Each box is parented to the group box and preset from the snapshot before it is placed in
    // the two-column grid below.
    auto check = [appearance](const char* text, bool on) {
        auto* box = new QCheckBox(text, appearance);
        box->setChecked(on);
        return box;
    };
    effects3d_ = check("3D Effects", shown_.draw3d);
    grid_ = check("Grid", shown_.grid);
    points_ = check("Points", shown_.points);
    lines_ = check("Lines", shown_.lines);
    errorBars_ = check("Error Bars", shown_.errorBars);
    overlay_ = check("Overlay", shown_.overlay);
    auto* boxes = new QGridLayout(appearance);
    boxes->addWidget(effects3d_, 0, 0);
    boxes->addWidget(grid_, 1, 0);
    boxes->addWidget(points_, 2, 0);
    boxes->addWidget(lines_, 0, 1);
    boxes->addWidget(errorBars_, 1, 1);
    boxes->addWidget(overlay_, 2, 1);
    layout->addWidget(appearance);
    layout->addStretch(1);

    // Only the Overlay and Legend boxes feed the enabling rule; the other boxes change nothing in
    // it.
    connect(overlay_, &QCheckBox::toggled, this, &LinePlotPropertiesDialog::UpdateEnabling);
    connect(legend_, &QCheckBox::toggled, this, &LinePlotPropertiesDialog::UpdateEnabling);
    // Run once after every widget it reads exists, so the first view already shows the right
    // greyed state.
    UpdateEnabling();
    tabs_->addTab(page, "Preferences");
}

void LinePlotPropertiesDialog::UpdateEnabling() {
    // The Error Bars and Overlay enabling come only from the snapshot flags and stay fixed while
    // the sheet is open; a disabled box keeps its check, and Values still reads it.
    errorBars_->setEnabled(shown_.errorBarsEnabled);
    overlay_->setEnabled(shown_.overlayEnabled);
    legend_->setEnabled(shown_.overlayEnabled);
    // The legend text needs all three: for example, with an overlay present and Overlay set but
    // Legend unset, the text stays greyed.
    legendText_->setEnabled(shown_.overlayEnabled && overlay_->isChecked() && legend_->isChecked());
}

LinePlotPropertiesDialog::AxisPage LinePlotPropertiesDialog::BuildAxisPage(
    const QString& name, const LinePlotAxisSheet& values) {
    AxisPage axis;
    // The opening limits are kept so Values can fall back to them when a field no longer holds a
    // number.
    axis.shownLow = values.low;
    axis.shownHigh = values.high;
    auto* page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(page);

    auto* limits = new QGroupBox("Limits", page);
    axis.high = new NumberEdit(limits);
    axis.low = new NumberEdit(limits);
    axis.high->SetValue(values.high);
    axis.low->SetValue(values.low);
    auto* limitsLayout = new QFormLayout(limits);
    limitsLayout->addRow("Maximum:", axis.high);
    limitsLayout->addRow("Minimum:", axis.low);
    layout->addWidget(limits);

    axis.autoscale = new QCheckBox("Autoscale", page);
    axis.autoscale->setChecked(values.autoscale);
    // With "Autoscale" set the numbers are not used: they are shown, greyed.
    limits->setEnabled(!values.autoscale);
    connect(axis.autoscale, &QCheckBox::toggled, limits, &QWidget::setDisabled);
    layout->addWidget(axis.autoscale);

    axis.label = new QLineEdit(ToQString(values.label), page);
    auto* labelRow = new QFormLayout;
    labelRow->addRow("Label:", axis.label);
    layout->addLayout(labelRow);

    axis.log = new QCheckBox("Log", page);
    axis.log->setChecked(values.log);
    layout->addWidget(axis.log);
    layout->addStretch(1);
    tabs_->addTab(page, name);
    return axis;
}

void LinePlotPropertiesDialog::BuildStatistics() {
    // The statistics texts are read once when the sheet is built and do not follow later changes
    // to the plot.
    const StatisticsPageTexts texts = plot_.StatisticsPageText();
    auto* page = new QWidget(tabs_);
    auto* form = new QFormLayout(page);
    auto add = [page, form](const char* label, const std::string& value) {
        auto* shown = new QLabel(ToQString(value), page);
        // Selectable by mouse so a value can be copied, while the label stays read-only.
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

LinePlotSheet LinePlotPropertiesDialog::Values() const {
    LinePlotSheet sheet = shown_;
    // Each text is compared with the snapshot's own text, so an untouched title or legend comes
    // back byte for byte.
    sheet.title = Kept(title_, shown_.title);
    sheet.legend = Kept(legendText_, shown_.legend);
    sheet.showLegend = legend_->isChecked();
    sheet.draw3d = effects3d_->isChecked();
    sheet.grid = grid_->isChecked();
    sheet.points = points_->isChecked();
    sheet.lines = lines_->isChecked();
    sheet.errorBars = errorBars_->isChecked();
    sheet.overlay = overlay_->isChecked();
    auto take = [](const AxisPage& page, LinePlotAxisSheet& axis) {
        // The fallback matters under Autoscale: FirstBadNumber skips autoscaled axes, so a limit
        // that is not a number there reverts to the opening value.
        axis.low = page.low->Value().value_or(page.shownLow);
        axis.high = page.high->Value().value_or(page.shownHigh);
        axis.autoscale = page.autoscale->isChecked();
        axis.label = FromQString(page.label->text());
        axis.log = page.log->isChecked();
    };
    take(x_, sheet.x);
    take(y_, sheet.y);
    return sheet;
}

NumberEdit* LinePlotPropertiesDialog::FirstBadNumber() const {
    // X is checked before Y, and Maximum before Minimum; the first field that fails is the one
    // focused.
    for (const AxisPage* axis : {&x_, &y_}) {
        // An autoscaled axis has greyed limits, so its fields are not checked.
        if (axis->autoscale->isChecked()) continue;
        for (NumberEdit* edit : {axis->high, axis->low})
            if (!edit->Value()) return edit;
    }
    return nullptr;
}

void LinePlotPropertiesDialog::accept() {
    if (NumberEdit* bad = FirstBadNumber()) {
        for (int i = 0; i < tabs_->count(); ++i)
            if (tabs_->widget(i)->isAncestorOf(bad)) tabs_->setCurrentIndex(i);
        ShowMessage("Please enter a number.", MessageKind::Warning);
        bad->setFocus();
        bad->selectAll();
        return;
    }
    // Values reads the widgets before QDialog::accept closes the sheet; ApplySheet runs only after
    // every checked limit parses.
    plot_.ApplySheet(Values());
    QDialog::accept();
}

bool EditLinePlotProperties(LinePlotModel& plot, QWidget* parent) {
    LinePlotPropertiesDialog sheet(plot, parent);
    // True only for Accepted, which the overridden accept reaches only after ApplySheet has run.
    return sheet.exec() == QDialog::Accepted;
}

}  // namespace orvane
