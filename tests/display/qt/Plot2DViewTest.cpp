// The 2D surface and image views: the plot's notifications as document commands, the
// document's updates and view-state undo, titles, commands, settings, and real samples drawn
// at two window sizes.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QImage>
#include <QSet>

#include <memory>
#include <string>
#include <vector>

#include "app/ImageDoc.h"
#include "app/SurfaceDoc.h"
#include "display/CommandIds.h"
#include "display/qt/ImageView.h"
#include "display/qt/Plot2DImageCtrl.h"
#include "display/qt/Plot2DSurfaceCtrl.h"
#include "display/qt/Surface2DView.h"
#include "geometry/MaskCircle.h"
#include "geometry/PathArc.h"
#include "support/TestSupport.h"

#include "app/AppTestSupport.h"
#include "display/qt/CommandTestSupport.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/Plot2DTestSupport.h"

namespace orvane {
namespace {

using test::ClientAt;
using test::RampPixelCentre;

// The ramp's full extent in um, ordered xMin, xMax, yMin, yMax: 120 columns × 500 um = 60000 wide
// and 60 rows × 500 um = 30000 high. It is what an autoscaled or reset view shows.
const DisplayWindow kRampExtent{0, 60000, 0, 30000};

// Each test gets a fresh application fixture and a surface document "a.srf" holding the ramp,
// shown in a 700 × 500 view.
class SurfaceViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CreateDocument hands back a base pointer; the cast gives nullptr for any other kind, and
        // the ASSERT then ends SetUp before the pointer is used.
        doc = dynamic_cast<CSurfaceDoc*>(f.app.CreateDocument(DocumentKind::Surface, "a.srf"));
        ASSERT_NE(doc, nullptr);
        // The ramp replaces the document's surface before the view is built, so the view's first
        // layout and autoscale already see the data.
        doc->GetSurface() = test::MakeRampSurface();
        view = std::make_unique<CSurface2DView>(*doc);
        view->resize(700, 500);
        view->show();
        // Lets the show and resize events run, so the plot has its geometry and layout before any
        // test reads them.
        QApplication::processEvents();
    }
    C2DSurfaceCtrl& Plot() { return view->SurfacePlot(); }
    // The client point of a ramp pixel's centre under the window being drawn now, so clicks and
    // drags still hit the same pixel after a zoom.
    QPoint AtPixel(int row, int col) {
        return ClientAt(Plot(), RampPixelCentre(row, col), Plot().Model().RenderWindow());
    }
    // Layout() is called first so that any pending render has happened; tests compare this count
    // before and after an update.
    int Renders() {
        Plot().Layout();
        return Plot().Bitmaps().RenderCount();
    }

    test::AppFixture f;
    CSurfaceDoc* doc = nullptr;
    std::unique_ptr<CSurface2DView> view;
};

// Tolerance 1 allows for the rounding of the 5 % and 90 % of the viewport to whole pixels.
TEST_F(SurfaceViewTest, PlotFillsTheClientInsetByFivePercentAndTheTitleNamesTheDocument) {
    EXPECT_EQ(view->windowTitle(), "2D View - a.srf");
    const QRect client = view->viewport()->rect();
    const QRect plot = Plot().geometry();
    EXPECT_NEAR(plot.left(), 0.05 * client.width(), 1);
    EXPECT_NEAR(plot.top(), 0.05 * client.height(), 1);
    EXPECT_NEAR(plot.width(), 0.9 * client.width(), 1);
    EXPECT_NEAR(plot.height(), 0.9 * client.height(), 1);
    EXPECT_TRUE(Plot().HasData());
    EXPECT_EQ(Plot().Model().RenderWindow(), kRampExtent);
}

