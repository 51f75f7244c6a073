// The surface document's commands: heights and grid, other surface files, stitching, Zernike
// commands, the clipboard and the views.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/SurfaceDoc.h"
#include "app/UndoHistory.h"
#include "core/CoordinateDataXml.h"
#include "operations/OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::X;

using test::ExpectSameSurface;

// The fixture f supplies the application with fakes for frames, dialogs, messages, clipboard and
// settings. dir is a temporary folder for surface files.
class SurfaceDocTest : public ::testing::Test {
protected:
    // Assigns the surface directly rather than through a command. The tests therefore expect the
    // new document to start unmodified and with nothing to undo, which ExpectUntouched relies on.
    CSurfaceDoc& NewDoc(Surface surface) {
        auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.NewDocument(DocumentKind::Surface));
        doc->GetSurface() = std::move(surface);
        return *doc;
    }
    // A command that did nothing: same data, no undo, unmodified, no view told.
    void ExpectUntouched(CSurfaceDoc& doc, const Surface& before, const test::RecordingView& v) {
        ExpectSameSurface(doc.GetSurface(), before);
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(v.hints.empty());
        EXPECT_TRUE(v.notices.empty());
    }
    // Fails the test if the file cannot be written. Returns the path so that file-based commands
    // can read it back.
    std::string Write(const std::string& name, Surface surface) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(test::WriteDataFile(path, surface));
        return path;
    }

    test::AppFixture f;
    test::TempDir dir;
};

