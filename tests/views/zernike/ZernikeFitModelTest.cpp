// The Zernike fit view without widgets, on a surface document: fits on a known plane, the
// update rules, failures, options with Load and Restore, view-state undo, the masked variant
// and the commands it hands to the document.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/SurfaceDoc.h"
#include "geometry/MaskCircle.h"
#include "operations/OperationFixtures.h"
#include "support/SurfaceFixtures.h"
#include "support/TestSupport.h"
#include "views/zernike/ZernikeFitModel.h"

namespace orvane {
namespace {

// What the Qt view does with the document's notifications.
class FitView : public IView {
public:
    FitView(CSurfaceDoc& document, bool masked) : model(document, masked), document_(document) {
        document_.AddView(this);
    }
    ~FitView() override { document_.RemoveView(this); }
    void OnUpdate(IView*, int hint) override { model.OnDocumentUpdate(hint); }
    bool OnViewState(ViewStateNotice notice) override { return model.OnViewState(notice); }

    ZernikeFitModel model;

private:
    CSurfaceDoc& document_;
};

// Intrinsic height (nm) of the tilted plane at an intrinsic point (mm).
double Plane(double x, double y) {
    return 3.0 + 0.2 * x - 0.1 * y;
}

// The automatic radius of the 41 × 41 grid below: its corner pixel centres lie at (±10, ±10).
const double kCorner = std::sqrt(200.0);

// The fit views' 41 × 41 grid of 0.5 mm pixels centred on the origin holding the plane.
Surface TiltedPlane() {
    return test::FitViewSurface(Plane);
}

// The number after "label: " on its line of the summary; NaN when there is no such line.
double SummaryValue(const std::string& summary, const std::string& label) {
    size_t at = summary.rfind("\n" + label + ": ");
    if (summary.compare(0, label.size() + 2, label + ": ") == 0)
        at = 0;
    else if (at == std::string::npos)
        return std::nan("");
    else
        ++at;
    return std::strtod(summary.c_str() + at + label.size() + 2, nullptr);
}

size_t LineCount(const std::string& text) {
    size_t lines = text.empty() ? 0 : 1;
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
        ++lines;
    return lines;
}

class ZernikeFitModelTest : public ::testing::Test {
protected:
    CSurfaceDoc& NewDoc(Surface surface, const std::string& name = "tilted.srf") {
        auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.NewDocument(DocumentKind::Surface));
        doc->GetSurface() = std::move(surface);
        doc->SetPathName(dir.File(name), false);
        return *doc;
    }
    // The model's options sheet, changed by `edit` and answered with OK.
    static bool Answer(ZernikeFitModel& model,
                       const std::function<void(ZernikeFitOptionsSheet&)>& edit) {
        ZernikeFitOptionsSheet sheet = model.OptionsSheetPreset();
        edit(sheet);
        return model.ApplyOptionsSheet(sheet);
    }
    static void ExpectHeightsNear(const Surface& s, const std::function<double(int, int)>& want,
                                  double tolerance) {
        for (int r = 0; r < s.Rows(); ++r)
            for (int c = 0; c < s.Cols(); ++c)
                ASSERT_NEAR(s.Get(r, c), want(r, c), tolerance) << r << "," << c;
    }

    test::AppFixture f;
    test::TempDir dir;
};

TEST_F(ZernikeFitModelTest, DefaultFitOfATiltedPlaneReportsPistonTiltAndNothingElse) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    FitView view(doc, false);
    view.model.LoadSettings(f.settings);
    ASSERT_TRUE(view.model.InitialUpdate());
    EXPECT_TRUE(f.messages.Messages().empty());

    const ZernikeFitReport& report = view.model.Report();
    const std::string& summary = report.summary;
    // Automatic radius 14.1421356 mm shown in micron; every pixel of the 41 × 41 grid is
    // sampled (steps 20, 10, 5, 2 give 9, 25, 81, 441 points, fewer than 1000).
    EXPECT_EQ(summary.rfind("Normalization radius: 14142.1 micron\r\n1681 points fitted\r\n", 0),
              0u)
        << summary;
    EXPECT_NE(summary.find("\r\nPiston:   3000 pm\r\n"), std::string::npos) << summary;
    // Tilt: R·|(0.2, −0.1)| = √10 nm at atan2(−0.1, 0.2) = −26.57°.
    EXPECT_NE(summary.find("\r\nTilt: 3162.28 pm @ -26.6 degrees\r\n"), std::string::npos);
    for (const char* label :
         {"Focus", "Astigmatism", "Coma", "Spherical", "P-V fit error", "RMS fit error"})
        EXPECT_NEAR(SummaryValue(summary, label), 0.0, 1e-6) << label;
    EXPECT_EQ(view.model.Result().points, 1681);

