// The Zernike fit view's state, fit, options and commands, without widgets.
#include "views/zernike/ZernikeFitModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/LongOperation.h"
#include "operations/OriginCheck.h"
#include "operations/ZernikeOperations.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// A radius of 0, a negative radius or NaN counts as unusable; CoefficientPreset then falls back to
// the document's radius.
bool UsableRadius(double radius) {
    return std::isfinite(radius) && radius > 0.0;
}

}  // namespace

const char* ZernikeFitViewName(bool masked) {
    return masked ? kMaskedZernikeFitName : kZernikeFitName;
}

ZernikeFitModel::ZernikeFitModel(CSurfaceDoc& document, bool masked)
    : document_(document), masked_(masked) {}

void ZernikeFitModel::LoadSettings(const ISettings& settings) {
    options_ = ReadZernikeFitSettings(settings);
}

void ZernikeFitModel::SaveSettings(ISettings& settings) const {
    WriteZernikeFitSettings(settings, options_, coefficients_.Count());
}

bool ZernikeFitModel::InitialUpdate() {
    // The mask is copied before the first fit so that the masked variant's very first result
    // already excludes the masked area.
    if (masked_) mask_.CopyFrom(document_.GetMask());
    return Fit(false);
}

bool ZernikeFitModel::OnDocumentUpdate(int hint) {
    // Any other hint keeps the current radius.
    return Fit(hint == kHintCoordinateSystem || hint == kHintEverything);
}

bool ZernikeFitModel::Refit() {
    return Fit(false);
}

bool ZernikeFitModel::Fit(bool resetRadius) {
    if (resetRadius) options_.radius = 0.0;
    const Surface& surface = document_.GetSurface();
    // The fit fills `fitted`. It reaches coefficients_ only on success, so a failure leaves the
    // previous coefficients in place.
    Zernike fitted(0, options_.radius);
    ZernikeFitResult result;
    {
        // The braces end the long operation before the status is examined and any message is
        // shown.
        CLongOperation op(false, "Please wait...");
        result = FitSurface(surface, fitted, options_.terms, options_.pointsToSample, op,
                            masked_ ? &mask_ : nullptr);
    }
    if (result.status != ZernikeFitStatus::FitOk) {
        // The panes keep the last fit; the radius stays as asked for (0 stays automatic).
        hasFit_ = false;
        ShowMessage(ZernikeFitMessage(result.status));
        return false;
    }
    coefficients_ = std::move(fitted);
    // An automatic radius of 0 is replaced by the radius the fit actually used. Later refits that
    // keep the radius reuse that value.
    options_.radius = coefficients_.normalizationRadius;
    result_ = result;
    report_ =
        BuildZernikeFitReport(coefficients_, options_.terms, result_, Scales(),
                              document_.GetPathName(), masked_, OriginOutsideValidData(surface));
    hasFit_ = hasReport_ = true;
    return true;
}

ZernikeDisplayScales ZernikeFitModel::Scales() const {
    return ZernikeDisplayScalesOf(document_.GetSurface());
}

NormalizationCircle ZernikeFitModel::Circle() const {
    return MakeNormalizationCircle(document_.GetSurface().Transform(),
                                   coefficients_.normalizationRadius);
}

// --- Calculation options ---

ZernikeFitOptionsSheet ZernikeFitModel::OptionsSheetPreset() const {
    // For example, with 15 coefficients the highest term is 14. If the last listed term is 20, the
    // highest becomes 20 so that the sheet can still show that term.
    int highest = coefficients_.Count() > 0 ? coefficients_.Count() - 1 : 8;
    if (!options_.terms.empty()) highest = std::max(highest, options_.terms.back());
    const ZernikeDisplayScales scales = Scales();
    ZernikeFitOptionsSheet sheet;
    sheet.terms = ZernikeTermSelection(highest, options_.terms);
    // This presets the radius in lateral display units; ApplyOptionsSheet divides by the same
    // scale to return to intrinsic units.
    sheet.radius = options_.radius * scales.lateralScale;
    sheet.radiusUnits = scales.lateralUnit;
    sheet.pointsToSample = options_.pointsToSample;
    sheet.drawNormalization = options_.drawNormalization;
    sheet.drawSummary = options_.drawSummary;
    sheet.drawTransform = options_.drawTransform;
    sheet.drawCoefficients = options_.drawCoefficients;
    return sheet;
}

