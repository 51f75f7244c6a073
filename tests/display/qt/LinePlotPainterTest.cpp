// Painting the line plot into an image: where the parts go, their colours, the legend's room,
// printing, and the polylines of a series with its gaps and clipping.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "display/Contrast.h"
#include "display/qt/LinePlotPainter.h"
#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

constexpr double kInvalid = InvalidPixelValue;

// A light plot: white window colour, black text.
LinePlotPaintOptions LightOptions() {
    LinePlotPaintOptions options;
    PlotFrameStyle frame;
    frame.background = Qt::white;
    frame.buttonFace = QColor(240, 240, 240);
    frame.shadow = QColor(160, 160, 160);
    options.frameStyle = frame;
    options.textColor = Qt::black;
    options.titleColor = QColor(0, 0, 160);
    options.colors = LinePlotColors::For(Qt::white, Qt::black);
    return options;
}

// Saves the picture for a person to look at when ORVANE_GRAB_DIR names a folder.
void Keep(const QImage& image, const char* name) {
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!folder.isEmpty()) image.save(QDir(folder).filePath(QString::fromLatin1(name)));
}

// A profile with error curves, an overlay with its legend and a marker.
LinePlotModel Profile() {
    LinePlotModel plot;
    std::vector<double> values(101), errors(101), overlay(101);
    for (int i = 0; i <= 100; ++i) {
        values[i] = 2 + std::sin(i * 0.08);
        errors[i] = 0.3;
        overlay[i] = 2 + 0.8 * std::sin(i * 0.08 + 0.5);
    }
    values[50] = kInvalid;
    EXPECT_TRUE(plot.SetData(values, 0, 10, false));
    EXPECT_TRUE(plot.SetErrors(errors, errors));
    EXPECT_TRUE(plot.SetOverlay(overlay, "Model\r\nfitted"));
    plot.SetMarker(7.5);
    plot.title = "Line Profile of test.srf";
    plot.xLabel = "mm";
    plot.yLabel = "nm";
    return plot;
}

QImage Paint(const LinePlotModel& plot, const LinePlotPaintOptions& options,
             LinePlotLayout* layout = nullptr, QSize size = {640, 480}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    const LinePlotLayout drawn = PaintLinePlot(painter, QRectF(QPointF(0, 0), size), plot, options);
    if (layout) *layout = drawn;
    return image;
}

int Count(const QImage& image, const QRectF& within, bool (*match)(QRgb)) {
    int n = 0;
    const QRect r = within.toRect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (match(image.pixel(x, y))) ++n;
    return n;
}

bool Reddish(QRgb p) {
    return qRed(p) > qGreen(p) + 80 && qRed(p) > qBlue(p) + 80;
}
bool Bluish(QRgb p) {
    return qBlue(p) > qRed(p) + 80 && qBlue(p) > qGreen(p) + 80;
}
bool Greenish(QRgb p) {
    return qGreen(p) > qRed(p) + 60 && qGreen(p) > qBlue(p) + 60;
}

