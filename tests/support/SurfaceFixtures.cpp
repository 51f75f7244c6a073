// Surfaces sampled from height functions for the fit tests.
#include "support/SurfaceFixtures.h"

namespace orvane::test {

Surface SampledSurface(int rows, int cols, const Transform2D& t, const Transform1D& heights,
                       const std::function<double(double x, double y)>& height,
                       const std::function<bool(int row, int col)>& invalid) {
    // Both transforms are set before sampling. Each pixel centre is mapped to intrinsic
    // coordinates and its height is multiplied by heights.intrinsicScale. The value is replaced by
    // InvalidPixelValue only where `invalid` is given and returns true.
    Surface s(rows, cols);
    s.GetTransform2D() = t;
    s.GetTransform1D() = heights;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const XYPoint p = t.ToIntrinsic({c + 0.5, r + 0.5});
            s.Set(r, c,
                  invalid && invalid(r, c) ? InvalidPixelValue
                                           : heights.intrinsicScale * height(p.x, p.y));
        }
    // Statistics are rebuilt once, after every pixel has been written.
    s.RebuildStats();
    return s;
}

Surface FitViewSurface(const std::function<double(double x, double y)>& heightNm) {
    Transform2D t;
    // A pixel centre maps to x = 0.5(c + 0.5) − 10.25 and y = −0.5(r + 0.5) + 10.25, so column 0
    // gives −10, column 40 gives 10, and row 0 gives y = 10.
    t.a = {0.5, 0, -10.25, 0, -0.5, 10.25};
    t.UpdateInverse();
    t.intrinsicUnits = "mm";
    t.xScale = t.yScale = 1000;
    t.xUnits = t.yUnits = "micron";
    return SampledSurface(41, 41, t, Transform1D{"nm", 10.0, "pm", 1000.0}, heightNm);
}

Surface TiltedBowl() {
    return FitViewSurface(
        [](double x, double y) { return 3.0 + 0.2 * x - 0.1 * y + 0.01 * (x * x + y * y); });
}

}  // namespace orvane::test
