// Per-pixel overlay statistics and their RMS and P-V maps.
#include "operations/PixelOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OperationFixtures.h"

namespace orvane {
namespace {

TEST(PixelOverlayTest, CellStatisticsMatchAStatsRecordFedTheSameValues) {
    // The cases are empty, single and reversed pairs, values near 1e6 that differ only in the
    // decimals, and equal negatives.
    const std::vector<std::vector<double>> cases = {
        {}, {7.5}, {1, 2}, {2, 1}, {1, 2, 6}, {1e6 + 0.1, 1e6 + 0.3, 1e6 - 0.2, 1e6}, {-3, -3, -3}};
    PixelOverlay overlay;
    // One row with one cell per case. Add and the getters take the flat cell index.
    overlay.Reset(1, static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        for (double v : cases[i]) overlay.Add(i, v);
    for (size_t i = 0; i < cases.size(); ++i) {
        Stats stats;
        for (double v : cases[i]) stats.Add(v);
        SCOPED_TRACE(i);
        EXPECT_EQ(overlay.Count(i), stats.count);
        // Exact equality: the overlay must compute these the same way Stats does.
        EXPECT_EQ(overlay.Mean(i), stats.Mean());
        EXPECT_EQ(overlay.Rms(i), stats.Rms());
        // An empty cell reports a P-V of 0.
        EXPECT_EQ(overlay.Pv(i), stats.count ? stats.Pv() : 0.0);
    }
    // Heights 1, 2 and 6: mean 3, spread √(14/3), P-V 5.
    EXPECT_DOUBLE_EQ(overlay.Mean(4), 3.0);
    // Deviations −2, −1 and 3 square to 4 + 1 + 9 = 14, divided over 3 entries.
    EXPECT_DOUBLE_EQ(overlay.Rms(4), std::sqrt(14.0 / 3.0));
    EXPECT_DOUBLE_EQ(overlay.Pv(4), 5.0);
}

TEST(PixelOverlayTest, ReindexMovesCellsToTheNewOriginAndEmptiesTheRest) {
    PixelOverlay overlay;
    overlay.Reset(2, 3);
    overlay.Add(0, 0, 1.0);
    overlay.Add(1, 2, 4.0);
    overlay.Add(1, 2, 6.0);
    // New grid of 4 × 5 whose cell (i, j) is old (i − 1, j − 2).
    overlay.Reindex(4, 5, -2, -1);
    ASSERT_EQ(overlay.Rows(), 4);
    ASSERT_EQ(overlay.Cols(), 5);
    int filled = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) filled += overlay.Count(overlay.Index(r, c)) > 0;
    EXPECT_EQ(filled, 2);
    EXPECT_EQ(overlay.Mean(overlay.Index(1, 2)), 1.0);
    EXPECT_EQ(overlay.Count(overlay.Index(2, 4)), 2);
    EXPECT_EQ(overlay.Pv(overlay.Index(2, 4)), 2.0);
    // Shrinking to the right drops what falls outside.
    overlay.Reindex(1, 1, 4, 2);
    EXPECT_EQ(overlay.Count(0), 2);
    EXPECT_EQ(overlay.Mean(0), 5.0);
}

TEST(PixelOverlayTest, CopiesAreIndependent) {
    PixelOverlay overlay;
    overlay.Reset(1, 2);
    overlay.Add(0, 1.0);
    overlay.Add(0, 3.0);
    // Checked after the original gets another entry, which must not reach the copy.
    PixelOverlay copy = overlay;
    overlay.Add(0, 100.0);
    EXPECT_EQ(copy.Count(0), 2);
    EXPECT_EQ(copy.Mean(0), 2.0);
    EXPECT_EQ(copy.Count(1), 0);
}

TEST(PixelOverlayTest, MapsScaleByTheOutputHeightUnitsAndInvalidateEmptyCells) {
    PixelOverlay overlay;
    overlay.Reset(1, 3);
    for (double v : {1.0, 2.0, 6.0}) overlay.Add(0, v);
    overlay.Add(1, 9.0);
    Surface rms;
    rms.GetTransform1D().SetIntrinsic(1000.0, "mm");
    rms.SetNotes("kept");
    Surface pv = rms;
    // Heights are scaled by the output's intrinsic scale of 1000. The notes and scale already on
    // the outputs are kept.
    OverlayRms(overlay, rms);
    OverlayPv(overlay, pv);
    ASSERT_EQ(rms.Rows(), 1);
    ASSERT_EQ(rms.Cols(), 3);
    EXPECT_DOUBLE_EQ(rms.Get(0, 0), 1000.0 * std::sqrt(14.0 / 3.0));
    EXPECT_EQ(rms.Get(0, 1), 0.0);  // one entry: no spread, but valid
    EXPECT_EQ(rms.Get(0, 2), InvalidPixelValue);
    EXPECT_DOUBLE_EQ(pv.Get(0, 0), 5000.0);
    // Two of the three cells have entries; the empty third is invalid and not counted.
    EXPECT_EQ(pv.GetStats().count, 2);
    EXPECT_EQ(pv.GetTransform1D().intrinsicScale, 1000.0);
    EXPECT_EQ(pv.GetNotes(), "kept");
}

}  // namespace
}  // namespace orvane
