// Render grids, the row sampler and the image and colour-bar renderings of the 2D plots.
#include "display/RenderSampling.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/Image.h"
#include "geometry/IMask.h"

namespace orvane {

bool TakeRenderResolution(double value, uint32_t& resolution) {
    // NaN and infinities fail isfinite, and 0 or negative values fail the lower bound; in those
    // cases resolution is not written.
    if (!std::isfinite(value) || value < 1.0) return false;
    const double whole = std::trunc(value);
    // The comparison is made in double before the cast, so a huge value cannot overflow uint32_t.
    // For example, 300.7 gives 300 and 1e9 gives 4096.
    resolution =
        whole >= kMaxRenderResolution ? kMaxRenderResolution : static_cast<uint32_t>(whole);
    return true;
}

XYPoint RenderGrid::SamplePoint(int r, int c) const {
    const double w = x1 - x0, h = y1 - y0;
    // Row 0 is at the top because rows count down from y1. When cols equals w·s, the term
    // w/(2·cols) is half a bitmap pixel (0.5/s), which places the sample at the pixel's centre.
    return {x0 + c / scale + w / (2.0 * cols), y1 - r / scale - h / (2.0 * rows)};
}

Transform2D RenderGrid::BitmapTransform() const {
    Transform2D t;
    if (Empty()) return t;
    const double w = x1 - x0, h = y1 - y0;
    const double step = 1.0 / scale;
    // The half-step offsets make the centre coordinate c + 0.5 map to SamplePoint: step·(c + 0.5)
    // + x0 + w/(2·cols) − 0.5·step = x0 + c/s + w/(2·cols), and the same holds for Y with the
    // negative step.
    t.a = {step, 0.0,   x0 + w / (2.0 * cols) - 0.5 * step,
           0.0,  -step, y1 - h / (2.0 * rows) + 0.5 * step};
    t.UpdateInverse();
    return t;
}

RenderGrid MakeRenderGrid(const DisplayWindow& window, double xScale, double yScale,
                          uint32_t resolution) {
    RenderGrid grid;
    // The clamp comes before any check, so a resolution of 0 becomes 1; n is a double for the
    // scale arithmetic.
    const double n = std::clamp<uint32_t>(resolution, 1, kMaxRenderResolution);
    // The negated form also rejects NaN scales, which fail every comparison.
    if (!(xScale > 0.0) || !(yScale > 0.0)) return grid;
    grid.x0 = window.xMin / xScale;
    grid.x1 = window.xMax / xScale;
    grid.y0 = window.yMin / yScale;
    grid.y1 = window.yMax / yScale;
    const double w = grid.x1 - grid.x0, h = grid.y1 - grid.y0;
    // This check rejects reversed or zero-width windows, NaN widths and infinite widths.
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) return grid;
    // The longer side gets exactly N pixels; the shorter side's product is at most N, and a
    // product that should be whole but lands a hair below it (24.5 · (256 / 49)) still counts as
    // whole.
    auto shortSide = [n](double length, double s) {
        return static_cast<int>(std::min(n, std::floor(length * s + 1e-9)));
    };
    // A square or tall window gives the height n rows. For example, w = 10, h = 40 and n = 256
    // give scale 6.4, 256 rows and 64 columns; a window 0.001 wide gives 0 columns, which makes
    // the grid Empty.
    if (w / h <= 1.0) {
        grid.scale = n / h;
        grid.rows = static_cast<int>(n);
        grid.cols = shortSide(w, grid.scale);
    } else {
        grid.scale = n / w;
        grid.cols = static_cast<int>(n);
        grid.rows = shortSide(h, grid.scale);
    }
    return grid;
}