    EXPECT_EQ(report.coefficients.rfind("Z(0) = 3000 * 1\r\nZ(1) = 2828 * Rcos(A)\r\n"
                                        "Z(2) = -1414 * Rsin(A)\r\nZ(3) = ",
                                        0),
              0u)
        << report.coefficients;
    EXPECT_EQ(LineCount(report.coefficients), 9u);
    EXPECT_EQ(report.coefficientHeading, "Zernike Polynomial Terms (pm)");
    EXPECT_EQ(report.plotHeading, "Zernike Fit of " + doc.GetPathName() + " to Z[8]");
    EXPECT_EQ(report.grid.side, 3);
    EXPECT_NEAR(report.grid.maximum, 3000, 1e-6);
    EXPECT_NEAR(report.grid.minimum, -1414.2135624, 1e-6);
    EXPECT_STREQ(view.model.ViewName(), "Zernike/Seidel Fit");

    // The circle drawn on the image: every outline point at the radius from the origin.
    NormalizationCircle circle = view.model.Circle();
    EXPECT_NEAR(circle.displayRadius, kCorner * 1000, 1e-6);
    ASSERT_FALSE(circle.outline.empty());
    for (XYPoint p : circle.outline) {
        XYPoint w = doc.GetSurface().Transform().ToIntrinsic(p);
        ASSERT_NEAR(std::hypot(w.x, w.y), kCorner, 1e-9);
    }
}

TEST_F(ZernikeFitModelTest, CoordinateChangesResetTheRadiusAndOtherUpdatesKeepIt) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    ZernikeFitModel model(doc, false);
    struct Case {
        int hint;
        double radius;
    };
    for (Case c : {Case{kHintNotes, 5}, Case{kHintCoordinateSystem, kCorner}, Case{kHintHeights, 5},
                   Case{kHintEverything, kCorner}}) {
        // 5000 micron entered in the sheet is 5 mm.
        ASSERT_TRUE(Answer(model, [](ZernikeFitOptionsSheet& s) { s.radius = 5000; }));
        ASSERT_DOUBLE_EQ(model.Coefficients().normalizationRadius, 5);
        EXPECT_TRUE(model.OnDocumentUpdate(c.hint));
        EXPECT_NEAR(model.Coefficients().normalizationRadius, c.radius, 1e-12) << c.hint;
        EXPECT_NEAR(model.Options().radius, c.radius, 1e-12) << c.hint;
    }
}

TEST_F(ZernikeFitModelTest, AFailedFitShowsWhyAndKeepsThePreviousReport) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    ZernikeFitModel model(doc, false);
    // Before anything was fitted there is nothing to copy or apply.
    EXPECT_FALSE(model.CopyReport());
    EXPECT_FALSE(f.clipboard.HasFormat(kClipboardCsv));
    EXPECT_FALSE(model.SubtractFit());
    EXPECT_TRUE(model.Circle().outline.empty());  // no radius, no circle
    ASSERT_TRUE(model.InitialUpdate());
    const ZernikeFitReport before = model.Report();

    EXPECT_FALSE(Answer(model, [](ZernikeFitOptionsSheet& s) { s.terms.ClearAll(); }));
    EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{"Error: No Zernike terms specified"});
    EXPECT_EQ(model.Report().summary, before.summary);
    EXPECT_EQ(model.Report().coefficients, before.coefficients);
    EXPECT_EQ(model.Coefficients().Count(), 9);
    // The shown fit no longer describes the options: nothing goes to the document.
    EXPECT_FALSE(model.HasFit());
    EXPECT_FALSE(model.SubtractFit());
    EXPECT_FALSE(model.AddFit());
    EXPECT_EQ(model.FittedSurface({}), nullptr);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(model.CopyReport());  // what is shown can still be copied

    // A surface without valid pixels has no radius: the other message.
    CSurfaceDoc& empty = NewDoc(test::MakeSurface({{test::X, test::X}}), "empty.srf");
    ZernikeFitModel none(empty, false);
    EXPECT_FALSE(none.InitialUpdate());
    EXPECT_EQ(f.messages.Last(), "Error fitting Zernikes");
    EXPECT_FALSE(none.HasReport());
}

