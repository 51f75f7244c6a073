// The Zernike fit view without its widgets: the view state, the fit on every document update,
// the report it shows, its options with Load and Restore, its view-state undo, and what its
// commands hand to the surface document. The Qt view owns one, forwards the document's
// notifications to it and draws what it holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/SurfaceDoc.h"
#include "app/UiRequests.h"
#include "app/View.h"
#include "display/ViewBase.h"
#include "geometry/Mask.h"
#include "numerics/Zernike.h"
#include "numerics/ZernikeFit.h"
#include "platform/Settings.h"
#include "platform/Xml.h"
#include "views/zernike/ZernikeFitImage.h"
#include "views/zernike/ZernikeFitOptions.h"
#include "views/zernike/ZernikeFitReport.h"
#include "views/zernike/ZernikeFitSheets.h"

namespace orvane {

// Layout names of the four panes, under which each keeps its plot settings, and the title of
// the term-grid display.
inline constexpr char kZernikeTransformPane[] = "Surface Zernike Fit.Zernike";
inline constexpr char kZernikeImagePane[] = "Surface Zernike Fit.Image";
inline constexpr char kZernikeCoefficientPane[] = "Surface Zernike Fit.Coeff";
inline constexpr char kZernikeSummaryPane[] = "Surface Zernike Fit.Summary";
inline constexpr char kZernikeTransformTitle[] = "Zernike Transform";

// "Zernike/Seidel Fit", or "Masked Zernike Fit" for the masked variant.
const char* ZernikeFitViewName(bool masked);

class ZernikeFitModel {
public:
    // A view of `document`, which must outlive it. The masked variant fits only where its own
    // mask (taken from the document at InitialUpdate) does not exclude.
    ZernikeFitModel(CSurfaceDoc& document, bool masked);

    bool IsMasked() const { return masked_; }
    const char* ViewName() const { return ZernikeFitViewName(masked_); }

    // --- Settings of "Surface Zernike Fit": read when the view is created, written when its
    // window is destroyed ("order" = the current coefficient count).
    void LoadSettings(const ISettings& settings);
    void SaveSettings(ISettings& settings) const;

    // --- Fitting. Each fit runs under "Please wait..."; a failure shows "Error: No Zernike
    // terms specified" (no terms) or "Error fitting Zernikes" (anything else) and keeps the
    // previous coefficients, report and grids. Each returns whether the fit succeeded.
    // The first update when the view is shown: the masked variant copies the document's mask.
    bool InitialUpdate();
    // A document update: ChangeHint 1 (coordinate system) or 3 (everything) resets the radius
    // to 0 (automatic) first.
    bool OnDocumentUpdate(int hint);
    // A fit with the radius kept: after the view's mask was edited.
    bool Refit();
    // The masked variant's mask, edited on the view's image; call Refit afterwards.
    CMask& Mask() { return mask_; }
    const CMask& Mask() const { return mask_; }

    // --- What the panes show.
    const ZernikeFitOptions& Options() const { return options_; }
    // The last successful fit (size = largest fitted term + 1, radius used); empty before it.
    const Zernike& Coefficients() const { return coefficients_; }
    const ZernikeFitResult& Result() const { return result_; }
    // True when the last fit succeeded: the coefficients describe the document's surface as
    // it is. Subtract Fit, Add Fit and Fitted Surface need it.
    bool HasFit() const { return hasFit_; }
    // True once any fit succeeded (the panes have something to show).
    bool HasReport() const { return hasReport_; }
    const ZernikeFitReport& Report() const { return report_; }
    ZernikeDisplayScales Scales() const;
    NormalizationCircle Circle() const;

    // --- Calculation options.
    // The "Zernike Fit Options" sheet's preset: highest term = coefficient count − 1 (8
    // without coefficients, raised to the largest listed term so that none is lost), the
    // term list, radius × lateral scale with the lateral unit, points and the draw flags.
    ZernikeFitOptionsSheet OptionsSheetPreset() const;
    // The sheet's OK: the current options become the ones "Restore" returns to, the answers
    // are taken (radius = entered ÷ lateral scale; a radius that is not a finite number ≥ 0
    // means automatic) and the view re-fits.
    bool ApplyOptionsSheet(const ZernikeFitOptionsSheet& answers);
    // "&Save...": appends this view's element to the CALC_OPTIONS root.
    void WriteOptions(XmlElement calcOptions) const;
    // "&Load..." with the root of the file's document: the current options become the
    // previous ones, the element's values are taken (none when it is missing) and the view
    // re-fits with the radius read.
    bool LoadOptions(XmlElement calcOptions);
    // "Restore": swaps the current and previous options and re-fits; without previous
    // options the current ones become the previous ones and nothing else changes.
    bool Restore();

    // --- View-state undo of the options (ViewStateHistory), as the document notifies it;
    // after Undo and Redo the view updates as for ChangeHint 3. Always true: this view keeps
    // its own snapshot.
    bool OnViewState(ViewStateNotice notice);

    // --- Commands that go to the document. Each returns false, doing nothing, without a
    // current fit (HasFit).
    bool SubtractFit();  // "S&ubtract Fit"
    bool AddFit();       // "A&dd Fit"
    // "&Fitted Surface...": with the answered "Generate Surface" dialog, a new document titled
    // "Fit Surface" whose heights are the fit (nullptr when none was made).
    CSurfaceDoc* FittedSurface(const ZernikeSurfaceOptions& answers);
    // "&Remove Aberration...": the sheet preset from the view (title "Remove Aberration",
    // highest term = coefficient count − 1 or 8 without coefficients, no term ticked, radius =
    // view radius × lateral scale, the view's points), and its OK: any failed fit shows "Error
    // fitting zernike" and changes nothing; otherwise the document removes the aberration.
    AberrationRequest RemoveAberrationPreset() const;
    bool RemoveAberration(const AberrationRequest& answers);
    // The coefficient dialog's start for "&Add Zernike...", "&Subtract Zernike..." and
    // "&Zernike Surface...": the view's coefficients and radius (the document's preset of 9
    // zero coefficients when there are none; its automatic radius when the view's is not
    // usable).
    Zernike CoefficientPreset() const;
    // "&Copy": the report under "Csv" and as text; false when nothing was fitted yet or the
    // clipboard refused.
    bool CopyReport() const;

private:
    bool Fit(bool resetRadius);

    CSurfaceDoc& document_;
    bool masked_;
    CMask mask_;
    ZernikeFitOptions options_;
    Zernike coefficients_{0, 0.0};
    ZernikeFitResult result_;
    ZernikeFitReport report_;
    bool hasFit_ = false;
    bool hasReport_ = false;
    std::optional<ZernikeFitOptions> previous_;  // for "Restore"
    ViewStateHistory<ZernikeFitOptions> history_;
};

}  // namespace orvane
