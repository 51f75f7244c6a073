// The image document's commands: units, resampling, maximum and minimum with a file, the
// cancellable stitch, and the clipboard with its bitmap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/ImageDoc.h"
#include "app/LongOperation.h"
#include "operations/OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

// What the status bar showed; the user cancels at the first chance when `cancel` is set.
class StatusBarProbe : public IStatusBar {
public:
    // The probe installs itself as the status bar on construction and puts the previous one back
    // on destruction. Each probe therefore records only what the operations inside its own scope
    // show.
    StatusBarProbe() : previous_(SetStatusBar(this)) {}
    ~StatusBarProbe() override { SetStatusBar(previous_); }
    void SetStatusText(const std::string& t) override { texts.push_back(t); }
    void SetWaitCursor(bool) override {}
    // Records whether each progress display offered the Cancel pane, so a test can tell a
    // cancellable stitch from a plain wait.
    void ShowProgress(bool pane) override { cancelPanes.push_back(pane); }
    void HideProgress() override {}
    void SetProgressPosition(int) override {}
    // A true answer here is how a running long operation learns that the user cancelled.
    bool ProcessPendingEvents() override { return cancel; }

    std::vector<std::string> texts;
    std::vector<bool> cancelPanes;
    bool cancel = false;

private:
    IStatusBar* previous_;
};

// The grey level of every pixel, row by row.
std::vector<int> Greys(const Image& image) {
    // Only the green byte of each pixel is read. Two images that differ only in red or blue
    // therefore compare equal here.
    std::vector<int> v;
    const GridSize size = image.GetSize();
    for (int r = 0; r < size.height; ++r)
        for (int c = 0; c < size.width; ++c) v.push_back(test::PixelBytes(image, r, c).g);
    return v;
}

// Compares size, depth, pixels, transform, height units, notes and fiducials, so a change to any
// of them fails the check.
void ExpectSameImage(const Image& actual, const Image& expected) {
    EXPECT_EQ(actual.GetSize(), expected.GetSize());
    EXPECT_EQ(actual.Bitmap().BitsPerPixel(), expected.Bitmap().BitsPerPixel());
    EXPECT_EQ(Greys(actual), Greys(expected));
    EXPECT_EQ(actual.Transform(), expected.Transform());
    EXPECT_EQ(actual.HeightUnits(), expected.HeightUnits());
    EXPECT_EQ(actual.GetNotes(), expected.GetNotes());
    EXPECT_EQ(actual.FiducialGroups(), expected.FiducialGroups());
    EXPECT_EQ(actual.FiducialLabels(), expected.FiducialLabels());
}

class ImageDocTest : public ::testing::Test {
protected:
    // The image is assigned directly rather than loaded, and the document starts unmodified with
    // nothing to undo, as ExpectUntouched relies on.
    CImageDoc& NewDoc(Image image) {
        auto* doc = dynamic_cast<CImageDoc*>(f.app.NewDocument(DocumentKind::Image));
        doc->GetImage() = std::move(image);
        return *doc;
    }
    // A refused or cancelled command must leave the image identical, leave nothing to undo, keep
    // the document unmodified and send no hint or notice to the view.
    void ExpectUntouched(CImageDoc& doc, const Image& before, const test::RecordingView& v) {
        ExpectSameImage(doc.GetImage(), before);
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(v.hints.empty());
        EXPECT_TRUE(v.notices.empty());
    }
    // A write failure is recorded as a test failure, but the path is returned anyway.
    std::string Write(const std::string& name, Image image) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(test::WriteDataFile(path, image));
        return path;
    }
    static Image Grey(int width, int height, int level) {
        return test::MakeGreyImage(width, height, [level](int, int) { return level; });
    }

    test::AppFixture f;
    test::TempDir dir;
};