// The recording view stands for a second view of the same document and keeps the notices and hints
// it receives.
TEST_F(SurfaceViewTest, ModifiedPixelIsUndoneThroughTheDocument) {
    test::RecordingView other(*doc);
    // The click selects pixel (10, 40), which ModifyPixelValue then changes.
    test::Click(&Plot(), AtPixel(10, 40));
    const int renders = Renders();
    // The value is given in shown nm: 250 nm is stored as 0.25 once the × 1000 interpretation is
    // removed.
    ASSERT_TRUE(Plot().ModifyPixelValue(250.0));
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->windowTitle(), "2D View - a.srf*");
    // Before the change, the other views are told to snapshot their view state, so that undo can
    // restore it.
    EXPECT_EQ(other.notices, std::vector<ViewStateNotice>{ViewStateNotice::Snapshot});
    // The other views hear of everything; this one rendered itself once.
    EXPECT_EQ(other.hints, std::vector<int>{kHintEverything});
    EXPECT_EQ(Renders(), renders + 1);

    // Undo restores the stored 0.4 (column 40 × 0.01), which the plot reads back as 0.4 × 1000 =
    // 400 nm.
    doc->Undo();
    EXPECT_NEAR(doc->GetSurface().Get(10, 40), 0.4, 1e-12);
    EXPECT_NEAR(Plot().ValueAt(AtPixel(10, 40)), 400, 1e-9);
    EXPECT_FALSE(doc->IsModified());
}

// Notes and coordinate-system hints leave the rendered bitmap alone; heights and everything each
// cost exactly one render.
TEST_F(SurfaceViewTest, OnlyHeightsAndEverythingRenderThePictureAgain) {
    const int renders = Renders();
    doc->UpdateAllViews(nullptr, kHintNotes);
    EXPECT_EQ(Renders(), renders);
    doc->UpdateAllViews(nullptr, kHintCoordinateSystem);
    EXPECT_EQ(Renders(), renders);
    doc->UpdateAllViews(nullptr, kHintHeights);
    EXPECT_EQ(Renders(), renders + 1);
    doc->UpdateAllViews(nullptr, kHintEverything);
    EXPECT_EQ(Renders(), renders + 2);
}

// For each hint, the test zooms in and raises zMax to 500, then checks which of the window and the
// height limits the update reset to their autoscaled values.
TEST_F(SurfaceViewTest, HintsResetTheWindowOrTheLimitsTheyConcern) {
    struct Case {
        int hint;
        bool windowReset, limitsReset;
    };
    for (const Case c : {Case{kHintNotes, false, false}, Case{kHintCoordinateSystem, true, false},
                         Case{kHintHeights, false, true}, Case{kHintEverything, true, true}}) {
        SCOPED_TRACE(c.hint);
        ASSERT_TRUE(Plot().ZoomIn200());
        // Relayout applies the hand-set zMax to the plot before the hint arrives.
        Plot().Model().zMax = 500;
        Plot().Relayout();
        const DisplayWindow zoomed = Plot().Model().window;
        doc->UpdateAllViews(nullptr, c.hint);
        EXPECT_EQ(Plot().Model().RenderWindow(), c.windowReset ? kRampExtent : zoomed);
        // 1190 is the autoscaled top: the highest column, 119, holds 1.19, shown × 1000 as 1190
        // nm.
        EXPECT_EQ(Plot().Model().zMax, c.limitsReset ? 1190 : 500);
        // Autoscaling puts both the window and the limits back, so every case starts from the same
        // state.
        Plot().ZoomAutoscale();
    }
}

// The edit lies between two zooms. Undo brings back the window from when the edit was recorded;
// redo brings back the window that followed it.
TEST_F(SurfaceViewTest, ViewStateFollowsTheDocumentsUndoAndRedo) {
    ASSERT_TRUE(Plot().ZoomIn200());
    const DisplayWindow first = Plot().Model().window;
    test::Click(&Plot(), AtPixel(20, 60));
    ASSERT_TRUE(Plot().ModifyPixelValue(1.0));
    ASSERT_TRUE(Plot().ZoomIn150());
    const DisplayWindow second = Plot().Model().window;

    doc->Undo();
    EXPECT_EQ(Plot().Model().window, first);
    // 0.6 is column 60 × 0.01; the redo below stores the 1.0 nm entered as 0.001.
    EXPECT_NEAR(doc->GetSurface().Get(20, 60), 0.6, 1e-12);
    doc->Redo();
    EXPECT_EQ(Plot().Model().window, second);
    EXPECT_NEAR(doc->GetSurface().Get(20, 60), 0.001, 1e-12);
}

