// The fiducial grid, its properties dialog, "Edit Fiducials" and "Select Fiducials".
#include "shell/dialogs/FiducialDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/UiRequests.h"
#include "core/Image.h"
#include "core/Surface.h"
#include "display/Plot2DModel.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/Plot2DImageCtrl.h"
#include "display/qt/Plot2DSurfaceCtrl.h"
#include "display/qt/QtConvert.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Settings.h"

namespace orvane {
namespace {

// Settings section for the grid's three column widths. The constructor reads them through
// StoredWidth and the destructor writes them back.
constexpr char kGridSection[] = "Fiducial Grid";
// Item data role that holds each tree item's index into model_.Rows(). SelectedRow, SelectRow and
// the rowSelected signal all translate between tree items and model rows through it.
constexpr int kRowRole = Qt::UserRole + 1;

// Reads a stored column width and keeps it only when it lies in 0..32767. For example, a stored -5
// under "x width" gives back the fallback 150.
int StoredWidth(const char* key, int fallback) {
    const int width = CurrentSettings().GetInt(kGridSection, key, fallback);
    return width < 0 || width > 32767 ? fallback : width;
}

// The fixed entries of the distance and match unit lists, with units per millimetre.
struct ListUnit {
    const char* name;
    // Units per millimetre, so a length in mm times this factor gives the length in this unit.
    // "pixel width" carries 1.0 and UnitFactor treats it apart, with "pixel width" as the
    // intrinsic unit.
    double factor;
};
// The order here does not matter for display, since DistanceUnitNames sorts the names. UnitFactor
// looks an entry up by its exact name.
constexpr ListUnit kListUnits[] = {
    {"mm", 1.0},
    {"cm", 0.1},
    {"m", 0.001},
    {"micron", 1000.0},
    {"nm", 1000000.0},
    {"wave @ 633 nm", 1580.2781289506954},
    {"angstrom", 10000000.0},
    {"in", 0.03937007874015748},
    {"microinch", 39370.078740157485},
    {"foot", 0.0032808398950131237},
    {"pixel width", 1.0},
};

}  // namespace

// The segment between the two chosen fiducials, drawn over the plot in its data window
// (interpreted units). Transparent to the mouse.
class SegmentOverlay : public QWidget {
public:
    // The overlay is a child of the plot and covers its whole rect. It ignores the mouse, so
    // presses still reach the plot and the dialog's own event filter on it.
    explicit SegmentOverlay(CCoordinateDataCtrl* plot) : QWidget(plot), plot_(plot) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        plot->installEventFilter(this);
        setGeometry(plot->rect());
    }
    // raise() lifts the overlay above the plot's other children. update() schedules a repaint with
    // the new endpoints, which are in interpreted units.
    void Set(XYPoint a, XYPoint b) {
        a_ = a;
        b_ = b;
        shown_ = true;
        raise();
        update();
    }
    void Clear() {
        shown_ = false;
        update();
    }
    bool Shown() const { return shown_; }

protected:
    // Returns false so the plot still handles its own resize; the overlay only copies the new
    // rect.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == plot_ && event->type() == QEvent::Resize) setGeometry(plot_->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        // Nothing is drawn before Set or after Clear, nor while the plot has no data.
        if (!shown_ || !plot_->HasData()) return;
        const QRectF picture = plot_->Layout().picture;
        const DisplayWindow w = plot_->Model().RenderWindow();
        // An empty picture or a zero-span window would make the mapping below divide by zero.
        if (picture.isEmpty() || w.xMax == w.xMin || w.yMax == w.yMin) return;
        // Maps interpreted coordinates linearly onto the picture rect, with y flipped. For
        // example, with a window x of 0..10 and a picture left of 100 and width of 200, x=5 lands
        // at 200; y=yMax lands on the picture's top.
        auto client = [&](XYPoint v) {
            return QPointF(
                picture.left() + (v.x - w.xMin) / (w.xMax - w.xMin) * picture.width(),
                picture.bottom() - (v.y - w.yMin) / (w.yMax - w.yMin) * picture.height());
        };
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Clipping to the picture keeps any part of the segment outside the data window off the
        // axes and margins.
        painter.setClipRect(picture);
        // A 3 px white line under a 1 px black one gives a haloed line that stays visible over
        // both dark and light data.
        painter.setPen(QPen(Qt::white, 3));
        painter.drawLine(client(a_), client(b_));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(client(a_), client(b_));
    }

