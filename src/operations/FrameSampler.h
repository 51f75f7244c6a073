// Reads one channel of an image on another grid, row by row, through the intrinsic plane.
#pragma once

#include <vector>

#include "core/Image.h"

namespace orvane {

// Samples `frame` at the pixel centres (c + 0.5, r + 0.5) of an output grid of `columns`
// columns placed by `output`: each centre goes through the output's ToIntrinsic and the
// frame's ToPixel, and reads the frame pixel containing the result (no interpolation). A
// point outside the frame reads `outside`. A frame whose transform equals the output's and
// whose size is the output's is read row by row directly, with the same values.
class FrameSampler {
public:
    FrameSampler(const IImage& frame, const Transform2D& output, GridSize outputSize,
                 DibRowReader::Channel channel, double outside);
    // Fills out[0 … columns − 1] with output row r.
    void Read(int r, double* out) const;
    // True when the frame sits on the output grid and is read directly.
    bool Direct() const { return direct_; }
    // For a direct frame whose intensities are bytes looked up in a table, where output row r's
    // bytes are and how they are read (DibRowReader::Bytes); a null table otherwise.
    DibRowReader::ByteLookup Bytes() const {
        return direct_ ? reader_.Bytes() : DibRowReader::ByteLookup{};
    }
    const uint8_t* RowBytes(int r) const { return reader_.RowBytes(r); }

private:
    const IImage& frame_;
    const Dib& dib_;
    Transform2D output_;
    GridSize size_;
    DibRowReader reader_;
    DibRowReader::Channel channel_;
    double outside_;
    bool direct_;
};

// Whether two pictures share a grid: same size, same transform.
bool SameGrid(const IImage& a, const IImage& b);

}  // namespace orvane
