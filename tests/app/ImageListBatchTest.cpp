// The image list's batch commands on loaded files: refusals, per-channel results, phase
// extraction with its options sheet, stitching, and what a cancel leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

#include "app/AppTestSupport.h"
#include "app/ImageDoc.h"
#include "app/ImageListDoc.h"
#include "app/LongOperation.h"
#include "app/SurfaceDoc.h"
#include "app/UiThread.h"
#include "geometry/MaskCircle.h"
#include "operations/OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::AppFixture;
using test::MakeGreyImage;
using test::TempDir;
using test::X;

using test::ViewingFrameHost;

// A status bar on which the user has pressed Cancel.
class CancellingStatusBar : public IStatusBar {
public:
    // Installs this bar for as long as it lives and keeps whatever SetStatusBar hands back, so the
    // destructor can restore it; scope an instance around only the commands that should see a
    // cancel.
    CancellingStatusBar() : previous_(SetStatusBar(this)) {}
    ~CancellingStatusBar() override { SetStatusBar(previous_); }
    void SetStatusText(const std::string&) override {}
    void SetWaitCursor(bool) override {}
    void ShowProgress(bool) override {}
    void HideProgress() override {}
    void SetProgressPosition(int) override {}
    // Answering true to every poll is what the batch commands below take as Cancel: each one run
    // while this bar is installed ends with a null result.
    bool ProcessPendingEvents() override { return true; }

private:
    IStatusBar* previous_;
};

class ImageListBatch : public ::testing::Test {
protected:
    ImageListBatch() {
        RunPendingUiTasks();  // nothing left over from another test
        // The host records every document the commands create, show, update and close, so the
        // tests can check which of them became visible.
        f.app.SetFrameHost(&host);
    }

    // Writes the frames as f<i>.eif beside the list and opens the list, loaded.
    CImageListDoc* OpenFrames(const std::vector<Image>& frames, const std::string& extra = {}) {
        std::string text;
        for (size_t i = 0; i < frames.size(); ++i) {
            Image frame = frames[i];
            const std::string name = "f" + std::to_string(i) + ".eif";
            EXPECT_TRUE(test::WriteDataFile(dir.File(name), frame));
            // Entries end in CRLF; anything in `extra` is appended after the last one and must
            // bring its own line ending to count as an entry.
            text += name + "\r\n";
        }
        test::WriteFileBytes(ListPath(), text + extra);
        // The cast is null when the open fails or yields another kind of document; the early
        // return below keeps callers from dereferencing it.
        auto* list = dynamic_cast<CImageListDoc*>(f.app.OpenDocumentFile(ListPath()));
        EXPECT_NE(list, nullptr);
        if (!list) return nullptr;
        // Loads run on other threads; waiting for them and then draining the UI queue delivers
        // their completion notices before a command runs.
        list->WaitForLoaders();
        RunPendingUiTasks();
        return list;
    }
    std::string ListPath() const { return dir.File("l.ils"); }

    AppFixture f;
    TempDir dir;
    ViewingFrameHost host;
};

// A uniform grey frame, 6 by 4 unless given, with every pixel at `level`.
Image Flat(int level, int width = 6, int height = 4) {
    return MakeGreyImage(width, height, [level](int, int) { return level; });
}

