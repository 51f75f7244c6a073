// The Seidel aberrations a Zernike report lists: those whose terms were all fitted.
// Header-only, so that orvane-cli, which does not link the views library, prints the same
// quantities as the fit view.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "numerics/Zernike.h"

namespace orvane {

struct SeidelQuantity {
    const char* key;    // lower-case name for machine-readable output ("tilt")
    const char* label;  // as the reports print it ("Tilt")
    double magnitude;   // intrinsic height units, as the coefficients
    bool hasAngle;
    double angle;  // radians; 0 when the quantity has no angle
};

// Piston, Tilt, Focus, Astigmatism, Coma and Spherical, in that order, each only when all of
// its terms ({0}, {1, 2}, {3}, {4, 5}, {6, 7}, {8}) are in `terms` and in the set.
inline std::vector<SeidelQuantity> FittedSeidelQuantities(const Zernike& z,
                                                          const std::vector<int>& terms) {
    auto fitted = [&](std::initializer_list<int> needed) {
        for (int j : needed)
            if (j >= z.Count() || std::find(terms.begin(), terms.end(), j) == terms.end())
                return false;
        return true;
    };
    std::vector<SeidelQuantity> out;
    if (fitted({0})) out.push_back({"piston", "Piston", z.Piston(), false, 0.0});
    if (fitted({1, 2})) out.push_back({"tilt", "Tilt", z.TiltMagnitude(), true, z.TiltAngle()});
    if (fitted({3})) out.push_back({"focus", "Focus", z.Focus(), false, 0.0});
    if (fitted({4, 5}))
        out.push_back(
            {"astigmatism", "Astigmatism", z.AstigmatismMagnitude(), true, z.AstigmatismAngle()});
    if (fitted({6, 7})) out.push_back({"coma", "Coma", z.ComaMagnitude(), true, z.ComaAngle()});
    if (fitted({8})) out.push_back({"spherical", "Spherical", z.Spherical(), false, 0.0});
    return out;
}

// Reports convert angles with this value of π, so that printed degrees agree everywhere.
inline double ReportDegrees(double radians) {
    return radians * 180.0 / 3.1415926;
}

}  // namespace orvane
