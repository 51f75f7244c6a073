// The bitmap an image operation writes its result into.
#pragma once

#include "core/Dib.h"

namespace orvane {

// A copy of `source` that the SetRGBInten rules can write: the same bitmap for 1, 4, 8 and 24
// bits per pixel, a blank 24-bit bitmap of the same size for 16 and 32 bits (which those rules
// refuse to write, so a result would otherwise be lost).
Dib WritableCopy(const Dib& source);

}  // namespace orvane
