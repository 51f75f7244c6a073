// The parts a 2D plot draws over and beside its picture: fiducials, coordinate axes, mask
// outlines, paths and the profile segment (inverting the picture beneath them on screen), the
// box plot over the colour bar, the overview thumbnail with the window outlined, and the notes.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <functional>
#include <vector>

#include "core/CoordinateData.h"
#include "display/DisplayWindow.h"
#include "display/NumberFormats.h"

class QPainter;

namespace orvane {

class CMask;
class CPathList;

// Draws `figures` over the picture in white, clipped to it. With `invert` (on screen, on a
// raster device) the figures are drawn into a layer of the picture's size and combined with the
// picture by difference, so that each figure pixel inverts the colour beneath it; otherwise
// (printing, SVG, PDF) they are drawn directly in white.
void DrawPictureOverlay(QPainter& painter, const QRectF& picture, bool invert,
                        const std::function<void(QPainter&)>& figures);

// What DrawFiducials shows.
struct FiducialStyle {
    bool showHidden = false;
    bool label = true;   // the group's name
    bool number = true;  // the point's number within its group, from 1
    QFont font;          // the plot font; labels are drawn at 0.9 of its size
};
// Every point of every shown group that falls inside the picture: a cross with 5-pixel arms, a
// circle of 5 pixels, and 8 pixels to the right, centred on the point, "%i %s" (number and
// name) or only one of them. `toPicture` maps pixel coordinates of the data into the painter's.
// Draws with the painter's pen; returns the number of points drawn.
int DrawFiducials(QPainter& painter, const ICoordinateData& data, const QTransform& toPicture,
                  const QRectF& picture, const FiducialStyle& style);
// The text beside a fiducial.
QString FiducialText(int number, const std::string& name, bool withNumber, bool withName);

// A horizontal line through `origin` across the picture with an arrowhead at its right end
// (strokes back 10 pixels and 4 up and down) and a vertical one with an arrowhead at its top.
void DrawCoordinateAxes(QPainter& painter, const QPointF& origin, const QRectF& picture);

// The overlays drawn in intrinsic coordinates take `toPicture`, the map from intrinsic
// coordinates into the painter's. Each draws with the painter's pen, one pixel wide, and marks
// every handle with a square from −3 to +3 pixels about it (handles that fall on the pixel of
// the one before are drawn once, so that a path of many points stays quick to draw).
//
// Every primitive's outline: circles and ellipses as ellipses (rotated by their major angle),
// polygons closed.
void DrawMaskOutlines(QPainter& painter, const CMask& mask, const QTransform& toPicture,
                      const QRectF& picture);
// Arcs (the whole circle too when there are full turns) and eccentric curves sampled along
// their parameter, freeform paths through their points, each with 8-pixel arrowheads (±45°)
// at both ends showing the direction of travel.
void DrawPaths(QPainter& painter, const CPathList& paths, const QTransform& toPicture,
               const QRectF& picture);
// The profile segment: a line with a circle of 5 pixels at its start and a square of 5 pixels
// at its end (painter coordinates).
void DrawSegment(QPainter& painter, const QPointF& start, const QPointF& end);
// Two strokes of `length` pixels back from `tip` at ±45° to the direction `along`.
void DrawArrowhead(QPainter& painter, const QPointF& tip, const QPointF& along, double length = 8);

// The box plot over the colour bar `bar` for limits zMin … zMax: the box from the 25th to the
// 75th percentile crossed at the mean, the median dashed in three dashes, whiskers to the 5th
// and 95th percentiles with end ticks, circles of a fifth of the bar's width at mean ± RMS.
// Lines are black on a white halo, readable over every palette. Clipped to the bar.
void DrawBoxPlot(QPainter& painter, const QRectF& bar, const BoxPlotValues& box, double zMin,
                 double zMax);

// The overview thumbnail fitted into `corner` with the aspect `aspectX : aspectY` kept, the
// window outlined in red with white corner marks (each arm a fifth of the side). Returns the
// rectangle the thumbnail took (empty when nothing fits).
QRectF DrawOverview(QPainter& painter, const QRectF& corner, const QImage& overview, double aspectX,
                    double aspectY, const DisplayWindow& extent, const DisplayWindow& window);
// The window's outline on a thumbnail of the extent.
QRectF WindowOnOverview(const QRectF& thumbnail, const DisplayWindow& extent,
                        const DisplayWindow& window);

// "Notes: \n" and the notes, word-wrapped in `area` inset by 8 pixels.
void DrawNotes(QPainter& painter, const QRectF& area, const QString& notes, const QFont& font,
               const QColor& color);
QString NotesText(const std::string& notes);

}  // namespace orvane
