// Fit of an affine pixel-to-intrinsic transform to pairs of points.
#pragma once

#include <string>
#include <vector>

#include "core/Transform2D.h"
#include "platform/LongOperation.h"

namespace orvane {

// Adjusts `t` so that t.ToIntrinsic(sources[i]) ≈ destinations[i] and sets its intrinsic unit.
// One pair translates, two pairs move, scale and rotate (keeping the transform's shape),
// three or more replace the coefficients by the least-squares affine fit. Other counts, two
// coincident transformed sources, or a failed decomposition leave the coefficients unchanged.
// Returns false when the coefficients were left unchanged for one of those reasons.
bool FitToPoints(Transform2D& t, const std::vector<XYPoint>& destinations,
                 const std::vector<XYPoint>& sources, const std::string& intrinsicUnits,
                 ILongOperation& op);

}  // namespace orvane