// Each of the six kinds must add one frame entry pairing this document with that kind. None of
// them marks the document modified or adds an undo level.
TEST_F(SurfaceDocTest, ViewCommandsOpenTheirViewAndChangeNothing) {
    CSurfaceDoc& doc = NewDoc(test::MakeSurface({{1}}));
    const ViewKind cases[] = {ViewKind::ZernikeFit,        ViewKind::HeightStatistics,
                              ViewKind::StructureFunction, ViewKind::AverageProfiles,
                              ViewKind::Fringes,           ViewKind::Surface3D};
    for (ViewKind kind : cases) {
        doc.OpenView(kind);
        ASSERT_FALSE(f.frames.views.empty());
        EXPECT_EQ(f.frames.views.back().first, &doc);
        EXPECT_EQ(f.frames.views.back().second, kind);
    }
    EXPECT_EQ(f.frames.views.size(), 6u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(SurfaceDocTest, ScaleAppliesOnlyTheFactorsThatChangeSomethingWithTheirHint) {
    struct Case {
        double z, x, y;
        int hint;  // −1: nothing applied
        double a0, intrinsicScale;
    } cases[] = {
        {1, 1, 1, -1, 1, 1},
        {0, 0, 3, -1, 1, 1},
        {0, 2, 0, -1, 1, 1},
        {2, 1, 1, kHintHeights, 1, 2},  // displayed heights halve
        {1, 2, 2, kHintCoordinateSystem, 0.5, 1},
        {2, 2, 2, kHintEverything, 0.5, 2},
        {0, 4, 4, kHintCoordinateSystem, 0.25, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z << " " << c.x << " " << c.y);
        CSurfaceDoc& doc = NewDoc(test::MakeSurface({{1, 2}}));
        test::RecordingView view(doc);
        // The result is true exactly when some factor applied, and only then is an undo level
        // added.
        EXPECT_EQ(doc.ScaleAxes(c.z, c.x, c.y), c.hint >= 0);
        EXPECT_EQ(doc.CanUndo(), c.hint >= 0);
        EXPECT_EQ(view.hints, c.hint >= 0 ? std::vector<int>{c.hint} : std::vector<int>{});
        EXPECT_EQ(doc.GetSurface().Transform().a[0], c.a0);
        EXPECT_EQ(doc.GetSurface().HeightUnits().intrinsicScale, c.intrinsicScale);
        // In every case the stored heights stay {1, 2}; only the transforms change.
        EXPECT_EQ(test::Values(doc.GetSurface()), (std::vector<double>{1, 2}));
    }
}

TEST_F(SurfaceDocTest, UnitsAreReplacedOnlyWhenTheSheetChangedThem) {
    CSurfaceDoc& doc = NewDoc(test::MakeSurface({{1, 2}}));
    test::RecordingView view(doc);
    // Handing the document its own units back is no change, so the call returns false and adds no
    // undo level.
    EXPECT_FALSE(doc.ReplaceUnits(doc.GetSurface().Transform(), doc.GetSurface().HeightUnits()));
    EXPECT_FALSE(doc.CanUndo());

    Transform2D lateral;
    lateral.a = {0.01, 0, 0, 0, -0.01, 0};  // the sheet's copy; its inverse is not yet updated
    lateral.intrinsicUnits = "mm";
    Transform1D heights;
    heights.SetIntrinsic(1e6, "mm");
    ASSERT_TRUE(doc.ReplaceUnits(lateral, heights));
    EXPECT_EQ(doc.GetSurface().Transform().a, lateral.a);
    // With a[4] = −0.01, the y value −0.02 maps to row 2. This holds only if the inverse is
    // rebuilt from the new coefficients.
    EXPECT_NEAR(doc.GetSurface().Transform().ToPixel({0.01, -0.02}).y, 2, 1e-12);
    EXPECT_EQ(doc.GetSurface().HeightUnits(), heights);
    EXPECT_EQ(view.hints, std::vector<int>{kHintEverything});
}

TEST_F(SurfaceDocTest, HeightScalingMultipliesValidHeightsAndRefusesANonNumber) {
    CSurfaceDoc& doc = NewDoc(test::MakeSurface({{1, X, -2}}));
    test::RecordingView view(doc);
    const Surface before = doc.GetSurface();
    // A NaN factor is refused before anything changes.
    EXPECT_FALSE(doc.ScaleHeights(std::nan("")));
    ExpectUntouched(doc, before, view);

    ASSERT_TRUE(doc.ScaleHeights(0));  // valid pixels become 0 and stay valid
    EXPECT_EQ(test::Values(doc.GetSurface()), (std::vector<double>{0, X, 0}));
    // A count of 2 shows that the zeroed pixels stay valid and the X pixel stays invalid.
    EXPECT_EQ(doc.GetSurface().GetStats().count, 2);
    EXPECT_EQ(view.hints, std::vector<int>{kHintHeights});
}

// The valid block covers rows 3..7 and columns 10..19, so the crop keeps 10 columns and 5 rows.
// Get(0, 0) = 310 is old (3, 10) and Get(4, 9) = 719 is old (7, 19).
TEST_F(SurfaceDocTest, CropToValidDataKeepsIntrinsicPositionsAndFiducials) {
    Surface s = test::MakeSurface(10, 25, [](int r, int c) {
        return r >= 3 && r <= 7 && c >= 10 && c <= 19 ? r * 100.0 + c : X;
    });
    test::SetAffine(s.GetTransform2D(), 0.5, 0, 1, 0, -0.5, 2);
    s.GetFiducialGroups().push_back({{12.5, 4.5}});
    s.GetFiducialLabels().push_back({"f", false});
    CSurfaceDoc& doc = NewDoc(s);
    test::RecordingView view(doc);

    ASSERT_TRUE(doc.CropToValidData());
    const Surface& cropped = doc.GetSurface();
    EXPECT_EQ(cropped.GetSize(), (GridSize{10, 5}));
    EXPECT_EQ(cropped.Get(0, 0), 310);
    EXPECT_EQ(cropped.Get(4, 9), 719);
    // The centre of old column 10, row 3 becomes the centre of new pixel (0, 0). Its intrinsic
    // position must not move.
    const XYPoint oldCorner = s.Transform().ToIntrinsic({10.5, 3.5});
    const XYPoint newCorner = cropped.Transform().ToIntrinsic({0.5, 0.5});
    EXPECT_NEAR(newCorner.x, oldCorner.x, 1e-12);
    EXPECT_NEAR(newCorner.y, oldCorner.y, 1e-12);
    // The fiducial at (12.5, 4.5) moves by 10 columns and 3 rows to (2.5, 1.5).
    EXPECT_EQ(cropped.FiducialGroups()[0][0], (XYPoint{2.5, 1.5}));
    EXPECT_EQ(view.hints, std::vector<int>{kHintCoordinateSystem});

    // Without any valid pixel there is nothing to crop to.
    CSurfaceDoc& empty = NewDoc(test::MakeSurface({{X, X}}));
    test::RecordingView emptyView(empty);
    // With no valid pixel the call returns false and leaves the surface, undo and modified flag as
    // they were.
    EXPECT_FALSE(empty.CropToValidData());
    ExpectUntouched(empty, test::MakeSurface({{X, X}}), emptyView);
}

TEST_F(SurfaceDocTest, CroppingDataThatAlreadyFillsItsGridChangesNothing) {
    // Valid pixels at every edge leave nothing to crop, invalid pixels inside or not.
    const Surface cases[] = {
        test::MakeSurface({{1, 2}, {3, 4}}),
        test::MakeSurface({{1, X, 2}, {X, X, X}, {3, X, 4}}),
        test::MakeSurface({{X, 1, X}, {2, X, 3}, {X, 4, X}}),
    };
    for (const Surface& full : cases) {
        SCOPED_TRACE(full.Cols());
        CSurfaceDoc& doc = NewDoc(full);
        test::RecordingView view(doc);
        EXPECT_FALSE(doc.CropToValidData());
        ExpectUntouched(doc, full, view);
    }

    // A second crop right after the first: one undo level, and the document keeps its flag.
    CSurfaceDoc& doc = NewDoc(test::MakeSurface({{X, X, X}, {X, 1, 2}, {X, 3, X}}));
    // Rows 1–2 and columns 1–2 hold the valid data, so the first crop gives 2 × 2. The second crop
    // finds nothing more to remove.
    ASSERT_TRUE(doc.CropToValidData());
    const Surface cropped = doc.GetSurface();
    test::RecordingView view(doc);
    EXPECT_FALSE(doc.CropToValidData());
    ExpectSameSurface(doc.GetSurface(), cropped);
    EXPECT_TRUE(doc.IsModified());
    // A crop that changes nothing adds no undo level and does not clear the modified flag.
    EXPECT_EQ(doc.UndoCount(), 1u);
    EXPECT_TRUE(view.hints.empty());
    EXPECT_TRUE(view.notices.empty());
    // Undoing the only command restores the 3 × 3 grid and the unmodified state.
    doc.Undo();
    EXPECT_EQ(doc.GetSurface().GetSize(), (GridSize{3, 3}));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SurfaceDocTest, OutlierErosionUsesTheAbsoluteLimitAndChangesNothingWhenNoneIsRemoved) {
    // Mean 100 and σ ≈ 1: the limits ±3σ lie about zero, so every height goes.
    CSurfaceDoc& doc =
        NewDoc(test::MakeSurface(2, 4, [](int r, int c) { return (r + c) % 2 ? 101.0 : 99.0; }));
    test::RecordingView view(doc);
    // Returns the number of heights removed. Here all 8 go, which leaves no valid pixel.
    EXPECT_EQ(doc.ErodeOutliers(-3), 8);
    EXPECT_EQ(test::Values(doc.GetSurface()), std::vector<double>(8, X));
    EXPECT_EQ(doc.GetSurface().GetStats().count, 0);
    EXPECT_EQ(view.hints, std::vector<int>{kHintHeights});

    const Surface flat = test::MakeSurface({{0, 0, 0}});
    CSurfaceDoc& quiet = NewDoc(flat);
    test::RecordingView quietView(quiet);
    // When nothing is removed the call returns 0 and counts as no command.
    EXPECT_EQ(quiet.ErodeOutliers(3), 0);
    ExpectUntouched(quiet, flat, quietView);
}

TEST_F(SurfaceDocTest, ResamplingFollowsTheAnsweredDialog) {
    // Pixels twice as wide as high, row 0 at the top.
    Surface s = test::MakeSurface(3, 2, [](int r, int c) { return r * 10.0 + c; });
    // Pixels are 2 wide and 1 high, so the grid spans 4 × 3 and aspect = 4 / 3.
    test::SetAffine(s.GetTransform2D(), 2, 0, 0, 0, -1, 0);
    CSurfaceDoc& doc = NewDoc(s);
    test::RecordingView view(doc);

    const ResampleRequest square = doc.ResamplePreset(true);
    EXPECT_EQ(square.currentRows, 3);
    EXPECT_EQ(square.currentColumns, 2);
    EXPECT_EQ(square.rows, 3);
    EXPECT_EQ(square.columns, 4);  // ⌈(4 / 3) · 3⌉
    EXPECT_NEAR(square.aspect, 4.0 / 3.0, 1e-12);
    EXPECT_FALSE(square.bilinear);
    const ResampleRequest arbitrary = doc.ResamplePreset(false);
    EXPECT_FALSE(arbitrary.squarePixels);
    EXPECT_EQ(arbitrary.columns, 2);

    ResampleRequest bad = square;
    // A request with zero rows is refused unchanged.
    bad.rows = 0;
    EXPECT_FALSE(doc.Resample(bad));
    ExpectUntouched(doc, s, view);

    ASSERT_TRUE(doc.Resample(square));
    const Surface& r = doc.GetSurface();
    // The new grid has 4 columns and 3 rows, so each pixel is 4 / 4 = 1 wide and 3 / 3 = 1 high.
    EXPECT_EQ(r.GetSize(), (GridSize{4, 3}));
    EXPECT_NEAR(r.Transform().PixelWidth(), 1, 1e-12);
    EXPECT_NEAR(r.Transform().PixelHeight(), 1, 1e-12);
    // Nearest lookup: new column c lies in old column ⌊(c + 0.5) / 2⌋.
    EXPECT_EQ(test::Values(r), (std::vector<double>{0, 0, 1, 1, 10, 10, 11, 11, 20, 20, 21, 21}));
    EXPECT_EQ(view.hints, std::vector<int>{kHintEverything});
}

// --- Another surface file ---

TEST_F(SurfaceDocTest, CombinationsWithAFileWorkPixelByPixel) {
    // The file holds {2, 2, 2, X} and each document holds {1, 5, X, 3}. An X on either side gives
    // X. Add gives 1 + 2 = 3 and 5 + 2 = 7; Subtract gives −1 and 3; Maximum gives 2 and 5;
    // Minimum gives 1 and 2.
    const std::string other = Write("other.srf", test::MakeSurface({{2, 2, 2, X}}));
    struct Case {
        SurfaceCombination combination;
        std::vector<double> expected;
    } cases[] = {
        {SurfaceCombination::Add, {3, 7, X, X}},
        {SurfaceCombination::Subtract, {-1, 3, X, X}},
        {SurfaceCombination::Maximum, {2, 5, X, X}},
        {SurfaceCombination::Minimum, {1, 2, X, X}},
    };
    for (const Case& c : cases) {
        CSurfaceDoc& doc = NewDoc(test::MakeSurface({{1, 5, X, 3}}));
        test::RecordingView view(doc);
        ASSERT_TRUE(doc.CombineWithFile(c.combination, other));
        EXPECT_EQ(test::Values(doc.GetSurface()), c.expected);
        EXPECT_EQ(view.hints, std::vector<int>{kHintHeights});
        EXPECT_TRUE(doc.CanUndo());
        // Combining leaves the notes as they were.
        EXPECT_EQ(doc.GetSurface().GetNotes(), "");
    }
}

TEST_F(SurfaceDocTest, AFileThatCannotBeUsedChangesNothing) {
    Surface mm = test::MakeSurface({{2}});
    mm.GetTransform2D().intrinsicUnits = "mm";
    // Units of mm differ from the document's own, so both Add and Stitch must refuse this file.
    const std::string inMillimetres = Write("mm.srf", mm);
    test::WriteFileBytes(dir.File("empty.srf"), "");
    const Surface original = test::MakeSurface({{1}});
    CSurfaceDoc& doc = NewDoc(original);
    test::RecordingView view(doc);

    EXPECT_FALSE(doc.CombineWithFile(SurfaceCombination::Add, inMillimetres));
    EXPECT_FALSE(doc.CombineWithFile(SurfaceCombination::Maximum, dir.File("x.bmp")));
    EXPECT_FALSE(doc.Stitch(dir.File("empty.srf")));
    EXPECT_FALSE(doc.Stitch(inMillimetres));
    // One message per refused call, in call order: unit mismatch, bad extension, empty file, unit
    // mismatch.
    EXPECT_EQ(f.messages.Messages(),
              (std::vector<std::string>{"Error: Intrinsic units don't match",
                                        "bmp is not a valid surface file extension",
                                        "File is empty.", "Error: Intrinsic units don't match"}));
    // The aberration sheet comes only after the file was read and its units checked.
    EXPECT_TRUE(f.dialogs.aberrationRequests.empty());
    ExpectUntouched(doc, original, view);
}

TEST_F(SurfaceDocTest, StitchAsksTheSheetPresetFromThisSurfaceAndCorrectsTheSource) {
    // Target 4 × 4 of height 1; the source, 5 higher, overlaps it by two columns and reaches
    // two columns further right.
    Surface target = test::MakeSurface(4, 4, [](int, int) { return 1.0; });
    // xScale and xUnits only change how the preset radius is shown. They do not change the stored
    // pixel positions.
    target.GetTransform2D().xScale = 10;
    target.GetTransform2D().xUnits = "micron";
    target.GetFiducialGroups().push_back({{0.5, 0.5}});
    target.GetFiducialLabels().push_back({"f", false});
    Surface source = test::MakeSurface(4, 4, [](int, int) { return 6.0; });
    // The source origin is shifted by 2 in x, so it covers columns 2..5 and extends the merged
    // grid to 6 columns.
    test::SetAffine(source.GetTransform2D(), 1, 0, 2, 0, 1, 0);
    const std::string path = Write("source.srf", source);

    CSurfaceDoc& doc = NewDoc(target);
    test::RecordingView view(doc);
    // Declining the sheet must abandon the stitch after the preset has been recorded.
    f.dialogs.aberration = [](AberrationRequest&) { return false; };
    EXPECT_FALSE(doc.Stitch(path));
    ExpectUntouched(doc, target, view);
    ASSERT_EQ(f.dialogs.aberrationRequests.size(), 1u);
    const AberrationRequest& preset = f.dialogs.aberrationRequests[0];
    EXPECT_EQ(preset.title, "Adjust Aberration");
    EXPECT_EQ(preset.highestTerm, 2);
    // The farthest valid pixel centre (3.5, 3.5) from the origin, shown × xScale.
    EXPECT_NEAR(preset.radius, std::hypot(3.5, 3.5) * 10, 1e-9);
    EXPECT_EQ(preset.radiusUnits, "micron");
    EXPECT_EQ(preset.sampleTarget, 1000);

    f.dialogs.aberration = [](AberrationRequest& r) {
        r.terms = {0};  // piston: the source's extra 5 is removed
        return true;
    };
    ASSERT_TRUE(doc.Stitch(path));
    const Surface& stitched = doc.GetSurface();
    // The merged grid has 6 columns and 4 rows. Once piston is removed, every height is expected
    // to be 1.
    EXPECT_EQ(stitched.GetSize(), (GridSize{6, 4}));
    for (double v : test::Values(stitched)) EXPECT_NEAR(v, 1.0, 1e-9);
    // The target origin does not move, so its fiducial keeps its pixel position.
    EXPECT_EQ(stitched.FiducialGroups()[0][0], (XYPoint{0.5, 0.5}));
    EXPECT_EQ(view.hints, std::vector<int>{kHintEverything});
    // The whole stitch is one undo level.
    doc.Undo();
    ExpectSameSurface(doc.GetSurface(), target);
}

TEST_F(SurfaceDocTest, AStitchThatCannotMergeChangesNothing) {
    const Surface target = test::MakeSurface(2, 2, [](int, int) { return 1.0; });
    Surface apart = target;
    test::SetAffine(apart.GetTransform2D(), 1, 0, 10, 0, 1, 0);  // no overlap
    Surface far = target;
    test::SetAffine(far.GetTransform2D(), 1, 0, 1e5, 0, 1, 1e5);  // a grid of 10^10 pixels
    const std::string apartPath = Write("apart.srf", apart);
    const std::string farPath = Write("far.srf", far);
    CSurfaceDoc& doc = NewDoc(target);
    test::RecordingView view(doc);

    f.dialogs.aberration = [](AberrationRequest& r) {
        r.radius = 0;  // automatic: taken from the overlap, and there is none
        return true;
    };
    EXPECT_FALSE(doc.Stitch(apartPath));
    // A stitch with no overlap fails without any message.
    EXPECT_TRUE(f.messages.Messages().empty());
    f.dialogs.aberration = nullptr;
    EXPECT_FALSE(doc.Stitch(farPath));
    // The grid of about 10^10 pixels is refused with this message and nothing is changed.
    EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{"Out of memory."});
    ExpectUntouched(doc, target, view);
}

// --- Zernike ---

// z = 2 + 0.5·x − 0.25·y at the pixel centres (identity transform).
Surface TiltedPlane() {
    // The identity transform puts pixel centres at (c + 0.5, r + 0.5). The X at row 2, column 3
    // leaves a hole in the fitted data.
    Surface s = test::MakeSurface(6, 6, [](int r, int c) {
        return r == 2 && c == 3 ? X : 2 + 0.5 * (c + 0.5) - 0.25 * (r + 0.5);
    });
    s.SetNotes("plane");
    return s;
}

TEST_F(SurfaceDocTest, RemoveAberrationSubtractsTheFitAndNamesTheTermsInTheNotes) {
    CSurfaceDoc& doc = NewDoc(TiltedPlane());
    test::RecordingView view(doc);
    AberrationRequest answers = doc.RemoveAberrationPreset();
    EXPECT_EQ(answers.title, "Remove Aberration");
    EXPECT_EQ(answers.highestTerm, 8);
    // The farthest valid pixel centre from the origin is (5.5, 5.5). The units read pixels because
    // no lateral units are set.
    EXPECT_NEAR(answers.radius, std::hypot(5.5, 5.5), 1e-9);
    EXPECT_EQ(answers.radiusUnits, "pixels");
    EXPECT_EQ(answers.sampleTarget, 1000);

    // Piston and the two tilts describe a plane exactly, so every valid residual is expected to be
    // 0.
    answers.terms = {0, 1, 2};
    ASSERT_TRUE(doc.RemoveAberration(answers));
    const Surface& s = doc.GetSurface();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            if (r == 2 && c == 3)
                EXPECT_EQ(s.Get(r, c), X);
            else
                EXPECT_NEAR(s.Get(r, c), 0, 1e-9) << r << "," << c;
        }
    // The term list is appended on a new line after the existing notes.
    EXPECT_EQ(s.GetNotes(), "plane\r\nZ0, Z1, Z2 subtracted.");
    EXPECT_EQ(view.hints, std::vector<int>{kHintHeights});
}

