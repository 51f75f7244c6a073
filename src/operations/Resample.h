// Resampling a surface or an image onto a new axis-aligned grid over an intrinsic rectangle.
#pragma once

#include "core/Image.h"
#include "core/Surface.h"
#include "platform/LongOperation.h"

namespace orvane {

// A rectangle of the intrinsic plane; row 0 of a grid over it is at the top (top > bottom).
struct IntrinsicRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// The intrinsic bounding box of a grid's four corners under its transform.
IntrinsicRect ExtentOf(const Transform2D& t, GridSize size);
// Columns that make square pixels for `rows` rows over `extent`: ⌈(width / height) · rows⌉.
int SquarePixelColumns(const IntrinsicRect& extent, int rows);

// Replaces the grid by `columns` × `rows` pixels over `rect`: pixel width
// dx = (right − left) / columns; with `squarePixels` the bottom moves to top − rows · dx so
// that the pixel height equals dx, else dy = (top − bottom) / rows. New pixel (r, c) has its
// centre at (left + (c + 0.5)·dx, top − (r + 0.5)·dy), which is looked up in the old grid:
// - outside the old grid: invalid (surfaces) or white (images);
// - nearest pixel (truncated position) without `bilinear`, and always in the outermost ring
//   of old pixels;
// - otherwise bilinear interpolation between the four surrounding pixel centres; for
//   surfaces an invalid neighbour makes the result invalid when the point lies in its quarter
//   of the cell, takes the value of the corner whose quarter it lies in when that quarter is
//   next to it, and is replaced by the opposite corner's value (or makes the result invalid
//   when that is invalid too) when the point lies opposite. Images interpolate each channel.
// The new transform maps pixel (px, py) to (left + px·dx, top − py·dy), keeping the units and
// display scales; fiducials keep their intrinsic positions; surface statistics are rebuilt.
// Images keep their depth (an indexed image gets the default colour table; 16 and 32 bits,
// which SetRGBInten cannot write, become 24 bits). Progress "Resampling..." per row.
//
// False, with nothing changed, when the size is not positive, exceeds 2^28 pixels, or the
// rectangle gives a zero or non-finite pixel size.
bool ResampleSurface(Surface& surface, ILongOperation& op, bool squarePixels,
                     const IntrinsicRect& rect, int columns, int rows, bool bilinear);
bool ResampleImage(IImage& image, ILongOperation& op, bool squarePixels, const IntrinsicRect& rect,
                   int columns, int rows, bool bilinear);

}  // namespace orvane
