// The properties dialogs of the paths and the freeform point dialog.
#include "display/qt/PathDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "display/OverlayDialogModels.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/QtConvert.h"
#include "geometry/PathArc.h"
#include "geometry/PathEccentric.h"
#include "geometry/PathPoints.h"

namespace orvane {
namespace {

// kLongest is the upper bound of the radius and the pivot length, which both start at 0.
constexpr double kLongest = 1e30;
constexpr double kMostTurns = 4294967295.0;  // the largest unsigned 32-bit count

// One "label: field unit" row of a grid.
void AddRow(QGridLayout* grid, int row, const QString& label, NumberEdit* field,
            const std::string& units) {
    // Labels and units are parented to the grid's widget, and each label's buddy is its field.
    QWidget* parent = grid->parentWidget();
    grid->addWidget(FieldLabel(label, field, parent), row, 0);
    grid->addWidget(field, row, 1);
    // Rows with empty units, such as "Ratio:" and "Complete Revolutions:", leave column 2 empty.
    if (!units.empty()) grid->addWidget(UnitLabel(units, parent), row, 2);
}

// Once accept has passed, a turns field holds a whole number in 0 … kMostTurns, so the cast
// neither truncates nor wraps, e.g. 3 gives 3u.
unsigned WholeValue(const NumberEdit* field) {
    return static_cast<unsigned>(OverlayDialog::ValueOf(field));
}

}  // namespace

AngleGroup::AngleGroup(OverlayDialog& dialog, double begin, double span, unsigned fullTurns)
    : QGroupBox("Angle", &dialog) {
    // Begin and span take AddNumber's default range of ±1e308, so any finite number passes.
    begin_ = dialog.AddNumber(this, begin);
    span_ = dialog.AddNumber(this, span);
    fullTurns_ = dialog.AddNumber(this, fullTurns, 0.0, kMostTurns, true);
    auto* grid = new QGridLayout(this);
    AddRow(grid, 0, "Begin:", begin_, "deg");
    AddRow(grid, 1, "Span:", span_, "deg");
    AddRow(grid, 2, "Complete Revolutions:", fullTurns_, {});
    grid->setColumnStretch(1, 1);
}

// --- Arc ---

ArcPathDialog::ArcPathDialog(const CPathArc& arc, ICoordinateData& coordinates, QWidget* parent)
    : OverlayDialog(coordinates, "Circular Arc Path Properties", parent) {
    // ArcFormOf gives the arc in shown units through the copy's Transform; Apply converts back
    // with the same Transform.
    const ArcForm form = ArcFormOf(arc, Transform());
    auto* radiusBox = new QGroupBox("Radius", this);
    // The radius is checked in 0 … kLongest and shown in the x units.
    radius_ = AddNumber(radiusBox, form.radius, 0.0, kLongest);
    auto* radiusRow = new QHBoxLayout(radiusBox);
    radiusRow->addWidget(radius_, 1);
    radiusRow->addWidget(UnitLabel(Transform().xUnits, radiusBox));
    center_ = new PointGroup("Center", *this, form.center);
    angles_ = new AngleGroup(*this, form.begin, form.span, form.fullTurns);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(radiusBox);
    layout->addWidget(center_);
    layout->addWidget(angles_);
    layout->addStretch(1);
    layout->addWidget(AddButtons());
    setMinimumWidth(340);
}

// A fresh form is built from every field; the values are in range because Apply runs only after
// OK.
void ArcPathDialog::Apply(CPathArc& arc) const {
    ArcForm form;
    form.radius = ValueOf(radius_);
    form.center = center_->Value();
    form.begin = ValueOf(angles_->Begin());
    form.span = ValueOf(angles_->Span());
    form.fullTurns = WholeValue(angles_->FullTurns());
    ApplyArcForm(form, Transform(), arc);
}

// --- Eccentric ---

EccentricPathDialog::EccentricPathDialog(const CPathEccentric& path, ICoordinateData& coordinates,
                                         QWidget* parent)
    : OverlayDialog(coordinates, "Eccentric Path Properties", parent) {
    const EccentricForm form = EccentricFormOf(path, Transform());

    auto* pivot = new QGroupBox("Pivot", this);
    // Only the pivot length is bounded, at 0 … kLongest. The arm ratio, ratio, amplitude and
    // offset accept any number.
    pivotLength_ = AddNumber(pivot, form.pivotLength, 0.0, kLongest);
    armRatio_ = AddNumber(pivot, form.armRatio);
    auto* pivotGrid = new QGridLayout(pivot);
    AddRow(pivotGrid, 0, "Length:", pivotLength_, Transform().xUnits);
    AddRow(pivotGrid, 1, "Ratio:", armRatio_, {});
    pivotGrid->setColumnStretch(1, 1);

    center_ = new PointGroup("Center", *this, form.center);

    auto* eccentric = new QGroupBox("Eccentric", this);
    ratio_ = AddNumber(eccentric, form.ratio);
    amplitude_ = AddNumber(eccentric, form.amplitude);
    offset_ = AddNumber(eccentric, form.offset);
    auto* eccentricGrid = new QGridLayout(eccentric);
    AddRow(eccentricGrid, 0, "Ratio:", ratio_, {});
    AddRow(eccentricGrid, 1, "Amplitude:", amplitude_, "deg");
    AddRow(eccentricGrid, 2, "Offset:", offset_, "deg");
    eccentricGrid->setColumnStretch(1, 1);

    angles_ = new AngleGroup(*this, form.begin, form.span, form.fullTurns);

    auto* left = new QVBoxLayout;
    left->addWidget(pivot);
    left->addWidget(center_);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(eccentric);
    right->addWidget(angles_);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(AddButtons());
    // The wider minimum fits the two columns of groups.
    setMinimumWidth(600);
}

// As in the arc dialog, the form is read only after OK, and ApplyEccentricForm turns it back into
// intrinsic coordinates.
void EccentricPathDialog::Apply(CPathEccentric& path) const {
    EccentricForm form;
    form.pivotLength = ValueOf(pivotLength_);
    form.armRatio = ValueOf(armRatio_);
    form.center = center_->Value();
    form.ratio = ValueOf(ratio_);
    form.amplitude = ValueOf(amplitude_);
    form.offset = ValueOf(offset_);
    form.begin = ValueOf(angles_->Begin());
    form.span = ValueOf(angles_->Span());
    form.fullTurns = WholeValue(angles_->FullTurns());
    ApplyEccentricForm(form, Transform(), path);
}

// --- Freeform ---

FreeformPathDialog::FreeformPathDialog(const CPathPoints& path, ICoordinateData& coordinates,
                                       QWidget* parent)
    : OverlayDialog(coordinates, "Freeform Path", parent) {
    // This dialog only shows text, so its single OK button changes nothing. EditPathProperties
    // reports the OK without applying anything.
    points_ = new QLabel(ToQString(FreeformPointsText(path)), this);
    length_ = new QLabel(ToQString(FreeformLengthText(path, Transform())), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(points_);
    layout->addWidget(length_);
    layout->addStretch(1);
    layout->addWidget(AddButtons(true));
    setMinimumWidth(260);
}

FreeformPointDialog::FreeformPointDialog(XYPoint point, ICoordinateData& coordinates,
                                         QWidget* parent)
    : OverlayDialog(coordinates, "Freeform Path Point", parent) {
    // The intrinsic point is shown in displayed units. Intrinsic converts the entered value back
    // through the copy's Transform as it is when called.
    point_ = new PointGroup("Point", *this, ShownPoint(Transform(), point));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(point_);
    layout->addStretch(1);
    layout->addWidget(AddButtons());
    setMinimumWidth(300);
}

// The point is converted back with the copy's Transform, e.g. a Transform changed by the fiducial
// picker is the one used here.
XYPoint FreeformPointDialog::Intrinsic() const {
    return IntrinsicPoint(Transform(), point_->Value());
}

}  // namespace orvane
