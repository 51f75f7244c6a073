// Editing the mask and paths on the 2D plots with the mouse and the menus, and the commands that
// act on the data through them, driven as a user would on an offscreen widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/UiRequests.h"
#include "display/CommandIds.h"
#include "display/OverlayEdit.h"
#include "display/qt/Plot2DImageCtrl.h"
#include "display/qt/Plot2DSurfaceCtrl.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskFile.h"
#include "geometry/MaskRectangle.h"
#include "geometry/PathArc.h"
#include "geometry/PathFile.h"
#include "geometry/PathPoints.h"
#include "platform/Clipboard.h"
#include "platform/LongOperation.h"
#include "support/TestSupport.h"

#include "app/AppTestSupport.h"
#include "display/qt/DialogTestSupport.h"
#include "display/qt/Plot2DTestSupport.h"

namespace orvane {
namespace {

using test::MenuTexts;

// The ramp of the plot tests: intrinsic coordinates in mm (X = 0 … 60, Y = 0 … 30), shown in
// um.
class OverlayPlot : public ::testing::Test {
protected:
    // kResetBoth gives the full-extent window {0, 60000, 0, 30000} um that later tests compare
    // against. The mask overlay is switched on so that mask tools are offered from the start.
    void SetUp() override {
        surface = test::MakeRampSurface();
        plot.resize(640, 480);
        ASSERT_TRUE(plot.SetSurface(&surface, kResetBoth));
        plot.SetMaskOverlay(true);
        // Counters of change notifications. Tests compare them before and after an edit to check
        // that one finished edit sends exactly one notification.
        QObject::connect(&plot, &CCoordinateDataCtrl::maskChanged, [this] { ++maskTold; });
        QObject::connect(&plot, &CCoordinateDataCtrl::pathsChanged, [this] { ++pathsTold; });
    }
    // The client point nearest an intrinsic point, and the intrinsic point of a client point.
    QPoint At(XYPoint mm) {
        // The plot shows um, so mm are multiplied by 1000 before being mapped under the current
        // render window. The result is a whole client pixel, so a round trip through MmAt can be
        // off by up to a pixel.
        return test::ClientAt(plot, {mm.x * 1000, mm.y * 1000}, plot.Model().RenderWindow());
    }
    XYPoint MmAt(QPoint client) {
        // The inverse of At. Tests use it to learn the exact mm the mouse was at, rather than the
        // point they aimed at.
        const XYPoint um = test::DataAt(plot, client, plot.Model().RenderWindow());
        return {um.x / 1000, um.y / 1000};
    }
    int Renders() {
        // The count of bitmap renders after a layout pass. Tests compare it before and after an
        // action to tell a full re-render from an outline-only repaint.
        plot.Layout();
        return plot.Bitmaps().RenderCount();
    }
    std::unique_ptr<QMenu> MenuAt(QPoint client) {
        // The test takes ownership of the menu the plot creates, and the unique_ptr deletes it.
        return std::unique_ptr<QMenu>(plot.CreateContextMenu(client));
    }
    static QAction* Entry(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions())
            if (action->text() == text) return action;
        // A missing entry records a non-fatal failure and yields null.
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }

