// The surface list's batch commands on real files: sum, difference, maximum, minimum,
// average and stitching, their notes, progress window, cancel and read errors.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/AppTestSupport.h"
#include "app/ProgressWnd.h"
#include "app/SurfaceDoc.h"
#include "app/SurfaceListDoc.h"
#include "operations/OperationFixtures.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::AppFixture;
using test::MakeSurface;
using test::TempDir;
using test::Values;
using test::X;

using test::ViewingFrameHost;

// What the progress window was told; the user presses " Cancel " during pump `cancelAtPump`.
struct ProgressLog {
    // Each SetTitle call appends here, so after a command the vector holds every title in the
    // order the window showed it.
    std::vector<std::string> titles;
    std::vector<std::string> texts;
    // Counts ProcessPendingEvents calls from zero; the default -1 is never reached by a count that
    // only rises from 1, so no cancel happens unless a test sets it.
    int pumps = 0;
    int cancelAtPump = -1;
};

// Stands in for the progress window: it keeps only the titles and texts it is given, and reports a
// cancel on one scripted pump; placement, bar and visibility calls are ignored and Position
// reports no saved place.
class ScriptedProgressWindow : public IProgressWindowUi {
public:
    explicit ScriptedProgressWindow(ProgressLog& log) : log_(log) {}
    void Place(bool, int, int) override {}
    void SetTitle(const std::string& title) override { log_.titles.push_back(title); }
    void SetText(const std::string& text) override { log_.texts.push_back(text); }
    void SetBar(int, int, int) override {}
    void SetVisible(bool) override {}
    // Pre-increments before comparing, so pump number n (counting from 1) returns true exactly
    // once, when n equals cancelAtPump.
    bool ProcessPendingEvents(bool) override { return ++log_.pumps == log_.cancelAtPump; }
    void RaiseMainWindow() override {}
    bool Position(int&, int&) const override { return false; }

private:
    // A reference, so `progress = {}` in a test resets the very log this window writes to; the
    // fixture's ProgressLog must outlive every window the factory makes.
    ProgressLog& log_;
};

class SurfaceListBatch : public ::testing::Test {
protected:
    // Routes created documents through `host` so tests can read what was created, whether it was
    // visible and its hints; lists/sub and data hold the entries named by backslash-relative and
    // absolute paths.
    SurfaceListBatch() {
        f.app.SetFrameHost(&host);
        std::filesystem::create_directories(dir.Path() / "lists" / "sub");
        std::filesystem::create_directories(dir.Path() / "data");
    }

    // A failed write only records a non-fatal failure naming the file; the path is returned either
    // way so the test can go on.
    std::string Write(const std::string& name, Surface surface) {
        EXPECT_TRUE(test::WriteDataFile(dir.File(name), surface)) << name;
        return dir.File(name);
    }
    // Opens lists/l.sls holding `text` (closing it first when it is open).
    CSurfaceListDoc* OpenList(const std::string& text) {
        // Closing a list already open forces the rewritten text to be parsed again instead of
        // reusing the open document.
        for (CDocument* d : f.app.Documents())
            if (d->GetPathName() == ListPath()) f.app.CloseDocument(*d, false);
        test::WriteFileBytes(ListPath(), text);
        // The cast gives null if the opened document is not a surface list; EXPECT_NE only records
        // that, so callers ASSERT on the pointer or use it directly.
        auto* list = dynamic_cast<CSurfaceListDoc*>(f.app.OpenDocumentFile(ListPath()));
        EXPECT_NE(list, nullptr);
        return list;
    }
    std::string ListPath() const { return dir.File("lists/l.sls"); }
    // A 1 × 1 surface of height v in a list of such surfaces, entry i named e<i>.srf.
    CSurfaceListDoc* OpenListOfHeights(const std::vector<double>& heights) {
        // Entries are bare names joined by CRLF, so each is found relative to the list's folder;
        // heights {1, 2} write e0.srf and e1.srf and the text "e0.srf\r\ne1.srf\r\n".
        std::string text;
        for (size_t i = 0; i < heights.size(); ++i) {
            const std::string name = "e" + std::to_string(i) + ".srf";
            Write("lists/" + name, MakeSurface({{heights[i]}}));
            text += name + "\r\n";
        }
        return OpenList(text);
    }

