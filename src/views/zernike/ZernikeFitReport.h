// The texts of the Zernike fit view: status messages, the fit summary, the coefficient text,
// headings and the clipboard report, and the bundle of everything rebuilt after a fit.
#pragma once

#include <string>
#include <vector>

#include "core/Surface.h"
#include "numerics/Zernike.h"
#include "numerics/ZernikeFit.h"
#include "platform/Clipboard.h"
#include "views/zernike/ZernikeTermGrid.h"

namespace orvane {

// How the view shows numbers: lateral lengths (intrinsic) × lateralScale in lateralUnit (the
// surface's Transform2D xScale and xUnits); heights (intrinsic, as coefficients and residuals
// are) × heightScale in heightUnit (its Transform1D interpretScale and interpUnits).
struct ZernikeDisplayScales {
    double lateralScale = 1.0;
    std::string lateralUnit;
    double heightScale = 1.0;
    std::string heightUnit;
};
ZernikeDisplayScales ZernikeDisplayScalesOf(const Surface& surface);

inline constexpr char kZernikeNoTermsMessage[] = "Error: No Zernike terms specified";
inline constexpr char kZernikeFitFailedMessage[] = "Error fitting Zernikes";
// What the view's own "Remove Aberration..." shows for any failed fit.
inline constexpr char kViewAberrationFitFailedMessage[] = "Error fitting zernike";

// The message for a fit status: empty for FitOk, the no-terms text for FitNoTerms, the
// fit-failed text otherwise.
std::string ZernikeFitMessage(ZernikeFitStatus status);

// The summary pane: radius, points, residual P-V and RMS, then "Seidel Aberrations:" and one
// line per Seidel quantity whose terms are all in `terms` ("%6g" magnitudes in the height
// unit, "%.1f degrees" angles); the "Spherical" line has no line break.
std::string ZernikeSummaryText(const Zernike& coefficients, const std::vector<int>& terms,
                               const ZernikeFitResult& result, const ZernikeDisplayScales& scales);

// The coefficient pane: "Z(%i) = %.4g * %s" per listed term, in list order, joined by "\r\n"
// with no final line break. Terms outside the set are skipped.
std::string ZernikeCoefficientText(const Zernike& coefficients, const std::vector<int>& terms,
                                   double heightScale);
// "Zernike Polynomial Terms (%s)", with " (cont.)" on the continuation pages of a printout.
std::string ZernikeCoefficientHeading(const std::string& heightUnit, bool continued = false);

// The plot heading "Zernike Fit of %s to Z[%i]" ("Masked Zernike Fit of ..." when masked).
std::string ZernikePlotHeading(const std::string& pathName, int highestIndex, bool masked);

// The report "&Copy" puts on the clipboard: under "Csv" the summary, "\r\n\r\n", the header
// "Term,Coefficient (in %s),Polynomial\r\n" and "Z(%i),%f,%s\r\n" for every coefficient index
// 0 … K − 1 (fitted or not); as plain text the same with tabs.
ClipboardFormats ZernikeReportClipboard(const std::string& summary, const Zernike& coefficients,
                                        const ZernikeDisplayScales& scales);

// Everything the panes show after a successful fit.
struct ZernikeFitReport {
    ZernikeDisplayScales scales;  // the units the texts were made in
    // The fit was made about an origin outside the valid data: the summary's first line says so.
    bool originOutsideData = false;
    std::vector<std::string> names;  // ZernikeName of every coefficient index
    ZernikeTermGrid grid;
    std::string summary;
    std::string coefficients;
    std::string coefficientHeading;
    std::string plotHeading;
};
ZernikeFitReport BuildZernikeFitReport(const Zernike& coefficients, const std::vector<int>& terms,
                                       const ZernikeFitResult& result,
                                       const ZernikeDisplayScales& scales,
                                       const std::string& pathName, bool masked,
                                       bool originOutsideData = false);

}  // namespace orvane
