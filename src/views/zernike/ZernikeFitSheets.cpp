// The aberration sheet's term selection and the coefficient dialog's rules.
#include "views/zernike/ZernikeFitSheets.h"

#include <algorithm>
#include <cmath>

#include "platform/Format.h"

namespace orvane {

const char* SeidelBoxLabel(SeidelBox box) {
    switch (box) {
        case SeidelBox::Piston:
            return "Piston";
        case SeidelBox::TipTilt:
            return "Tip/Tilt";
        case SeidelBox::Focus:
            return "Focus";
        case SeidelBox::Astigmatism:
            return "Astigmatism";
        case SeidelBox::Coma:
            return "Coma";
        case SeidelBox::Spherical:
            return "Spherical";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

std::vector<int> SeidelBoxTerms(SeidelBox box) {
    switch (box) {
        case SeidelBox::Piston:
            return {0};
        case SeidelBox::TipTilt:
            return {1, 2};
        case SeidelBox::Focus:
            return {3};
        case SeidelBox::Astigmatism:
            return {4, 5};
        case SeidelBox::Coma:
            return {6, 7};
        case SeidelBox::Spherical:
            return {8};
    }
    return {};
}

ZernikeTermSelection::ZernikeTermSelection(int highestTerm, const std::vector<int>& ticked) {
    // The size is set before ticking because SetTicked ignores terms above HighestTerm; listed
    // terms above it are dropped.
    SetHighestTerm(highestTerm);
    for (int j : ticked) SetTicked(j, true);
}

void ZernikeTermSelection::SetHighestTerm(int highestTerm) {
    // Resizing keeps the flags below the new size and appends cleared ones. The clamp keeps at
    // least one entry, so HighestTerm is never below 0; a highest term of 8 gives 9 entries.
    ticked_.resize(static_cast<size_t>(std::clamp(highestTerm, 0, kHighestZernikeTerm)) + 1, 0);
}

bool ZernikeTermSelection::IsTicked(int term) const {
    return term >= 0 && term <= HighestTerm() && ticked_[static_cast<size_t>(term)];
}

void ZernikeTermSelection::SetTicked(int term, bool ticked) {
    if (term >= 0 && term <= HighestTerm()) ticked_[static_cast<size_t>(term)] = ticked ? 1 : 0;
}

bool ZernikeTermSelection::IsSeidelEnabled(SeidelBox box) const {
    // Each box is enabled exactly when its largest term exists.
    return SeidelBoxTerms(box).back() <= HighestTerm();
}

bool ZernikeTermSelection::IsSeidelChecked(SeidelBox box) const {
    // A term above the highest is never ticked, so a box that reaches past the highest term is
    // never checked.
    for (int j : SeidelBoxTerms(box))
        if (!IsTicked(j)) return false;
    return true;
}

void ZernikeTermSelection::SetSeidel(SeidelBox box, bool checked) {
    // A disabled box changes nothing, even the terms of it that do exist (term 1 when the highest
    // is 1).
    if (!IsSeidelEnabled(box)) return;
    for (int j : SeidelBoxTerms(box)) SetTicked(j, checked);
}

void ZernikeTermSelection::Radial() {
    const int highest = HighestTerm();
    int last = 0;  // ⌈√highest⌉
    while (last * last < highest) ++last;
    // Only adds ticks; terms already ticked stay ticked.
    for (int i = 0; i <= last; ++i) SetTicked((i + 1) * (i + 1) - 1, true);
}

void ZernikeTermSelection::Angular() {
    for (int j = 0; j <= HighestTerm(); ++j)
        if (ZernikeTermOf(j).m != 0) SetTicked(j, true);
}

void ZernikeTermSelection::SelectAll() {
    std::fill(ticked_.begin(), ticked_.end(), 1);
}

void ZernikeTermSelection::ClearAll() {
    std::fill(ticked_.begin(), ticked_.end(), 0);
}

std::vector<int> ZernikeTermSelection::Terms() const {
    std::vector<int> terms;
    // Index order makes the result ascending and distinct, matching ZernikeFitOptions::terms.
    for (size_t j = 0; j < ticked_.size(); ++j)
        if (ticked_[j]) terms.push_back(static_cast<int>(j));
    return terms;
}

std::string ZernikeTermSelection::RowLabel(int term) {
    return Format("Z[%i] * %s", term, ZernikeName(term).c_str());
}

int ZernikeTermSelection::GridSide() const {
    return TermGridSide(HighestTerm());
}

int ZernikeTermSelection::TermInCell(int u, int v) const {
    // Out-of-grid cells are rejected before TermFromGridCell is asked. Cells inside the grid but
    // past the highest term also give −1.
    if (u < 0 || v < 0 || u >= GridSide() || v >= GridSide()) return -1;
    const int j = TermFromGridCell(u, v);
    return j <= HighestTerm() ? j : -1;
}

// --- "Zernike Polynomial Coefficients" dialog ---

std::string CoefficientValueHeading(const std::string& heightUnit) {
    return Format("Value (%s)", heightUnit.c_str());
}

std::vector<CoefficientRow> CoefficientRows(const Zernike& z, double heightScale) {
    std::vector<CoefficientRow> rows;
    rows.reserve(static_cast<size_t>(z.Count()));
    for (int j = 0; j < z.Count(); ++j)
        rows.push_back({Format("%g", z[j] * heightScale), Format("Z[%i]", j), ZernikeName(j)});
    return rows;
}

void SetHighestCoefficient(Zernike& z, int highestTerm) {
    // highestTerm 0 … 10000 gives 1 … 10001 coefficients.
    z.Resize(std::clamp(highestTerm, 0, kHighestZernikeTerm) + 1);
}

bool SetCoefficientFromDisplay(Zernike& z, int term, double displayValue, double heightScale) {
    if (term < 0 || term >= z.Count()) return false;
    const double value = displayValue / heightScale;
    // A zero scale makes the quotient infinite or NaN and is also tested directly; the coefficient
    // is written only after both checks pass.
    if (!std::isfinite(value) || heightScale == 0.0) return false;
    z[term] = value;
    return true;
}

bool SetRadiusFromDisplay(Zernike& z, double displayRadius, double lateralScale) {
    // The negated form also rejects NaN, which fails both comparisons. The range is checked in
    // display units, before dividing.
    if (!(displayRadius >= kMinCoefficientRadius && displayRadius <= kMaxCoefficientRadius))
        return false;
    const double radius = displayRadius / lateralScale;
    // A zero, negative or NaN lateral scale yields a radius that is not positive and finite, and
    // it is refused here.
    if (!std::isfinite(radius) || radius <= 0.0) return false;
    z.normalizationRadius = radius;
    return true;
}

std::string CopyCoefficientText(const Zernike& z, const std::vector<int>& selectedRows,
                                double heightScale) {
    std::string out;
    for (int j : selectedRows)
        if (j >= 0 && j < z.Count()) AppendFormat(out, "%f\r\n", z[j] * heightScale);
    return out;
}

int PasteCoefficientText(Zernike& z, const std::vector<int>& selectedRows, std::string_view text,
                         double heightScale) {
    int changed = 0;
    size_t start = 0;
    for (int row : selectedRows) {
        // Once the text runs out, the remaining selected rows stay unchanged.
        if (start >= text.size()) break;
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Each selected row uses up one line even when its parse or store fails, so rows and lines
        // stay paired. Pasting "1\nx\n3" into rows {4, 5, 6} changes rows 4 and 6.
        start = end == std::string_view::npos ? text.size() : end + 1;
        double value = 0.0;
        if (TryParseDouble(line, value) && SetCoefficientFromDisplay(z, row, value, heightScale))
            ++changed;
    }
    // Counts only the stores that succeeded, not the lines read.
    return changed;
}

}  // namespace orvane
