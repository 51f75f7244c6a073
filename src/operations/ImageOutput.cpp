// Writable result bitmaps.
#include "operations/ImageOutput.h"

namespace orvane {

// A 16- or 32-bit source gets a blank 24-bit bitmap of its size, with no pixels copied; any other
// depth gets a copy.
Dib WritableCopy(const Dib& source) {
    int bits = source.BitsPerPixel();
    if (bits != 16 && bits != 32) return source;
    Dib out;
    out.CreateBlank(source.Width(), source.Height(), 24);
    return out;
}

}  // namespace orvane