// The late view exists only after the edit was recorded, so it has no snapshot; undo therefore
// resets it to the full extent and autoscaled limits. The first view returns to its snapshot,
// which was also the full extent.
TEST_F(SurfaceViewTest, UndoWithoutASnapshotShowsEverythingAfresh) {
    ASSERT_TRUE(doc->ScaleHeights(2.0));  // the first view keeps a snapshot
    CSurface2DView late(*doc);
    late.resize(400, 300);
    ASSERT_TRUE(late.SurfacePlot().ZoomIn200());
    ASSERT_TRUE(Plot().ZoomIn200());
    doc->Undo();
    EXPECT_EQ(late.SurfacePlot().Model().RenderWindow(), kRampExtent);
    EXPECT_EQ(Plot().Model().RenderWindow(), kRampExtent);  // as it was when undo was recorded
    // Undo also divides the heights back by two, so the autoscaled top is again 1190 nm.
    EXPECT_EQ(late.SurfacePlot().Model().zMax, 1190);
}

TEST_F(SurfaceViewTest, LineToolStoresTheLineInTheDocumentAndOpensTheProfile) {
    const CommandList commands = view->Commands();
    test::Run(commands, ids::kLineProfile);
    EXPECT_TRUE(test::IsChecked(commands, ids::kLineProfile));
    EXPECT_EQ(Plot().Tool(), PlotTool::Line);
    // The drag joins the centres of pixels (10, 10) and (40, 100), at (5250, 24750) and (50250,
    // 9750) um, which are the millimetre values checked below.
    test::Drag(&Plot(), AtPixel(10, 10), {AtPixel(40, 100)});
    ASSERT_TRUE(doc->ProfileSegment().has_value());
    // Pixel centres in intrinsic millimetres (the drag lands within a screen pixel of them).
    EXPECT_NEAR(doc->ProfileSegment()->start.x, 5.25, 0.2);
    EXPECT_NEAR(doc->ProfileSegment()->start.y, 24.75, 0.2);
    EXPECT_NEAR(doc->ProfileSegment()->end.x, 50.25, 0.2);
    EXPECT_NEAR(doc->ProfileSegment()->end.y, 9.75, 0.2);
    // Finishing the line opens one line-profile frame for this document.
    ASSERT_EQ(f.frames.views.size(), 1u);
    EXPECT_EQ(f.frames.views[0].first, doc);
    EXPECT_EQ(f.frames.views[0].second, ViewKind::LineProfile);
    // Running the checked tool again turns it off and brings back the zoom tool.
    test::Run(commands, ids::kLineProfile);
    EXPECT_FALSE(test::IsChecked(commands, ids::kLineProfile));
    EXPECT_EQ(Plot().Tool(), PlotTool::Zoom);
}

// Both commands stay disabled until the plot holds a path or a mask and has been told of the edit;
// running them copies these into the document and opens a frame for each.
TEST_F(SurfaceViewTest, PathProfileAndMaskedFitNeedWhatTheyHandOver) {
    const CommandList commands = view->Commands();
    EXPECT_FALSE(test::IsEnabled(commands, ids::kPathProfile));
    EXPECT_FALSE(test::IsEnabled(commands, ids::kMaskedFit));

    Plot().Paths().Append(std::make_unique<CPathArc>(XYPoint{30, 15}, 5, 0, 3.14159));
    // Without this notice, the command states would not see the new path.
    Plot().PathsEdited();
    EXPECT_TRUE(test::IsEnabled(commands, ids::kPathProfile));
    test::Run(commands, ids::kPathProfile);
    EXPECT_EQ(doc->GetPaths().Count(), 1u);

    Plot().Mask().Append(std::make_unique<CMaskCircle>(XYPoint{30, 15}, 5));
    Plot().MaskEdited();
    EXPECT_TRUE(test::IsEnabled(commands, ids::kMaskedFit));
    test::Run(commands, ids::kMaskedFit);
    EXPECT_EQ(doc->GetMask().Count(), 1u);
    // Copies: the plot keeps its own.
    EXPECT_EQ(Plot().Mask().Count(), 1u);

    ASSERT_EQ(f.frames.views.size(), 2u);
    EXPECT_EQ(f.frames.views[0].second, ViewKind::PathProfile);
    EXPECT_EQ(f.frames.views[1].second, ViewKind::MaskedZernikeFit);
}

