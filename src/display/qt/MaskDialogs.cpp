// The properties dialogs of the mask elements and the polygon vertex dialog.
#include "display/qt/MaskDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "display/OverlayDialogModels.h"
#include "display/qt/NumberEdit.h"
#include "display/qt/QtConvert.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"

namespace orvane {
namespace {

// Lengths are never negative; the largest is far beyond any measurement.
constexpr double kLongest = 1e30;

}  // namespace

MaskModeRow::MaskModeRow(const CMaskPrimitive& element, QWidget* parent) : QWidget(parent) {
    const MaskForm form = MaskFormOf(element);
    inside_ = new QCheckBox("Mask Inside", this);
    inside_->setChecked(form.inside);
    mode_ = new QComboBox(this);
    mode_->addItems({"Add", "Multiply", "Subtract", "Invert"});
    // A mode outside 0..3 becomes -1, leaving the list with no selection; for example, a stored
    // mode of 7 shows none, and Form then gives -1.
    mode_->setCurrentIndex(form.mode >= 0 && form.mode < mode_->count() ? form.mode : -1);
    auto* row = new QHBoxLayout(this);
    // Zero margins keep the row aligned with the fields laid out below it.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(inside_);
    row->addStretch(1);
    row->addWidget(FieldLabel("Mode:", mode_, this));
    row->addWidget(mode_);
}

MaskForm MaskModeRow::Form() const {
    // currentIndex is -1 while the list has no selection, which passes straight into the form.
    return {inside_->isChecked(), mode_->currentIndex()};
}

// --- Circle ---

CircleMaskDialog::CircleMaskDialog(const CMaskCircle& circle, ICoordinateData& coordinates,
                                   QWidget* parent)
    : OverlayDialog(coordinates, "Circular Mask Properties", parent) {
    // The form is in displayed units via Transform(); Apply converts back through the same
    // transform.
    const CircleForm form = CircleFormOf(circle, Transform());
    mode_ = new MaskModeRow(circle, this);
    // Registered with the range 0..kLongest, so OverlayDialog::accept refuses a negative radius.
    radius_ = AddNumber(this, form.radius, 0.0, kLongest);
    area_ = new QLabel(this);
    // The center's X and Y fields are registered through AddNumber as well, so accept checks them
    // with the radius.
    center_ = new PointGroup("Center", *this, form.center);

    auto* grid = new QGridLayout;
    grid->addWidget(FieldLabel("Radius:", radius_, this), 0, 0);
    grid->addWidget(radius_, 0, 1);
    grid->addWidget(UnitLabel(Transform().xUnits, this), 0, 2);
    grid->addWidget(area_, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mode_);
    layout->addSpacing(6);
    layout->addLayout(grid);
    layout->addWidget(center_);
    layout->addStretch(1);
    layout->addWidget(AddButtons());
    setMinimumWidth(340);

    // The area follows every keystroke, including partial text such as "-" or "1e".
    connect(radius_, &QLineEdit::textChanged, this, &CircleMaskDialog::Refresh);
    Refresh();
}

void CircleMaskDialog::Refresh() {
    // ValueOf gives 0 for text that is not a number, so while the radius reads "1e" the area is
    // computed for radius 0.
    area_->setText(ToQString(CircleAreaText(ValueOf(radius_), Transform().xUnits)));
}

void CircleMaskDialog::Apply(CMaskCircle& circle) const {
    // Called after accept has passed every field, so the values read here are the checked ones.
    CircleForm form;
    form.mask = mode_->Form();
    form.radius = ValueOf(radius_);
    form.center = center_->Value();
    ApplyCircleForm(form, Transform(), circle);
}

// --- Ellipse ---

EllipseMaskDialog::EllipseMaskDialog(const CMaskEllipse& ellipse, ICoordinateData& coordinates,
                                     QWidget* parent)
    : OverlayDialog(coordinates, "Ellipse Mask Properties", parent) {
    const EllipseForm form = EllipseFormOf(ellipse, Transform());
    const std::string& units = Transform().xUnits;
    mode_ = new MaskModeRow(ellipse, this);

    auto* axes = new QGroupBox("Semi-axes", this);
    semiMajor_ = AddNumber(axes, form.semiMajor, 0.0, kLongest);
    // The angle gets AddNumber's default range, unlike the two lengths, which may not be negative.
    angle_ = AddNumber(axes, form.angle);
    // The minor axis is also shown in x units, like the major one.
    minor_ = AddNumber(axes, form.minor, 0.0, kLongest);
    aspect_ = new QLabel(axes);
    auto* axesGrid = new QGridLayout(axes);
    axesGrid->addWidget(FieldLabel("Major:", semiMajor_, axes), 0, 0);
    axesGrid->addWidget(semiMajor_, 0, 1);
    axesGrid->addWidget(UnitLabel(units, axes), 0, 2);
    axesGrid->addWidget(FieldLabel("at", angle_, axes), 0, 3);
    axesGrid->addWidget(angle_, 0, 4);
    axesGrid->addWidget(new QLabel("degrees", axes), 0, 5);
    axesGrid->addWidget(FieldLabel("Minor:", minor_, axes), 1, 0);
    axesGrid->addWidget(minor_, 1, 1);
    axesGrid->addWidget(UnitLabel(units, axes), 1, 2);
    axesGrid->addWidget(aspect_, 2, 1, 1, 5);
    area_ = new QLabel(axes);
    axesGrid->addWidget(area_, 3, 1, 1, 5);
    axesGrid->setColumnStretch(1, 1);
    axesGrid->setColumnStretch(4, 1);

    center_ = new PointGroup("Center", *this, form.center);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mode_);
    layout->addSpacing(6);
    layout->addWidget(axes);
    layout->addWidget(center_);
    layout->addStretch(1);
    layout->addWidget(AddButtons());
    setMinimumWidth(420);

