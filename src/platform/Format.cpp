// printf-style formatting and number parsing pinned to the C locale.
#include "platform/Format.h"

#include <locale.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace orvane {
namespace {

// Made once, on the first call, and shared by every thread for the rest of the process.
locale_t CLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// Switches the calling thread to the C locale for the lifetime of the guard.
class CLocaleScope {
public:
    // uselocale returns the thread's previous locale, and the destructor puts it back.
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }

private:
    locale_t previous_;
};

// Formats into a 256-byte stack buffer first. Only longer results are formatted a second time,
// straight into `out`, which is why the first pass uses a copy of `args`. A negative result (an
// encoding error) appends nothing.
void AppendFormatV(std::string& out, const char* format, va_list args) {
    CLocaleScope scope;
    char buffer[256];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0) return;
    if (static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
        return;
    }
    size_t start = out.size();
    // For a 300-character result n is 300. Room for 301 bytes lets vsnprintf write its terminator,
    // which the next resize drops.
    out.resize(start + static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data() + start, static_cast<size_t>(n) + 1, format, args);
    out.resize(start + static_cast<size_t>(n));
}

}  // namespace

std::string FormatV(const char* format, va_list args) {
    std::string out;
    AppendFormatV(out, format, args);
    return out;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return out;
}

void AppendFormat(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
}

// Texts longer than 127 characters are cut before conversion. `end` at the buffer start means
// nothing converted, and the value is then 0.
bool TryParseDouble(std::string_view text, double& value) {
    // strtod needs a terminated string; numbers are short, so a bounded copy is enough.
    char buffer[128];
    size_t n = text.size() < sizeof buffer - 1 ? text.size() : sizeof buffer - 1;
    text.copy(buffer, n);
    buffer[n] = '\0';
    char* end = nullptr;
    value = strtod_l(buffer, &end, CLocale());
    if (end == buffer) {
        value = 0.0;
        return false;
    }
    return true;
}

double ParseDouble(std::string_view text) {
    double value = 0.0;
    TryParseDouble(text, value);
    return value;
}

int ParseInt(std::string_view text) {
    char buffer[64];
    size_t n = text.size() < sizeof buffer - 1 ? text.size() : sizeof buffer - 1;
    text.copy(buffer, n);
    buffer[n] = '\0';
    errno = 0;
    long long v = std::strtoll(buffer, nullptr, 10);
    // strtoll saturates on overflow. Such values, and in-range ones like "3000000000", are clamped
    // here to the int range.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace orvane