private:
    CCoordinateDataCtrl* plot_;
    XYPoint a_, b_;
    bool shown_ = false;
};

// Fills the units combo of "Select Fiducials". The names come out sorted, so a unit added later
// has to be sorted in by the combo itself.
QStringList DistanceUnitNames() {
    QStringList names;
    for (const ListUnit& u : kListUnits) names << QString::fromLatin1(u.name);
    names.sort();
    return names;
}

// --- Fiducial Properties ---

FiducialPropertiesDialog::FiducialPropertiesDialog(const FiducialProperties& preset,
                                                   const std::string& xUnits,
                                                   const std::string& yUnits, QWidget* parent)
    : QDialog(parent), preset_(preset) {
    // In Group mode the name is editable, "Hide Group" is enabled and the X/Y rows are hidden. In
    // Point mode the name is read only and X/Y are shown.
    const bool group = preset.mode == FiducialProperties::Mode::Group;
    setWindowTitle(group ? "Group Properties" : "Fiducial Properties");
    name_ = new QLineEdit(ToQString(preset.name), this);
    name_->setReadOnly(!group);
    hide_ = new QCheckBox("Hide Group", this);
    hide_->setChecked(preset.hidden);
    hide_->setEnabled(group);
    x_ = new NumberEdit(this);
    x_->SetValue(preset.x);
    y_ = new NumberEdit(this);
    y_->SetValue(preset.y);

    auto* grid = new QGridLayout;
    auto* nameLabel = new QLabel("Name:", this);
    nameLabel->setBuddy(name_);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(name_, 0, 1, 1, 2);
    grid->addWidget(hide_, 1, 1, 1, 2);
    auto* xLabel = new QLabel("X:", this);
    xLabel->setBuddy(x_);
    auto* yLabel = new QLabel("Y:", this);
    yLabel->setBuddy(y_);
    auto* xUnit = new QLabel(ToQString(xUnits), this);
    auto* yUnit = new QLabel(ToQString(yUnits), this);
    grid->addWidget(xLabel, 2, 0);
    grid->addWidget(x_, 2, 1);
    grid->addWidget(xUnit, 2, 2);
    grid->addWidget(yLabel, 3, 0);
    grid->addWidget(y_, 3, 1);
    grid->addWidget(yUnit, 3, 2);
    grid->setColumnStretch(1, 1);
    for (QWidget* w : {static_cast<QWidget*>(xLabel), static_cast<QWidget*>(yLabel),
                       static_cast<QWidget*>(xUnit), static_cast<QWidget*>(yUnit),
                       static_cast<QWidget*>(x_), static_cast<QWidget*>(y_)})
        w->setVisible(!group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Connected to the overridden accept so that OK runs the number check first.
    connect(buttons, &QDialogButtonBox::accepted, this, &FiducialPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

// Starts from the preset so fields the dialog does not show pass through unchanged. X and Y are
// read only in Point mode, and fall back to the preset if a field holds no number.
FiducialProperties FiducialPropertiesDialog::Answers() const {
    FiducialProperties answers = preset_;
    answers.name = FromQString(name_->text());
    answers.hidden = hide_->isChecked();
    if (answers.mode == FiducialProperties::Mode::Point) {
        answers.x = x_->Value().value_or(preset_.x);
        answers.y = y_->Value().value_or(preset_.y);
    }
    return answers;
}

// Only Point mode validates. The first field without a number gets the focus with its text
// selected, and the dialog stays open.
void FiducialPropertiesDialog::accept() {
    if (preset_.mode == FiducialProperties::Mode::Point) {
        for (NumberEdit* field : {x_, y_}) {
            if (!field->Value()) {
                ShowMessage("Please enter a number.", MessageKind::Warning);
                field->setFocus();
                field->selectAll();
                return;
            }
        }
    }
    QDialog::accept();
}

// --- The grid ---

CFiducialGrid::CFiducialGrid(ICoordinateData& edited, QWidget* parent)
    : QTreeWidget(parent), model_(edited) {
    setColumnCount(3);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignCenter);
    // Widths are restored from settings here and saved by the destructor, so they carry from one
    // dialog to the next.
    setColumnWidth(0, StoredWidth("name width", 200));
    setColumnWidth(1, StoredWidth("x width", 150));
    setColumnWidth(2, StoredWidth("y width", 150));
    // item can be null, for example while the tree is cleared, so only real items report their
    // row.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) emit rowSelected(item->data(0, kRowRole).toInt());
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { EditRow(); });
    // The grid's clipboard keys, as in its context menu.
    const std::pair<QKeySequence::StandardKey, void (CFiducialGrid::*)()> keys[] = {
        {QKeySequence::Cut, &CFiducialGrid::CutRow},
        {QKeySequence::Copy, &CFiducialGrid::CopyRow},
        {QKeySequence::Paste, &CFiducialGrid::PasteRows},
    };
    // WidgetShortcut makes each key fire only while the grid itself has the focus. Cut, copy and
    // paste in the dialog's other fields keep their own meaning.
    for (const auto& [key, slot] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
    }
    // Builds the tree and selects row 0 before the first show.
    Refill(0);
}

// Stores whatever widths are current when the grid goes away, including widths set by the owning
// dialog.
CFiducialGrid::~CFiducialGrid() {
    ISettings& settings = CurrentSettings();
    settings.SetInt(kGridSection, "name width", columnWidth(0));
    settings.SetInt(kGridSection, "x width", columnWidth(1));
    settings.SetInt(kGridSection, "y width", columnWidth(2));
}

// Rebuilds the tree from the model's flat row list and selects `row`. The signal blocker keeps
// clear() and the final SelectRow from emitting currentItemChanged, so a refill never feeds
// rowSelected.
void CFiducialGrid::Refill(int row) {
    const QSignalBlocker block(this);
    clear();
    QTreeWidgetItem* headerRow = headerItem();
    headerRow->setText(0, "Fiducial Group");
    headerRow->setText(1, ToQString(model_.XHeading()));
    headerRow->setText(2, ToQString(model_.YHeading()));
    headerRow->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    const std::vector<FiducialRow> rows = model_.Rows();
    QTreeWidgetItem* root = nullptr;
    QTreeWidgetItem* group = nullptr;
    // Rows arrive in tree order. A row with group < 0 starts a new top item, one with point < 0 is
    // a group under the latest top item, and any other row is a point under the latest group, with
    // its X and Y texts.
    for (size_t i = 0; i < rows.size(); ++i) {
        const FiducialRow& r = rows[i];
        QTreeWidgetItem* item = nullptr;
        if (r.group < 0) {
            item = root = new QTreeWidgetItem(this);
        } else if (r.point < 0) {
            item = group = new QTreeWidgetItem(root);
        } else {
            item = new QTreeWidgetItem(group);
            item->setText(1, ToQString(r.x));
            item->setText(2, ToQString(r.y));
            item->setTextAlignment(1, Qt::AlignCenter);
            item->setTextAlignment(2, Qt::AlignCenter);
        }
        item->setText(0, ToQString(r.text));
        item->setData(0, kRowRole, static_cast<int>(i));
    }
    expandAll();
    // Keeps the selection in range after rows disappear. For example, asking for row 7 with 5 rows
    // selects row 4.
    SelectRow(std::clamp(row, 0, static_cast<int>(rows.size()) - 1));
}

// Gives -1 when there is no current item or the current item is not selected, so commands see
// "nothing chosen".
int CFiducialGrid::SelectedRow() const {
    QTreeWidgetItem* item = currentItem();
    return item && item->isSelected() ? item->data(0, kRowRole).toInt() : -1;
}

// Linear search by the row role. If no item matches, the selection is left as it was.
void CFiducialGrid::SelectRow(int row) {
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->data(0, kRowRole).toInt() == row) {
            setCurrentItem(*it);
            (*it)->setSelected(true);
            scrollToItem(*it);
            return;
        }
    }
}