TEST(LinePlotPainter, DrawsEveryPartWhereThePartSays) {
    LinePlotLayout layout;
    const QImage image = Paint(Profile(), LightOptions(), &layout);
    Keep(image, "line-plot-light.png");
    ASSERT_TRUE(layout.hasData);
    const QRectF& area = layout.plotArea;
    // Title centred at the top with 4 pixels of padding; the plot area below it, right of the
    // Y ruler and above the X ruler.
    EXPECT_EQ(layout.title.top(), layout.frameArea.top() + 4);
    EXPECT_NEAR(layout.title.center().x(), layout.frameArea.center().x(), 1);
    EXPECT_GE(area.top(), layout.title.bottom() + 4);
    EXPECT_EQ(layout.yRuler.right(), area.left());
    EXPECT_EQ(layout.xRuler.top(), area.bottom());
    EXPECT_EQ(area.right(), std::floor(layout.frameArea.right()));
    // The overview in the corner between the rulers.
    ASSERT_FALSE(layout.overview.isEmpty());
    EXPECT_LE(layout.overview.right(), area.left());
    EXPECT_GE(layout.overview.top(), area.bottom());
    EXPECT_NEAR(layout.overview.width() / layout.overview.height(), area.width() / area.height(),
                0.1);
    // Error curves, overlay and grid in their colours, inside the plot area only.
    EXPECT_GT(Count(image, area, Reddish), 300);
    EXPECT_GT(Count(image, area, Bluish), 150);
    EXPECT_GT(Count(image, area, Greenish), 100);
    const QRectF above(layout.frameArea.left(), layout.frameArea.top(), layout.frameArea.width(),
                       area.top() - 2 - layout.frameArea.top());
    EXPECT_EQ(Count(image, above, Reddish), 0);  // clipped to the plot area
    // The marker: a vertical line at 7.5 across the plot area (its yellow darkened on white).
    const int markerX = static_cast<int>(std::floor(area.left() + 0.75 * area.width()));
    int markerRows = 0;
    for (int y = static_cast<int>(area.top()) + 1; y < area.bottom() - 1; ++y) {
        for (int x = markerX - 1; x <= markerX + 1; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) - qBlue(p) > 40 && qGreen(p) - qBlue(p) > 40) {
                ++markerRows;
                break;
            }
        }
    }
    EXPECT_GT(markerRows, area.height() * 0.8);
    // The legend at the bottom right, 5 pixels inside.
    ASSERT_FALSE(layout.legend.isEmpty());
    EXPECT_NEAR(layout.legend.right(), area.right() - 5, 1e-9);
    EXPECT_NEAR(layout.legend.bottom(), area.bottom() - 5, 1e-9);
    // Nothing outside the client, and the plot area is filled with the window colour.
    EXPECT_EQ(image.pixel(static_cast<int>(area.left()) + 3, static_cast<int>(area.top()) + 3),
              qRgb(255, 255, 255));
}

TEST(LinePlotPainter, TheLegendNeedsRoomForItselfAndItsSampleLine) {
    LinePlotModel plot = Profile();
    plot.legend = std::string(200, 'W');
    LinePlotLayout layout;
    Paint(plot, LightOptions(), &layout);
    EXPECT_TRUE(layout.legend.isEmpty());
    plot.legend = "fit";
    plot.showLegend = false;
    Paint(plot, LightOptions(), &layout);
    EXPECT_TRUE(layout.legend.isEmpty());
}

TEST(LinePlotPainter, WithoutDataOnlyTheFrameAndTitle) {
    LinePlotModel plot;
    plot.title = "Nothing";
    LinePlotLayout layout;
    Paint(plot, LightOptions(), &layout);
    EXPECT_FALSE(layout.hasData);
    EXPECT_TRUE(layout.plotArea.isEmpty());
    EXPECT_FALSE(layout.title.isEmpty());
    plot.drawTitle = false;
    Paint(plot, LightOptions(), &layout);
    EXPECT_TRUE(layout.title.isEmpty());
}

TEST(LinePlotPainter, WithoutRulersThePlotAreaFillsTheFrame) {
    LinePlotModel plot = Profile();
    plot.drawRulers = false;
    plot.drawTitle = false;
    LinePlotLayout layout;
    Paint(plot, LightOptions(), &layout);
    EXPECT_TRUE(layout.xRuler.isEmpty());
    EXPECT_TRUE(layout.overview.isEmpty());
    EXPECT_EQ(layout.plotArea.left(), std::round(layout.frameArea.left()));
    EXPECT_EQ(layout.plotArea.top(), std::round(layout.frameArea.top()));
}

TEST(LinePlotPainter, PrintingLeavesTheWindowColourOut) {
    LinePlotPaintOptions options = LightOptions();
    options.colors->background = QColor(0, 255, 0);
    auto green = [](QRgb p) { return p == qRgb(0, 255, 0); };
    LinePlotLayout layout;
    QImage image = Paint(Profile(), options, &layout);
    int filled = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) filled += green(image.pixel(x, y));
    EXPECT_GT(filled, 10000);
    options.printing = true;
    image = Paint(Profile(), options, &layout);
    filled = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) filled += green(image.pixel(x, y));
    // Only the overview's thumbnail keeps the colour.
    EXPECT_LE(filled, layout.overview.width() * layout.overview.height());
}

