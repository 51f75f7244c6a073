// Intensity access, copying and extents of an image.
#include "core/Image.h"

#include "platform/Messages.h"

namespace orvane {
namespace {

// The depths GetRInten can read; for any other depth it shows a message and returns
// InvalidPixelValue instead of an intensity.
bool SupportedDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

double Image::GetRInten(XYPoint p) const {
    int c = orvane::ToIndex(p.x), r = orvane::ToIndex(p.y);
    // The bounds test comes before the depth test, so a point outside the bitmap returns 0 without
    // ever reaching the message.
    if (!dib_.Contains(c, r)) return 0.0;
    // A bitmap of another depth cannot be built, but the message stays for one read from
    // elsewhere in the future.
    if (!SupportedDepth(dib_.BitsPerPixel())) {
        ShowMessage("GetRInten: only implemented for 1, 4, 8, 16, 24 and 32 bit per pixels");
        return InvalidPixelValue;
    }
    return dib_.PixelInten(c, r).r;
}

double Image::GetGInten(XYPoint p) const {
    int c = orvane::ToIndex(p.x), r = orvane::ToIndex(p.y);
    return dib_.Contains(c, r) ? dib_.PixelInten(c, r).g : 0.0;
}

double Image::GetBInten(XYPoint p) const {
    int c = orvane::ToIndex(p.x), r = orvane::ToIndex(p.y);
    return dib_.Contains(c, r) ? dib_.PixelInten(c, r).b : 0.0;
}

RGBInten Image::GetRGBInten(XYPoint p) const {
    int c = orvane::ToIndex(p.x), r = orvane::ToIndex(p.y);
    // Outside the bitmap this returns white (1, 1, 1), while the single-channel getters return 0
    // there, so the two kinds of read disagree only off the picture.
    return dib_.Contains(c, r) ? dib_.PixelInten(c, r) : RGBInten{1.0, 1.0, 1.0};
}

void Image::SetRGBInten(XYPoint p, double r, double g, double b) {
    int column = orvane::ToIndex(p.x), row = orvane::ToIndex(p.y);
    if (dib_.Contains(column, row)) dib_.SetPixelInten(column, row, r, g, b);
}

double Image::GetInten(XYPoint p) const {
    return 0.3 * GetRInten(p) + 0.59 * GetGInten(p) + 0.11 * GetBInten(p);
}

std::unique_ptr<IImage> Image::Clone() {
    auto copy = std::make_unique<Image>();
    copy->CopyFrom(*this);
    return copy;
}

void Image::CopyFrom(IImage& source) {
    // Copying onto itself returns at once and leaves every member as it is.
    if (&source == this) return;
    CopyCoordinateData(source);
    SetNotes(source.GetNotes());
    dib_ = source.GetDib();
}

void Image::GetExtents(XYPoint& topLeft, XYPoint& bottomRight) {
    // The extents come from the pixel grid's width and height mapped through the image's 2D
    // transform.
    GridExtents(GetTransform2D(), dib_.Width(), dib_.Height(), topLeft, bottomRight);
}

}  // namespace orvane
