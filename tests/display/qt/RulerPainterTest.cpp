// Ruler drawing: what goes where beyond the picture's edge, and the room a ruler takes.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "display/qt/QtConvert.h"
#include "display/qt/RulerPainter.h"

namespace orvane {
namespace {

QFont TestFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    return font;
}

// The rows (or columns) that hold a dark pixel within [from, to) across the image.
std::vector<int> DarkRows(const QImage& image, int x0, int x1) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                rows.push_back(y);
                break;
            }
    return rows;
}

TEST(RulerPainter, DepthIsLabelsTitleAndOffsetAndNothingWithoutRoom) {
    const QFont font = TestFont();
    const QFontMetricsF metrics(font);
    const RulerLayout ruler = MeasureRuler(0.3, 2.7, 300, RulerEdge::Bottom, "mm", font);
    ASSERT_FALSE(ruler.Empty());
    qreal widest = 0;
    int labels = 0;
    for (const RulerTick& tick : ruler.ticks.ticks)
        if (!tick.label.empty()) {
            widest = std::max(widest, metrics.horizontalAdvance(ToQString(tick.label)));
            ++labels;
        }
    EXPECT_GT(labels, 1);
    EXPECT_DOUBLE_EQ(ruler.depth, 1.1 * widest + 1.3 * metrics.height() + 12);
    // Without a title the title's share goes.
    EXPECT_DOUBLE_EQ(MeasureRuler(0.3, 2.7, 300, RulerEdge::Bottom, "", font).depth,
                     1.1 * widest + 12);
    // A ruler shorter than two label heights takes no room and draws nothing.
    const RulerLayout shortRuler =
        MeasureRuler(0.3, 2.7, 1.5 * metrics.height(), RulerEdge::Left, "mm", font);
    EXPECT_TRUE(shortRuler.Empty());
    EXPECT_EQ(shortRuler.depth, 0);
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawRuler(painter, shortRuler, QRectF(50, 10, 40, shortRuler.length), font, Qt::black);
    painter.end();
    EXPECT_TRUE(DarkRows(image, 0, 100).empty());
}

TEST(RulerPainter, TicksPointAwayFromThePictureAndLabelsStartTwelvePixelsOut) {
    const QFont font = TestFont();
    const QFontMetricsF metrics(font);
    struct Case {
        RulerEdge edge;
    } cases[] = {{RulerEdge::Bottom}, {RulerEdge::Left}, {RulerEdge::Right}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.edge));
        const QRectF picture(150, 100, 200, 200);
        const RulerLayout ruler = MeasureRuler(-1, 1, 200, c.edge, "micron", font);
        QImage image(500, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawRuler(painter, ruler, picture, font, Qt::black);
        painter.end();
        // Nothing inside the picture.
        for (int y = 100; y < 300; ++y)
            for (int x = 150; x < 350; ++x) ASSERT_EQ(image.pixel(x, y), QColor(Qt::white).rgb());
        // Every major tick is a 10-pixel line outward from the edge; its label lies beyond
        // 12 pixels, centred on it.
        int majors = 0;
        for (const RulerTick& tick : ruler.ticks.ticks) {
            if (tick.length != 10) continue;
            ++majors;
            for (int d = 0; d < 10; ++d) {
                QPoint p;
                if (c.edge == RulerEdge::Bottom)
                    p = QPoint(static_cast<int>(150 + tick.position), 300 + d);
                else if (c.edge == RulerEdge::Left)
                    p = QPoint(149 - d, static_cast<int>(100 + tick.position));
                else
                    p = QPoint(350 + d, static_cast<int>(100 + tick.position));
                EXPECT_LT(qGray(image.pixel(p)), 128) << p.x() << "," << p.y();
            }
        }
        EXPECT_GE(majors, 2);
        // The gap between the ticks' ends and the labels is blank.
        if (c.edge == RulerEdge::Bottom) {
            for (int x = 150; x < 350; ++x) EXPECT_GT(qGray(image.pixel(x, 311)), 200) << x;
            const std::vector<int> rows = DarkRows(image, 150, 350);
            // Labels and title below; the title ends within the ruler's depth.
            EXPECT_LT(rows.back(), 300 + ruler.depth);
            EXPECT_GT(rows.back(), 300 + ruler.TitleOffset());
        } else {
            const int gapX = c.edge == RulerEdge::Left ? 150 - 11 : 350 + 11;
            for (int y = 100; y < 300; ++y) EXPECT_GT(qGray(image.pixel(gapX, y)), 200) << y;
        }
    }
}

TEST(RulerPainter, ColorBarExtremesGoAboveAndBelowTheBarOnlyWhenTheBarIsLongEnough) {
    const QFont font = TestFont();
    const QFontMetricsF metrics(font);
    const QRectF bar(100, 60, 20, 300);
    const RulerLayout ruler = MeasureRuler(-0.2505, 0.0802, 300, RulerEdge::Right, "", font);
    ASSERT_EQ(ruler.ticks.step, 0.05);
    const ColorBarExtremePlaces places = PlaceColorBarExtremes(ruler, bar, font);
    // Two more decimals than the ruler's labels ("+0.05": two decimals).
    EXPECT_EQ(places.top, "+0.0802");
    EXPECT_EQ(places.bottom, "-0.2505");
    EXPECT_LE(places.topRect.bottom(), bar.top() - metrics.height() / 2);
    EXPECT_GE(places.bottomRect.top(), bar.bottom() + metrics.height() / 2);
    EXPECT_GE(ColorBarExtremesMargin(ruler, font), bar.top() - places.topRect.top());
    EXPECT_GE(ColorBarExtremesMargin(ruler, font), places.bottomRect.bottom() - bar.bottom());
    // A bar shorter than 8 label heights has no room for them.
    const RulerLayout shortBar =
        MeasureRuler(-0.2505, 0.0802, 7 * metrics.height(), RulerEdge::Right, "", font);
    EXPECT_TRUE(PlaceColorBarExtremes(shortBar, bar, font).top.isEmpty());
    EXPECT_EQ(ColorBarExtremesMargin(shortBar, font), 0);
}

}  // namespace
}  // namespace orvane
