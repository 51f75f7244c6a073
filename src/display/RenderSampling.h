// Sampling a surface or an image into the bitmap a 2D plot shows: the display window becomes a
// bitmap grid, each bitmap pixel's centre is taken back through the data's inverse transform,
// and the grid pixel containing it (no interpolation) gives the value or colour.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/Surface.h"
#include "core/Transform2D.h"
#include "display/DisplayWindow.h"
#include "platform/ParallelRows.h"

namespace orvane {

class FalseColorLookup;
class Image;
class IMask;

// The largest render resolution a plot uses. The render resolution comes from properties files
// and settings that may say anything; 4096 is wider than the screens the plot is shown on (a 4K
// display is 3840 pixels wide) and keeps the render bitmap at most 4096 × 4096 (48 MiB at
// 24 bits, 64 MiB as 32-bit pixels), rebuilt in a fraction of a second.
inline constexpr uint32_t kMaxRenderResolution = 4096;
inline constexpr uint32_t kDefaultRenderResolution = 256;

// The render resolution a value from outside asks for: truncated to a whole number and clamped
// to kMaxRenderResolution. False, `resolution` unchanged, for a value that is not a finite number
// of at least 1.
bool TakeRenderResolution(double value, uint32_t& resolution);

// The bitmap of a display window. The longer side of the window gets N pixels; the shorter one
// trunc(its length · s), where s = N / the longer length is the scale in bitmap pixels per
// intrinsic unit. Bitmap row 0 is at the top (largest Y).
struct RenderGrid {
    int cols = 0;
    int rows = 0;
    double scale = 0.0;                             // s
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;  // the window in intrinsic units

    bool Empty() const { return cols <= 0 || rows <= 0; }
    // The intrinsic point bitmap pixel (r, c) samples: (x0 + c/s + w/(2·cols),
    // y1 − r/s − h/(2·rows)), w and h the window's intrinsic width and height.
    XYPoint SamplePoint(int r, int c) const;
    // The affine map from bitmap pixel coordinates to intrinsic ones that takes the centre
    // (c + 0.5, r + 0.5) of bitmap pixel (r, c) to SamplePoint(r, c); masks use it to test a
    // whole bitmap row at once (IMask::MaskRow).
    Transform2D BitmapTransform() const;
};

// The bitmap for `window` (interpreted X and Y units, already resolved: no empty interval) of
// data whose interpretation scales are xScale and yScale, at render resolution `resolution`
// (clamped to 1 … kMaxRenderResolution). A window that is not finite, has no area or has a
// non-positive scale gives an empty grid; so does one so thin that its short side rounds to 0.
RenderGrid MakeRenderGrid(const DisplayWindow& window, double xScale, double yScale,
                          uint32_t resolution);

// Finds, for every pixel of a render grid, the pixel of a gridCols × gridRows data grid that
// contains its sample point (transform.ToPixel of it, truncated; points with a pixel coordinate
// below 0 or at or beyond the grid's size lie outside). A row is computed from its first sample
// point by a constant step per column, never by a transform per pixel. When the transform does
// not rotate, a bitmap row reads one data row and the data columns are found once for all rows.
class RenderSampler {
public:
    // `stride` is the distance between the starts of two data rows, in values (the number of
    // columns for a packed grid).
    RenderSampler(const RenderGrid& grid, const Transform2D& transform, int gridCols, int gridRows,
                  int64_t stride);

    const RenderGrid& Grid() const { return grid_; }
    // The data offsets (row · stride + column) of bitmap row r, cols of them; −1 where the
    // sample point lies outside the data grid.
    void RowOffsets(int r, int64_t* offsets) const { RowOffsets(r, 0, grid_.cols, offsets); }
    // The same for bitmap columns c0 … c1 − 1 only, into offsets[0 … c1 − c0 − 1].
    void RowOffsets(int r, int c0, int c1, int64_t* offsets) const;