TEST_F(ZernikeFitModelTest, SubtractAndAddFitGoThroughTheDocument) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    const Surface original = doc.GetSurface();
    FitView view(doc, false);
    ASSERT_TRUE(view.model.InitialUpdate());
    ASSERT_TRUE(view.model.SubtractFit());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.CanUndo());
    ExpectHeightsNear(
        doc.GetSurface(), [](int, int) { return 0.0; }, 1e-9);
    // The document's update re-fitted the view on what is left.
    EXPECT_NEAR(view.model.Coefficients()[0], 0.0, 1e-9);

    CSurfaceDoc& other = NewDoc(TiltedPlane(), "other.srf");
    FitView otherView(other, false);
    ASSERT_TRUE(otherView.model.InitialUpdate());
    ASSERT_TRUE(otherView.model.AddFit());
    ExpectHeightsNear(
        other.GetSurface(), [&](int r, int c) { return 2 * original.Get(r, c); }, 1e-9);
}

TEST_F(ZernikeFitModelTest, FittedSurfaceIsANewDocumentNamedFitSurface) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    ZernikeFitModel model(doc, false);
    ASSERT_TRUE(model.InitialUpdate());
    CSurfaceDoc* made = model.FittedSurface({});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTitle(), "Fit Surface*");
    EXPECT_EQ(made->GetSurface().GetNotes().rfind(
                  "Zernike surface from tilted.srf.\r\nZ[0] = 3000.000000 pm\r\n", 0),
              0u)
        << made->GetSurface().GetNotes();
    // Clipped to the radius: the corner centres lie exactly on it and are left invalid.
    const Surface& fit = made->GetSurface();
    EXPECT_EQ(fit.Get(0, 0), InvalidPixelValue);
    EXPECT_NEAR(fit.Get(20, 20), doc.GetSurface().Get(20, 20), 1e-9);
    EXPECT_NEAR(fit.Get(3, 30), doc.GetSurface().Get(3, 30), 1e-9);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ZernikeFitModelTest, RemoveAberrationIsPresetFromTheViewAndNamesItsOwnFailure) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    ZernikeFitModel model(doc, false);
    AberrationRequest preset = model.RemoveAberrationPreset();
    EXPECT_EQ(preset.highestTerm, 8);  // no coefficients yet
    ASSERT_TRUE(model.InitialUpdate());
    preset = model.RemoveAberrationPreset();
    EXPECT_EQ(preset.title, "Remove Aberration");
    EXPECT_EQ(preset.highestTerm, 8);
    EXPECT_TRUE(preset.terms.empty());
    EXPECT_NEAR(preset.radius, kCorner * 1000, 1e-9);
    EXPECT_EQ(preset.radiusUnits, "micron");
    EXPECT_EQ(preset.sampleTarget, 1000);

    EXPECT_FALSE(model.RemoveAberration(preset));  // nothing ticked
    EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{"Error fitting zernike"});
    EXPECT_FALSE(doc.IsModified());

    preset.terms = {0, 1, 2};
    ASSERT_TRUE(model.RemoveAberration(preset));
    ExpectHeightsNear(
        doc.GetSurface(), [](int, int) { return 0.0; }, 1e-9);
    EXPECT_EQ(doc.GetSurface().GetNotes(), "\r\nZ0, Z1, Z2 subtracted.");
    EXPECT_EQ(f.messages.Messages().size(), 1u);
}

