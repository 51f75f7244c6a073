// The Zernike fit view: its panes drawn as the painted view is, the document's updates and
// view-state undo, every command through its dialogs, the options and settings, the term grid's
// readout, the masked variant and printing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/SurfaceDoc.h"
#include "display/CommandIds.h"
#include "display/qt/Plot2DArrayCtrl.h"
#include "display/qt/Plot2DSurfaceCtrl.h"
#include "display/qt/TextPlot.h"
#include "geometry/MaskCircle.h"
#include "operations/OriginCheck.h"
#include "support/SurfaceFixtures.h"
#include "support/TestSupport.h"
#include "views/zernike/qt/AberrationPages.h"
#include "views/zernike/qt/AberrationSheet.h"
#include "views/zernike/qt/ZernikeCoefficientsDialog.h"
#include "views/zernike/qt/ZernikeFitView.h"

#include "app/AppTestSupport.h"
#include "display/qt/CommandTestSupport.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/Plot2DTestSupport.h"

namespace orvane {
namespace {

using test::TiltedBowl;

// Counts lines split by "\r\n": an empty string gives 0, otherwise one more than the number of
// separators. So "a\r\nb" gives 2, and a trailing "\r\n" would count as one more, empty, line.
int LineCount(const std::string& text) {
    if (text.empty()) return 0;
    int lines = 1;
    // The search restarts two characters past each hit so both characters of a separator are
    // skipped. With this, "\r\n\r\n" counts as two separators and three lines.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

// Wraps a coeffs value in the options document that LoadOptions reads. The value is a comma list
// of term indices: "0,1,2," loads as the terms {0, 1, 2} checked at 210. An empty value loads no
// terms at all, which makes the fit fail with its message.
std::string OptionsWithTerms(const std::string& coeffs) {
    return "<CALC_OPTIONS>\r\n<Zernike_Fit_Opt>\r\n<coeffs>" + coeffs +
           "</coeffs>\r\n</Zernike_Fit_Opt>\r\n</CALC_OPTIONS>\r\n";
}

// The panes' plots as the view holds them, for a painted copy of the view.
ZernikeFitPlots PlotsOf(const CZernikeFitView& view) {
    // The casts pick the Model() of the two control base classes. The painter is then handed the
    // same plot settings the live panes hold, so both pictures are drawn from one set of options.
    ZernikeFitPlots plots;
    plots.summary = view.SummaryPane().Model();
    plots.coefficients = view.CoefficientPane().Model();
    plots.transform = static_cast<const C2DArrayCtrl&>(view.TransformPane()).Model();
    plots.image = static_cast<const C2DSurfaceCtrl&>(view.ImagePane()).Model();
    return plots;
}

// Each test gets an app fixture, a scratch folder, a surface document titled bowl.srf holding the
// tilted bowl, and an unmasked view of it shown at 900x600.
class ZernikeFitViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = dynamic_cast<CSurfaceDoc*>(f.app.CreateDocument(DocumentKind::Surface, "bowl.srf"));
        ASSERT_NE(doc, nullptr);
        // The surface is set before Open, so the view's first fit is already of the tilted bowl.
        doc->GetSurface() = TiltedBowl();
        Open(false);
    }
    // The old view is destroyed before the new one is built on the same document. processEvents
    // lets show and the layout run, so pane geometry has settled before a test reads it.
    void Open(bool masked) {
        view.reset();
        view = std::make_unique<CZernikeFitView>(*doc, masked);
        view->resize(900, 600);
        view->show();
        QApplication::processEvents();
    }
    std::string CoefficientText() const { return view->CoefficientPane().Text(); }
    // The normalization radius from the model's options; the update tests use it to see whether a
    // document change reset it.
    double Radius() const { return view->Model().Options().radius; }

