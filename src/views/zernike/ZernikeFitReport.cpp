// The texts of the Zernike fit view.
#include "views/zernike/ZernikeFitReport.h"

#include "operations/OriginCheck.h"

#include <string_view>

#include "platform/Format.h"
#include "views/zernike/ZernikeFitSeidel.h"

namespace orvane {
namespace {

// The coefficient table of the clipboard report, with `separator` between the columns.
std::string CoefficientTable(const Zernike& z, const ZernikeDisplayScales& scales, char separator) {
    const char s = separator;
    std::string out =
        Format("Term%cCoefficient (in %s)%cPolynomial\r\n", s, scales.heightUnit.c_str(), s);
    for (int j = 0; j < z.Count(); ++j)
        AppendFormat(out, "Z(%i)%c%f%c%s\r\n", j, s, z[j] * scales.heightScale, s,
                     ZernikeName(j).c_str());
    return out;
}

}  // namespace

ZernikeDisplayScales ZernikeDisplayScalesOf(const Surface& surface) {
    const Transform2D& t = surface.Transform();
    const Transform1D& h = surface.HeightUnits();
    // Brace initialisation follows the member order lateralScale, lateralUnit, heightScale,
    // heightUnit, so reordering the struct's fields would silently swap these values.
    return {t.xScale, t.xUnits, h.interpretScale, h.interpUnits};
}

std::string ZernikeFitMessage(ZernikeFitStatus status) {
    switch (status) {
        case ZernikeFitStatus::FitOk:
            // An empty message for success lets the view show no text at all.
            return {};
        case ZernikeFitStatus::FitNoTerms:
            return kZernikeNoTermsMessage;
        // Every status other than FitOk and FitNoTerms, including any added later, maps to the
        // generic failure text.
        default:
            return kZernikeFitFailedMessage;
    }
}

std::string ZernikeSummaryText(const Zernike& z, const std::vector<int>& terms,
                               const ZernikeFitResult& result, const ZernikeDisplayScales& scales) {
    const char* lateral = scales.lateralUnit.c_str();
    const char* height = scales.heightUnit.c_str();
    const double hs = scales.heightScale;
    // The radius is stored in intrinsic lateral units and only converted for display.
    std::string out = Format("Normalization radius: %6g %s\r\n",
                             z.normalizationRadius * scales.lateralScale, lateral);
    AppendFormat(out, "%u points fitted\r\n", static_cast<unsigned>(result.points));
    AppendFormat(out, "P-V fit error: %6g %s\r\n", result.pv * hs, height);
    AppendFormat(out, "RMS fit error: %6g %s\r\n\r\n", result.rms * hs, height);
    out += "Seidel Aberrations:\r\n";
    // The quantities come in the fixed order Piston … Spherical, so Spherical, when present, is
    // the last line. When it is not fitted, the last printed line keeps its "\r\n".
    for (const SeidelQuantity& q : FittedSeidelQuantities(z, terms)) {
        // Spherical is the last line and has no line break.
        const char* end = std::string_view(q.key) == "spherical" ? "" : "\r\n";
        // Angles come in radians; ReportDegrees turns π/2 into about 90.0.
        if (q.hasAngle)
            AppendFormat(out, "%s: %6g %s @ %.1f degrees%s", q.label, q.magnitude * hs, height,
                         ReportDegrees(q.angle), end);
        else
            AppendFormat(out, "%s: %6g %s%s", q.label, q.magnitude * hs, height, end);
    }
    return out;
}

std::string ZernikeCoefficientText(const Zernike& z, const std::vector<int>& terms,
                                   double heightScale) {
    std::string out;
    for (int j : terms) {
        // A term beyond the coefficient set is skipped without output.
        if (j < 0 || j >= z.Count()) continue;
        // The separator goes before every entry after the first, so the text never ends in a line
        // break.
        if (!out.empty()) out += "\r\n";
        AppendFormat(out, "Z(%i) = %.4g * %s", j, z[j] * heightScale, ZernikeName(j).c_str());
    }
    return out;
}

std::string ZernikeCoefficientHeading(const std::string& heightUnit, bool continued) {
    return Format(
        continued ? "Zernike Polynomial Terms (%s) (cont.)" : "Zernike Polynomial Terms (%s)",
        heightUnit.c_str());
}

std::string ZernikePlotHeading(const std::string& pathName, int highestIndex, bool masked) {
    return Format(masked ? "Masked Zernike Fit of %s to Z[%i]" : "Zernike Fit of %s to Z[%i]",
                  pathName.c_str(), highestIndex);
}

ClipboardFormats ZernikeReportClipboard(const std::string& summary, const Zernike& z,
                                        const ZernikeDisplayScales& scales) {
    // Both formats carry the same summary, with a blank line before the table.
    return {{kClipboardCsv, summary + "\r\n\r\n" + CoefficientTable(z, scales, ',')},
            {kClipboardText, summary + "\r\n\r\n" + CoefficientTable(z, scales, '\t')}};
}

ZernikeFitReport BuildZernikeFitReport(const Zernike& z, const std::vector<int>& terms,
                                       const ZernikeFitResult& result,
                                       const ZernikeDisplayScales& scales,
                                       const std::string& pathName, bool masked,
                                       bool originOutsideData) {
    ZernikeFitReport report;
    report.scales = scales;
    report.originOutsideData = originOutsideData;
    report.names.reserve(static_cast<size_t>(z.Count()));
    // Names cover every coefficient index, not only the fitted terms.
    for (int j = 0; j < z.Count(); ++j) report.names.push_back(ZernikeName(j));
    report.grid = BuildZernikeTermGrid(z, terms, scales.heightScale);
    report.summary = ZernikeSummaryText(z, terms, result, scales);
    // The warning becomes its own first line, above the radius line.
    if (originOutsideData)
        report.summary = std::string(kOriginOutsideDataWarning) + "\r\n" + report.summary;
    report.coefficients = ZernikeCoefficientText(z, terms, scales.heightScale);
    report.coefficientHeading = ZernikeCoefficientHeading(scales.heightUnit);
    // The highest index is Count − 1, so a set of 9 coefficients gives "to Z[8]".
    report.plotHeading = ZernikePlotHeading(pathName, z.Count() - 1, masked);
    return report;
}

}  // namespace orvane
