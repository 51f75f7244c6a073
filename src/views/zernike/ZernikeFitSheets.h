// The logic of the dialogs through which the user chooses Zernike terms and coefficients: the
// aberration sheet ("Adjust Aberration", "Remove Aberration", "Zernike Fit Options") and the
// "Zernike Polynomial Coefficients" dialog. The Qt dialogs show this state and call these
// functions; nothing here draws.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/Zernike.h"
#include "numerics/ZernikeFit.h"
#include "views/zernike/ZernikeFitOptions.h"

namespace orvane {

// The Seidel check boxes of the "Aberration" page.
enum class SeidelBox { Piston, TipTilt, Focus, Astigmatism, Coma, Spherical };
inline constexpr std::array<SeidelBox, 6> kSeidelBoxes = {SeidelBox::Piston, SeidelBox::TipTilt,
                                                          SeidelBox::Focus,  SeidelBox::Astigmatism,
                                                          SeidelBox::Coma,   SeidelBox::Spherical};

// "Piston", "Tip/Tilt", "Focus", "Astigmatism", "Coma", "Spherical".
const char* SeidelBoxLabel(SeidelBox box);
// {0}, {1, 2}, {3}, {4, 5}, {6, 7}, {8}.
std::vector<int> SeidelBoxTerms(SeidelBox box);

// The ticked terms of the "Aberration" page: the "Zernike Polynomials" list and the term grid
// show the same state, one entry per term 0 … highest.
class ZernikeTermSelection {
public:
    // Highest term clamped into 0 … kHighestZernikeTerm; listed terms above it are not ticked.
    explicit ZernikeTermSelection(int highestTerm = 8, const std::vector<int>& ticked = {});

    int HighestTerm() const { return static_cast<int>(ticked_.size()) - 1; }
    // "Highest Order Term:": clamped into 0 … kHighestZernikeTerm; terms above it are cleared,
    // new terms start clear.
    void SetHighestTerm(int highestTerm);

    bool IsTicked(int term) const;
    // Ignored for a term outside 0 … highest.
    void SetTicked(int term, bool ticked);

    // A box is enabled when the highest term reaches it (Piston ≥ 0, Tip/Tilt > 1, Focus > 2,
    // Astigmatism > 4, Coma > 6, Spherical > 7) and checked when all its terms are ticked.
    bool IsSeidelEnabled(SeidelBox box) const;
    bool IsSeidelChecked(SeidelBox box) const;
    // Ticks or clears the box's terms (nothing when the box is disabled).
    void SetSeidel(SeidelBox box, bool checked);

    // "Radial": ticks the rotationally symmetric terms (i + 1)² − 1, i = 0 … ⌈√highest⌉, that
    // do not exceed the highest term.
    void Radial();
    // "Angular": ticks every term up to the highest whose azimuthal frequency is not 0.
    void Angular();
    void SelectAll();  // "Select All"
    void ClearAll();   // "Clear All"

    // The ticked terms in ascending order: the term list the sheet answers with.
    std::vector<int> Terms() const;

    // The list row of a term: "Z[%i] * %s" (index, polynomial name).
    static std::string RowLabel(int term);
    // Cells a side of the check grid, and the term of cell (u, v) of TermGridCell (column u,
    // row v); −1 for a cell beyond the highest term.
    int GridSide() const;
    int TermInCell(int u, int v) const;

private:
    std::vector<char> ticked_;
};

// The "Zernike Fit Options" sheet: the "Aberration" and "Fit Preferences" pages of the
// aberration sheet plus the "Layout" page.
struct ZernikeFitOptionsSheet {
    ZernikeTermSelection terms;                // "Aberration"
    double radius = 0.0;                       // "Normalization Radius:", in the lateral unit
    std::string radiusUnits;                   // shown beside it
    int pointsToSample = DefaultSampleTarget;  // "Number of Points to Sample:" (0 … 128000000)
    bool drawNormalization = true;             // "Normalization Radius"
    bool drawSummary = true;                   // "Fit Summary"
    bool drawTransform = true;                 // "Zernike Transform"
    bool drawCoefficients = true;              // "Zernike Coefficients"
};

// --- "Zernike Polynomial Coefficients" dialog ---

// The radius the dialog accepts, in display units (radius × lateral scale).
inline constexpr double kMinCoefficientRadius = 1e-10;
inline constexpr double kMaxCoefficientRadius = 1e308;

// "Value (%s)" with the height unit.
std::string CoefficientValueHeading(const std::string& heightUnit);

// One row of the list: value × height scale as "%g", "Z[%i]", the polynomial name.
struct CoefficientRow {
    std::string value;
    std::string coeff;
    std::string polynomial;
};
std::vector<CoefficientRow> CoefficientRows(const Zernike& coefficients, double heightScale);

// "Highest Order Term:": the set gets highest + 1 coefficients (clamped into 0 …
// kHighestZernikeTerm), new ones 0.
void SetHighestCoefficient(Zernike& coefficients, int highestTerm);

// A value edited in place, in display units: stored ÷ height scale. False, nothing changed,
// for a row outside the set, a value that is not finite or an unusable height scale.
bool SetCoefficientFromDisplay(Zernike& coefficients, int term, double displayValue,
                               double heightScale);

// "Normalization Radius:": accepted only from kMinCoefficientRadius to kMaxCoefficientRadius
// (display units); stored as entered ÷ lateral scale. False, nothing changed, otherwise or
// when the stored radius would not be a positive finite number.
bool SetRadiusFromDisplay(Zernike& coefficients, double displayRadius, double lateralScale);

// Copy of the selected rows: "%f\r\n" per row of value × height scale, in the order given.
std::string CopyCoefficientText(const Zernike& coefficients, const std::vector<int>& selectedRows,
                                double heightScale);
// Paste: the i-th line of `text` (lines end in "\n" or "\r\n") is read as "%f," into the i-th
// selected row, ÷ height scale. A line that does not start with a number leaves its row as it
// was; lines beyond the selection are ignored. Returns the number of rows changed.
int PasteCoefficientText(Zernike& coefficients, const std::vector<int>& selectedRows,
                         std::string_view text, double heightScale);

}  // namespace orvane