    // Members are destroyed in reverse order, so the view goes before the document pointer, the
    // folder and the app fixture.
    test::AppFixture f;
    test::TempDir dir;
    CSurfaceDoc* doc = nullptr;
    std::unique_ptr<CZernikeFitView> view;
};

TEST_F(ZernikeFitViewTest, PanesShowTheFitUnderTheViewsTitles) {
    EXPECT_EQ(view->windowTitle(), "Zernike/Seidel Fit - bowl.srf");
    const ZernikeFitReport& report = view->Model().Report();
    EXPECT_EQ(view->SummaryPane().Model().title, report.plotHeading);
    EXPECT_EQ(view->SummaryPane().Text(), report.summary);
    EXPECT_EQ(view->CoefficientPane().Model().title, "Zernike Polynomial Terms (pm)");
    // The default fit has nine terms (see 310), one per line of the coefficient text.
    EXPECT_EQ(LineCount(CoefficientText()), 9);
    EXPECT_EQ(view->TransformPane().Model().title, "Zernike Transform");
    // Nine terms lie in a term grid of side 3, as 491 checks.
    EXPECT_EQ(view->TransformPane().Model().Rows(), 3);
    EXPECT_EQ(view->ImagePane().Model().title, "Normalization Radius");
    // A pointer comparison: the image pane draws the document's own surface object.
    EXPECT_EQ(view->ImagePane().GetSurface(), &doc->GetSurface());
    // The panes lie where the painted view puts them, all four shown.
    const ZernikeFitPanes& panes = view->Panes();
    // toRect turns the painted view's floating rectangles into the integer geometry the widgets
    // use.
    EXPECT_EQ(view->SummaryPane().geometry(), panes.summary.toRect());
    EXPECT_EQ(view->CoefficientPane().geometry(), panes.coefficients.toRect());
    EXPECT_EQ(view->TransformPane().geometry(), panes.transform.toRect());
    EXPECT_EQ(view->ImagePane().geometry(), panes.image.toRect());
    // The casts give both pane types one element type, so they fit a single initializer list.
    for (QWidget* pane : {static_cast<QWidget*>(&view->SummaryPane()),
                          static_cast<QWidget*>(&view->TransformPane())})
        EXPECT_TRUE(pane->isVisible());
    // No message was posted, which means the first fit succeeded.
    EXPECT_TRUE(f.messages.Messages().empty());
}

// Real measurements at two window sizes: the view's form looks as `orvane-cli render --zernike`
// paints a picture of its size, and the texts show whole, the form scrolling in a small window.
// The pictures go to ORVANE_GRAB_DIR when it names a folder.
TEST(ZernikeFitViewSample, ViewLooksAsThePaintedViewAndShowsItsTextsWhole) {
    // Opens a real measurement from the samples folder, so the comparison below covers real data,
    // not only the synthetic bowl.
    test::AppFixture f;
    auto* doc = dynamic_cast<CSurfaceDoc*>(
        f.app.OpenDocumentFile(test::SamplesDir() + "/prysm-zygo-dat/valid_zygo_dat_file.dat"));
    ASSERT_NE(doc, nullptr);
    CZernikeFitView view(*doc, false);
    ASSERT_TRUE(view.Model().HasFit());
    // 1280 wide must not scroll, while 640 and 560 must. The 560x900 case is tall but still
    // narrow, which shows that the scrolling check depends on width alone.
    for (const QSize size : {QSize(1280, 800), QSize(640, 480), QSize(560, 900)}) {
        const std::string name =
            "zernike-view-" + std::to_string(size.width()) + "x" + std::to_string(size.height());
        SCOPED_TRACE(name);
        view.resize(size);
        ASSERT_EQ(test::Grab(view, (name + ".png").c_str()).size(), size);
        // The form is the scroll area's content widget. Grabbing it draws the whole form, even the
        // part outside the viewport when it scrolls.
        QWidget& form = *view.widget();
        const QImage shown = form.grab().toImage();
        const bool scrolled = form.size() != view.viewport()->size();
        EXPECT_EQ(scrolled, size.width() < 1000);

        // The picture is painted at the form's size into the same kind of device the grab uses, so
        // the two pictures can be compared pixel for pixel.
        QImage painted(form.size(), QImage::Format_RGB32);
        QPainter painter(&painted);
        const ZernikeFitPlots plots = PlotsOf(view);
        ZernikeFitPaintOptions options;
        options.plots = &plots;
        const ZernikeFitLayout layout =
            PaintZernikeFitView(painter, QRectF(QPointF(0, 0), QSizeF(form.size())), view.Model(),
                                doc->GetSurface(), options);
        // Painting has to end before the image is saved or its pixels are read.
        painter.end();
        if (const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR"); !folder.isEmpty())
            painted.save(folder + "/" + QString::fromStdString(name) + "-painted.png");

        // The painted layout's floating pane rectangles have to equal the view's exactly, not only
        // once rounded.
        EXPECT_EQ(layout.panes.summary, view.Panes().summary);
        EXPECT_EQ(layout.panes.image, view.Panes().image);
        // The "Centre on Data" button stands over the summary (this file's origin is the
        // grid's corner); a painted picture has no buttons.
        QRect button;
        // The union of every visible button's rectangle in form coordinates. mapTo(&form,
        // QPoint()) gives a button's top-left corner within the form. These pixels are skipped in
        // the comparison.
        for (const QPushButton* b : form.findChildren<QPushButton*>())
            if (b->isVisible()) button = button.united(QRect(b->mapTo(&form, QPoint()), b->size()));
        EXPECT_FALSE(button.isEmpty());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (button.contains(x, y)) continue;
                // A pixel counts as differing when its three channel differences sum to more than
                // 30. For example, (10, 10, 11) counts, while (10, 10, 10) does not.
                const QRgb a = shown.pixel(x, y), b = painted.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                        std::abs(qBlue(a) - qBlue(b)) >
                    30)
                    ++differing;
            }
        // The same painting code on the same kind of device: down to the circle and the
        // names in the term grid's cells, nothing differs.
        EXPECT_EQ(differing, 0);
        // Every line of both texts is shown.
        EXPECT_EQ(layout.coefficientLines, 9);
        // Lines counted against lines shown: all nine term lines fit their pane at each of the
        // three sizes.
        EXPECT_EQ(layout.coefficientLinesShown, 9);
        // heightForWidth is the height the text needs at the pane's width, so each pane must be at
        // least that tall.
        for (const CTextPlot* pane : {&view.SummaryPane(), &view.CoefficientPane()})
            EXPECT_GE(pane->height(), pane->heightForWidth(pane->width()));
    }
}