    // Declared first, so it is destroyed last. surface comes before plot because the plot holds
    // &surface from SetSurface, and members are destroyed in reverse order.
    test::AppFixture f;
    Surface surface;
    C2DSurfaceCtrl plot;
    int maskTold = 0;
    int pathsTold = 0;
};

TEST_F(OverlayPlot, CircleDraggedFromTenTenToTwentyTenHasCentreFifteenTenAndRadiusFive) {
    plot.ChooseOverlayTool(ids::kCircleMask);
    EXPECT_EQ(plot.Tool(), PlotTool::Circle);
    EXPECT_TRUE(plot.OverlayToolChecked(ids::kCircleMask));
    EXPECT_FALSE(plot.OverlayToolChecked(ids::kCircleObscuration));
    // (10, 10) to (20, 10) mm gives centre (15, 10) and radius 5 mm.
    const QPoint a = At({10, 10}), b = At({20, 10});
    test::Drag(&plot, a, {(a + b) / 2, b});

    ASSERT_EQ(plot.Mask().Count(), 1u);
    auto* circle = dynamic_cast<CMaskCircle*>(&plot.Mask().At(0));
    ASSERT_NE(circle, nullptr);
    // Exactly the middle and half the distance of the points the mouse was at, which lie within
    // a pixel (0.12 mm here) of those aimed at.
    const XYPoint pa = MmAt(a), pb = MmAt(b);
    EXPECT_NEAR(circle->Center.x, (pa.x + pb.x) / 2, 1e-9);
    EXPECT_NEAR(circle->Center.y, (pa.y + pb.y) / 2, 1e-9);
    EXPECT_NEAR(circle->Radius, std::hypot(pb.x - pa.x, pb.y - pa.y) / 2, 1e-9);
    EXPECT_NEAR(circle->Center.x, 15, 0.12);
    EXPECT_NEAR(circle->Center.y, 10, 0.12);
    EXPECT_NEAR(circle->Radius, 5, 0.12);
    EXPECT_EQ(circle->inside, 0);
    EXPECT_EQ(maskTold, 1);
    // The zoom stayed where it was.
    EXPECT_EQ(plot.Model().RenderWindow(), (DisplayWindow{0, 60000, 0, 30000}));

    // A drag shorter than the click tolerance draws nothing.
    test::Drag(&plot, a, {a + QPoint(1, 1)});
    // A single click with the circle tool draws nothing either.
    test::Click(&plot, b);
    EXPECT_EQ(plot.Mask().Count(), 1u);

    // Choosing "Circular mask" again returns to the zoom tool.
    plot.ChooseOverlayTool(ids::kCircleMask);
    EXPECT_EQ(plot.Tool(), PlotTool::Zoom);
    EXPECT_FALSE(plot.OverlayToolChecked(ids::kCircleMask));
}

TEST_F(OverlayPlot, EveryToolDrawsItsElementAndNeedsItsOverlay) {
    // A polygon obscuration drag gives a four-vertex rectangle masked inside (inside = 1). The
    // ellipse mask tool leaves inside at 0.
    plot.ChooseOverlayTool(ids::kPolygonObscuration);
    test::Drag(&plot, At({5, 5}), {At({15, 12})});
    plot.ChooseOverlayTool(ids::kEllipseMask);
    test::Drag(&plot, At({30, 10}), {At({40, 10})});
    ASSERT_EQ(plot.Mask().Count(), 2u);
    EXPECT_NE(dynamic_cast<CMaskRectangle*>(&plot.Mask().At(0)), nullptr);
    EXPECT_EQ(plot.Mask().At(0).inside, 1);
    EXPECT_EQ(plot.Mask().At(0).handles.size(), 4u);
    EXPECT_EQ(plot.Mask().At(1).inside, 0);

    plot.ChooseOverlayTool(ids::kArcPath);
    test::Drag(&plot, At({10, 20}), {At({20, 20})});
    plot.ChooseOverlayTool(ids::kEccentricPath);
    test::Drag(&plot, At({30, 20}), {At({40, 20})});
    ASSERT_EQ(plot.Paths().Count(), 2u);
    EXPECT_STREQ(plot.Paths().At(0).Name(), "Circular Arc");
    EXPECT_STREQ(plot.Paths().At(1).Name(), "Eccentric");

    // The freeform tool starts an empty path; each click adds a point to it.
    plot.ChooseOverlayTool(ids::kFreeformPath);
    ASSERT_EQ(plot.Paths().Count(), 3u);
    for (XYPoint p : {XYPoint{5, 25}, XYPoint{15, 25}, XYPoint{15, 28}}) test::Click(&plot, At(p));
    ASSERT_EQ(plot.Paths().At(2).handles.size(), 3u);
    // Legs of 10 mm and 3 mm; the 0.3 mm tolerance covers clicks landing on whole pixels.
    EXPECT_NEAR(plot.Paths().At(2).Length, 13, 0.3);
    EXPECT_EQ(plot.Tool(), PlotTool::FreeformPath);

    // Without its overlay a tool is not offered and choosing it does nothing.
    plot.ChooseOverlayTool(ids::kFreeformPath);
    plot.SetPathOverlay(false);
    EXPECT_FALSE(plot.OverlayToolEnabled(ids::kArcPath));
    // Mask tools stay available while only the path overlay is off.
    EXPECT_TRUE(plot.OverlayToolEnabled(ids::kCircleMask));
    plot.ChooseOverlayTool(ids::kArcPath);
    EXPECT_EQ(plot.Tool(), PlotTool::Zoom);
    plot.SetMaskOverlay(false);
    EXPECT_FALSE(plot.OverlayToolEnabled(ids::kCircleMask));
}

TEST_F(OverlayPlot, MovingAnElementDrawsOnlyTheOutlinesUntilTheButtonGoesUp) {
    // Appended directly, then announced with MaskEdited before the baseline counts are taken.
    plot.Mask().Append(std::make_unique<CMaskCircle>(XYPoint{15, 15}, 5));
    plot.MaskEdited();
    const int renders = Renders();
    const int told = maskTold;
    const QImage before = plot.grab().toImage();

    // Pressed on the outline (not a handle): the whole circle follows the mouse.
    const QPoint press = At({15 + 5 * std::cos(0.6), 15 + 5 * std::sin(0.6)});
    const XYPoint pressed = MmAt(press);
    test::SendMouse(&plot, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // Four moves of (10, 5) px each, with the button held.
    for (int step = 1; step <= 4; ++step) {
        test::SendMouse(&plot, QEvent::MouseMove, press + QPoint(10 * step, 5 * step), Qt::NoButton,
                        Qt::LeftButton);
        EXPECT_EQ(Renders(), renders) << "the false-colour bitmap is kept while moving";
    }
    // The outline has moved on screen even though nothing was re-rendered.
    EXPECT_NE(plot.grab().toImage(), before);
    const QPoint release = press + QPoint(40, 20);
    test::SendMouse(&plot, QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Renders(), renders + 1) << "the dimmed pixels follow once the move ends";
    EXPECT_EQ(maskTold, told + 1);
    const XYPoint released = MmAt(release);
    auto& circle = dynamic_cast<CMaskCircle&>(plot.Mask().At(0));
    // The centre moves by exactly the mm between press and release, not by the offset that was
    // aimed at.
    EXPECT_NEAR(circle.Center.x, 15 + released.x - pressed.x, 1e-9);
    EXPECT_NEAR(circle.Center.y, 15 + released.y - pressed.y, 1e-9);
    EXPECT_DOUBLE_EQ(circle.Radius, 5);
    EXPECT_EQ(plot.Model().RenderWindow(), (DisplayWindow{0, 60000, 0, 30000}));

    // A handle reshapes: the right one sets the radius.
    const XYPoint right = circle.handles[2];
    test::Drag(&plot, At(right), {At({right.x + 3, right.y})});
    EXPECT_NEAR(circle.Radius, 8, 0.15);
}

TEST_F(OverlayPlot, DeletingAVertexOfATriangleAsksAndCancelKeepsIt) {
    plot.Mask().Append(
        std::make_unique<CMaskRectangle>(std::vector<XYPoint>{{10, 5}, {20, 5}, {15, 12}}));
    plot.MaskEdited();
    // Right-clicking on a vertex both builds the menu and selects element 0.
    std::unique_ptr<QMenu> menu = MenuAt(At({10, 5}));
    EXPECT_EQ(MenuTexts(*menu), QStringList({"Mask &Properties...", "Cu&t", "&Copy", "&Add vertex",
                                             "&Delete vertex", "&Move vertex..."}));
    // On a vertex, adding is disabled and deleting enabled. On an edge, further down, it is the
    // reverse.
    EXPECT_FALSE(Entry(*menu, "&Add vertex")->isEnabled());
    EXPECT_TRUE(Entry(*menu, "&Delete vertex")->isEnabled());
    EXPECT_EQ(plot.Selection(), (OverlayHit{OverlayKind::MaskElement, 0, 0}));

    // Answers are scripted in advance. Deleting a triangle's vertex asks to remove the whole
    // polygon.
    f.messages.Script({Answer::Cancel});
    Entry(*menu, "&Delete vertex")->trigger();
    EXPECT_EQ(f.messages.Questions(),
              std::vector<std::string>{"Continuing will remove this polygon mask. Are you sure?"});
    ASSERT_EQ(plot.Mask().Count(), 1u);
    EXPECT_EQ(plot.Mask().At(0).handles.size(), 3u);

    f.messages.Script({Answer::Ok});
    // The same command, called directly and now answered Ok, removes the element itself.
    EXPECT_TRUE(plot.DeleteSelectedVertex());
    EXPECT_TRUE(plot.Mask().IsEmpty());

    // A rectangle loses a vertex without a question; on an edge the vertex is added instead.
    plot.Mask().Append(
        std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({10, 5}, {20, 12})));
    plot.MaskEdited();
    // (15, 5) mm is the middle of the edge from (10, 5) to (20, 5) of the rectangle dragged from
    // (10, 5) to (20, 12).
    menu = MenuAt(At({15, 5}));
    EXPECT_TRUE(Entry(*menu, "&Add vertex")->isEnabled());
    EXPECT_FALSE(Entry(*menu, "&Delete vertex")->isEnabled());
    Entry(*menu, "&Add vertex")->trigger();
    // The new vertex is inserted at index 1, between the first two corners, at x ≈ 15.
    ASSERT_EQ(plot.Mask().At(0).handles.size(), 5u);
    EXPECT_NEAR(plot.Mask().At(0).handles[1].x, 15, 0.12);
    menu = MenuAt(At({20, 12}));
    // Deleting a corner of the five-vertex shape leaves 4 vertices with no question, so the
    // question count stays at 2.
    Entry(*menu, "&Delete vertex")->trigger();
    EXPECT_EQ(plot.Mask().At(0).handles.size(), 4u);
    EXPECT_EQ(f.messages.Questions().size(), 2u);
}

TEST_F(OverlayPlot, FreeformPointsAreAddedAndDeletedFromTheirMenu) {
    // A one-point path; deleting its point asks to remove the whole path.
    plot.Paths().Append(std::make_unique<CPathPoints>(std::vector<XYPoint>{{10, 10}}));
    plot.PathsEdited();
    std::unique_ptr<QMenu> menu = MenuAt(At({10, 10}));
    EXPECT_EQ(MenuTexts(*menu), QStringList({"Path &Properties...", "Cu&t", "&Copy", "&Add point",
                                             "&Delete point", "&Move point..."}));
    f.messages.Script({Answer::Cancel});
    Entry(*menu, "&Delete point")->trigger();
    EXPECT_EQ(f.messages.Questions(),
              std::vector<std::string>{"Continuing will remove this freeform path. Are you sure?"});
    EXPECT_EQ(plot.Paths().Count(), 1u);
    f.messages.Script({Answer::Ok});
    EXPECT_TRUE(plot.DeleteSelectedVertex());
    EXPECT_TRUE(plot.Paths().IsEmpty());
}

TEST_F(OverlayPlot, CutCopyAndPasteGoThroughTheClipboardFormats) {
    // (30, 15) mm hits no element, so only the plot-wide entries apply.
    std::unique_ptr<QMenu> menu = MenuAt(At({30, 15}));
    // Nothing of either format on the clipboard: both paste entries are there, disabled.
    EXPECT_FALSE(Entry(*menu, "Paste &Mask Element")->isEnabled());
    EXPECT_FALSE(Entry(*menu, "Paste Pat&h")->isEnabled());

    plot.Mask().Append(std::make_unique<CMaskCircle>(XYPoint{15, 15}, 5));
    plot.Paths().Append(std::make_unique<CPathArc>(XYPoint{40, 15}, 5, 0, 1));
    plot.MaskEdited();
    menu = MenuAt(At({15, 15}));
    // Cut empties the mask and puts the element on the clipboard in the mask format.
    Entry(*menu, "Cu&t")->trigger();
    EXPECT_TRUE(plot.Mask().IsEmpty());
    EXPECT_TRUE(f.clipboard.HasFormat(kClipboardMaskElement));
    menu = MenuAt(At({40, 15}));
    // Copy keeps the path and puts it in the path format. It replaces the mask element, as the
    // disabled mask paste below shows.
    Entry(*menu, "&Copy")->trigger();
    EXPECT_EQ(plot.Paths().Count(), 1u);
    EXPECT_TRUE(f.clipboard.HasFormat(kClipboardPath));

    // The clipboard holds the path now; its paste entry is enabled, the mask's is not.
    menu = MenuAt(At({30, 25}));
    EXPECT_FALSE(Entry(*menu, "Paste &Mask Element")->isEnabled());
    Entry(*menu, "Paste Pat&h")->trigger();
    ASSERT_EQ(plot.Paths().Count(), 2u);
    // The pasted copy is appended at index 1 with the original's centre.
    EXPECT_EQ(dynamic_cast<CPathArc&>(plot.Paths().At(1)).Center, (XYPoint{40, 15}));

    // Without its overlay a paste entry is absent and pasting does nothing.
    plot.SetPathOverlay(false);
    menu = MenuAt(At({30, 25}));
    EXPECT_FALSE(MenuTexts(*menu).contains("Paste Pat&h"));
    EXPECT_FALSE(plot.PastePath());
    EXPECT_EQ(plot.Paths().Count(), 2u);
}

TEST_F(OverlayPlot, MaskFilesAskOnlyOverAMaskAndCancelChangesNothing) {
    test::TempDir dir;
    plot.Mask().Append(std::make_unique<CMaskCircle>(XYPoint{15, 15}, 5));
    // Scripted answer: the next save dialog returns this path.
    f.dialogs.savePaths = {dir.File("one.msk")};
    ASSERT_TRUE(plot.SaveMask());
    // With no document path set, the proposed name is "Mask"; the filter uses the pipe-separated
    // form.
    EXPECT_EQ(f.dialogs.saveRequests.back().proposedName, "Mask");
    EXPECT_EQ(f.dialogs.saveRequests.back().filter, "Masks (*.msk)|*.msk||");
    ASSERT_TRUE(plot.ClearMask());
    EXPECT_TRUE(plot.Mask().IsEmpty());

    // Into an empty mask: no question.
    f.dialogs.openPaths = {{dir.File("one.msk")}};
    ASSERT_TRUE(plot.LoadMask());
    EXPECT_TRUE(f.messages.Questions().empty());
    ASSERT_EQ(plot.Mask().Count(), 1u);

    // Over a mask: Cancel stops before the file is asked for.
    f.dialogs.openPaths = {{dir.File("one.msk")}};
    f.messages.Script({Answer::Cancel});
    // Cancel is answered before the open dialog is used, so openPaths still holds its one entry.
    EXPECT_FALSE(plot.LoadMask());
    EXPECT_EQ(f.messages.Questions(), std::vector<std::string>{"Discard current mask?"});
    EXPECT_EQ(f.dialogs.openPaths.size(), 1u);
    EXPECT_EQ(plot.Mask().Count(), 1u);
    // No keeps the present primitives in front; Yes replaces them.
    f.messages.Script({Answer::No});
    // The one element kept plus the one loaded gives 2.
    ASSERT_TRUE(plot.LoadMask());
    EXPECT_EQ(plot.Mask().Count(), 2u);
    f.messages.Script({Answer::Yes});
    // Given a path, no open dialog is used, and Yes replaces both elements with the file's one.
    ASSERT_TRUE(plot.LoadMask(dir.File("one.msk")));
    EXPECT_EQ(plot.Mask().Count(), 1u);
    // A file that cannot be read leaves the mask as it was, even after Yes.
    test::WriteFileBytes(dir.File("bad.msk"), std::string("\x01\x02 not a mask", 13));
    f.messages.Script({Answer::Yes});
    EXPECT_FALSE(plot.LoadMask(dir.File("bad.msk")));
    EXPECT_EQ(plot.Mask().Count(), 1u);
    EXPECT_EQ(f.messages.Last(), "Can't read " + dir.File("bad.msk"));

    // Paths: the same with their own texts; the document's name is proposed.
    plot.SetDocumentPath([&] { return dir.File("part.srf"); });
    plot.Paths().Append(std::make_unique<CPathArc>(XYPoint{40, 15}, 5, 0, 1));
    f.dialogs.savePaths = {dir.File("part.pth")};
    ASSERT_TRUE(plot.SavePaths());
    EXPECT_EQ(f.dialogs.saveRequests.back().proposedName, dir.File("part"));
    EXPECT_EQ(f.dialogs.saveRequests.back().filter, "Paths (*.pth)|*.pth||");
    f.messages.Script({Answer::Cancel});
    EXPECT_FALSE(plot.LoadPaths(dir.File("part.pth")));
    EXPECT_EQ(f.messages.Questions().back(), "Discard current paths?");
    EXPECT_EQ(plot.Paths().Count(), 1u);
    // Clearing paths while a path tool is active also returns the plot to the zoom tool.
    plot.ChooseOverlayTool(ids::kArcPath);
    ASSERT_TRUE(plot.ClearPaths());
    EXPECT_TRUE(plot.Paths().IsEmpty());
    EXPECT_EQ(plot.Tool(), PlotTool::Zoom);
}

TEST_F(OverlayPlot, ApplyMaskGivesTheHeightsOfTheSavedMaskAppliedToACopy) {
    test::TempDir dir;
    plot.ChooseOverlayTool(ids::kCircleMask);
    // A circle mask dragged from (10, 5) to (40, 25) mm, then a polygon obscuration inside it.
    test::Drag(&plot, At({10, 5}), {At({40, 25})});
    plot.ChooseOverlayTool(ids::kPolygonObscuration);
    test::Drag(&plot, At({20, 12}), {At({30, 18})});
    ASSERT_TRUE(plot.SaveMask(dir.File("saved.msk")));
    // The saved file, read back and applied to a copy of the surface, gives the heights the
    // command must produce.
    CMask saved;
    ASSERT_TRUE(ReadMaskFile(dir.File("saved.msk"), saved));
    Surface expected = surface;
    NullLongOperation op;
    ASSERT_TRUE(ApplyMaskToSurface(expected, saved, op));

    std::vector<std::string> told;
    // Each notification records the valid count at that moment. This shows that pixelAboutToChange
    // fires before the heights change and pixelChanged fires after.
    QObject::connect(&plot, &CCoordinateDataCtrl::pixelAboutToChange, [&] {
        told.push_back("126 valid " + std::to_string(surface.GetStats().count));
    });
    QObject::connect(&plot, &CCoordinateDataCtrl::pixelChanged, [&] {
        told.push_back("127 valid " + std::to_string(surface.GetStats().count));
    });
    const int renders = Renders();
    ASSERT_TRUE(plot.ApplyMask());
    // The ramp's valid count before applying: 60 × 120 − 120 = 7080.
    const std::string before = std::to_string(60 * 120 - 120);
    const std::string after = std::to_string(expected.GetStats().count);
    EXPECT_EQ(told, (std::vector<std::string>{"126 valid " + before, "127 valid " + after}));
    test::ExpectSameSurface(surface, expected);
    // Applying forces a new render of the bitmap.
    EXPECT_GT(Renders(), renders);

    // Without the mask overlay, or with an empty mask, the command does nothing.
    plot.SetMaskOverlay(false);
    EXPECT_FALSE(plot.ApplyMask());
    plot.SetMaskOverlay(true);
    plot.ClearMask();
    EXPECT_FALSE(plot.ApplyMask());
    // Neither no-op sent a notification.
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(OverlayPlot, TranslateCenterMovesTheOriginAndKeepsPictureAndOverlaysInPlace) {
    plot.Mask().Append(std::make_unique<CMaskCircle>(XYPoint{15, 15}, 5));
    plot.MaskEdited();
    // Zoomed in, so the window is not the full extent; the shift must hold for a partial window
    // too.
    plot.ZoomIn200();
    const DisplayWindow window = plot.Model().RenderWindow();
    const QPoint click = At({20, 10});
    // The exact mm under the clicked pixel, which becomes the new origin.
    const XYPoint origin = MmAt(click);
    std::unique_ptr<QMenu> menu = MenuAt(click);
    int told = 0;
    QObject::connect(&plot, &CCoordinateDataCtrl::pixelChanged, [&] { ++told; });
    Entry(*menu, "&Translate Center Here")->trigger();
    EXPECT_EQ(told, 1);
    // The clicked point is the origin now; the same pixel is under it.
    const XYPoint pixel = surface.Transform().ToPixel({0, 0});
    // A fresh ramp supplies the old transform, because surface itself has changed.
    const XYPoint old = test::MakeRampSurface().Transform().ToPixel(origin);
    EXPECT_NEAR(pixel.x, old.x, 1e-9);
    EXPECT_NEAR(pixel.y, old.y, 1e-9);
    const DisplayWindow moved = plot.Model().RenderWindow();
    // The window in um moves by origin × 1000, so the picture stays where it was on screen.
    EXPECT_NEAR(moved.xMin, window.xMin - origin.x * 1000, 1e-6);
    EXPECT_NEAR(moved.yMax, window.yMax - origin.y * 1000, 1e-6);
    auto& circle = dynamic_cast<CMaskCircle&>(plot.Mask().At(0));
    // Mask elements shift by the same amount, so they stay over the same pixels.
    EXPECT_NEAR(circle.Center.x, 15 - origin.x, 1e-9);
    EXPECT_NEAR(circle.Center.y, 15 - origin.y, 1e-9);

    // Beside the picture the point commands are disabled.
    const QRectF picture = plot.Layout().picture;
    // 5 px up and left of the picture's corner, outside the picture.
    menu = MenuAt((picture.topLeft() - QPointF(5, 5)).toPoint());
    EXPECT_FALSE(Entry(*menu, "&Translate Center Here")->isEnabled());
    EXPECT_FALSE(Entry(*menu, "&Add Fiducial Here...")->isEnabled());
    EXPECT_FALSE(plot.TranslateCenterHere());
}

TEST_F(OverlayPlot, CropToDisplayLimitsResamplesTheWindowAndCancelChangesNothing) {
    plot.ZoomIn200();  // X 15 … 45 mm, Y 7.5 … 22.5 mm
    const DisplayWindow window = plot.Model().RenderWindow();
    int told = 0;
    QObject::connect(&plot, &CCoordinateDataCtrl::pixelAboutToChange, [&] { ++told; });
    // The resample dialog is answered Cancel, but the request is still recorded.
    f.dialogs.resample = [](ResampleRequest&) { return false; };
    EXPECT_FALSE(plot.CropToDisplayLimits());
    ASSERT_EQ(f.dialogs.resampleRequests.size(), 1u);
    const ResampleRequest& asked = f.dialogs.resampleRequests[0];
    // The request carries the current 60 × 120 size and the picture's aspect ratio.
    EXPECT_EQ(asked.currentRows, 60);
    EXPECT_EQ(asked.currentColumns, 120);
    const QRectF picture = plot.Layout().picture;
    EXPECT_NEAR(asked.aspect, picture.width() / picture.height(), 1e-12);
    EXPECT_EQ(told, 0);
    test::ExpectSameSurface(surface, test::MakeRampSurface());

    // Accepted with 30 × 60 and square pixels off. The window's 30 × 15 mm then becomes 0.5 mm
    // pixels in both directions.
    f.dialogs.resample = [](ResampleRequest& r) {
        r.squarePixels = false;
        r.rows = 30;
        r.columns = 60;
        return true;
    };
    ASSERT_TRUE(plot.CropToDisplayLimits());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(surface.Rows(), 30);
    EXPECT_EQ(surface.Cols(), 60);
    // The window became the whole extent.
    const DisplayWindow now = plot.Model().RenderWindow();
    EXPECT_NEAR(now.xMin, window.xMin, 1e-6);
    EXPECT_NEAR(now.xMax, window.xMax, 1e-6);
    EXPECT_NEAR(now.yMin, window.yMin, 1e-6);
    EXPECT_NEAR(now.yMax, window.yMax, 1e-6);
    // The new window is the full extent, so the zoom reads 100.
    EXPECT_NEAR(plot.ZoomLevel(), 100, 1e-9);
    // Heights come from the window: new pixel (0, 0) lies at (15.25 mm, 22.25 mm), old column 30.
    EXPECT_NEAR(surface.Get(0, 0), 30 * 0.01, 1e-12);
}

TEST_F(OverlayPlot, AddFiducialHereOpensTheEditorOnACopyWithTheClickedPoint) {
    std::vector<XYPointSet> seen;
    bool accept = false;
    // The hook receives a copy of the coordinate data with the clicked point already added. Its
    // return value decides whether that copy replaces the surface's data.
    CCoordinateDataCtrl::SetFiducialEditor([&](ICoordinateData& copy, QWidget*) {
        seen = copy.GetFiducialGroups();
        return accept;
    });
    // Resets the static hook on every exit from the test, including an early return from a failed
    // ASSERT. No later test then calls this lambda, which captures this test's locals.
    struct Uninstall {
        ~Uninstall() { CCoordinateDataCtrl::SetFiducialEditor({}); }
    } uninstall;
    const QPoint click = At({20, 10});
    std::unique_ptr<QMenu> menu = MenuAt(click);
    Entry(*menu, "&Add Fiducial Here...")->trigger();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].size(), 1u);
    // The stored point is in pixels: the clicked mm converted through the surface transform.
    const XYPoint expected = surface.Transform().ToPixel(MmAt(click));
    EXPECT_NEAR(seen[0][0].x, expected.x, 1e-9);
    EXPECT_NEAR(seen[0][0].y, expected.y, 1e-9);
    EXPECT_TRUE(surface.FiducialGroups().empty()) << "Cancel changes nothing";

