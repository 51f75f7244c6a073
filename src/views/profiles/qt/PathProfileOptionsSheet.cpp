// The "Path Profile Options" sheet.
#include "views/profiles/qt/PathProfileOptionsSheet.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "display/qt/QtConvert.h"
#include "platform/Messages.h"
#include "views/profiles/qt/ProfileLayoutPage.h"

namespace orvane {
namespace {

// A spin box whose arrows stop at a lower limit than the values it takes when typed.
class SamplingSpinBox : public QSpinBox {
public:
    // The full range lets a typed value reach kMaxPathSampling, while stepBy and stepEnabled keep
    // the arrows at or below kMaxPathSamplingStep.
    explicit SamplingSpinBox(QWidget* parent) : QSpinBox(parent) {
        setRange(kMinPathSampling, kMaxPathSampling);
    }
    // The top limit is kMaxPathSamplingStep unless the current value already lies above it. In
    // that case the top is the value itself. For example, with a typed value of 40000 above that
    // limit, one step up clamps back to 40000 and one step down gives 39999. The arrows can
    // therefore lower a large typed value but never raise it.
    void stepBy(int steps) override {
        const int top = std::max(value(), kMaxPathSamplingStep);
        setValue(std::clamp(value() + steps, kMinPathSampling, top));
    }

protected:
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = QSpinBox::stepEnabled();
        // The up arrow greys out at the step limit, so it never looks usable while stepBy would
        // refuse to go higher.
        if (value() >= kMaxPathSamplingStep) enabled.setFlag(StepUpEnabled, false);
        return enabled;
    }
};

}  // namespace

PathProfileOptionsSheet::PathProfileOptionsSheet(const ProfileOptions& options,
                                                 const std::vector<std::string>& pathNames,
                                                 QWidget* parent)
    : QDialog(parent), answers_(options) {
    setWindowTitle(tr("Path Profile Options"));
    tabs_ = new QTabWidget(this);

    optionsPage_ = new QWidget(tabs_);
    auto* form = new QFormLayout(optionsPage_);
    sampling_ = new SamplingSpinBox(optionsPage_);
    sampling_->setObjectName(QStringLiteral("sampling"));
    // A stored resolution outside the full range is pulled to its nearest end before it is shown.
    sampling_->setValue(std::clamp(options.resolution, kMinPathSampling, kMaxPathSampling));
    form->addRow(tr("Sampling:"), sampling_);
    paths_ = new QListWidget(optionsPage_);
    paths_->setObjectName(QStringLiteral("paths"));
    for (const std::string& name : pathNames) paths_->addItem(ToQString(name));
    // When ProfiledPathIndex yields no index for the stored selection and list size, no row is
    // made current here.
    if (const std::optional<size_t> current =
            ProfiledPathIndex(options.selectedPath, pathNames.size()))
        paths_->setCurrentRow(static_cast<int>(*current));
    form->addRow(tr("Selected Path:"), paths_);

    layout_ = new ProfileLayoutPage(options, tabs_);
    tabs_->addTab(optionsPage_, tr("Options"));
    tabs_->addTab(layout_, tr("Layout"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons);
}

void PathProfileOptionsSheet::accept() {
    if (!sampling_->hasAcceptableInput()) {
        // The Options tab is brought forward so that the warning, the focus and the selected text
        // land on the field being refused, even when OK was pressed from the Layout tab.
        tabs_->setCurrentWidget(optionsPage_);
        ShowMessage(ResolutionRangeMessage(ProfileKind::SurfacePath), MessageKind::Warning);
        sampling_->setFocus();
        sampling_->selectAll();
        return;
    }
    answers_.resolution = sampling_->value();
    // currentRow() is itself −1 when no row is current, so a non-empty list without a current row
    // also answers −1.
    answers_.selectedPath = paths_->count() > 0 ? paths_->currentRow() : -1;
    // The layout page is read only after sampling has passed. A refused OK therefore leaves
    // answers_ as it was.
    layout_->Read(answers_);
    QDialog::accept();
}

bool AskPathProfileOptions(ProfileOptions& options, const std::vector<std::string>& pathNames,
                           QWidget* parent) {
    // answers_ starts as a copy of `options`, so every field the sheet does not edit comes back
    // unchanged on OK.
    PathProfileOptionsSheet sheet(options, pathNames, parent);
    if (sheet.exec() != QDialog::Accepted) return false;
    options = sheet.Answers();
    return true;
}

}  // namespace orvane
