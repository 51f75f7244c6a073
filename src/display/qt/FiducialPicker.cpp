// The "Select Fiducial" picker.
#include "display/qt/FiducialPicker.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "display/OverlayDialogModels.h"
#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

// Column 0 of every row stores the group and point index under these two roles. The root row has a
// negative group and group rows have a negative point, so SelectPoint, Picked and the double-click
// handler can tell point rows from the rest.
constexpr int kGroupRole = Qt::UserRole + 1;
constexpr int kPointRole = Qt::UserRole + 2;

}  // namespace

// The rows from FiducialPickRows must come in tree order: the root row first, then each group row
// before its own points. Each new item hangs from the most recently created root or group item.
FiducialPickerDialog::FiducialPickerDialog(ICoordinateData& coordinates, QWidget* parent)
    : QDialog(parent), data_(coordinates) {
    setWindowTitle("Select Fiducial");
    tree_ = new QTreeWidget(this);
    tree_->setColumnCount(3);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setUniformRowHeights(true);
    // The X and Y headings come from the coordinate data, so they match the coordinates the points
    // are shown in.
    tree_->setHeaderLabels({"Fiducial Group", ToQString(FiducialPickXHeading(coordinates)),
                            ToQString(FiducialPickYHeading(coordinates))});
    tree_->header()->setDefaultAlignment(Qt::AlignCenter);
    tree_->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    tree_->setColumnWidth(0, 180);
    tree_->setColumnWidth(1, 130);
    tree_->setColumnWidth(2, 130);

    // These hold the latest root and group items, which become the parents of the rows that
    // follow.
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* group = nullptr;
    for (const FiducialPickRow& r : FiducialPickRows(coordinates)) {
        QTreeWidgetItem* item = nullptr;
        if (r.group < 0) {
            item = root = new QTreeWidgetItem(tree_);
        } else if (r.point < 0) {
            item = group = new QTreeWidgetItem(root);
        } else {
            item = new QTreeWidgetItem(group);
            item->setText(1, ToQString(r.x));
            item->setText(2, ToQString(r.y));
            item->setTextAlignment(1, Qt::AlignCenter);
            item->setTextAlignment(2, Qt::AlignCenter);
        }
        // Root, group and point rows alike carry the text and both indices, so every row can be
        // read the same way.
        item->setText(0, ToQString(r.text));
        item->setData(0, kGroupRole, r.group);
        item->setData(0, kPointRole, r.point);
    }
    tree_->expandAll();
    // The root starts out current. Its group index is negative, so Picked returns nothing until
    // the user picks a point or SelectPoint is called.
    tree_->setCurrentItem(root);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double click on a point picks it at once.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A double click on the root or a group row only expands or collapses it as usual.
        if (item->data(0, kPointRole).toInt() >= 0) accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addWidget(buttons);
    resize(500, 340);
}

bool FiducialPickerDialog::SelectPoint(int group, int point) {
    // The search walks every item in tree order and takes the first match. The `point >= 0` test
    // keeps root and group rows out, so SelectPoint(1, -1) returns false.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->data(0, kGroupRole).toInt() == group &&
            (*it)->data(0, kPointRole).toInt() == point && point >= 0) {
            tree_->setCurrentItem(*it);
            return true;
        }
    }
    return false;
}

std::optional<FiducialPick> FiducialPickerDialog::Picked() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    // An item can stay current after its selection is cleared, so both conditions are needed.
    if (!item || !item->isSelected()) return std::nullopt;
    const int group = item->data(0, kGroupRole).toInt();
    const int point = item->data(0, kPointRole).toInt();
    const auto& groups = data_.FiducialGroups();
    // The stored indices are checked against the groups as they are now before indexing. A row
    // that is out of range gives nothing rather than a read past the end.
    if (group < 0 || point < 0 || group >= static_cast<int>(groups.size()) ||
        point >= static_cast<int>(groups[group].size()))
        return std::nullopt;
    const auto& labels = data_.FiducialLabels();
    FiducialPick pick;
    // A group that has no label entry gets an empty name.
    pick.groupName = group < static_cast<int>(labels.size()) ? labels[group].name : std::string();
    pick.index = point;
    // The stored point is converted through the data's transform into intrinsic coordinates.
    pick.intrinsic = data_.Transform().ToIntrinsic(groups[group][point]);
    return pick;
}

}  // namespace orvane