    AppFixture f;
    TempDir dir;
    ViewingFrameHost host;
    ProgressLog progress;
    // Declared after `progress`, so the log is built before the factory and destroyed after it;
    // each window the commands open writes into that one log.
    ScopedProgressWindowFactory windows{
        [this] { return std::make_unique<ScriptedProgressWindow>(progress); }};
};

TEST_F(SurfaceListBatch, PairwiseCommandsCombineEveryEntryInListOrder) {
    // Heights per entry, with a height scale of 2 on b and an invalid pixel; entries relative,
    // relative with a backslash, and absolute.
    Surface a = MakeSurface({{1, 2, 3}});
    a.SetNotes("entry a\r\n");
    Write("lists/a.srf", a);
    Surface b = MakeSurface({{10, 6, 30}});
    // The intrinsic scale of 2 halves the stored heights, so b contributes 5, invalid, 15 once
    // pixel (0,1) is set invalid below.
    b.GetTransform1D().SetIntrinsic(2.0, "half");  // heights 5, 3, 15
    b.Set(0, 1, X);
    b.RebuildStats();
    Write("lists/sub/b.srf", b);
    const std::string c = Write("data/c.srf", MakeSurface({{4, 4, 1}}));
    // The comment line is skipped and the leading spaces before c's absolute path are dropped,
    // which is why the count is 3 and the last progress text ends with c exactly.
    const std::string listText = "a.srf\r\n// not an entry\r\nsub\\b.srf\r\n  " + c + "\r\n";

    struct Case {
        SurfaceBatchResult (CSurfaceListDoc::*command)();
        const char* title;
        const char* message;
        const char* note;
        std::vector<double> values;
    } cases[] = {
        {&CSurfaceListDoc::BatchAdd,
         "Sum",
         "Adding l.sls...\n\n",
         "Sum of 3 surfaces in ",
         {10, X, 19}},
        {&CSurfaceListDoc::BatchSubtract,
         "Difference",
         "Subtracting l.sls...\n\n",
         "Difference of 3 surfaces in ",
         {-8, X, -13}},
        {&CSurfaceListDoc::BatchMaximum,
         "Maximum",
         "Maximizing l.sls...\n\n",
         "Maximum of 3 surfaces in ",
         {5, X, 15}},
        {&CSurfaceListDoc::BatchMinimum,
         "Minimum",
         "Minimizing l.sls...\n\n",
         "Minimum of 3 surfaces in ",
         {1, X, 1}},
    };
    // Sum traces as 1+5+4=10 and 3+15+1=19; difference subtracts the later entries from the first,
    // 1−5−4=−8 and 3−15−1=−13; any invalid pixel stays invalid in every command.
    CSurfaceListDoc* list = OpenList(listText);
    ASSERT_NE(list, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        // The same open list runs all four commands; the log is reset so each case sees only its
        // own window.
        progress = {};
        SurfaceBatchResult result = (list->*k.command)();
        ASSERT_NE(result.result, nullptr);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.count, 3);
        EXPECT_EQ(result.result->GetTitle(), std::string(k.title) + "*");
        EXPECT_EQ(Values(result.result->GetSurface()), k.values);
        // The result starts with entry a's notes and appends one line naming the command, the
        // count and the list's full path.
        EXPECT_EQ(result.result->GetSurface().GetNotes(),
                  "entry a\r\n" + std::string(k.note) + ListPath() + "\r\n");
        EXPECT_EQ(host.created.back(), result.result);
        EXPECT_TRUE(host.createdVisible.back());
        ASSERT_FALSE(host.HintsOf(result.result).empty());
        EXPECT_EQ(host.HintsOf(result.result).back(), kHintEverything);
        // The window shows the list's title, then each entry as it is read, with the share of
        // the list reached before it.
        EXPECT_EQ(progress.titles,
                  (std::vector<std::string>{"Progress", "Progress [50%]", "Progress [100%]"}));
        ASSERT_EQ(progress.texts.size(), 3u);
        // The first text is the message alone while entry 1 is read; entries 2 and 3 follow with
        // their resolved paths, the backslash entry shown as lists/sub/b.srf.
        EXPECT_EQ(progress.texts[0], k.message);
        EXPECT_EQ(progress.texts[1], k.message + dir.File("lists/sub/b.srf"));
        EXPECT_EQ(progress.texts[2], k.message + c);
    }
    // Running batch commands shows no messages and leaves the list itself unmodified.
    EXPECT_TRUE(f.messages.Messages().empty());
    EXPECT_FALSE(list->IsModified());
}

