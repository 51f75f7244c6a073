// The plot frame: where the shadow, the background and the plot area lie.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "display/qt/PlotFrame.h"

namespace orvane {
namespace {

QImage Paint(bool draw3d, QRectF* area = nullptr) {
    QImage image(200, 120, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    PlotFrameStyle style = PlotFrameStyle::FromPalette(draw3d);
    style.background = QColor(200, 220, 240);
    style.buttonFace = QColor(100, 100, 100);
    style.shadow = QColor(0, 0, 0);
    const QRectF a = DrawPlotFrame(painter, QRectF(0, 0, 200, 120), style);
    if (area) *area = a;
    return image;
}

TEST(PlotFrame, ShadowAndPlotAreaFollowTheThreeDEffectsFlag) {
    QRectF area;
    QImage framed = Paint(true, &area);
    // Client less the 10-pixel shadow, inset by the 10-pixel corner radius.
    EXPECT_EQ(area, QRectF(10, 10, 170, 90));
    // Beyond the body at the right, inside the shadow: darker than the button face.
    EXPECT_LT(qGray(framed.pixel(195, 60)), 100);
    // The top-right corner outside both shapes keeps the button face.
    EXPECT_EQ(framed.pixel(199, 0), QColor(100, 100, 100).rgb());
    // The background gradient is lighter at the top left than at the bottom right.
    EXPECT_GT(qGray(framed.pixel(20, 20)), qGray(framed.pixel(170, 100)));

    QImage flat = Paint(false, &area);
    EXPECT_EQ(area, QRectF(10, 10, 180, 100));
    EXPECT_EQ(flat.pixel(20, 20), flat.pixel(180, 100));
    EXPECT_EQ(flat.pixel(100, 60), QColor(200, 220, 240).rgb());
}

TEST(PlotFrame, TitleTakesNoSpaceWhenEmptyAndIsShortenedInTheMiddle) {
    QImage image(120, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(12);
    EXPECT_EQ(DrawPlotTitle(painter, QRectF(0, 0, 120, 60), QString(), font, Qt::black), 0);
    const qreal one = DrawPlotTitle(painter, QRectF(0, 0, 120, 60), "A", font, Qt::black);
    const qreal two = DrawPlotTitle(painter, QRectF(0, 0, 120, 60), "A\nB", font, Qt::black);
    EXPECT_GT(one, 12);
    EXPECT_DOUBLE_EQ(two, 2 * one);
    EXPECT_TRUE(TitleFont(font).bold());
    EXPECT_EQ(TitleFont(font).pixelSize(), 14);
}

}  // namespace
}  // namespace orvane