TEST_F(ImageListBatch, TooFewOrUnloadedImagesAreRefusedWithoutADocument) {
    CImageListDoc* list = OpenFrames({Flat(10), Flat(20), Flat(30), Flat(40)});
    const size_t before = f.app.Documents().size();
    struct Case {
        // A pointer to member lets one loop drive every command that needs five frames against the
        // same four-frame list.
        ImageBatchResult (CImageListDoc::*command)();
        const char* message;
    } cases[] = {
        {&CImageListDoc::BatchPhaseShift, "At least 5 images are required for phase shift"},
        {&CImageListDoc::BatchWrappedPhase, "At least 5 images are required for wrapped phase"},
        {&CImageListDoc::BatchUnwrappedPhase, "At least 5 images are required for unwrapped phase"},
        {&CImageListDoc::BatchUnwrappedSurface,
         "At least 5 images are required for unwrapped surface"},
    };
    for (const Case& k : cases) {
        f.messages.Clear();
        // Each refusal gives a null result and exactly one message, naming the command.
        EXPECT_EQ((list->*k.command)().result, nullptr);
        EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{k.message});
    }
    EXPECT_EQ(f.app.Documents().size(), before);
    // The refusal comes before the phase options sheet: no sheet was requested for any of the
    // four.
    EXPECT_TRUE(f.dialogs.phaseRequests.empty());

    // Four are enough for the modulation.
    f.messages.Clear();
    ImageBatchResult modulation = list->BatchModulation();
    ASSERT_NE(modulation.result, nullptr);
    EXPECT_EQ(modulation.result->GetTitle(), "Modulation*");
    // The notes start with CRLF, then give the count of frames used and the list's own path.
    EXPECT_EQ(modulation.result->Data().GetNotes(),
              "\r\nModulation of 4 images in " + ListPath() + "\r\n");

    // An edit discards every loaded image until the reload: every entry is reported.
    f.messages.Clear();
    // Setting the text it already has still counts as an edit, which discards the loaded images.
    list->SetListText(list->ListText());
    EXPECT_EQ(list->BatchMaximum().result, nullptr);
    std::string lines;
    for (int i = 0; i < 4; ++i)
        lines += dir.File("f" + std::to_string(i) + ".eif") + " could not be loaded\r\n";
    // One message for the whole list: every entry's line, each ending in CRLF, joined in list
    // order.
    EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{lines});

    f.messages.Clear();
    f.app.CloseDocument(*list, false);
    CImageListDoc* missing = OpenFrames({Flat(10), Flat(20)}, "gone.eif\r\n");
    // The two loaded frames are not named in the report; only the missing entry is, and stitching
    // is refused.
    EXPECT_EQ(missing->BatchStitch().result, nullptr);
    EXPECT_EQ(f.messages.Messages(),
              std::vector<std::string>{dir.File("gone.eif") + " could not be loaded\r\n"});
}

TEST_F(ImageListBatch, MaximumMinimumAndMedianArePerPixelOverTheList) {
    // Green levels 51, 230, 128 (0.2, 0.9, 0.5) at pixel (1, 2); the rest differs per frame.
    CImageListDoc* list = OpenFrames({
        MakeGreyImage(4, 3, [](int r, int c) { return r == 1 && c == 2 ? 51 : 10; }),
        MakeGreyImage(4, 3, [](int r, int c) { return r == 1 && c == 2 ? 230 : 20; }),
        MakeGreyImage(4, 3, [](int r, int c) { return r == 1 && c == 2 ? 128 : 30; }),
    });
    struct Case {
        ImageBatchResult (CImageListDoc::*command)();
        const char* title;
        const char* note;
        int level;
        // The level the result must hold at pixel (row 1, column 2), and the level everywhere
        // else: for the maximum of 10, 20 and 30 elsewhere that is 30, for the median 20.
        int elsewhere;
    } cases[] = {
        {&CImageListDoc::BatchMaximum, "Maximum", "\r\nMaximum of 3 images in ", 230, 30},
        {&CImageListDoc::BatchMinimum, "Minimum", "\r\nMinimum of 3 images in ", 51, 10},
        {&CImageListDoc::BatchMedian, "Median", "\r\nMedian of 3 images in ", 128, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        ImageBatchResult result = (list->*k.command)();
        ASSERT_NE(result.result, nullptr);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.count, 3);
        auto* doc = dynamic_cast<CImageDoc*>(result.result);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetTitle(), std::string(k.title) + "*");
        // The point is (x, y) at pixel centres, so {2.5, 1.5} is column 2, row 1: for the maximum,
        // 230 / 255 ≈ 0.902.
        EXPECT_DOUBLE_EQ(doc->GetImage().GetGInten({2.5, 1.5}), k.level / 255.0);
        EXPECT_DOUBLE_EQ(doc->GetImage().GetGInten({0.5, 0.5}), k.elsewhere / 255.0);
        EXPECT_EQ(doc->GetImage().GetNotes(), k.note + ListPath() + "\r\n");
        // Made hidden, shown once complete, then updated.
        EXPECT_EQ(host.created.back(), doc);
        EXPECT_FALSE(host.createdVisible.back());
        EXPECT_EQ(host.shown.back(), doc);
        EXPECT_EQ(host.HintsOf(doc), std::vector<int>{kHintEverything});
    }
    // Running the batch commands leaves the list itself unmodified.
    EXPECT_FALSE(list->IsModified());
}

