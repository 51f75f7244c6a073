// Samplers of the profile views: the values of a surface or an image along a straight segment
// or a path, with optional bilinear interpolation and averaging across the curve.
#pragma once

#include <vector>

#include "core/Image.h"
#include "core/Surface.h"
#include "core/XYPoint.h"
#include "geometry/IPath.h"

namespace orvane {

enum class ProfileInterpolation {
    Nearest,   // the value of the pixel that contains the point
    Bilinear,  // between the four pixel centres around the point
};

// The widest band a profile averages across its curve, in pixels.
inline constexpr int kMaxAveragingWidth = 101;

// How each sample is taken. The defaults (nearest, 1 pixel) give the plain rule: the pixel found
// by truncating the point's pixel coordinates toward zero (an image: by its coordinate-to-index
// rule), its value alone.
struct ProfileSampling {
    ProfileInterpolation interpolation = ProfileInterpolation::Nearest;
    // Points averaged across the curve, one pixel apart in pixel coordinates along the normal
    // of the curve and centred on it (1 … kMaxAveragingWidth; other values are clamped).
    int width = 1;

    friend bool operator==(const ProfileSampling&, const ProfileSampling&) = default;
};

// Sample points of a segment: N points start + i·(end − start)/N, i = 0 … N − 1 (the end itself
// is not sampled). Nothing for N ≤ 0.
std::vector<XYPoint> SegmentPoints(XYPoint start, XYPoint end, int n);
// Sample points of a path: PointAt(i/N), i = 0 … N − 1, so a closed path does not repeat its
// start. Nothing for N ≤ 0.
std::vector<XYPoint> PathPoints(const IPath& path, int n);

// The profile of a surface along the segment from `start` to `end` (intrinsic coordinates of its
// Transform2D): N heights in intrinsic height units (stored value ÷ intrinsicScale).
// A sample is InvalidPixelValue where its pixel lies outside the grid or is invalid; bilinear
// interpolation leaves invalid and outside neighbours out (weights renormalised) and is invalid
// where the nearest rule is; averaging leaves invalid points out of the mean and is invalid
// only when all of them are. A point that is not finite gives an invalid sample.
std::vector<double> SampleSurfaceLine(const Surface& surface, XYPoint start, XYPoint end, int n,
                                      const ProfileSampling& sampling = {});
// The same along a path, queried through PointAt; the band of an averaged sample lies along the
// path's normal at that point.
std::vector<double> SampleSurfacePath(const Surface& surface, const IPath& path, int n,
                                      const ProfileSampling& sampling = {});
// The profile of an image: the luminance 0.30·R + 0.59·G + 0.11·B of the pixel that contains
// each point; InvalidPixelValue outside the picture. No height scaling.
std::vector<double> SampleImageLine(const IImage& image, XYPoint start, XYPoint end, int n,
                                    const ProfileSampling& sampling = {});

// For display: every valid sample × `interpretScale` (the height transform's); invalid samples
// stay invalid.
void ScaleProfileForDisplay(std::vector<double>& samples, double interpretScale);

}  // namespace orvane
