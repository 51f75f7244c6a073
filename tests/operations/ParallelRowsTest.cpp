// Rows shared between threads: coverage, errors, and results that do not depend on the count.
#include "platform/ParallelRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "OperationFixtures.h"
#include "operations/PhaseExtraction.h"
#include "operations/SurfaceStitch.h"

namespace orvane {
namespace {

// Restores the machine's thread count when a test ends.
struct WorkerCountGuard {
    // Runs even when an ASSERT leaves the test early, so a worker count set inside one test does
    // not carry over into the tests that follow.
    ~WorkerCountGuard() { SetRowWorkerCount(0); }
};

TEST(ParallelRowsTest, EveryRowRunsOnceInContiguousChunksWithTheFirstOnTheCaller) {
    std::vector<int> seen(1000, 0);
    // One slot per chunk of the five asked for. The -1 fill means a chunk that never reported
    // would break the start and end checks below.
    std::vector<std::pair<int, int>> chunks(5, {-1, -1});
    std::mutex m;
    bool firstOnCaller = false;
    const auto caller = std::this_thread::get_id();
    // 1000 rows, at least 100 per chunk and 5 chunks. The callback gets a chunk index and a
    // half-open row range. The mutex is needed because chunks run at once and all write the shared
    // seen and chunks vectors.
    ParallelRows(1000, 100, 5, [&](int chunk, int begin, int end) {
        std::lock_guard lock(m);
        chunks[chunk] = {begin, end};
        for (int r = begin; r < end; ++r) ++seen[r];
        if (chunk == 0) firstOnCaller = std::this_thread::get_id() == caller;
    });
    // Each count being exactly 1 means no row was skipped and none ran in two chunks.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    EXPECT_TRUE(firstOnCaller);
    EXPECT_EQ(chunks.front().first, 0);
    EXPECT_EQ(chunks.back().second, 1000);
    // Each chunk starts where the one before it ends. With the first at 0 and the last at 1000,
    // the five ranges cover every row in chunk order.
    for (size_t k = 1; k < chunks.size(); ++k) EXPECT_EQ(chunks[k].first, chunks[k - 1].second);

    // Too few rows per thread: one chunk on the caller.
    int calls = 0;
    // Splitting 150 rows would give chunks under 100 rows, so a single call with chunk 0 and the
    // range [0, 150) is expected.
    ParallelRows(150, 100, 5, [&](int chunk, int begin, int end) {
        ++calls;
        EXPECT_EQ(chunk, 0);
        EXPECT_EQ(begin, 0);
        EXPECT_EQ(end, 150);
    });
    EXPECT_EQ(calls, 1);
}

TEST(ParallelRowsTest, AnErrorInAnyChunkIsRethrownAfterAllChunksEnd) {
    // Atomic because the chunks increment it from several threads without a lock.
    std::atomic<int> ended = 0;
    EXPECT_THROW(ParallelRows(400, 100, 4,
                              [&](int chunk, int, int) {
                                  ++ended;
                                  if (chunk == 2) throw std::runtime_error("chunk");
                              }),
                 std::runtime_error);
    // All four chunks reached the callback although chunk 2 threw, so the error surfaced only
    // after the other chunks had run.
    EXPECT_EQ(ended, 4);
}

// Heights, statistics and every stored value of two surfaces, bit for bit.
void ExpectIdentical(const Surface& a, const Surface& b) {
    // Sizes are asserted first so the loop below cannot index past the smaller grid.
    ASSERT_EQ(a.Rows(), b.Rows());
    ASSERT_EQ(a.Cols(), b.Cols());
    for (int r = 0; r < a.Rows(); ++r)
        for (int c = 0; c < a.Cols(); ++c) ASSERT_EQ(a.Get(r, c), b.Get(r, c)) << r << ", " << c;
    // Sums are compared exactly as well, because adding rows in another order could change their
    // last bits.
    EXPECT_EQ(a.GetStats().count, b.GetStats().count);
    EXPECT_EQ(a.GetStats().sum, b.GetStats().sum);
    EXPECT_EQ(a.GetStats().sumSquares, b.GetStats().sumSquares);
    EXPECT_EQ(a.GetStats().values, b.GetStats().values);
}

TEST(ParallelRowsTest, StitchPhaseAndUnwrapGiveTheSameBitsOnOneThreadAndOnMany) {
    WorkerCountGuard guard;
    auto stitch = [] {
        Surface target = test::MakeSurface(
            500, 60, [](int r, int c) { return (r + c) % 41 ? 0.01 * r * c + 0.3 * c : test::X; });
        Surface source = test::MakeSurface(
            500, 60, [](int r, int c) { return 2.0 + 0.011 * r * c - 0.2 * r; });
        // The source is shifted by 17.25 columns and 201.5 rows, fractional amounts, so its pixels
        // do not land on whole target pixels.
        test::SetAffine(source.GetTransform2D(), 1, 0, 17.25, 0, 1, 201.5);
        PixelOverlay overlay;
        NullLongOperation op;
        // Only a Stitched result makes the returned target worth comparing.
        EXPECT_EQ(StitchSurface(target, source, {0, 1, 2, 3, 4, 5}, 0.0, 1000, overlay, op).status,
                  StitchStatus::Stitched);
        return target;
    };
    auto phase = [] {
        std::vector<Image> frames;
        for (int k = -2; k <= 2; ++k)
            frames.push_back(test::MakeGreyImage(50, 400, [k](int r, int c) {
                // The r·c term makes the phase change along both axes and differ from row to row.
                const double phi = 0.21 * c + 0.93 * r + 0.0004 * r * c;
                return std::lround(128 + 100 * std::cos(phi + k * std::numbers::pi / 2));
            }));
        std::vector<const IImage*> list;
        for (const Image& f : frames) list.push_back(&f);
        Surface s;
        NullLongOperation op;
        EXPECT_TRUE(WrappedPhase(list, s, 0.02, 0.3, op));
        EXPECT_TRUE(UnwrapPhase(s, op));
        return s;
    };
    // One worker gives the reference results that the multi-worker runs are checked against.
    SetRowWorkerCount(1);
    const Surface stitchedAlone = stitch(), phaseAlone = phase();
    // The statistics packed while the rows were made are those of the finished grid.
    for (const Surface* made : {&stitchedAlone, &phaseAlone}) {
        // A copy whose statistics are rebuilt from the finished grid. Matching it shows the
        // statistics gathered during the run are complete.
        Surface rebuilt = *made;
        rebuilt.RebuildStats();
        ExpectIdentical(*made, rebuilt);
        EXPECT_EQ(made->GetStats().max, rebuilt.GetStats().max);
        EXPECT_EQ(made->GetStats().min, rebuilt.GetStats().min);
    }
    // Steep rows make short unwrapping blocks, so that chunks start inside block rows.
    for (int workers = 2; workers <= 6; ++workers) {
        SCOPED_TRACE(workers);
        SetRowWorkerCount(workers);
        // Each call builds its surfaces from scratch, so a difference can only come from the
        // worker count.
        ExpectIdentical(stitch(), stitchedAlone);
        ExpectIdentical(phase(), phaseAlone);
    }
}

}  // namespace
}  // namespace orvane