// The table must list exactly these ids in this order; every id except the tools sits in "&View",
// and option, mask and path commands sit in their submenus.
TEST_F(SurfaceViewTest, CommandTableForwardsToThePlot) {
    using namespace ids;
    const CommandList commands = view->Commands();
    const std::vector<int> tools = {kCircleMask,         kCircleObscuration, kEllipseMask,
                                    kEllipseObscuration, kPolygonMask,       kPolygonObscuration,
                                    kFreeformPath,       kEccentricPath,     kArcPath};
    std::vector<int> expected = {kZoomIn,          kZoomOut,         kZoomAutoscale,
                                 kMaxDisplayLimit, kMinDisplayLimit, kLineProfile,
                                 kPathProfile,     kMaskedFit,       kCropToDisplayLimits};
    expected.insert(expected.end(), tools.begin(), tools.end());
    expected.insert(expected.end(),
                    {kLoadMask, kSaveMask, kApplyMask, kClearMask, kLoadPaths, kSavePaths,
                     kClearPaths, kCalcOptions, kSaveOptions, kLoadOptions, kRestoreOptions});
    // IdsOf keeps the table's order, so any reordering of the commands fails here.
    EXPECT_EQ(test::IdsOf(commands), expected);
    for (const CommandEntry& c : commands) {
        const bool tool = std::find(tools.begin(), tools.end(), c.id) != tools.end();
        // The tools are toolbar buttons only.
        EXPECT_EQ(c.menu, tool ? "" : "&View") << c.id;
        const bool option = c.id == kCalcOptions || c.id == kSaveOptions || c.id == kLoadOptions ||
                            c.id == kRestoreOptions;
        const bool mask =
            c.id == kLoadMask || c.id == kSaveMask || c.id == kApplyMask || c.id == kClearMask;
        const bool path = c.id == kLoadPaths || c.id == kSavePaths || c.id == kClearPaths;
        EXPECT_EQ(c.submenu, option ? "Calculation &Options..."
                             : mask ? "M&ask"
                             : path ? "Pat&hs"
                                    : "")
            << c.id;
    }
    EXPECT_TRUE(test::IsEnabled(commands, kCropToDisplayLimits));
    // The tool buttons show pressed while their tool is in use; "&Mask" needs a mask.
    EXPECT_FALSE(test::IsEnabled(commands, kApplyMask));
    // The mask and obscuration tools exclude each other: choosing one unchecks the other, and
    // choosing the checked one again returns to Zoom.
    test::Run(commands, kEllipseObscuration);
    EXPECT_TRUE(test::IsChecked(commands, kEllipseObscuration));
    EXPECT_FALSE(test::IsChecked(commands, kEllipseMask));
    test::Run(commands, kEllipseMask);
    EXPECT_TRUE(test::IsChecked(commands, kEllipseMask));
    test::Run(commands, kEllipseMask);
    EXPECT_FALSE(test::IsChecked(commands, kEllipseMask));
    EXPECT_EQ(Plot().Tool(), PlotTool::Zoom);
    Plot().Mask().Append(std::make_unique<CMaskCircle>(XYPoint{30, 15}, 5));
    Plot().MaskEdited();
    EXPECT_TRUE(test::IsEnabled(commands, kApplyMask));
    test::Run(commands, kApplyMask);
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_TRUE(doc->IsModified());
    // Before the mask was applied, 60 × 120 − 120 pixels were valid (row 30 is invalid); fewer now
    // means the mask invalidated some.
    EXPECT_LT(doc->GetSurface().GetStats().count, 60 * 120 - 120);

    test::Run(commands, kZoomIn);
    // Zoom-in halves the window about its centre: the width goes from 60000 to 30000 about x =
    // 30000, giving 15000 … 45000, and the height from 30000 to 15000 about y = 15000, giving 7500
    // … 22500.
    EXPECT_EQ(Plot().Model().window, (DisplayWindow{15000, 45000, 7500, 22500}));
    test::Run(commands, kZoomOut);
    EXPECT_EQ(Plot().Model().window, kRampExtent);
    test::Run(commands, kZoomIn);
    test::Run(commands, kZoomAutoscale);
    EXPECT_EQ(Plot().Model().RenderWindow(), kRampExtent);

    // The two display-limit tools exclude each other too, and the last one chosen becomes the
    // plot's tool.
    test::Run(commands, kMaxDisplayLimit);
    EXPECT_TRUE(test::IsChecked(commands, kMaxDisplayLimit));
    test::Run(commands, kMinDisplayLimit);
    EXPECT_FALSE(test::IsChecked(commands, kMaxDisplayLimit));
    EXPECT_TRUE(test::IsChecked(commands, kMinDisplayLimit));
    EXPECT_EQ(Plot().Tool(), PlotTool::MinLimit);

    // The flag starts true, so the check below proves that RunModal wrote the rejected answer into
    // it.
    bool accepted = true;
    test::RunModal([&] { return Plot().EditProperties(); },
                   [](QDialog& dialog) {
                       EXPECT_EQ(dialog.windowTitle(), "Surface Plot Properties");
                       dialog.reject();
                   },
                   accepted);
    EXPECT_FALSE(accepted);
}