// Each case loads a radius of 7.5 and then sends one update hint. Only the coordinate-system and
// everything hints are expected to reset the radius.
TEST_F(ZernikeFitViewTest, UpdatesFitAgainAndResetTheRadiusForCoordinateAndFullChanges) {
    struct Case {
        int hint;
        bool radiusReset;
    };
    for (const Case c : {Case{kHintNotes, false}, Case{kHintCoordinateSystem, true},
                         Case{kHintHeights, false}, Case{kHintEverything, true}}) {
        SCOPED_TRACE(c.hint);
        // The lambda runs at once, writing a file that sets only norm_radius and returning its
        // path. Reloading it on every pass makes each case start from 7.5, whatever the case
        // before did.
        ASSERT_TRUE(view->LoadOptions([&] {
            const std::string path = dir.File("radius.xml");
            test::WriteFileBytes(path,
                                 "<CALC_OPTIONS>\r\n<Zernike_Fit_Opt>\r\n<norm_radius>7.5</"
                                 "norm_radius>\r\n</Zernike_Fit_Opt>\r\n</CALC_OPTIONS>\r\n");
            return path;
        }()));
        ASSERT_DOUBLE_EQ(Radius(), 7.5);
        doc->UpdateAllViews(nullptr, c.hint);
        // The radius differs from 7.5 only if the update reset it to the view's own choice.
        EXPECT_EQ(Radius() != 7.5, c.radiusReset);
    }
    // New heights show at once in every pane.
    const std::string before = CoefficientText();
    // Scaling goes through the document, which updates its views. The view refits at once, and the
    // title gains "*" because the document is now modified.
    ASSERT_TRUE(doc->ScaleHeights(2.0));
    EXPECT_NE(CoefficientText(), before);
    EXPECT_EQ(CoefficientText(), view->Model().Report().coefficients);
    EXPECT_EQ(view->windowTitle(), "Zernike/Seidel Fit - bowl.srf*");
    // Undo brings back the old heights, and the refit gives the same text as before.
    doc->Undo();
    EXPECT_EQ(CoefficientText(), before);
}

