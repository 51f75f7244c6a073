// Running statistics and the in-place radix sort behind the percentiles.
#include "core/Stats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvane {

void Stats::AddRange(const double* x, int64_t n) {
    for (int64_t i = 0; i < n; ++i) Add(x[i]);
}

void Stats::AddValid(const double* x, int64_t n, double skip) {
    if (n <= 0) return;
    int64_t i = 0;
    // Find the first value to set the offset, then accumulate without the per-value branch on
    // count; the order of additions (and so every rounding) is the same as Add's.
    while (count == 0 && i < n) {
        if (x[i] != skip) Add(x[i]);
        ++i;
    }
    double mx = max, mn = min, s = sum, sq = sumSquares, off = offset;
    int32_t c = count;
    for (; i < n; ++i) {
        double v = x[i];
        if (v == skip) continue;
        if (v > mx) mx = v;
        else if (v < mn) mn = v;
        double d = v - off;
        s += d;
        sq += d * d;
        values.push_back(v);
        ++c;
    }
    max = mx;
    min = mn;
    sum = s;
    sumSquares = sq;
    count = c;
    sorted = false;
}

void Stats::Reset() {
    max = min = sum = sumSquares = offset = 0.0;
    count = 0;
    values.clear();
    sorted = false;
}

double Stats::Mean() const { return count == 0 ? 0.0 : sum / count + offset; }

double Stats::Rms() const {
    if (count == 0) return 0.0;
    return std::sqrt(std::fabs(sumSquares - sum * sum / count) / count);
}

double Stats::StdDev() const {
    if (count < 2) return 0.0;
    return std::sqrt(std::fabs(sumSquares - sum * sum / count) / (count - 1));
}

double Stats::StdError() const {
    if (count < 2) return 0.0;
    return StdDev() / std::sqrt(static_cast<double>(count));
}

void Stats::ComputePercentiles() {
    if (sorted) return;
    int32_t n = count;
    if (n == 0 || values.empty()) {
        percentileValues = {};
        return;
    }
    double last = n - 1;
    int32_t i5 = static_cast<int32_t>(last * 0.05);
    int32_t i25 = static_cast<int32_t>(last * 0.25);
    int32_t i75 = static_cast<int32_t>(last * 0.75);
    int32_t i95 = static_cast<int32_t>(last * 0.95);
    int32_t low, high;
    if (n % 2 == 1) {
        low = high = (n - 1) / 2;
    } else {
        low = n / 2;
        high = n / 2 - 1;
    }
    SortValues(values.data(), static_cast<int64_t>(values.size()));
    const std::vector<double>& v = values;
    percentileIndices = {i5, i25, low, high, i75, i95};
    for (int k = 0; k < 6; ++k) orderStatistics[k] = v[percentileIndices[k]];
    percentileValues = {v[i5], v[i25], (v[low] + v[high]) * 0.5, v[i75], v[i95]};
    sorted = true;
}

double Stats::Median() {
    ComputePercentiles();
    return count == 0 ? 0.0 : percentileValues[2];
}

std::array<double, 5> Stats::Percentiles() {
    ComputePercentiles();
    if (count == 0) return {};
    return percentileValues;
}

namespace {

// Order-preserving map of a double's bits to an unsigned key: negative numbers have all bits
// flipped, positive ones only the sign bit.
inline uint64_t ToKey(uint64_t bits) {
    uint64_t mask = static_cast<uint64_t>(-static_cast<int64_t>(bits >> 63)) | 0x8000000000000000ull;
    return bits ^ mask;
}

inline uint64_t FromKey(uint64_t key) {
    uint64_t mask = ((key >> 63) - 1) | 0x8000000000000000ull;
    return key ^ mask;
}

void InsertionSort(uint64_t* a, int64_t n) {
    for (int64_t i = 1; i < n; ++i) {
        uint64_t v = a[i];
        int64_t j = i - 1;
        while (j >= 0 && a[j] > v) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = v;
    }
}

// In-place most-significant-digit radix sort (American flag sort), 8 bits per level.
void RadixSort(uint64_t* a, int64_t n, int shift) {
    while (true) {
        if (n <= 64) {
            InsertionSort(a, n);
            return;
        }
        if (n <= 2048) {
            std::sort(a, a + n);
            return;
        }
        int64_t count[256] = {};
        for (int64_t i = 0; i < n; ++i) ++count[(a[i] >> shift) & 0xFF];
        // All keys share this digit: go one digit down without moving anything.
        int single = -1;
        for (int b = 0; b < 256; ++b)
            if (count[b] == n) single = b;
        if (single >= 0) {
            if (shift == 0) return;
            shift -= 8;
            continue;
        }
        int64_t start[256], next[256];
        int64_t pos = 0;
        for (int b = 0; b < 256; ++b) {
            start[b] = next[b] = pos;
            pos += count[b];
        }
        for (int b = 0; b < 256; ++b) {
            int64_t end = start[b] + count[b];
            while (next[b] < end) {
                uint64_t v = a[next[b]];
                int digit = static_cast<int>((v >> shift) & 0xFF);
                while (digit != b) {
                    std::swap(v, a[next[digit]++]);
                    digit = static_cast<int>((v >> shift) & 0xFF);
                }
                a[next[b]++] = v;
            }
        }
        if (shift == 0) return;
        for (int b = 0; b < 256; ++b)
            if (count[b] > 1) RadixSort(a + start[b], count[b], shift - 8);
        return;
    }
}

}  // namespace

void SortValues(double* values, int64_t n) {
    if (n < 2) return;
    static_assert(sizeof(double) == sizeof(uint64_t));
    uint64_t* keys = reinterpret_cast<uint64_t*>(values);
    // Keys and doubles share the storage: each is converted in place through memcpy-equivalent
    // bit casts, so no second array of the size of the values is needed.
    // (This file is built without strict aliasing for that reason.)
    for (int64_t i = 0; i < n; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &values[i], 8);
        bits = ToKey(bits);
        std::memcpy(&values[i], &bits, 8);
    }
    RadixSort(keys, n, 56);
    for (int64_t i = 0; i < n; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &values[i], 8);
        bits = FromKey(bits);
        std::memcpy(&values[i], &bits, 8);
    }
}

}  // namespace orvane
