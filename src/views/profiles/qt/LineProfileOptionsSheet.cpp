// The "Line Profile Options" sheet and its "Point" pages.
#include "views/profiles/qt/LineProfileOptionsSheet.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "display/qt/NumberEdit.h"
#include "display/qt/NumberField.h"
#include "display/qt/QtConvert.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "views/profiles/qt/ProfileLayoutPage.h"

namespace orvane {
namespace {

// Bounds for the fields with no real limit. Only the radius gets a tighter one, its lower bound of
// 0.
constexpr double kLargest = 1e308;

QLabel* UnitLabel(const std::string& unit, QWidget* parent) {
    return new QLabel(ToQString(unit), parent);
}

// The value of a field in lowest … highest; false, with the refusal shown, otherwise.
bool ReadField(NumberEdit* field, double lowest, double highest, double& value) {
    // An empty or unreadable field gives no value and is refused just like a number outside the
    // range. The refusal is shown on the field itself.
    const std::optional<double> read = field->Value();
    if (!read || *read < lowest || *read > highest) {
        RefuseNumberField(field, NumberRangeMessage(lowest, highest));
        return false;
    }
    value = *read;
    return true;
}

}  // namespace

// --- ProfilePointPage ---

ProfilePointPage::ProfilePointPage(XYPoint point, int resolution, CCoordinateData& coordinates,
                                   FiducialPicker picker, QWidget* parent)
    : QWidget(parent), data_(coordinates), picker_(std::move(picker)) {
    const Transform2D& t = Transform();
    auto* layout = new QVBoxLayout(this);

    // Only the start page gets the spin box. The sheet builds the end page with −1, so its
    // resolution_ is left unset, and Read then leaves the caller's resolution as it was. A stored
    // value outside the line range is shown clamped: 10 appears as 64.
    if (resolution >= 0) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("Sample Resolution:"), this));
        resolution_ = new QSpinBox(this);
        resolution_->setObjectName(QStringLiteral("resolution"));
        resolution_->setRange(kMinLineResolution, kMaxLineResolution);
        resolution_->setValue(std::clamp(resolution, kMinLineResolution, kMaxLineResolution));
        row->addWidget(resolution_);
        row->addStretch();
        layout->addLayout(row);
    }

    auto* xy = new QGroupBox(tr("X-Y"), this);
    auto* xyGrid = new QGridLayout(xy);
    x_ = new NumberEdit(xy);
    x_->setObjectName(QStringLiteral("x"));
    y_ = new NumberEdit(xy);
    y_->setObjectName(QStringLiteral("y"));
    xyGrid->addWidget(new QLabel(tr("X:"), xy), 0, 0);
    xyGrid->addWidget(x_, 0, 1);
    xyGrid->addWidget(UnitLabel(t.xUnits, xy), 0, 2);
    xyGrid->addWidget(new QLabel(tr("Y:"), xy), 1, 0);
    xyGrid->addWidget(y_, 1, 1);
    xyGrid->addWidget(UnitLabel(t.yUnits, xy), 1, 2);
    xyGrid->setColumnStretch(1, 1);
    layout->addWidget(xy);

    auto* polar = new QGroupBox(tr("Polar"), this);
    auto* polarGrid = new QGridLayout(polar);
    radius_ = new NumberEdit(polar);
    radius_->setObjectName(QStringLiteral("radius"));
    angle_ = new NumberEdit(polar);
    angle_->setObjectName(QStringLiteral("angle"));
    polarGrid->addWidget(new QLabel(tr("R:"), polar), 0, 0);
    polarGrid->addWidget(radius_, 0, 1);
    polarGrid->addWidget(UnitLabel(t.xUnits, polar), 0, 2);
    polarGrid->addWidget(new QLabel(tr("Angle:"), polar), 1, 0);
    polarGrid->addWidget(angle_, 1, 1);
    polarGrid->addWidget(new QLabel(tr("degree(s)"), polar), 1, 2);
    polarGrid->setColumnStretch(1, 1);
    layout->addWidget(polar);

    auto* fiducial = new QGroupBox(tr("Fiducial"), this);
    auto* fiducialRow = new QHBoxLayout(fiducial);
    auto* button = new QPushButton(tr("Fiducial"), fiducial);
    button->setObjectName(QStringLiteral("fiducial"));
    fiducialLabel_ = new QLabel(fiducial);
    fiducialLabel_->setObjectName(QStringLiteral("fiducialLabel"));
    fiducialRow->addWidget(button);
    fiducialRow->addWidget(fiducialLabel_, 1);
    layout->addWidget(fiducial);
    layout->addStretch();

    // The fields show intrinsic coordinates times the scale. For example, x = 0.002 with xScale
    // 1000 shows 2. XYEdited then fills R and Angle from these values, so both groups agree from
    // the start.
    x_->SetValue(point.x * t.xScale);
    y_->SetValue(point.y * t.yScale);
    XYEdited();

    // textEdited fires only on typing, not on SetValue. So these flags record which group the user
    // changed, and the conversions never trigger each other.
    connect(x_, &QLineEdit::textEdited, this, [this] { xyEdited_ = true; });
    connect(y_, &QLineEdit::textEdited, this, [this] { xyEdited_ = true; });
    connect(radius_, &QLineEdit::textEdited, this, [this] { polarEdited_ = true; });
    connect(angle_, &QLineEdit::textEdited, this, [this] { polarEdited_ = true; });
    connect(x_, &QLineEdit::editingFinished, this, &ProfilePointPage::FinishEditing);
    connect(y_, &QLineEdit::editingFinished, this, &ProfilePointPage::FinishEditing);
    connect(radius_, &QLineEdit::editingFinished, this, &ProfilePointPage::FinishEditing);
    connect(angle_, &QLineEdit::editingFinished, this, &ProfilePointPage::FinishEditing);
    connect(button, &QPushButton::clicked, this, &ProfilePointPage::PickFiducial);
}

