// Block-wise unwrapping of a wrapped phase, planned on the untouched values and then applied in
// one pass, so that a cancelled call has changed nothing and no copy of the surface is needed.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "operations/PhaseExtraction.h"
#include "platform/ParallelRows.h"

namespace orvane {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Rows per thread below which a pass over the grid is not worth splitting; a block row's
// planning splits down to fewer rows, since block rows are often only a few dozen rows high.
constexpr int kMinRowsPerThread = 64;
constexpr int kMinPlanRowsPerThread = 16;

inline bool Valid(double v) {
    return v != InvalidPixelValue;
}

// ⌊2π / mean step⌋, or the whole extent when there is no step to go by.
int BlockExtent(double sum, int64_t count, int extent) {
    if (count == 0 || sum == 0.0) return extent;
    double q = std::floor(kTwoPi / (sum / static_cast<double>(count)));
    if (!(q < extent)) return extent;
    return std::max(1, static_cast<int>(q));
}

// Two doubles in one vector register (GCC/Clang vector extension).
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using PairMask = long long __attribute__((vector_size(2 * sizeof(long long))));

struct ValidSum {
    double sum;
    int count;
};

// The sum and count of the valid values among v[0, n), the sum in four interleaved parts so
// that the additions do not wait for each other.
ValidSum SumValid(const double* v, int n) {
    Pair s01 = {0, 0}, s23 = {0, 0};
    int count = 0, c = 0;
    for (; c + 4 <= n; c += 4) {
        const Pair a = {v[c], v[c + 1]}, b = {v[c + 2], v[c + 3]};
        s01 += a != InvalidPixelValue ? a : Pair{};
        s23 += b != InvalidPixelValue ? b : Pair{};
        count += Valid(v[c]) + Valid(v[c + 1]) + Valid(v[c + 2]) + Valid(v[c + 3]);
    }
    double tail = 0.0;
    for (; c < n; ++c) {
        tail += Valid(v[c]) ? v[c] : 0.0;
        count += Valid(v[c]);
    }
    return {(s01[0] + s01[1]) + (s23[0] + s23[1]) + tail, count};
}

// The value of every valid pixel after each step is the wrapped value v with offsets added in
// this order (a zero offset changes nothing):
//   v + t·2π·s         (row step: t from unwrapping the row within its block)
//   + O·s              (row alignment within the block)
//   + 2π·m·s           (the block's horizontal seam)
//   + 2π·M·s           (the block row's vertical seam)
// The plan records O (as the sequence of its ±2π changes), m and M; o is recomputed from the
// row itself. Applying the plan repeats exactly these additions.
class UnwrapPlan {
public:
    UnwrapPlan(Surface& surface, double scale, ILongOperation& op)
        : s_(surface), rows_(surface.Rows()), cols_(surface.Cols()), scale_(scale), op_(op) {}

    // Decides every offset without changing the surface; false when cancelled.
    bool Plan() {
        if (!FindBlockSize()) return false;
        blocks_ = (cols_ + blockW_ - 1) / blockW_;
        const int blockRows = (rows_ + blockH_ - 1) / blockH_;
        rowStep_.assign(static_cast<size_t>(rows_) * blocks_, 0);
        blockTurns_.assign(static_cast<size_t>(blockRows) * blocks_, 0.0);
        rowTurns_.assign(static_cast<size_t>(blockRows), 0.0);
        for (int k = 0; k < blockRows; ++k) {
            if (!PlanBlockRow(k)) return false;
            op_.SetProgress(UnitPercent(k, blockRows));
        }
        return true;
    }

    // The number of valid pixels of each row.
    const std::vector<int64_t>& ValidPerRow() const { return validPerRow_; }

