// The large map the display and program benchmarks open: a smooth figure with a little noise and
// a sprinkle of invalid pixels, in nm.
#pragma once

#include <cmath>
#include <string>

#include "core/Surface.h"
#include "filetypes/OrvaneBinarySurfaceFile.h"
#include "platform/LongOperation.h"

namespace orvane::bench {

inline Surface MakeSmoothSurface(int side) {
    Surface s(side, side);
    for (int r = 0; r < side; ++r) {
        double* row = s.RowPtr(r);
        for (int c = 0; c < side; ++c)
            row[c] = (r % 97 == 0 && c % 89 == 0) ? InvalidPixelValue
                                                  : std::sin(r * 0.01) * std::cos(c * 0.013) +
                                                        1e-3 * ((r * 7919 + c * 104729) % 1000);
    }
    s.RebuildStats();
    s.GetTransform1D().SetInterpretation(1000, "nm");
    return s;
}

// Saves `surface` as a .srf file at `path`.
inline void WriteSurfaceFile(Surface& surface, const std::string& path) {
    OrvaneBinarySurfaceFile service;
    NullLongOperation op;
    service.Serialize(surface, FileRef{path, {}}, SerializeMode::Store, op);
}

}  // namespace orvane::bench