    accept = true;
    // Called directly and now accepted; the surface ends with exactly the groups the editor saw.
    ASSERT_TRUE(plot.AddFiducialHere());
    ASSERT_EQ(surface.FiducialGroups().size(), 1u);
    EXPECT_EQ(surface.FiducialGroups()[0], seen[0]);
}

TEST_F(OverlayPlot, OverlaysInvertThePictureOnScreenAndPrintWhite) {
    plot.Mask().Append(std::make_unique<CMaskCircle>(XYPoint{30, 15}, 10));
    plot.Mask().Append(
        std::make_unique<CMaskRectangle>(std::vector<XYPoint>{{40, 5}, {55, 8}, {50, 20}}));
    plot.Paths().Append(std::make_unique<CPathArc>(XYPoint{30, 15}, 5, 0, std::numbers::pi));
    plot.Paths().Append(
        std::make_unique<CPathPoints>(std::vector<XYPoint>{{5, 5}, {20, 8}, {25, 25}}));
    plot.MaskEdited();
    plot.SetSegment(ProfileLine{{5, 20}, {25, 28}});
    const QImage shown = test::Grab(plot, "overlay-editing.png");

    // The top of the arc, inside the circle (so not dimmed either way): the picture's colour
    // there, inverted.
    const QPoint top = At({30, 20});
    // Hiding the paths gives the picture as it lies under the arc.
    plot.SetPathOverlay(false);
    const QImage plain = plot.grab().toImage();
    auto inverts = [&](QPoint at) {
        const QRgb under = plain.pixel(at), over = shown.pixel(at);
        // Each channel of the overlaid pixel must be 255 minus the channel beneath it.
        return qRed(over) == 255 - qRed(under) && qGreen(over) == 255 - qGreen(under) &&
               qBlue(over) == 255 - qBlue(under) && under != over;
    };
    // The arc's pixel row can fall one off the aimed point, so the rows above and below are tried
    // as well.
    EXPECT_TRUE(inverts(top) || inverts(top + QPoint(0, 1)) || inverts(top - QPoint(0, 1)));

    // Printed: the same figures drawn in white.
    plot.SetPathOverlay(true);
    QImage printed(plot.size(), QImage::Format_RGB32);
    // A black background, so white figures stand out.
    printed.fill(Qt::black);
    {
        QPainter painter(&printed);
        plot.Print(painter, QRectF(QPointF(0, 0), plot.size()), 1.0, 1 << 24);
    }
    bool white = false;
    // Stops at the first white pixel among the three rows.
    for (int dy = -1; dy <= 1 && !white; ++dy)
        white = printed.pixel(top + QPoint(0, dy)) == qRgb(255, 255, 255);
    EXPECT_TRUE(white);
}

