// The small dialogs of the document commands.
#include "shell/dialogs/DocumentDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "display/qt/NumberEdit.h"
#include "display/qt/QtConvert.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// The buttons are owned by the dialog. Because QDialog::accept is virtual, the accepted signal
// reaches NumberFieldsDialog::accept and its validation in dialogs derived from it.
QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Grid, then the buttons, in a dialog of at least `width`.
void Finish(QDialog* dialog, QLayout* body, int width) {
    // The layout order is body, stretch, then buttons. AskNumber relies on this order when it
    // inserts its note at index 1, directly under the body.
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(body);
    layout->addStretch();
    layout->addWidget(OkCancel(dialog));
    dialog->setMinimumWidth(width);
}

// Text with CR LF line ends (the notes' own) to plain line breaks and back.
QString ShownText(const std::string& text) {
    // A stored "a\r\nb" is shown as "a\nb". A lone "\n" in stored text is shown unchanged.
    QString shown = ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}
// Every line break becomes CR LF, so shown "a\nb" is stored as "a\r\nb".
std::string StoredText(QString text) {
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(text);
}

// A one-field number dialog.
class SingleNumberDialog : public NumberFieldsDialog {
public:
    // With an empty `before` the field is a normal AddNumber row. Otherwise four columns are built
    // by hand: label, sign, number and unit.
    SingleNumberDialog(const QString& title, const QString& label, double value,
                       const QString& before, const QString& after, QWidget* parent)
        : NumberFieldsDialog(parent) {
        setWindowTitle(title);
        auto* grid = new QGridLayout;
        if (before.isEmpty()) {
            field_ = AddNumber(grid, label, value, after);
        } else {
            // "Rejection limits:" "+/-" [number] "sigma"
            auto* name = new QLabel(label, this);
            auto* sign = new QLabel(before, this);
            field_ = new NumberEdit(this);
            field_->SetValue(value);
            // The hand-built field is registered in fields_ so that accept validates it like the
            // AddNumber fields.
            fields_.push_back(field_);
            name->setBuddy(field_);
            grid->addWidget(name, 0, 0);
            grid->addWidget(sign, 0, 1);
            grid->addWidget(field_, 0, 2);
            grid->addWidget(new QLabel(after, this), 0, 3);
            grid->setColumnStretch(2, 1);
        }
        Finish(this, grid, 300);
    }
    // accept has already rejected an empty enabled field, so the fallback of 0.0 matters only if
    // the dialog was accepted some other way.
    double Answer() const { return field_->Value().value_or(0.0); }

private:
    NumberEdit* field_;
};

bool AskNumber(const QString& title, const QString& label, double& value, const QString& before,
               const QString& after, QWidget* parent, const QString& note = {}) {
    // The note goes into the dialog's outer QVBoxLayout at index 1, which Finish leaves between
    // the grid and the stretch.
    SingleNumberDialog dialog(title, label, value, before, after, parent);
    if (!note.isEmpty()) {
        auto* layout = static_cast<QVBoxLayout*>(dialog.layout());
        layout->insertWidget(1, new QLabel(note, &dialog));
    }
    // On cancel `value` keeps its input, so callers can test the returned flag alone.
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.Answer();
    return true;
}

}  // namespace

// --- Number fields ---

NumberEdit* NumberFieldsDialog::AddNumber(QGridLayout* grid, const QString& label, double value,
                                          const QString& unit) {
    // Each call appends a row below the existing ones, with the label in column 0, the field in 1
    // and an optional unit in 2.
    const int row = grid->rowCount();
    auto* field = new NumberEdit(this);
    field->SetValue(value);
    auto* name = new QLabel(label, this);
    name->setBuddy(field);
    grid->addWidget(name, row, 0);
    grid->addWidget(field, row, 1);
    if (!unit.isEmpty()) grid->addWidget(new QLabel(unit, this), row, 2);
    grid->setColumnStretch(1, 1);
    fields_.push_back(field);
    return field;
}

