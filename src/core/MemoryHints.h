// Hints to the kernel about large blocks of heights.
#pragma once

#include <cstddef>

namespace orvane {

// Asks for the huge-page-aligned interior of a large block that is about to be filled to be
// backed by huge pages: filling hundreds of megabytes page by page costs more in page faults
// than the work itself. Only a hint; small blocks, or a kernel that declines, change nothing.
void PreferHugePages(void* data, size_t bytes);

}  // namespace orvane