// If both groups were typed in, X-Y is converted first and then the polar entry overwrites X and
// Y, so the polar values win. A typed point is no longer the picked fiducial, so its label is
// cleared.
void ProfilePointPage::FinishEditing() {
    if (xyEdited_) {
        xyEdited_ = false;
        fiducialLabel_->clear();
        XYEdited();
    }
    if (polarEdited_) {
        polarEdited_ = false;
        fiducialLabel_->clear();
        PolarEdited();
    }
}

void ProfilePointPage::XYEdited() {
    const std::optional<double> x = x_->Value(), y = y_->Value();
    if (!x || !y) return;  // OK will refuse the field
    const Transform2D& t = Transform();
    const PolarEntry polar = PolarFromShown(*x, *y, t.xScale, t.yScale);
    radius_->SetValue(polar.radius);
    angle_->SetValue(polar.degrees);
}

void ProfilePointPage::PolarEdited() {
    const std::optional<double> r = radius_->Value(), degrees = angle_->Value();
    if (!r || !degrees) return;
    const Transform2D& t = Transform();
    const XYPoint shown = ShownFromPolar({*r, *degrees}, t.xScale, t.yScale);
    x_->SetValue(shown.x);
    y_->SetValue(shown.y);
}

// Pending edit flags are used up first. Otherwise a later editingFinished could rewrite the picked
// point from stale polar text.
void ProfilePointPage::PickFiducial() {
    FinishEditing();
    const std::optional<FiducialPick> pick = picker_ ? picker_(data_, this) : std::nullopt;
    // A page without a picker, or a pick that returns nothing, clears the label and keeps the
    // current point.
    if (!pick) {
        fiducialLabel_->clear();
        return;
    }
    const Transform2D& t = Transform();
    x_->SetValue(pick->intrinsic.x * t.xScale);
    y_->SetValue(pick->intrinsic.y * t.yScale);
    XYEdited();
    // The index is shown counting from 1, so index 0 of a group appears as its name followed by 1.
    fiducialLabel_->setText(ToQString(Format("%s %i", pick->groupName.c_str(), pick->index + 1)));
}

// FinishEditing runs first so that both groups agree before they are checked. The refusal uses the
// surface line's range, which is the same range the image line view uses.
bool ProfilePointPage::Read(XYPoint& point, int& resolution) {
    FinishEditing();
    if (resolution_ && !resolution_->hasAcceptableInput()) {
        ShowMessage(ResolutionRangeMessage(ProfileKind::SurfaceLine), MessageKind::Warning);
        resolution_->setFocus();
        resolution_->selectAll();
        return false;
    }
    double x = 0.0, y = 0.0, r = 0.0, degrees = 0.0;
    // All four fields must be valid and R must not be negative, but the point itself is taken only
    // from X and Y, divided back into intrinsic units.
    if (!ReadField(x_, -kLargest, kLargest, x) || !ReadField(y_, -kLargest, kLargest, y) ||
        !ReadField(radius_, 0.0, kLargest, r) || !ReadField(angle_, -kLargest, kLargest, degrees))
        return false;
    const Transform2D& t = Transform();
    point = {x / t.xScale, y / t.yScale};
    if (resolution_) resolution = resolution_->value();
    return true;
}

// --- LineProfileOptionsSheet ---

LineProfileOptionsSheet::LineProfileOptionsSheet(const ProfileOptions& options,
                                                 ICoordinateData& coordinates,
                                                 FiducialPicker picker, QWidget* parent)
    : QDialog(parent), data_(coordinates), answers_(options) {
    // The pages and the fiducial picker work on this copy of the coordinate data. Cancel drops the
    // copy; only accept writes it back.
    copy_.CopyCoordinateData(coordinates);
    setWindowTitle(tr("Line Profile Options"));
    auto* tabs = tabs_ = new QTabWidget(this);
    start_ = new ProfilePointPage(options.start, options.resolution, copy_, picker, tabs);
    end_ = new ProfilePointPage(options.end, -1, copy_, picker, tabs);
    layout_ = new ProfileLayoutPage(options, tabs);
    tabs->addTab(start_, tr("Start Point"));
    tabs->addTab(end_, tr("End Point"));
    tabs->addTab(layout_, tr("Layout"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(buttons);
}

void LineProfileOptionsSheet::accept() {
    // The answers are read into a local copy, so answers_ changes only once every page has read
    // successfully. The page that refused is brought to the front.
    ProfileOptions answers = answers_;
    // The end page has no spin box, so the resolution it would return is ignored. The start page
    // sets the resolution.
    int unused = 0;
    if (!start_->Read(answers.start, answers.resolution)) {
        tabs_->setCurrentWidget(start_);
        return;
    }
    if (!end_->Read(answers.end, unused)) {
        tabs_->setCurrentWidget(end_);
        return;
    }
    layout_->Read(answers);
    answers_ = answers;
    // The coordinate data picked or changed in the dialog is committed only here, after every page
    // has read successfully.
    data_.CopyCoordinateData(copy_);
    QDialog::accept();
}

}  // namespace orvane