TEST_F(SurfaceListBatch, TooFewEntriesDoNothingAndAverageAsksFirst) {
    // One entry is too few for any command: sum and stitch return at once, and average asks its
    // question first, then also returns nothing.
    CSurfaceListDoc* list = OpenListOfHeights({1});
    const size_t before = f.app.Documents().size();
    EXPECT_EQ(list->BatchAdd().result, nullptr);
    EXPECT_EQ(list->BatchStitch().result, nullptr);
    f.messages.Script({Answer::Yes});
    EXPECT_EQ(list->BatchAverage().result, nullptr);
    EXPECT_EQ(f.messages.Questions(), std::vector<std::string>{"Propagate non-valid pixels?"});
    EXPECT_EQ(f.app.Documents().size(), before);
    EXPECT_EQ(f.dialogs.overlayRequests, 0);
    EXPECT_TRUE(f.messages.Messages().empty());
}

TEST_F(SurfaceListBatch, CancelAfterTheThirdOfFiveKeepsWhatWasAddedAndNotesIt) {
    CSurfaceListDoc* list = OpenListOfHeights({1, 2, 3, 4, 5});
    // Five entries give shares of 1/4 per entry after the first; the cancel comes after entries
    // 1–3 were added (1+2+3=6), and the last title shows 3/4 = 75%.
    progress.cancelAtPump = 3;  // the pump before entry 4 is read
    SurfaceBatchResult result = list->BatchAdd();
    ASSERT_NE(result.result, nullptr);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.count, 3);
    EXPECT_EQ(result.result->GetSurface().Get(0, 0), 6.0);
    EXPECT_EQ(result.result->GetSurface().GetNotes(),
              "Sum of 3 surfaces in " + ListPath() + "\r\n");
    EXPECT_EQ(result.result->GetTitle(), "Sum*");
    EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{"Progress Cancelled"});
    EXPECT_EQ(progress.titles.back(), "Progress [75%]");
}

TEST_F(SurfaceListBatch, ReadErrorsStopCombiningButAverageSkipsTheEntry) {
    CSurfaceListDoc* list = OpenListOfHeights({1, 0, 7});
    // Entry e1 becomes an empty file while the list still names it.
    test::WriteFileBytes(dir.File("lists/e1.srf"), "");  // an entry that cannot be read

    SurfaceBatchResult sum = list->BatchAdd();
    EXPECT_FALSE(sum.complete);
    // The sum keeps only entry 1 (height 1) and stops at the unreadable entry, so entry 3 is never
    // added.
    EXPECT_EQ(sum.result->GetSurface().Get(0, 0), 1.0);
    EXPECT_EQ(sum.result->GetSurface().GetNotes(), "Sum of 1 surfaces in " + ListPath() + "\r\n");
    EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{"File is empty."});

    // Clear drops the sum's message so the average's own single message can be checked.
    f.messages.Clear();
    f.messages.Script({Answer::Yes});
    SurfaceBatchResult average = list->BatchAverage();
    EXPECT_FALSE(average.complete);
    EXPECT_EQ(average.count, 2);
    EXPECT_EQ(average.result->GetSurface().Get(0, 0), 4.0);  // (1 + 7) / 2
    EXPECT_EQ(average.result->GetSurface().GetNotes(),
              "Average of 2 surfaces in " + ListPath() + "\r\n");
    EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{"File is empty."});
}

TEST_F(SurfaceListBatch, MaximumDropsAFileDeletedAfterOpeningWhileAddReportsIt) {
    CSurfaceListDoc* list = OpenListOfHeights({1, 9, 4});
    std::filesystem::remove(dir.File("lists/e1.srf"));

    // Entry e1 is gone, so the maximum covers e0 and e2, max(1, 4) = 4, and still counts as
    // complete with no message.
    SurfaceBatchResult maximum = list->BatchMaximum();
    EXPECT_TRUE(maximum.complete);
    EXPECT_EQ(maximum.result->GetSurface().Get(0, 0), 4.0);
    EXPECT_EQ(maximum.result->GetSurface().GetNotes(),
              "Maximum of 2 surfaces in " + ListPath() + "\r\n");
    EXPECT_TRUE(f.messages.Messages().empty());

    // The re-parse of "Ma&ximum" dropped the entry; a fresh list still names the file.
    list = OpenListOfHeights({1, 9, 4});
    std::filesystem::remove(dir.File("lists/e1.srf"));
    SurfaceBatchResult sum = list->BatchAdd();
    EXPECT_FALSE(sum.complete);
    EXPECT_EQ(sum.result->GetSurface().GetNotes(), "Sum of 1 surfaces in " + ListPath() + "\r\n");
    EXPECT_EQ(f.messages.Messages(),
              std::vector<std::string>{"Can't read " + dir.File("lists/e1.srf")});
}