// ScaleAxes with factors 1,1 or 0,2, and ReplaceUnits given the current transform, all return
// false and leave nothing to undo. A real change of units replaces the transform and sends
// kHintEverything once.
TEST_F(ImageDocTest, ScaleAndUnitsChangeOnlyWhatTheDialogsChanged) {
    CImageDoc& doc = NewDoc(Grey(2, 2, 10));
    test::RecordingView view(doc);
    EXPECT_FALSE(doc.ScaleAxes(1, 1));
    EXPECT_FALSE(doc.ScaleAxes(0, 2));
    EXPECT_FALSE(doc.ReplaceUnits(doc.GetImage().Transform()));
    EXPECT_FALSE(doc.CanUndo());

    Transform2D lateral = doc.GetImage().Transform();
    lateral.intrinsicUnits = "mm";
    lateral.xUnits = lateral.yUnits = "micron";
    lateral.xScale = lateral.yScale = 1000;
    ASSERT_TRUE(doc.ReplaceUnits(lateral));
    EXPECT_EQ(doc.GetImage().Transform(), lateral);
    EXPECT_EQ(view.hints, std::vector<int>{kHintEverything});
}

// With this affine, the preset proposes 2 rows and 4 columns. Resampling to it doubles each
// column, so row 0's greys 0,10 become 0,0,10,10 and row 1's 100,110 become 100,100,110,110. The
// 24-bit depth is kept.
TEST_F(ImageDocTest, ResamplingKeepsTheDepthAndFollowsTheAnsweredDialog) {
    Image image = test::MakeRgbImage(2, 2, [](int r, int c) {
        const int grey = 100 * r + 10 * c;
        return test::Rgb{grey, grey, grey};
    });
    test::SetAffine(image.GetTransform2D(), 2, 0, 0, 0, -1, 0);
    CImageDoc& doc = NewDoc(image);
    test::RecordingView view(doc);
    const ResampleRequest preset = doc.ResamplePreset(true);
    EXPECT_EQ(preset.rows, 2);
    EXPECT_EQ(preset.columns, 4);

    ResampleRequest bad = preset;
    // A negative column count is refused with no change, no undo step and no hint.
    bad.columns = -1;
    EXPECT_FALSE(doc.Resample(bad));
    ExpectUntouched(doc, image, view);

    ASSERT_TRUE(doc.Resample(preset));
    EXPECT_EQ(doc.GetImage().GetSize(), (GridSize{4, 2}));
    EXPECT_EQ(doc.GetImage().Bitmap().BitsPerPixel(), 24);
    EXPECT_EQ(Greys(doc.GetImage()), (std::vector<int>{0, 0, 10, 10, 100, 100, 110, 110}));
    EXPECT_EQ(view.hints, std::vector<int>{kHintEverything});
}

// Maximum and minimum work pixel by pixel against the file. With the document at 100 and the file
// at 200 and 50, maximum gives 200,100 and minimum gives 100,50. The view gets only kHintHeights,
// and the change can be undone.
TEST_F(ImageDocTest, MaximumAndMinimumWithAFileRunUnderANonCancellableWait) {
    // The file has grey 200 in column 0 and 50 in column 1.
    const std::string other =
        Write("other.eif", test::MakeGreyImage(2, 1, [](int, int c) { return c ? 50 : 200; }));
    const Image mine = test::MakeGreyImage(2, 1, [](int, int) { return 100; });
    struct Case {
        ImageCombination combination;
        std::vector<int> expected;
    } cases[] = {{ImageCombination::Maximum, {200, 100}}, {ImageCombination::Minimum, {100, 50}}};
    for (const Case& c : cases) {
        CImageDoc& doc = NewDoc(mine);
        test::RecordingView view(doc);
        StatusBarProbe bar;
        ASSERT_TRUE(doc.CombineWithFile(c.combination, other));
        EXPECT_EQ(Greys(doc.GetImage()), c.expected);
        EXPECT_EQ(view.hints, std::vector<int>{kHintHeights});
        EXPECT_TRUE(doc.CanUndo());
        ASSERT_FALSE(bar.texts.empty());
        EXPECT_EQ(bar.texts.front(), "Please wait...");
        // An empty record also passes, since only the progress displays that actually happened are
        // checked.
        for (bool pane : bar.cancelPanes) EXPECT_FALSE(pane);
    }
}

