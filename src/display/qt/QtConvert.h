// Conversions between the program's plain types and Qt's: texts, colours, points, fonts.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

#include <string>

#include "app/Application.h"
#include "core/XYPoint.h"
#include "display/ColorValue.h"

namespace orvane {

// Texts are bytes as stored (notes, file names, units): shown as UTF-8 when they are valid
// UTF-8, else as Latin-1 (files written by older programs).
QString ToQString(const std::string& text);
// Back to bytes: UTF-8.
std::string FromQString(const QString& text);

inline QColor ToQColor(ColorValue c) {
    return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)),
                  static_cast<int>(BlueOf(c)));
}
inline ColorValue FromQColor(const QColor& c) {
    return MakeColor(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                     static_cast<uint8_t>(c.blue()));
}

inline QPointF ToQPoint(XYPoint p) {
    return {p.x, p.y};
}
inline XYPoint FromQPoint(const QPointF& p) {
    return {p.x(), p.y()};
}

// The display font as a QFont: a negative size is a character height in pixels, a positive one
// a cell height in pixels (taken as the pixel size too).
QFont ToQFont(const DisplayFont& font);

}  // namespace orvane
