// Row sampling of images on another grid.
#include "operations/FrameSampler.h"

#include "operations/GridHelpers.h"

namespace orvane {

// The frame and its bitmap are held by reference and must outlive the sampler; whether rows are
// read directly is decided once, here.
FrameSampler::FrameSampler(const IImage& frame, const Transform2D& output, GridSize outputSize,
                           DibRowReader::Channel channel, double outside)
    : frame_(frame),
      dib_(frame.Bitmap()),
      output_(output),
      size_(outputSize),
      reader_(frame.Bitmap(), channel),
      channel_(channel),
      outside_(outside),
      direct_(frame.Transform() == output && frame.GetSize() == outputSize) {}

void FrameSampler::Read(int r, double* out) const {
    if (direct_) {
        reader_.Read(r, out);
        return;
    }
    // The forward coefficients take output pixels to intrinsic coordinates, and the frame's
    // inverse coefficients take those to frame pixels. Both are rebuilt on each call.
    const Affine toIntrinsic = Affine::Forward(output_);
    const Affine toFrame = Affine::Inverse(frame_.Transform());
    for (int c = 0; c < size_.width; ++c) {
        XYPoint s = toFrame(toIntrinsic({c + 0.5, r + 0.5}));
        // ToIndex floors with a small tolerance, so a centre that lands at 2.99999999999 in frame
        // pixels reads pixel 3, not pixel 2.
        int sc = ToIndex(s.x), sr = ToIndex(s.y);
        if (!dib_.Contains(sc, sr)) {
            out[c] = outside_;
            continue;
        }
        RGBInten v = dib_.PixelInten(sc, sr);
        switch (channel_) {
            case DibRowReader::Channel::Red:
                out[c] = v.r;
                break;
            case DibRowReader::Channel::Green:
                out[c] = v.g;
                break;
            case DibRowReader::Channel::Blue:
                out[c] = v.b;
                break;
            default:
                // Any other channel reads grey: pure red (1, 0, 0) gives 0.3, and white gives
                // about 1.
                out[c] = 0.3 * v.r + 0.59 * v.g + 0.11 * v.b;
        }
    }
}

bool SameGrid(const IImage& a, const IImage& b) {
    return a.GetSize() == b.GetSize() && a.Transform() == b.Transform();
}

}  // namespace orvane
