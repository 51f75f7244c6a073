// The aberration sheet and the "Zernike Fit Options" sheet.
#include "views/zernike/qt/AberrationSheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "display/qt/QtConvert.h"
#include "operations/OriginCheck.h"
#include "views/zernike/qt/AberrationPages.h"

namespace orvane {
namespace {

// The tab widget and OK/Cancel of both sheets, with `warning` above them when there is one.
QTabWidget* SheetFrame(QDialog& dialog, const QString& warning = {}) {
    auto* tabs = new QTabWidget(&dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // The buttons connect through `&QDialog::accept`, which is virtual, so each sheet's own accept
    // override runs and can refuse OK.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    // The warning label is added only for a non-empty text and is named "Warning".
    if (!warning.isEmpty()) {
        auto* note = new QLabel(warning, &dialog);
        note->setObjectName(QStringLiteral("Warning"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    // Only the tabs stretch, so the warning and the buttons keep their natural height.
    layout->addWidget(tabs, 1);
    layout->addWidget(buttons);
    return tabs;
}

ZernikeTermSelection PresetSelection(int highestTerm, const std::vector<int>& terms) {
    // The highest term is raised to the largest listed term that is not above kHighestZernikeTerm.
    // For example, highestTerm 10 with terms {3, 15} gives 15, while a term beyond the cap leaves
    // it unchanged.
    int highest = highestTerm;
    for (int term : terms)
        if (term <= kHighestZernikeTerm) highest = std::max(highest, term);
    return ZernikeTermSelection(highest, terms);
}

}  // namespace

// --- AberrationSheet ---

AberrationSheet::AberrationSheet(const AberrationRequest& request, QWidget* parent)
    : QDialog(parent), answers_(request) {
    // An empty request title falls back to "Adjust Aberration".
    setWindowTitle(ToQString(request.title.empty() ? "Adjust Aberration" : request.title));
    // The origin warning, with its hint about "To Centroid", appears only when the request flags
    // that the origin lies outside the data.
    QTabWidget* tabs = SheetFrame(
        *this, request.originOutsideData
                   ? QString::fromLatin1(kOriginOutsideDataWarning) +
                         tr(" \"To Centroid\" (Surface, Translate) moves it to the middle of "
                            "the data.")
                   : QString());
    // The page receives the widened selection, so presets above the request's highest term stay
    // ticked.
    aberration_ = new AberrationPage(PresetSelection(request.highestTerm, request.terms),
                                     request.radius, request.radiusUnits, tabs);
    preferences_ = new FitPreferencesPage(request.sampleTarget, tabs);
    tabs->addTab(aberration_, tr("Aberration"));
    tabs->addTab(preferences_, tr("Fit Preferences"));
}

void AberrationSheet::accept() {
    // A highest term still being typed is committed first, so the selection read below includes
    // it.
    aberration_->FinishEditing();
    double radius = 0.0;
    // On a refused radius the method returns without QDialog::accept, so the sheet stays open with
    // the field flagged.
    if (!aberration_->ReadRadius(radius)) return;
    // `answers_` began as a copy of the request, so only these four fields change and the title
    // and other fields carry through.
    answers_.terms = aberration_->Selection().Terms();
    answers_.highestTerm = aberration_->Selection().HighestTerm();
    answers_.radius = radius;
    answers_.sampleTarget = preferences_->PointsToSample();
    QDialog::accept();
}

bool AskAberration(AberrationRequest& request, QWidget* parent) {
    // The request is overwritten only on OK.
    AberrationSheet sheet(request, parent);
    if (sheet.exec() != QDialog::Accepted) return false;
    request = sheet.Answers();
    return true;
}

// --- ZernikeFitOptionsDialog ---

ZernikeFitOptionsDialog::ZernikeFitOptionsDialog(const ZernikeFitOptionsSheet& preset,
                                                 QWidget* parent)
    : QDialog(parent), answers_(preset) {
    setWindowTitle(tr("Zernike Fit Options"));
    // The options sheet never shows a warning line.
    QTabWidget* tabs = SheetFrame(*this);
    aberration_ =
        new AberrationPage(PresetSelection(preset.terms.HighestTerm(), preset.terms.Terms()),
                           preset.radius, preset.radiusUnits, tabs);
    preferences_ = new FitPreferencesPage(preset.pointsToSample, tabs);

    auto* layoutPage = new QWidget(tabs);
    auto* boxes = new QVBoxLayout(layoutPage);
    // addBox returns the box so that accept can read its state later.
    const auto addBox = [&](const char* text, bool checked) {
        auto* box = new QCheckBox(QString::fromLatin1(text), layoutPage);
        box->setChecked(checked);
        boxes->addWidget(box);
        return box;
    };
    // Each Layout box is preset from the matching draw flag of the sheet.
    drawNormalization_ = addBox("Normalization Radius", preset.drawNormalization);
    drawSummary_ = addBox("Fit Summary", preset.drawSummary);
    drawTransform_ = addBox("Zernike Transform", preset.drawTransform);
    drawCoefficients_ = addBox("Zernike Coefficients", preset.drawCoefficients);
    boxes->addStretch();

    tabs->addTab(aberration_, tr("Aberration"));
    tabs->addTab(preferences_, tr("Fit Preferences"));
    tabs->addTab(layoutPage, tr("Layout"));
}

void ZernikeFitOptionsDialog::accept() {
    // The same order as AberrationSheet::accept applies: commit the typed term, check the radius,
    // then copy the answers.
    aberration_->FinishEditing();
    double radius = 0.0;
    if (!aberration_->ReadRadius(radius)) return;
    // The whole selection object is stored here, not only the term list and the highest term as in
    // the aberration sheet.
    answers_.terms = aberration_->Selection();
    answers_.radius = radius;
    answers_.pointsToSample = preferences_->PointsToSample();
    answers_.drawNormalization = drawNormalization_->isChecked();
    answers_.drawSummary = drawSummary_->isChecked();
    answers_.drawTransform = drawTransform_->isChecked();
    answers_.drawCoefficients = drawCoefficients_->isChecked();
    QDialog::accept();
}

bool AskZernikeFitOptions(ZernikeFitOptionsSheet& sheet, QWidget* parent) {
    // The sheet is replaced only when the dialog is accepted.
    ZernikeFitOptionsDialog dialog(sheet, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    sheet = dialog.Answers();
    return true;
}

}  // namespace orvane
