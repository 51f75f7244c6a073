// Pixel-wise maximum, minimum and median of images through the intrinsic plane.
#include "operations/ImageCombine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "operations/FrameSampler.h"
#include "operations/ImageOutput.h"

namespace orvane {
namespace {

using Channel = DibRowReader::Channel;
// Block k of each per-row buffer holds channel k, and the blocks are passed to DibRowWriter::Write
// in this order.
constexpr Channel kChannels[3] = {Channel::Red, Channel::Green, Channel::Blue};

enum class Reduce { Maximum, Minimum, Median };

// Results go into a separate bitmap that replaces the target's only after the last row, so a
// cancelled call leaves the target as it was. The target's own samplers sit on its grid and read
// directly; the other image's samplers read 1.0 (white) outside it.
bool CombineTwo(IImage& target, const IImage& other, ILongOperation& op, const char* text,
                bool maximum) {
    EndOnExit end(op);
    op.SetText(text);
    const GridSize size = target.GetSize();
    Dib out = WritableCopy(target.Bitmap());
    const Transform2D& grid = target.Transform();
    std::vector<FrameSampler> mine, others;
    for (Channel ch : kChannels) {
        mine.emplace_back(target, grid, size, ch, 1.0);
        others.emplace_back(other, grid, size, ch, 1.0);
    }
    const size_t w = static_cast<size_t>(size.width);
    // t holds the three channel rows one after another, w values each. o is reused for the other
    // image's row of each channel.
    std::vector<double> t(3 * w), o(w);
    DibRowWriter writer(out);
    for (int r = 0; r < size.height; ++r) {
        for (int k = 0; k < 3; ++k) {
            double* tk = t.data() + k * w;
            mine[k].Read(r, tk);
            others[k].Read(r, o.data());
            if (maximum) {
                for (size_t c = 0; c < w; ++c) tk[c] = tk[c] > o[c] ? tk[c] : o[c];
            } else {
                for (size_t c = 0; c < w; ++c) tk[c] = tk[c] < o[c] ? tk[c] : o[c];
            }
        }
        writer.Write(r, t.data(), t.data() + w, t.data() + 2 * w);
        // Polled after the row is written to the copy; returning here discards out.
        if (op.IsCancelled()) return false;
        op.SetProgress(UnitPercent(r, size.height));
    }
    target.GetDib() = std::move(out);
    return true;
}

// Element-wise compare-exchange of two byte rows: x takes the smaller, y the larger value.
void CompareExchange(uint8_t* x, uint8_t* y, size_t n) {
    // The SSE2 loop takes 16 bytes per step, using unsigned byte min and max. The scalar loop
    // finishes the last n mod 16 bytes, or all of them without SSE2.
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(x + i), _mm_min_epu8(a, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y + i), _mm_max_epu8(a, b));
    }
#endif
    for (; i < n; ++i) {
        uint8_t a = x[i], b = y[i];
        x[i] = std::min(a, b);
        y[i] = std::max(a, b);
    }
}

// dst = max(dst, src) (or min) element-wise.
void FoldBytes(uint8_t* dst, const uint8_t* src, size_t n, bool maximum) {
    // Same split as CompareExchange: 16 bytes per SSE2 step, then a byte-by-byte tail.
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         maximum ? _mm_max_epu8(a, b) : _mm_min_epu8(a, b));
    }
#endif
    for (; i < n; ++i) dst[i] = maximum ? std::max(dst[i], src[i]) : std::min(dst[i], src[i]);
}

// The comparators of Batcher's odd-even merge sort for n elements (a network for the next
// power of two with every comparator that touches a padding element dropped: padding counts
// as +∞ and never moves).
std::vector<std::pair<int, int>> SortingNetwork(int n) {
    std::vector<std::pair<int, int>> comparators;
    // size is the next power of two at or above n. A comparator is kept only when both of its ends
    // fall in one merge block of 2p elements and its upper end is below n.
    int size = 1;
    while (size < n) size <<= 1;
    // Example for n = 3 (size 4): the kept pairs are (0, 1), (0, 2) and (1, 2), which sort three
    // rows. n = 1 gives no comparator.
    for (int p = 1; p < size; p <<= 1)
        for (int k = p; k >= 1; k >>= 1)
            for (int j = k % p; j + k < size; j += 2 * k)
                for (int i = 0; i < k && i + j + k < size; ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p) && i + j + k < n)
                        comparators.emplace_back(i + j, i + j + k);
    return comparators;
}