TEST_F(ImageDocTest, AFileThatCannotBeUsedChangesNothing) {
    Image mm = Grey(2, 1, 5);
    mm.GetTransform2D().intrinsicUnits = "mm";
    const std::string inMillimetres = Write("mm.eif", mm);
    const Image mine = Grey(2, 1, 9);
    CImageDoc& doc = NewDoc(mine);
    test::RecordingView view(doc);
    EXPECT_FALSE(doc.CombineWithFile(ImageCombination::Maximum, inMillimetres));
    EXPECT_FALSE(doc.Stitch(inMillimetres));
    EXPECT_FALSE(doc.Stitch(dir.File("a.srf")));
    EXPECT_EQ(f.messages.Messages(),
              (std::vector<std::string>{"Error: Intrinsic units don't match",
                                        "Error: Intrinsic units don't match",
                                        "srf is not a valid image file extension"}));
    ExpectUntouched(doc, mine, view);
}

TEST_F(ImageDocTest, StitchGrowsTheGridAndACancelLeavesTheDocumentAsItWas) {
    // Target 4 × 2 of grey 100; the source, of grey 160, overlaps its right half and reaches
    // two columns further. Over the overlap the source is lowered by the mean difference.
    Image target = Grey(4, 2, 100);
    target.SetNotes("t");
    Image source = Grey(4, 2, 160);
    // Shifted this way, the source's four columns cover target columns 2 and 3 and reach column 5,
    // which gives the stitched width of 6.
    test::SetAffine(source.GetTransform2D(), 1, 0, 2, 0, 1, 0);
    const std::string path = Write("source.eif", source);

    CImageDoc& doc = NewDoc(target);
    test::RecordingView view(doc);
    {
        StatusBarProbe bar;
        // Set before the stitch, so the first event check during the stitch cancels it.
        bar.cancel = true;
        EXPECT_FALSE(doc.Stitch(path));
        // The stitch, unlike the load before it, offers the Cancel pane.
        EXPECT_NE(std::count(bar.cancelPanes.begin(), bar.cancelPanes.end(), true), 0);
    }
    ExpectUntouched(doc, target, view);
    // A cancelled stitch does not add the modified star to the title.
    EXPECT_EQ(doc.GetTitle(), "Image1");

    ASSERT_TRUE(doc.Stitch(path));
    const Image& stitched = doc.GetImage();
    EXPECT_EQ(stitched.GetSize(), (GridSize{6, 2}));
    EXPECT_EQ(stitched.Bitmap().BitsPerPixel(), 24);
    // The overlap's mean difference is 160 − 100 = 60. Lowered by it, the source reads 100,
    // including the two columns that only the source covers, so every pixel is 100.
    for (int grey : Greys(stitched)) EXPECT_EQ(grey, 100);
    EXPECT_EQ(stitched.GetNotes(), "t");
    EXPECT_EQ(view.hints, std::vector<int>{kHintCoordinateSystem});
    EXPECT_EQ(doc.GetTitle(), "Image1*");
    // A single Undo reverses the whole stitch and restores every part that ExpectSameImage
    // compares.
    doc.Undo();
    ExpectSameImage(doc.GetImage(), target);
}

