// The "Calculation Options" sheet of the phase commands.
#include "shell/lists/PhaseOptionsSheet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

#include "display/CommandIds.h"
#include "display/qt/NumberField.h"
#include "display/qt/Plot2DImageCtrl.h"
#include "display/qt/QtConvert.h"
#include "geometry/MaskClipboard.h"
#include "geometry/MaskFile.h"
#include "platform/Format.h"

namespace orvane {
namespace {

// Offered wavelengths in nm. Each starts with a number that LeadingNumber reads, and the text
// after the space is only shown. AddChoiceRow selects the first entry whose number equals the
// request's value exactly.
const char* const kWavelengths[] = {
    "325 HeCd",   "363.8 Ar+", "488 Ar+",    "514.5 Ar+", "532 Nd:YAG",  "546.1 Hg", "589 Na",
    "632.8 HeNe", "780 GaAs",  "785 AlGaAs", "980 diode", "1064 Nd:YAG", "10600 CO2"};
// Offered wedge factors in waves per fringe, matched the same way as the wavelengths.
const char* const kWedges[] = {"0.25", "0.5", "1.0"};

// The number a field begins with ("632.8 HeNe" gives 632.8), in the C locale; false when it
// does not begin with a finite number.
bool LeadingNumber(const QString& text, double& value) {
    // The text is trimmed first, so " 632.8 HeNe " gives 632.8 with end at the space, which is
    // accepted. "632.8nm" stops at 'n' and is refused.
    const std::string s = text.trimmed().toStdString();
    if (s.empty()) return false;
    char* end = nullptr;
    value = std::strtod(s.c_str(), &end);
    // When nothing was read, end equals the start. An overflow to infinity, an "inf" or a "nan"
    // fails isfinite and is refused.
    if (end == s.c_str() || !std::isfinite(value)) return false;
    // Only a space or a tab may follow the number.
    return *end == '\0' || *end == ' ' || *end == '\t';
}

// A number field with its label as buddy and a unit after it.
QLineEdit* AddNumberRow(QGridLayout* grid, int row, const char* label, double value,
                        const char* unit, QWidget* page) {
    auto* edit = new QLineEdit(NumberFieldText(value), page);
    auto* name = new QLabel(QString::fromLatin1(label), page);
    name->setBuddy(edit);
    grid->addWidget(name, row, 0);
    grid->addWidget(edit, row, 1);
    // unit may be null, as it is for both thresholds; column 2 then stays empty.
    if (unit) grid->addWidget(new QLabel(QString::fromLatin1(unit), page), row, 2);
    return edit;
}

QComboBox* AddChoiceRow(QGridLayout* grid, int row, const char* label, double value,
                        const char* const* offered, size_t count, const char* unit, QWidget* page) {
    auto* combo = new QComboBox(page);
    // The combo is editable, so any number can be typed. NoInsert keeps typed text out of the list
    // of offered entries.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    int match = -1;
    for (size_t i = 0; i < count; ++i) {
        combo->addItem(QString::fromLatin1(offered[i]));
        double offeredValue = 0.0;
        // Only the first exact match counts. A wavelength of 632.8 selects "632.8 HeNe", while 600
        // matches nothing.
        if (match < 0 && LeadingNumber(combo->itemText(static_cast<int>(i)), offeredValue) &&
            offeredValue == value)
            match = static_cast<int>(i);
    }
    if (match >= 0)
        combo->setCurrentIndex(match);
    else
        combo->setEditText(NumberFieldText(value));
    auto* name = new QLabel(QString::fromLatin1(label), page);
    name->setBuddy(combo);
    grid->addWidget(name, row, 0);
    grid->addWidget(combo, row, 1);
    grid->addWidget(new QLabel(QString::fromLatin1(unit), page), row, 2);
    return combo;
}

// Makes a page owned by tabs and hands its grid back through grid. Column 1 stretches, so the
// fields widen with the sheet. The constructor reuses one grid variable for each page in turn.
QWidget* GridPage(QTabWidget* tabs, QGridLayout*& grid) {
    auto* page = new QWidget(tabs);
    grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    return page;
}

}  // namespace

// The Phase page is always built. The OPD page is built only for request.opdScale, otherwise
// wavelength_ and wedge_ stay null. The mask page is built only for request.calculationMask,
// otherwise plot_ stays null, which every mask method checks first.
CPhaseOptionsSheet::CPhaseOptionsSheet(const PhaseOptionsRequest& request, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Calculation Options"));
    tabs_ = new QTabWidget(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons);

    QGridLayout* grid = nullptr;
    QWidget* phase = GridPage(tabs_, grid);
    intensity_ =
        AddNumberRow(grid, 0, "Intensity Threshold", request.intensityThreshold, nullptr, phase);
    modulation_ =
        AddNumberRow(grid, 1, "Modulation Threshold", request.modulationThreshold, nullptr, phase);
    // An empty stretching row keeps the two fields at the top of the page.
    grid->setRowStretch(2, 1);
    tabs_->addTab(phase, tr("Phase"));

    if (request.opdScale) {
        QWidget* opd = GridPage(tabs_, grid);
        wavelength_ = AddChoiceRow(grid, 0, "Wavelength", request.wavelength, kWavelengths,
                                   std::size(kWavelengths), "nm", opd);
        wedge_ = AddChoiceRow(grid, 1, "Wedge", request.wedge, kWedges, std::size(kWedges),
                              "wave(s)/fringe", opd);
        grid->setRowStretch(2, 1);
        tabs_->addTab(opd, tr("OPD Scale"));
    }

    if (request.calculationMask) {
        auto* page = new QWidget(tabs_);
        auto* column = new QVBoxLayout(page);
        plot_ = new C2DImageCtrl(page);
        plot_->setMinimumSize(480, 360);
        // The mask is drawn and edited here; paths have no place on this page.
        plot_->SetMaskOverlay(true);
        plot_->SetPathOverlay(false);
        // The plot edits its own copy of the mask; request.mask changes only in TakeAnswers.
        plot_->Mask().CopyFrom(request.mask);
        if (request.modulation) {
            // The plot is given a raw pointer, so the sheet keeps this copy alive in picture_
            // until the destructor detaches it.
            picture_ = std::make_unique<Image>(*request.modulation);
            plot_->SetImage(picture_.get(), 3);
        }
        // The mask tools of the "Mask" toolbar, pressed while in use.
        auto* tools = new QHBoxLayout;
        // kTools and kIcons are parallel arrays, so index i pairs each tool with its icon name.
        const std::pair<int, const char*> kTools[] = {
            {ids::kCircleMask, "Circle Mask"},   {ids::kCircleObscuration, "Circle Obs"},
            {ids::kPolygonMask, "Polygon Mask"}, {ids::kPolygonObscuration, "Polygon Obs"},
            {ids::kEllipseMask, "Ellipse Mask"}, {ids::kEllipseObscuration, "Ellipse Obs"},
        };
        const char* kIcons[] = {"mask-circle",         "obscuration-circle", "mask-polygon",
                                "obscuration-polygon", "mask-ellipse",       "obscuration-ellipse"};
        for (size_t i = 0; i < std::size(kTools); ++i) {
            auto* button = new QToolButton(page);
            const int id = kTools[i].first;
            const QIcon icon(QStringLiteral(":/resources/icons/%1.svg").arg(kIcons[i]));
            button->setText(tr(kTools[i].second));
            button->setToolTip(tr(kTools[i].second));
            // The icon is set only when the resource has sizes; otherwise the button shows its
            // text.
            if (!icon.availableSizes().isEmpty()) button->setIcon(icon);
            button->setCheckable(true);
            // The command id is stored on the button so that SyncToolButtons can ask the plot
            // about each button.
            button->setProperty("commandId", id);
            // The plot decides which tool is active, so the buttons are resynced from the plot
            // after each click.
            connect(button, &QToolButton::clicked, this, [this, id] {
                plot_->ChooseOverlayTool(id);
                SyncToolButtons();
            });
            tools->addWidget(button);
            toolButtons_.push_back(button);
        }
        tools->addStretch();
        column->addLayout(tools);
        connect(plot_, &C2DImageCtrl::toolChanged, this, [this] { SyncToolButtons(); });
        connect(plot_, &C2DImageCtrl::maskChanged, this, [this] { ShowMaskCount(); });
        column->addWidget(plot_, 1);
        auto* row = new QHBoxLayout;
        auto* load = new QPushButton(tr("&Load..."), page);
        auto* paste = new QPushButton(tr("Paste &Mask Element"), page);
        auto* clear = new QPushButton(tr("&Clear"), page);
        // With autoDefault off, Enter on this page does not press Load, Paste or Clear.
        for (QPushButton* b : {load, paste, clear}) b->setAutoDefault(false);
        load->setToolTip(tr("Retrieve a Mask from disk"));
        clear->setToolTip(tr("Clear mask"));
        connect(load, &QPushButton::clicked, this, [this] { LoadMask(); });
        connect(paste, &QPushButton::clicked, this, [this] { PasteMask(); });
        connect(clear, &QPushButton::clicked, this, [this] { ClearMask(); });
        maskCount_ = new QLabel(page);
        row->addWidget(load);
        row->addWidget(paste);
        row->addWidget(clear);
        row->addStretch();
        row->addWidget(maskCount_);
        column->addLayout(row);
        tabs_->addTab(page, tr("Calculation Mask"));
        // Called once here so the plot takes in the copied mask and the count label gets its first
        // text.
        MaskChanged();
    }
    // answers_ starts from the request, so the wavelength and wedge come back unchanged when there
    // is no OPD page.
    answers_[0] = request.intensityThreshold;
    answers_[1] = request.modulationThreshold;
    answers_[2] = request.wavelength;
    answers_[3] = request.wedge;
}

CPhaseOptionsSheet::~CPhaseOptionsSheet() {
    // The plot must let go of the picture before the picture goes.
    if (plot_) plot_->SetImage(nullptr, 0);
}

const CMask& CPhaseOptionsSheet::Mask() const {
    // When there is no mask page, an empty mask that lives for the whole program is returned.
    static const CMask kEmpty;
    return plot_ ? plot_->Mask() : kEmpty;
}

void CPhaseOptionsSheet::MaskChanged() {
    if (!plot_) return;
    // Load, paste and clear change the mask directly, so the plot is told through MaskEdited. The
    // plot's own edits arrive through maskChanged, which only refreshes the count.
    plot_->MaskEdited();
    ShowMaskCount();
}

void CPhaseOptionsSheet::ShowMaskCount() {
    if (!plot_ || !maskCount_) return;
    const size_t n = plot_->Mask().Count();
    // For example, 3 elements give "Mask elements: 3" and 0 gives "No mask".
    maskCount_->setText(n == 0 ? tr("No mask") : tr("Mask elements: %1").arg(n));
}

void CPhaseOptionsSheet::SyncToolButtons() {
    if (!plot_) return;
    for (QToolButton* button : toolButtons_)
        button->setChecked(plot_->OverlayToolChecked(button->property("commandId").toInt()));
}

bool CPhaseOptionsSheet::LoadMask() {
    if (!plot_) return false;
    OpenFileRequest files;
    files.title = "Load Mask";
    files.filter = "Masks (*.msk)|*.msk||";
    const std::vector<std::string> paths = CurrentUiRequests().OpenFileNames(files);
    if (paths.empty()) return false;
    // Only the first chosen path is used. The result says whether the mask changed, and only then
    // is the plot told.
    const bool changed = LoadMaskWithQuestion(paths.front(), plot_->Mask());
    if (changed) MaskChanged();
    return changed;
}

bool CPhaseOptionsSheet::PasteMask() {
    if (!plot_ || !PasteMaskElement(plot_->Mask())) return false;
    MaskChanged();
    return true;
}

void CPhaseOptionsSheet::ClearMask() {
    if (!plot_) return;
    plot_->Mask().Clear();
    MaskChanged();
}

void CPhaseOptionsSheet::accept() {
    struct Field {
        QWidget* widget;
        QString text;
        double lowest, highest;
    };
    // Fields are checked in this order, and the first field that fails stops the check.
    std::vector<Field> fields = {{intensity_, intensity_->text(), 0.0, 1.0},
                                 {modulation_, modulation_->text(), 0.0, 1.0}};
    if (wavelength_) {
        fields.push_back({wavelength_, wavelength_->currentText(), 1.0, 100000.0});
        fields.push_back({wedge_, wedge_->currentText(), 0.01, 100.0});
    }
    // values is prefilled from answers_, so without the OPD fields the last two answers keep their
    // earlier values.
    double values[4] = {answers_[0], answers_[1], answers_[2], answers_[3]};
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        double value = 0.0;
        if (!LeadingNumber(f.text, value) || value < f.lowest || value > f.highest) {
            // Each field was created on its page, so the field's parent is the tab to bring
            // forward before refusing it.
            tabs_->setCurrentWidget(f.widget->parentWidget());
            QLineEdit* edit = qobject_cast<QLineEdit*>(f.widget);
            // Only the wavelength and wedge fields are combos, and both are editable, so lineEdit
            // gives their edit field.
            if (!edit) edit = static_cast<QComboBox*>(f.widget)->lineEdit();
            RefuseNumberField(edit, NumberRangeMessage(f.lowest, f.highest));
            // The sheet stays open, and answers_ is left unchanged.
            return;
        }
        values[i] = value;
    }
    // answers_ changes only once every field has passed.
    std::copy(std::begin(values), std::end(values), answers_);
    QDialog::accept();
}

void CPhaseOptionsSheet::TakeAnswers(PhaseOptionsRequest& request) const {
    request.intensityThreshold = answers_[0];
    request.modulationThreshold = answers_[1];
    request.wavelength = answers_[2];
    request.wedge = answers_[3];
    // Without a mask page, request.mask stays as it was.
    if (plot_) request.mask.CopyFrom(plot_->Mask());
}

bool AskPhaseOptions(PhaseOptionsRequest& request, QWidget* parent) {
    // The sheet lives on the stack for the modal run. Its answers are read before it goes.
    CPhaseOptionsSheet sheet(request, parent);
    if (sheet.exec() != QDialog::Accepted) return false;
    sheet.TakeAnswers(request);
    return true;
}

}  // namespace orvane