TEST_F(SurfaceViewTest, ZoomLevelForTheMainFrame) {
    std::vector<double> levels;
    // Each change of zoom reaches the main frame through this signal; the lambda records the
    // levels emitted.
    QObject::connect(view.get(), &CPlot2DView::zoomLevelChanged,
                     [&](double level) { levels.push_back(level); });
    // The full extent counts as 100 %.
    EXPECT_DOUBLE_EQ(view->ZoomLevel(), 100);
    view->SetZoomLevel(250);
    EXPECT_NEAR(view->ZoomLevel(), 250, 1e-9);
    ASSERT_FALSE(levels.empty());
    EXPECT_NEAR(levels.back(), 250, 1e-9);
}

// Saving writes a file that names CALC_OPTIONS; loading it afterwards resets the zoomed window to
// the full extent.
TEST_F(SurfaceViewTest, CalculationOptionsLoadShowsEverythingAfresh) {
    test::TempDir dir;
    const std::string path = dir.File("options.xml");
    ASSERT_TRUE(view->SaveOptions(path));
    EXPECT_NE(test::ReadFileBytes(path).find("CALC_OPTIONS"), std::string::npos);
    ASSERT_TRUE(Plot().ZoomIn200());
    ASSERT_TRUE(view->LoadOptions(path));
    EXPECT_EQ(Plot().Model().RenderWindow(), kRampExtent);
}

// The plot writes its settings when its view is destroyed, and a new view of the same document
// reads them back.
TEST_F(SurfaceViewTest, PlotSettingsAreKeptUnderTheViewsSection) {
    Plot().Model().paletteMode = PaletteMode::Grayscale;
    Plot().Model().drawNotes = false;
    view.reset();
    // Grayscale is stored as 2 under "2D Surface"; the default 0 makes a missing key fail.
    EXPECT_EQ(f.settings.GetInt("2D Surface", "palette", 0), 2);
    CSurface2DView again(*doc);
    EXPECT_EQ(again.SurfacePlot().Model().paletteMode, PaletteMode::Grayscale);
    EXPECT_FALSE(again.SurfacePlot().Model().drawNotes);
}

// Each test gets an image document "b.bmp" holding a blank 80 × 60, 24-bit image, shown in a 500 ×
// 400 view.
class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = dynamic_cast<CImageDoc*>(f.app.CreateDocument(DocumentKind::Image, "b.bmp"));
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->GetImage().GetDib().CreateBlank(80, 60, 24));
        view = std::make_unique<CImageView>(*doc);
        view->resize(500, 400);
        view->show();
        QApplication::processEvents();
    }

    test::AppFixture f;
    CImageDoc* doc = nullptr;
    std::unique_ptr<CImageView> view;
};

