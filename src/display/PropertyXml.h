// Element helpers shared by the plot-properties and calculation-options documents: flags as
// "1"/"0", numbers in printf formats, and readers that take only what they can use.
#pragma once

#include <cmath>
#include <string_view>

#include "platform/Format.h"
#include "platform/Xml.h"

namespace orvane::detail {

inline void AddFlag(XmlElement parent, const char* name, bool value) {
    AddChild(parent, name, value ? "1" : "0");
}

// "%f", the form of every limit and window value.
inline void AddFixed(XmlElement parent, const char* name, double value) {
    AddChild(parent, name, Format("%f", value));
}

// A flag is on exactly when its text is "1"; a missing element leaves it.
inline void ReadFlag(XmlElement parent, const char* name, bool& value) {
    if (const char* text = ChildText(parent, name)) value = std::string_view(text) == "1";
}

// A number read as atof reads it; a missing element, or a text whose value is not finite
// ("nan", "inf", 1e999), leaves it.
inline void ReadFinite(XmlElement parent, const char* name, double& value) {
    const char* text = ChildText(parent, name);
    if (!text) return;
    const double read = ParseDouble(text);
    if (std::isfinite(read)) value = read;
}

// An integer read as atoi reads it; false when the element is missing.
inline bool ReadInt(XmlElement parent, const char* name, int& value) {
    const char* text = ChildText(parent, name);
    if (!text) return false;
    value = ParseInt(text);
    return true;
}

}  // namespace orvane::detail
