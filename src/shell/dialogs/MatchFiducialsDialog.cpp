// The "Match Fiducials" dialog.
#include "shell/dialogs/MatchFiducialsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

#include "app/Application.h"
#include "app/LongOperation.h"
#include "app/UiRequests.h"
#include "core/Image.h"
#include "core/Surface.h"
#include "display/qt/QtConvert.h"
#include "filetypes/FileService.h"
#include "operations/CoordinateMatching.h"
#include "platform/Messages.h"
#include "shell/dialogs/FiducialDialogs.h"

namespace orvane {

// Unlike MergeFilter, lists every surface and image format, not only the ones that keep fiducials.
std::string SurfaceAndImageFilter() {
    std::string filter;
    const FileServiceList surfaces = SurfaceFileServices();
    const FileServiceList images = ImageFileServices();
    if (!surfaces.empty()) filter += BuildOpenFilter(surfaces, "Surface Files");
    if (!images.empty()) filter += BuildOpenFilter(images, "Image Files");
    return filter + "|";
}

// target_ starts as a copy of `existing`, and the grid edits only that copy. existing_ is a
// reference, so Match changes the caller's transform directly.
CMatchFiducialsDialog::CMatchFiducialsDialog(ICoordinateData& existing, QWidget* parent)
    : QDialog(parent), existing_(existing) {
    setWindowTitle("Match Fiducials");
    target_.CopyCoordinateData(existing);

    auto* existingBox = new QGroupBox("Existing Groups", this);
    existingList_ = new QListWidget(existingBox);
    auto* existingLayout = new QVBoxLayout(existingBox);
    existingLayout->addWidget(existingList_);

    match_ = new QPushButton("<< Match >>", this);
    match_->setAutoDefault(false);

    auto* targetBox = new QGroupBox("Target", this);
    auto* groupsLabel = new QLabel("Groups to Match", targetBox);
    targetGrid_ = new CFiducialGrid(target_, targetBox);
    // Limits the stored column widths so the grid fits inside the target box.
    targetGrid_->setColumnWidth(0, std::min(targetGrid_->columnWidth(0), 150));
    targetGrid_->setColumnWidth(1, std::min(targetGrid_->columnWidth(1), 110));
    targetGrid_->setColumnWidth(2, std::min(targetGrid_->columnWidth(2), 110));
    QWidget* gridButtons = MakeGridButtons(targetGrid_, targetBox, false);
    auto* load = new QPushButton("Load...", gridButtons);
    load->setAutoDefault(false);
    // Index 5 puts "Load..." after the five buttons MakeGridButtons makes without "Merge...". The
    // cast needs that widget's layout to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(gridButtons->layout())->insertWidget(5, load);
    units_ = new QComboBox(targetBox);
    auto* unitsLabel = new QLabel("Match Units:", targetBox);
    unitsLabel->setBuddy(units_);
    auto* targetLayout = new QGridLayout(targetBox);
    targetLayout->addWidget(groupsLabel, 0, 0, 1, 2);
    targetLayout->addWidget(targetGrid_, 1, 0, 1, 2);
    targetLayout->addWidget(gridButtons, 1, 2);
    targetLayout->addWidget(unitsLabel, 2, 0);
    targetLayout->addWidget(units_, 2, 1);
    targetLayout->setColumnStretch(1, 1);

    pairing_ = new QLabel(this);
    // Keeps one line of room so the layout does not jump when the pairing text appears or clears.
    pairing_->setMinimumHeight(fontMetrics().height() + 4);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(match_);
    middle->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(existingBox, 2);
    top->addLayout(middle);
    top->addWidget(targetBox, 5);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(pairing_);
    layout->addWidget(buttons);
    resize(960, 440);

    FillExisting();
    FillUnits();
    connect(existingList_, &QListWidget::currentRowChanged, this, [this] { UpdatePairing(); });
    connect(targetGrid_, &CFiducialGrid::rowSelected, this, [this] { UpdatePairing(); });
    connect(targetGrid_, &CFiducialGrid::fiducialsChanged, this, [this] { UpdatePairing(); });
    connect(match_, &QPushButton::clicked, this, &CMatchFiducialsDialog::Match);
    connect(load, &QPushButton::clicked, this, [this] { Load(); });
    connect(units_, &QComboBox::textActivated, this, &CMatchFiducialsDialog::UnitsChosen);
    UpdatePairing();
}

// The blocker stops currentRowChanged from calling UpdatePairing while the list is refilled. A
// group without a label is shown with an empty name.
void CMatchFiducialsDialog::FillExisting() {
    const QSignalBlocker block(existingList_);
    existingList_->clear();
    const auto& labels = existing_.FiducialLabels();
    for (size_t g = 0; g < existing_.FiducialGroups().size(); ++g)
        existingList_->addItem(ToQString(g < labels.size() ? labels[g].name : std::string()));
}

// When the target's own X unit is not in the list, it is added and its scale and intrinsic unit
// are kept, so picking it again restores them. clear() drops any unit added before, and addedUnit_
// is reset to match.
void CMatchFiducialsDialog::FillUnits() {
    const QSignalBlocker block(units_);
    units_->clear();
    units_->addItems(DistanceUnitNames());
    const Transform2D& t = target_.Transform();
    const QString own = ToQString(t.xUnits);
    addedUnit_.clear();
    if (units_->findText(own) < 0) {
        addedUnit_ = t.xUnits;
        addedScale_ = t.xScale;
        addedIntrinsic_ = t.intrinsicUnits;
        units_->addItem(own);
        units_->model()->sort(0);
    }
    units_->setCurrentText(own);
}

// The current item must also be selected; a current but deselected row counts as none (-1).
int CMatchFiducialsDialog::ExistingGroup() const {
    QListWidgetItem* item = existingList_->currentItem();
    return item && item->isSelected() ? existingList_->row(item) : -1;
}

// The root or no row gives -1, and a point row gives its group.
int CMatchFiducialsDialog::TargetGroup() const {
    const FiducialRow r = targetGrid_->Model().RowAt(targetGrid_->SelectedRow());
    return r.group;
}

QString CMatchFiducialsDialog::PairingText() const {
    return pairing_->text();
}

// Match is enabled only when both indices are in range. Otherwise the pairing text is cleared;
// names fall back to empty when a label is missing.
void CMatchFiducialsDialog::UpdatePairing() {
    const int e = ExistingGroup(), t = TargetGroup();
    const bool pair = e >= 0 && t >= 0 && e < static_cast<int>(existing_.FiducialGroups().size()) &&
                      t < static_cast<int>(target_.FiducialGroups().size());
    match_->setEnabled(pair);
    if (!pair) {
        pairing_->clear();
        return;
    }
    const FiducialPairing pairing =
        PairFiducialGroups(existing_.Transform(), existing_.FiducialGroups()[e],
                           target_.Transform(), target_.FiducialGroups()[t]);
    const auto& existingLabels = existing_.FiducialLabels();
    const auto& targetLabels = target_.FiducialLabels();
    const std::string existingName =
        e < static_cast<int>(existingLabels.size()) ? existingLabels[e].name : std::string();
    const std::string targetName =
        t < static_cast<int>(targetLabels.size()) ? targetLabels[t].name : std::string();
    pairing_->setText(
        ToQString(orvane::PairingText(existingName, targetName, pairing, existing_.Transform())));
}

// The long operation is scoped so that it ends before the pairing is worked out again from the
// changed transform.
void CMatchFiducialsDialog::Match() {
    const int e = ExistingGroup(), t = TargetGroup();
    if (e < 0 || t < 0 || e >= static_cast<int>(existing_.FiducialGroups().size()) ||
        t >= static_cast<int>(target_.FiducialGroups().size()))
        return;
    {
        CLongOperation op(false, "Please wait...");
        MatchFiducialGroup(existing_.GetTransform2D(), existing_.FiducialGroups()[e],
                           target_.Transform(), target_.FiducialGroups()[t], op);
    }
    UpdatePairing();
}

// The kept unit restores its saved scale and intrinsic unit. Any other name goes through
// ApplyMatchUnits, and an unknown name changes nothing. The grid is refilled on the same row so
// values and headings show the new units.
void CMatchFiducialsDialog::UnitsChosen(const QString& unit) {
    const std::string name = FromQString(unit);
    Transform2D& t = target_.GetTransform2D();
    if (!addedUnit_.empty() && name == addedUnit_) {
        t.intrinsicUnits = addedIntrinsic_;
        t.xScale = t.yScale = addedScale_;
        t.xUnits = t.yUnits = addedUnit_;
    } else if (!ApplyMatchUnits(t, name)) {
        return;
    }
    {
        const QSignalBlocker block(units_);
        units_->setCurrentText(unit);
    }
    targetGrid_->Refill(targetGrid_->SelectedRow());
    UpdatePairing();
}

// Only the first chosen path is loaded; a cancelled request gives false.
bool CMatchFiducialsDialog::Load() {
    OpenFileRequest request;
    request.title = "Load";
    request.filter = SurfaceAndImageFilter();
    const std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(request);
    return !paths.empty() && LoadFile(paths.front());
}

// Surface formats are tried before image formats. A load exception is shown and leaves the target
// unchanged. On success the target is replaced, and the unit list is rebuilt for its transform.
bool CMatchFiducialsDialog::LoadFile(const std::string& path) {
    FileServiceList services = SurfaceFileServices();
    for (IFileService* s : ImageFileServices()) services.push_back(s);
    std::unique_ptr<ICoordinateData> source;
    try {
        CLongOperation op(false, "Please wait...");
        source = LoadCoordinateDataFile(services, path, op);
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        return false;
    }
    if (!source) return false;
    target_.CopyCoordinateData(*source);
    FillUnits();
    targetGrid_->Refill(0);
    UpdatePairing();
    return true;
}

// True on OK. Changes made by Match to `existing` stay whatever the result.
bool MatchFiducials(ICoordinateData& existing, QWidget* parent) {
    CMatchFiducialsDialog dialog(existing, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace orvane