TEST_F(ZernikeFitViewTest, ViewStateUndoBringsBackTheTermsOfTheSnapshot) {
    const std::string path = dir.File("terms.xml");
    test::WriteFileBytes(path, OptionsWithTerms("0,1,2,"));
    // Scaling first makes the undo step record the view state while it still has nine terms. The
    // options loaded next cut the terms to three.
    ASSERT_TRUE(doc->ScaleHeights(2.0));  // snapshot: nine terms
    ASSERT_TRUE(view->LoadOptions(path));
    EXPECT_EQ(view->Model().Options().terms, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(LineCount(CoefficientText()), 3);
    // Three terms fit in a term grid of side 2.
    EXPECT_EQ(view->TransformPane().Model().Rows(), 2);
    // Undo restores the snapshot's nine terms along with the heights, and Redo returns to three.
    doc->Undo();
    EXPECT_EQ(LineCount(CoefficientText()), 9);
    doc->Redo();
    EXPECT_EQ(LineCount(CoefficientText()), 3);
}

TEST_F(ZernikeFitViewTest, CommandTableInMenuOrderFollowsTheFit) {
    using namespace ids;
    const CommandList commands = view->Commands();
    // The expected order is the menu order; kRestoreOptions appears last, under the options
    // submenu checked at 229.
    EXPECT_EQ(test::IdsOf(commands),
              (std::vector<int>{CZernikeFitView::kSubtractFitId, CZernikeFitView::kAddFitId,
                                kRemoveAberration, CZernikeFitView::kFittedSurfaceId,
                                CZernikeFitView::kCentreOnDataId, kAddZernike, kSubtractZernike,
                                kZernikeSurface, kEditCopy, kCalcOptions, kSaveOptions,
                                kLoadOptions, kRestoreOptions}));
    EXPECT_EQ(test::CommandOf(commands, CZernikeFitView::kSubtractFitId).text, "S&ubtract Fit");
    EXPECT_EQ(test::CommandOf(commands, kRestoreOptions).submenu, "Calculation &Options...");
    // The origin lies in the middle of the data: nothing to centre.
    for (const CommandEntry& c : commands)
        EXPECT_EQ(test::IsEnabled(commands, c.id), c.id != CZernikeFitView::kCentreOnDataId)
            << c.id;

    // No terms: the fit fails with its message; the panes keep the last fit, and the commands
    // that need a current fit are off until one is made.
    const std::string before = CoefficientText();
    const std::string path = dir.File("none.xml");
    test::WriteFileBytes(path, OptionsWithTerms(""));
    // Loading still succeeds even though the fit it triggers fails.
    ASSERT_TRUE(view->LoadOptions(path));
    EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{"Error: No Zernike terms specified"});
    EXPECT_EQ(CoefficientText(), before);
    EXPECT_FALSE(test::IsEnabled(commands, CZernikeFitView::kSubtractFitId));
    EXPECT_FALSE(test::IsEnabled(commands, CZernikeFitView::kAddFitId));
    EXPECT_FALSE(test::IsEnabled(commands, CZernikeFitView::kFittedSurfaceId));
    // Copy stays on because the panes still hold the last good report.
    EXPECT_TRUE(test::IsEnabled(commands, ids::kEditCopy));
    // Running a disabled command changes nothing: no undo step is recorded.
    test::Run(commands, CZernikeFitView::kSubtractFitId);
    EXPECT_FALSE(doc->CanUndo());
    // Restoring brings back the nine default terms. The refit of the unchanged surface gives the
    // earlier text again.
    test::Run(commands, ids::kRestoreOptions);
    EXPECT_TRUE(test::IsEnabled(commands, CZernikeFitView::kSubtractFitId));
    EXPECT_EQ(CoefficientText(), before);
}

TEST_F(ZernikeFitViewTest, AnOriginOutsideTheDataIsReportedAndCentredInOneClick) {
    auto* centre = view->findChild<QPushButton*>(QStringLiteral("Centre on Data"));
    ASSERT_NE(centre, nullptr);
    // rfind with position 0 matches only at the start, so this is true when the summary begins
    // with the warning.
    auto warned = [this] {
        return view->SummaryPane().Text().rfind(kOriginOutsideDataWarning, 0) == 0;
    };
    EXPECT_FALSE(warned());
    EXPECT_FALSE(centre->isVisible());
    // The origin 30 mm (30000 micron as shown) off the middle of a grid 20 mm wide: the report's
    // first line says so, and the view offers to centre it.
    doc->TranslateOrigin(30000, 30000);
    // processEvents lets the document's update reach the panes and the button before they are
    // checked.
    QApplication::processEvents();
    EXPECT_TRUE(warned());
    EXPECT_TRUE(centre->isVisible());
    EXPECT_TRUE(test::IsEnabled(view->Commands(), CZernikeFitView::kCentreOnDataId));
    // The button lies within the summary pane, as placed by the layout.
    EXPECT_TRUE(view->SummaryPane().geometry().contains(centre->geometry()));
    std::string copied;
    // The copied report also starts with the warning, so the clipboard carries what the summary
    // shows.
    ASSERT_TRUE(view->CopyReport());
    ASSERT_TRUE(f.clipboard.GetData(kClipboardText, copied));
    EXPECT_EQ(copied.rfind(kOriginOutsideDataWarning, 0), 0u);

    // One click moves the origin through the document; after it, OriginOutsideValidData no longer
    // holds.
    centre->click();
    QApplication::processEvents();
    EXPECT_FALSE(warned());
    EXPECT_FALSE(centre->isVisible());
    EXPECT_FALSE(OriginOutsideValidData(doc->GetSurface()));
    // One undo step: the origin goes back, and so does the warning.
    ASSERT_TRUE(doc->CanUndo());
    // A single undo puts the origin back outside the data, so the warning and the button return.
    doc->Undo();
    QApplication::processEvents();
    EXPECT_TRUE(warned());
}