TEST_F(ImageViewTest, NotificationsBecomeDocumentCommandsWithTheImageHint) {
    EXPECT_EQ(view->windowTitle(), "2D View - b.bmp");
    test::RecordingView other(*doc);
    C2DImageCtrl& plot = view->ImagePlot();
    // The two signals, in this order, bracket a pixel change; together they become one undoable
    // document command.
    emit plot.pixelAboutToChange();
    emit plot.pixelChanged();
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_TRUE(doc->IsModified());
    // Other views of an image hear of it with the coordinate-system hint.
    EXPECT_EQ(other.hints, std::vector<int>{kHintCoordinateSystem});
    EXPECT_EQ(view->windowTitle(), "2D View - b.bmp*");
}

TEST_F(ImageViewTest, LineToolOpensTheImageLineProfileAndSurfaceCommandsAreAbsent) {
    const CommandList commands = view->Commands();
    // These surface-only commands are left out of the image view's table entirely rather than
    // disabled.
    for (int id :
         {ids::kMaxDisplayLimit, ids::kMinDisplayLimit, ids::kPathProfile, ids::kMaskedFit})
        EXPECT_EQ(FindCommand(commands, id), nullptr) << id;
    C2DImageCtrl& plot = view->ImagePlot();
    test::Run(commands, ids::kLineProfile);
    const QRectF picture = plot.Layout().picture;
    // The drag runs from just inside the picture's top left to its centre, so both ends lie on the
    // image.
    test::Drag(&plot, (picture.topLeft() + QPointF(10, 10)).toPoint(),
               {(picture.center()).toPoint()});
    ASSERT_EQ(f.frames.views.size(), 1u);
    EXPECT_EQ(f.frames.views[0].second, ViewKind::ImageLineProfile);
    EXPECT_TRUE(doc->ProfileSegment().has_value());
}

TEST_F(ImageViewTest, PlotSettingsAreKeptUnderTheViewsSection) {
    view->ImagePlot().Model().drawRulers = false;
    view.reset();
    // The default 1 makes a missing key fail, so 0 shows the false value was written.
    EXPECT_EQ(f.settings.GetInt("Image View", "drawrulers", 1), 0);
}

