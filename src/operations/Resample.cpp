// Nearest and bilinear resampling onto an axis-aligned grid.
#include "operations/Resample.h"

#include <cmath>
#include <vector>

#include "operations/GridHelpers.h"
#include "operations/ImageOutput.h"

namespace orvane {
namespace {

// Values equal to this marker are skipped by the statistics and are written wherever a new pixel
// has no source value.
constexpr double kInvalid = InvalidPixelValue;
// The columns × rows product is formed in int64_t in MakeGrid, so a large request is refused
// rather than overflowing int.
constexpr int64_t kMaxResamplePixels = int64_t{1} << 28;

// The new grid: pixel size and the transform that places it.
struct NewGrid {
    double left = 0.0, top = 0.0, dx = 0.0, dy = 0.0;
    int columns = 0, rows = 0;

    // Rows run downward while intrinsic y runs upward, so y falls with r. For example, left 0, dx
    // 2 and c = 1 give x = 3.
    XYPoint Centre(int r, int c) const { return {left + (c + 0.5) * dx, top - (r + 0.5) * dy}; }
    void Place(Transform2D& t) const {
        // Maps pixel (px, py) to (left + px·dx, top − py·dy). UpdateInverse must follow so that
        // ToPixel agrees with the new coefficients.
        t.a = {dx, 0.0, left, 0.0, -dy, top};
        t.UpdateInverse();
    }
};

// Fills `grid` and reports whether it is usable. The callers discard the grid on false, so fields
// written before a failed check do no harm.
bool MakeGrid(const IntrinsicRect& rect, int columns, int rows, bool square, NewGrid& grid) {
    if (columns < 1 || rows < 1 || static_cast<int64_t>(columns) * rows > kMaxResamplePixels)
        return false;
    grid.left = rect.left;
    grid.top = rect.top;
    grid.columns = columns;
    grid.rows = rows;
    grid.dx = (rect.right - rect.left) / columns;
    // For example, left 0, right 10, top 5, bottom 0, with 5 columns and 2 rows, give dx = 2 and
    // dy = 2.5. With `square`, dy = 2 and rect.bottom is ignored.
    grid.dy = square ? grid.dx : (rect.top - rect.bottom) / rows;
    return std::isfinite(grid.dx) && std::isfinite(grid.dy) && grid.dx != 0.0 && grid.dy != 0.0 &&
           std::isfinite(grid.left) && std::isfinite(grid.top);
}

// Where a new pixel centre falls in the old grid.
struct Position {
    bool outside = true;
    bool nearest = true;                 // truncated lookup (outer ring or no interpolation)
    int row = 0, col = 0;                // truncated position
    int r0 = 0, r1 = 0, c0 = 0, c1 = 0;  // bilinear neighbours
    double a = 0.0, b = 0.0;
};

// `p` is in old pixel coordinates. Bilinear neighbours are centres, so (2.7, 3.2) gives u = 2.2,
// c0 = 2, c1 = 3, a = 0.2 and v = 2.7, r0 = 2, r1 = 3, b = 0.7. An integer u gives c0 = c1 and a =
// 0.
Position Locate(XYPoint p, int oldRows, int oldCols, bool bilinear) {
    Position pos;
    const int ir = FastToIndex(p.y), ic = FastToIndex(p.x);
    if (ir < 0 || ir >= oldRows || ic < 0 || ic >= oldCols) return pos;
    pos.outside = false;
    pos.row = std::min(TruncateToInt(p.y), oldRows - 1);
    pos.col = std::min(TruncateToInt(p.x), oldCols - 1);
    // In the outermost ring a neighbour centre could lie outside the old grid, so those pixels
    // take the truncated lookup.
    pos.nearest = !bilinear || ir == 0 || ir == oldRows - 1 || ic == 0 || ic == oldCols - 1;
    if (pos.nearest) return pos;
    const double u = p.x - 0.5, v = p.y - 0.5;
    const double fu = std::floor(u), fv = std::floor(v);
    pos.c0 = static_cast<int>(fu);
    pos.c1 = static_cast<int>(std::ceil(u));
    pos.r0 = static_cast<int>(fv);
    pos.r1 = static_cast<int>(std::ceil(v));
    pos.a = u - fu;
    pos.b = v - fv;
    return pos;
}

inline double Bilinear(double p00, double p10, double p01, double p11, double a, double b) {
    // Gives p00, p10, p01 or p11 exactly at (a, b) = (0, 0), (1, 0), (0, 1) or (1, 1).
    return p00 + a * (p10 - p00) + b * (p01 - p00) + a * b * (p00 + p11 - p01 - p10);
}

// Bilinear value with the invalid-neighbour rules. Corners are indexed by quadrant:
// bit 0 set for the right half (a ≥ 0.5, P1x), bit 1 for the lower half (b ≥ 0.5, Px1).
double BilinearSurface(double p00, double p10, double p01, double p11, double a, double b) {
    double corner[4] = {p00, p10, p01, p11};  // index = (b half) · 2 + (a half)
    // For example, a = 0.2 and b = 0.7 give quadrant 2, the P01 corner.
    const int here = (a >= 0.5 ? 1 : 0) | (b >= 0.5 ? 2 : 0);
    // Examination order: P01, P11, P00, P10.
    for (int x : {2, 3, 0, 1}) {
        if (corner[x] != kInvalid) continue;
        if (here == x) return kInvalid;
        const int opposite = x ^ 3;
        // x ≠ here and here is not diagonal to x, so the quadrants share an edge. The nearest
        // corner's value is returned, which may itself be invalid.
        if (here != opposite) return corner[here];  // a quadrant next to X's
        if (corner[opposite] == kInvalid) return kInvalid;
        // Diagonal case: for example, with here = 0 and P11 invalid, P11 takes p00's value.
        // Corners examined later see the replacement.
        corner[x] = corner[opposite];
    }
    return Bilinear(corner[0], corner[1], corner[2], corner[3], a, b);
}

// `after` refers to the data's live transform, so this must run after Place. Each fiducial keeps
// its intrinsic position: old pixel → intrinsic → new pixel.
void MoveFiducials(ICoordinateData& data, const Transform2D& before) {
    const Transform2D& after = data.GetTransform2D();
    for (XYPointSet& group : data.GetFiducialGroups())
        for (XYPoint& p : group) p = after.ToPixel(before.ToIntrinsic(p));
}

}  // namespace

IntrinsicRect ExtentOf(const Transform2D& t, GridSize size) {
    XYPoint topLeft, bottomRight;
    GridExtents(t, size.width, size.height, topLeft, bottomRight);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

int SquarePixelColumns(const IntrinsicRect& extent, int rows) {
    double height = extent.top - extent.bottom;
    if (!(height > 0.0)) return rows;
    return static_cast<int>(std::ceil((extent.right - extent.left) / height * rows));
}

bool ResampleSurface(Surface& surface, ILongOperation& op, bool squarePixels,
                     const IntrinsicRect& rect, int columns, int rows, bool bilinear) {
    // Ends the operation on every return, including the early false ones.
    EndOnExit end(op);
    op.SetText("Resampling...");
    NewGrid g;
    if (!MakeGrid(rect, columns, rows, squarePixels, g)) return false;
    const int oldRows = surface.Rows(), oldCols = surface.Cols();
    const Affine toOld = Affine::Inverse(surface.Transform());
    // The result is built apart from the surface, so a failure leaves the surface untouched.
    // Statistics gather only the valid values, row by row.
    Surface grid(rows, columns);
    Stats& stats = grid.GetStats();
    for (int r = 0; r < rows; ++r) {
        double* out = grid.RowPtr(r);
        for (int c = 0; c < columns; ++c) {
            Position p = Locate(toOld(g.Centre(r, c)), oldRows, oldCols, bilinear);
            if (p.outside) {
                out[c] = kInvalid;
            } else if (p.nearest) {
                out[c] = surface.Get(p.row, p.col);
            } else {
                out[c] =
                    BilinearSurface(surface.Get(p.r0, p.c0), surface.Get(p.r0, p.c1),
                                    surface.Get(p.r1, p.c0), surface.Get(p.r1, p.c1), p.a, p.b);
            }
        }
        stats.AddValid(out, columns, kInvalid);
        op.SetProgress(UnitPercent(r, rows));
    }
    // Copied by value before the transform is replaced, because MoveFiducials needs the old
    // mapping.
    const Transform2D before = surface.GetTransform2D();
    AdoptGrid(surface, std::move(grid));
    g.Place(surface.GetTransform2D());
    MoveFiducials(surface, before);
    return true;
}

bool ResampleImage(IImage& image, ILongOperation& op, bool squarePixels, const IntrinsicRect& rect,
                   int columns, int rows, bool bilinear) {
    EndOnExit end(op);
    op.SetText("Resampling...");
    NewGrid g;
    if (!MakeGrid(rect, columns, rows, squarePixels, g)) return false;
    const Dib& old = image.Bitmap();
    const int oldRows = old.Height(), oldCols = old.Width();
    int bits = old.BitsPerPixel();
    // These depths become 24 bits; every other depth is kept.
    if (bits == 16 || bits == 32 || bits == 0) bits = 24;
    Dib out;
    if (!out.CreateBlank(columns, rows, bits)) return false;
    const Affine toOld = Affine::Inverse(image.Transform());
    const size_t w = static_cast<size_t>(columns);
    std::vector<double> red(w), green(w), blue(w);
    DibRowWriter writer(out);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Position p = Locate(toOld(g.Centre(r, c)), oldRows, oldCols, bilinear);
            // White is the value written for points outside the old image.
            RGBInten v{1.0, 1.0, 1.0};
            if (p.outside) {
            } else if (p.nearest) {
                // PixelInten takes column then row, the reverse of Surface::Get.
                v = old.PixelInten(p.col, p.row);
            } else {
                RGBInten q00 = old.PixelInten(p.c0, p.r0), q10 = old.PixelInten(p.c1, p.r0);
                RGBInten q01 = old.PixelInten(p.c0, p.r1), q11 = old.PixelInten(p.c1, p.r1);
                v.r = Bilinear(q00.r, q10.r, q01.r, q11.r, p.a, p.b);
                v.g = Bilinear(q00.g, q10.g, q01.g, q11.g, p.a, p.b);
                v.b = Bilinear(q00.b, q10.b, q01.b, q11.b, p.a, p.b);
            }
            red[c] = v.r;
            green[c] = v.g;
            blue[c] = v.b;
        }
        writer.Write(r, red.data(), green.data(), blue.data());
        op.SetProgress(UnitPercent(r, rows));
    }
    const Transform2D before = image.GetTransform2D();
    // The bitmap is swapped in only after every row has been written.
    image.GetDib() = std::move(out);
    g.Place(image.GetTransform2D());
    MoveFiducials(image, before);
    return true;
}

}  // namespace orvane