// Copying only pixel data puts a bitmap and no text on the clipboard. Pasting it replaces the
// target's pixels and size, from 1 × 1 to 3 × 2, while the target keeps its own transform and
// notes. The view gets kHintCoordinateSystem.
TEST_F(ImageDocTest, PixelDataTravelsAsABitmapAndReplacesOnlyTheBitmap) {
    Image picture = test::MakeGreyImage(3, 2, [](int r, int c) { return 40 * r + c; });
    picture.SetNotes("from");
    CImageDoc& from = NewDoc(picture);
    ClipboardParts pixels;
    pixels.pixelData = true;
    ASSERT_TRUE(from.CopyToClipboard(pixels));
    EXPECT_TRUE(f.clipboard.HasFormat(kClipboardBitmap));
    EXPECT_FALSE(f.clipboard.HasFormat(kClipboardText));  // no coordinate-data part chosen

    Image other = Grey(1, 1, 0);
    test::SetAffine(other.GetTransform2D(), 5, 0, 1, 0, -5, 2);
    other.SetNotes("to");
    CImageDoc& to = NewDoc(other);
    test::RecordingView view(to);
    EXPECT_TRUE(to.CanPaste());
    // PastePreset proposes exactly the parts that were copied.
    EXPECT_EQ(to.PastePreset(), pixels);
    ASSERT_TRUE(to.Paste(pixels));
    EXPECT_EQ(to.GetImage().GetSize(), (GridSize{3, 2}));
    EXPECT_EQ(Greys(to.GetImage()), Greys(picture));
    EXPECT_EQ(to.GetImage().Transform(), other.Transform());
    EXPECT_EQ(to.GetImage().GetNotes(), "to");
    EXPECT_EQ(view.hints, std::vector<int>{kHintCoordinateSystem});
}

// Copying every part puts text with no "Surface_Height" part, CSV and a bitmap on the clipboard.
// Pasting notes alone changes only the notes and sends kHintNotes. Pasting the coordinate system
// with fiducials takes the transform and fiducial groups but keeps the pixels, and sends
// kHintCoordinateSystem.
TEST_F(ImageDocTest, CoordinateDataPastesWithoutHeightsAndNotesAloneGiveHint0) {
    Image picture = Grey(2, 2, 7);
    picture.SetNotes("n");
    test::SetAffine(picture.GetTransform2D(), 2, 0, 0, 0, -2, 0);
    picture.GetFiducialGroups().push_back({{1.5, 0.5}});
    picture.GetFiducialLabels().push_back({"g", false});
    CImageDoc& from = NewDoc(picture);
    ASSERT_TRUE(from.CopyToClipboard(ClipboardParts::All()));
    std::string text;
    ASSERT_TRUE(f.clipboard.GetData(kClipboardText, text));
    EXPECT_EQ(text.find("Surface_Height"), std::string::npos);
    EXPECT_TRUE(f.clipboard.HasFormat(kClipboardCsv));
    EXPECT_TRUE(f.clipboard.HasFormat(kClipboardBitmap));

    const Image blank = Grey(1, 1, 0);
    CImageDoc& to = NewDoc(blank);
    test::RecordingView view(to);
    EXPECT_EQ(to.PastePreset(), ClipboardParts::All());
    ClipboardParts notes;
    notes.notes = true;
    ASSERT_TRUE(to.Paste(notes));
    EXPECT_EQ(to.GetImage().GetNotes(), "n");
    EXPECT_EQ(to.GetImage().GetSize(), blank.GetSize());

    ClipboardParts system;
    system.coordinateSystem = system.fiducials = true;
    ASSERT_TRUE(to.Paste(system));
    EXPECT_EQ(to.GetImage().Transform(), picture.Transform());
    EXPECT_EQ(to.GetImage().FiducialGroups(), picture.FiducialGroups());
    EXPECT_EQ(Greys(to.GetImage()), Greys(blank));
    EXPECT_EQ(view.hints, (std::vector<int>{kHintNotes, kHintCoordinateSystem}));

    // A damaged bitmap pastes nothing.
    f.clipboard.SetData({{kClipboardBitmap, "not a bitmap"}});
    const Image before = to.GetImage();
    // Even with every part requested, Paste returns false and the image matches its earlier state
    // in every compared part.
    EXPECT_FALSE(to.Paste(ClipboardParts::All()));
    ExpectSameImage(to.GetImage(), before);
}

}  // namespace
}  // namespace orvane
