// printf-style formatting and number parsing in the C locale, whatever the process locale.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace orvane {

// printf-style formatting with '.' as the decimal point.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);
// Appends to `out` without building a temporary string (for long texts written value by value).
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The standard text-to-double rule (as atof): leading white space skipped, the longest valid
// prefix converted, 0 when nothing converts. Always reads '.' as the decimal point.
double ParseDouble(std::string_view text);
// As ParseDouble, and tells whether any characters were converted.
bool TryParseDouble(std::string_view text, double& value);
// The standard text-to-integer rule (as atoi), clamped to the int range instead of overflowing.
int ParseInt(std::string_view text);

}  // namespace orvane
