// Profile samplers: sample points, pixel lookup by the nearest or bilinear rule, and the mean
// across the curve.
#include "views/profiles/ProfileSampler.h"

#include <algorithm>
#include <cmath>

namespace orvane {
namespace {

// The linear part of ToPixel: a difference of intrinsic points as a difference of pixel points.
XYPoint PixelDelta(const Transform2D& t, XYPoint d) {
    return {t.inverse[0] * d.x + t.inverse[1] * d.y, t.inverse[3] * d.x + t.inverse[4] * d.y};
}

// The unit normal of a direction in pixel coordinates; (0, 0) when there is none.
XYPoint UnitNormal(XYPoint d) {
    const double length = std::hypot(d.x, d.y);
    if (!(length > 0.0) || !std::isfinite(length)) return {0.0, 0.0};
    return {-d.y / length, d.x / length};
}

// The heights of a surface by pixel. Pixels are found by truncation toward zero, as the
// surface's point lookup does, so −0.5 is still column 0.
class SurfaceGrid {
public:
    explicit SurfaceGrid(const Surface& s)
        : rows_(s.Rows()),
          cols_(s.Cols()),
          base_(rows_ > 0 ? s.RowPtr(0) : nullptr),
          stride_(rows_ > 1 ? static_cast<size_t>(s.RowPtr(1) - s.RowPtr(0)) : 0) {}

    bool Containing(double x, double y, int& row, int& col) const {
        if (!(x > -1.0 && y > -1.0 && x < cols_ && y < rows_)) return false;  // also NaN
        col = static_cast<int>(x);
        row = static_cast<int>(y);
        return true;
    }
    bool Value(int row, int col, double& value) const {
        if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return false;
        value = base_[static_cast<size_t>(row) * stride_ + static_cast<size_t>(col)];
        return value != InvalidPixelValue;
    }
    // Bilinear value where the four pixel centres around the point lie in the grid and are all
    // valid (nearly every point of a profile); false elsewhere, for the general rule to decide.
    bool InteriorBilinear(double x, double y, double& value) const {
        const double u = x - 0.5, v = y - 0.5;
        if (!(u >= 0.0 && v >= 0.0 && u < cols_ - 1 && v < rows_ - 1)) return false;
        const int c = static_cast<int>(u), r = static_cast<int>(v);
        const double fx = u - c, fy = v - r;
        const double* p = base_ + static_cast<size_t>(r) * stride_ + static_cast<size_t>(c);
        const double a = p[0], b = p[1], d = p[stride_], e = p[stride_ + 1];
        if (a == InvalidPixelValue || b == InvalidPixelValue || d == InvalidPixelValue ||
            e == InvalidPixelValue)
            return false;
        const double top = a + fx * (b - a), bottom = d + fx * (e - d);
        value = top + fy * (bottom - top);
        return true;
    }

private:
    int rows_;
    int cols_;
    const double* base_;
    size_t stride_;
};

// The luminance of an image by pixel; pixels are found by the image's coordinate-to-index rule.
class ImageGrid {
public:
    explicit ImageGrid(const IImage& image) : image_(image), size_(image.GetSize()) {}