    // Writes the unwrapped values, walking O down each block row, and packs them for the
    // statistics; rows in parallel, each chunk first walking O from the start of its block row
    // to its first row.
    void Apply(StatsRowPacker& packer) {
        ParallelRows(rows_, kMinRowsPerThread, workers_, [&](int, int rowBegin, int rowEnd) {
            std::vector<double> offsets(static_cast<size_t>(blocks_), 0.0);
            std::vector<int> turns(static_cast<size_t>(cols_));
            for (int r = rowBegin - rowBegin % blockH_ + 1; r < rowBegin; ++r)
                Step(r, offsets.data());
            for (int r = rowBegin; r < rowEnd; ++r) {
                if (r % blockH_ == 0) {
                    std::fill(offsets.begin(), offsets.end(), 0.0);
                } else {
                    Step(r, offsets.data());
                }
                FinalRow(r, s_.RowPtr(r), offsets.data(), turns.data());
                packer.Pack(r, rowBegin, s_.RowPtr(r));
            }
        });
    }

private:
    // With scale 1 (every phase result) the division is exact and skipped.
    double Phase(double stored) const { return unitScale_ ? stored : stored / scale_; }
    int BlockWidth(int b) const { return std::min(blockW_, cols_ - b * blockW_); }
    int BlockHeight(int k) const { return std::min(blockH_, rows_ - k * blockH_); }
    bool Unwrapped(int k, int b) const { return BlockHeight(k) > 1 && BlockWidth(b) > 1; }

    // The sums and counts of the absolute steps between valid neighbours.
    struct StepSums {
        double h = 0.0, v = 0.0;
        int64_t nh = 0, nv = 0;
    };

    // The steps of row r to its left and upper neighbours (r ≥ 1), two pixels at a time in
    // vector registers (where comparisons give −1 for true).
    template <bool kDivide>
    StepSums RowSteps(int r) const {
        const double* row = s_.RowPtr(r);
        const double* up = s_.RowPtr(r - 1);
        const Pair invalid = {InvalidPixelValue, InvalidPixelValue}, zero = {0.0, 0.0};
        auto load = [](const double* p) {
            Pair v;
            std::memcpy(&v, p, sizeof v);
            return v;
        };
        auto phase = [&](Pair v) { return kDivide ? v / scale_ : v; };
        auto abs = [](Pair v) { return v < 0.0 ? -v : v; };
        Pair h = zero, v = zero;
        PairMask nh = {0, 0}, nv = {0, 0};
        int c = 1;
        for (; c + 2 <= cols_; c += 2) {
            const Pair here = load(row + c), left = load(row + c - 1), above = load(up + c);
            const PairMask valid = here != invalid;
            const PairMask withLeft = valid & (left != invalid),
                           withAbove = valid & (above != invalid);
            const Pair p = phase(here);
            h += withLeft ? abs(p - phase(left)) : zero;
            v += withAbove ? abs(p - phase(above)) : zero;
            nh -= withLeft;
            nv -= withAbove;
        }
        StepSums sums{h[0] + h[1], v[0] + v[1], nh[0] + nh[1], nv[0] + nv[1]};
        for (; c < cols_; ++c) {
            const double here = row[c];
            if (!Valid(here)) continue;
            if (Valid(row[c - 1])) {
                sums.h += std::fabs(Phase(here) - Phase(row[c - 1]));
                ++sums.nh;
            }
            if (Valid(up[c])) {
                sums.v += std::fabs(Phase(here) - Phase(up[c]));
                ++sums.nv;
            }
        }
        return sums;
    }

    // Chooses the block size from the mean steps, and counts the valid pixels of every row.
    bool FindBlockSize() {
        // Sums of the steps per row, in parallel; then added up in row order, so that the
        // result does not depend on how the rows were shared out.
        std::vector<StepSums> steps(static_cast<size_t>(rows_));
        validPerRow_.assign(static_cast<size_t>(rows_), 0);
        std::atomic<bool> cancelled = false;
        ParallelRows(rows_, kMinRowsPerThread, workers_, [&](int chunk, int rowBegin, int rowEnd) {
            for (int r = rowBegin; r < rowEnd && !cancelled; ++r) {
                const double* row = s_.RowPtr(r);
                validPerRow_[static_cast<size_t>(r)] = std::count_if(row, row + cols_, Valid);
                if (r > 0)
                    steps[static_cast<size_t>(r)] =
                        unitScale_ ? RowSteps<false>(r) : RowSteps<true>(r);
                if (chunk == 0 && op_.IsCancelled()) cancelled = true;
            }
        });
        if (cancelled) return false;
        StepSums total;
        for (const StepSums& row : steps) {
            total.h += row.h;
            total.v += row.v;
            total.nh += row.nh;
            total.nv += row.nv;
        }
        blockW_ = BlockExtent(total.h, total.nh, cols_);
        blockH_ = BlockExtent(total.v, total.nv, rows_);
        return true;
    }