TEST_F(SurfaceDocTest, AFailedAberrationFitShowsWhyAndChangesNothing) {
    const Surface plane = TiltedPlane();
    CSurfaceDoc& doc = NewDoc(plane);
    test::RecordingView view(doc);
    AberrationRequest answers = doc.RemoveAberrationPreset();
    EXPECT_FALSE(doc.RemoveAberration(answers));  // no term ticked
    ExpectUntouched(doc, plane, view);

    const Surface invalid = test::MakeSurface({{X, X}});
    CSurfaceDoc& blank = NewDoc(invalid);
    test::RecordingView blankView(blank);
    answers.terms = {0};
    answers.radius = 0;  // automatic, and there is no valid pixel to take it from
    EXPECT_FALSE(blank.RemoveAberration(answers));
    ExpectUntouched(blank, invalid, blankView);
    // One message per failed call, in order.
    EXPECT_EQ(f.messages.Messages(), (std::vector<std::string>{"Error: No Zernike terms specified",
                                                               "Error fitting Zernikes"}));
}

// Remove Aberration, then Crop, then Undo twice: one level undoes the crop alone, as undo
// always did; with more levels both commands are undone and the surface is the one opened.
TEST_F(SurfaceDocTest, RemoveAberrationThenCropAreUndoneOneLevelAtATime) {
    Surface framed = test::MakeSurface(8, 8, [](int r, int c) {
        // Row 0 and column 7 are invalid, so the crop leaves 7 × 7.
        return r == 0 || c == 7 ? X : 2 + 0.5 * (c + 0.5) - 0.25 * (r + 0.5);
    });
    struct Case {
        int depth;
        bool aberrationUndone;
    } cases[] = {{1, false}, {2, true}, {8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // The undo depth is set before the document is made. Depth 1 keeps only the crop's level.
        f.settings.SetInt(kUndoSection, kUndoLevelsKey, c.depth);
        CSurfaceDoc& doc = NewDoc(framed);
        AberrationRequest answers = doc.RemoveAberrationPreset();
        answers.terms = {0, 1, 2};
        ASSERT_TRUE(doc.RemoveAberration(answers));
        const Surface removed = doc.GetSurface();
        ASSERT_TRUE(doc.CropToValidData());
        EXPECT_EQ(doc.GetSurface().GetSize(), (GridSize{7, 7}));

        doc.Undo();
        ExpectSameSurface(doc.GetSurface(), removed);
        doc.Undo();
        ExpectSameSurface(doc.GetSurface(), c.aberrationUndone ? framed : removed);
        // The document counts as modified as long as Remove Aberration is not undone.
        EXPECT_EQ(doc.IsModified(), !c.aberrationUndone);
        // With depth 1 the second Undo finds nothing to undo, so only one Redo is available.
        EXPECT_EQ(doc.RedoCount(), c.aberrationUndone ? 2u : 1u);

        doc.Redo();
        doc.Redo();
        EXPECT_EQ(doc.GetSurface().GetSize(), (GridSize{7, 7}));
        // The framed surface had no notes, yet the term list still begins with a line break.
        EXPECT_EQ(doc.GetSurface().GetNotes(), "\r\nZ0, Z1, Z2 subtracted.");
    }
}

TEST_F(SurfaceDocTest, AddAndSubtractZernikeWorkInStoredUnitsAndKeepInvalidPixels) {
    Surface s = test::MakeSurface({{1, X}, {3, 4}});
    // With intrinsicScale 1000, a piston of 2 intrinsic units adds 2000 to each stored height.
    s.GetTransform1D().intrinsicScale = 1000;
    CSurfaceDoc& doc = NewDoc(s);
    test::RecordingView view(doc);

    Zernike set = doc.ZernikeCoefficientPreset();
    EXPECT_EQ(set.Count(), 9);
    for (int j = 0; j < 9; ++j) EXPECT_EQ(set[j], 0);
    // The preset has 9 zero terms. The radius reaches the farthest pixel centre, (1.5, 1.5).
    EXPECT_NEAR(set.normalizationRadius, std::hypot(1.5, 1.5), 1e-12);

    set[0] = 2;  // piston of 2 intrinsic units: 2000 stored
    ASSERT_TRUE(doc.AddZernike(set));
    EXPECT_EQ(test::Values(doc.GetSurface()), (std::vector<double>{2001, X, 2003, 2004}));
    ASSERT_TRUE(doc.SubtractZernike(set));
    EXPECT_EQ(test::Values(doc.GetSurface()), (std::vector<double>{1, X, 3, 4}));
    EXPECT_EQ(view.hints, (std::vector<int>{kHintHeights, kHintHeights}));
    EXPECT_EQ(doc.GetSurface().GetNotes(), "");

    set.normalizationRadius = 0;
    // A zero normalization radius is refused without a hint.
    EXPECT_FALSE(doc.AddZernike(set));
    EXPECT_EQ(view.hints.size(), 2u);
}

TEST_F(SurfaceDocTest, ZernikeSurfaceIsANewDocumentAndLeavesThisOneAlone) {
    // Origin at the centre of a 4 × 4 grid; one invalid pixel inside the radius.
    Surface s = test::MakeSurface({{1, 1, 1, 1}, {1, X, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});
    // Shifting the origin by −2 puts pixel centres at −1.5..1.5 on both axes.
    test::SetAffine(s.GetTransform2D(), 1, 0, -2, 0, 1, -2);
    Transform1D& h = s.GetTransform1D();
    h.intrinsicScale = 10;
    // With intrinsicScale 10, piston 1.5 is stored as 15. interpretScale 1000 makes the notes show
    // 1500 micron.
    h.interpretScale = 1000;
    h.interpUnits = "micron";
    CSurfaceDoc& doc = NewDoc(s);
    doc.ScaleHeights(1);  // modified: the note names the title without its mark
    const Surface source = doc.GetSurface();

    // Two terms and radius 2. The notes list exactly Z[0] and Z[1].
    Zernike set(2, 2.0);
    set[0] = 1.5;
    CSurfaceDoc* made = doc.CreateZernikeSurface(set);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTitle(), "Zernike Surface*");
    // The new document is handed to the frames, and its title carries the modified mark.
    EXPECT_EQ(f.frames.created.back(), made);
    // Clipped to |w| < 2: the corner pixels (|w| = 2.12) are invalid; the invalid source pixel
    // gets a value since invalid pixels are not propagated.
    EXPECT_EQ(test::Values(made->GetSurface()),
              (std::vector<double>{X, 15, 15, X, 15, 15, 15, 15, 15, 15, 15, 15, X, 15, 15, X}));
    EXPECT_EQ(made->GetSurface().GetNotes(),
              "Zernike surface from Surface1.\r\nZ[0] = 1500.000000 micron\r\n"
              "Z[1] = 0.000000 micron\r\n");
    EXPECT_FALSE(made->CanUndo());
    ExpectSameSurface(doc.GetSurface(), source);

    // With these options the corners are not clipped, and the source's invalid pixel at (1, 1)
    // carries over.
    CSurfaceDoc* propagated = doc.CreateZernikeSurface(set, {false, true});
    ASSERT_NE(propagated, nullptr);
    EXPECT_EQ(propagated->GetSurface().Get(1, 1), X);
    EXPECT_EQ(propagated->GetSurface().Get(0, 0), 15);  // no clipping

    set.normalizationRadius = 0;
    const size_t documents = f.app.Documents().size();
    // A zero radius makes no document and returns nullptr.
    EXPECT_EQ(doc.CreateZernikeSurface(set), nullptr);
    EXPECT_EQ(f.app.Documents().size(), documents);
}

// --- Clipboard ---

TEST_F(SurfaceDocTest, CopyAndPasteCarryEveryPartToAnotherSurface) {
    Surface s = test::MakeSurface({{1.5, X}, {3, 4}});
    s.SetNotes("source notes");
    test::SetAffine(s.GetTransform2D(), 2, 0, 1, 0, -2, 3);
    s.GetTransform1D().intrinsicScale = 2;
    s.GetFiducialGroups().push_back({{0.5, 0.5}, {1.5, 1.5}});
    s.GetFiducialLabels().push_back({"pair", true});
    CSurfaceDoc& from = NewDoc(s);
    // The copy carries heights, transforms, fiducials and notes, and does not mark the source
    // modified.
    ASSERT_TRUE(from.CopyToClipboard(ClipboardParts::All()));
    std::string csv;
    ASSERT_TRUE(f.clipboard.GetData(kClipboardCsv, csv));
    // The Csv format holds the fiducial text of all groups.
    EXPECT_EQ(csv, CsvFiducialText::Write(s, FiducialScope::AllGroups));
    EXPECT_FALSE(from.IsModified());

    Surface target = test::MakeSurface({{9}});
    target.SetNotes("target notes\r\n");
    CSurfaceDoc& to = NewDoc(target);
    test::RecordingView view(to);
    EXPECT_TRUE(to.CanPaste());
    // The preset offers every part the clipboard holds.
    EXPECT_EQ(to.PastePreset(), ClipboardParts::All());
    ASSERT_TRUE(to.Paste(ClipboardParts::All()));
    const Surface& pasted = to.GetSurface();
    EXPECT_EQ(test::Values(pasted), test::Values(s));
    EXPECT_EQ(pasted.Transform(), s.Transform());
    EXPECT_EQ(pasted.HeightUnits(), s.HeightUnits());
    EXPECT_EQ(pasted.FiducialGroups(), s.FiducialGroups());
    EXPECT_EQ(pasted.FiducialLabels(), s.FiducialLabels());
    EXPECT_EQ(pasted.GetNotes(), "target notes\r\nsource notes");  // appended
    EXPECT_EQ(view.hints, std::vector<int>{kHintEverything});
    to.Undo();
    ExpectSameSurface(to.GetSurface(), target);
}

TEST_F(SurfaceDocTest, PastingOnlyNotesOrFiducialsRefreshesWithHint0) {
    Surface s = test::MakeSurface({{1}});
    s.SetNotes("n");
    CSurfaceDoc& from = NewDoc(s);
    ClipboardParts notes;
    notes.notes = true;
    ASSERT_TRUE(from.CopyToClipboard(notes));
    // Copying only notes puts no Csv data on the clipboard.
    EXPECT_FALSE(f.clipboard.HasFormat(kClipboardCsv));

    CSurfaceDoc& to = NewDoc(test::MakeSurface({{2}}));
    test::RecordingView view(to);
    EXPECT_EQ(to.PastePreset(), notes);
    ASSERT_TRUE(to.Paste(ClipboardParts::All()));  // only what the text holds is applied
    ASSERT_TRUE(to.Paste(notes));
    // Each paste appends "n" with no separator, giving "nn". The heights stay {2}.
    EXPECT_EQ(to.GetSurface().GetNotes(), "nn");
    EXPECT_EQ(test::Values(to.GetSurface()), std::vector<double>{2});

    // A Csv list without Coordinate_Data text: its points form a new group "added".
    f.clipboard.SetData({{kClipboardCsv, "1.5,2.5\n3,4"}});
    ClipboardParts fiducials;
    fiducials.fiducials = true;
    EXPECT_TRUE(to.CanPaste());
    EXPECT_EQ(to.PastePreset(), fiducials);
    ASSERT_TRUE(to.Paste(fiducials));
    ASSERT_EQ(to.GetSurface().FiducialGroups().size(), 1u);
    // Only the point {1.5, 2.5} is expected in the group.
    EXPECT_EQ(to.GetSurface().FiducialGroups()[0], (XYPointSet{{1.5, 2.5}}));
    EXPECT_EQ(to.GetSurface().FiducialLabels()[0], (FiducialLabel{"added", false}));
    // Each of the three pastes touches only notes or fiducials and sends kHintNotes.
    EXPECT_EQ(view.hints, (std::vector<int>{kHintNotes, kHintNotes, kHintNotes}));
}

TEST_F(SurfaceDocTest, NothingToPasteLeavesTheSurfaceAlone) {
    const Surface s = test::MakeSurface({{1}});
    CSurfaceDoc& doc = NewDoc(s);
    test::RecordingView view(doc);
    // An empty clipboard offers nothing to paste.
    EXPECT_FALSE(doc.CanPaste());
    EXPECT_FALSE(doc.Paste(ClipboardParts::All()));
    f.clipboard.SetData({{kClipboardText, "<Other/>"}});
    // Text that is not Coordinate_Data cannot be pasted, and the preset selects no part.
    EXPECT_FALSE(doc.CanPaste());
    EXPECT_EQ(doc.PastePreset(), ClipboardParts{});
    EXPECT_FALSE(doc.Paste(ClipboardParts::All()));
    // Fiducials asked of a text without any, and a Csv list when fiducials were not asked.
    f.clipboard.SetData({{kClipboardText, "<Coordinate_Data><Notes>x</Notes></Coordinate_Data>"},
                         {kClipboardCsv, "1,2\n"}});
    ClipboardParts fiducials;
    fiducials.fiducials = true;
    // The text has no fiducials, and its Csv list is not used here.
    EXPECT_FALSE(doc.Paste(fiducials));
    f.clipboard.SetData({{kClipboardCsv, "1,2\n"}});
    ClipboardParts notes;
    notes.notes = true;
    // Only a Csv list is present, but just notes were asked for, so nothing applies.
    EXPECT_FALSE(doc.Paste(notes));
    ExpectUntouched(doc, s, view);
}

}  // namespace
}  // namespace orvane
