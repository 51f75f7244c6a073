// The "Zernike Polynomial Coefficients" dialog.
#include "views/zernike/qt/ZernikeCoefficientsDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "display/qt/NumberEdit.h"
#include "display/qt/QtConvert.h"
#include "platform/Clipboard.h"
#include "platform/Format.h"
#include "views/zernike/ZernikeFitOptions.h"
#include "views/zernike/ZernikeFitSheets.h"
#include "display/qt/NumberField.h"

namespace orvane {

// --- ZernikeCoefficientModel ---

ZernikeCoefficientModel::ZernikeCoefficientModel(Zernike& coefficients,
                                                 const ZernikeDisplayScales& scales,
                                                 QObject* parent)
    : QAbstractTableModel(parent), coefficients_(coefficients), scales_(scales) {}

int ZernikeCoefficientModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, with one row per coefficient and no children under any index.
    return parent.isValid() ? 0 : coefficients_.Count();
}

int ZernikeCoefficientModel::columnCount(const QModelIndex& parent) const {
    // The three columns are value, coefficient label and polynomial name.
    return parent.isValid() ? 0 : 3;
}

QVariant ZernikeCoefficientModel::data(const QModelIndex& index, int role) const {
    // An invalid index or a row past the current count yields an empty variant.
    if (!index.isValid() || index.row() >= coefficients_.Count()) return {};
    const int term = index.row();
    // The shown value is the stored coefficient times heightScale. For example, 0.5 × 1000 gives
    // 500.
    const double shown = coefficients_[term] * scales_.heightScale;
    // Editors start from "%.15g" rather than the "%g" display, so 0.123456789 shows as 0.123457
    // but edits as 0.123456789.
    if (role == Qt::EditRole && index.column() == ValueColumn)
        return ToQString(Format("%.15g", shown));
    // Tooltips show the same text as the cell.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    // The texts of CoefficientRows, made for this row alone.
    switch (index.column()) {
        case ValueColumn:
            return ToQString(Format("%g", shown));
        case CoeffColumn:
            return ToQString(Format("Z[%i]", term));
        case PolynomialColumn:
            return ToQString(ZernikeName(term));
        default:
            return {};
    }
}

QVariant ZernikeCoefficientModel::headerData(int section, Qt::Orientation orientation,
                                             int role) const {
    // Vertical headers and roles other than display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case ValueColumn:
            // The value heading carries the current height unit.
            return ToQString(CoefficientValueHeading(scales_.heightUnit));
        case CoeffColumn:
            return QStringLiteral("Coeff");
        case PolynomialColumn:
            return QStringLiteral("Polynomial");
        default:
            return {};
    }
}

bool ZernikeCoefficientModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the value column accepts edits, and only through the edit role.
    if (role != Qt::EditRole || !index.isValid() || index.column() != ValueColumn) return false;
    // An editor closed untouched keeps the value, which its text may not carry exactly.
    if (value.toString() == data(index, Qt::EditRole).toString()) return true;
    // Text that does not parse, or that SetCoefficientFromDisplay refuses, returns false without
    // changing the coefficient or signalling anything.
    const std::optional<double> entered = ParseNumber(value.toString());
    if (!entered ||
        !SetCoefficientFromDisplay(coefficients_, index.row(), *entered, scales_.heightScale))
        return false;
    // Only the edited cell is repainted.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ZernikeCoefficientModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Every cell stays selectable so that whole rows can be selected for copying and zeroing, but
    // only the value column is editable.
    if (index.column() == ValueColumn) flags |= Qt::ItemIsEditable;
    return flags;
}

void ZernikeCoefficientModel::ValuesChanged() {
    // Only the value column of every row is repainted. The guard avoids building the index of row
    // −1 when there are no rows.
    if (rowCount() > 0) emit dataChanged(index(0, ValueColumn), index(rowCount() - 1, ValueColumn));
}