    // Offsets added in turn to every valid pixel of a stretch after its row step (each may be
    // zero, which changes nothing).
    struct Adds {
        double alignment = 0.0, seam = 0.0, rowSeam = 0.0;
    };

    // The wrap between each pixel of in[0, w) and the one before it: −1 where the phase rises
    // by more than π, +1 where it falls by more than π, 0 elsewhere and next to invalid pixels.
    template <bool kDivide>
    void Wraps(const double* in, int w, int* turns) const {
        // Two pixels at a time in vector registers: comparisons give −1 where true.
        const Pair pi = {kPi, kPi}, invalid = {InvalidPixelValue, InvalidPixelValue};
        int c = 1;
        for (; c + 2 <= w; c += 2) {
            Pair prev, cur;
            std::memcpy(&prev, in + c - 1, sizeof prev);
            std::memcpy(&cur, in + c, sizeof cur);
            const Pair d = kDivide ? cur / scale_ - prev / scale_ : cur - prev;
            const PairMask step = ((d > pi) - (d < -pi)) & (prev != invalid) & (cur != invalid);
            turns[c] = static_cast<int>(step[0]);
            turns[c + 1] = static_cast<int>(step[1]);
        }
        for (; c < w; ++c) {
            const double prev = in[c - 1], cur = in[c];
            const double d = kDivide ? cur / scale_ - prev / scale_ : cur - prev;
            const int step = static_cast<int>(d < -kPi) - static_cast<int>(d > kPi);
            turns[c] = Valid(prev) && Valid(cur) ? step : 0;
        }
    }

    // One block's stretch of row `in`, [bx, bx + w), into `out` (which may be `in`): at valid
    // pixels v + t·2π·s, t the running sum of the wraps, then each of `adds` in order;
    // invalid pixels as they are. With `stepped` false, t is 0 throughout. `turns` is scratch
    // for w values. Three passes without branches, so that the first and the last vectorise.
    void StepStretch(const double* in, double* out, int bx, int w, bool stepped, const Adds& adds,
                     int* turns) const {
        in += bx;
        out += bx;
        turns[0] = 0;
        if (stepped) {
            if (unitScale_) {
                Wraps<false>(in, w, turns);
            } else {
                Wraps<true>(in, w, turns);
            }
            for (int c = 1, t = 0; c < w; ++c) turns[c] = t += turns[c];
        } else {
            std::fill(turns + 1, turns + w, 0);
        }
        const double turn = kTwoPi * scale_;
        const double alignment = adds.alignment, seam = adds.seam, rowSeam = adds.rowSeam;
        for (int c = 0; c < w; ++c) {
            const double v = in[c];
            const double result =
                ((v + static_cast<double>(turns[c]) * turn + alignment) + seam) + rowSeam;
            out[c] = Valid(v) ? result : v;
        }
    }

    // Moves the O of every block from row r − 1 to row r (same block row).
    void Step(int r, double* offsets) const {
        const int8_t* steps = rowStep_.data() + static_cast<size_t>(r) * blocks_;
        for (int b = 0; b < blocks_; ++b) {
            if (steps[b] < 0) {
                offsets[b] -= kTwoPi;
            } else if (steps[b] > 0) {
                offsets[b] += kTwoPi;
            }
        }
    }

