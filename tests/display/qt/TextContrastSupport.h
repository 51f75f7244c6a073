// Measuring how readable the texts of a picture are: a paint device that records every text a
// painter draws with its pen colour and place, and the contrast of each recorded text with the
// ground it was drawn on in a picture painted the same way.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display/Contrast.h"
#include "display/qt/QtConvert.h"

namespace orvane::test {

// A text as drawn: where, in device pixels, and in which colour.
struct DrawnText {
    QString text;
    QRectF box;
    QColor color;
};

// Draws nothing; keeps every text item with the pen it was drawn with. Primitives reach it
// untransformed with the painter's transform, so that a text's box is mapped as drawn.
class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& changed) override {
        if (changed.state() & DirtyPen) pen_ = changed.pen();
        if (changed.state() & DirtyTransform) transform_ = changed.transform();
    }
    // Everything but text is drawn as nothing; each primitive is overridden so that Qt's
    // defaults (which call one another in turn) are never reached.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(),
                         item.ascent() + item.descent());
        texts.push_back({item.text(), transform_.mapRect(box), pen_.color()});
    }

    std::vector<DrawnText> texts;

private:
    QPen pen_;
    QTransform transform_;
};

// A device of the size and resolution of an RGB image that records texts.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : like_(size, QImage::Format_RGB32) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<DrawnText>& Texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return like_.width();
            case PdmHeight:
                return like_.height();
            case PdmWidthMM:
                return qRound(like_.width() * 25.4 / like_.logicalDpiX());
            case PdmHeightMM:
                return qRound(like_.height() * 25.4 / like_.logicalDpiY());
            case PdmNumColors:
                return 1 << 24;
            case PdmDepth:
                return 32;
            case PdmDpiX:
            case PdmPhysicalDpiX:
                return like_.logicalDpiX();
            case PdmDpiY:
            case PdmPhysicalDpiY:
                return like_.logicalDpiY();
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return 0;
        }
    }

private:
    QImage like_;
    mutable TextRecordingEngine engine_;
};

// A text and what it was measured against.
struct TextContrast {
    DrawnText drawn;
    QColor ground;
    double ratio = 21.0;
};

// The ground of a text: the colour most of the pixels of its box have in `picture`, leaving out
// the pixels of the text's own colour (the glyphs are one colour, while a ground in a gradient
// has a shade per line, each rarer than the glyphs). Invalid when the box lies outside.
inline QColor GroundOf(const QImage& picture, const QRectF& box, const QColor& text) {
    const QRect pixels = box.toAlignedRect().intersected(picture.rect());
    if (pixels.isEmpty()) return {};
    std::map<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (const QRgb rgb = picture.pixel(x, y) & 0xFFFFFF; rgb != (text.rgb() & 0xFFFFFF))
                ++counts[rgb];
    if (counts.empty()) return {};
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return QColor::fromRgb(most->first);
}

// Paints twice with `paint`: into an image, for the grounds, and into a recorder, for the texts;
// returns each visible text (not blank, not fully transparent) with its contrast ratio.
// `picture`, when given, receives the image.
inline std::vector<TextContrast> MeasureTexts(QSize size,
                                              const std::function<void(QPaintDevice&)>& paint,
                                              QImage* picture = nullptr) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    paint(image);
    TextRecorder recorder(size);
    paint(recorder);
    std::vector<TextContrast> measured;
    for (const DrawnText& text : recorder.Texts()) {
        if (text.text.trimmed().isEmpty() || text.color.alpha() == 0) continue;
        const QColor ground = GroundOf(image, text.box, text.color);
        if (!ground.isValid()) continue;
        measured.push_back(
            {text, ground, ContrastRatio(FromQColor(text.color), FromQColor(ground))});
    }
    if (picture) *picture = image;
    return measured;
}

// The texts of a widget as QWidget::render paints it, with the widgets that keep a picture of
// their own painted instead by `direct` (called with the painter at the widget's place).
inline std::vector<TextContrast> MeasureWidgetTexts(
    QWidget& widget, QImage* picture = nullptr,
    const std::function<void(QPainter&, QWidget&)>& direct = {}) {
    return MeasureTexts(
        widget.size(),
        [&](QPaintDevice& device) {
            widget.render(&device, QPoint(), QRegion(),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
            if (!direct) return;
            QPainter painter(&device);
            direct(painter, widget);
        },
        picture);
}

// Fails for each text below `least`, naming the text, its colour, its ground and where it is.
inline int ExpectReadable(const std::vector<TextContrast>& texts, const std::string& where,
                          double least = kMinimumTextContrast) {
    int failures = 0;
    for (const TextContrast& t : texts) {
        if (t.ratio >= least) continue;
        ++failures;
        ADD_FAILURE() << where << ": \"" << t.drawn.text.toStdString() << "\" in "
                      << t.drawn.color.name().toStdString() << " on "
                      << t.ground.name().toStdString() << " (" << t.ratio << " : 1) at "
                      << t.drawn.box.x() << "," << t.drawn.box.y() << " size "
                      << t.drawn.box.width() << "x" << t.drawn.box.height();
    }
    return failures;
}

// The lowest ratio of a set of texts (21 for none).
inline double LowestRatio(const std::vector<TextContrast>& texts) {
    double lowest = 21.0;
    for (const TextContrast& t : texts) lowest = std::min(lowest, t.ratio);
    return lowest;
}

}  // namespace orvane::test
