// Options of the Zernike fit view: cleaning, settings and the calculation-options element.
#include "views/zernike/ZernikeFitOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Format.h"

namespace orvane {
namespace {

// A term index written as an optionally signed decimal integer, surrounded by blanks; −1 when
// the piece is anything else or out of range.
int ParseTerm(std::string_view piece) {
    // Scans in three steps (leading blanks, an optional sign with digits, trailing blanks) and
    // accepts the piece only when the whole of it was used. For example, " +12 " gives 12, "-0"
    // gives 0, and both "-3" and "1x" give −1.
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    long long value = 0;
    size_t digits = 0;
    // Once the value passes kHighestZernikeTerm, later digits are counted but not added. The value
    // therefore stays at most 10 × 10000 + 9, however many digits follow, and a long run such as
    // "99999999999" still ends above the limit and gives −1.
    for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i, ++digits)
        if (value <= kHighestZernikeTerm) value = value * 10 + (piece[i] - '0');
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) ++i;
    // A piece of only blanks or only a sign has no digits, and text after the digits ("3 4",
    // "5.0") stops i short of the end; both give −1.
    if (digits == 0 || i != piece.size()) return -1;
    // A minus sign is allowed only on zero, so "-0" is term 0 and every other negative number is
    // rejected.
    if (negative && value != 0) return -1;
    return value > kHighestZernikeTerm ? -1 : static_cast<int>(value);
}

// The "coeffs" text: pieces between commas up to the first empty one. Memory stays bounded by
// the term range, however long the text.
std::vector<int> ParseTermList(std::string_view text) {
    // One flag per possible term, 10001 bytes, whatever the text length. Duplicates collapse into
    // one flag, and reading the flags in index order gives a sorted list without a sort.
    std::vector<char> seen(static_cast<size_t>(kHighestZernikeTerm) + 1, 0);
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        std::string_view piece = text.substr(
            start, comma == std::string_view::npos ? text.size() - start : comma - start);
        // An empty piece ends the list: "3,,5" gives {3} and ",3" gives nothing. A trailing comma
        // such as the one in "0,1,2," ends the loop through start reaching the end, not through an
        // empty piece.
        if (piece.empty()) break;
        const int j = ParseTerm(piece);
        // A bad piece is dropped without ending the list, so "1,x,2" gives {1, 2}.
        if (j >= 0) seen[static_cast<size_t>(j)] = 1;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    std::vector<int> terms;
    for (size_t j = 0; j < seen.size(); ++j)
        if (seen[j]) terms.push_back(static_cast<int>(j));
    return terms;
}

// A missing child (null text) leaves the flag unchanged. Any text other than exactly "1" (such as
// "true" or " 1") turns it off.
void ReadFlag(XmlElement element, const char* name, bool& flag) {
    if (const char* text = ChildText(element, name)) flag = std::string_view(text) == "1";
}

}  // namespace

std::vector<int> ZernikeTermsUpTo(int order) {
    std::vector<int> terms;
    // A negative order gives no terms, and an order above 10001 is cut to terms 0 … 10000. An
    // order of 9 gives 0 … 8.
    const int n = std::clamp(order, 0, kHighestZernikeTerm + 1);
    terms.reserve(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) terms.push_back(j);
    return terms;
}