    // Row r after the steps planned so far (row step, alignment by `offsets`, the seam shifts
    // of the blocks decided, the block row's vertical shift when `withRowTurns`). `turns` is
    // scratch for a row.
    void FinalRow(int r, double* out, const double* offsets, int* turns,
                  bool withRowTurns = true) const {
        const int k = r / blockH_;
        const double* in = s_.RowPtr(r);
        Adds adds;
        adds.rowSeam = withRowTurns ? kTwoPi * rowTurns_[static_cast<size_t>(k)] * scale_ : 0.0;
        for (int b = 0; b < blocks_; ++b) {
            const bool unwrapped = Unwrapped(k, b);
            adds.alignment = unwrapped ? offsets[b] * scale_ : 0.0;
            adds.seam = kTwoPi * blockTurns_[static_cast<size_t>(k) * blocks_ + b] * scale_;
            StepStretch(in, out, b * blockW_, BlockWidth(b), unwrapped, adds, turns);
        }
    }

    double Turns(double left, double right) const {
        const double d = Phase(left) - Phase(right);
        return std::fabs(d) > kPi ? std::round(d / kTwoPi) : 0.0;
    }

    bool PlanBlockRow(int k) {
        const int by = k * blockH_, h = BlockHeight(k);
        // Row means after the row step, per block; rows in parallel.
        means_.assign(static_cast<size_t>(h) * blocks_, 0.0);
        hasMean_.assign(static_cast<size_t>(h) * blocks_, 0);
        // Each stretch's first and last value after the row step (the seams' pixels).
        firstValue_.assign(static_cast<size_t>(h) * blocks_, 0.0);
        lastValue_.assign(static_cast<size_t>(h) * blocks_, 0.0);
        std::atomic<bool> cancelled = false;
        ParallelRows(h, kMinPlanRowsPerThread, workers_, [&](int chunk, int rowBegin, int rowEnd) {
            std::vector<double> stretch(static_cast<size_t>(cols_));
            std::vector<int> turns(static_cast<size_t>(cols_));
            for (int i = rowBegin; i < rowEnd && !cancelled; ++i) {
                const double* in = s_.RowPtr(by + i);
                for (int b = 0; b < blocks_; ++b) {
                    const int bx = b * blockW_, w = BlockWidth(b);
                    const size_t at = static_cast<size_t>(i) * blocks_ + b;
                    if (!Unwrapped(k, b)) {
                        firstValue_[at] = in[bx];
                        lastValue_[at] = in[bx + w - 1];
                        continue;
                    }
                    StepStretch(in, stretch.data(), bx, w, true, Adds{}, turns.data());
                    firstValue_[at] = stretch[bx];
                    lastValue_[at] = stretch[bx + w - 1];
                    const ValidSum valid = SumValid(stretch.data() + bx, w);
                    if (valid.count > 0) {
                        means_[at] = valid.sum / valid.count;
                        hasMean_[at] = 1;
                    }
                }
                if (chunk == 0 && op_.IsCancelled()) cancelled = true;
            }
        });
        if (cancelled) return false;
        // Row alignment: the ±2π changes of O from row to row.
        for (int b = 0; b < blocks_; ++b) {
            if (!Unwrapped(k, b)) continue;
            for (int i = 1; i < h; ++i) {
                const size_t here = static_cast<size_t>(i) * blocks_ + b, above = here - blocks_;
                const double d = (hasMean_[here] && hasMean_[above])
                                     ? Phase(means_[here]) - Phase(means_[above])
                                     : 0.0;
                rowStep_[static_cast<size_t>(by + i) * blocks_ + b] =
                    d > kPi ? -1 : (d < -kPi ? 1 : 0);
            }
        }
        // O of every row and block of the block row.
        offsets_.assign(static_cast<size_t>(h) * blocks_, 0.0);
        for (int i = 1; i < h; ++i) {
            double* here = offsets_.data() + static_cast<size_t>(i) * blocks_;
            std::copy(here - blocks_, here, here);
            Step(by + i, here);
        }
        // Horizontal seams, blocks left to right: the pixel left of the seam as it is after
        // the previous block's shift, the block's first pixel as it is before its own.
        std::vector<double> left(static_cast<size_t>(cols_)), right(static_cast<size_t>(cols_));
        for (int b = 1; b < blocks_; ++b) {
            const int bx = b * blockW_;
            double sum = 0.0;
            int64_t count = 0;
            for (int i = 0; i < h; ++i) {
                const double* in = s_.RowPtr(by + i);
                if (!Valid(in[bx - 1]) || !Valid(in[bx])) continue;
                const size_t at = static_cast<size_t>(i) * blocks_ + b;
                const double l = AfterAlignment(lastValue_[at - 1], offsets_[at - 1]);
                const double shiftL = blockTurns_[static_cast<size_t>(k) * blocks_ + b - 1];
                const double lv = shiftL != 0.0 ? l + kTwoPi * shiftL * scale_ : l;
                const double rv = AfterAlignment(firstValue_[at], offsets_[at]);
                sum += Turns(lv, rv);
                ++count;
            }
            blockTurns_[static_cast<size_t>(k) * blocks_ + b] =
                count == 0 ? 0.0 : std::round(sum / static_cast<double>(count));
        }
        // Vertical seam with the block row above, over every column.
        if (k > 0) {
            std::vector<int> turns(static_cast<size_t>(cols_));
            FinalRow(by - 1, left.data(), aboveOffsets_.data(), turns.data());
            FinalRow(by, right.data(), offsets_.data(), turns.data(), false);
            double sum = 0.0;
            int64_t count = 0;
            for (int c = 0; c < cols_; ++c)
                if (Valid(left[c]) && Valid(right[c])) {
                    sum += Turns(left[c], right[c]);
                    ++count;
                }
            rowTurns_[static_cast<size_t>(k)] =
                count == 0 ? 0.0 : std::round(sum / static_cast<double>(count));
        }
        // The last row's O, for the seam with the next block row.
        aboveOffsets_.assign(offsets_.end() - blocks_, offsets_.end());
        return true;
    }

