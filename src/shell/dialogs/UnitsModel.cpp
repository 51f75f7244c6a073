// The unit rules of the "Units" sheet.
#include "shell/dialogs/UnitsModel.h"

#include <algorithm>

#include "platform/Format.h"

namespace orvane {

// Every axis other than Lateral gets "counts".
const char* NonLengthUnit(UnitAxis axis) {
    return axis == UnitAxis::Lateral ? "pixel width" : "counts";
}

std::vector<std::string> LengthUnitNames() {
    int count = 0;
    const UnitDefinition* units = LengthUnits(count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.emplace_back(units[i].name);
    return names;
}

// Any name without a positive per-millimetre factor counts as a non-length.
bool IsLengthUnit(const std::string& name) {
    return UnitsPerMillimetre(name) > 0.0;
}

std::vector<std::string> IntrinsicUnitChoices(UnitAxis axis, const std::string& current) {
    std::vector<std::string> names = LengthUnitNames();
    names.emplace_back(NonLengthUnit(axis));
    // `current` is appended only when it is missing, so an unknown unit read from data stays
    // selectable without showing twice.
    if (std::find(names.begin(), names.end(), current) == names.end()) names.push_back(current);
    return names;
}

std::vector<std::string> DisplayUnitChoices(UnitAxis axis) {
    std::vector<std::string> names = LengthUnitNames();
    names.emplace_back(NonLengthUnit(axis));
    names.emplace_back("custom");
    return names;
}

// Equal names give 1 even for non-lengths. For two lengths the scale is the ratio of factors: a
// display unit with 1000 per mm over an intrinsic unit with 1 per mm gives 1000.
std::optional<double> DerivedScale(const std::string& intrinsic, const std::string& display) {
    if (intrinsic == display) return 1.0;
    if (IsLengthUnit(intrinsic) && IsLengthUnit(display))
        return UnitsPerMillimetre(display) / UnitsPerMillimetre(intrinsic);
    return std::nullopt;
}

std::string IntrinsicChangeWarning(const Transform2D& t, const std::string& to) {
    // The question is asked only when leaving a non-length for a length. Length to length, or
    // anything to a non-length, returns empty.
    if (IsLengthUnit(t.intrinsicUnits) || !IsLengthUnit(to)) return {};
    return Format(
        "Converting to %s units will discard pixel size information.\nCurrently: 1 pixel width "
        "= %g %s",
        to.c_str(), t.xScale, t.xUnits.c_str());
}

std::string IntrinsicChangeWarning(const Transform1D& t, const std::string& to) {
    if (IsLengthUnit(t.intrinsicUnits) || !IsLengthUnit(to)) return {};
    return Format(
        "Converting to %s units will discard vertical scale information.\nCurrently: 1 count = "
        "%g %s",
        to.c_str(), t.interpretScale, t.interpUnits.c_str());
}

void ChangeIntrinsicUnit(Transform2D& t, const std::string& to) {
    if (to == t.intrinsicUnits) return;
    // Example: going from a unit with 1 per mm to one with 1000 per mm gives k = 1000. The
    // coefficients grow 1000 times and xScale goes from 1 to 0.001, so the displayed sizes are
    // unchanged.
    if (IsLengthUnit(t.intrinsicUnits) && IsLengthUnit(to)) {
        // Same physical positions in the new unit: more units per mm, larger coordinates.
        const double k = UnitsPerMillimetre(to) / UnitsPerMillimetre(t.intrinsicUnits);
        for (double& a : t.a) a *= k;
        // The inverse is recomputed from the changed coefficients so the two stay consistent.
        t.UpdateInverse();
        t.xScale /= k;
        t.yScale /= k;
    } else {
        // Without a length-to-length conversion, the numbers are reinterpreted in `to` and the
        // display shows them one to one.
        t.xScale = t.yScale = 1.0;
        t.xUnits = t.yUnits = to;
    }
    t.intrinsicUnits = to;
}

void ChangeIntrinsicUnit(Transform1D& t, const std::string& to) {
    if (to == t.intrinsicUnits) return;
    if (IsLengthUnit(t.intrinsicUnits) && IsLengthUnit(to)) {
        // A stored height keeps its physical meaning: fewer stored counts per larger unit.
        const double k = UnitsPerMillimetre(to) / UnitsPerMillimetre(t.intrinsicUnits);
        // With k = 1000, an intrinsicScale of 1 becomes 0.001, so each stored count means the same
        // height.
        t.intrinsicScale /= k;
        t.interpretScale /= k;
    } else {
        t.interpretScale = 1.0;
        t.interpUnits = to;
    }
    t.intrinsicUnits = to;
}

}  // namespace orvane
