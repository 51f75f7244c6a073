// The bitmaps a 2D plot shows, kept between repaints: the render bitmap of the display window,
// the colour bar and the overview of the full extent. A repaint draws them as they are; they
// are rendered again only when what they show changed.
#pragma once

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <string>
#include <vector>

#include "display/Plot2DModel.h"
#include "display/qt/PlotFrame.h"

class QPainter;

namespace orvane {

class IMask;

class Plot2DBitmaps {
public:
    // Renders the bitmaps again when the model shows something else than they do: other data,
    // another window, render resolution, transform, display limits, palette or gradient, other
    // statistics (new heights), or another mask. The overview only with `overview`. Heights or
    // a mask may change without any of these changing (a pixel edited to a value between the
    // limits, a mask primitive moved): the owner calls Invalidate then, as its Rebuild.
    void Update(const SurfacePlotModel& model, const IMask* mask, bool overview);
    void Update(const ImagePlotModel& model, const IMask* mask, bool overview);
    void Update(const ArrayPlotModel& model);
    // The next Update renders everything again.
    void Invalidate();

    // The render bitmap (Format_RGB32, one pixel per bitmap pixel of the model's render grid, or
    // per cell of a grid plot, row 0 at the top); the colour bar (1 × 256, zMax at the top; null
    // for images); the overview (null until asked for).
    const QImage& Picture() const { return picture_; }
    const QImage& ColorBar() const { return colorBar_; }
    const QImage& Overview() const { return overview_; }

    // How often the render bitmap was rendered: a repaint must not add to it.
    int RenderCount() const { return renderCount_; }

    // Paints the plot frame (DrawPlotFrame, not printing) over `client` and returns the plot
    // area. The shaded, shadowed frame costs several times more than everything else a repaint
    // draws, so on a raster device (a widget, a QImage) whose transform only moves by whole
    // pixels it is kept as an image of the client's size and drawn as such: the same pixels,
    // drawn again only when the size, the device pixel ratio or the style changes. Elsewhere
    // (SVG, PDF, printers, scaled painters) it is painted as it is.
    QRectF PaintFrame(QPainter& painter, const QRectF& client, const PlotFrameStyle& style);

private:
    // What a bitmap was rendered from, compared field by field.
    struct Key {
        std::vector<double> numbers;
        std::string gradient;
        const void* data = nullptr;
        const void* mask = nullptr;
        int mode = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    QImage picture_, colorBar_, overview_;
    Key pictureKey_, overviewKey_;
    QImage frame_;
    QRectF frameArea_;  // the plot area within frame_
    Key frameKey_;
    bool valid_ = false, overviewValid_ = false;
    int renderCount_ = 0;
};

// A 32-bit image whose pixels are the encoded colours (Format_RGB32).
QImage ImageFromColours(const std::vector<ColorValue>& colours, int width, int height);

}  // namespace orvane
