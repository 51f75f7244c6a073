// Text and title colours of the plots.
#include "display/qt/PlotColors.h"

#include <QGuiApplication>
#include <QPalette>

#include "display/Contrast.h"
#include "display/qt/QtConvert.h"

namespace orvane {
namespace {

QColor ReadableOnPlot(const QColor& colour, const PlotFrameStyle& frame) {
    const auto [light, dark] = PlotBackgroundShades(frame);
    // The colour is tested against both background shades, the light and dark ends of the 3D
    // gradient, so it reads anywhere in the plot area.
    return ToQColor(ReadableColor(FromQColor(colour), {FromQColor(light), FromQColor(dark)}));
}

}  // namespace

QColor LookTextColor(const PlotFrameStyle& frame) {
    return ReadableOnPlot(QGuiApplication::palette().color(QPalette::Text), frame);
}

QColor PlotTextColor(const PlotModel& model, const PlotFrameStyle& frame) {
    // A colour set in the plot's properties is used exactly as set, without the contrast
    // adjustment.
    if (const std::optional<ColorValue> own = model.OwnTextColor()) return ToQColor(*own);
    return LookTextColor(frame);
}

QColor PlotTitleColor(const PlotFrameStyle& frame) {
    return ReadableOnPlot(QGuiApplication::palette().color(QPalette::Highlight), frame);
}

}  // namespace orvane
