// The coordinate origin against the bounding box of the valid pixels.
#include "operations/OriginCheck.h"

#include <algorithm>

namespace orvane {

bool OriginOutsideValidData(const ISurface& surface) {
    const GridSize size = surface.GetSize();
    int firstRow = size.height, lastRow = -1, firstCol = size.width, lastCol = -1;
    for (int r = 0; r < size.height; ++r) {
        for (int c = 0; c < size.width; ++c) {
            if (surface.IsInvalid(r, c)) continue;
            firstRow = std::min(firstRow, r);
            lastRow = std::max(lastRow, r);
            firstCol = std::min(firstCol, c);
            lastCol = std::max(lastCol, c);
        }
    }
    if (lastRow < 0) return false;
    const XYPoint origin = surface.Transform().ToPixel({0.0, 0.0});
    const bool inside = origin.x >= firstCol && origin.x <= lastCol + 1 && origin.y >= firstRow &&
                        origin.y <= lastRow + 1;
    return !inside;
}

XYPoint MoveOriginToCentroid(ISurface& surface) {
    Transform2D& t = surface.GetTransform2D();
    const XYPoint centroid = t.ToIntrinsic(surface.GetCentroid());
    t.a[2] -= centroid.x;
    t.a[5] -= centroid.y;
    t.UpdateInverse();
    return centroid;
}

}  // namespace orvane
