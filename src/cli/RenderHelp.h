// The help of the render command, shared by orvane-cli (which lists it and hands the command
// to orvane-cli-render) and orvane-cli-render (which runs it).
#pragma once

namespace orvane::cli {

inline constexpr const char* kRenderUsage =
    "render FILE OUT [--width W] [--height H] [--properties PLOT.xml] "
    "[--palette N] [--robust] [--zernike [--terms N] [--radius R] [--mask FILE.msk]]";
inline constexpr const char* kRenderSummary =
    "paint the 2D view of a surface or image into OUT (.png, .svg or .pdf), "
    "W x H pixels (800 x 600 by default, at most 8192 each), with the plot "
    "properties of PLOT.xml and palette N (1-8); --robust scales the colours from the "
    "0.1st to the 99.9th percentile of the heights (outliers in the end colours) "
    "instead of their full range; --zernike paints the Zernike fit "
    "view of a surface instead: terms 0 ... N-1 (default 9) fitted over radius R "
    "in the lateral unit shown (0, the default: automatic), inside the mask when "
    "given; PLOT.xml then sets the image pane, N both pictures, and a PDF "
    "continues a long coefficient list on further pages";

}  // namespace orvane::cli