// Each registered field is checked in order. The first enabled field without a number gets a
// warning, focus and its text selected, and the dialog stays open. Disabled fields, such as the
// locked Y in the scale dialog, are skipped.
void NumberFieldsDialog::accept() {
    for (NumberEdit* field : fields_) {
        if (field->isEnabled() && !field->Value()) {
            ShowMessage("Please enter a number.", MessageKind::Warning);
            field->setFocus();
            field->selectAll();
            return;
        }
    }
    QDialog::accept();
}

// --- Notes ---

NotesDialog::NotesDialog(const std::string& notes, QWidget* parent)
    : QDialog(parent), preset_(notes), shown_(ShownText(notes)) {
    // preset_ keeps the notes exactly as stored, and shown_ keeps the converted text that the
    // editor starts with.
    setWindowTitle("Notes");
    editor_ = new QPlainTextEdit(this);
    editor_->setPlainText(shown_);
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* body = new QVBoxLayout;
    body->addWidget(editor_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(OkCancel(this));
    resize(560, 360);
}

std::string NotesDialog::Answers() const {
    const QString text = editor_->toPlainText();
    // If the text is untouched, the original string is returned. Stored "a\nb" would otherwise
    // come back as "a\r\nb" and count as a change.
    return text == shown_ ? preset_ : StoredText(text);
}

bool AskNotes(std::string& notes, QWidget* parent) {
    NotesDialog dialog(notes, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    const std::string answer = dialog.Answers();
    // An unchanged answer returns false even after OK, so callers skip replacing the notes.
    if (answer == notes) return false;
    notes = answer;
    return true;
}

// --- Copy and Paste ---

ClipboardPartsDialog::ClipboardPartsDialog(const QString& title, const ClipboardParts& preset,
                                           const ClipboardParts& available, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    coordinateSystem_ = new QCheckBox("Coordinate System", this);
    fiducials_ = new QCheckBox("Fiducials", this);
    notes_ = new QCheckBox("Notes", this);
    pixelData_ = new QCheckBox("Pixel Data", this);
    // Each box is paired with its preset flag and its available flag, in that order.
    const std::pair<QCheckBox*, std::pair<bool, bool>> boxes[] = {
        {coordinateSystem_, {preset.coordinateSystem, available.coordinateSystem}},
        {fiducials_, {preset.fiducials, available.fiducials}},
        {notes_, {preset.notes, available.notes}},
        {pixelData_, {preset.pixelData, available.pixelData}},
    };
    auto* checks = new QVBoxLayout;
    for (const auto& [box, state] : boxes) {
        box->setEnabled(state.second);
        // A box whose part is not available is disabled and unchecked, whatever the preset says.
        box->setChecked(state.first && state.second);
        checks->addWidget(box);
    }
    auto* all = new QPushButton("All", this);
    auto* none = new QPushButton("None", this);
    // Turning off auto-default keeps Enter from pressing All or None, so Enter still reaches OK.
    all->setAutoDefault(false);
    none->setAutoDefault(false);
    // All and None change only the enabled boxes, so unavailable parts stay unchecked.
    auto setAll = [this](bool on) {
        for (QCheckBox* box : {coordinateSystem_, fiducials_, notes_, pixelData_})
            if (box->isEnabled()) box->setChecked(on);
    };
    connect(all, &QPushButton::clicked, this, [setAll] { setAll(true); });
    connect(none, &QPushButton::clicked, this, [setAll] { setAll(false); });
    auto* side = new QVBoxLayout;
    side->addWidget(all);
    side->addWidget(none);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(checks, 1);
    body->addLayout(side);
    Finish(this, body, 280);
}

ClipboardParts ClipboardPartsDialog::Answers() const {
    // A part counts only when its box is both enabled and checked.
    auto on = [](const QCheckBox* box) { return box->isEnabled() && box->isChecked(); };
    return {on(coordinateSystem_), on(fiducials_), on(notes_), on(pixelData_)};
}

bool AskClipboardParts(const QString& title, ClipboardParts& parts, const ClipboardParts& available,
                       QWidget* parent) {
    ClipboardPartsDialog dialog(title, parts, available, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    parts = dialog.Answers();
    return true;
}

// --- Translate ---

TranslateDialog::TranslateDialog(const CCoordinateDataDoc& doc, QWidget* parent)
    : NumberFieldsDialog(parent) {
    setWindowTitle("Translate Coordinate System Origin");
    const ICoordinateData& coordinates = doc.Data();
    const Transform2D& t = coordinates.Transform();
    auto* grid = new QGridLayout;
    // Both shifts start at zero, with the coordinate system's x and y unit names shown after the
    // fields.
    dx_ = AddNumber(grid, "dX:", 0.0, ToQString(t.xUnits));
    dy_ = AddNumber(grid, "dY:", 0.0, ToQString(t.yUnits));

    fiducials_ = new QComboBox(this);
    // The first item has no data, so choosing it leaves dX and dY as they are.
    fiducials_->addItem("(none)");
    const auto& groups = coordinates.FiducialGroups();
    const auto& labels = coordinates.FiducialLabels();
    for (size_t g = 0; g < groups.size(); ++g) {
        // A group without a label gets an empty name. Its points are numbered from 1: the second
        // point of group "A" shows as "A 2".
        const std::string name = g < labels.size() ? labels[g].name : std::string();
        for (size_t p = 0; p < groups[g].size(); ++p)
            fiducials_->addItem(
                ToQString(Format("%s %d", name.c_str(), static_cast<int>(p) + 1)),
                QList<QVariant>{static_cast<qulonglong>(g), static_cast<qulonglong>(p)});
    }
    // The combo box is enabled only when at least one fiducial follows "(none)".
    fiducials_->setEnabled(fiducials_->count() > 1);
    auto* label = new QLabel("Move to Fiducial:", this);
    label->setBuddy(fiducials_);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(fiducials_, row, 1, 1, 2);
    connect(fiducials_, &QComboBox::currentIndexChanged, this, [this, &doc](int index) {
        const QList<QVariant> where = fiducials_->itemData(index).toList();
        // Only fiducial items hold a two-element list; "(none)" has no data and yields an empty
        // list.
        if (where.size() != 2) return;
        // The fiducial's interpreted position overwrites both shift fields, and the user may still
        // edit them before OK.
        const XYPoint p = doc.InterpretedFiducial(where[0].toULongLong(), where[1].toULongLong());
        dx_->SetValue(p.x);
        dy_->SetValue(p.y);
    });
    Finish(this, grid, 360);
}

XYPoint TranslateDialog::Answers() const {
    return {dx_->Value().value_or(0.0), dy_->Value().value_or(0.0)};
}

bool AskTranslation(const CCoordinateDataDoc& doc, XYPoint& shift, QWidget* parent) {
    TranslateDialog dialog(doc, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    shift = dialog.Answers();
    return true;
}

// --- Angle ---

bool AskAngle(double& degrees, QWidget* parent) {
    // The note is shown under the field through AskNumber's note argument.
    return AskNumber("Angle", "Angle:", degrees, {}, "degrees", parent,
                     "(angles increase CCW from +X axis)");
}

// --- Scale ---

ScaleDialog::ScaleDialog(Kind kind, QWidget* parent) : NumberFieldsDialog(parent) {
    const bool pixel = kind == Kind::PixelSize;
    setWindowTitle(pixel ? "Scale Pixel Size" : "Scale");
    auto* grid = new QGridLayout;
    // Only the surface-axes kind gets a Z field, and Answers reads Z only when it exists.
    if (kind == Kind::SurfaceAxes) z_ = AddNumber(grid, "Z:", 1.0);
    x_ = AddNumber(grid, pixel ? "Width:" : "X:", 1.0);
    y_ = AddNumber(grid, pixel ? "Height:" : "Y:", 1.0);
    lock_ = new QCheckBox("Lock Aspect Ratio", this);
    lock_->setChecked(true);
    grid->addWidget(lock_, grid->rowCount(), 1);
    // While the lock is on, Y copies X's text on every edit of X and is disabled; unlocking
    // enables Y and leaves its last text. Calling follow once sets this state before the dialog
    // opens.
    auto follow = [this] {
        if (lock_->isChecked()) y_->setText(x_->text());
        y_->setEnabled(!lock_->isChecked());
    };
    connect(lock_, &QCheckBox::toggled, this, follow);
    connect(x_, &QLineEdit::textEdited, this, follow);
    follow();
    Finish(this, grid, 280);
}

ScaleFactors ScaleDialog::Answers() const {
    ScaleFactors f;
    if (z_) f.z = z_->Value().value_or(1.0);
    f.x = x_->Value().value_or(1.0);
    // With the lock on, Y takes X's value whatever the Y field holds, so an X of 2 gives Y = 2.
    f.y = lock_->isChecked() ? f.x : y_->Value().value_or(1.0);
    return f;
}

bool AskScale(ScaleDialog::Kind kind, ScaleFactors& factors, QWidget* parent) {
    ScaleDialog dialog(kind, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    factors = dialog.Answers();
    return true;
}

// --- Pixel ---

PixelInfoDialog::PixelInfoDialog(const PixelInfo& info, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Pixel");
    auto* grid = new QGridLayout;
    const std::pair<const char*, const std::string*> rows[] = {
        {"Rows:", &info.rows},
        {"Columns:", &info.columns},
        {"Pixel Height:", &info.pixelHeight},
        {"Pixel Width:", &info.pixelWidth},
        {"Aspect Ratio:", &info.aspect},
    };
    // The count of 5 matches the five entries of `rows` above.
    for (int i = 0; i < 5; ++i) {
        auto* value = new QLabel(ToQString(*rows[i].second), this);
        // The values can be selected with the mouse for copying but not edited.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* name = new QLabel(rows[i].first, this);
        name->setBuddy(value);
        grid->addWidget(name, i, 0);
        grid->addWidget(value, i, 1);
    }
    grid->setColumnStretch(1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumWidth(260);
}

void ShowPixelInfo(const PixelInfo& info, QWidget* parent) {
    PixelInfoDialog dialog(info, parent);
    dialog.exec();
}

bool AskScaleFactor(double& factor, QWidget* parent) {
    return AskNumber("Scale Pixels", "Scale Factor:", factor, {}, {}, parent);
}

bool AskRejectionLimit(double& sigma, QWidget* parent) {
    return AskNumber("Erode Outliers", "Rejection limits:", sigma, "+/-", "sigma", parent);
}

// --- Resample ---

ResampleDialog::ResampleDialog(const ResampleRequest& preset, QWidget* parent)
    : QDialog(parent), request_(preset) {
    // request_ keeps the whole preset, so Answers returns the fields this dialog does not show
    // unchanged.
    setWindowTitle("Resample");
    auto* current = new QGroupBox("Current Resolution", this);
    auto* currentGrid = new QGridLayout(current);
    const std::pair<const char*, int> sizes[] = {{"Rows:", preset.currentRows},
                                                 {"Columns:", preset.currentColumns}};
    for (int i = 0; i < 2; ++i) {
        auto* value = new QLabel(QString::number(sizes[i].second), current);
        value->setObjectName(i == 0 ? "currentRows" : "currentColumns");
        auto* name = new QLabel(sizes[i].first, current);
        currentGrid->addWidget(name, i, 0);
        currentGrid->addWidget(value, i, 1);
    }
    currentGrid->setColumnStretch(1, 1);

    auto* wanted = new QGroupBox("New Resolution", this);
    auto* wantedGrid = new QGridLayout(wanted);
    rows_ = new QSpinBox(wanted);
    columns_ = new QSpinBox(wanted);
    for (QSpinBox* box : {rows_, columns_}) {
        // Both boxes allow 1 to kMaxPixels, and the preset sizes are clamped into that range
        // before being shown.
        box->setRange(1, kMaxPixels);
        box->setKeyboardTracking(true);
    }
    rows_->setValue(std::clamp(preset.rows, 1, kMaxPixels));
    columns_->setValue(std::clamp(preset.columns, 1, kMaxPixels));
    auto* rowsLabel = new QLabel("Rows:", wanted);
    rowsLabel->setBuddy(rows_);
    auto* columnsLabel = new QLabel("Columns:", wanted);
    columnsLabel->setBuddy(columns_);
    wantedGrid->addWidget(rowsLabel, 0, 0);
    wantedGrid->addWidget(rows_, 0, 1);
    wantedGrid->addWidget(columnsLabel, 1, 0);
    wantedGrid->addWidget(columns_, 1, 1);
    wantedGrid->setColumnStretch(1, 1);

    bilinear_ = new QCheckBox("Use Bilinear Interpolation", this);
    bilinear_->setChecked(preset.bilinear);

    auto* groups = new QHBoxLayout;
    groups->addWidget(current, 1);
    groups->addWidget(wanted, 1);
    auto* body = new QVBoxLayout;
    body->addLayout(groups);
    body->addWidget(bilinear_);
    Finish(this, body, 360);

    // Rows and columns are linked only for a square-pixel request; otherwise each box changes
    // alone.
    if (preset.squarePixels) {
        connect(rows_, &QSpinBox::valueChanged, this, &ResampleDialog::RowsEdited);
        connect(columns_, &QSpinBox::valueChanged, this, &ResampleDialog::ColumnsEdited);
    }
}

void ResampleDialog::RowsEdited(int rows) {
    // linking_ stops the echo: setting columns fires ColumnsEdited, which returns at once. An
    // aspect that is zero, negative or NaN fails the test, and nothing is linked.
    if (linking_ || !(request_.aspect > 0.0)) return;
    linking_ = true;
    // Rounded up and clamped: with aspect 1.5, 100 rows give 150 columns and 101 rows give
    // ceil(151.5) = 152.
    const double columns = std::ceil(request_.aspect * rows);
    columns_->setValue(static_cast<int>(std::clamp(columns, 1.0, double(kMaxPixels))));
    linking_ = false;
}

void ResampleDialog::ColumnsEdited(int columns) {
    if (linking_ || !(request_.aspect > 0.0)) return;
    linking_ = true;
    // With aspect 1.5, 150 columns give ceil(100) = 100 rows, and 151 columns give ceil(100.67) =
    // 101.
    const double rows = std::ceil(columns / request_.aspect);
    rows_->setValue(static_cast<int>(std::clamp(rows, 1.0, double(kMaxPixels))));
    linking_ = false;
}

ResampleRequest ResampleDialog::Answers() const {
    // Starts from the kept preset and overwrites only the three values the user can change.
    ResampleRequest answers = request_;
    answers.rows = rows_->value();
    answers.columns = columns_->value();
    answers.bilinear = bilinear_->isChecked();
    return answers;
}

bool AskResample(ResampleRequest& request, QWidget* parent) {
    ResampleDialog dialog(request, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    request = dialog.Answers();
    return true;
}

// --- Overlay statistics ---

bool AskOverlayStatistics(OverlayStatisticsRequest& request, QWidget* parent) {
    // A plain QDialog without number fields, so OK needs no validation. The request is written
    // only when the dialog is accepted.
    QDialog dialog(parent);
    dialog.setWindowTitle("Calculate Overlay Statistics");
    auto* pv = new QCheckBox("P-V", &dialog);
    auto* rms = new QCheckBox("RMS", &dialog);
    pv->setChecked(request.pv);
    rms->setChecked(request.rms);
    auto* body = new QVBoxLayout;
    body->addWidget(pv);
    body->addWidget(rms);
    Finish(&dialog, body, 300);
    if (dialog.exec() != QDialog::Accepted) return false;
    request.pv = pv->isChecked();
    request.rms = rms->isChecked();
    return true;
}

}  // namespace orvane