// Shows the transform's x and y units beside the X and Y fields. Gives nullopt on Cancel.
std::optional<FiducialProperties> CFiducialGrid::AskProperties(const FiducialProperties& preset) {
    const Transform2D& t = model_.Data().Transform();
    FiducialPropertiesDialog dialog(preset, t.xUnits, t.yUnits, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Answers();
}

// Each model command returns the row to select afterwards. The grid refills from the model and
// then tells listeners, which in "Select Fiducials" clear the chosen pair and redraw the plot.
void CFiducialGrid::Changed(int row) {
    Refill(row);
    emit fiducialsChanged();
}

// The preset comes from the selected row, which may be -1; the model decides where the new entry
// goes.
void CFiducialGrid::AddRow() {
    const int row = SelectedRow();
    if (const auto answers = AskProperties(model_.AddPreset(row)))
        Changed(model_.Add(row, *answers));
}

// EditPreset gives nothing for rows the model does not edit, and then no dialog opens.
void CFiducialGrid::EditRow() {
    const int row = SelectedRow();
    const auto preset = model_.EditPreset(row);
    if (!preset) return;
    if (const auto answers = AskProperties(*preset)) Changed(model_.Edit(row, *answers));
}

// The top row (0) and "no selection" (-1) are refused here, before the model is asked.
void CFiducialGrid::DeleteRow() {
    const int row = SelectedRow();
    if (row <= 0) return;
    Changed(model_.Delete(row));
}

// MoveUp returns the row's new index. An unchanged index means nothing moved, so no refill and no
// signal follow.
void CFiducialGrid::MoveRowUp() {
    const int row = SelectedRow();
    const int moved = model_.MoveUp(row);
    if (moved != row) Changed(moved);
}

void CFiducialGrid::MoveRowDown() {
    const int row = SelectedRow();
    const int moved = model_.MoveDown(row);
    if (moved != row) Changed(moved);
}

// Copying leaves the data unchanged, so there is no refill.
void CFiducialGrid::CopyRow() {
    model_.Copy(SelectedRow());
}

void CFiducialGrid::CutRow() {
    const int row = SelectedRow();
    if (row <= 0) return;
    Changed(model_.Cut(row));
}

// The row Paste returns does not say whether anything was pasted. The row and group counts before
// and after are compared, and only a change triggers a refill.
void CFiducialGrid::PasteRows() {
    const size_t before = model_.Data().FiducialGroups().size();
    const int points = model_.RowCount();
    const int row = model_.Paste(SelectedRow());
    if (model_.RowCount() != points || model_.Data().FiducialGroups().size() != before)
        Changed(row);
}

// Only the first chosen path is merged. If the merge added groups, the last group's row is
// selected; otherwise the current selection is kept.
void CFiducialGrid::MergeFile() {
    OpenFileRequest request;
    request.title = "Merge";
    request.filter = FiducialGridModel::MergeFilter();
    const std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(request);
    if (paths.empty()) return;
    const int groups = static_cast<int>(model_.Data().FiducialGroups().size());
    if (model_.MergeFile(paths.front())) {
        const int after = static_cast<int>(model_.Data().FiducialGroups().size());
        Changed(after > groups ? model_.RowOfGroup(after - 1) : SelectedRow());
    }
}

// Cut and Copy need a selection and Paste needs the model's clipboard. Cut on the top row stays
// enabled, but CutRow ignores it.
void CFiducialGrid::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const bool selected = SelectedRow() >= 0;
    QAction* cut = menu.addAction("Cu&t", this, &CFiducialGrid::CutRow);
    cut->setEnabled(selected);
    QAction* copy = menu.addAction("&Copy", this, &CFiducialGrid::CopyRow);
    copy->setEnabled(selected);
    QAction* paste = menu.addAction("&Paste", this, &CFiducialGrid::PasteRows);
    paste->setEnabled(FiducialGridModel::CanPaste());
    menu.exec(event->globalPos());
}