TEST_F(SurfaceListBatch, EntriesThatCannotBeCombinedEndTheCommandAsTheyShould) {
    Write("lists/a.srf", MakeSurface({{1, 2}}));
    Surface mm = MakeSurface({{5, 5}});
    // Only a's and c's intrinsic units are left unset, so adding mm after a fails the units check.
    mm.GetTransform2D().SetIntrinsicUnits("mm");
    Write("lists/mm.srf", mm);
    Write("lists/c.srf", MakeSurface({{3, 3}}));
    test::WriteFileBytes(dir.File("lists/x.txt"), "not a surface");
    struct Case {
        const char* second;
        const char* message;
        bool noted;  // the command still writes its note (a refused extension ends it without)
    } cases[] = {
        {"x.txt", "txt is not a valid surface file extension", false},
        {"mm.srf", "Error: Intrinsic units don't match", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.second);
        f.messages.Clear();
        // LF-only line breaks are accepted; entry 2 is the one that cannot be combined, so only
        // a's values {1, 2} reach the result.
        CSurfaceListDoc* list = OpenList("a.srf\n" + std::string(k.second) + "\nc.srf\n");
        SurfaceBatchResult result = list->BatchAdd();
        ASSERT_NE(result.result, nullptr);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(f.messages.Messages(), std::vector<std::string>{k.message});
        EXPECT_EQ(Values(result.result->GetSurface()), (std::vector<double>{1, 2}));
        EXPECT_EQ(result.result->GetSurface().GetNotes(),
                  k.noted ? "Sum of 1 surfaces in " + ListPath() + "\r\n" : "");
        // What the document holds is in no file: closing it must ask.
        EXPECT_TRUE(result.result->IsModified());
    }
    // Entry 1 refused: the result stays open as it was made, empty.
    f.messages.Clear();
    // With entry 1 refused nothing is ever added: the result has zero rows and a count of 0.
    SurfaceBatchResult first = OpenList("x.txt\na.srf\n")->BatchAdd();
    ASSERT_NE(first.result, nullptr);
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(first.result->GetSurface().Rows(), 0);
    EXPECT_EQ(f.messages.Messages(),
              std::vector<std::string>{"txt is not a valid surface file extension"});
}

