// What the surface and image documents share: undo and redo with the modified flag, the
// coordinate-system commands, and saving with the adaptation to what a format keeps.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/ImageDoc.h"
#include "app/SurfaceDoc.h"
#include "app/UndoHistory.h"
#include "operations/OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::AppFixture;
using test::X;

using test::ExpectSameSurface;

class DataDocTest : public ::testing::Test {
protected:
    CSurfaceDoc& NewSurfaceDoc(Surface surface) {
        auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.NewDocument(DocumentKind::Surface));
        doc->GetSurface() = std::move(surface);
        return *doc;
    }
    static Surface Sample() {
        Surface s = test::MakeSurface({{1, 2, X}, {4, 5, 6}});
        s.SetNotes("measured");
        s.GetFiducialGroups().push_back({{1.5, 0.5}});
        s.GetFiducialLabels().push_back({"g", false});
        return s;
    }

    AppFixture f;
    test::TempDir dir;
};

TEST_F(DataDocTest, UndoGoesBackOneLevelAndRedoReappliesTheChange) {
    CSurfaceDoc& doc = NewSurfaceDoc(Sample());
    test::RecordingView keeper(doc);
    test::RecordingView plain(doc, false);
    const Surface before = doc.GetSurface();
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());

    ASSERT_TRUE(doc.ScaleHeights(2.0));
    const Surface after = doc.GetSurface();
    EXPECT_EQ(test::Values(after), (std::vector<double>{2, 4, X, 8, 10, 12}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "Surface1*");
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());

    doc.Undo();
    ExpectSameSurface(doc.GetSurface(), before);
    EXPECT_FALSE(doc.IsModified());  // the first change since the state on disk was undone
    EXPECT_EQ(doc.GetTitle(), "Surface1");
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.CanRedo());

    doc.Undo();  // one level only: nothing left to undo
    ExpectSameSurface(doc.GetSurface(), before);

    doc.Redo();
    ExpectSameSurface(doc.GetSurface(), after);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());

    // Each step told every view once; a view without its own state was refreshed instead.
    using N = ViewStateNotice;
    EXPECT_EQ(keeper.notices, (std::vector<N>{N::Snapshot, N::Undo, N::Redo}));
    EXPECT_EQ(keeper.hints, (std::vector<int>{kHintHeights}));
    EXPECT_EQ(plain.hints, (std::vector<int>{kHintHeights, kHintEverything, kHintEverything}));

    // After a Redo the undo copy is the state on disk again: undoing is clean.
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DataDocTest, AfterASaveUndoNeverMarksTheDocumentUnmodified) {
    // One level, as undo always kept: the change after a Save drops the saved level.
    f.settings.SetInt(kUndoSection, kUndoLevelsKey, 1);
    CSurfaceDoc& doc = NewSurfaceDoc(Sample());
    const std::string path = dir.File("a.srf");

    // A change, Save, another change, Undo: the document differs from its file.
    doc.ScaleHeights(2.0);
    ASSERT_TRUE(doc.DoSave(path));
    EXPECT_FALSE(doc.IsModified());
    doc.ScaleHeights(3.0);
    doc.Undo();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "a.srf*");

    // A change, Save, Undo: likewise.
    ASSERT_TRUE(doc.DoSave(path));
    doc.ScaleHeights(5.0);
    ASSERT_TRUE(doc.DoSave(path));
    doc.Undo();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(test::Values(doc.GetSurface()), (std::vector<double>{2, 4, X, 8, 10, 12}));
}

// --- Undo over several levels ---

