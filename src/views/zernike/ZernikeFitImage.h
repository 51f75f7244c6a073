// The image pane of the Zernike fit view: the normalization circle drawn over the surface.
#pragma once

#include <string>
#include <vector>

#include "core/Transform2D.h"
#include "core/XYPoint.h"

namespace orvane {

// "Normalization Radius", or "Mask && Normalization Radius" in the masked variant (the "&&"
// is a literal ampersand in a Qt label).
const char* ZernikeImagePaneLabel(bool masked);

// The circle the fit normalises to: centred on the intrinsic origin, of the fit's radius.
struct NormalizationCircle {
    XYPoint centre;              // intrinsic; always (0, 0)
    double radius = 0.0;         // intrinsic lateral units
    double displayRadius = 0.0;  // radius × lateral scale
    // The outline in pixel coordinates of the surface (x = column, y = row; pixel (r, c)
    // spans c … c + 1, r … r + 1), closed (first point repeated last). Under a rotated or
    // anisotropic Transform2D it is an ellipse. Empty when the radius is not a positive finite
    // number (no fit yet), in which case nothing is drawn.
    std::vector<XYPoint> outline;
};

// The circle of `radius` (intrinsic) over a surface with transform `t`, its outline as
// `segments` chords (at least 8).
NormalizationCircle MakeNormalizationCircle(const Transform2D& t, double radius,
                                            int segments = 128);

}  // namespace orvane
