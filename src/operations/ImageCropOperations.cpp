// Masking and grey conversion of an image.
#include "operations/ImageCropOperations.h"

#include <cstring>
#include <vector>

#include "operations/ImageOutput.h"

namespace orvane {

// The operation is ended on every return, including the early return for an empty mask. There is
// no cancellation poll, so every row is processed.
bool ImageCropOperations::ApplyMask(ILongOperation& op, const IMask& mask) {
    EndOnExit end(op);
    if (mask.IsEmpty()) return false;
    op.SetText("Masking...");
    Dib& dib = image_.GetDib();
    const int width = dib.Width(), height = dib.Height(), bits = dib.BitsPerPixel();
    std::vector<uint8_t> masked(static_cast<size_t>(width));
    for (int r = 0; r < height; ++r) {
        // MaskRow marks, with a nonzero byte, the columns of row r that the mask excludes, with
        // positions taken through the image's transform.
        mask.MaskRow(image_.Transform(), r, width, masked.data());
        uint8_t* row = dib.Row(r);
        for (int c = 0; c < width; ++c) {
            if (!masked[c]) continue;
            // For 16-, 24- and 32-bit pixels, bits / 8 bytes (2, 3 or 4) at byte offset c · (bits
            // / 8) are zeroed. Lower depths go through SetPixelInten.
            if (bits >= 16) {
                // Direct colours: black is all colour bits zero.
                std::memset(row + static_cast<size_t>(c) * (bits / 8), 0, bits / 8);
            } else {
                dib.SetPixelInten(c, r, 0.0, 0.0, 0.0);
            }
        }
        op.SetProgress(UnitPercent(r, height));
    }
    return true;
}

void ImageCropOperations::ConvertToGrayscale(ILongOperation& op) {
    EndOnExit end(op);
    op.SetText("Converting to grayscale...");
    const Dib& source = image_.Bitmap();
    const int width = source.Width(), height = source.Height();
    // The result is built in a copy and swapped in at the end. The copy is a blank 24-bit bitmap
    // for 16- and 32-bit sources. The grey value goes to all three channels.
    Dib out = WritableCopy(source);
    DibRowReader gray(source, DibRowReader::Channel::Gray);
    DibRowWriter writer(out);
    std::vector<double> g(static_cast<size_t>(width));
    for (int r = 0; r < height; ++r) {
        gray.Read(r, g.data());
        writer.Write(r, g.data(), g.data(), g.data());
        op.SetProgress(UnitPercent(r, height));
    }
    image_.GetDib() = std::move(out);
}

}  // namespace orvane
