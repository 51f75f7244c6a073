// Recovery in the program: writes at intervals (never during a long operation), the offer at
// start-up, and the note a fatal signal leaves.
#include "shell/progress/RecoveryTimer.h"

#include <sys/resource.h>

#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

#include "app/Recovery.h"
#include "app/SurfaceDoc.h"
#include "app/UiThread.h"
#include "operations/OperationFixtures.h"
#include "shell/lists/ListTestSupport.h"
#include "shell/progress/InputGate.h"
#include "support/TestSupport.h"

namespace orvane {
namespace {

using test::AppFixture;
using test::TempDir;

// Dies as a fault would end the program, without leaving a core file behind.
void CrashWithHandlers(const CRecovery& recovery) {
    // Setting both the soft and the hard core-file limit to zero keeps the raised SIGSEGV from
    // writing a core file; the handlers are installed before the raise so the signal reaches them.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    // The handlers get the recovery so they can name its folder on stderr, which the death test
    // below matches, while the signal still ends the process.
    InstallFatalSignalHandlers(recovery);
    std::raise(SIGSEGV);
}

// Each test gets an application fixture and a fresh data folder that holds the recovery copies.
class RecoveryTimer : public ::testing::Test {
protected:
    // Creates a surface document through the app fixture, gives it a 2 × 2 surface whose first
    // value is `height`, and marks it modified so a recovery write has something to copy.
    CSurfaceDoc* Modified(const char* title, double height) {
        auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.CreateDocument(DocumentKind::Surface, title));
        doc->GetSurface() = test::MakeSurface({{height, 2}, {3, 4}});
        doc->SetModifiedFlag(true);
        return doc;
    }
    AppFixture f;
    TempDir data;
};

TEST_F(RecoveryTimer, WritesAtIntervalsButNotWhileWorkRuns) {
    CRecovery recovery(data.Path().string());
    ASSERT_TRUE(recovery.Start());
    CRecoveryTimer timer(recovery);
    // The default interval is two minutes in milliseconds: 2 × 60 × 1000 = 120000.
    EXPECT_EQ(timer.Timer()->interval(), 2 * 60 * 1000);
    EXPECT_TRUE(timer.Timer()->isActive());
    Modified("Sum", 1);
    {
        InputBlock work;  // a long operation is changing documents
        // While the InputBlock lives, WriteNow writes nothing even though one document is
        // modified; once the block ends, the same call copies it.
        EXPECT_EQ(timer.WriteNow(), 0);
    }
    // WriteNow returns how many documents it copied: here the one modified document.
    EXPECT_EQ(timer.WriteNow(), 1);
    EXPECT_EQ(timer.WriteNow(), 0);  // nothing changed since

    // A second timer on the same recovery with a 20 ms interval has time to fire during the 200 ms
    // wait, so the copy is made without any WriteNow call.
    CRecoveryTimer quick(recovery, std::chrono::milliseconds(20));
    Modified("Difference", 2);
    test::Wait(200);
    EXPECT_EQ(recovery.PendingRecovery().size(), 0u);  // this run's own copies are not pending
    // The copy is expected as 2.srf, named after the second document made in this test.
    EXPECT_TRUE(std::filesystem::exists(recovery.Folder() + "/2.srf"));
}

TEST_F(RecoveryTimer, TheStartUpOfferRestoresOrDiscardsWhatAnEarlierRunLeft) {
    // Each answer is tried in turn: a run leaves one copy behind without clearing, then a new
    // CRecovery on the same data folder finds it and asks.
    for (Answer answer : {Answer::No, Answer::Yes}) {
        {
            CRecovery earlier(data.Path().string());
            ASSERT_TRUE(earlier.Start());
            Modified("Sum", 5);
            ASSERT_EQ(earlier.WriteRecovery(f.app.Documents()), 1);
        }  // ended without clearing
        // Closing every document empties the app, so any document present after the offer came
        // from the earlier run's copy.
        f.app.CloseAllDocuments();

        CRecovery recovery(data.Path().string());
        ASSERT_TRUE(recovery.Start());
        // Clear drops earlier questions, and Script queues the single answer that the offer's
        // question will receive.
        f.messages.Clear();
        f.messages.Script({answer});
        const int restored = OfferRecovery(recovery);
        ASSERT_EQ(f.messages.Questions().size(), 1u);
        EXPECT_EQ(f.messages.Questions()[0],
                  "Orvane ended without saving these documents:\n\n    Sum\n\nRestore them?");
        EXPECT_TRUE(recovery.PendingRecovery().empty());  // asked once, never again
        if (answer == Answer::No) {
            EXPECT_EQ(restored, 0);
            EXPECT_TRUE(f.app.Documents().empty());
        } else {
            ASSERT_EQ(restored, 1);
            ASSERT_EQ(f.app.Documents().size(), 1u);
            auto* doc = dynamic_cast<CSurfaceDoc*>(f.app.Documents()[0]);
            // The restored document is expected to have a trailing asterisk in its title and to
            // hold the 5 that the earlier run wrote.
            EXPECT_EQ(doc->GetTitle(), "Sum*");
            EXPECT_DOUBLE_EQ(doc->GetSurface().Get(0, 0), 5.0);
            // Already kept in this run's copies.
            EXPECT_TRUE(std::filesystem::exists(recovery.Folder() + "/1.srf"));
        }
        // Clearing removes this run's copies, so the next pass and the final check start with
        // nothing pending.
        recovery.Clear();
        f.app.CloseAllDocuments();
    }
    // Nothing left: no question.
    CRecovery recovery(data.Path().string());
    ASSERT_TRUE(recovery.Start());
    f.messages.Clear();
    // With no earlier copies, OfferRecovery returns 0 without asking anything.
    EXPECT_EQ(OfferRecovery(recovery), 0);
    EXPECT_TRUE(f.messages.Questions().empty());
}

TEST_F(RecoveryTimer, AFatalSignalNamesTheRecoveryFolderAndStillEndsTheProcess) {
    // The threadsafe style runs the death test in a freshly started copy of the test binary rather
    // than in a plain fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CRecovery recovery(data.Path().string());
    ASSERT_TRUE(recovery.Start());
    // The child must die by SIGSEGV itself rather than exit, and its stderr must name a run folder
    // under recovery.
    EXPECT_EXIT(CrashWithHandlers(recovery), ::testing::KilledBySignal(SIGSEGV),
                "Documents not saved were last copied to .*/recovery/run-");
}

}  // namespace
}  // namespace orvane
