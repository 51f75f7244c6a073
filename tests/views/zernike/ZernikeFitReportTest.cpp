// The Zernike fit view's texts: summary, coefficient text, headings, messages and the
// clipboard report, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/zernike/ZernikeFitReport.h"
#include "views/zernike/ZernikeFitSeidel.h"

namespace orvane {
namespace {

// Heights in "nm" shown ×1000 of the intrinsic unit, lateral lengths ×2 in "mm".
const ZernikeDisplayScales kScales{2.0, "mm", 1000.0, "nm"};

Zernike Set(std::vector<double> c, double radius = 10.0) {
    // The set gets one coefficient per given value and the given normalization radius, 10 unless
    // stated.
    Zernike z(static_cast<int>(c.size()), radius);
    for (int j = 0; j < z.Count(); ++j) z[j] = c[static_cast<size_t>(j)];
    return z;
}

// Gives the n terms 0 … n-1; Range(9) is every term of a nine-coefficient set.
std::vector<int> Range(int n) {
    std::vector<int> terms;
    for (int j = 0; j < n; ++j) terms.push_back(j);
    return terms;
}

// The labels of the lines after "Seidel Aberrations:".
std::vector<std::string> SeidelLabels(const std::string& summary) {
    std::vector<std::string> labels;
    // Skips the 21 characters of the heading and its line break, then takes each line's text up to
    // its first colon as a label. The loop stops at a line with no trailing "\r\n", so a summary
    // whose last line has no break still yields that line.
    size_t p = summary.find("Seidel Aberrations:\r\n");
    if (p == std::string::npos) return labels;
    p += 21;
    while (p < summary.size()) {
        size_t colon = summary.find(':', p);
        labels.push_back(summary.substr(p, colon - p));
        size_t end = summary.find("\r\n", p);
        if (end == std::string::npos) break;
        p = end + 2;
    }
    return labels;
}

TEST(ZernikeFitReportTest, SummaryTextIsExact) {
    // Tilt (3, 4) has magnitude 5 at atan2(4, 3) = 53.13°; astigmatism (0, 1) is 2·1 at
    // 0.5·90° = 45°; coma (−2, 0) is 3·2 at 180°; focus 2·0.5; spherical 6·0.1 (all ×1e-3).
    const Zernike z = Set({0.005, 0.003, 0.004, 0.0005, 0, 0.001, -0.002, 0, 0.0001});
    // The result holds status, 1234 fitted points, a P-V error of 0.002 and an RMS error of 0.0005
    // in intrinsic units; at ×1000 these show as 2 nm and 0.5 nm, and radius 10 at ×2 shows as 20
    // mm.
    const ZernikeFitResult result{ZernikeFitStatus::FitOk, 1234, 0.002, 0.0005};
    // Piston 0.005 shows as 5 nm; the summary ends with the spherical line and no final break.
    EXPECT_EQ(ZernikeSummaryText(z, Range(9), result, kScales),
              "Normalization radius:     20 mm\r\n"
              "1234 points fitted\r\n"
              "P-V fit error:      2 nm\r\n"
              "RMS fit error:    0.5 nm\r\n\r\n"
              "Seidel Aberrations:\r\n"
              "Piston:      5 nm\r\n"
              "Tilt:      5 nm @ 53.1 degrees\r\n"
              "Focus:      1 nm\r\n"
              "Astigmatism:      2 nm @ 45.0 degrees\r\n"
              "Coma:      6 nm @ 180.0 degrees\r\n"
              "Spherical:    0.6 nm");
}

TEST(ZernikeFitReportTest, SeidelLinesAppearOnlyWhenAllTheirTermsWereFitted) {
    const Zernike z = Set({1, 1, 1, 1, 1, 1, 1, 1, 1});
    struct Case {
        std::vector<int> terms;
        std::vector<std::string> labels;
    };
    // The terms are piston 0, tilt 1 and 2, focus 3, astigmatism 4 and 5, coma 6 and 7, and
    // spherical 8, so {0, 1, 4, 7} completes only piston and {2, 5, 6} completes none.
    const Case cases[] = {
        {Range(9), {"Piston", "Tilt", "Focus", "Astigmatism", "Coma", "Spherical"}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, {"Tilt", "Focus", "Astigmatism", "Coma", "Spherical"}},
        {{3, 8}, {"Focus", "Spherical"}},
        {{0, 1, 4, 7}, {"Piston"}},  // half of tilt, astigmatism and coma
        {{2, 5, 6}, {}},
    };
    const ZernikeFitResult ok{ZernikeFitStatus::FitOk, 10, 0, 0};
    for (const Case& c : cases) {
        std::string summary = ZernikeSummaryText(z, c.terms, ok, kScales);
        EXPECT_EQ(SeidelLabels(summary), c.labels) << summary;
    }
    // Without spherical the last line keeps its line break.
    std::string summary = ZernikeSummaryText(z, Range(8), ok, kScales);
    EXPECT_EQ(summary.substr(summary.size() - 2), "\r\n");
    // A term listed but beyond the set counts as not fitted.
    EXPECT_TRUE(FittedSeidelQuantities(Set({1, 1}), {0, 1, 2}).size() == 1);
}

TEST(ZernikeFitReportTest, CoefficientTextFollowsTheTermListWithoutAFinalBreak) {
    Zernike z(9, 1.0);
    z[3] = 0.00123456;
    z[8] = -2e-7;
    // Each listed term gives "Z(j) = value * [polynomial]", with the value scaled ×1000:
    // 0.00123456 shows as 1.235 and -2e-7 as -0.0002. Lines are joined by "\r\n", with none after
    // the last, and an empty list gives an empty text.
    EXPECT_EQ(ZernikeCoefficientText(z, {3, 8}, 1000.0),
              "Z(3) = 1.235 * [2(R^2) - 1]\r\nZ(8) = -0.0002 * [6(R^4) - 6(R^2) + 1]");
    EXPECT_EQ(ZernikeCoefficientText(z, {}, 1000.0), "");
    EXPECT_EQ(ZernikeCoefficientHeading("nm"), "Zernike Polynomial Terms (nm)");
    EXPECT_EQ(ZernikeCoefficientHeading("nm", true), "Zernike Polynomial Terms (nm) (cont.)");
    EXPECT_EQ(ZernikePlotHeading("/data/a.srf", 8, false), "Zernike Fit of /data/a.srf to Z[8]");
    // The plot heading names the index passed in as "Z[N]" and gains a "Masked " prefix when the
    // last argument is true.
    EXPECT_EQ(ZernikePlotHeading("/data/a.srf", 35, true),
              "Masked Zernike Fit of /data/a.srf to Z[35]");
}

TEST(ZernikeFitReportTest, StatusMessages) {
    EXPECT_EQ(ZernikeFitMessage(ZernikeFitStatus::FitOk), "");
    EXPECT_EQ(ZernikeFitMessage(ZernikeFitStatus::FitNoTerms), "Error: No Zernike terms specified");
    // FitNoRadius and FitFailed share one message, while FitOk gives an empty text.
    EXPECT_EQ(ZernikeFitMessage(ZernikeFitStatus::FitNoRadius), "Error fitting Zernikes");
    EXPECT_EQ(ZernikeFitMessage(ZernikeFitStatus::FitFailed), "Error fitting Zernikes");
}

TEST(ZernikeFitReportTest, ClipboardReportListsEveryIndexFittedOrNot) {
    // Terms {3, 8} fitted: the table has the 9 indices 0 … 8, the unfitted ones at 0.
    Zernike z(9, 1.0);
    z[3] = 0.0015;
    z[8] = -0.00025;
    const std::string summary = "S";
    // The clipboard function takes no term list, so its rows come from the set's nine
    // coefficients. Each format starts with the summary and a blank line, then a header naming the
    // unit, then one row per index with the value ×1000 at six decimals; every row ends in "\r\n".
    ClipboardFormats formats = ZernikeReportClipboard(summary, z, kScales);
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[kClipboardCsv],
              "S\r\n\r\n"
              "Term,Coefficient (in nm),Polynomial\r\n"
              "Z(0),0.000000,1\r\n"
              "Z(1),0.000000,Rcos(A)\r\n"
              "Z(2),0.000000,Rsin(A)\r\n"
              "Z(3),1.500000,[2(R^2) - 1]\r\n"
              "Z(4),0.000000,(R^2)cos(2A)\r\n"
              "Z(5),0.000000,(R^2)sin(2A)\r\n"
              "Z(6),0.000000,[3(R^2) - 2]Rcos(A)\r\n"
              "Z(7),0.000000,[3(R^2) - 2]Rsin(A)\r\n"
              "Z(8),-0.250000,[6(R^4) - 6(R^2) + 1]\r\n");
    EXPECT_EQ(formats[kClipboardText],
              "S\r\n\r\n"
              "Term\tCoefficient (in nm)\tPolynomial\r\n"
              "Z(0)\t0.000000\t1\r\n"
              "Z(1)\t0.000000\tRcos(A)\r\n"
              "Z(2)\t0.000000\tRsin(A)\r\n"
              "Z(3)\t1.500000\t[2(R^2) - 1]\r\n"
              "Z(4)\t0.000000\t(R^2)cos(2A)\r\n"
              "Z(5)\t0.000000\t(R^2)sin(2A)\r\n"
              "Z(6)\t0.000000\t[3(R^2) - 2]Rcos(A)\r\n"
              "Z(7)\t0.000000\t[3(R^2) - 2]Rsin(A)\r\n"
              "Z(8)\t-0.250000\t[6(R^4) - 6(R^2) + 1]\r\n");
}

TEST(ZernikeFitReportTest, ReportBundleUsesTheHighestIndexAndTheScales) {
    Zernike z(9, 10.0);
    z[3] = 0.001;
    z[8] = 0.002;
    const ZernikeFitResult ok{ZernikeFitStatus::FitOk, 5, 0, 0};
    // Nine names, one per coefficient of the set. The plot heading uses the highest fitted index,
    // 8. The coefficients 0.001 and 0.002 show as 1 and 2 nm. The grid range 1 … 2 covers only the
    // fitted terms after the ×1000 height scale.
    ZernikeFitReport report = BuildZernikeFitReport(z, {3, 8}, ok, kScales, "/a.srf", false);
    EXPECT_EQ(report.names.size(), 9u);
    EXPECT_EQ(report.names[7], "[3(R^2) - 2]Rsin(A)");
    EXPECT_EQ(report.plotHeading, "Zernike Fit of /a.srf to Z[8]");
    EXPECT_EQ(report.coefficientHeading, "Zernike Polynomial Terms (nm)");
    EXPECT_EQ(report.coefficients, "Z(3) = 1 * [2(R^2) - 1]\r\nZ(8) = 2 * [6(R^4) - 6(R^2) + 1]");
    EXPECT_DOUBLE_EQ(report.grid.minimum, 1.0);
    EXPECT_DOUBLE_EQ(report.grid.maximum, 2.0);
}

}  // namespace
}  // namespace orvane