RenderSampler::RenderSampler(const RenderGrid& grid, const Transform2D& transform, int gridCols,
                             int gridRows, int64_t stride)
    : grid_(grid),
      gridCols_(gridCols),
      gridRows_(gridRows),
      stride_(stride),
      origin_{},
      rowStep_{},
      columnStep_{},
      separable_(false) {
    // An empty grid leaves the sampler non-separable, with no column table.
    if (grid_.Empty()) return;
    const std::array<double, 6>& inv = transform.inverse;
    const double step = 1.0 / grid_.scale;
    origin_ = transform.ToPixel(grid_.SamplePoint(0, 0));
    // One bitmap column adds 1/s to intrinsic X, so the pixel position moves by the inverse's X
    // coefficients times that step. One bitmap row subtracts 1/s from Y, which is why the row step
    // is negated.
    columnStep_ = {inv[0] * step, inv[3] * step};
    rowStep_ = {-inv[1] * step, -inv[4] * step};
    // When rows do not move px and columns do not move py, there is no rotation or shear: px then
    // depends only on c, and py only on r.
    separable_ = rowStep_.x == 0.0 && columnStep_.y == 0.0;
    if (!separable_) return;
    columns_.resize(static_cast<size_t>(grid_.cols));
    insideBegin_ = grid_.cols;
    insideEnd_ = 0;
    for (int c = 0; c < grid_.cols; ++c) {
        const double px = origin_.x + c * columnStep_.x;
        // The bounds are tested before the cast, so px = −0.3 counts as outside instead of
        // truncating to column 0.
        const bool inside = px >= 0.0 && px < gridCols_;
        columns_[c] = inside ? static_cast<int32_t>(px) : -1;
        if (inside) {
            insideBegin_ = std::min(insideBegin_, c);
            insideEnd_ = c + 1;
        }
    }
    // The columns step linearly, so those on the grid form one run.
    if (insideEnd_ <= insideBegin_) insideBegin_ = insideEnd_ = 0;
}

int64_t RenderSampler::SourceRow(int r) const {
    const double py = origin_.y + r * rowStep_.y;
    return py >= 0.0 && py < gridRows_ ? static_cast<int64_t>(py) : -1;
}

void RenderSampler::RowOffsets(int r, int c0, int c1, int64_t* offsets) const {
    if (separable_) {
        const int64_t row = SourceRow(r);
        if (row < 0) {
            // When the row's data row is off the grid, every requested column is outside.
            std::fill(offsets, offsets + (c1 - c0), int64_t{-1});
            return;
        }
        const int64_t base = row * stride_;
        for (int c = c0; c < c1; ++c) {
            const int32_t column = columns_[c];
            // columns_ is indexed by absolute bitmap column, so c0 … c1 must lie within 0 … cols.
            offsets[c - c0] = column < 0 ? -1 : base + column;
        }
        return;
    }
    // Each row starts from its own base point, and each column adds columnStep; no transform is
    // applied per pixel.
    const double bx = origin_.x + r * rowStep_.x, by = origin_.y + r * rowStep_.y;
    const double limitX = gridCols_, limitY = gridRows_;
    for (int c = c0; c < c1; ++c) {
        const double px = bx + c * columnStep_.x, py = by + c * columnStep_.y;
        offsets[c - c0] = px >= 0.0 && px < limitX && py >= 0.0 && py < limitY
                              ? static_cast<int64_t>(py) * stride_ + static_cast<int64_t>(px)
                              : -1;
    }
}

int64_t SurfaceStride(const Surface& surface) {
    // With fewer than two rows there is no second row to measure from, so the stride is taken as
    // the column count.
    if (surface.Rows() < 2) return surface.Cols();
    return surface.RowPtr(1) - surface.RowPtr(0);
}

RenderSampler SurfaceSampler(const RenderGrid& grid, const Surface& surface) {
    return RenderSampler(grid, surface.Transform(), surface.Cols(), surface.Rows(),
                         SurfaceStride(surface));
}

std::vector<double> SampleSurface(const RenderSampler& sampler, const Surface& surface,
                                  double outside) {
    const RenderGrid& grid = sampler.Grid();
    std::vector<double> values;
    if (grid.Empty()) return values;
    values.resize(static_cast<size_t>(grid.cols) * static_cast<size_t>(grid.rows));
    // An empty surface has no heights pointer, and every pixel then takes the outside value.
    const double* heights = surface.Rows() > 0 && surface.Cols() > 0 ? surface.RowPtr(0) : nullptr;
    const Transform1D& units = surface.HeightUnits();
    std::vector<int64_t> offsets(static_cast<size_t>(grid.cols));
    for (int r = 0; r < grid.rows; ++r) {
        sampler.RowOffsets(r, offsets.data());
        double* out = values.data() + static_cast<size_t>(r) * static_cast<size_t>(grid.cols);
        for (int c = 0; c < grid.cols; ++c) {
            if (offsets[c] < 0 || heights == nullptr) {
                out[c] = outside;
                continue;
            }
            const double stored = heights[offsets[c]];
            // Invalid pixels pass through unconverted so that callers can still recognise them.
            out[c] = stored == InvalidPixelValue ? InvalidPixelValue : units.Interpret(stored);
        }
    }
    return values;
}