// Steps: c a change (the height times the next prime, so that the height names its level),
// u Undo, r Redo, s Save. Depth 1 keeps exactly the one-level rule undo always had.
TEST_F(DataDocTest, UndoLevelsFollowTheDepthTheMemoryAndTheStateOnDisk) {
    struct Case {
        int depth;
        double memoryLevels;  // the memory limit in levels of this surface; 0: the machine's
        const char* steps;
        double height;  // after the steps
        bool modified;
        size_t undoLevels, redoLevels;
    } cases[] = {
        // One level.
        {1, 0, "ccuu", 2, true, 0, 1},  // only the last change is undone
        {1, 0, "ccurr", 6, true, 1, 0},
        {1, 0, "cscu", 2, true, 0, 1},     // the saved level went with the second change
        {1, 0, "scu", 1, false, 0, 1},     // saved with nothing to undo, then one change
        {1, 0, "ccusru", 2, false, 0, 1},  // saved after an Undo, Redo away and back
        {1, 0, "cccuu", 6, true, 0, 1},
        // Several levels.
        {8, 0, "ccuu", 1, false, 0, 2},   // back at the state opened
        {2, 0, "cccuuu", 2, true, 0, 2},  // the state opened dropped off the bottom
        {8, 0, "cccuuurrr", 30, true, 3, 0},
        {8, 0, "cccuurc", 42, true, 3, 0},  // a change drops what was left to redo
        {8, 0, "cscu", 2, false, 1, 1},     // undone back to the state saved
        {8, 0, "cscur", 6, true, 2, 0},     // and redone away from it
        {8, 0, "csu", 1, true, 0, 1},
        {8, 0, "csur", 2, true, 1, 0},     // a redo level carries no save marker
        {8, 0, "ccusru", 2, false, 1, 1},  // saved after an Undo, Redo away and back
        {2, 0, "csccuu", 2, true, 0, 2},   // the saved level dropped: modified until saved
        {3, 0, "csccuu", 2, false, 1, 2},
        {2, 0, "csccuus", 2, false, 0, 2},  // saved again
        // Memory: a limit of two levels' bytes, then one below a single level's.
        {8, 2, "cccuuu", 2, true, 0, 2},
        {8, 2, "ccuu", 1, false, 0, 2},
        {8, 0.5, "ccuu", 2, true, 0, 1},  // the newest level is always kept
    };
    const double primes[] = {2, 3, 5, 7, 11, 13, 17};
    const size_t levelBytes = 4 * sizeof(double);  // a 2 × 2 surface
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "depth " << c.depth << ", memory " << c.memoryLevels << ", " << c.steps);
        f.settings.SetInt(kUndoSection, kUndoLevelsKey, c.depth);
        ScopedUndoMemoryLimit limit(static_cast<size_t>(c.memoryLevels * levelBytes));
        CSurfaceDoc& doc = NewSurfaceDoc(test::MakeSurface({{1, 1}, {1, 1}}));
        const std::string path = dir.File("levels" + std::to_string(++index) + ".srf");
        int changes = 0;
        for (const char* step = c.steps; *step; ++step) {
            switch (*step) {
                case 'c':
                    ASSERT_TRUE(doc.ScaleHeights(primes[changes++]));
                    break;
                case 'u':
                    doc.Undo();
                    break;
                case 'r':
                    doc.Redo();
                    break;
                case 's':
                    ASSERT_TRUE(doc.DoSave(path));
                    break;
            }
        }
        EXPECT_EQ(doc.GetSurface().Get(1, 1), c.height);
        EXPECT_EQ(doc.IsModified(), c.modified);
        EXPECT_EQ(doc.GetTitle(), doc.PlainTitle() + (c.modified ? "*" : ""));
        EXPECT_EQ(doc.UndoCount(), c.undoLevels);
        EXPECT_EQ(doc.RedoCount(), c.redoLevels);
        EXPECT_EQ(doc.CanUndo(), c.undoLevels > 0);
        EXPECT_EQ(doc.CanRedo(), c.redoLevels > 0);
    }
}

