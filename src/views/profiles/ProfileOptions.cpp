// Options of the profile views: settings, calculation-options elements, titles, axes, layout.
#include "views/profiles/ProfileOptions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Format.h"

namespace orvane {
namespace {

// Name of the root element of the documents that ProfileOptionsDocument writes and
// ReadProfileOptionsDocument expects.
constexpr char kRoot[] = "CALC_OPTIONS";

// Only the exact text "1" reads as true, and any other text as false. An absent child leaves the
// flag as it was.
void ReadFlag(XmlElement element, const char* name, bool& flag) {
    if (const char* text = ChildText(element, name)) flag = std::string_view(text) == "1";
}

// A reading that is not finite, infinity or NaN, leaves the previous coordinate in place.
void ReadCoordinate(XmlElement point, const char* name, double& value) {
    if (const char* text = ChildText(point, name)) {
        const double read = ParseDouble(text);
        if (std::isfinite(read)) value = read;
    }
}

void ReadPoint(XmlElement element, const char* name, XYPoint& point) {
    XmlElement child = element.child(name);
    if (!child) return;
    ReadCoordinate(child, "X", point.x);
    ReadCoordinate(child, "Y", point.y);
}

// "%f" writes six decimals, so a stored point keeps its coordinates to a millionth of a unit.
void AddPoint(XmlElement element, const char* name, XYPoint point) {
    XmlElement child = AddChild(element, name);
    AddChild(child, "X", Format("%f", point.x));
    AddChild(child, "Y", Format("%f", point.y));
}

void AddSampling(XmlElement element, const ProfileSampling& sampling) {
    AddChild(element, "interpolation",
             Format("%i", sampling.interpolation == ProfileInterpolation::Bilinear ? 1 : 0));
    AddChild(element, "averaging_width", Format("%i", sampling.width));
}

// Only 1 means bilinear. 0 and every other number, negative ones included, give nearest.
ProfileInterpolation InterpolationFromNumber(int n) {
    return n == 1 ? ProfileInterpolation::Bilinear : ProfileInterpolation::Nearest;
}

// The width is clamped rather than rejected: 0 reads as 1, and anything above kMaxAveragingWidth
// reads as that maximum.
void ReadSampling(XmlElement element, ProfileSampling& sampling) {
    if (const char* text = ChildText(element, "interpolation"))
        sampling.interpolation = InterpolationFromNumber(ParseInt(text));
    if (const char* text = ChildText(element, "averaging_width"))
        sampling.width = std::clamp(ParseInt(text), 1, kMaxAveragingWidth);
}

// Clamped to 0..kMaxPathSampling for line and path kinds alike. ReadProfileSettings, by contrast,
// ignores a value outside the kind's own range.
void ReadResolution(XmlElement element, int& resolution) {
    if (const char* text = ChildText(element, "resolution"))
        resolution = std::clamp(ParseInt(text), 0, kMaxPathSampling);
}

// A signed number with `decimals` decimals, then its unit.
std::string Coordinate(double value, int decimals, const std::string& unit) {
    // Value 1.5 with 2 decimals and unit "mm" gives "+1.50 mm"; the sign is always written.
    return Format("%+.*f", decimals, value) + " " + unit;
}

double SegmentLength(XYPoint start, XYPoint end) {
    return std::hypot(end.x - start.x, end.y - start.y);
}

ProfileRect Inset(ProfileRect r, int margin) {
    return {r.x + margin, r.y + margin, r.width - 2 * margin, r.height - 2 * margin};
}

}  // namespace

const char* ProfileSection(ProfileKind kind) {
    switch (kind) {
        case ProfileKind::SurfaceLine:
            return "Surface Line Profile";
        case ProfileKind::ImageLine:
            return "Image Line Profile";
        case ProfileKind::SurfacePath:
            return "Surface Path Profile";
    }
    // Reached only for a value outside the three kinds, which then uses the line profile's
    // section.
    return "Surface Line Profile";
}

std::string ProfilePlotSection(ProfileKind kind) {
    return std::string(ProfileSection(kind)) + ".Profile";
}

std::string ProfileImageSection(ProfileKind kind) {
    return std::string(ProfileSection(kind)) + ".Image";
}

int MinProfileResolution(ProfileKind kind) {
    return kind == ProfileKind::SurfacePath ? kMinPathSampling : kMinLineResolution;
}

int MaxProfileResolution(ProfileKind kind) {
    return kind == ProfileKind::SurfacePath ? kMaxPathSampling : kMaxLineResolution;
}

bool IsAcceptedResolution(ProfileKind kind, long long n) {
    return n >= MinProfileResolution(kind) && n <= MaxProfileResolution(kind);
}

std::string ResolutionRangeMessage(ProfileKind kind) {
    return Format("Please enter an integer between %d and %d.", MinProfileResolution(kind),
                  MaxProfileResolution(kind));
}

// Starts from the ProfileOptions defaults. A stored resolution or averaging width outside the
// kind's range is ignored rather than clamped, so the default stays.
ProfileOptions ReadProfileSettings(const ISettings& settings, ProfileKind kind) {
    const std::string section = ProfileSection(kind);
    ProfileOptions options;
    const int resolution = settings.GetInt(section, "resolution", kDefaultProfileResolution);
    if (IsAcceptedResolution(kind, resolution)) options.resolution = resolution;
    options.drawImage = settings.GetInt(section, "draw image", 1) != 0;
    options.drawPlot = settings.GetInt(section, "draw plot", 1) != 0;
    options.sampling.interpolation =
        InterpolationFromNumber(settings.GetInt(section, "interpolation", 0));
    const int width = settings.GetInt(section, "averaging width", 1);
    if (width >= 1 && width <= kMaxAveragingWidth) options.sampling.width = width;
    return options;
}

void WriteProfileSettings(ISettings& settings, ProfileKind kind, const ProfileOptions& options) {
    const std::string section = ProfileSection(kind);
    settings.SetInt(section, "resolution", options.resolution);
    settings.SetInt(section, "draw image", options.drawImage ? 1 : 0);
    settings.SetInt(section, "draw plot", options.drawPlot ? 1 : 0);
    settings.SetInt(section, "interpolation",
                    options.sampling.interpolation == ProfileInterpolation::Bilinear ? 1 : 0);
    settings.SetInt(section, "averaging width", options.sampling.width);
}

// The element order here differs from the path element's. This does no harm, since the readers
// look children up by name.
void AppendLineProfileOptions(XmlElement calcOptions, const ProfileOptions& options) {
    XmlElement element = AddChild(calcOptions, kLineProfileElement);
    AddChild(element, "draw_plot", options.drawPlot ? "1" : "0");
    AddChild(element, "draw_image", options.drawImage ? "1" : "0");
    AddChild(element, "resolution", Format("%i", options.resolution));
    AddPoint(element, "start_point", options.start);
    AddPoint(element, "end_point", options.end);
    AddSampling(element, options.sampling);
}

void AppendPathProfileOptions(XmlElement calcOptions, const ProfileOptions& options) {
    XmlElement element = AddChild(calcOptions, kPathProfileElement);
    AddChild(element, "resolution", Format("%i", options.resolution));
    AddChild(element, "draw_plot", options.drawPlot ? "1" : "0");
    AddChild(element, "draw_image", options.drawImage ? "1" : "0");
    AddChild(element, "selected_pos", Format("%i", options.selectedPath));
    AddSampling(element, options.sampling);
}

// Every matching element is read in document order, each one overwriting what the earlier ones
// set. Children an element lacks keep their earlier values. Returns true when at least one element
// was found.
bool ReadLineProfileOptions(XmlElement calcOptions, ProfileOptions& options) {
    bool found = false;
    for (XmlElement element : calcOptions.children(kLineProfileElement)) {
        found = true;
        ReadFlag(element, "draw_plot", options.drawPlot);
        ReadFlag(element, "draw_image", options.drawImage);
        ReadResolution(element, options.resolution);
        ReadPoint(element, "start_point", options.start);
        ReadPoint(element, "end_point", options.end);
        ReadSampling(element, options.sampling);
    }
    return found;
}

bool ReadPathProfileOptions(XmlElement calcOptions, ProfileOptions& options, size_t pathCount) {
    bool found = false;
    for (XmlElement element : calcOptions.children(kPathProfileElement)) {
        found = true;
        ReadResolution(element, options.resolution);
        ReadFlag(element, "draw_plot", options.drawPlot);
        ReadFlag(element, "draw_image", options.drawImage);
        // An index outside 0..pathCount-1 becomes -1: with 3 paths, 5 reads as -1 while 2 stays 2.
        if (const char* text = ChildText(element, "selected_pos")) {
            const int selected = ParseInt(text);
            options.selectedPath =
                selected >= 0 && static_cast<size_t>(selected) < pathCount ? selected : -1;
        }
        ReadSampling(element, options.sampling);
    }
    return found;
}

// The root holds exactly one element: the path form for SurfacePath and the line form otherwise.
std::string ProfileOptionsDocument(ProfileKind kind, const ProfileOptions& options) {
    XmlDocument doc;
    XmlElement root = doc.append_child(kRoot);
    if (kind == ProfileKind::SurfacePath)
        AppendPathProfileOptions(root, options);
    else
        AppendLineProfileOptions(root, options);
    return WriteXml(doc);
}

// Returns false when the text does not parse, has no CALC_OPTIONS root, or holds no element of the
// kind; options are then left untouched.
bool ReadProfileOptionsDocument(ProfileKind kind, std::string_view text, ProfileOptions& options,
                                size_t pathCount) {
    XmlDocument doc;
    if (!ParseXml(text, doc)) return false;
    XmlElement root = doc.child(kRoot);
    if (!root) return false;
    return kind == ProfileKind::SurfacePath ? ReadPathProfileOptions(root, options, pathCount)
                                            : ReadLineProfileOptions(root, options);
}

// An invalid selection falls back to the first path, so -1 with 4 paths gives 0, while no paths at
// all give no index.
std::optional<size_t> ProfiledPathIndex(int selectedPath, size_t pathCount) {
    if (pathCount == 0) return std::nullopt;
    if (selectedPath >= 0 && static_cast<size_t>(selectedPath) < pathCount)
        return static_cast<size_t>(selectedPath);
    return 0;
}

// Picks decimals so that about six significant digits of the shown length remain. Length 2 at
// scale 1 gives log10(2/100000) ≈ -4.7, floor -5, so 5 decimals. A shown length of 500000 or more
// gives 0, and the count never exceeds 15.
int ProfileCoordinateDecimals(double length, double scale) {
    const double shown = length * scale;
    // A segment of no length has no scale to go by: "%f"'s own six decimals.
    if (!(shown > 0.0) || !std::isfinite(shown)) return 6;
    const double d = -std::floor(std::log10(shown / 100000.0));
    return static_cast<int>(std::clamp(d, 0.0, 15.0));
}

std::string LineProfileTitle(const std::string& documentTitle, XYPoint start, XYPoint end,
                             const Transform2D& t) {
    const double length = SegmentLength(start, end);
    // Both axes take their decimals from the same segment length, each scaled by its own axis
    // scale, and the title breaks its lines with "\r\n".
    const int dx = ProfileCoordinateDecimals(length, t.xScale);
    const int dy = ProfileCoordinateDecimals(length, t.yScale);
    return "Line Profile of " + documentTitle +
           "\r\n  X: " + Coordinate(start.x * t.xScale, dx, t.xUnits) +
           " Y: " + Coordinate(start.y * t.yScale, dy, t.yUnits) +
           " to\r\nX: " + Coordinate(end.x * t.xScale, dx, t.xUnits) +
           " Y: " + Coordinate(end.y * t.yScale, dy, t.yUnits);
}

std::string PathProfileTitle(const std::string& documentTitle) {
    return "Path Profile of " + documentTitle;
}

ProfileAxes LineProfileAxes(ProfileKind kind, XYPoint start, XYPoint end, const Transform2D& t,
                            const Transform1D& heights) {
    ProfileAxes axes;
    // The axis runs to the segment's length in shown units: a segment from (0,0) to (3,4) at
    // xScale 0.5 gives 2.5.
    axes.xMax = SegmentLength(start, end) * t.xScale;
    axes.xLabel = t.xUnits;
    axes.yLabel = kind == ProfileKind::ImageLine ? "Intensity" : heights.interpUnits;
    return axes;
}

ProfileAxes PathProfileAxes(double pathLength, const Transform2D& t, const Transform1D& heights) {
    ProfileAxes axes;
    // pathLength arrives in data units and is scaled here the same way as the line length.
    axes.xMax = pathLength * t.xScale;
    axes.xLabel = t.xUnits;
    axes.yLabel = heights.interpUnits;
    return axes;
}

ProfileLayout LayOutProfileView(ProfileRect area, bool drawImage, bool drawPlot) {
    ProfileLayout layout;
    // With both parts shown, the longer side is split. A 1000 by 600 area gives an image 290 wide
    // and a plot from 310 to 1000, leaving a 2 per cent gap. A taller area splits its height 49 to
    // 51 in the same way. If neither part is drawn, both rectangles keep their defaults.
    if (drawImage && drawPlot) {
        if (area.width >= area.height) {
            const int imageWidth = area.width * 29 / 100, plotLeft = area.width * 31 / 100;
            layout.image = {area.x, area.y, imageWidth, area.height};
            layout.plot = {area.x + plotLeft, area.y, area.width - plotLeft, area.height};
        } else {
            const int imageHeight = area.height * 49 / 100, plotTop = area.height * 51 / 100;
            layout.image = {area.x, area.y, area.width, imageHeight};
            layout.plot = {area.x, area.y + plotTop, area.width, area.height - plotTop};
        }
    } else if (drawImage) {
        layout.image = area;
    } else if (drawPlot) {
        layout.plot = area;
    }
    return layout;
}

ProfileLayout LayOutProfilePage(ProfileRect page, bool drawImage, bool drawPlot) {
    // The margin is 5 per cent of the shorter side, so an 800 by 600 page loses 30 on each side,
    // leaving 740 by 540.
    const int margin = std::min(page.width, page.height) * 5 / 100;
    return LayOutProfileView(Inset(page, margin), drawImage, drawPlot);
}

void CopyProfileViewState(ProfileKind kind, const ProfileOptions& from, ProfileOptions& to) {
    to.resolution = from.resolution;
    to.drawPlot = from.drawPlot;
    to.drawImage = from.drawImage;
    to.sampling = from.sampling;
    // A path profile's end points are not copied, and selectedPath never is, so the target keeps
    // its own.
    if (kind != ProfileKind::SurfacePath) {
        to.start = from.start;
        to.end = from.end;
    }
}

// Converts to data units first so the angle is measured in the data plane, then gives the radius
// back in X units. For example, (2, 2) with scales 1 and 2 is (2, 1) in data, giving a radius of
// about 2.236 and an angle of about 26.57 degrees.
PolarEntry PolarFromShown(double x, double y, double xScale, double yScale) {
    const double ix = x / xScale, iy = y / yScale;
    return {std::hypot(ix, iy) * xScale, std::atan2(iy, ix) * 180.0 / std::numbers::pi};
}

// The inverse of PolarFromShown: radius 2.236 at 26.57 degrees with the same scales gives back (2,
// 2), with the Y part scaled by yScale/xScale.
XYPoint ShownFromPolar(const PolarEntry& polar, double xScale, double yScale) {
    const double phi = polar.degrees * std::numbers::pi / 180.0;
    const double r = polar.radius / xScale;
    return {r * xScale * std::cos(phi), r * yScale * std::sin(phi)};
}

}  // namespace orvane