TEST_F(OverlayPlot, APathOfAHundredThousandPointsOpensAndDraws) {
    test::TempDir dir;
    std::vector<XYPoint> points;
    for (int i = 0; i < 100000; ++i) {
        const double t = i * 1e-4;
        // A spiral of 100000 points, with t advancing by 1e-4 per point.
        points.push_back({30 + 12 * std::cos(12 * t) * t, 15 + 12 * std::sin(12 * t) * t / 2});
    }
    CPathList written;
    written.Append(std::make_unique<CPathPoints>(points));
    // Written to a file and loaded back, the way a user would open it.
    ASSERT_TRUE(WritePathFile(dir.File("long.pth"), written));
    const QImage before = plot.grab().toImage();
    ASSERT_TRUE(plot.LoadPaths(dir.File("long.pth")));
    ASSERT_EQ(plot.Paths().At(0).handles.size(), 100000u);
    // Drawing the long path changes the image.
    EXPECT_NE(plot.grab().toImage(), before);
    // The hit test still finds the path.
    EXPECT_EQ(plot.HitTest(At(points.back())).kind, OverlayKind::Path);
}

TEST(OverlayImagePlot, AnImageTakesMasksAndApplyBlackensWhatTheMaskExcludes) {
    test::AppFixture f;
    Image image;
    // A 40 × 30 image with 24 bits per pixel.
    ASSERT_TRUE(image.GetDib().CreateBlank(40, 30, 24));
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 40; ++c) image.SetRGBInten({c + 0.5, r + 0.5}, 1.0, 1.0, 1.0);
    C2DImageCtrl plot;
    plot.resize(400, 300);
    ASSERT_TRUE(plot.SetImage(&image, kResetBoth));
    plot.SetMaskOverlay(true);
    plot.ChooseOverlayTool(ids::kCircleObscuration);
    const DisplayWindow w = plot.Model().RenderWindow();
    // Image coordinates are pixels, with no um scaling. A drag from (10, 15) to (20, 15) gives a
    // circle of radius 5 around (15, 15).
    test::Drag(&plot, test::ClientAt(plot, {10, 15}, w), {test::ClientAt(plot, {20, 15}, w)});
    ASSERT_EQ(plot.Mask().Count(), 1u);
    ASSERT_TRUE(plot.ApplyMask());
    const RGBInten centre = image.GetRGBInten({15.5, 14.5});
    const RGBInten outside = image.GetRGBInten({35.5, 5.5});
    // The obscuration excludes the inside, so its centre pixel goes black, while a pixel far
    // outside keeps 1 in each channel.
    EXPECT_EQ(centre.r + centre.g + centre.b, 0.0);
    EXPECT_EQ(outside.r + outside.g + outside.b, 3.0);
}

}  // namespace
}  // namespace orvane
