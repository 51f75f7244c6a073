// Height units: stored value per intrinsic unit, and the interpretation scale on top.
#pragma once

#include <string>

namespace orvane {

// A stored height v is v ÷ intrinsicScale in intrinsicUnits and
// (v ÷ intrinsicScale) × interpretScale in interpUnits (what every display shows).
struct Transform1D {
    std::string intrinsicUnits = "counts";
    double intrinsicScale = 1.0;
    std::string interpUnits = "counts";
    double interpretScale = 1.0;

    void SetIntrinsic(double scale, const std::string& units) {
        intrinsicScale = scale;
        intrinsicUnits = units;
    }
    // Refuses a scale that is not greater than 0 with "Error: Scale factor must be > 0.".
    bool SetInterpretation(double scale, const std::string& units);

    // Stored value to interpreted value, and the factor between them.
    double Interpret(double stored) const { return stored / intrinsicScale * interpretScale; }
    double InterpretFactor() const { return interpretScale / intrinsicScale; }

    friend bool operator==(const Transform1D&, const Transform1D&) = default;
};

// The unit vocabulary offered by the units dialogs, with units per millimetre.
struct UnitDefinition {
    const char* name;
    double perMillimetre;  // 0 where the unit is not a length
};
const UnitDefinition* LengthUnits(int& count);
// Units per millimetre of a named unit; 0 when the name is not a known length unit.
double UnitsPerMillimetre(const std::string& name);

}  // namespace orvane