// Depths whose intensities are exactly byte ÷ 255 for every channel, so that the byte rows
// can be reduced directly.
bool ByteExact(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// Fast path: every input on the output grid, a 24-bit output. The rows are reduced as
// blue-green-red bytes; the result bytes are those SetRGBInten would store for the double
// result (k ÷ 255 × 255 truncates back to k; the even-count mean goes through a table).
bool ReduceBytes(const std::vector<const IImage*>& images, Dib& out, Reduce reduce,
                 ILongOperation& op) {
    // len is the byte length of a 24-bit row. scratch holds one row per input and is used when a
    // row must be copied for sorting or converted.
    const int n = static_cast<int>(images.size());
    const int height = out.Height();
    const size_t len = 3 * static_cast<size_t>(out.Width());
    std::vector<uint8_t> scratch(static_cast<size_t>(n) * len);
    std::vector<const uint8_t*> rows(static_cast<size_t>(n));
    const auto network =
        reduce == Reduce::Median ? SortingNetwork(n) : std::vector<std::pair<int, int>>();
    std::vector<uint8_t> evenMean;
    // evenMean[upper·256 + lower] is the byte that SetRGBInten would store for the double mean
    // (upper/255 + lower/255) × 0.5. For example, upper 4 and lower 3 give 3.5, which truncates to
    // 3.
    if (reduce == Reduce::Median && n % 2 == 0) {
        evenMean.resize(256 * 256);
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                evenMean[a * 256 + b] = static_cast<uint8_t>(
                    std::min(255, static_cast<int>((b / 255.0 + a / 255.0) * 0.5 * 255.0)));
    }
    for (int r = 0; r < height; ++r) {
        for (int k = 0; k < n; ++k) {
            const Dib& dib = images[k]->Bitmap();
            uint8_t* mine = scratch.data() + k * len;
            // Maximum and minimum only read their inputs, so a 24-bit row is used in place. The
            // median sorts in place and needs copies.
            if (dib.BitsPerPixel() == 24 && reduce != Reduce::Median) {
                rows[k] = dib.Row(r);
                continue;
            }
            if (dib.BitsPerPixel() == 24) {
                std::memcpy(mine, dib.Row(r), len);
            } else {
                dib.ReadRgbBytes(r, mine);
                // Swapping the first and third byte of each triple puts the row in the
                // blue-green-red order of a 24-bit row.
                for (size_t i = 0; i < len; i += 3) std::swap(mine[i], mine[i + 2]);
            }
            rows[k] = mine;
        }
        uint8_t* dst = out.Row(r);
        if (reduce == Reduce::Median) {
            // Each comparator leaves the smaller byte in the lower row. Afterwards every byte
            // column of scratch is ascending, and row n/2 holds the upper middle.
            for (auto [a, b] : network)
                CompareExchange(scratch.data() + a * len, scratch.data() + b * len, len);
            const uint8_t* upper = scratch.data() + (n / 2) * len;
            // For odd n the middle row is used as it is (n = 3: row 1). For even n, rows n/2 − 1
            // and n/2 go through the table (n = 4: rows 1 and 2).
            if (n % 2 == 1) {
                std::memcpy(dst, upper, len);
            } else {
                const uint8_t* lower = scratch.data() + (n / 2 - 1) * len;
                for (size_t i = 0; i < len; ++i) dst[i] = evenMean[upper[i] * 256 + lower[i]];
            }
        } else {
            std::memcpy(dst, rows[0], len);
            for (int k = 1; k < n; ++k) FoldBytes(dst, rows[k], len, reduce == Reduce::Maximum);
        }
        if (op.IsCancelled()) return false;
        op.SetProgress(UnitPercent(r, height));
    }
    return true;
}

// Used for any grid or depth: every input is sampled per channel on the first image's grid,
// reading white (1.0) outside it, and reduced as doubles.
bool ReduceDoubles(const std::vector<const IImage*>& images, const IImage& first, Dib& out,
                   Reduce reduce, ILongOperation& op) {
    const int n = static_cast<int>(images.size());
    const GridSize size = first.GetSize();
    const size_t w = static_cast<size_t>(size.width);
    std::vector<FrameSampler> samplers;
    samplers.reserve(3 * static_cast<size_t>(n));
    for (const IImage* image : images)
        for (Channel ch : kChannels)
            samplers.emplace_back(*image, first.Transform(), size, ch, 1.0);
    // Sampler s = 3k + ch fills block s of in, so image k's value for channel ch at column c is
    // in[(3k + ch)·w + c].
    std::vector<double> in(3 * static_cast<size_t>(n) * w), result(3 * w), values(n);
    DibRowWriter writer(out);
    for (int r = 0; r < size.height; ++r) {
        for (size_t s = 0; s < samplers.size(); ++s) samplers[s].Read(r, in.data() + s * w);
        for (int ch = 0; ch < 3; ++ch) {
            for (size_t c = 0; c < w; ++c) {
                for (int k = 0; k < n; ++k) values[k] = in[(3 * k + ch) * w + c];
                double v;
                if (reduce == Reduce::Maximum) {
                    v = *std::max_element(values.begin(), values.end());
                } else if (reduce == Reduce::Minimum) {
                    v = *std::min_element(values.begin(), values.end());
                } else {
                    std::sort(values.begin(), values.end());
                    // For odd n both indices meet at the middle (n = 3: indices 1 and 1). For even
                    // n they are the two middle values, so the sorted values 0.1, 0.2, 0.5, 0.9
                    // give 0.35.
                    v = (values[n / 2] + values[(n - 1) / 2]) * 0.5;
                }
                result[ch * w + c] = v;
            }
        }
        writer.Write(r, result.data(), result.data() + w, result.data() + 2 * w);
        if (op.IsCancelled()) return false;
        op.SetProgress(UnitPercent(r, size.height));
    }
    return true;
}

bool ReduceList(const std::vector<const IImage*>& images, IImage& output, ILongOperation& op,
                const char* text, Reduce reduce) {
    EndOnExit end(op);
    op.SetText(text);
    if (images.empty()) return false;
    const IImage& first = *images.front();
    Dib out = WritableCopy(first.Bitmap());
    // The byte path needs a 24-bit result, every input on the first image's grid, and byte-exact
    // depths. A 32-bit first image qualifies: out is then a blank 24-bit bitmap that every row
    // overwrites.
    bool bytes = out.BitsPerPixel() == 24;
    for (const IImage* image : images)
        bytes = bytes && SameGrid(*image, first) && ByteExact(image->Bitmap().BitsPerPixel());
    bool done = bytes ? ReduceBytes(images, out, reduce, op)
                      : ReduceDoubles(images, first, out, reduce, op);
    if (!done) return false;
    // When the output is the first image, its coordinate data and notes already match.
    if (&output != &first) {
        output.CopyCoordinateData(const_cast<IImage&>(first));
        output.SetNotes(first.GetNotes());
    }
    // The bitmap is replaced only after every row is done, so an empty list or a cancel leaves the
    // output unchanged.
    output.GetDib() = std::move(out);
    return true;
}

}  // namespace

// Maximum and minimum of two images share CombineTwo; the flag chooses the reduction.
bool MaximumImage(IImage& target, const IImage& other, ILongOperation& op) {
    return CombineTwo(target, other, op, "Calculating maximum...", true);
}

bool MinimumImage(IImage& target, const IImage& other, ILongOperation& op) {
    return CombineTwo(target, other, op, "Calculating minimum...", false);
}

bool ListMaximum(const std::vector<const IImage*>& images, IImage& output, ILongOperation& op) {
    return ReduceList(images, output, op, "Calculating maximum...", Reduce::Maximum);
}

bool ListMinimum(const std::vector<const IImage*>& images, IImage& output, ILongOperation& op) {
    return ReduceList(images, output, op, "Calculating minimum...", Reduce::Minimum);
}

bool ListMedian(const std::vector<const IImage*>& images, IImage& output, ILongOperation& op) {
    return ReduceList(images, output, op, "Calculating median...", Reduce::Median);
}

}  // namespace orvane