    // Without rotation: the data row of bitmap row r (−1 outside), the data column of every
    // bitmap column (−1 outside), and the one run of bitmap columns [InsideBegin, InsideEnd)
    // whose columns lie on the grid.
    bool Separable() const { return separable_; }
    int64_t SourceRow(int r) const;
    const int32_t* SourceColumns() const { return columns_.data(); }
    int InsideBegin() const { return insideBegin_; }
    int InsideEnd() const { return insideEnd_; }
    int64_t Stride() const { return stride_; }

private:
    RenderGrid grid_;
    int gridCols_, gridRows_;
    int64_t stride_;
    // Pixel coordinates of the sample point of (r, c): origin + r·rowStep + c·columnStep.
    XYPoint origin_, rowStep_, columnStep_;
    bool separable_;
    std::vector<int32_t> columns_;  // when separable: the column of each bitmap column, −1 outside
    int insideBegin_ = 0, insideEnd_ = 0;
};

// The distance between two rows of a surface's heights, in values.
int64_t SurfaceStride(const Surface& surface);
// A sampler over a surface's grid.
RenderSampler SurfaceSampler(const RenderGrid& grid, const Surface& surface);

// Renders a surface row by row: `colourOf(value)` for each bitmap pixel whose sample point lies
// on the grid, with the height in display units (stored ÷ intrinsicScale × interpretScale, as
// every display limit is computed) or InvalidPixelValue for an invalid pixel; `outside` for the
// others. The pixel encoding is the caller's (a colour value, or the pixels of a paint device);
// `pixels` holds cols × rows of them, row 0 at the top. Bands of rows are rendered on up to
// RowWorkerCount() threads, so `colourOf` must be safe to call from several threads at once
// (a const lookup or CFalseColor::MapValue is).
template <class ColourOf>
void RenderSurface(const RenderSampler& sampler, const Surface& surface, uint32_t outside,
                   ColourOf&& colourOf, uint32_t* pixels);

// RenderSurface with a false-colour lookup as the colour: the same pixels, with the values placed
// several at a time through the lookup's table (four lanes where the processor has AVX2, two
// otherwise; `twoLanesOnly` takes the two-lane code on any processor, giving the same pixels).
// A lookup without a table renders through RenderSurface.
void RenderSurfaceColours(const RenderSampler& sampler, const Surface& surface, uint32_t outside,
                          const FalseColorLookup& lookup, uint32_t* pixels,
                          bool twoLanesOnly = false);

// The heights at every bitmap pixel (display units, InvalidPixelValue for invalid pixels,
// `outside` off the grid), cols × rows, row 0 at the top.
std::vector<double> SampleSurface(const RenderSampler& sampler, const Surface& surface,
                                  double outside);

// Darkens the bitmap pixels whose sample points lie inside the mask: each of the three low
// bytes multiplied by 0.7 and truncated, the top byte kept. Nothing for an empty mask.
void DimMaskedPixels(const RenderGrid& grid, const IMask& mask, uint32_t* pixels);

// The image at every bitmap pixel as colour values: bytes trunc(255 · channel), or
// trunc(179 · channel) inside a non-empty `mask`; white off the picture (an image reads as
// (1, 1, 1) there).
std::vector<uint32_t> RenderImage(const RenderGrid& grid, const Image& image,
                                  const IMask* mask = nullptr);

// The values of the colour-bar bitmap, indexed by bitmap row (row 0 at the top): row 255 − i
// holds zMin + (i / 255)·(zMax − zMin), so the top row is zMax.
std::array<double, 256> ColorBarValues(double zMin, double zMax);

// ---------------------------------------------------------------------------------------------

namespace detail {

// Stored heights to display units exactly as Transform1D::Interpret computes them (so that the
// largest height lands exactly on a limit taken from the statistics); a scale of 1 is skipped,
// which changes no result.
template <bool Divide, bool Multiply>
struct Interpretation {
    double intrinsicScale, interpretScale;
    double operator()(double stored) const {
        if (stored == InvalidPixelValue) return InvalidPixelValue;
        if constexpr (Divide) stored /= intrinsicScale;
        if constexpr (Multiply) stored *= interpretScale;
        return stored;
    }
};

// Bitmap rows [begin, end).
template <class Convert, class ColourOf>
void RenderSurfaceRows(const RenderSampler& sampler, const double* heights, uint32_t outside,
                       Convert convert, ColourOf& colourOf, int begin, int end, uint32_t* pixels) {
    const RenderGrid& grid = sampler.Grid();
    const int cols = grid.cols;
    if (sampler.Separable()) {
        const int32_t* columns = sampler.SourceColumns();
        const int first = sampler.InsideBegin(), last = sampler.InsideEnd();
        for (int r = begin; r < end; ++r) {
            uint32_t* out = pixels + static_cast<size_t>(r) * static_cast<size_t>(cols);
            const int64_t row = sampler.SourceRow(r);
            if (row < 0) {
                std::fill(out, out + cols, outside);
                continue;
            }
            const double* source = heights + row * sampler.Stride();
            std::fill(out, out + first, outside);
            for (int c = first; c < last; ++c) out[c] = colourOf(convert(source[columns[c]]));
            std::fill(out + last, out + cols, outside);
        }
        return;
    }
    // A rotated sampling crosses many data rows along one bitmap row; tiles of the bitmap keep
    // the data they read in cache.
    constexpr int kTileRows = 64, kTileCols = 256;
    int64_t offsets[kTileCols];
    for (int r0 = begin; r0 < end; r0 += kTileRows) {
        const int r1 = std::min(end, r0 + kTileRows);
        for (int c0 = 0; c0 < cols; c0 += kTileCols) {
            const int n = std::min(cols, c0 + kTileCols) - c0;
            for (int r = r0; r < r1; ++r) {
                sampler.RowOffsets(r, c0, c0 + n, offsets);
                uint32_t* out = pixels + static_cast<size_t>(r) * static_cast<size_t>(cols) + c0;
                for (int i = 0; i < n; ++i)
                    out[i] = offsets[i] < 0 ? outside : colourOf(convert(heights[offsets[i]]));
            }
        }
    }
}

template <class Convert, class ColourOf>
void RenderSurfaceBands(const RenderSampler& sampler, const double* heights, uint32_t outside,
                        Convert convert, ColourOf& colourOf, uint32_t* pixels) {
    // Reading a large grid is bound by the memory, which one core alone does not saturate.
    ParallelRows(sampler.Grid().rows, 64, RowWorkerCount(), [&](int, int begin, int end) {
        RenderSurfaceRows(sampler, heights, outside, convert, colourOf, begin, end, pixels);
    });
}

}  // namespace detail

template <class ColourOf>
void RenderSurface(const RenderSampler& sampler, const Surface& surface, uint32_t outside,
                   ColourOf&& colourOf, uint32_t* pixels) {
    const RenderGrid& grid = sampler.Grid();
    if (grid.Empty()) return;
    if (surface.Rows() <= 0 || surface.Cols() <= 0) {
        std::fill(pixels, pixels + static_cast<size_t>(grid.cols) * grid.rows, outside);
        return;
    }
    const double* heights = surface.RowPtr(0);
    const double is = surface.HeightUnits().intrinsicScale;
    const double ip = surface.HeightUnits().interpretScale;
    if (is == 1.0 && ip == 1.0)
        detail::RenderSurfaceBands(sampler, heights, outside,
                                   detail::Interpretation<false, false>{is, ip}, colourOf, pixels);
    else if (is == 1.0)
        detail::RenderSurfaceBands(sampler, heights, outside,
                                   detail::Interpretation<false, true>{is, ip}, colourOf, pixels);
    else if (ip == 1.0)
        detail::RenderSurfaceBands(sampler, heights, outside,
                                   detail::Interpretation<true, false>{is, ip}, colourOf, pixels);
    else
        detail::RenderSurfaceBands(sampler, heights, outside,
                                   detail::Interpretation<true, true>{is, ip}, colourOf, pixels);
}

}  // namespace orvane
