// The row test of a mask agrees exactly with IsMasked at every pixel centre.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/Mask.h"
#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"

namespace orvane {
namespace {

// Compares MaskRow with IsMasked of every pixel centre of a rows × columns grid; returns the
// number of masked pixels so that callers can see the mask did something.
int ExpectRowsMatch(const CMask& mask, const Transform2D& t, int rows, int columns,
                    const std::string& what) {
    // One byte wider than the row and filled with 7, which is neither 0 nor 1: any pixel MaskRow
    // skips mismatches, and the extra byte must still be 7 afterwards.
    std::vector<uint8_t> row(static_cast<size_t>(columns) + 1, 7);
    int masked = 0, mismatches = 0;
    for (int r = 0; r < rows; ++r) {
        mask.MaskRow(t, r, columns, row.data());
        for (int c = 0; c < columns; ++c) {
            // The expected value is IsMasked at the pixel centre (c + 0.5, r + 0.5) taken back to
            // intrinsic coordinates.
            const bool expected = mask.IsMasked(t.ToIntrinsic({c + 0.5, r + 0.5}));
            // Only the first five mismatches of a call are reported, so one broken mask does not
            // flood the output.
            if (row[static_cast<size_t>(c)] != (expected ? 1 : 0) && mismatches++ < 5)
                ADD_FAILURE() << what << ": row " << r << " column " << c;
            masked += expected;
        }
        EXPECT_EQ(row[static_cast<size_t>(columns)], 7) << what << ": wrote past the row";
    }
    return masked;
}

// Sets inside and overlay_mode, appends a moved copy, and returns the stored primitive cast back
// to its own type.
template <class T>
T& Add(CMask& mask, T primitive, int inside, int mode) {
    primitive.inside = inside;
    primitive.overlay_mode = mode;
    return static_cast<T&>(*mask.Append(std::make_unique<T>(std::move(primitive))));
}

// Builds a transform from six raw coefficients written straight into a, then calls UpdateInverse
// on it.
Transform2D Affine(std::array<double, 6> a) {
    Transform2D t;
    t.a = a;
    t.UpdateInverse();
    return t;
}

TEST(MaskRowTest, ShapesThroughPixelCentresMatchPointByPoint) {
    // Outlines that pass exactly through pixel centres, rows exactly at vertex heights and
    // on horizontal edges: the cases where any rounding difference would show.
    CMask mask;
    // The circle's centre is a pixel centre and its radius an integer, so its outline passes
    // through pixel centres such as (15.5, 10.5).
    Add(mask, CMaskCircle({10.5, 10.5}, 5), 1, kOverlayAdd);
    Add(mask, CMaskCircle({30.5, 12.5}, 5), 0, kOverlayInvert);
    // Horizontal edges at y 20.5 and 30.5 lie on rows of pixel centres, and the vertex (17.5,
    // 25.5) sits exactly at a row's height.
    Add(mask, CMaskRectangle({{2.5, 20.5}, {12.5, 20.5}, {17.5, 25.5}, {12.5, 30.5}, {2.5, 30.5}}),
        1, kOverlayAdd);
    Add(mask, CMaskEllipse({25.5, 25.5}, {30.5, 25.5}, 3), 1, kOverlaySubtract);
    Add(mask, CMaskRectangle({{20.5, 2.5}, {38.5, 2.5}, {20.5, 8.5}}), 1, kOverlayInvert);
    const int masked = ExpectRowsMatch(mask, Transform2D(), 36, 44, "identity");
    // The mask must be neither empty nor full over the grid, so the comparison sees both values.
    EXPECT_GT(masked, 0);
    EXPECT_LT(masked, 36 * 44);
}

TEST(MaskRowTest, RandomMasksUnderRandomTransformsMatchPointByPoint) {
    // A fixed seed makes every trial reproducible.
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
    // Kind 0 gives the pixel centre floor(v) + 0.5, kind 1 the nearest integer, kind 2 leaves v
    // unchanged.
    auto snap = [&](double v) {  // often a pixel centre or an integer, to hit boundaries
        const int kind = static_cast<int>(unit(rng) * 3);
        return kind == 0 ? std::floor(v) + 0.5 : kind == 1 ? std::round(v) : v;
    };
    const int rows = 24, columns = 40;
    for (int trial = 0; trial < 200; ++trial) {
        Transform2D t;
        // Trials cycle through identity, a scale, a rotation and a random affine map.
        const int kind = trial % 4;
        if (kind == 1) t.Scale(0.25, 0.5);
        if (kind == 2) t.Rotate(uniform(-3.2, 3.2));
        if (kind == 3)
            t = Affine({uniform(-2, 2), uniform(-2, 2), uniform(-50, 50), uniform(-2, 2),
                        uniform(-2, 2), uniform(-50, 50)});
        // Place shapes where the grid lands in intrinsic coordinates.
        auto somewhere = [&] {
            XYPoint p = t.ToIntrinsic({uniform(-5, columns + 5), uniform(-5, rows + 5)});
            return XYPoint{snap(p.x), snap(p.y)};
        };
        // Shape sizes follow the magnitude of the transform's first two coefficients; the added
        // 0.1 keeps the factor at least 0.1 when both are zero.
        const double scale = std::fabs(t.a[0]) + std::fabs(t.a[1]) + 0.1;
        CMask mask;
        const int count = 1 + trial % 6;
        for (int i = 0; i < count; ++i) {
            const int inside = unit(rng) < 0.5;
            // Overlay modes are drawn from 0 to 4.
            const int mode = static_cast<int>(unit(rng) * 5);
            const int shape = static_cast<int>(unit(rng) * 3);
            if (shape == 0) {
                Add(mask, CMaskCircle(somewhere(), snap(uniform(0.5, 15) * scale)), inside, mode);
            } else if (shape == 1) {
                XYPoint c = somewhere();
                const double angle = uniform(0, 6.3), len = uniform(0.5, 15) * scale;
                XYPoint major{snap(c.x + len * std::cos(angle)), snap(c.y + len * std::sin(angle))};
                // Minor is drawn from −15 to 15 times scale, so negative values occur.
                Add(mask, CMaskEllipse(c, major, snap(uniform(-15, 15) * scale)), inside, mode);
            } else {
                std::vector<XYPoint> vertices;
                // Between 0 and 7 vertices, so polygons with fewer than three vertices are
                // included.
                const int n = static_cast<int>(uniform(0, 8));
                for (int v = 0; v < n; ++v) vertices.push_back(somewhere());
                Add(mask, CMaskRectangle(vertices), inside, mode);
            }
        }
        ExpectRowsMatch(mask, t, rows, columns, "trial " + std::to_string(trial));
    }
}

TEST(MaskRowTest, FarFromTheOriginAndTinyPixelsStillMatch) {
    CMask mask;
    // A grid of 1e-6 wide pixels placed 1e6 from the origin.
    Transform2D t = Affine({1e-6, 0, 1e6, 0, 1e-6, -1e6});
    // c is the intrinsic point at the centre of pixel (20, 10), about 1e6 from the origin, where a
    // pixel is only 1e-6 across.
    const XYPoint c = t.ToIntrinsic({20.5, 10.5});
    Add(mask, CMaskCircle(c, 8e-6), 1, kOverlayAdd);
    Add(mask, CMaskEllipse(c, {c.x + 12e-6, c.y + 3e-6}, 4e-6), 1, kOverlayInvert);
    Add(mask,
        CMaskRectangle(
            {t.ToIntrinsic({2.5, 1.5}), t.ToIntrinsic({12.5, 3.5}), t.ToIntrinsic({4.5, 18.5})}),
        1, kOverlayAdd);
    // The grid must contain masked pixels, so the shapes really land on it at this scale.
    EXPECT_GT(ExpectRowsMatch(mask, t, 22, 40, "far"), 0);
}

TEST(MaskRowTest, DegenerateShapesAndTransformsMatch) {
    CMask mask;
    Add(mask, CMaskEllipse({10, 10}, {20, 10}, 1e-9), 1, kOverlayAdd);  // needle
    Add(mask, CMaskEllipse({5, 5}, {5, 5}, 0), 0, kOverlayInvert);      // zero size
    // A NaN radius, a 1e300 radius and coordinates from 1e-300 to 1e300 must give the same answer
    // in MaskRow as in IsMasked.
    Add(mask, CMaskCircle({3, 3}, std::nan("")), 1, kOverlayInvert);
    Add(mask, CMaskRectangle({{0, 0}, {30, 10}}), 1, kOverlayInvert);  // two vertices
    Add(mask, CMaskRectangle({{5, 2}, {5, 2}, {5, 2}}), 1, kOverlayAdd);
    Add(mask, CMaskRectangle({{1, 1}, {1e300, 2}, {3, 1e-300}}), 1, kOverlayInvert);
    Add(mask, CMaskCircle({8, 8}, 1e300), 1, kOverlayInvert);
    ExpectRowsMatch(mask, Transform2D(), 20, 32, "identity");
    ExpectRowsMatch(mask, Affine({0, 0.5, 3, 0, 1, 0}), 20, 32, "constant along the row");
    ExpectRowsMatch(mask, Affine({1, 1e-17, 0, 1e-17, 1, 0}), 20, 32, "almost unrotated");
    ExpectRowsMatch(mask, Affine({1e-200, 0, 0, 0, 1, 0}), 20, 32, "underflowing step");
}

TEST(MaskRowTest, EmptyMaskAndEmptyRow) {
    CMask mask;
    std::vector<uint8_t> row(8, 7);
    // An empty mask writes 0 to every one of the 8 pixels.
    mask.MaskRow(Transform2D(), 0, 8, row.data());
    EXPECT_EQ(row, std::vector<uint8_t>(8, 0));
    Add(mask, CMaskCircle({0, 0}, 100), 1, kOverlayAdd);
    row.assign(8, 7);
    // Zero and negative column counts must write nothing at all.
    mask.MaskRow(Transform2D(), 0, 0, row.data());
    mask.MaskRow(Transform2D(), 0, -3, row.data());
    EXPECT_EQ(row, std::vector<uint8_t>(8, 7));
}

// Any IMask gets a row test that simply asks IsMasked point by point.
TEST(MaskRowTest, DefaultRowTestAsksEveryPixelCentre) {
    // LeftHalf overrides only IsMasked and IsEmpty, so MaskRow here is the IMask default.
    struct LeftHalf : IMask {
        bool IsMasked(XYPoint p) const override { return p.x < 2; }
        bool IsEmpty() const override { return false; }
    } mask;
    std::vector<uint8_t> row(4);
    Transform2D t;
    t.Scale(0.5, 0.5);  // centres at 0.25, 0.75, …
    // Row 3 has centre y 1.75, and every x centre from 0.25 to 1.75 is below 2, so all four pixels
    // are masked.
    mask.MaskRow(t, 3, 4, row.data());
    EXPECT_EQ(row, (std::vector<uint8_t>{1, 1, 1, 1}));
    // Without the scale the x centres are 0.5, 1.5, 2.5 and 3.5, so only the first two fall below
    // 2.
    mask.MaskRow(Transform2D(), 3, 4, row.data());
    EXPECT_EQ(row, (std::vector<uint8_t>{1, 1, 0, 0}));
}

}  // namespace
}  // namespace orvane
