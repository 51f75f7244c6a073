// Helpers of the 2D plot widget and view tests: a surface whose heights are known at every
// point, data points turned into client points of a plot, the cursor readout recorded, and the
// texts of a menu.
#pragma once

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QStringList>

#include <string>
#include <vector>

#include "core/Surface.h"
#include "display/StatusReadout.h"
#include "display/qt/Plot2DCtrl.h"

namespace orvane::test {

// 60 rows × 120 columns; pixel (row, col) holds col × 0.01, shown × 1000 in nm, so it reads
// col × 10 nm; row 30 is invalid. Pixels are 0.5 mm wide and high, shown × 1000 in um by
// default: column c covers X = 500·c … 500·(c + 1) um, row r covers
// Y = 30000 − 500·(r + 1) … 30000 − 500·r um.
inline Surface MakeRampSurface(double lateralScale = 1000, const char* lateralUnit = "um",
                               const char* notes = "ramp\r\nrow 30 invalid") {
    Surface surface(60, 120);
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 120; ++c) surface.Set(r, c, r == 30 ? InvalidPixelValue : c * 0.01);
    surface.RebuildStats();
    Transform2D& t = surface.GetTransform2D();
    t.a = {0.5, 0, 0, 0, -0.5, 30};
    t.UpdateInverse();
    t.SetXInterpretation(lateralScale, lateralUnit);
    t.SetYInterpretation(lateralScale, lateralUnit);
    surface.GetTransform1D().SetInterpretation(1000, "nm");
    surface.SetNotes(notes);
    return surface;
}
// The centre of pixel (row, col) of the ramp in data units (um).
inline XYPoint RampPixelCentre(int row, int col) {
    return {500.0 * col + 250.0, 30000.0 - 500.0 * row - 250.0};
}

// The client point of a point in data units, by the picture mapping: x = left + (v − xlo) /
// (xhi − xlo) · width, y = bottom − (v − ylo) / (yhi − ylo) · height.
inline QPoint ClientAt(CPlot2DCtrl& plot, XYPoint data, const DisplayWindow& window) {
    const QRectF picture = plot.Layout().picture;
    const double x =
        picture.left() + (data.x - window.xMin) / (window.xMax - window.xMin) * picture.width();
    const double y =
        picture.bottom() - (data.y - window.yMin) / (window.yMax - window.yMin) * picture.height();
    return QPointF(x, y).toPoint();
}
// The inverse, for the points a test clicked.
inline XYPoint DataAt(CPlot2DCtrl& plot, QPointF client, const DisplayWindow& window) {
    const QRectF picture = plot.Layout().picture;
    return {window.xMin + (client.x() - picture.left()) / picture.width() * window.Width(),
            window.yMin + (picture.bottom() - client.y()) / picture.height() * window.Height()};
}

// Records what the plots put into the status bar; installed while it lives.
class RecordingReadout : public IStatusReadout {
public:
    void ShowReadout(const std::string& text) override { texts.push_back(text); }
    void ShowIdle() override { ++idles; }
    std::string Last() const { return texts.empty() ? std::string() : texts.back(); }

    std::vector<std::string> texts;
    int idles = 0;

private:
    ScopedStatusReadout scope_{*this};
};

// The texts of a menu, a submenu as "Name ▸ [entries]"; separators are skipped.
inline QStringList MenuTexts(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        if (QMenu* sub = action->menu())
            texts << action->text() + " > [" + MenuTexts(*sub).join(", ") + "]";
        else
            texts << action->text();
    }
    return texts;
}

}  // namespace orvane::test