// "&New" and "&Export..." create documents before they hold any data; their views show them.
TEST(Plot2DViewEmpty, ViewsOfEmptyDocumentsPaintAndIgnoreTheMouse) {
    // The readout stays installed for the whole test and catches any cursor text the empty plots
    // would write.
    test::AppFixture f;
    test::RecordingReadout readout;
    // Documents with an empty name and no data, as the comment above describes.
    auto* surfaceDoc = dynamic_cast<CSurfaceDoc*>(f.app.CreateDocument(DocumentKind::Surface, ""));
    auto* imageDoc = dynamic_cast<CImageDoc*>(f.app.CreateDocument(DocumentKind::Image, ""));
    ASSERT_NE(surfaceDoc, nullptr);
    ASSERT_NE(imageDoc, nullptr);
    CSurface2DView surfaceView(*surfaceDoc);
    CImageView imageView(*imageDoc);
    for (CPlot2DView* view :
         {static_cast<CPlot2DView*>(&surfaceView), static_cast<CPlot2DView*>(&imageView)}) {
        view->resize(400, 300);
        const QImage shown = test::Grab(*view, "empty.png");
        EXPECT_EQ(shown.size(), QSize(400, 300));
        CCoordinateDataCtrl& plot = view->Plot();
        EXPECT_FALSE(plot.HasData());
        const QPoint middle = plot.rect().center();
        // The drag and the move over a plot without data must leave its state and the status bar
        // untouched.
        test::Drag(&plot, middle - QPoint(30, 30), {middle + QPoint(30, 30)});
        test::SendMouse(&plot, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
        const CommandList commands = view->Commands();
        for (int id : {ids::kZoomIn, ids::kZoomAutoscale}) {
            EXPECT_FALSE(test::IsEnabled(commands, id)) << id;
            // The disabled commands are run anyway, to check that they do nothing on an empty
            // plot.
            test::CommandOf(commands, id).run();
        }
        plot.Layout();
    }
    // Last() names the first stray readout when the check fails.
    EXPECT_TRUE(readout.texts.empty()) << readout.Last();

    // Filled later (a paste, an acquisition): the next update shows the data.
    surfaceDoc->GetSurface() = test::MakeRampSurface();
    // Only this update makes the view take up the ramp now in the document; it then autoscales to
    // the full extent.
    surfaceDoc->UpdateAllViews(nullptr, kHintEverything);
    EXPECT_TRUE(surfaceView.Plot().HasData());
    EXPECT_EQ(surfaceView.Plot().Model().RenderWindow(), kRampExtent);
}

// Real measurements, drawn as the program shows them; the pictures go to ORVANE_GRAB_DIR when
// it names a folder.
TEST(Plot2DViewSamples, RealSamplesFillTheirViewsAtSmallAndLargeSizes) {
    test::AppFixture f;
    // The samples folder is a build-time macro.
    const std::string samples = ORVANE_SAMPLES_DIR;
    auto* surfaceDoc = dynamic_cast<CSurfaceDoc*>(
        f.app.OpenDocumentFile(samples + "/prysm-zygo-dat/valid_zygo_dat_file.dat"));
    auto* imageDoc = dynamic_cast<CImageDoc*>(
        f.app.OpenDocumentFile(samples + "/mlpeck-psi-frames/Image10.jpg"));
    ASSERT_NE(surfaceDoc, nullptr);
    ASSERT_NE(imageDoc, nullptr);
    CSurface2DView surfaceView(*surfaceDoc);
    CImageView imageView(*imageDoc);
    struct Shown {
        CPlot2DView* view;
        const char* name;
        bool colorBar;
    };
    for (const Shown& shown :
         {Shown{&surfaceView, "surface", true}, Shown{&imageView, "image", false}})
        for (const QSize size : {QSize(640, 480), QSize(1600, 1200)}) {
            const std::string name = std::string(shown.name) + "-" + std::to_string(size.width()) +
                                     "x" + std::to_string(size.height()) + ".png";
            SCOPED_TRACE(name);
            shown.view->resize(size);
            const QImage image = test::Grab(*shown.view, name.c_str());
            // The grab must match the size set, or the layout checks below would describe another
            // size.
            ASSERT_EQ(image.size(), size);
            CCoordinateDataCtrl& plot = shown.view->Plot();
            const Plot2DLayout& layout = plot.Layout();
            ASSERT_TRUE(layout.hasData);
            // The plot's own rectangle in its own coordinates; every part of the layout must lie
            // inside it.
            const QRectF area(QPointF(0, 0), plot.size());
            EXPECT_TRUE(area.contains(layout.picture));
            EXPECT_TRUE(area.contains(layout.xRuler));
            EXPECT_TRUE(area.contains(layout.yRuler));
            // The data fill the picture across most of the plot's width or height.
            EXPECT_TRUE(layout.picture.width() > 0.5 * plot.width() ||
                        layout.picture.height() > 0.5 * plot.height());
            EXPECT_EQ(!layout.colorBar.isEmpty(), shown.colorBar);
            if (shown.colorBar) {
                EXPECT_TRUE(area.contains(layout.zRuler));
                // The colour bar sits to the right of the picture and never overlaps it.
                EXPECT_GE(layout.colorBar.left(), layout.picture.right());
            }
            // The picture shows the data, not one colour.
            const QImage picture = plot.grab(layout.picture.toRect()).toImage();
            QSet<QRgb> colours;
            // Sampling every 7th pixel in both directions keeps the count cheap; more than 20
            // distinct colours rules out a blank or one-colour fill.
            for (int y = 0; y < picture.height(); y += 7)
                for (int x = 0; x < picture.width(); x += 7) colours.insert(picture.pixel(x, y));
            EXPECT_GT(colours.size(), 20);
        }
}

}  // namespace
}  // namespace orvane
