// Speed of masking a 4096 × 4096 grid with a mask of ten primitives, against the plain
// circle test (dx² + dy² < r²) per point in the same loop shape.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <vector>

#include "geometry/Mask.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"

namespace orvane {
namespace {

constexpr int kSize = 4096;

// Ten primitives of every kind and mode over a grid of 0.01-unit pixels (41 × 41 units).
CMask TenPrimitives() {
    CMask mask;
    auto add = [&](std::unique_ptr<CMaskPrimitive> p, int inside, int mode) {
        p->inside = inside;
        p->overlay_mode = mode;
        mask.Append(std::move(p));
    };
    add(std::make_unique<CMaskCircle>(XYPoint{20.5, 20.5}, 19), 0, kOverlayAdd);
    add(std::make_unique<CMaskCircle>(XYPoint{20.5, 20.5}, 3), 1, kOverlayAdd);
    add(std::make_unique<CMaskCircle>(XYPoint{10, 30}, 4), 1, kOverlayInvert);
    add(std::make_unique<CMaskEllipse>(XYPoint{28, 12}, XYPoint{34, 15}, 2.5), 1, kOverlayAdd);
    add(std::make_unique<CMaskEllipse>(XYPoint{12, 12}, XYPoint{12, 17}, 6), 1, kOverlayInvert);
    add(std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({5, 18}, {36, 22})), 1,
        kOverlayAdd);
    add(std::make_unique<CMaskRectangle>(
            std::vector<XYPoint>{{25, 25}, {38, 27}, {33, 38}, {29, 31}, {24, 36}}),
        1, kOverlayInvert);
    add(std::make_unique<CMaskCircle>(XYPoint{30, 30}, 1.5), 0, kOverlaySubtract);
    add(std::make_unique<CMaskRectangle>(CMaskRectangle::FromDrag({1, 1}, {40, 40})), 1,
        kOverlayMultiply);
    add(std::make_unique<CMaskEllipse>(XYPoint{20, 35}, XYPoint{23, 35}, 1), 1, kOverlayAdd);
    return mask;
}

Transform2D Grid(double angle) {
    Transform2D t;
    t.Scale(0.01, 0.01);
    if (angle != 0) {
        // Rotate about the grid centre so the shapes stay on the grid.
        t.a[2] = -20.48;
        t.a[5] = -20.48;
        t.Rotate(angle);
        t.a[2] += 20.48;
        t.a[5] += 20.48;
        t.UpdateInverse();
    }
    return t;
}

// The reference: the plain circle test per pixel centre, the point mapped by the same
// affine transform, one byte per point.
void CircleRow(const Transform2D& t, int row, uint8_t* out) {
    const double y = row + 0.5;
    const double bx = t.a[1] * y + t.a[2], by = t.a[4] * y + t.a[5];
    const double cx = 20.5, cy = 20.5, r2 = 19.0 * 19.0;
    for (int c = 0; c < kSize; ++c) {
        const double x = c + 0.5;
        const double dx = t.a[0] * x + bx - cx, dy = t.a[3] * x + by - cy;
        out[c] = dx * dx + dy * dy < r2;
    }
}

// Thread CPU time, so that other processes on the machine do not tilt the ratio.
double CpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Times the reference and the mask over the whole grid in each iteration and reports
// their ratio. `perPoint` times IsMasked point by point instead of the row test.
void Compare(benchmark::State& state, double angle, bool perPoint) {
    const CMask mask = TenPrimitives();
    const Transform2D t = Grid(angle);
    std::vector<uint8_t> row(kSize);
    double reference = 0, masking = 0;
    long masked = 0;
    const int rows = perPoint ? kSize / 16 : kSize;  // per point is slow: a sixteenth of it
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        for (int r = 0; r < rows; ++r) {
            CircleRow(t, r, row.data());
            benchmark::DoNotOptimize(row.data());
            benchmark::ClobberMemory();
        }
        const double t1 = CpuSeconds();
        for (int r = 0; r < rows; ++r) {
            if (perPoint) {
                const double y = r + 0.5;
                for (int c = 0; c < kSize; ++c) row[c] = mask.IsMasked(t.ToIntrinsic({c + 0.5, y}));
            } else {
                mask.MaskRow(t, r, kSize, row.data());
            }
            benchmark::DoNotOptimize(row.data());
            benchmark::ClobberMemory();
            masked += row[kSize / 2];
        }
        const double t2 = CpuSeconds();
        reference += t1 - t0;
        masking += t2 - t1;
    }
    const double points = static_cast<double>(rows) * kSize * state.iterations();
    state.counters["ref_ns_per_point"] = 1e9 * reference / points;
    state.counters["mask_ns_per_point"] = 1e9 * masking / points;
    state.counters["ratio"] = masking / reference;
    benchmark::DoNotOptimize(masked);
}

void BM_MaskRowTenPrimitives(benchmark::State& state) {
    Compare(state, 0, false);
}
void BM_MaskRowTenPrimitivesRotatedGrid(benchmark::State& state) {
    Compare(state, 0.3, false);
}
void BM_IsMaskedPerPointTenPrimitives(benchmark::State& state) {
    Compare(state, 0, true);
}

BENCHMARK(BM_MaskRowTenPrimitives)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_MaskRowTenPrimitivesRotatedGrid)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_IsMaskedPerPointTenPrimitives)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace orvane