namespace {

uint32_t Dim(uint32_t pixel) {
    // The top byte is kept as it is. For example, a channel of 200 becomes trunc(140.0) = 140.
    uint32_t dimmed = pixel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t channel = (pixel >> shift) & 0xFFu;
        dimmed |= static_cast<uint32_t>(channel * 0.7) << shift;
    }
    return dimmed;
}

uint32_t ImageColour(const RGBInten& colour, double scale) {
    auto byte = [scale](double channel) {
        return static_cast<uint32_t>(static_cast<int>(scale * channel)) & 0xFFu;
    };
    // Red goes in the low byte and blue in bits 16–23; the top byte stays zero.
    return byte(colour.r) | byte(colour.g) << 8 | byte(colour.b) << 16;
}

}  // namespace

void DimMaskedPixels(const RenderGrid& grid, const IMask& mask, uint32_t* pixels) {
    // Nothing is dimmed for an empty grid or an empty mask.
    if (grid.Empty() || mask.IsEmpty()) return;
    const Transform2D bitmap = grid.BitmapTransform();
    std::vector<uint8_t> masked(static_cast<size_t>(grid.cols));
    for (int r = 0; r < grid.rows; ++r) {
        // The bitmap transform lets the mask test each pixel's centre in intrinsic units.
        mask.MaskRow(bitmap, r, grid.cols, masked.data());
        uint32_t* row = pixels + static_cast<size_t>(r) * static_cast<size_t>(grid.cols);
        for (int c = 0; c < grid.cols; ++c)
            if (masked[c]) row[c] = Dim(row[c]);
    }
}

std::vector<uint32_t> RenderImage(const RenderGrid& grid, const Image& image, const IMask* mask) {
    std::vector<uint32_t> pixels;
    if (grid.Empty()) return pixels;
    pixels.resize(static_cast<size_t>(grid.cols) * static_cast<size_t>(grid.rows));
    const GridSize size = image.GetSize();
    // Offsets with a power-of-two stride give the row and column back by a shift and a mask.
    const int shift = std::bit_width(static_cast<uint32_t>(std::max(size.width, 1)));
    const int64_t columnMask = (int64_t{1} << shift) - 1;
    const RenderSampler sampler(grid, image.Transform(), size.width, size.height,
                                int64_t{1} << shift);
    const bool dim = mask != nullptr && !mask->IsEmpty();
    const Transform2D bitmap = grid.BitmapTransform();
    std::vector<int64_t> offsets(static_cast<size_t>(grid.cols));
    // The buffer starts zeroed, so without a mask every pixel uses the full scale of 255.
    std::vector<uint8_t> masked(static_cast<size_t>(grid.cols), 0);
    const Dib& dib = image.GetDib();
    for (int r = 0; r < grid.rows; ++r) {
        sampler.RowOffsets(r, offsets.data());
        if (dim) mask->MaskRow(bitmap, r, grid.cols, masked.data());
        uint32_t* out = pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(grid.cols);
        for (int c = 0; c < grid.cols; ++c) {
            const int64_t offset = offsets[c];
            const RGBInten colour = offset < 0
                                        ? RGBInten{1.0, 1.0, 1.0}
                                        : dib.PixelInten(static_cast<int>(offset & columnMask),
                                                         static_cast<int>(offset >> shift));
            out[c] = ImageColour(colour, masked[c] ? 179.0 : 255.0);
        }
    }
    return pixels;
}

std::array<double, 256> ColorBarValues(double zMin, double zMax) {
    std::array<double, 256> values{};
    // Row 255 − i holds the value for step i. For example, i = 0 puts zMin in row 255, and i = 51
    // puts zMin + 0.2·(zMax − zMin) in row 204.
    for (int i = 0; i < 256; ++i) values[255 - i] = zMin + (i / 255.0) * (zMax - zMin);
    return values;
}

}  // namespace orvane