    // A value after the row step, after the row alignment O (blocks left alone have O = 0).
    double AfterAlignment(double value, double offset) const {
        return offset != 0.0 ? value + offset * scale_ : value;
    }

    Surface& s_;
    const int rows_, cols_;
    const double scale_;
    const bool unitScale_ = scale_ == 1.0;
    ILongOperation& op_;
    const int workers_ = RowWorkerCount();
    int blockW_ = 1, blockH_ = 1, blocks_ = 1;
    std::vector<int64_t> validPerRow_;
    std::vector<int8_t> rowStep_;     // per row and block: the change of O entering the row
    std::vector<double> blockTurns_;  // per block row and block: m
    std::vector<double> rowTurns_;    // per block row: M
    std::vector<double> means_;       // per row of the current block row and block
    std::vector<char> hasMean_;
    std::vector<double> firstValue_;  // per row of the current block row and block
    std::vector<double> lastValue_;
    std::vector<double> offsets_;       // O per row of the current block row and block
    std::vector<double> aboveOffsets_;  // O of the last row of the block row above
};

}  // namespace

bool UnwrapPhase(Surface& surface, ILongOperation& op) {
    EndOnExit end(op);
    op.SetText("Unwrapping phase...");
    const double scale = surface.GetTransform1D().intrinsicScale;
    if (!std::isfinite(scale) || scale == 0.0) return false;      // no phase can be read
    if (surface.Rows() <= 0 || surface.Cols() <= 0) return true;  // nothing to unwrap
    UnwrapPlan plan(surface, scale, op);
    if (!plan.Plan()) return false;
    // The new statistics take the place of the old, whose values' room they reuse.
    Stats& stats = surface.GetStats();
    StatsRowPacker packer(surface.Rows(), surface.Cols(), InvalidPixelValue, plan.ValidPerRow(),
                          std::move(stats.values));
    plan.Apply(packer);
    packer.Finish(stats, RowWorkerCount());
    return true;
}

}  // namespace orvane
