// The "Layout" page of the profile options sheets.
#include "views/profiles/qt/ProfileLayoutPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace orvane {

ProfileLayoutPage::ProfileLayoutPage(const ProfileOptions& options, QWidget* parent)
    : QWidget(parent) {
    // The "Show" group and the "Sampling" group are stacked vertically. The final stretch keeps
    // them at the top of the page.
    auto* layout = new QVBoxLayout(this);

    auto* shown = new QGroupBox(tr("Show"), this);
    auto* boxes = new QVBoxLayout(shown);
    drawImage_ = new QCheckBox(tr("Profile Location"), shown);
    drawImage_->setObjectName(QStringLiteral("drawImage"));
    drawImage_->setChecked(options.drawImage);
    drawPlot_ = new QCheckBox(tr("Profile Plot"), shown);
    drawPlot_->setObjectName(QStringLiteral("drawPlot"));
    drawPlot_->setChecked(options.drawPlot);
    boxes->addWidget(drawImage_);
    boxes->addWidget(drawPlot_);
    layout->addWidget(shown);

    auto* sampling = new QGroupBox(tr("Sampling"), this);
    auto* form = new QFormLayout(sampling);
    interpolation_ = new QComboBox(sampling);
    interpolation_->setObjectName(QStringLiteral("interpolation"));
    interpolation_->addItem(tr("Nearest"));
    interpolation_->addItem(tr("Bilinear"));
    // The combo's item order is the encoding: index 0 is Nearest and index 1 is Bilinear. Any
    // interpolation other than Bilinear starts on Nearest. Read must use the same order.
    interpolation_->setCurrentIndex(
        options.sampling.interpolation == ProfileInterpolation::Bilinear ? 1 : 0);
    interpolation_->setToolTip(
        tr("Nearest takes the pixel under each sample; bilinear blends the four pixels around "
           "it."));
    form->addRow(tr("Interpolation:"), interpolation_);

    auto* widthRow = new QHBoxLayout;
    width_ = new QSpinBox(sampling);
    width_->setObjectName(QStringLiteral("averagingWidth"));
    width_->setRange(1, kMaxAveragingWidth);
    // A stored width outside 1 … kMaxAveragingWidth is shown at the nearest end. For example, a
    // stored 0 appears as 1, and Read then writes 1 back.
    width_->setValue(std::clamp(options.sampling.width, 1, kMaxAveragingWidth));
    width_->setToolTip(
        tr("Each sample is the mean across the curve over this many pixels; invalid pixels are "
           "left out."));
    widthRow->addWidget(width_);
    widthRow->addWidget(new QLabel(tr("pixel(s)"), sampling));
    widthRow->addStretch();
    form->addRow(tr("Averaging width:"), widthRow);
    layout->addWidget(sampling);
    layout->addStretch();
}

// Only the four fields on this page are overwritten. The sheets fill in everything else before or
// after calling this.
void ProfileLayoutPage::Read(ProfileOptions& options) const {
    options.drawImage = drawImage_->isChecked();
    options.drawPlot = drawPlot_->isChecked();
    // This mirrors the index mapping of the constructor, so a round trip keeps Nearest and
    // Bilinear as they were.
    options.sampling.interpolation = interpolation_->currentIndex() == 1
                                         ? ProfileInterpolation::Bilinear
                                         : ProfileInterpolation::Nearest;
    // The spin box's range guarantees the value is between 1 and kMaxAveragingWidth.
    options.sampling.width = width_->value();
}

}  // namespace orvane
