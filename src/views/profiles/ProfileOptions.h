// The options of the line and path profile views: what is sampled and shown, their
// calculation-options elements "Line_Profile" and "Path_Profile_Options", their settings, the
// titles and axes of the profile plot, the layout of a view and its view-state copy.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/Transform1D.h"
#include "core/Transform2D.h"
#include "core/XYPoint.h"
#include "platform/Settings.h"
#include "platform/Xml.h"
#include "views/profiles/ProfileSampler.h"

namespace orvane {

enum class ProfileKind { SurfaceLine, ImageLine, SurfacePath };

inline constexpr char kLineProfileElement[] = "Line_Profile";
inline constexpr char kPathProfileElement[] = "Path_Profile_Options";
inline constexpr int kDefaultProfileResolution = 1024;
// "Sample Resolution:" of the line views.
inline constexpr int kMinLineResolution = 64;
inline constexpr int kMaxLineResolution = 32767;
// "Sampling:" of the path view: its arrows stop at kMaxPathSamplingStep, typed values are taken
// up to kMaxPathSampling.
inline constexpr int kMinPathSampling = 1;
inline constexpr int kMaxPathSamplingStep = 32767;
inline constexpr int kMaxPathSampling = 64000;

// "Surface Line Profile", "Image Line Profile", "Surface Path Profile": the settings section,
// and with ".Profile" and ".Image" those of the view's two plots.
const char* ProfileSection(ProfileKind kind);
std::string ProfilePlotSection(ProfileKind kind);
std::string ProfileImageSection(ProfileKind kind);

// The range of N a view's dialog accepts (64 … 32767 for the line views, 1 … 64000 for the path
// view), and the refusal of a value outside it: "Please enter an integer between %d and %d.".
int MinProfileResolution(ProfileKind kind);
int MaxProfileResolution(ProfileKind kind);
bool IsAcceptedResolution(ProfileKind kind, long long n);
std::string ResolutionRangeMessage(ProfileKind kind);

struct ProfileOptions {
    int resolution = kDefaultProfileResolution;  // N samples
    bool drawPlot = true;                        // the profile plot is shown
    bool drawImage = true;                       // the 2-D plot with the curve is shown
    XYPoint start{0.0, 0.0};                     // line views, intrinsic coordinates
    XYPoint end{0.0, 0.0};
    int selectedPath = -1;  // path view: index in its path list, −1 none (the first is profiled)
    ProfileSampling sampling;