// A new document with no title and no data: the fit posts "Error fitting Zernikes", yet the view
// still paints at its full size.
TEST(ZernikeFitViewEmpty, ViewOfAnEmptyDocumentSaysTheFitFailedAndPaints) {
    test::AppFixture f;
    auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.CreateDocument(DocumentKind::Surface, ""));
    ASSERT_NE(doc, nullptr);
    CZernikeFitView view(*doc, false);
    view.resize(500, 400);
    EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{"Error fitting Zernikes"});
    EXPECT_EQ(test::Grab(view, "zernike-empty.png").size(), QSize(500, 400));
    EXPECT_TRUE(view.CoefficientPane().Text().empty());
    const CommandList commands = view.Commands();
    // With no report to copy, both the command and the direct call refuse.
    EXPECT_FALSE(test::IsEnabled(commands, ids::kEditCopy));
    EXPECT_FALSE(view.CopyReport());
    EXPECT_FALSE(test::IsEnabled(commands, CZernikeFitView::kFittedSurfaceId));
}

TEST_F(ZernikeFitViewTest, SubtractAndAddFitChangeTheSurfaceThroughTheDocument) {
    // Saves a corner height so Undo can be checked for an exact restore and Add Fit for doubling.
    const double corner = doc->GetSurface().Get(0, 0);
    test::Run(view->Commands(), CZernikeFitView::kSubtractFitId);
    EXPECT_TRUE(doc->IsModified());
    // Nine terms fit the tilted bowl closely enough that subtracting the fit leaves a flat surface
    // within 1e-6, corner and RMS alike.
    EXPECT_NEAR(doc->GetSurface().Get(0, 0), 0, 1e-6);
    EXPECT_NEAR(doc->GetSurface().GetStats().Rms(), 0, 1e-6);
    // The view fitted the flat surface: every coefficient near 0.
    const Zernike& flat = view->Model().Coefficients();
    ASSERT_EQ(flat.Count(), 9);
    for (int j = 0; j < flat.Count(); ++j) EXPECT_NEAR(flat[j], 0, 1e-6) << j;
    doc->Undo();
    EXPECT_DOUBLE_EQ(doc->GetSurface().Get(0, 0), corner);
    // After the undo the view holds the fit of the original surface again. Adding that fit to the
    // surface gives about twice the corner height.
    test::Run(view->Commands(), CZernikeFitView::kAddFitId);
    EXPECT_NEAR(doc->GetSurface().Get(0, 0), 2 * corner, 1e-6);
}

TEST_F(ZernikeFitViewTest, RemoveAberrationAsksTheSheetPresetFromTheView) {
    const std::string notes = doc->GetSurface().GetNotes();
    // The sheet opens preset to the view's terms, up to term 8, which is the ninth of indices 0 to
    // 8. Rejecting it makes RemoveAberration return false with no undo step.
    test::OnNextModal([](QWidget* modal) {
        auto* sheet = qobject_cast<AberrationSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), "Remove Aberration");
        EXPECT_EQ(sheet->Aberration()->Selection().HighestTerm(), 8);
        sheet->reject();
    });
    EXPECT_FALSE(view->RemoveAberration());
    EXPECT_FALSE(doc->CanUndo());

    test::OnNextModal([](QWidget* modal) {
        auto* sheet = qobject_cast<AberrationSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        // Clicking the tip/tilt box before accepting is expected to remove only Z1 and Z2, which
        // the added note records.
        sheet->Aberration()->SeidelCheckBox(SeidelBox::TipTilt)->click();
        sheet->accept();
    });
    test::Run(view->Commands(), ids::kRemoveAberration);
    EXPECT_EQ(doc->GetSurface().GetNotes(), notes + "\r\nZ1, Z2 subtracted.");
    // Tilt is gone from the surface, so from the view's fit too.
    EXPECT_NEAR(view->Model().Coefficients()[1], 0, 1e-6);
    EXPECT_NEAR(view->Model().Coefficients()[2], 0, 1e-6);
}

TEST_F(ZernikeFitViewTest, CoefficientDialogStartsFromTheViewsFit) {
    const Zernike fit = view->Model().Coefficients();
    const double corner = doc->GetSurface().Get(0, 0);
    // The dialog starts from every coefficient of the view's fit and from its normalization
    // radius. Accepting it adds the fit, which doubles the corner.
    test::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<ZernikeCoefficientsDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->Answers().Count(), fit.Count());
        for (int j = 0; j < fit.Count(); ++j) EXPECT_DOUBLE_EQ(dialog->Answers()[j], fit[j]);
        EXPECT_DOUBLE_EQ(dialog->Answers().normalizationRadius, fit.normalizationRadius);
        dialog->accept();
    });
    test::Run(view->Commands(), ids::kAddZernike);
    EXPECT_NEAR(doc->GetSurface().Get(0, 0), 2 * corner, 1e-6);

    // A rejected dialog returns false and leaves the doubled surface alone.
    test::OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(view->SubtractZernike());
    EXPECT_NEAR(doc->GetSurface().Get(0, 0), 2 * corner, 1e-6);
    // Accepted unchanged, the dialog subtracts the fit of the doubled surface, bringing the corner
    // to about zero.
    test::OnNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
    test::Run(view->Commands(), ids::kSubtractZernike);
    // The dialog started from the fit of the doubled surface.
    EXPECT_NEAR(doc->GetSurface().Get(0, 0), 0, 1e-6);
}

