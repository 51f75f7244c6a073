// Internal to the statistics: what Stats.cpp takes from the value sorts in StatsSort.cpp.
#pragma once

#include <cstdint>

namespace orvane::detail {

// Below this many values one thread sorts alone.
inline constexpr int64_t kParallelSortValues = int64_t{1} << 18;

// Sorts values that are already spread, in value order, over `buckets` buckets of equal width
// (bucket b holds values[start[b], start[b + 1])), each bucket as the second level of SortValues
// would sort it, on up to `workers` threads; the negative zeros then come first. The values
// end exactly as SortValues leaves them. The values must be finite.
void SortSpreadBuckets(double* values, const int64_t* start, int buckets, int workers);

}  // namespace orvane::detail