    friend bool operator==(const ProfileOptions&, const ProfileOptions&) = default;
};

// Settings of `kind`'s section: "resolution" (1024), "draw image" (1), "draw plot" (1), and
// "interpolation" (0 nearest, 1 bilinear) and "averaging width" (1). A stored resolution outside
// the view's accepted range, or a width outside 1 … 101, is taken as damaged and gives the
// default. Points and the selected path keep their defaults.
ProfileOptions ReadProfileSettings(const ISettings& settings, ProfileKind kind);
void WriteProfileSettings(ISettings& settings, ProfileKind kind, const ProfileOptions& options);

// Appends "Line_Profile" to `calcOptions` (the CALC_OPTIONS root): draw_plot, draw_image ("1" or
// "0"), resolution ("%i"), start_point and end_point (children X, Y, "%f"), then interpolation
// ("%i", 0 nearest, 1 bilinear) and averaging_width ("%i").
void AppendLineProfileOptions(XmlElement calcOptions, const ProfileOptions& options);
// Appends "Path_Profile_Options": resolution, draw_plot, draw_image, selected_pos ("%i"), then
// interpolation and averaging_width.
void AppendPathProfileOptions(XmlElement calcOptions, const ProfileOptions& options);

// Reads every element of the view's name among the children of `calcOptions`, in order, so
// that the last one wins. A child is found by name wherever it stands among its siblings; a
// missing child keeps its value; a flag is on exactly when its text is "1"; numbers are read as
// atoi and atof do (what does not convert reads as 0). So that no file can ask for gigabytes,
// a resolution is clamped into 0 … 64000 (0 samples nothing); the averaging width into
// 1 … 101; an unknown interpolation reads as nearest; a coordinate that is not finite keeps the
// current value. Returns whether an element was found.
bool ReadLineProfileOptions(XmlElement calcOptions, ProfileOptions& options);
// As above; a selected_pos that names no path of a list of `pathCount` paths becomes −1.
bool ReadPathProfileOptions(XmlElement calcOptions, ProfileOptions& options, size_t pathCount);

// The whole calculation-options document of a view: CALC_OPTIONS holding the view's element.
std::string ProfileOptionsDocument(ProfileKind kind, const ProfileOptions& options);
// Reads such a document; false (nothing changed) when it is not XML, has no CALC_OPTIONS root
// or no element of the view's name.
bool ReadProfileOptionsDocument(ProfileKind kind, std::string_view text, ProfileOptions& options,
                                size_t pathCount = 0);

// The path a path view profiles: the selected one, the first when the index names no path,
// nothing when the list is empty.
std::optional<size_t> ProfiledPathIndex(int selectedPath, size_t pathCount);

// Decimals of a coordinate in the line views' title: max(0, −floor(log10(length·scale/100000)))
// for a length·scale > 0, at most 15; 6 for a segment of length 0.
int ProfileCoordinateDecimals(double length, double scale);
// "Line Profile of %s" with the document title, then "\r\n  X: %s %s Y: %s %s to\r\nX: %s %s Y:
// %s %s": start and end × xScale, yScale, each signed with its decimals and followed by its
// unit (units are copied as they are, whatever characters they hold).
std::string LineProfileTitle(const std::string& documentTitle, XYPoint start, XYPoint end,
                             const Transform2D& transform);
// "Path Profile of %s".
std::string PathProfileTitle(const std::string& documentTitle);

// The axes of the profile plot: horizontal from 0 to the curve's length × xScale in xUnits;
// vertical labelled with the height unit (interpUnits) or "Intensity" for the image view.
struct ProfileAxes {
    double xMin = 0.0;
    double xMax = 0.0;
    std::string xLabel;
    std::string yLabel;
};
ProfileAxes LineProfileAxes(ProfileKind kind, XYPoint start, XYPoint end,
                            const Transform2D& transform, const Transform1D& heights);
ProfileAxes PathProfileAxes(double pathLength, const Transform2D& transform,
                            const Transform1D& heights);

// Rectangles of a view's area or a printed page, in device units.
struct ProfileRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const ProfileRect&, const ProfileRect&) = default;
};
struct ProfileLayout {
    ProfileRect image;  // the 2-D plot with the curve; empty when hidden
    ProfileRect plot;   // the profile plot; empty when hidden
};
// Both shown: an area at least as wide as tall gives the image its left 29 % and the plot the
// width from 31 %; a taller one gives the image its top 49 % and the plot the height from 51 %.
// A single shown plot fills the area.
ProfileLayout LayOutProfileView(ProfileRect area, bool drawImage, bool drawPlot);
// The same inside a margin of 5 % of the page's smaller side.
ProfileLayout LayOutProfilePage(ProfileRect page, bool drawImage, bool drawPlot);

// The view-state copy of the document's view undo: the line views take both end points, the
// path view does not take its selected path; both take the resolution, the draw flags and the
// sampling.
void CopyProfileViewState(ProfileKind kind, const ProfileOptions& from, ProfileOptions& to);

// The "Point" page's polar entry. X and Y are shown × xScale and × yScale; R is shown × xScale
// and the angle in degrees, both of the intrinsic pair (X/xScale, Y/yScale).
struct PolarEntry {
    double radius = 0.0;
    double degrees = 0.0;
};
PolarEntry PolarFromShown(double x, double y, double xScale, double yScale);
XYPoint ShownFromPolar(const PolarEntry& polar, double xScale, double yScale);

}  // namespace orvane
