// The "Aberration" and "Fit Preferences" pages.
#include "views/zernike/qt/AberrationPages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "display/qt/NumberEdit.h"
#include "display/qt/QtConvert.h"
#include "views/zernike/ZernikeFitOptions.h"
#include "display/qt/NumberField.h"
#include "views/zernike/qt/ZernikeTermModels.h"

namespace orvane {
namespace {

// This is also the unit of the grid view's minimum size, which is five cells a side.
constexpr int kGridCell = 20;  // pixels a side of a term-grid cell

}  // namespace

AberrationPage::AberrationPage(const ZernikeTermSelection& terms, double radius,
                               const std::string& radiusUnits, QWidget* parent)
    : QWidget(parent),
      selection_(terms),
      presetRadius_(radius),
      presetRadiusText_(NumberFieldText(radius)) {
    // The models must exist before the views and the cross-model connections below use them.
    listModel_ = new ZernikeTermListModel(selection_, this);
    gridModel_ = new ZernikeTermGridModel(selection_, this);

    auto* seidelGroup = new QGroupBox(tr("Seidel Aberrations"), this);
    auto* seidelLayout = new QGridLayout(seidelGroup);
    for (size_t i = 0; i < kSeidelBoxes.size(); ++i) {
        const SeidelBox box = kSeidelBoxes[i];
        // `seidel_[i]` is kept in the same order as `kSeidelBoxes[i]`, and SeidelCheckBox and
        // UpdateSeidelBoxes depend on that pairing.
        seidel_[i] = new QCheckBox(QString::fromLatin1(SeidelBoxLabel(box)), seidelGroup);
        // The boxes fill three rows per column. For example, i = 4 lands in row 1, column 1.
        seidelLayout->addWidget(seidel_[i], static_cast<int>(i % 3), static_cast<int>(i / 3));
        // `clicked`, not `toggled`: the boxes are also set from the selection.
        connect(seidel_[i], &QCheckBox::clicked, this, [this, box](bool checked) {
            // Changing one Seidel box is followed by a full refresh of both models and every box,
            // not a single-term update.
            selection_.SetSeidel(box, checked);
            SelectionChanged();
        });
    }

    auto* buttons = new QVBoxLayout;
    // Each button calls the given member action on `selection_` and then refreshes everything, as
    // the Seidel boxes do.
    const auto addButton = [&](const char* text, void (ZernikeTermSelection::*action)()) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        // Without autoDefault, pressing Enter in the dialog does not trigger whichever of these
        // buttons has focus.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, action] {
            (selection_.*action)();
            SelectionChanged();
        });
        buttons->addWidget(button);
    };
    addButton("Select All", &ZernikeTermSelection::SelectAll);
    addButton("Clear All", &ZernikeTermSelection::ClearAll);
    addButton("Radial", &ZernikeTermSelection::Radial);
    addButton("Angular", &ZernikeTermSelection::Angular);
    buttons->addStretch();

    auto* listGroup = new QGroupBox(tr("Zernike Polynomials"), this);
    list_ = new QListView(listGroup);
    list_->setObjectName("termList");
    // One height for every row: the view then never measures the 10001 labels.
    list_->setUniformItemSizes(true);
    list_->setModel(listModel_);
    (new QVBoxLayout(listGroup))->addWidget(list_);

    auto* gridGroup = new QGroupBox(tr("Zernike Transform"), this);
    grid_ = new QTableView(gridGroup);
    grid_->setObjectName("termGrid");
    grid_->setModel(gridModel_);
    grid_->setItemDelegate(new CenteredCheckDelegate(grid_));
    // The grid has no selection and no editors, so terms are toggled only through the model's
    // check states.
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    // Both headers use fixed sections of kGridCell pixels, so every cell is square and cannot be
    // resized.
    for (QHeaderView* header : {grid_->horizontalHeader(), grid_->verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(kGridCell);
        header->setDefaultSectionSize(kGridCell);
    }
    // The minimum size shows 5×5 cells plus the frame on both sides, which is 100 pixels plus
    // twice the frame width each way.
    grid_->setMinimumSize(5 * kGridCell + 2 * grid_->frameWidth(),
                          5 * kGridCell + 2 * grid_->frameWidth());
    (new QVBoxLayout(gridGroup))->addWidget(grid_);

    highest_ = new QSpinBox(this);
    highest_->setObjectName("highestTerm");
    highest_->setRange(0, kHighestZernikeTerm);
    // The spin box is preset before `valueChanged` is connected, so setting the initial value does
    // not trigger a rebuild.
    highest_->setValue(selection_.HighestTerm());
    // Typing "10000" asks for one rebuild, not one per digit.
    highest_->setKeyboardTracking(false);
    // SetHighestTerm receives a value only once it is committed: on arrow steps, on Enter, on
    // leaving the field, or through FinishEditing.
    connect(highest_, &QSpinBox::valueChanged, this, &AberrationPage::SetHighestTerm);

    // ReadRadius compares the field's text against this exact preset text to decide whether the
    // user changed it.
    radius_ = new QLineEdit(presetRadiusText_, this);
    radius_->setObjectName("radius");
    auto* radiusRow = new QHBoxLayout;
    radiusRow->addWidget(radius_, 1);
    radiusRow->addWidget(new QLabel(ToQString(radiusUnits), this));

    auto* fields = new QFormLayout;
    fields->addRow(tr("Highest Order Term:"), highest_);
    fields->addRow(tr("Normalization Radius:"), radiusRow);

    auto* top = new QHBoxLayout;
    top->addWidget(seidelGroup, 1);
    top->addLayout(buttons);

    auto* views = new QHBoxLayout;
    views->addWidget(listGroup, 3);
    views->addWidget(gridGroup, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(views, 1);
    layout->addLayout(fields);

    // A single toggle in the list updates only that term's cell in the grid and then resyncs the
    // Seidel boxes, with no full refresh.
    connect(listModel_, &ZernikeTermListModel::termToggled, this, [this](int term) {
        gridModel_->TermChanged(term);
        UpdateSeidelBoxes();
    });
    // This mirrors the list connection: a toggle in the grid updates only that term's row in the
    // list.
    connect(gridModel_, &ZernikeTermGridModel::termToggled, this, [this](int term) {
        listModel_->TermChanged(term);
        UpdateSeidelBoxes();
    });
    // The boxes start with the enabled and checked state of the preset selection.
    UpdateSeidelBoxes();
}

AberrationPage::~AberrationPage() = default;

QCheckBox* AberrationPage::SeidelCheckBox(SeidelBox box) const {
    // The search is linear over `kSeidelBoxes`, and it returns nullptr for a box that is not in
    // that array.
    for (size_t i = 0; i < kSeidelBoxes.size(); ++i)
        if (kSeidelBoxes[i] == box) return seidel_[i];
    return nullptr;
}

bool AberrationPage::ReadRadius(double& radius) {
    // An untouched field returns the preset radius exactly, not the value parsed back from its
    // shown text.
    if (radius_->text() == presetRadiusText_) {
        radius = presetRadius_;
        return true;
    }
    const std::optional<double> entered = ParseNumber(radius_->text());
    // Text that does not parse, or a negative value, is refused. The field is left for
    // RefuseNumberField and the caller gets false.
    if (!entered || *entered < 0) {
        RefuseNumberField(radius_, NumberRangeMessage(0, kMaxCoefficientRadius));
        return false;
    }
    radius = *entered;
    return true;
}

void AberrationPage::SetHighestTerm(int highest) {
    // The guard skips the rebuild when the committed value equals the current highest term, for
    // example when interpretText runs on unchanged text.
    if (highest == selection_.HighestTerm()) return;
    selection_.SetHighestTerm(highest);
    // Both models are reset because the number of terms they show depends on the highest term.
    listModel_->Rebuild();
    gridModel_->Rebuild();
    UpdateSeidelBoxes();
}

void AberrationPage::FinishEditing() {
    // Keyboard tracking is off, so interpretText is what commits typed digits and fires
    // SetHighestTerm before the selection is read.
    highest_->interpretText();
}

void AberrationPage::SelectionChanged() {
    // After a bulk change every row and cell may differ, so both models repaint everything.
    listModel_->AllChanged();
    gridModel_->AllChanged();
    UpdateSeidelBoxes();
}

void AberrationPage::UpdateSeidelBoxes() {
    for (size_t i = 0; i < kSeidelBoxes.size(); ++i) {
        // setChecked does not emit `clicked`, so syncing the boxes from the selection never writes
        // back into it.
        seidel_[i]->setEnabled(selection_.IsSeidelEnabled(kSeidelBoxes[i]));
        seidel_[i]->setChecked(selection_.IsSeidelChecked(kSeidelBoxes[i]));
    }
}

// --- FitPreferencesPage ---

FitPreferencesPage::FitPreferencesPage(int pointsToSample, QWidget* parent) : QWidget(parent) {
    points_ = new QSpinBox(this);
    points_->setObjectName("pointsToSample");
    // The page accepts any count from 0 to kMaxPointsToSample.
    points_->setRange(0, kMaxPointsToSample);
    points_->setValue(pointsToSample);
    // The spin box is made wide enough for ten digits, so large counts are not cut off.
    points_->setMinimumWidth(
        points_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    auto* form = new QFormLayout;
    // With FieldsStayAtSizeHint the spin box keeps its width instead of stretching across the
    // page.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(tr("Number of Points to Sample:"), points_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
}

int FitPreferencesPage::PointsToSample() const {
    // The count is read live from the spin box, so it is only meaningful while the page exists.
    return points_->value();
}

}  // namespace orvane