TEST_F(ZernikeFitModelTest, OptionsSheetRestoreAndLoad) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    ZernikeFitModel model(doc, false);
    // Before a fit the highest term is 8, or the largest listed term when that is higher.
    EXPECT_EQ(model.OptionsSheetPreset().terms.HighestTerm(), 8);
    ASSERT_TRUE(model.InitialUpdate());
    ZernikeFitOptionsSheet preset = model.OptionsSheetPreset();
    EXPECT_EQ(preset.terms.HighestTerm(), 8);
    EXPECT_EQ(preset.terms.Terms().size(), 9u);
    EXPECT_NEAR(preset.radius, kCorner * 1000, 1e-9);
    EXPECT_EQ(preset.radiusUnits, "micron");
    EXPECT_EQ(preset.pointsToSample, 1000);

    const ZernikeFitOptions start = model.Options();
    ASSERT_TRUE(Answer(model, [](ZernikeFitOptionsSheet& s) {
        s.terms = ZernikeTermSelection(2, {0, 1, 2});
        s.drawSummary = false;
    }));
    EXPECT_EQ(model.Coefficients().Count(), 3);
    EXPECT_FALSE(model.Options().drawSummary);
    const ZernikeFitOptions answered = model.Options();
    ASSERT_TRUE(model.Restore());
    EXPECT_EQ(model.Options(), start);
    EXPECT_EQ(model.Coefficients().Count(), 9);
    ASSERT_TRUE(model.Restore());
    EXPECT_EQ(model.Options(), answered);

    // Load takes the file's radius (7 mm) and terms, and can be restored.
    XmlDocument file;
    ASSERT_TRUE(
        ParseXml("<CALC_OPTIONS><Zernike_Fit_Opt><norm_radius>7</norm_radius>"
                 "<coeffs>3,12,</coeffs></Zernike_Fit_Opt></CALC_OPTIONS>",
                 file));
    ASSERT_TRUE(model.LoadOptions(file.child("CALC_OPTIONS")));
    EXPECT_EQ(model.Options().terms, (std::vector<int>{3, 12}));
    EXPECT_EQ(model.Coefficients().normalizationRadius, 7);
    EXPECT_EQ(model.Report().summary.rfind("Normalization radius:   7000 micron\r\n", 0), 0u);
    EXPECT_EQ(model.Report().plotHeading, "Zernike Fit of " + doc.GetPathName() + " to Z[12]");
    EXPECT_EQ(model.OptionsSheetPreset().terms.Terms(), (std::vector<int>{3, 12}));
    ASSERT_TRUE(model.Restore());
    EXPECT_EQ(model.Options(), answered);

    XmlDocument written;
    model.WriteOptions(written.append_child("CALC_OPTIONS"));
    EXPECT_NE(WriteXml(written).find("<coeffs>0,1,2,</coeffs>"), std::string::npos);

    // Restore without earlier options keeps the current ones.
    ZernikeFitModel fresh(doc, false);
    const ZernikeFitOptions before = fresh.Options();
    fresh.Restore();
    EXPECT_EQ(fresh.Options(), before);
}

TEST_F(ZernikeFitModelTest, ViewStateFollowsTheDocumentsUndoAndRedo) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    FitView view(doc, false);
    ZernikeFitModel& model = view.model;
    ASSERT_TRUE(model.InitialUpdate());
    ASSERT_TRUE(model.SubtractFit());  // the document takes its undo point: a snapshot
    ASSERT_TRUE(
        Answer(model, [](ZernikeFitOptionsSheet& s) { s.terms = ZernikeTermSelection(0, {0}); }));
    ASSERT_EQ(model.Coefficients().Count(), 1);

    doc.Undo();
    EXPECT_EQ(model.Options().terms.size(), 9u);
    EXPECT_EQ(model.Coefficients().Count(), 9);
    EXPECT_NEAR(model.Coefficients()[0], 3.0, 1e-9);  // re-fitted on the restored plane

    doc.Redo();
    EXPECT_EQ(model.Options().terms, (std::vector<int>{0}));
    EXPECT_NEAR(model.Coefficients()[0], 0.0, 1e-9);
}

TEST_F(ZernikeFitModelTest, MaskedVariantFitsOnlyInsideItsOwnCopyOfTheMask) {
    // The left part (x < −3 mm) is spoiled; an aperture of radius 5 around (4, 0) leaves it out.
    Surface spoiled = TiltedPlane();
    for (int r = 0; r < 41; ++r)
        for (int c = 0; c < 14; ++c) spoiled.Set(r, c, 1e6);
    spoiled.RebuildStats();
    CSurfaceDoc& doc = NewDoc(std::move(spoiled));
    auto aperture = std::make_unique<CMaskCircle>(XYPoint{4, 0}, 5.0);
    aperture->inside = 0;
    doc.GetMask().Append(std::move(aperture));

    ZernikeFitModel plain(doc, false);
    ASSERT_TRUE(plain.InitialUpdate());
    EXPECT_GT(plain.Result().pv, 1.0);

    ZernikeFitModel masked(doc, true);
    ASSERT_TRUE(masked.InitialUpdate());
    EXPECT_STREQ(masked.ViewName(), "Masked Zernike Fit");
    EXPECT_STREQ(ZernikeImagePaneLabel(true), "Mask && Normalization Radius");
    EXPECT_EQ(masked.Mask().Count(), 1u);
    EXPECT_LT(masked.Result().pv, 1e-9);
    EXPECT_NEAR(masked.Coefficients()[0], 3.0, 1e-9);
    EXPECT_EQ(masked.Report().plotHeading,
              "Masked Zernike Fit of " + doc.GetPathName() + " to Z[8]");
    const double radius = masked.Coefficients().normalizationRadius;
    EXPECT_NEAR(radius, 9.0, 0.5);  // the farthest unmasked centre

    // The view's mask is its own: the document's can change without affecting it.
    doc.GetMask().Clear();
    ASSERT_TRUE(masked.Refit());
    EXPECT_LT(masked.Result().pv, 1e-9);
    // Editing the view's mask re-fits with the radius kept.
    masked.Mask().Clear();
    ASSERT_TRUE(masked.Refit());
    EXPECT_GT(masked.Result().pv, 1.0);
    EXPECT_EQ(masked.Coefficients().normalizationRadius, radius);
}