void ZernikeCoefficientModel::Rebuild() {
    // A reset with nothing in between makes views re-read rowCount, which SetHighestCoefficient
    // has already changed, and it also drops the selection.
    beginResetModel();
    endResetModel();
}

// --- ZernikeCoefficientsDialog ---

ZernikeCoefficientsDialog::ZernikeCoefficientsDialog(const Zernike& preset,
                                                     const ZernikeDisplayScales& scales,
                                                     QWidget* parent)
    : QDialog(parent),
      coefficients_(preset),
      scales_(scales),
      presetRadius_(preset.normalizationRadius),
      presetRadiusText_(NumberFieldText(preset.normalizationRadius * scales.lateralScale)) {
    setWindowTitle(tr("Zernike Polynomial Coefficients"));
    // The highest term names a row, so the list always has one.
    if (coefficients_.Count() == 0) SetHighestCoefficient(coefficients_, 0);

    // The model works on the dialog's own `coefficients_` and `scales_`, so edits in the table
    // change the answers directly.
    model_ = new ZernikeCoefficientModel(coefficients_, scales_, this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    // Selection is by whole rows, which SelectedRows relies on through `selectedRows()`.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Typing any key on a value cell starts editing it.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->verticalHeader()->hide();
    // Fixed row heights: the view never measures the 10001 rows of the largest set.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are one text line plus 6 pixels high.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(ZernikeCoefficientModel::ValueColumn, 110);
    table_->setColumnWidth(ZernikeCoefficientModel::CoeffColumn, 60);
    table_->setWordWrap(false);
    table_->setMinimumSize(460, 300);

    auto* copy = new QAction(tr("&Copy"), table_);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcuts act only while the table has focus, so Ctrl+C and Ctrl+V in the radius field
    // still work on its text.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &ZernikeCoefficientsDialog::CopySelected);
    auto* paste = new QAction(tr("&Paste"), table_);
    paste->setShortcut(QKeySequence::Paste);
    paste->setShortcutContext(Qt::WidgetShortcut);
    connect(paste, &QAction::triggered, this, &ZernikeCoefficientsDialog::PasteIntoSelected);
    table_->addActions({copy, paste});
    // The same two actions make up the table's right-click menu.
    table_->setContextMenuPolicy(Qt::ActionsContextMenu);

    highest_ = new QSpinBox(this);
    highest_->setRange(0, kHighestZernikeTerm);
    // The spin box starts at the last row index, capped at kHighestZernikeTerm.
    highest_->setValue(std::min(coefficients_.Count() - 1, kHighestZernikeTerm));
    highest_->setKeyboardTracking(false);
    // The value is set before connecting, so presetting it does not call SetHighestTerm.
    connect(highest_, &QSpinBox::valueChanged, this, &ZernikeCoefficientsDialog::SetHighestTerm);

    radius_ = new QLineEdit(presetRadiusText_, this);
    auto* radiusRow = new QHBoxLayout;
    radiusRow->addWidget(radius_, 1);
    // The radius is shown and entered in the lateral unit, scaled by lateralScale.
    radiusRow->addWidget(new QLabel(ToQString(scales_.lateralUnit), this));

    auto* zeroAll = new QPushButton(tr("Zero All"), this);
    zeroAll->setAutoDefault(false);
    connect(zeroAll, &QPushButton::clicked, this, &ZernikeCoefficientsDialog::ZeroAll);
    zeroSelected_ = new QPushButton(tr("Zero Selected"), this);
    zeroSelected_->setAutoDefault(false);
    connect(zeroSelected_, &QPushButton::clicked, this, &ZernikeCoefficientsDialog::ZeroSelected);
    // "Zero Selected" is enabled only while some row is selected.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZernikeCoefficientsDialog::UpdateButtons);
    // A reset empties the selection without telling selectionChanged.
    connect(model_, &QAbstractItemModel::modelReset, this,
            &ZernikeCoefficientsDialog::UpdateButtons);

    auto* fields = new QFormLayout;
    fields->addRow(tr("Highest Order Term:"), highest_);
    fields->addRow(tr("Normalization Radius:"), radiusRow);
    auto* zeroButtons = new QHBoxLayout;
    zeroButtons->addWidget(zeroAll);
    zeroButtons->addWidget(zeroSelected_);
    zeroButtons->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(zeroButtons);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    // The button state is set once for the initial, empty selection.
    UpdateButtons();
}

std::vector<int> ZernikeCoefficientsDialog::SelectedRows() const {
    std::vector<int> rows;
    // `selectedRows()` gives one index per fully selected row. Sorting puts rows in ascending
    // order for copying and pasting.
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ZernikeCoefficientsDialog::CopySelected() {
    const std::vector<int> rows = SelectedRows();
    // With nothing selected, the clipboard is left as it was.
    if (rows.empty()) return;
    const std::string text = CopyCoefficientText(coefficients_, rows, scales_.heightScale);
    // Text too, so that the values can be pasted into any other program.
    CurrentClipboard().SetData({{kClipboardCsv, text}, {kClipboardText, text}});
}

void ZernikeCoefficientsDialog::PasteIntoSelected() {
    const std::vector<int> rows = SelectedRows();
    std::string text;
    // CSV is preferred over plain text. With no rows selected, or neither format available,
    // nothing happens.
    if (rows.empty() ||
        !(GetClipboardData(kClipboardCsv, text) || GetClipboardData(kClipboardText, text)))
        return;
    // The table is repainted only if at least one value was pasted.
    if (PasteCoefficientText(coefficients_, rows, text, scales_.heightScale) > 0)
        model_->ValuesChanged();
}

void ZernikeCoefficientsDialog::ZeroAll() {
    // The count does not change, so a repaint of the values is enough and no reset is needed.
    for (int j = 0; j < coefficients_.Count(); ++j) coefficients_[j] = 0.0;
    model_->ValuesChanged();
}

void ZernikeCoefficientsDialog::ZeroSelected() {
    // The selection survives, because ValuesChanged does not reset the model.
    for (int j : SelectedRows()) coefficients_[j] = 0.0;
    model_->ValuesChanged();
}

void ZernikeCoefficientsDialog::SetHighestTerm(int highest) {
    // The guard skips the reset when the committed value already matches the last row index.
    if (highest == coefficients_.Count() - 1) return;
    SetHighestCoefficient(coefficients_, highest);
    // A reset is needed because the row count changes, and it also clears the selection and so
    // disables "Zero Selected".
    model_->Rebuild();
}

void ZernikeCoefficientsDialog::UpdateButtons() {
    zeroSelected_->setEnabled(table_->selectionModel()->hasSelection());
}

void ZernikeCoefficientsDialog::accept() {
    // This commits a highest term still being typed, which may resize the coefficients before OK.
    highest_->interpretText();
    std::optional<double> entered = ParseNumber(radius_->text());
    // The radius is validated on a scratch copy, so a refused radius leaves `coefficients_`
    // untouched and the dialog open.
    Zernike checked = coefficients_;
    // SetRadiusFromDisplay converts by lateralScale and can refuse the value, and the message then
    // gives the full allowed range.
    if (!entered || !SetRadiusFromDisplay(checked, *entered, scales_.lateralScale)) {
        RefuseNumberField(radius_,
                          NumberRangeMessage(kMinCoefficientRadius, kMaxCoefficientRadius));
        return;
    }
    // An untouched field keeps the radius it was shown from, without the rounding of "%g".
    coefficients_.normalizationRadius =
        radius_->text() == presetRadiusText_ ? presetRadius_ : checked.normalizationRadius;
    QDialog::accept();
}

bool AskZernikeCoefficients(Zernike& coefficients, const ZernikeDisplayScales& scales,
                            QWidget* parent) {
    // The dialog edits its own copy, and the caller's coefficients are replaced only when OK
    // succeeds.
    ZernikeCoefficientsDialog dialog(coefficients, scales, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    coefficients = dialog.Answers();
    return true;
}

}  // namespace orvane
