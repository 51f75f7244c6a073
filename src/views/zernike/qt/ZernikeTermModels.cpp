// The check list and check grid of the aberration page.
#include "views/zernike/qt/ZernikeTermModels.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

// Partial checks are never produced here; a term is either Checked or Unchecked.
QVariant CheckState(bool ticked) {
    return ticked ? Qt::Checked : Qt::Unchecked;
}

// Only Qt::Checked counts as ticked, so a PartiallyChecked value from a view clears the term.
bool IsCheckedValue(const QVariant& value) {
    return value.toInt() == Qt::Checked;
}

}  // namespace

// --- ZernikeTermListModel ---

ZernikeTermListModel::ZernikeTermListModel(ZernikeTermSelection& selection, QObject* parent)
    : QAbstractListModel(parent), selection_(selection) {}

// Rows run from term 0 to HighestTerm inclusive, so a highest term of 5 gives 6 rows. A valid
// parent asks for children, which a flat list never has.
int ZernikeTermListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : selection_.HighestTerm() + 1;
}

QVariant ZernikeTermListModel::data(const QModelIndex& index, int role) const {
    // The row count is read live from the selection, so a row past HighestTerm is refused here
    // rather than trusted from the index.
    if (!index.isValid() || index.row() > selection_.HighestTerm()) return {};
    const int term = index.row();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return ToQString(ZernikeTermSelection::RowLabel(term));
        case Qt::CheckStateRole:
            return CheckState(selection_.IsTicked(term));
        default:
            return {};
    }
}

bool ZernikeTermListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() > selection_.HighestTerm())
        return false;
    // The selection is written before any signal, so listeners that read it see the new tick.
    selection_.SetTicked(index.row(), IsCheckedValue(value));
    emit dataChanged(index, index, {Qt::CheckStateRole});
    // dataChanged reaches only this model's views; termToggled carries the term out to any other
    // listener.
    emit termToggled(index.row());
    return true;
}

Qt::ItemFlags ZernikeTermListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void ZernikeTermListModel::TermChanged(int term) {
    // Terms outside the current rows are ignored, so a stale term number emits nothing.
    if (term < 0 || term >= rowCount()) return;
    const QModelIndex i = index(term);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

void ZernikeTermListModel::AllChanged() {
    // An empty list emits nothing, because index(rowCount() - 1) would then be invalid.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

// Nothing changes between begin and end because rowCount reads the selection directly. The reset
// only makes views query the rows again after the number of terms changed.
void ZernikeTermListModel::Rebuild() {
    beginResetModel();
    endResetModel();
}

// --- ZernikeTermGridModel ---

ZernikeTermGridModel::ZernikeTermGridModel(ZernikeTermSelection& selection, QObject* parent)
    : QAbstractTableModel(parent), selection_(selection), side_(selection.GridSide()) {}

int ZernikeTermGridModel::rowCount(const QModelIndex& parent) const {
    // side_ is cached at construction and in Rebuild, unlike the list's live count. Rows and
    // columns both use it, so the grid is always square.
    return parent.isValid() ? 0 : side_;
}

int ZernikeTermGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : side_;
}

int ZernikeTermGridModel::TermAt(const QModelIndex& index) const {
    if (!index.isValid()) return -1;
    // The column is passed as u and the row as v, matching TermGridCell's (u, v).
    return selection_.TermInCell(index.column(), index.row());
}

QModelIndex ZernikeTermGridModel::IndexOfTerm(int term) const {
    if (term < 0 || term > selection_.HighestTerm()) return {};
    const TermCell cell = TermGridCell(term);
    // QAbstractItemModel::index takes the row first, so v becomes the row and u the column, the
    // inverse of TermAt.
    return index(cell.v, cell.u);
}

QVariant ZernikeTermGridModel::data(const QModelIndex& index, int role) const {
    const int term = TermAt(index);
    // Empty cells give no tooltip or check state. There is no DisplayRole, so a cell shows only
    // its box.
    if (term < 0) return {};
    switch (role) {
        case Qt::ToolTipRole:
            return ToQString(ZernikeTermSelection::RowLabel(term));
        case Qt::CheckStateRole:
            return CheckState(selection_.IsTicked(term));
        default:
            return {};
    }
}

bool ZernikeTermGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int term = TermAt(index);
    if (role != Qt::CheckStateRole || term < 0) return false;
    selection_.SetTicked(term, IsCheckedValue(value));
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit termToggled(term);
    return true;
}

Qt::ItemFlags ZernikeTermGridModel::flags(const QModelIndex& index) const {
    // Empty cells get NoItemFlags, so views cannot select them and editorEvent refuses them.
    if (TermAt(index) < 0) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void ZernikeTermGridModel::TermChanged(int term) {
    const QModelIndex i = IndexOfTerm(term);
    // IndexOfTerm is invalid for out-of-range terms, and those emit nothing.
    if (i.isValid()) emit dataChanged(i, i, {Qt::CheckStateRole});
}

void ZernikeTermGridModel::AllChanged() {
    // Covers the whole side_ × side_ square, empty cells included.
    emit dataChanged(index(0, 0), index(side_ - 1, side_ - 1), {Qt::CheckStateRole});
}

void ZernikeTermGridModel::Rebuild() {
    beginResetModel();
    // side_ must change between begin and end, so views read the new size only once the reset is
    // under way.
    side_ = selection_.GridSide();
    endResetModel();
}

// --- CenteredCheckDelegate ---

namespace {

QRect CheckRect(const QStyleOptionViewItem& option, const QWidget* widget) {
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
    // Only the size of the style's indicator is kept; it is centred in the whole cell instead of
    // placed where the style would put it.
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, box.size(), option.rect);
}

}  // namespace

void CenteredCheckDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Background and selection as every item has them, without text.
    opt.text.clear();
    // Without this the style would draw its own left-aligned box under the centred one.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QVariant check = index.data(Qt::CheckStateRole);
    // Cells with no check state, such as empty grid cells, get the background only.
    if (!check.isValid()) return;
    QStyleOptionViewItem box = option;
    box.features |= QStyleOptionViewItem::HasCheckIndicator;
    box.rect = CheckRect(box, widget);
    // Focus is dropped so that no focus frame is drawn around the small box.
    box.state = box.state & ~QStyle::State_HasFocus;
    // Any value other than Checked, partial included, is drawn as off.
    box.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

QSize CenteredCheckDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex&) const {
    QStyleOptionViewItem opt = option;
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    // Adds 3 pixels of padding on each side, so a 13 × 13 indicator gives a 19 × 19 hint.
    return CheckRect(opt, opt.widget).size() + QSize(6, 6);
}

bool CenteredCheckDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                        const QStyleOptionViewItem&, const QModelIndex& index) {
    // Empty or disabled cells pass every event on untouched.
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // Toggles on release of the left button only; presses fall to the default case and are
            // not handled.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            break;
        case QEvent::MouseButtonDblClick:
            return true;  // a double click is two toggles, not an edit
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
            break;
        }
        default:
            return false;
    }
    // A value that is not Checked becomes Checked. The return value is setData's, so a refused
    // write reports the event as unhandled.
    const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

}  // namespace orvane