TEST_F(ZernikeFitViewTest, FittedAndZernikeSurfacesOpenNewDocumentsOnlyWhenAnswered) {
    // Counts the documents created so far, so each new document can be checked by its count.
    const size_t documents = f.frames.created.size();
    test::OnNextModal([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Generate Surface");
        qobject_cast<QDialog*>(modal)->accept();
    });
    test::Run(view->Commands(), CZernikeFitView::kFittedSurfaceId);
    ASSERT_EQ(f.frames.created.size(), documents + 1);
    auto* fitted = dynamic_cast<CSurfaceDoc*>(f.frames.created.back());
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->PlainTitle(), "Fit Surface");
    // The new "Fit Surface" matches the source at (20, 20) because the fit is close to exact, and
    // the source stays unmodified.
    EXPECT_NEAR(fitted->GetSurface().Get(20, 20), doc->GetSurface().Get(20, 20), 1e-6);
    EXPECT_FALSE(doc->IsModified());

    // Cancel in either dialog of "Zernike Surface..." leaves no document behind.
    for (const int cancelled : {0, 1}) {
        test::OnNextModal([cancelled](QWidget* generate) {
            if (cancelled == 0) return qobject_cast<QDialog*>(generate)->reject();
            // The handler for the second dialog is registered before the first is accepted, so it
            // is in place when the coefficients dialog opens after it.
            test::OnNextModal([](QWidget* coefficients) {
                EXPECT_NE(qobject_cast<ZernikeCoefficientsDialog*>(coefficients), nullptr);
                qobject_cast<QDialog*>(coefficients)->reject();
            });
            qobject_cast<QDialog*>(generate)->accept();
        });
        EXPECT_FALSE(view->ZernikeSurface());
        EXPECT_EQ(f.frames.created.size(), documents + 1);
    }
    // Accepting both dialogs adds a second new document, titled "Zernike Surface".
    test::OnNextModal([](QWidget* generate) {
        test::OnNextModal(
            [](QWidget* coefficients) { qobject_cast<QDialog*>(coefficients)->accept(); });
        qobject_cast<QDialog*>(generate)->accept();
    });
    test::Run(view->Commands(), ids::kZernikeSurface);
    ASSERT_EQ(f.frames.created.size(), documents + 2);
    EXPECT_EQ(f.frames.created.back()->PlainTitle(), "Zernike Surface");
}

TEST_F(ZernikeFitViewTest, CopyPutsTheReportOnTheClipboard) {
    test::Run(view->Commands(), ids::kEditCopy);
    std::string csv, text;
    ASSERT_TRUE(f.clipboard.GetData(kClipboardCsv, csv));
    ASSERT_TRUE(f.clipboard.GetData(kClipboardText, text));
    const ZernikeFitReport& report = view->Model().Report();
    // Both formats start with the summary, a blank line and then a header. CSV separates the
    // header with commas; text uses tabs.
    EXPECT_EQ(csv.rfind(report.summary + "\r\n\r\nTerm,Coefficient (in pm),Polynomial\r\n", 0), 0u);
    EXPECT_EQ(text.rfind(report.summary + "\r\n\r\nTerm\tCoefficient (in pm)\tPolynomial\r\n", 0),
              0u);
}

TEST_F(ZernikeFitViewTest, OptionsSheetSaveLoadAndRestoreLayTheViewOutAgain) {
    const std::string saved = dir.File("options.xml");
    // The saved file must hold the fit options section that LoadOptions reads back at 438.
    ASSERT_TRUE(view->SaveOptions(saved));
    EXPECT_NE(test::ReadFileBytes(saved).find("<Zernike_Fit_Opt>"), std::string::npos);

    test::OnNextModal([](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Zernike Fit Options");
        test::ButtonNamed<QCheckBox>(modal, "Zernike Transform")->setChecked(false);
        test::ButtonNamed<QCheckBox>(modal, "Fit Summary")->setChecked(false);
        qobject_cast<QDialog*>(modal)->accept();
    });
    test::Run(view->Commands(), ids::kCalcOptions);
    EXPECT_FALSE(view->TransformPane().isVisible());
    EXPECT_FALSE(view->SummaryPane().isVisible());
    // The partners take the room: texts and picture each fill their group's height.
    const QRect client = view->viewport()->rect();
    EXPECT_EQ(view->CoefficientPane().height(), client.height());
    EXPECT_EQ(view->ImagePane().height(), client.height());

    // The first restore shows both panes again. The second hides the transform pane once more,
    // returning to the options set in the dialog.
    test::Run(view->Commands(), ids::kRestoreOptions);
    EXPECT_TRUE(view->TransformPane().isVisible());
    EXPECT_TRUE(view->SummaryPane().isVisible());
    test::Run(view->Commands(), ids::kRestoreOptions);
    EXPECT_FALSE(view->TransformPane().isVisible());
    ASSERT_TRUE(view->LoadOptions(saved));
    EXPECT_TRUE(view->TransformPane().isVisible());
    // After loading, the transform pane is shown again and sits where the painted layout puts it.
    EXPECT_EQ(view->Panes().transform.toRect(), view->TransformPane().geometry());
}