TEST_F(ZernikeFitModelTest, SettingsGiveTheStartingTermsAndKeepTheCoefficientCount) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    f.settings.SetInt(kZernikeFitSection, "order", 4);
    f.settings.SetInt(kZernikeFitSection, "draw summary", 0);
    ZernikeFitModel model(doc, false);
    model.LoadSettings(f.settings);
    EXPECT_FALSE(model.Options().drawSummary);
    ASSERT_TRUE(model.InitialUpdate());
    EXPECT_EQ(model.Coefficients().Count(), 4);
    ASSERT_TRUE(Answer(model, [](ZernikeFitOptionsSheet& s) {
        s.terms = ZernikeTermSelection(8, {3, 8});
    }));
    model.SaveSettings(f.settings);
    EXPECT_EQ(f.settings.GetInt(kZernikeFitSection, "order", 0), 9);
    EXPECT_EQ(f.settings.GetInt(kZernikeFitSection, "draw summary", 1), 0);
}

TEST_F(ZernikeFitModelTest, CoefficientDialogStartsFromTheViewOrTheDocumentPreset) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    ZernikeFitModel model(doc, false);
    Zernike start = model.CoefficientPreset();
    EXPECT_EQ(start.Count(), 9);
    EXPECT_NEAR(start.normalizationRadius, kCorner, 1e-12);
    for (int j = 0; j < 9; ++j) EXPECT_EQ(start[j], 0.0);

    ASSERT_TRUE(Answer(model, [](ZernikeFitOptionsSheet& s) {
        s.terms = ZernikeTermSelection(3, {0, 1, 2, 3});
        s.radius = 12000;
    }));
    start = model.CoefficientPreset();
    EXPECT_EQ(start, model.Coefficients());
    EXPECT_EQ(start.normalizationRadius, 12);
}

TEST_F(ZernikeFitModelTest, CopyPutsTheReportOnTheClipboardInBothFormats) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    ZernikeFitModel model(doc, false);
    ASSERT_TRUE(Answer(model, [](ZernikeFitOptionsSheet& s) {
        s.terms = ZernikeTermSelection(8, {3, 8});
    }));
    ASSERT_TRUE(model.CopyReport());
    std::string csv, text;
    ASSERT_TRUE(f.clipboard.GetData(kClipboardCsv, csv));
    ASSERT_TRUE(f.clipboard.GetData(kClipboardText, text));
    const std::string head = model.Report().summary + "\r\n\r\n";
    EXPECT_EQ(csv.rfind(head + "Term,Coefficient (in pm),Polynomial\r\nZ(0),0.000000,1\r\n", 0),
              0u);
    EXPECT_EQ(text.rfind(head + "Term\tCoefficient (in pm)\tPolynomial\r\n", 0), 0u);
    EXPECT_EQ(LineCount(csv), LineCount(head) + 1 + 9);
    // Only Focus and Spherical were fitted.
    EXPECT_EQ(model.Report().summary.find("Piston"), std::string::npos);
    EXPECT_NE(model.Report().summary.find("\r\nFocus: "), std::string::npos);
    EXPECT_NE(model.Report().summary.find("\r\nSpherical: "), std::string::npos);
    EXPECT_EQ(LineCount(model.Report().coefficients), 2u);
}

}  // namespace
}  // namespace orvane
