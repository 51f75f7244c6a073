// An intensity picture (interferogram, camera frame): a bitmap with coordinate data.
#pragma once

#include <memory>

#include "core/CoordinateData.h"
#include "core/Dib.h"
#include "core/Surface.h"

namespace orvane {

// Images are read as red, green and blue intensities from 0 to 1 at any depth. A point is
// (x, y) in pixel coordinates and addresses column ToIndex(x), row ToIndex(y) (floor, with a
// hair below an integer counting as that integer), so pixel (r, c) covers [c, c + 1) × [r, r + 1)
// and its centre is (c + 0.5, r + 0.5). Images have no invalid pixels: outside the picture the
// single-channel intensities are 0, GetRGBInten is (1, 1, 1) and writes do nothing. For whole
// rows use DibRowReader / DibRowWriter on GetDib().
class IImage : public ICoordinateData {
public:
    virtual double GetRInten(XYPoint p) const = 0;
    virtual double GetGInten(XYPoint p) const = 0;
    virtual double GetBInten(XYPoint p) const = 0;
    virtual RGBInten GetRGBInten(XYPoint p) const = 0;
    virtual void SetRGBInten(XYPoint p, const RGBInten& color) = 0;
    // 1 bit: set when 0.59 g + 0.3 r + 0.11 b > 0.5; 4, 8 bits: nearest table entry; 24 bits:
    // truncated bytes; 16, 32 bits: "SetRGBInten: not imeplemented for this pixel depth".
    virtual void SetRGBInten(XYPoint p, double r, double g, double b) = 0;
    // 0.3 red + 0.59 green + 0.11 blue.
    virtual double GetInten(XYPoint p) const = 0;
    virtual std::unique_ptr<IImage> Clone() = 0;
    // Coordinate data, notes and a deep copy of the bitmap.
    virtual void CopyFrom(IImage& source) = 0;
    virtual GridSize GetSize() const = 0;  // (0, 0) without a bitmap
    virtual bool IsInside(int column, int row) const = 0;
    virtual bool IsInside(XYPoint p) const = 0;
    virtual int ToIndex(double v) const = 0;
    virtual Dib& GetDib() = 0;
    // Bounding box of the picture in intrinsic coordinates: topLeft = (min x, max y),
    // bottomRight = (max x, min y).
    virtual void GetExtents(XYPoint& topLeft, XYPoint& bottomRight) = 0;

    const Dib& Bitmap() const { return const_cast<IImage*>(this)->GetDib(); }
};

class Image final : public IImage {
public:
    Image() = default;
    Image(const Image& other) : IImage() { CopyFrom(const_cast<Image&>(other)); }
    Image& operator=(const Image& other) {
        if (this != &other) CopyFrom(const_cast<Image&>(other));
        return *this;
    }
    Image(Image&&) noexcept = default;
    Image& operator=(Image&&) noexcept = default;

    ORVANE_FORWARD_COORDINATE_DATA(coordinateData_)

    double GetRInten(XYPoint p) const override;
    double GetGInten(XYPoint p) const override;
    double GetBInten(XYPoint p) const override;
    RGBInten GetRGBInten(XYPoint p) const override;
    void SetRGBInten(XYPoint p, const RGBInten& color) override {
        SetRGBInten(p, color.r, color.g, color.b);
    }
    void SetRGBInten(XYPoint p, double r, double g, double b) override;
    double GetInten(XYPoint p) const override;
    std::unique_ptr<IImage> Clone() override;
    void CopyFrom(IImage& source) override;
    GridSize GetSize() const override { return {dib_.Width(), dib_.Height()}; }
    bool IsInside(int column, int row) const override { return dib_.Contains(column, row); }
    bool IsInside(XYPoint p) const override {
        return dib_.Contains(orvane::ToIndex(p.x), orvane::ToIndex(p.y));
    }
    int ToIndex(double v) const override { return orvane::ToIndex(v); }
    Dib& GetDib() override { return dib_; }
    const Dib& GetDib() const { return dib_; }
    void GetExtents(XYPoint& topLeft, XYPoint& bottomRight) override;

private:
    Dib dib_;
    CCoordinateData coordinateData_;
};

}  // namespace orvane