TEST(ZernikeFitViewSettings, FitAndPaneSettingsAreKeptUnderTheViewsSections) {
    test::AppFixture f;
    auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.CreateDocument(DocumentKind::Surface, "b.srf"));
    ASSERT_NE(doc, nullptr);
    doc->GetSurface() = TiltedBowl();
    // The order setting, set before the view is built, limits the fit to four terms, so the text
    // has four lines.
    f.settings.SetInt("Surface Zernike Fit", "order", 4);
    {
        // The view is scoped so it is destroyed before the settings are read at 461. The changes
        // made below are expected to be stored under its sections by then.
        CZernikeFitView view(*doc, false);
        EXPECT_EQ(LineCount(view.CoefficientPane().Text()), 4);
        // Until the user says otherwise the term grid has no X and Y rulers and the image no
        // notes, as in a painted view.
        EXPECT_FALSE(view.TransformPane().Model().drawRulers);
        EXPECT_FALSE(view.ImagePane().Model().drawNotes);
        EXPECT_TRUE(view.ImagePane().Model().drawRulers);
        view.ImagePane().Model().paletteMode = PaletteMode::Grayscale;
        view.TransformPane().Model().drawRulers = true;
        view.SummaryPane().Model().draw3d = false;
    }
    // Each default passed to GetInt differs from the expected value (0 against 4, 1 against 0), so
    // a missing key fails the check.
    EXPECT_EQ(f.settings.GetInt("Surface Zernike Fit", "order", 0), 4);
    EXPECT_EQ(f.settings.GetInt("Surface Zernike Fit.Image", "palette", 0), 2);
    EXPECT_EQ(f.settings.GetInt("Surface Zernike Fit.Zernike", "drawrulers", 0), 1);
    EXPECT_EQ(f.settings.GetInt("Surface Zernike Fit.Summary", "draw3d", 1), 0);
    // A new view reads the same sections back and takes all three pane changes.
    CZernikeFitView again(*doc, false);
    EXPECT_EQ(again.ImagePane().Model().paletteMode, PaletteMode::Grayscale);
    EXPECT_TRUE(again.TransformPane().Model().drawRulers);
    EXPECT_FALSE(again.SummaryPane().Model().draw3d);
}

TEST_F(ZernikeFitViewTest, PanesTakeANewDisplayFontAndTheFormMakesRoomForTheTexts) {
    const QSize least = view->widget()->minimumSize();
    DisplayFont font = f.app.Font();
    // The new size has twice the old magnitude and is negative, whatever the sign of the old size.
    font.size = -2 * std::abs(font.size);
    f.app.SetFont(font);
    // DisplayFontChanged passes the application font to all four panes. The larger text then
    // raises the form's minimum height.
    view->DisplayFontChanged();
    EXPECT_EQ(view->SummaryPane().Model().font.size, font.size);
    EXPECT_EQ(view->CoefficientPane().Model().font.size, font.size);
    EXPECT_EQ(view->TransformPane().Model().font.size, font.size);
    EXPECT_EQ(view->ImagePane().Model().font.size, font.size);
    EXPECT_GT(view->widget()->minimumHeight(), least.height());
    for (const CTextPlot* pane : {&view->SummaryPane(), &view->CoefficientPane()})
        EXPECT_GE(pane->height(), pane->heightForWidth(pane->width()));
}

