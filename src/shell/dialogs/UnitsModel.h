// The unit rules of the "Units" sheet: the vocabulary each page offers, the scale a display
// unit takes over an intrinsic one, and what changing the intrinsic unit does to a transform.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Transform1D.h"
#include "core/Transform2D.h"

namespace orvane {

enum class UnitAxis { Lateral, Height };

// The unit a page's intrinsic list offers besides the lengths: "pixel width" (X/Y), "counts"
// (heights).
const char* NonLengthUnit(UnitAxis axis);
// The lengths of the vocabulary, in the vocabulary's order.
std::vector<std::string> LengthUnitNames();
// Intrinsic choices: the lengths and the axis's non-length unit, plus `current` when it is
// none of them. Display choices: the same and "custom".
std::vector<std::string> IntrinsicUnitChoices(UnitAxis axis, const std::string& current);
std::vector<std::string> DisplayUnitChoices(UnitAxis axis);
bool IsLengthUnit(const std::string& name);

// Display units per intrinsic unit when the two determine it (both lengths, or the same
// name); nothing when the user must give it (a calibration such as "1 pixel width = 0.01 mm").
std::optional<double> DerivedScale(const std::string& intrinsic, const std::string& display);

// The question asked before the intrinsic unit leaves a pixel or count unit for a length
// ("Converting to %s units will discard pixel size information.\nCurrently: 1 pixel width =
// %g %s", or the height form with "vertical scale" and "1 count"); empty when no question is
// asked.
std::string IntrinsicChangeWarning(const Transform2D& t, const std::string& to);
std::string IntrinsicChangeWarning(const Transform1D& t, const std::string& to);

// The intrinsic unit becomes `to`. Between two lengths the data keep their physical size: the
// coefficients (or the stored height per unit) and the display scales are converted. Otherwise
// the unit is only renamed: the coefficients stay, and the display becomes 1 `to` per unit
// (what the question above warns of).
void ChangeIntrinsicUnit(Transform2D& t, const std::string& to);
void ChangeIntrinsicUnit(Transform1D& t, const std::string& to);

}  // namespace orvane