// Each button calls the grid slot directly. autoDefault is off so Enter does not press Add.
// "Merge..." is offered only when withMerge is set, which is the case in "Edit Fiducials".
QWidget* MakeGridButtons(CFiducialGrid* grid, QWidget* parent, bool withMerge) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const char* text, void (CFiducialGrid::*slot)()) {
        auto* button = new QPushButton(text, box);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, grid, slot);
        column->addWidget(button);
    };
    add("Add...", &CFiducialGrid::AddRow);
    add("Delete", &CFiducialGrid::DeleteRow);
    add("Edit...", &CFiducialGrid::EditRow);
    add("Move Up", &CFiducialGrid::MoveRowUp);
    add("Move Down", &CFiducialGrid::MoveRowDown);
    if (withMerge) add("Merge...", &CFiducialGrid::MergeFile);
    column->addStretch();
    return box;
}

// --- Edit Fiducials ---

CFiducialDialog::CFiducialDialog(ICoordinateData& edited, QWidget* parent, const QString& title)
    : QDialog(parent) {
    setWindowTitle(title);
    // The grid changes `edited` in place as each command runs. OK and Cancel only set the dialog's
    // result.
    grid_ = new CFiducialGrid(edited, this);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* side = new QVBoxLayout;
    side->addWidget(buttons);
    side->addSpacing(12);
    side->addWidget(MakeGridButtons(grid_, this, true));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(side);
    resize(680, 380);
}