    bool Containing(double x, double y, int& row, int& col) const {
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        col = ToIndex(x);
        row = ToIndex(y);
        return col >= 0 && row >= 0 && col < size_.width && row < size_.height;
    }
    bool Value(int row, int col, double& value) const {
        if (row < 0 || col < 0 || row >= size_.height || col >= size_.width) return false;
        value = image_.GetInten({col + 0.5, row + 0.5});
        return true;
    }
    bool InteriorBilinear(double, double, double&) const { return false; }

private:
    const IImage& image_;
    GridSize size_;
};

// The value at a pixel point: the containing pixel's, or the bilinear mean of the valid pixel
// centres around the point, which is valid exactly where the containing pixel is.
template <class Grid>
bool PointValue(const Grid& grid, double x, double y, ProfileInterpolation interpolation,
                double& value) {
    if (interpolation == ProfileInterpolation::Bilinear && grid.InteriorBilinear(x, y, value))
        return true;
    int row = 0, col = 0;
    if (!grid.Containing(x, y, row, col)) return false;
    double own = 0.0;
    const bool ownValid = grid.Value(row, col, own);
    if (interpolation == ProfileInterpolation::Nearest) {
        value = own;
        return ownValid;
    }
    if (!ownValid) return false;
    // Pixel centres are at +0.5.
    const double u = x - 0.5, v = y - 0.5;
    const double c0 = std::floor(u), r0 = std::floor(v);
    const double fx = u - c0, fy = v - r0;
    const int c = static_cast<int>(c0), r = static_cast<int>(r0);
    const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    const int rows[4] = {r, r, r + 1, r + 1};
    const int cols[4] = {c, c + 1, c, c + 1};
    double sum = 0.0, weightSum = 0.0;
    for (int k = 0; k < 4; ++k) {
        double h = 0.0;
        if (weights[k] > 0.0 && grid.Value(rows[k], cols[k], h)) {
            sum += weights[k] * h;
            weightSum += weights[k];
        }
    }
    // On a pixel centre the weight may lie wholly on pixels left out: the own pixel then counts.
    value = weightSum > 0.0 ? sum / weightSum : own;
    return true;
}

// Samples the points (intrinsic) with the bands along the normals (pixel coordinates, unit
// length; (0, 0) where there is no normal). The result holds the grid's values or
// InvalidPixelValue, undivided.
template <class Grid>
std::vector<double> SampleBand(const Grid& grid, const Transform2D& t,
                               const std::vector<XYPoint>& points,
                               const std::vector<XYPoint>& normals,
                               const ProfileSampling& sampling) {
    std::vector<double> out(points.size(), InvalidPixelValue);
    const int width = std::clamp(sampling.width, 1, kMaxAveragingWidth);
    const double half = (width - 1) / 2.0;
    for (size_t i = 0; i < points.size(); ++i) {
        const XYPoint p = t.ToPixel(points[i]);
        const XYPoint n = normals.empty() ? XYPoint{0.0, 0.0} : normals[i];
        if (width == 1 || (n.x == 0.0 && n.y == 0.0)) {
            double value = 0.0;
            if (PointValue(grid, p.x, p.y, sampling.interpolation, value)) out[i] = value;
            continue;
        }
        double sum = 0.0;
        int count = 0;
        for (int k = 0; k < width; ++k) {
            const double offset = k - half;
            double value = 0.0;
            if (PointValue(grid, p.x + offset * n.x, p.y + offset * n.y, sampling.interpolation,
                           value)) {
                sum += value;
                ++count;
            }
        }
        if (count > 0) out[i] = sum / count;
    }
    return out;
}

// Stored heights to intrinsic heights.
void DivideValid(std::vector<double>& samples, double intrinsicScale) {
    for (double& v : samples)
        if (v != InvalidPixelValue) v = v / intrinsicScale;
}

// The normals of a path's samples: from the path's direction a short way either side of each.
std::vector<XYPoint> PathNormals(const IPath& path, const Transform2D& t, int n) {
    std::vector<XYPoint> normals(static_cast<size_t>(std::max(n, 0)));
    constexpr double h = 1e-6;
    for (int i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / n;
        const double before = std::max(0.0, s - h), after = std::min(s + h, 1.0 - h);
        const XYPoint a = path.PointAt(before), b = path.PointAt(after);
        normals[static_cast<size_t>(i)] = UnitNormal(PixelDelta(t, {b.x - a.x, b.y - a.y}));
    }
    return normals;
}

}  // namespace

std::vector<XYPoint> SegmentPoints(XYPoint start, XYPoint end, int n) {
    std::vector<XYPoint> points;
    if (n <= 0) return points;
    points.reserve(static_cast<size_t>(n));
    const double dx = (end.x - start.x) / n, dy = (end.y - start.y) / n;
    for (int i = 0; i < n; ++i) points.push_back({start.x + i * dx, start.y + i * dy});
    return points;
}

std::vector<XYPoint> PathPoints(const IPath& path, int n) {
    std::vector<XYPoint> points;
    if (n <= 0) return points;
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) points.push_back(path.PointAt(static_cast<double>(i) / n));
    return points;
}

std::vector<double> SampleSurfaceLine(const Surface& surface, XYPoint start, XYPoint end, int n,
                                      const ProfileSampling& sampling) {
    const Transform2D& t = surface.Transform();
    const std::vector<XYPoint> points = SegmentPoints(start, end, n);
    std::vector<XYPoint> normals;
    if (sampling.width > 1)
        normals.assign(points.size(),
                       UnitNormal(PixelDelta(t, {end.x - start.x, end.y - start.y})));
    std::vector<double> out = SampleBand(SurfaceGrid(surface), t, points, normals, sampling);
    DivideValid(out, surface.HeightUnits().intrinsicScale);
    return out;
}

std::vector<double> SampleSurfacePath(const Surface& surface, const IPath& path, int n,
                                      const ProfileSampling& sampling) {
    const Transform2D& t = surface.Transform();
    const std::vector<XYPoint> points = PathPoints(path, n);
    std::vector<XYPoint> normals;
    if (sampling.width > 1) normals = PathNormals(path, t, n);
    std::vector<double> out = SampleBand(SurfaceGrid(surface), t, points, normals, sampling);
    DivideValid(out, surface.HeightUnits().intrinsicScale);
    return out;
}

std::vector<double> SampleImageLine(const IImage& image, XYPoint start, XYPoint end, int n,
                                    const ProfileSampling& sampling) {
    const Transform2D& t = image.Transform();
    const std::vector<XYPoint> points = SegmentPoints(start, end, n);
    std::vector<XYPoint> normals;
    if (sampling.width > 1)
        normals.assign(points.size(),
                       UnitNormal(PixelDelta(t, {end.x - start.x, end.y - start.y})));
    return SampleBand(ImageGrid(image), t, points, normals, sampling);
}

void ScaleProfileForDisplay(std::vector<double>& samples, double interpretScale) {
    for (double& v : samples)
        if (v != InvalidPixelValue) v *= interpretScale;
}

}  // namespace orvane