TEST_F(ZernikeFitViewTest, TermGridReadoutNamesTheTermUnderTheMouse) {
    test::RecordingReadout readout;
    C2DArrayCtrl& grid = view->TransformPane();
    const QRectF picture = grid.Layout().picture;
    const ZernikeTermGrid& terms = view->Model().Report().grid;
    ASSERT_EQ(terms.side, 3);
    // Moves the mouse to the centre of each of the nine cells. For u = 0 that point is one sixth
    // of the picture's width from its left edge.
    for (int v = 0; v < 3; ++v)
        for (int u = 0; u < 3; ++u) {
            const QPoint at(static_cast<int>(picture.left() + (u + 0.5) * picture.width() / 3),
                            static_cast<int>(picture.top() + (v + 0.5) * picture.height() / 3));
            test::SendMouse(&grid, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            // The row is passed before the column, as (v, u). The readout names the term in that
            // cell and starts with "Z(n)= ".
            EXPECT_EQ(readout.Last(), TermGridStatusText(terms, v, u, "pm")) << u << v;
            EXPECT_EQ(
                readout.Last().rfind("Z(" + std::to_string(TermInGridCell(terms, v, u)) + ")= ", 0),
                0u);
        }
}

TEST_F(ZernikeFitViewTest, ModifiedPixelOnTheImageIsUndoneThroughTheDocument) {
    // Records the hints the document sends to another view, so the test can check that an edit
    // through the image pane reaches every view.
    test::RecordingView other(*doc);
    C2DSurfaceCtrl& image = view->ImagePane();
    const QRectF picture = image.Layout().picture;
    // The click picks the pixel at the middle of the picture, which ModifyPixelValue then sets.
    test::Click(&image, picture.center().toPoint());
    const std::string before = CoefficientText();
    ASSERT_TRUE(image.ModifyPixelValue(1e6));
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_EQ(view->windowTitle(), "Zernike/Seidel Fit - bowl.srf*");
    // Exactly one hint, kHintHeights, is sent: the edit counts as a height change, not a
    // coordinate change.
    EXPECT_EQ(other.hints, std::vector<int>{kHintHeights});
    EXPECT_NE(CoefficientText(), before);
    doc->Undo();
    EXPECT_EQ(CoefficientText(), before);
}

TEST_F(ZernikeFitViewTest, MaskedVariantFitsWhereItsMaskLeavesAndAgainWhenItIsEdited) {
    // The circle of radius 4 is added to the document's mask before the masked view opens, so the
    // view starts from it.
    doc->GetMask().Append(std::make_unique<CMaskCircle>(XYPoint{0, 0}, 4.0));
    Open(true);
    EXPECT_EQ(view->windowTitle(), "Masked Zernike Fit - bowl.srf");
    EXPECT_EQ(view->ImagePane().Model().title, "Mask & Normalization Radius");
    EXPECT_EQ(view->SummaryPane().Model().title.rfind("Masked Zernike Fit of ", 0), 0u);
    EXPECT_EQ(view->ImagePane().Mask().Count(), 1u);
    const int fitted = view->Model().Result().points;
    const double radius = Radius();

    // The circle drawn larger: more of the surface is fitted.
    view->ImagePane().Mask().Clear();
    // Growing the radius from 4 to 8 makes the circle's area four times as large, so the number of
    // fitted points must more than double. The normalization radius stays as it was.
    view->ImagePane().Mask().Append(std::make_unique<CMaskCircle>(XYPoint{0, 0}, 8.0));
    view->ImagePane().MaskEdited();
    EXPECT_GT(view->Model().Result().points, 2 * fitted);
    EXPECT_DOUBLE_EQ(Radius(), radius);
    // The document's mask was a copy.
    EXPECT_NE(doc->GetMask().IsMasked({6, 0}), view->Model().Mask().IsMasked({6, 0}));
    test::Grab(*view, "zernike-masked.png");
}

TEST_F(ZernikeFitViewTest, PrintoutContinuesTheCoefficientsOnFurtherPages) {
    const std::string path = dir.File("terms.xml");
    std::string terms;
    // 120 terms make a coefficient text too long for one page.
    for (int i = 0; i < 120; ++i) terms += std::to_string(i) + ",";
    test::WriteFileBytes(path, OptionsWithTerms(terms));
    ASSERT_TRUE(view->LoadOptions(path));
    ASSERT_EQ(LineCount(CoefficientText()), 120);
    const auto pages = [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const std::string pdf = dir.File("view.pdf");
        printer.setOutputFileName(QString::fromStdString(pdf));
        EXPECT_TRUE(view->PrintTo(printer));
        const std::string bytes = test::ReadFileBytes(pdf);
        int count = 0;
        // The PDF gives each page "/Type /Page". The page tree's "/Type /Pages" shares that
        // prefix, so the 12-character match excludes it.
        for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
             at = bytes.find("/Type /Page", at + 1))
            if (bytes.compare(at, 12, "/Type /Pages") != 0) ++count;
        return count;
    };
    // The page count is checked at the view's 900x600 size.
    view->resize(900, 600);
    const int small = pages();
    EXPECT_GT(small, 1);
    // Terms that all fit their pane print on one page.
    test::WriteFileBytes(path, OptionsWithTerms("0,1,2,"));
    ASSERT_TRUE(view->LoadOptions(path));
    EXPECT_EQ(pages(), 1);
}

}  // namespace
}  // namespace orvane