namespace {

// "&Add Fiducial Here..." of the plots opens "Edit Fiducials".
[[maybe_unused]] const bool kPlotFiducialEditor = [] {
    // Runs during static initialisation and registers this dialog as the plots' fiducial editor,
    // so the plot code does not include this file. The bool itself is unused.
    CCoordinateDataCtrl::SetFiducialEditor(
        [](ICoordinateData& copy, QWidget* parent) { return EditFiducials(copy, parent); });
    return true;
}();

}  // namespace

// True only on OK. Edits made in the grid have already been applied to `data` either way.
bool EditFiducials(ICoordinateData& data, QWidget* parent) {
    CFiducialDialog dialog(data, parent);
    return dialog.exec() == QDialog::Accepted;
}

// --- Select Fiducials ---

CSetIntrinScaleDlg::CSetIntrinScaleDlg(ICoordinateData& edited, CCoordinateDataCtrl* plot,
                                       std::function<void()> refreshPlot, QWidget* parent)
    : QDialog(parent),
      data_(edited),
      original_(edited.Transform()),
      refreshPlot_(std::move(refreshPlot)) {
    setWindowTitle("Select Fiducials");
    grid_ = new CFiducialGrid(edited, this);
    // Narrows the stored widths so the grid fits beside the plot.
    grid_->setColumnWidth(0, std::min(grid_->columnWidth(0), 140));
    grid_->setColumnWidth(1, std::min(grid_->columnWidth(1), 100));
    grid_->setColumnWidth(2, std::min(grid_->columnWidth(2), 100));

    auto* distanceBox = new QGroupBox("Distance", this);
    distance_ = new QLabel(distanceBox);
    // Two lines tall for the "a -> b" line and the "Distance:" line that PointSelected writes.
    distance_->setMinimumHeight(2 * fontMetrics().height());
    distance_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    newDistance_ = new NumberEdit(distanceBox);
    units_ = new QComboBox(distanceBox);
    units_->addItems(DistanceUnitNames());
    // If the transform's x unit is not in the fixed list, it is added, sorted in and remembered in
    // addedUnit_. UnitFactor then maps it back to the transform's own scale and intrinsic units.
    const QString own = ToQString(original_.xUnits);
    if (units_->findText(own) < 0) {
        addedUnit_ = original_.xUnits;
        units_->addItem(own);
        units_->model()->sort(0);
    }
    units_->setCurrentText(own);
    setDistance_ = new QPushButton("Set Distance", distanceBox);
    setDistance_->setAutoDefault(false);
    newDistanceLabel_ = new QLabel("New Distance:", distanceBox);
    newDistanceLabel_->setBuddy(newDistance_);
    auto* distanceLayout = new QGridLayout(distanceBox);
    distanceLayout->addWidget(distance_, 0, 0, 1, 4);
    distanceLayout->addWidget(newDistanceLabel_, 1, 0);
    distanceLayout->addWidget(newDistance_, 1, 1);
    distanceLayout->addWidget(units_, 1, 2);
    distanceLayout->addWidget(setDistance_, 1, 3);
    distanceLayout->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(grid_, 1);
    gridRow->addWidget(MakeGridButtons(grid_, this, false));
    auto* left = new QVBoxLayout;
    left->addLayout(gridRow, 1);
    left->addWidget(distanceBox);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    // The plot is reparented so the dialog owns it. The overlay draws the chosen segment, and the
    // dialog filters the plot's mouse presses so points can be picked there.
    if (plot) {
        plot->setParent(this);
        plot->setMinimumSize(360, 300);
        top->addWidget(plot, 3);
        segment_ = new SegmentOverlay(plot);
        // Points are picked on the plot as well as in the grid.
        plot_ = plot;
        plot->installEventFilter(this);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    resize(plot ? 1120 : 640, plot ? 540 : 480);

    // A row chosen in the grid, or by a click on the plot through PickOnPlot, feeds the pair of
    // points.
    connect(grid_, &CFiducialGrid::rowSelected, this, &CSetIntrinScaleDlg::PointSelected);
    // Any grid change clears the pair, since row indices may have moved, and redraws the plot.
    connect(grid_, &CFiducialGrid::fiducialsChanged, this, [this] {
        ResetSelection();
        if (refreshPlot_) refreshPlot_();
    });
    connect(setDistance_, &QPushButton::clicked, this, &CSetIntrinScaleDlg::SetDistance);
    ResetSelection();
}

// Finds the shown fiducial nearest the click, within 6 pixels of the picture. Because the
// comparison is <=, a later point wins a tie. A miss, or a click outside the picture, gives false
// so the plot handles the press.
bool CSetIntrinScaleDlg::PickOnPlot(QPointF client) {
    if (!plot_ || !plot_->HasData()) return false;
    const Plot2DLayout& layout = plot_->Layout();
    if (!layout.hasData || !layout.picture.contains(client)) return false;
    const CoordinatePlotModel& model = plot_->Model();
    const std::vector<XYPointSet>& groups = data_.FiducialGroups();
    const std::vector<FiducialLabel>& labels = data_.FiducialLabels();
    constexpr double kReach = 6.0;
    double best = kReach;
    int bestGroup = -1, bestPoint = -1;
    for (size_t g = 0; g < groups.size(); ++g) {
        // Only what the plot shows can be picked.
        const bool hidden = g < labels.size() && labels[g].hidden;
        if (hidden && !model.showHiddenFiducials) continue;
        for (size_t i = 0; i < groups[g].size(); ++i) {
            // The point's stored coordinates are mapped through pixelToPicture into the plot's
            // client coordinates, the space of `client`.
            const QPointF at = layout.pixelToPicture.map(QPointF(groups[g][i].x, groups[g][i].y));
            const double d = std::hypot(at.x() - client.x(), at.y() - client.y());
            if (d <= best) {
                best = d;
                bestGroup = static_cast<int>(g);
                bestPoint = static_cast<int>(i);
            }
        }
    }
    if (bestGroup < 0) return false;
    const int row = grid_->Model().RowOfPoint(bestGroup, bestPoint);
    if (row < 0) return false;
    // Selecting the already current row would emit nothing, so PointSelected is called directly.
    // The same point can then count again.
    if (grid_->SelectedRow() == row)
        PointSelected(row);
    else
        grid_->SelectRow(row);
    return true;
}

bool CSetIntrinScaleDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_ && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A click on a point picks it; elsewhere the plot zooms as usual.
        if (mouse->button() == Qt::LeftButton && PickOnPlot(mouse->position())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString CSetIntrinScaleDlg::DistanceText() const {
    return distance_->text();
}

void CSetIntrinScaleDlg::EnableDistance(bool on) {
    for (QWidget* w :
         {static_cast<QWidget*>(newDistance_), static_cast<QWidget*>(units_),
          static_cast<QWidget*>(setDistance_), static_cast<QWidget*>(newDistanceLabel_)})
        w->setEnabled(on);
}

// Forgets both points, hides the segment and disables the "New Distance" controls until a new pair
// is chosen.
void CSetIntrinScaleDlg::ResetSelection() {
    count_ = 0;
    a_ = b_ = {};
    if (segment_) segment_->Clear();
    distance_->clear();
    EnableDistance(false);
}

// Builds the pair. The first point row is stored in a_. From the second on, b_ is filled; after
// that each new pick shifts b_ to a_. For example, picks P1, P2 and P3 leave the pair P2 -> P3.
// Group and top rows are ignored.
void CSetIntrinScaleDlg::PointSelected(int row) {
    const FiducialRow r = grid_->Model().RowAt(row);
    if (r.point < 0) return;
    if (count_ == 0) {
        a_ = r;
        count_ = 1;
        return;
    }
    if (count_ == 2) a_ = b_;
    b_ = r;
    count_ = 2;
    const Transform2D& t = data_.Transform();
    const auto& groups = data_.FiducialGroups();
    // Both points go to intrinsic coordinates, and their distance is scaled by xScale into
    // interpreted x units. For example, (0,0) and (3,4) with xScale 2 give "Distance: 10" in the
    // transform's x units.
    const XYPoint pa = t.ToIntrinsic(groups.at(a_.group).at(a_.point));
    const XYPoint pb = t.ToIntrinsic(groups.at(b_.group).at(b_.point));
    const double distance = std::hypot(pa.x - pb.x, pa.y - pb.y) * t.xScale;
    distance_->setText(ToQString(Format("%s -> %s\nDistance: %g %s", a_.text.c_str(),
                                        b_.text.c_str(), distance, t.xUnits.c_str())));
    newDistance_->SetValue(distance);
    units_->setCurrentText(ToQString(t.xUnits));
    EnableDistance(true);
    // The segment is passed in interpreted units, with x times xScale and y times yScale, the
    // space of the plot's render window.
    if (segment_)
        segment_->Set({pa.x * t.xScale, pa.y * t.yScale}, {pb.x * t.xScale, pb.y * t.yScale});
}

// The added unit maps to the original transform's xScale and intrinsic units. A list entry maps to
// its per-mm factor, with "mm" as intrinsic unit unless it is "pixel width". An unknown name gives
// false.
bool CSetIntrinScaleDlg::UnitFactor(const std::string& unit, double& factor,
                                    std::string& intrinsic) const {
    if (!addedUnit_.empty() && unit == addedUnit_) {
        factor = original_.xScale;
        intrinsic = original_.intrinsicUnits;
        return true;
    }
    for (const ListUnit& u : kListUnits) {
        if (unit == u.name) {
            factor = u.factor;
            intrinsic = unit == "pixel width" ? "pixel width" : "mm";
            return true;
        }
    }
    return false;
}

// Rescales the transform so the chosen pair lies at the wanted distance. For example, with d = 5
// and 20 cm wanted: 20 / 0.1 = 200 mm, and k = 200 / 5 = 40. Every coefficient of a is multiplied
// by 40.
void CSetIntrinScaleDlg::SetDistance() {
    if (count_ < 2) return;
    Transform2D& t = data_.GetTransform2D();
    const auto& groups = data_.FiducialGroups();
    const XYPoint pa = t.ToIntrinsic(groups.at(a_.group).at(a_.point));
    const XYPoint pb = t.ToIntrinsic(groups.at(b_.group).at(b_.point));
    const double d = std::hypot(pa.x - pb.x, pa.y - pb.y);
    // Coincident points cannot set a scale, since k would divide by zero.
    if (d == 0.0) return;
    const std::optional<double> wanted = newDistance_->Value();
    // The !(> 0) form also rejects NaN, along with an empty field, zero, negative values and
    // values above 1e308.
    if (!wanted || !(*wanted > 0.0) || *wanted > 1e308) {
        ShowMessage("Please enter a number between 0 and 1e+308.", MessageKind::Warning);
        newDistance_->setFocus();
        newDistance_->selectAll();
        return;
    }
    double factor = 1.0;
    std::string intrinsic;
    // Unit text that UnitFactor does not know leaves the transform unchanged.
    if (!UnitFactor(FromQString(units_->currentText()), factor, intrinsic)) return;
    const double k = (*wanted / factor) / d;
    for (double& a : t.a) a *= k;
    // The inverse is recomputed after a changes so that ToIntrinsic stays consistent with it.
    t.UpdateInverse();
    // A change of intrinsic unit resets both interpretations to scale 1 in the new unit before the
    // unit itself is set.
    if (intrinsic != t.intrinsicUnits) {
        t.SetXInterpretation(1.0, intrinsic);
        t.SetYInterpretation(1.0, intrinsic);
    }
    t.SetIntrinsicUnits(intrinsic);
    // Rows and coordinates changed, so the grid is refilled, the pair is cleared and the plot is
    // redrawn with the new transform.
    grid_->Refill(0);
    ResetSelection();
    if (refreshPlot_) refreshPlot_();
}

// The plot is created without a parent; the dialog takes ownership of it. The refresh callback
// reloads the surface with kResetBoth after each change. Before the dialog, and with it the plot,
// is destroyed at return, the plot is told to drop the surface.
bool SelectFiducialsForSurface(Surface& copy, QWidget* parent) {
    auto* plot = new C2DSurfaceCtrl;
    plot->SetSurface(&copy, kResetBoth);
    CSetIntrinScaleDlg dialog(
        copy, plot, [plot, &copy] { plot->SetSurface(&copy, kResetBoth); }, parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    plot->SetSurface(nullptr, kResetNone);
    return ok;
}

// Same flow as for surfaces, with the image plot: the dialog owns the plot, each change reloads
// the image, and the plot lets go of `copy` before return.
bool SelectFiducialsForImage(Image& copy, QWidget* parent) {
    auto* plot = new C2DImageCtrl;
    plot->SetImage(&copy, kResetBoth);
    CSetIntrinScaleDlg dialog(
        copy, plot, [plot, &copy] { plot->SetImage(&copy, kResetBoth); }, parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    plot->SetImage(nullptr, kResetNone);
    return ok;
}

}  // namespace orvane