TEST_F(SurfaceListBatch, AverageYesPropagatesInvalidPixelsAndNoStitchesWithOverlayMaps) {
    Write("lists/a.srf", MakeSurface({{1, 2}, {X, 4}}));
    Write("lists/b.srf", MakeSurface({{3, X}, {5, 8}}));
    CSurfaceListDoc* list = OpenList("a.srf\nb.srf\n");
    const std::string note = "Average of 2 surfaces in " + ListPath() + "\r\n";

    f.messages.Script({Answer::Yes});
    SurfaceBatchResult yes = list->BatchAverage();
    EXPECT_TRUE(yes.complete);
    // With propagation, (1+3)/2 = 2 and (4+8)/2 = 6, and a pixel invalid in either entry stays
    // invalid.
    EXPECT_EQ(Values(yes.result->GetSurface()), (std::vector<double>{2, X, X, 6}));
    EXPECT_EQ(yes.result->GetSurface().GetNotes(), note);
    EXPECT_EQ(yes.rms, nullptr);
    EXPECT_EQ(f.dialogs.overlayRequests, 0);
    EXPECT_TRUE(f.dialogs.aberrationRequests.empty());

    f.messages.Script({Answer::No});
    // The assignment chain sets both flags and returns true, accepting the dialog with both
    // overlay maps asked for.
    f.dialogs.overlay = [](OverlayStatisticsRequest& r) { return r.rms = r.pv = true; };
    f.dialogs.aberration = [](AberrationRequest& r) {
        r.terms.clear();
        return true;
    };
    const size_t before = host.created.size();
    SurfaceBatchResult no = list->BatchAverage();
    EXPECT_TRUE(no.complete);
    // Each pixel is the mean of the entries valid there.
    EXPECT_EQ(Values(no.result->GetSurface()), (std::vector<double>{2, 2, 5, 6}));
    EXPECT_EQ(no.result->GetSurface().GetNotes(), note);
    // Three documents are created in this order: the RMS map, the P-V map, then the result.
    ASSERT_EQ(host.created.size(), before + 3);
    EXPECT_EQ(host.created[before], no.rms);
    EXPECT_EQ(host.created[before + 1], no.pv);
    EXPECT_EQ(host.created[before + 2], no.result);
    EXPECT_EQ(no.rms->GetTitle(), "AverageRMS*");
    EXPECT_EQ(no.pv->GetTitle(), "AveragePV*");
    // Per pixel over the valid entries: {1,3} gives RMS 1 and P-V 2, {4,8} gives RMS 2 and P-V 4,
    // and a pixel with one entry gives 0 for both.
    EXPECT_EQ(Values(no.rms->GetSurface()), (std::vector<double>{1, 0, 0, 2}));
    EXPECT_EQ(Values(no.pv->GetSurface()), (std::vector<double>{2, 0, 0, 4}));
    EXPECT_EQ(no.rms->GetSurface().GetNotes(), "RMS of pixel overlay in " + ListPath() + "\r\n");
    EXPECT_EQ(no.pv->GetSurface().GetNotes(), "P-V of pixel overlay in " + ListPath() + "\r\n");
    EXPECT_EQ(host.HintsOf(no.rms).back(), kHintEverything);
}

TEST_F(SurfaceListBatch, AverageRetriesEntryOneInTheListFolderAndCancelsLeaveNothing) {
    Write("lists/a.srf", MakeSurface({{2}}));
    const std::string c = Write("data/c.srf", MakeSurface({{6}}));
    CSurfaceListDoc* list = OpenList("");
    // Added files are kept as chosen: a relative name is found in the list's folder.
    ASSERT_TRUE(list->AddFiles({"a.srf", c}));
    f.messages.Script({Answer::Yes});
    SurfaceBatchResult result = list->BatchAverage();
    EXPECT_TRUE(result.complete);
    // (2 + 6) / 2 = 4: both entries were found, a.srf through the list's folder.
    EXPECT_EQ(result.result->GetSurface().Get(0, 0), 4.0);
    EXPECT_TRUE(f.messages.Messages().empty());

    const size_t before = f.app.Documents().size();
    // Cancel at the question, or No followed by a refused overlay dialog, each end the average
    // before any document is created.
    f.messages.Script({Answer::Cancel});
    EXPECT_EQ(list->BatchAverage().result, nullptr);
    f.messages.Script({Answer::No});
    f.dialogs.overlay = [](OverlayStatisticsRequest&) { return false; };
    EXPECT_EQ(list->BatchAverage().result, nullptr);
    EXPECT_EQ(f.app.Documents().size(), before);
}

class SurfaceListStitch : public SurfaceListBatch {
protected:
    // Three 2 × 2 surfaces of heights 1, 2 and 6 (stored × 10) that overlap on one pixel.
    void SetUp() override {
        // Stored as 10, 20 and 60 with an intrinsic scale of 10, so they read 1, 2 and 6 nm;
        // offsets (10,10), (11,11) and (11,10) with unit steps place them in a 3 × 3 union whose
        // centre pixel all three cover.
        const double heights[3] = {1, 2, 6};
        const XYPoint places[3] = {{10, 10}, {11, 11}, {11, 10}};
        std::string text;
        for (int k = 0; k < 3; ++k) {
            Surface s = MakeSurface(2, 2, [&](int, int) { return heights[k] * 10.0; });
            s.GetTransform1D().SetIntrinsic(10.0, "nm");
            test::SetAffine(s.GetTransform2D(), 1, 0, places[k].x, 0, 1, places[k].y);
            s.GetTransform2D().SetXInterpretation(1000.0, "micron");
            Write("lists/s" + std::to_string(k) + ".srf", s);
            text += "s" + std::to_string(k) + ".srf\n";
        }
        list = OpenList(text);
    }
    CSurfaceListDoc* list = nullptr;
};

