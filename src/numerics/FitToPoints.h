// Fit of an affine pixel-to-intrinsic transform to pairs of points.
#pragma once

#include <string>
#include <vector>

#include "core/Transform2D.h"
#include "platform/LongOperation.h"

namespace orvane {

// Adjusts `t` so that t.ToIntrinsic(sources[i]) ≈ destinations[i] and sets its intrinsic unit
// to `intrinsicUnits` (always, whatever the counts). Sources are pixel coordinates,
// destinations intrinsic coordinates; the i-th source pairs with the i-th destination.
// - one source (and at least one destination): translation, a[2] and a[5] move so that the
//   source lands on the destination;
// - two sources (and at least two destinations): the current transform is scaled, rotated
//   and moved so that both sources land on their destinations (its shape is kept);
// - three or more sources and destinations: the coefficients are replaced by the
//   least-squares affine fit over the complete pairs (singular values below 1e-10 of the
//   largest discarded, so collinear sources give the minimum-norm, degenerate map whose
//   inverse keeps its previous values).
// Other counts, two coincident transformed sources, or a failed decomposition leave the
// coefficients unchanged and return false; otherwise returns true. `op` only receives the
// decomposition's percentages; it is neither begun nor ended.
bool FitToPoints(Transform2D& t, const std::vector<XYPoint>& destinations,
                 const std::vector<XYPoint>& sources, const std::string& intrinsicUnits,
                 ILongOperation& op);

}  // namespace orvane