TEST_F(DataDocTest, ADepthOutsideItsRangeFallsBackToTheDefault) {
    struct Case {
        int setting;  // INT_MIN: none stored
        int depth;
    } cases[] = {{INT_MIN, 8}, {0, 8}, {-2, 8}, {101, 8}, {1, 1}, {12, 12}, {100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        if (c.setting == INT_MIN)
            f.settings.Remove(kUndoSection, kUndoLevelsKey);
        else
            f.settings.SetInt(kUndoSection, kUndoLevelsKey, c.setting);
        EXPECT_EQ(UndoDepth(), c.depth);
    }
    // A document then keeps the default number of levels.
    f.settings.SetInt(kUndoSection, kUndoLevelsKey, 0);
    CSurfaceDoc& doc = NewSurfaceDoc(Sample());
    for (int i = 0; i < 10; ++i) doc.ReplaceNotes("notes " + std::to_string(i));
    EXPECT_EQ(doc.UndoCount(), 8u);
    while (doc.CanUndo()) doc.Undo();
    EXPECT_EQ(doc.GetSurface().GetNotes(), "notes 1");
}

// An image's level is measured by its bitmap: an 8-bit 5 × 2 image holds rows of 8 bytes.
TEST_F(DataDocTest, AnImagesLevelsAreMeasuredByTheirBitmap) {
    f.settings.SetInt(kUndoSection, kUndoLevelsKey, 8);
    ScopedUndoMemoryLimit limit(2 * 16);
    auto* doc = dynamic_cast<CImageDoc*>(f.app.NewDocument(DocumentKind::Image));
    doc->GetImage() = test::MakeGreyImage(5, 2, [](int r, int c) { return r + c; });
    for (int i = 0; i < 4; ++i) doc->ReplaceNotes("notes " + std::to_string(i));
    EXPECT_EQ(doc->UndoCount(), 2u);
    doc->Undo();
    doc->Undo();
    EXPECT_EQ(doc->GetImage().GetNotes(), "notes 1");
    EXPECT_TRUE(doc->IsModified());
}

// The coordinate-system commands of both documents on T = (2, 0, 5, 0, −2, 7), grid 100 × 200;
// expected coefficients worked out by hand from each command's arithmetic.
struct TransformCase {
    const char* name;
    std::function<void(CCoordinateDataDoc&)> command;
    std::array<double, 6> expected;
};

TEST_F(DataDocTest, CoordinateSystemCommandsMoveTheTransformUnderUndoWithHint1) {
    const TransformCase cases[] = {
        {"to data center", [](auto& d) { d.OriginToDataCenter(); }, {2, 0, -200, 0, -2, 100}},
        {"to corner", [](auto& d) { d.OriginToCorner(); }, {2, 0, 0, 0, -2, 0}},
        {"translate", [](auto& d) { d.TranslateOrigin(30, -20); }, {2, 0, 2, 0, -2, 9}},
        // The fiducial at pixel (3.5, 4.5) lies at (12, −2), shown as (120, −20).
        {"translate to fiducial",
         [](auto& d) {
             const XYPoint p = d.InterpretedFiducial(0, 1);
             d.TranslateOrigin(p.x, p.y);
         },
         {2, 0, -7, 0, -2, 9}},
        {"90 cw", [](auto& d) { d.Rotate90Clockwise(); }, {0, 2, -7, 2, 0, 5}},
        {"90 ccw", [](auto& d) { d.Rotate90CounterClockwise(); }, {0, -2, 7, -2, 0, -5}},
        {"180", [](auto& d) { d.Rotate180(); }, {-2, 0, -5, 0, 2, -7}},
        {"rotate 90", [](auto& d) { d.RotateByDegrees(90); }, {0, -2, 7, -2, 0, -5}},
        {"pixel size", [](auto& d) { d.ScalePixelSize(3, 0.5); }, {6, 0, 15, 0, -1, 21}},
        {"centroid (left half valid)",
         [](auto& d) { dynamic_cast<CSurfaceDoc&>(d).OriginToCentroid(); },
         {2, 0, -100, 0, -2, 100}},
        {"scale x 2, y 4",
         [](auto& d) { dynamic_cast<CSurfaceDoc&>(d).ScaleAxes(1, 2, 4); },
         {1, 0, 2.5, 0, -0.5, 1.75}},
        {"image scale x 2, y 4",
         [](auto& d) { dynamic_cast<CImageDoc&>(d).ScaleAxes(2, 4); },
         {1, 0, 2.5, 0, -0.5, 1.75}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCoordinateDataDoc* doc = nullptr;
        if (std::string(c.name).starts_with("image")) {
            auto* image = dynamic_cast<CImageDoc*>(f.app.NewDocument(DocumentKind::Image));
            image->GetImage() = test::MakeGreyImage(200, 100, [](int, int) { return 7; });
            doc = image;
        } else {
            // Valid pixels only in the left half, so the centroid is not the data centre.
            doc = &NewSurfaceDoc(
                test::MakeSurface(100, 200, [](int, int col) { return col < 100 ? 1.0 : X; }));
        }
        doc->Data().GetFiducialGroups().push_back({{0, 0}, {3.5, 4.5}});
        doc->Data().GetFiducialLabels().push_back({"g", false});
        Transform2D& t = doc->Data().GetTransform2D();
        test::SetAffine(t, 2, 0, 5, 0, -2, 7);
        t.xScale = t.yScale = 10;
        test::RecordingView view(*doc);

        c.command(*doc);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(t.a[i], c.expected[i], 1e-12) << "a[" << i << "]";
        const XYPoint back = t.ToPixel(t.ToIntrinsic({3, 4}));
        EXPECT_NEAR(back.x, 3, 1e-12);
        EXPECT_NEAR(back.y, 4, 1e-12);
        EXPECT_EQ(view.hints, std::vector<int>{kHintCoordinateSystem});
        EXPECT_TRUE(doc->IsModified());
        doc->Undo();
        EXPECT_EQ(t.a, (std::array<double, 6>{2, 0, 5, 0, -2, 7}));
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(DataDocTest, PixelSizeFactorsOfOneOrZeroChangeNothing) {
    CSurfaceDoc& doc = NewSurfaceDoc(Sample());
    EXPECT_FALSE(doc.ScalePixelSize(1, 1));
    EXPECT_FALSE(doc.ScalePixelSize(0, 2));
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DataDocTest, NotesFiducialsAndCoordinateDataAreReplacedFromTheDialogsCopies) {
    CSurfaceDoc& doc = NewSurfaceDoc(Sample());
    test::RecordingView view(doc);
    doc.ReplaceNotes("new notes");
    EXPECT_EQ(doc.GetSurface().GetNotes(), "new notes");

    CCoordinateData edited;
    edited.GetFiducialGroups().push_back({{0.5, 0.5}, {2.5, 1.5}});
    edited.GetFiducialLabels().push_back({"edited", true});
    test::SetAffine(edited.GetTransform2D(), 3, 0, 1, 0, 3, 2);
    doc.ReplaceFiducials(edited);
    EXPECT_EQ(doc.GetSurface().FiducialGroups(), edited.FiducialGroups());
    EXPECT_EQ(doc.GetSurface().FiducialLabels(), edited.FiducialLabels());
    EXPECT_EQ(doc.GetSurface().Transform(), Transform2D());  // fiducials only

    doc.ReplaceCoordinateData(edited);
    EXPECT_EQ(doc.GetSurface().Transform(), edited.Transform());
    EXPECT_EQ(doc.GetSurface().GetNotes(), "new notes");  // notes stay
    EXPECT_EQ(view.hints, (std::vector<int>{kHintNotes, kHintNotes, kHintCoordinateSystem}));
}

TEST_F(DataDocTest, MatchFileTakesTheFilesTransformOrChangesNothing) {
    Surface other = test::MakeSurface({{1}});
    test::SetAffine(other.GetTransform2D(), 0.5, 0, -3, 0, -0.5, 4);
    other.GetTransform2D().intrinsicUnits = "mm";
    ASSERT_TRUE(test::WriteDataFile(dir.File("other.srf"), other));
    test::WriteFileBytes(dir.File("empty.srf"), "");

    CSurfaceDoc& doc = NewSurfaceDoc(Sample());
    EXPECT_FALSE(doc.MatchFile(dir.File("x.abc")));
    EXPECT_FALSE(doc.MatchFile(dir.File("empty.srf")));
    EXPECT_EQ(f.messages.Messages(),
              (std::vector<std::string>{"abc is not a valid surface or image file extension.",
                                        "File is empty."}));
    EXPECT_FALSE(doc.CanUndo());
    ExpectSameSurface(doc.GetSurface(), Sample());

    test::RecordingView view(doc);
    ASSERT_TRUE(doc.MatchFile(dir.File("other.srf")));
    EXPECT_EQ(doc.GetSurface().Transform().a, other.Transform().a);
    EXPECT_EQ(doc.GetSurface().Transform().intrinsicUnits, "mm");
    EXPECT_EQ(view.hints, std::vector<int>{kHintCoordinateSystem});
    EXPECT_TRUE(doc.CanUndo());
}

TEST_F(DataDocTest, PixelInfoAndPanesShowSizeWithUnits) {
    CSurfaceDoc& doc = NewSurfaceDoc(test::MakeSurface({{0, 2}}));
    Transform2D& t = doc.GetSurface().GetTransform2D();
    test::SetAffine(t, 0.002, 0, 0, 0, -0.001, 0);
    t.intrinsicUnits = "mm";
    t.xScale = t.yScale = 1000;
    t.xUnits = t.yUnits = "micron";
    Transform1D& h = doc.GetSurface().GetTransform1D();
    h.intrinsicScale = 2;
    h.interpretScale = 1000;
    h.interpUnits = "nm";

    const PixelInfo info = doc.GetPixelInfo();
    EXPECT_EQ(info.rows, "1");
    EXPECT_EQ(info.columns, "2");
    EXPECT_EQ(info.pixelWidth, "2 micron");
    EXPECT_EQ(info.pixelHeight, "1 micron");
    EXPECT_EQ(info.aspect, "2");
    EXPECT_EQ(doc.PixelPaneText(), "1 H X 2 W");
    EXPECT_EQ(doc.PixelPaneTooltip(),
              "Pixel Size:\n\rWidth: 2 micron\n\rHeight: 1 micron\n\rAspect: 2");
    // Heights 0 and 2 stored, ÷ 2 × 1000: P-V 1000, RMS 500.
    EXPECT_EQ(doc.RmsPaneText(), "RMS: 500 nm");
    EXPECT_EQ(doc.RmsPaneTooltip(), "2 valid pixels\nP-V: 1e+03 nm\nRMS: 500 nm");

    auto* image = dynamic_cast<CImageDoc*>(f.app.NewDocument(DocumentKind::Image));
    image->GetImage() = test::MakeGreyImage(2, 1, [](int, int) { return 0; });
    image->GetImage().GetTransform2D() = t;
    EXPECT_EQ(image->PixelPaneTooltip(),
              "Pixel Size:\nWidth: 2 micron\nHeight: 1 micron\nAspect: 2");
}

// --- Saving with the adaptation to the format ---

TEST_F(DataDocTest, SavingARotatedSurfaceAsZygoWithNoKeepsHeightsAndTheAdaptedData) {
    Surface rotated = Sample();
    test::SetAffine(rotated.GetTransform2D(), 0, -1, 0, 1, 0, 0);
    CSurfaceDoc& doc = NewSurfaceDoc(rotated);
    doc.SetModifiedFlag(true);
    test::RecordingView view(doc);
    const std::string path = dir.File("z.dat");

    // "Resample?" Cancel: nothing saved, nothing changed.
    f.messages.Script({Answer::Cancel});
    EXPECT_FALSE(doc.DoSave(path));
    ASSERT_EQ(f.messages.Questions().size(), 1u);
    EXPECT_TRUE(f.messages.Questions()[0].starts_with(
        "Warning: The ZYGO File format does not support a general coordinate system."));
    ExpectSameSurface(doc.GetSurface(), rotated);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(std::filesystem::exists(path));

    // No, then no header template: saved with the coordinate system dropped.
    f.messages.Script({Answer::No, Answer::No});
    ASSERT_TRUE(doc.DoSave(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    const Surface& saved = doc.GetSurface();
    EXPECT_EQ(test::Values(saved), test::Values(rotated));
    EXPECT_FALSE(saved.Transform().IsRotated());
    EXPECT_EQ(saved.Transform().a, (std::array<double, 6>{1, 0, 0, 0, -1, 0}));
    EXPECT_EQ(saved.HeightUnits().intrinsicUnits, "mm");
    EXPECT_EQ(saved.HeightUnits().interpUnits, "micron");
    // ZYGO files keep notes; the writer puts its header in front of them.
    EXPECT_NE(saved.GetNotes().find("measured"), std::string::npos);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "z.dat");
    EXPECT_EQ(view.hints, std::vector<int>{kHintEverything});
}

TEST_F(DataDocTest, AnsweringYesResamplesToSquarePixelsAndCancellingTheDialogCancelsTheSave) {
    Surface wide = test::MakeSurface(2, 2, [](int r, int c) { return r * 2 + c; });
    test::SetAffine(wide.GetTransform2D(), 2, 0, 0, 0, 1, 0);  // pixels twice as wide as high
    CSurfaceDoc& doc = NewSurfaceDoc(wide);
    const std::string path = dir.File("w.dat");

    f.dialogs.resample = [](ResampleRequest&) { return false; };
    f.messages.Script({Answer::Yes});
    EXPECT_FALSE(doc.DoSave(path));
    ASSERT_EQ(f.dialogs.resampleRequests.size(), 1u);
    EXPECT_TRUE(f.dialogs.resampleRequests[0].squarePixels);
    EXPECT_EQ(f.dialogs.resampleRequests[0].columns, 4);  // ⌈(4 / 2) · 2⌉
    ExpectSameSurface(doc.GetSurface(), wide);

    f.dialogs.resample = nullptr;  // the preset: 2 rows × 4 columns
    f.messages.Script({Answer::Yes, Answer::No});
    ASSERT_TRUE(doc.DoSave(path));
    EXPECT_EQ(doc.GetSurface().GetSize(), (GridSize{4, 2}));
    // Row 0 of the new grid is the top (largest y), which is old row 1 under this transform.
    EXPECT_EQ(test::Values(doc.GetSurface()), (std::vector<double>{2, 2, 3, 3, 0, 0, 1, 1}));
}

// Cancelling the Resample dialog cancels the save quietly; a resampling that cannot be done
// (here no rows) ends it with the save's message. Either way nothing is written or changed.
TEST_F(DataDocTest, AResamplingThatFailsEndsTheSaveWithAMessage) {
    Surface wide = test::MakeSurface(2, 2, [](int r, int c) { return r * 2 + c; });
    test::SetAffine(wide.GetTransform2D(), 2, 0, 0, 0, 1, 0);
    CSurfaceDoc& doc = NewSurfaceDoc(wide);
    doc.SetModifiedFlag(true);
    const std::string path = dir.File("w.dat");
    struct Case {
        std::function<bool(ResampleRequest&)> dialog;
        std::vector<std::string> messages;
    } cases[] = {
        {[](ResampleRequest&) { return false; }, {}},
        {[](ResampleRequest& r) {
             r.rows = 0;
             return true;
         },
         {"Can't save " + path}},
    };
    for (const Case& c : cases) {
        f.messages.Clear();
        f.dialogs.resample = c.dialog;
        f.messages.Script({Answer::Yes});
        EXPECT_FALSE(doc.DoSave(path));
        EXPECT_EQ(f.messages.Messages(), c.messages);
        ExpectSameSurface(doc.GetSurface(), wide);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(DataDocTest, AFailedWriteRestoresTheDataAndKeepsTheDocumentModified) {
    Surface rotated = Sample();
    test::SetAffine(rotated.GetTransform2D(), 0, -1, 0, 1, 0, 0);
    CSurfaceDoc& doc = NewSurfaceDoc(rotated);
    doc.ScaleHeights(1.0);
    const std::string path = dir.File("missing-folder/z.dat");
    f.messages.Script({Answer::No, Answer::No});
    f.messages.SetFallback(Answer::Ok);
    EXPECT_FALSE(doc.DoSave(path));
    ExpectSameSurface(doc.GetSurface(), rotated);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().empty());
}

TEST_F(DataDocTest, SavingAnImageAsBmpAsksOnlyForAGeneralSystemAndDropsNotesAndFiducials) {
    auto* doc = dynamic_cast<CImageDoc*>(f.app.NewDocument(DocumentKind::Image));
    Image& image = doc->GetImage();
    image = test::MakeGreyImage(3, 2, [](int r, int c) { return r * 40 + c; });
    image.SetNotes("frame");
    image.GetFiducialGroups().push_back({{1, 1}});
    image.GetFiducialLabels().push_back({"g", false});
    test::SetAffine(image.GetTransform2D(), 1, 0, 0, 0, -1, 0);  // plain: no question

    ASSERT_TRUE(doc->DoSave(dir.File("a.bmp")));
    EXPECT_TRUE(f.messages.Questions().empty());
    EXPECT_EQ(image.GetNotes(), "");
    EXPECT_TRUE(image.FiducialGroups().empty());
    EXPECT_TRUE(image.FiducialLabels().empty());
    EXPECT_EQ(image.HeightUnits(), Transform1D());
    EXPECT_EQ(image.Transform().xUnits, "pixels");
    EXPECT_EQ(image.Transform().a, (std::array<double, 6>{1, 0, 0, 0, -1, 0}));

    image.GetTransform2D().Rotate(0.5);
    f.messages.Script({Answer::No});
    ASSERT_TRUE(doc->DoSave(dir.File("b.bmp")));
    ASSERT_EQ(f.messages.Questions().size(), 1u);
    EXPECT_EQ(f.messages.Questions()[0],
              "Warning: The BMP Image File format does not support a general coordinate system. "
              "The current coordinate system will not be saved. Do you want to resample the data "
              "to square pixels before storing?\nFiducials will also be removed.\nNotes will "
              "also be removed.");
}

}  // namespace
}  // namespace orvane