std::vector<int> CleanZernikeTerms(const std::vector<int>& terms) {
    std::vector<int> out;
    // The output cannot hold more than 10001 distinct terms, so the reserve stays bounded even for
    // a huge input.
    out.reserve(std::min(terms.size(), static_cast<size_t>(kHighestZernikeTerm) + 1));
    for (int j : terms)
        if (j >= 0 && j <= kHighestZernikeTerm) out.push_back(j);
    // Sorting first makes duplicates adjacent for unique: {5, −1, 3, 5} gives {3, 5}.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

double CleanZernikeRadius(double radius) {
    // NaN and the infinities fail isfinite, and zero or negative radii also fall to 0, which means
    // the next fit chooses the radius.
    return std::isfinite(radius) && radius > 0.0 ? radius : 0.0;
}

int CleanPointsToSample(long long points) {
    // Taking a long long lets an oversized parsed count clamp instead of wrapping, and the clamped
    // result always fits in an int.
    return static_cast<int>(std::clamp<long long>(points, 0, kMaxPointsToSample));
}

ZernikeFitOptions ReadZernikeFitSettings(const ISettings& settings) {
    const char* section = kZernikeFitSection;
    ZernikeFitOptions options;
    int order = settings.GetInt(section, "order", kDefaultZernikeOrder);
    // The range is checked here, so 0, negative and oversized stored values become 9 instead of
    // reaching ZernikeTermsUpTo's own clamp.
    if (order < 1 || order > kHighestZernikeTerm + 1) order = kDefaultZernikeOrder;
    options.terms = ZernikeTermsUpTo(order);
    options.pointsToSample =
        CleanPointsToSample(settings.GetInt(section, "num_points", DefaultSampleTarget));
    options.drawCoefficients = settings.GetInt(section, "draw coefficients", 1) != 0;
    options.drawTransform = settings.GetInt(section, "draw transform", 1) != 0;
    options.drawNormalization = settings.GetInt(section, "draw normalization", 1) != 0;
    options.drawSummary = settings.GetInt(section, "draw summary", 1) != 0;
    // Settings hold no radius, so the radius stays 0 (automatic).
    return options;
}

void WriteZernikeFitSettings(ISettings& settings, const ZernikeFitOptions& options,
                             int coefficientCount) {
    const char* section = kZernikeFitSection;
    // "order" is stored as a count, read back as terms 0 … order − 1. Writing 0 would make the
    // next read fall back to the default, so a count of 0 keeps the stored value instead.
    if (coefficientCount > 0) settings.SetInt(section, "order", coefficientCount);
    settings.SetInt(section, "num_points", options.pointsToSample);
    settings.SetInt(section, "draw coefficients", options.drawCoefficients ? 1 : 0);
    settings.SetInt(section, "draw transform", options.drawTransform ? 1 : 0);
    settings.SetInt(section, "draw normalization", options.drawNormalization ? 1 : 0);
    settings.SetInt(section, "draw summary", options.drawSummary ? 1 : 0);
}

void AppendZernikeFitOptions(XmlElement calcOptions, const ZernikeFitOptions& options) {
    XmlElement element = AddChild(calcOptions, kZernikeFitElement);
    AddChild(element, "num_points", Format("%i", options.pointsToSample));
    // With printf-style "%f", six decimals are kept, so a radius below 5e-7 reads back as 0
    // (automatic).
    AddChild(element, "norm_radius", Format("%f", options.radius));
    std::string terms;
    // Every term, the last included, is followed by a comma: {0, 1, 2} gives "0,1,2,", and an
    // empty list gives "".
    for (int j : options.terms) AppendFormat(terms, "%i,", j);
    AddChild(element, "coeffs", terms);
    AddChild(element, "draw_coefficients", options.drawCoefficients ? "1" : "0");
    AddChild(element, "draw_normalization", options.drawNormalization ? "1" : "0");
    AddChild(element, "draw_transform", options.drawTransform ? "1" : "0");
    AddChild(element, "draw_summary", options.drawSummary ? "1" : "0");
}

bool ReadZernikeFitOptions(XmlElement calcOptions, ZernikeFitOptions& options) {
    bool found = false;
    // Each matching element is applied in order, so a later element overrides an earlier one child
    // by child.
    for (XmlElement element : calcOptions.children(kZernikeFitElement)) {
        found = true;
        if (const char* text = ChildText(element, "num_points"))
            options.pointsToSample = CleanPointsToSample(ParseInt(text));
        if (const char* text = ChildText(element, "norm_radius"))
            options.radius = CleanZernikeRadius(ParseDouble(text));
        // The term list is replaced as a whole, not merged with the existing terms.
        if (const char* text = ChildText(element, "coeffs")) options.terms = ParseTermList(text);
        ReadFlag(element, "draw_coefficients", options.drawCoefficients);
        ReadFlag(element, "draw_normalization", options.drawNormalization);
        ReadFlag(element, "draw_transform", options.drawTransform);
        ReadFlag(element, "draw_summary", options.drawSummary);
    }
    // True as soon as one element exists, even an element with no children that changed nothing.
    return found;
}

std::string ZernikeFitOptionsDocument(const ZernikeFitOptions& options) {
    XmlDocument doc;
    AppendZernikeFitOptions(doc.append_child("CALC_OPTIONS"), options);
    return WriteXml(doc);
}

bool ReadZernikeFitOptionsDocument(std::string_view text, ZernikeFitOptions& options) {
    XmlDocument doc;
    // ReadZernikeFitOptions changes nothing when it finds no element, so every false return here
    // leaves options as they were.
    if (!ParseXml(text, doc)) return false;
    XmlElement root = doc.child("CALC_OPTIONS");
    return root && ReadZernikeFitOptions(root, options);
}

}  // namespace orvane
