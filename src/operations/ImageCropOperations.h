// In-place clean-up of one image: masking and conversion to grey.
#pragma once

#include "core/Image.h"
#include "operations/CropOperations.h"

namespace orvane {

class ImageCropOperations : public CropOperations {
public:
    explicit ImageCropOperations(IImage& image) : image_(image) {}

    // Sets every pixel whose centre the mask excludes to black (intensities 0; for indexed
    // depths the table entry nearest to black); the others are unchanged. False (nothing
    // done) for an empty mask.
    bool ApplyMask(ILongOperation& op, const IMask& mask) override;

    // Every pixel becomes (g, g, g), g = 0.30 red + 0.59 green + 0.11 blue, written with the
    // SetRGBInten rules of the image's depth; a 16- or 32-bit image, which those rules cannot
    // write, becomes 24-bit. "Converting to grayscale..."
    void ConvertToGrayscale(ILongOperation& op);

private:
    IImage& image_;
};

}  // namespace orvane