TEST_F(SurfaceListStitch, StitchMergesEveryEntryAndFillsTheOverlayMaps) {
    f.dialogs.overlay = [](OverlayStatisticsRequest& r) { return r.rms = r.pv = true; };
    f.dialogs.aberration = [](AberrationRequest& r) {
        r.terms.clear();
        return true;
    };
    SurfaceBatchResult result = list->BatchStitch();
    ASSERT_NE(result.result, nullptr);
    EXPECT_TRUE(result.complete);
    const Surface& map = result.result->GetSurface();
    ASSERT_EQ(map.Rows(), 3);
    ASSERT_EQ(map.Cols(), 3);
    // At the shared pixel the stored values are 10, 20 and 60, mean 30.
    EXPECT_EQ(map.Get(1, 1), 30.0);  // the mean of 1, 2 and 6, stored × 10
    EXPECT_EQ(map.GetNotes(),
              "Stitch 3 surfaces in " + ListPath() + ". No aberrations adjusted.\r\n");
    // The deviations from 30 are −20, −10 and 30; their squares sum to 1400, so RMS = sqrt(1400/3)
    // = 10·sqrt(14/3), and P-V = 60 − 10 = 50.
    EXPECT_DOUBLE_EQ(result.rms->GetSurface().Get(1, 1), 10.0 * std::sqrt(14.0 / 3.0));
    EXPECT_EQ(result.pv->GetSurface().Get(1, 1), 50.0);
    EXPECT_EQ(result.pv->GetSurface().Get(2, 0), X);  // no entry covers it
    EXPECT_EQ(result.rms->GetTitle(), "StitchedRMS*");
    EXPECT_EQ(result.pv->GetTitle(), "StitchedPV*");
    // The last progress text names entry 3, the last one merged.
    EXPECT_EQ(progress.texts.back(), "Stitching l.sls...\n\n" + dir.File("lists/s2.srf"));

    // The sheet was preset for entry 1: the largest pixel-centre distance, shown in microns.
    ASSERT_EQ(f.dialogs.aberrationRequests.size(), 1u);
    const AberrationRequest& sheet = f.dialogs.aberrationRequests[0];
    EXPECT_EQ(sheet.title, "Adjust Aberration");
    EXPECT_EQ(sheet.highestTerm, 2);
    EXPECT_EQ(sheet.sampleTarget, 1000);
    // Entry 1's farthest pixel centre lies at (11.5, 11.5); scaled by the X interpretation of 1000
    // that gives the preset radius in microns.
    EXPECT_DOUBLE_EQ(sheet.radius, 1000.0 * std::hypot(11.5, 11.5));
    EXPECT_EQ(sheet.radiusUnits, "micron");
    // Entry 1 was shown before the sheet opened.
    EXPECT_EQ(host.HintsOf(result.result).front(), kHintEverything);

    f.dialogs.overlay = nullptr;
    f.dialogs.aberration = [](AberrationRequest& r) {
        r.terms = {1, 2};
        return true;
    };
    // With terms 1 and 2 chosen the note ends by naming them instead of saying none were adjusted.
    const std::string notes = list->BatchStitch().result->GetSurface().GetNotes();
    EXPECT_TRUE(notes.ends_with(". Z1 Z2 adjusted.\r\n")) << notes;
}

TEST_F(SurfaceListStitch, CancelledDialogsEndTheStitch) {
    const size_t before = f.app.Documents().size();
    // A refused overlay dialog ends the stitch before any document is created.
    f.dialogs.overlay = [](OverlayStatisticsRequest&) { return false; };
    EXPECT_EQ(list->BatchStitch().result, nullptr);
    EXPECT_EQ(f.app.Documents().size(), before);

    // Cancelling the sheet leaves "Stitched" open with entry 1, not yet saved anywhere.
    f.dialogs.overlay = nullptr;
    // The sheet opens after entry 1 is placed, so its stored values of 10 remain and no entry is
    // merged.
    f.dialogs.aberration = [](AberrationRequest&) { return false; };
    SurfaceBatchResult result = list->BatchStitch();
    ASSERT_NE(result.result, nullptr);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(Values(result.result->GetSurface()), (std::vector<double>{10, 10, 10, 10}));
    EXPECT_TRUE(result.result->IsModified());
    // Neither stitch got past its dialogs, so no progress title was ever set.
    EXPECT_TRUE(progress.titles.empty());
}

}  // namespace
}  // namespace orvane