// Five 90° frames of a tilted plane φ = 0.3·c + 0.2·r: level 128 + 100·cos(φ + kπ/2).
std::vector<Image> TiltedFrames() {
    std::vector<Image> frames;
    // k runs from -2 to 2: five frames whose phase steps by π/2, from -π to π.
    for (int k = -2; k <= 2; ++k)
        frames.push_back(MakeGreyImage(40, 30, [k](int r, int c) {
            // Rounded levels stay within 28 to 228, well inside 0 to 255, on frames 40 wide and 30
            // high.
            return std::lround(128 + 100 * std::cos(0.3 * c + 0.2 * r + k * std::numbers::pi / 2));
        }));
    return frames;
}

TEST_F(ImageListBatch, UnwrappedSurfaceMasksUnwrapsAndScalesTheHeights) {
    CImageListDoc* list = OpenFrames(TiltedFrames());
    int modulationWidth = 0;
    f.dialogs.phase = [&](PhaseOptionsRequest& r) {
        // Records the width of the modulation image handed to the sheet, or -1 when there is none.
        modulationWidth = r.modulation ? r.modulation->GetSize().width : -1;
        r.wavelength = 600;
        r.wedge = 1;
        // An obscuration around the centre of the frames.
        auto hole = std::make_unique<CMaskCircle>(XYPoint{20, 15}, 4.0);
        hole->inside = 1;
        r.mask.Append(std::move(hole));
        return true;
    };
    ImageBatchResult result = list->BatchUnwrappedSurface();
    ASSERT_NE(result.result, nullptr);
    auto* doc = dynamic_cast<CSurfaceDoc*>(result.result);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "Unwrapped Surface*");
    EXPECT_EQ(modulationWidth, 40);  // the mask page showed the list's modulation
    const Surface& s = doc->GetSurface();
    // Get takes (row, column), the reverse of XYPoint, so this is the masked centre pixel; X is
    // the value the support code uses for a masked point.
    EXPECT_EQ(s.Get(15, 20), X);  // under the obscuration
    // Unwrapped, the phase is the tilt again (grey levels are whole numbers: to ~0.05 rad).
    for (int r = 0; r < 30; r += 7)
        for (int c = 0; c < 40; c += 9)
            if (std::hypot(c + 0.5 - 20, r + 0.5 - 15) > 4) {
                // Differences from (0, 0) cancel whatever constant offset the unwrapping settles
                // on; at row 14, column 27 the expected difference is 0.3·27 + 0.2·14 = 10.9 rad.
                EXPECT_NEAR(s.Get(r, c) - s.Get(0, 0), 0.3 * c + 0.2 * r, 0.05) << r << ", " << c;
            }
    // One radian is wedge · λ / (2π · 10⁶) mm.
    EXPECT_DOUBLE_EQ(s.HeightUnits().intrinsicScale, 2 * std::numbers::pi * 1e6 / 600.0);
    EXPECT_EQ(s.HeightUnits().intrinsicUnits, "mm");
    EXPECT_EQ(s.HeightUnits().interpUnits, "micron");
    EXPECT_EQ(s.GetNotes(), "\r\nUnwrapped surface from 5 images in " + ListPath() +
                                "\r\nWavelength: 600 nm Wedge Factor: 1 wave(s)/fringe\r\n");

    // The sheet's pages: "Phase" alone, with the mask page, and with "OPD Scale" too.
    f.dialogs.phase = nullptr;
    ASSERT_NE(list->BatchWrappedPhase().result, nullptr);
    ASSERT_NE(list->BatchUnwrappedPhase().result, nullptr);
    // One entry per sheet shown, in call order: the unwrapped surface first, then the wrapped
    // phase, then the unwrapped phase.
    EXPECT_EQ(f.dialogs.phaseRequests, (std::vector<int>{3, 0, 1}));
}

