// Item models over one ZernikeTermSelection: the "Zernike Polynomials" check list and the
// "Zernike Transform" check grid of the aberration page. Both show the same ticks; a view asks
// only for the rows it paints, so 10001 terms cost no widget each.
#pragma once

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include "views/zernike/ZernikeFitSheets.h"

namespace orvane {

// One row per term 0 … highest, labelled "Z[%i] * %s", checkable.
class ZernikeTermListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // `selection` must outlive the model.
    explicit ZernikeTermListModel(ZernikeTermSelection& selection, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The selection changed elsewhere: one term, every term, or its size.
    void TermChanged(int term);
    void AllChanged();
    void Rebuild();

signals:
    // The user ticked or cleared a term here.
    void termToggled(int term);

private:
    ZernikeTermSelection& selection_;
};

// The term grid: side × side cells, cell (u, v) of TermGridCell at column u of row v. Cells
// beyond the highest term are empty and cannot be ticked.
class ZernikeTermGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ZernikeTermGridModel(ZernikeTermSelection& selection, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The term of a cell, −1 when it holds none.
    int TermAt(const QModelIndex& index) const;
    QModelIndex IndexOfTerm(int term) const;

    void TermChanged(int term);
    void AllChanged();
    void Rebuild();

signals:
    void termToggled(int term);

private:
    ZernikeTermSelection& selection_;
    int side_ = 1;
};

// Paints only the check box of a cell, centred, and toggles it on a click anywhere in the
// cell or on Space: the grid's cells are too small for the default check-and-text layout.
class CenteredCheckDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

}  // namespace orvane
