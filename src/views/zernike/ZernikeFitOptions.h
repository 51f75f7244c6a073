// The options of the Zernike fit view (what is fitted, which panes are shown), their
// calculation-options element "Zernike_Fit_Opt" and their settings in "Surface Zernike Fit".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "numerics/ZernikeFit.h"
#include "platform/Settings.h"
#include "platform/Xml.h"

namespace orvane {

// The largest term the dialogs offer ("Highest Order Term:" 0 … 10000).
inline constexpr int kHighestZernikeTerm = 10000;
// The range of "Number of Points to Sample:".
inline constexpr int kMaxPointsToSample = 128000000;
inline constexpr int kDefaultZernikeOrder = 9;
inline constexpr char kZernikeFitSection[] = "Surface Zernike Fit";
inline constexpr char kZernikeFitElement[] = "Zernike_Fit_Opt";

// Terms 0 … order − 1.
std::vector<int> ZernikeTermsUpTo(int order);

// Everything the user chooses about the fit. Values from files and settings pass through the
// Clean functions below, so a fit never sees a term outside 0 … kHighestZernikeTerm, a
// radius that is not a finite number ≥ 0, or a point count outside 0 … kMaxPointsToSample.
struct ZernikeFitOptions {
    // The normalization radius in intrinsic lateral units; 0 = chosen by the next fit.
    double radius = 0.0;
    std::vector<int> terms = ZernikeTermsUpTo(kDefaultZernikeOrder);  // ascending, distinct
    int pointsToSample = DefaultSampleTarget;
    bool drawCoefficients = true;   // "Zernike Coefficients" pane
    bool drawNormalization = true;  // "Normalization Radius" (image) pane
    bool drawTransform = true;      // "Zernike Transform" pane
    bool drawSummary = true;        // "Fit Summary" pane

    friend bool operator==(const ZernikeFitOptions&, const ZernikeFitOptions&) = default;
};

// Ascending and distinct, without terms outside 0 … kHighestZernikeTerm.
std::vector<int> CleanZernikeTerms(const std::vector<int>& terms);
// A radius that is not a finite number ≥ 0 becomes 0 (automatic).
double CleanZernikeRadius(double radius);
// Clamped into 0 … kMaxPointsToSample.
int CleanPointsToSample(long long points);

// Reads "order" (default 9; a stored value outside 1 … kHighestZernikeTerm + 1 is taken as
// damaged and gives the default), "num_points" (1000, clamped), and the flags "draw
// coefficients", "draw transform", "draw normalization", "draw summary" (default 1; any value
// but 0 is on). The radius is 0.
ZernikeFitOptions ReadZernikeFitSettings(const ISettings& settings);
// Writes the same values back, "order" being `coefficientCount`; a count of 0 (no fit was
// made) leaves the stored "order" as it is, so that the next view does not start without terms.
void WriteZernikeFitSettings(ISettings& settings, const ZernikeFitOptions& options,
                             int coefficientCount);

// Appends the element "Zernike_Fit_Opt" to `calcOptions` (the CALC_OPTIONS root): the
// children num_points ("%i"), norm_radius ("%f"), coeffs (each term "%i,"),
// draw_coefficients, draw_normalization, draw_transform, draw_summary ("1" or "0").
void AppendZernikeFitOptions(XmlElement calcOptions, const ZernikeFitOptions& options);
// Reads every "Zernike_Fit_Opt" child of `calcOptions`, in order; each child present replaces
// its value and missing ones keep theirs. "coeffs" is split at commas, an empty piece ending
// the list; pieces that are not integers and terms outside 0 … kHighestZernikeTerm are
// dropped, and the list is sorted and made distinct (so any text gives at most 10001 terms).
// A flag is on exactly when its text is "1". Returns whether an element was found.
bool ReadZernikeFitOptions(XmlElement calcOptions, ZernikeFitOptions& options);

// The whole calculation-options document of the view: CALC_OPTIONS holding only this view's
// element (the view base writes no elements of its own), in the house XML layout.
std::string ZernikeFitOptionsDocument(const ZernikeFitOptions& options);
// Reads such a document; false (nothing changed) when it is not XML, has no CALC_OPTIONS root
// or no "Zernike_Fit_Opt" element.
bool ReadZernikeFitOptionsDocument(std::string_view text, ZernikeFitOptions& options);

}  // namespace orvane