TEST_F(ImageListBatch, StitchGrowsTheMapAndMakesTheOverlayImages) {
    Image shifted = Flat(100, 10, 8);
    // Moves the third frame two pixels along x, so the union of the 10-wide frames spans 12
    // columns and keeps all 8 rows.
    test::SetAffine(shifted.GetTransform2D(), 1, 0, 2, 0, 1, 0);
    CImageListDoc* list = OpenFrames({Flat(100, 10, 8), Flat(100, 10, 8), shifted});
    // The chained assignment both asks for the RMS and P-V images and returns true, accepting the
    // sheet.
    f.dialogs.overlay = [](OverlayStatisticsRequest& r) { return r.rms = r.pv = true; };
    ImageBatchResult result = list->BatchStitch();
    ASSERT_NE(result.result, nullptr);
    ASSERT_NE(result.rms, nullptr);
    ASSERT_NE(result.pv, nullptr);
    auto* stitched = dynamic_cast<CImageDoc*>(result.result);
    ASSERT_NE(stitched, nullptr);
    EXPECT_EQ(stitched->GetImage().GetSize(), (GridSize{12, 8}));
    // Column 11 is covered only by the shifted frame; the tolerance is one grey level.
    EXPECT_NEAR(stitched->GetImage().GetGInten({11.5, 0.5}), 100 / 255.0, 1 / 255.0);
    EXPECT_EQ(stitched->GetImage().GetNotes(), "Stitch 3 surfaces in " + ListPath() + ".\r\n");
    // Equal values in every cell: no spread.
    EXPECT_EQ(result.rms->GetImage().GetGInten({5.5, 3.5}), 0.0);
    EXPECT_EQ(result.pv->GetImage().GetGInten({5.5, 3.5}), 0.0);
    EXPECT_EQ(result.rms->GetImage().GetSize(), (GridSize{12, 8}));
    EXPECT_EQ(result.rms->GetImage().GetNotes(), "RMS of pixel overlay in " + ListPath() + "\r\n");
    EXPECT_EQ(result.pv->GetImage().GetNotes(), "P-V of pixel overlay in " + ListPath() + "\r\n");
    // The overlay images lie on the stitched map's grid, not on any single frame's.
    EXPECT_EQ(result.rms->GetImage().Transform(), stitched->GetImage().Transform());
    for (CDocument* d : {static_cast<CDocument*>(stitched), static_cast<CDocument*>(result.rms),
                         static_cast<CDocument*>(result.pv)}) {
        EXPECT_EQ(std::count(host.shown.begin(), host.shown.end(), d), 1);
        EXPECT_TRUE(d->IsModified());
        EXPECT_EQ(host.HintsOf(d), std::vector<int>{kHintEverything});
    }
    EXPECT_EQ(result.rms->GetTitle(), "StitchedRMS*");
    EXPECT_EQ(result.pv->GetTitle(), "StitchedPV*");
}

TEST_F(ImageListBatch, ACancelledCalculationOrDialogClosesWhatTheCommandCreated) {
    CImageListDoc* list = OpenFrames(TiltedFrames());
    const size_t before = f.app.Documents().size();
    {
        // Only the median and the first stitch run under the cancelling bar; it is gone before the
        // dialogs are declined.
        CancellingStatusBar cancel;
        EXPECT_EQ(list->BatchMedian().result, nullptr);
        f.dialogs.overlay = [](OverlayStatisticsRequest& r) { return r.rms = true; };
        EXPECT_EQ(list->BatchStitch().result, nullptr);
    }
    // Declining the options sheet is the other way to abandon a command.
    f.dialogs.phase = [](PhaseOptionsRequest&) { return false; };
    EXPECT_EQ(list->BatchWrappedPhase().result, nullptr);
    f.dialogs.overlay = [](OverlayStatisticsRequest&) { return false; };
    EXPECT_EQ(list->BatchStitch().result, nullptr);

    EXPECT_EQ(f.app.Documents().size(), before);
    // Median, Stitched with StitchedRMS, Wrapped Phase, Stitched: each made and closed again.
    EXPECT_EQ(host.closed.size(), 5u);
    // None of the documents made here was ever shown, because each was closed before completing.
    EXPECT_TRUE(host.shown.empty());
    // Neither a cancel nor a declined sheet produces a message.
    EXPECT_TRUE(f.messages.Messages().empty());
}

}  // namespace
}  // namespace orvane