    // The angle is not connected because the aspect and area texts depend only on the two lengths.
    connect(semiMajor_, &QLineEdit::textChanged, this, &EllipseMaskDialog::Refresh);
    connect(minor_, &QLineEdit::textChanged, this, &EllipseMaskDialog::Refresh);
    Refresh();
}

void EllipseMaskDialog::Refresh() {
    const double a = ValueOf(semiMajor_);
    const double b = ValueOf(minor_);
    aspect_->setText(ToQString(EllipseAspectText(a, b)));
    area_->setText(ToQString(EllipseAreaText(a, b, Transform().xUnits)));
}

void EllipseMaskDialog::Apply(CMaskEllipse& ellipse) const {
    EllipseForm form;
    form.mask = mode_->Form();
    form.semiMajor = ValueOf(semiMajor_);
    form.angle = ValueOf(angle_);
    form.minor = ValueOf(minor_);
    form.center = center_->Value();
    ApplyEllipseForm(form, Transform(), ellipse);
}

// --- Polygon ---

PolygonMaskDialog::PolygonMaskDialog(const CMaskRectangle& polygon, ICoordinateData& coordinates,
                                     QWidget* parent)
    : OverlayDialog(coordinates, "Polygon Mask", parent) {
    mode_ = new MaskModeRow(polygon, this);
    // The area is computed once from the polygon as opened; this dialog edits no vertices, so it
    // never changes.
    area_ = new QLabel(ToQString(PolygonAreaText(polygon, Transform())), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mode_);
    layout->addSpacing(6);
    layout->addWidget(area_);
    layout->addStretch(1);
    layout->addWidget(AddButtons());
    setMinimumWidth(320);
}

void PolygonMaskDialog::Apply(CMaskRectangle& polygon) const {
    // Only the mask mode and the inside flag are written; the polygon's shape is left as it is.
    ApplyMaskForm(mode_->Form(), polygon);
}

// --- Polygon vertex ---

PolygonVertexDialog::PolygonVertexDialog(XYPoint vertex, ICoordinateData& coordinates,
                                         QWidget* parent)
    : OverlayDialog(coordinates, "Polygon Mask Vertex", parent) {
    // The vertex is shown in displayed coordinates; Intrinsic converts the entry back through the
    // same transform.
    vertex_ = new PointGroup("Vertex", *this, ShownPoint(Transform(), vertex));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vertex_);
    layout->addStretch(1);
    layout->addWidget(AddButtons());
    setMinimumWidth(300);
}

XYPoint PolygonVertexDialog::Intrinsic() const {
    // ValueOf would give 0 for a field that is not a number, but accept refuses such a field
    // before OK closes the dialog.
    return IntrinsicPoint(Transform(), vertex_->Value());
}

}  // namespace orvane
