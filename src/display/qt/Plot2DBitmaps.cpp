// Rendering the 2D plots' bitmaps into images, only when what they show changed.
#include "display/qt/Plot2DBitmaps.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "display/FalseColorLookup.h"

namespace orvane {
namespace {

// Appends the grid's size, scale and extent to a key, so a change of window or render resolution
// makes the key differ.
void AddGrid(std::vector<double>& n, const RenderGrid& g) {
    n.insert(n.end(), {static_cast<double>(g.cols), static_cast<double>(g.rows), g.scale, g.x0,
                       g.x1, g.y0, g.y1});
}

void AddTransform(std::vector<double>& n, const Transform2D& t) {
    n.insert(n.end(), t.a.begin(), t.a.end());
    n.insert(n.end(), {t.xScale, t.yScale});
}

// The statistics stand for the heights: new data with other statistics re-renders even when the
// data pointer is reused.
void AddStats(std::vector<double>& n, const Stats& s) {
    n.insert(n.end(), {static_cast<double>(s.count), s.min, s.max, s.sum, s.sumSquares});
}

// Only a custom palette's gradient matters to the picture, so for other modes the key's gradient
// is empty and edits to the unused gradient cause no re-render.
std::string GradientKey(const CFalseColor& falseColor, PaletteMode mode) {
    return mode == PaletteMode::Custom ? falseColor.Gradient().WriteBinary() : std::string();
}

// An RGB32 image of a render grid's size, reusing `previous`'s memory when it has that size
// and nobody else holds it (a fresh image of millions of pixels costs more to allocate and
// touch than to fill); null for an empty grid.
QImage GridImage(const RenderGrid& grid, QImage&& previous) {
    // A size or format mismatch gives a fresh image. Resetting previous first drops its reference
    // before the new allocation, so both buffers need not be held at once. A failed allocation
    // yields a null image, which callers return as is.
    if (grid.Empty()) return {};
    if (previous.width() == grid.cols && previous.height() == grid.rows &&
        previous.format() == QImage::Format_RGB32)
        return std::move(previous);
    previous = QImage();
    QImage image(grid.cols, grid.rows, QImage::Format_RGB32);
    return image.isNull() ? QImage() : image;
}

// The surface's render of `grid` straight into an image's pixels (32-bit rows are packed).
QImage RenderSurfaceImage(const SurfacePlotModel& model, const RenderGrid& grid, const IMask* mask,
                          QImage&& previous) {
    QImage image = GridImage(grid, std::move(previous));
    if (image.isNull()) return image;
    // bits() makes the image this one's alone before it is written.
    model.RenderColoursInto(grid, reinterpret_cast<uint32_t*>(image.bits()), PixelEncoding::Argb32,
                            mask);
    return image;
}

// A 1 × 256 column with one pixel per palette entry, index 0 in row 0.
QImage ColorBarImage(const std::array<ColorValue, 256>& colours) {
    QImage image(1, 256, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i)
        image.setPixel(0, i, EncodePixel(colours[static_cast<size_t>(i)], PixelEncoding::Argb32));
    return image;
}

}  // namespace

// The colour count must equal width × height exactly; for example 3 × 2 needs 6 colours, otherwise
// a null image results. RGB32 rows hold exactly width 32-bit pixels, so index i is row × width +
// column and one linear loop fills the image.
QImage ImageFromColours(const std::vector<ColorValue>& colours, int width, int height) {
    if (width <= 0 || height <= 0 ||
        colours.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    auto* pixels = reinterpret_cast<uint32_t*>(image.bits());
    for (size_t i = 0; i < colours.size(); ++i)
        pixels[i] = EncodePixel(colours[i], PixelEncoding::Argb32);
    return image;
}

QRectF Plot2DBitmaps::PaintFrame(QPainter& painter, const QRectF& client,
                                 const PlotFrameStyle& style) {
    // The cached frame is usable only when drawing it copies pixels one to one. The client's
    // top-left must land on a whole device pixel, and its size times the ratio must be whole. For
    // example, 300.5 wide is whole at ratio 2 (601) but not at ratio 1, where the frame is painted
    // directly.
    const QTransform& transform = painter.deviceTransform();
    const QPointF at = transform.map(client.topLeft());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    auto integral = [](qreal v) { return v == std::round(v); };
    const bool whole = integral(at.x()) && integral(at.y()) && integral(client.width() * ratio) &&
                       integral(client.height() * ratio);
    // A device pixel ratio of 2 shows as a scale of 2 in the device transform.
    const bool raster =
        painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
        transform.type() <= QTransform::TxScale && transform.m11() == ratio &&
        transform.m22() == ratio && whole && client.width() > 0 && client.height() > 0;
    if (!raster) return DrawPlotFrame(painter, client, style);
    // The key holds the size, ratio, style numbers and the three colours as rgba values; any
    // change redraws the frame image.
    Key key;
    key.numbers = {client.width(),     client.height(),   ratio,
                   style.cornerRadius, style.shadowWidth, style.draw3d ? 1.0 : 0.0};
    for (const QColor& c : {style.background, style.buttonFace, style.shadow})
        key.numbers.push_back(static_cast<double>(c.rgba()));
    if (frame_.isNull() || !(key == frameKey_)) {
        const QSize pixels(static_cast<int>(std::lround(client.width() * ratio)),
                           static_cast<int>(std::lround(client.height() * ratio)));
        frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // If the image cannot be allocated, the frame is painted directly and the cache stays
        // empty.
        if (frame_.isNull()) return DrawPlotFrame(painter, client, style);
        frame_.setDevicePixelRatio(ratio);
        frame_.fill(Qt::transparent);
        QPainter layer(&frame_);
        frameArea_ = DrawPlotFrame(layer, QRectF(QPointF(0, 0), client.size()), style);
        frameKey_ = std::move(key);
    }
    painter.drawImage(client.topLeft(), frame_);
    return frameArea_.translated(client.topLeft());
}

void Plot2DBitmaps::Invalidate() {
    valid_ = overviewValid_ = false;
}

// The common key holds everything the picture and the overview share. The picture key adds the
// mask and the main grid; the overview key adds only the overview grid, because the overview is
// rendered without a mask. Only the picture counts toward RenderCount.
void Plot2DBitmaps::Update(const SurfacePlotModel& model, const IMask* mask, bool overview) {
    const Surface* surface = model.GetSurface();
    Key common;
    common.data = surface;
    common.mode = static_cast<int>(model.paletteMode);
    common.gradient = GradientKey(model.falseColor, model.paletteMode);
    if (surface) {
        common.numbers = {static_cast<double>(surface->Rows()),
                          static_cast<double>(surface->Cols()),
                          surface->HeightUnits().intrinsicScale,
                          surface->HeightUnits().interpretScale,
                          model.zMin,
                          model.zMax,
                          model.robustRange ? 1.0 : 0.0};
        AddTransform(common.numbers, surface->Transform());
        AddStats(common.numbers, surface->GetStats());
    }
    // This is a copy, because common is still needed below for the overview key.
    Key key = common;
    key.mask = mask;
    const RenderGrid grid = model.MainGrid();
    AddGrid(key.numbers, grid);
    if (!valid_ || !(key == pictureKey_)) {
        picture_ = RenderSurfaceImage(model, grid, mask, std::move(picture_));
        // The colour bar is rebuilt with the picture since both depend on the limits and palette.
        colorBar_ = surface ? ColorBarImage(model.ColorBarColours()) : QImage();
        pictureKey_ = std::move(key);
        valid_ = true;
        ++renderCount_;
    }
    if (!overview) return;
    Key overviewKey = std::move(common);
    const RenderGrid overviewGrid = model.OverviewGrid();
    AddGrid(overviewKey.numbers, overviewGrid);
    if (!overviewValid_ || !(overviewKey == overviewKey_)) {
        overview_ = RenderSurfaceImage(model, overviewGrid, nullptr, std::move(overview_));
        overviewKey_ = std::move(overviewKey);
        overviewValid_ = true;
    }
}

// Images have no height limits or palette, so the key is the data, size, transform, mask and grid,
// and the colour bar is always null.
void Plot2DBitmaps::Update(const ImagePlotModel& model, const IMask* mask, bool overview) {
    const Image* image = model.GetImage();
    Key common;
    common.data = image;
    if (image) {
        const GridSize size = image->GetSize();
        common.numbers = {static_cast<double>(size.width), static_cast<double>(size.height)};
        AddTransform(common.numbers, image->Transform());
    }
    Key key = common;
    key.mask = mask;
    const RenderGrid grid = model.MainGrid();
    AddGrid(key.numbers, grid);
    if (!valid_ || !(key == pictureKey_)) {
        picture_ = image ? ImageFromColours(model.RenderColours(grid, mask), grid.cols, grid.rows)
                         : QImage();
        colorBar_ = QImage();
        pictureKey_ = std::move(key);
        valid_ = true;
        ++renderCount_;
    }
    if (!overview) return;
    Key overviewKey = std::move(common);
    const RenderGrid overviewGrid = model.OverviewGrid();
    AddGrid(overviewKey.numbers, overviewGrid);
    if (!overviewValid_ || !(overviewKey == overviewKey_)) {
        overview_ = image ? ImageFromColours(model.RenderColours(overviewGrid), overviewGrid.cols,
                                             overviewGrid.rows)
                          : QImage();
        overviewKey_ = std::move(overviewKey);
        overviewValid_ = true;
    }
}

// The data pointer of the cells is part of the key. A new grid written into the same memory with
// equal statistics would match, which is why SetGrid calls Rebuild.
void Plot2DBitmaps::Update(const ArrayPlotModel& model) {
    Key key;
    key.data = model.Cells().data();
    key.mode = static_cast<int>(model.paletteMode);
    key.gradient = GradientKey(model.falseColor, model.paletteMode);
    key.numbers = {static_cast<double>(model.Rows()), static_cast<double>(model.Cols()),
                   static_cast<double>(model.Cells().size()), model.zMin, model.zMax};
    AddStats(key.numbers, const_cast<ArrayPlotModel&>(model).GetStats());
    if (valid_ && key == pictureKey_) return;
    picture_ = model.HasData() ? ImageFromColours(model.RenderColours(), model.Cols(), model.Rows())
                               : QImage();
    colorBar_ = model.HasData() ? ColorBarImage(model.ColorBarColours()) : QImage();
    // A grid plot has no overview, so any earlier one is dropped.
    overview_ = QImage();
    pictureKey_ = std::move(key);
    valid_ = true;
    ++renderCount_;
}

}  // namespace orvane