TEST(LinePlotPainter, LogarithmicAxesMapDecades) {
    LinePlotModel plot;
    std::vector<double> values(31);
    for (int i = 0; i <= 30; ++i) values[i] = std::pow(10.0, i / 10.0);  // 1 … 1000
    plot.xLog = plot.yLog = true;
    ASSERT_TRUE(plot.SetData(values, 1, 1000, true));
    plot.title = "Structure Function";
    LinePlotLayout layout;
    const QImage image = Paint(plot, LightOptions(), &layout);
    Keep(image, "line-plot-log.png");
    EXPECT_TRUE(layout.axes.xLog);
    EXPECT_TRUE(layout.axes.yLog);
    // On both logarithmic axes the series is a straight line from corner to corner.
    const auto lines = SeriesPolylines(plot.X(), plot.Y(), layout.axes, layout.plotArea,
                                       layout.plotArea.adjusted(-8, -8, 8, 8));
    ASSERT_EQ(lines.size(), 1u);
    const QPointF first = lines[0].front(), last = lines[0].back(), mid = lines[0][15];
    EXPECT_NEAR(mid.x(), (first.x() + last.x()) / 2, 1e-6);
    EXPECT_NEAR(mid.y(), (first.y() + last.y()) / 2, 1e-6);
}

TEST(LinePlotPainter, SeriesBreakAtGapsAndAreClipped) {
    LinePlotAxes axes;
    axes.x = {0, 10};
    axes.y = {0, 10};
    const QRectF plot(0, 0, 100, 100);
    const QRectF clip(-8, -8, 116, 116);
    // 0 … 3 joined, a gap at 4, then 5 … 6; the last point lies far above.
    const std::vector<double> xs{0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<double> ys{1, 2, 3, 4, kInvalid, 5, 6, 1e12};
    const auto lines = SeriesPolylines(xs, ys, axes, plot, clip);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 4u);
    ASSERT_EQ(lines[1].size(), 3u);  // 5, 6 and where 6 → 7 leaves the clip
    EXPECT_NEAR(lines[1][2].y(), -8, 1e-6);
    EXPECT_NEAR(lines[1][2].x(), 60, 1e-3);
    // A segment entirely outside is left out; one that comes back starts a new line.
    const auto apart = SeriesPolylines({0, 1, 2, 3}, {-50, -60, 5, 6}, axes, plot, clip);
    ASSERT_EQ(apart.size(), 1u);
    EXPECT_NEAR(apart[0].front().y(), 108, 1e-6);
    // Values that a logarithmic axis cannot place are gaps.
    axes.y = {1, 100};
    axes.yLog = true;
    EXPECT_EQ(SeriesPolylines({0, 1, 2, 3}, {10, 0, 10, 10}, axes, plot, clip).size(), 1u);
}

TEST(LinePlotColours, ThePartsColoursOnLightAndDarkBackgrounds) {
    const LinePlotColors light = LinePlotColors::For(Qt::white, Qt::black);
    EXPECT_EQ(light.curve, QColor(Qt::black));
    EXPECT_EQ(light.error, QColor(192, 0, 0));
    EXPECT_EQ(light.overlay, QColor(0, 0, 192));
    EXPECT_EQ(light.grid, QColor(64, 192, 64));
    // Yellow does not show on white: the marker darkens until it does.
    EXPECT_NE(light.marker, QColor(255, 230, 0));
    EXPECT_GE(ContrastRatio(FromQColor(light.marker), FromQColor(Qt::white)), 3.0 - 1e-9);

    const QColor ground(37, 37, 38), text(220, 220, 220);
    const LinePlotColors dark = LinePlotColors::For(ground, text);
    EXPECT_EQ(dark.curve, text);
    EXPECT_EQ(dark.marker, QColor(255, 230, 0));
    for (const QColor& c : {dark.error, dark.overlay})
        EXPECT_GE(ContrastRatio(FromQColor(c), FromQColor(ground)), 3.0 - 1e-9);
    EXPECT_GT(dark.overlay.blue(), dark.overlay.red());  // still blue
    EXPECT_GT(dark.error.red(), dark.error.blue());      // still red
}

}  // namespace
}  // namespace orvane