bool ZernikeFitModel::ApplyOptionsSheet(const ZernikeFitOptionsSheet& answers) {
    ZernikeFitOptions options = options_;
    options.terms = answers.terms.Terms();
    options.radius = CleanZernikeRadius(answers.radius / Scales().lateralScale);
    options.pointsToSample = CleanPointsToSample(answers.pointsToSample);
    options.drawNormalization = answers.drawNormalization;
    options.drawSummary = answers.drawSummary;
    options.drawTransform = answers.drawTransform;
    options.drawCoefficients = answers.drawCoefficients;
    // The options in force before the sheet become Restore's target only after the new set is
    // complete.
    previous_ = options_;
    options_ = std::move(options);
    return Refit();
}

void ZernikeFitModel::WriteOptions(XmlElement calcOptions) const {
    AppendZernikeFitOptions(calcOptions, options_);
}

bool ZernikeFitModel::LoadOptions(XmlElement calcOptions) {
    // As with the sheet, the options being replaced are kept for Restore.
    previous_ = options_;
    ReadZernikeFitOptions(calcOptions, options_);
    return Refit();
}

bool ZernikeFitModel::Restore() {
    if (!previous_) {
        previous_ = options_;
        return hasFit_;
    }
    // Swapping rather than copying makes repeated Restore calls toggle between the two sets of
    // options.
    std::swap(*previous_, options_);
    return Refit();
}

// --- View-state undo ---

bool ZernikeFitModel::OnViewState(ViewStateNotice notice) {
    // Because the update uses kHintEverything, Fit runs with the radius reset to 0 after any undo
    // or redo that changed the options. The fit's result is ignored.
    if (history_.Apply(notice, options_)) OnDocumentUpdate(kHintEverything);
    return true;
}

// --- Commands ---

bool ZernikeFitModel::SubtractFit() {
    if (!hasFit_) return false;
    // A copy: the document's update re-fits this view while the command runs.
    const Zernike fit = coefficients_;
    return document_.SubtractZernike(fit);
}

bool ZernikeFitModel::AddFit() {
    if (!hasFit_) return false;
    // A copy is taken for the same reason as in SubtractFit.
    const Zernike fit = coefficients_;
    return document_.AddZernike(fit);
}

CSurfaceDoc* ZernikeFitModel::FittedSurface(const ZernikeSurfaceOptions& answers) {
    if (!hasFit_) return nullptr;
    const Zernike fit = coefficients_;
    return document_.CreateZernikeSurface(fit, answers, "Fit Surface");
}

AberrationRequest ZernikeFitModel::RemoveAberrationPreset() const {
    const ZernikeDisplayScales scales = Scales();
    AberrationRequest request;
    request.title = "Remove Aberration";
    // The highest term is preset the same way as in OptionsSheetPreset, but without raising it to
    // the listed terms.
    request.highestTerm = coefficients_.Count() > 0 ? coefficients_.Count() - 1 : 8;
    request.radius = options_.radius * scales.lateralScale;
    request.radiusUnits = scales.lateralUnit;
    request.sampleTarget = options_.pointsToSample;
    request.originOutsideData = OriginOutsideValidData(document_.GetSurface());
    return request;
}

bool ZernikeFitModel::RemoveAberration(const AberrationRequest& answers) {
    const Surface& surface = document_.GetSurface();
    AberrationRemoval trial;
    {
        CLongOperation op(false, "Please wait...");
        // The trial converts the entered radius back to intrinsic units with the surface's xScale.
        // Its result is used only to decide whether the document is asked to act.
        trial = FitAberration(surface, answers.terms, answers.radius / surface.Transform().xScale,
                              answers.sampleTarget, op);
    }
    if (trial.fit.status != ZernikeFitStatus::FitOk) {
        ShowMessage(kViewAberrationFitFailedMessage);
        return false;
    }
    // The document receives the unmodified answers and does its own removal.
    return document_.RemoveAberration(answers);
}

Zernike ZernikeFitModel::CoefficientPreset() const {
    const Zernike preset = document_.ZernikeCoefficientPreset();
    // The document's preset is fetched even when the view's coefficients are used, because it may
    // still supply the radius.
    Zernike start = coefficients_.Count() > 0 ? coefficients_ : preset;
    if (!UsableRadius(start.normalizationRadius))
        start.normalizationRadius = preset.normalizationRadius;
    return start;
}

bool ZernikeFitModel::CopyReport() const {
    if (!hasReport_) return false;
    // The coefficients are read here alongside the report. After a failed fit, both still hold the
    // last successful one.
    return CurrentClipboard().SetData(
        ZernikeReportClipboard(report_.summary, coefficients_, report_.scales));
}

}  // namespace orvane
