// Modulation, phase step and five-frame wrapped phase of a phase-shifted sequence.
#include "operations/PhaseExtraction.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

#include "operations/FastAtan2.h"
#include "operations/FrameSampler.h"
#include "operations/ImageOutput.h"
#include "platform/ParallelRows.h"

namespace orvane {
namespace {

using Channel = DibRowReader::Channel;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Rows per thread below which a phase image is not worth splitting.
constexpr int kMinRowsPerThread = 64;

// The green intensities of the frames, row by row, for one thread: read into rows of doubles,
// or, when every frame's intensities are bytes of one layout looked up in a table (camera
// frames on the output grid), read by the caller straight from the frames' bytes.
class FrameRows {
public:
    FrameRows(const std::vector<FrameSampler>& samplers, size_t width)
        : samplers_(&samplers), width_(width), buffer_(samplers.size() * width) {
        for (size_t k = 0; k < samplers.size(); ++k) {
            rows_.push_back(buffer_.data() + k * width);
            lookups_.push_back(samplers[k].Bytes());
            const DibRowReader::ByteLookup& l = lookups_.back();
            fromBytes_ = fromBytes_ && l.table && l.step == lookups_.front().step &&
                         l.offset == lookups_.front().offset;
        }
    }
    // Output row r of every frame.
    const double* const* Read(int r) {
        for (size_t k = 0; k < rows_.size(); ++k)
            (*samplers_)[k].Read(r, buffer_.data() + k * width_);
        return rows_.data();
    }
    // With FromBytes, pixel c of frame k's output row r is Table(k)[Bytes(k, r)[c · Step()]].
    bool FromBytes() const { return fromBytes_; }
    const uint8_t* Bytes(size_t k, int r) const {
        return (*samplers_)[k].RowBytes(r) + lookups_[k].offset;
    }
    const double* Table(size_t k) const { return lookups_[k].table; }
    int Step() const { return lookups_.front().step; }

private:
    const std::vector<FrameSampler>* samplers_;
    size_t width_;
    std::vector<double> buffer_;
    std::vector<const double*> rows_;
    std::vector<DibRowReader::ByteLookup> lookups_;
    bool fromBytes_ = true;
};

// Runs `compute(frame rows, r, width, output row)` for every row r of the first frame's grid
// with the green intensities of the first `used` frames, and on success moves the result into
// `output` with the first frame's coordinate data and notes and the given display units.
template <typename Compute>
bool BuildPhaseSurface(const std::vector<const IImage*>& frames, size_t used, Surface& output,
                       ILongOperation& op, const char* text, double interpretScale,
                       const char* interpUnits, Compute compute) {
    EndOnExit end(op);
    op.SetText(text);
    if (frames.size() < used || used == 0) return false;
    const IImage& first = *frames.front();
    const GridSize size = first.GetSize();
    const size_t w = static_cast<size_t>(size.width);
    std::vector<FrameSampler> samplers;
    samplers.reserve(used);
    for (size_t k = 0; k < used; ++k)
        samplers.emplace_back(*frames[k], first.Transform(), size, Channel::Green, 0.0);
    Surface grid(size.height, size.width, Surface::Unfilled);  // every row is computed
    // Each row's valid values are packed for the statistics as soon as it is computed.
    StatsRowPacker packer(size.height, size.width, InvalidPixelValue);
    // Each chunk of rows has its own intensity rows and its own copy of `compute` (with any
    // scratch it holds), made before any work starts.
    struct Chunk {
        FrameRows rows;
        Compute compute;
    };
    std::vector<Chunk> chunks;
    const int workers = RowWorkerCount();
    chunks.reserve(static_cast<size_t>(workers));
    for (int t = 0; t < workers; ++t) chunks.push_back(Chunk{FrameRows(samplers, w), compute});
    // Only the calling thread talks to the operation; the others follow its cancellation.
    std::atomic<bool> cancelled = false;
    ParallelRows(size.height, kMinRowsPerThread, workers, [&](int index, int rowBegin, int rowEnd) {
        Chunk& chunk = chunks[static_cast<size_t>(index)];
        for (int r = rowBegin; r < rowEnd && !cancelled; ++r) {
            chunk.compute(chunk.rows, r, w, grid.RowPtr(r));
            packer.Pack(r, rowBegin, grid.RowPtr(r));
            if (index != 0) continue;
            if (op.IsCancelled()) cancelled = true;
            op.SetProgress(UnitPercent(r - rowBegin, rowEnd - rowBegin));
        }
    });
    if (cancelled) return false;
    packer.Finish(grid.GetStats(), workers);
    grid.CopyCoordinateData(const_cast<IImage&>(first));
    grid.SetNotes(first.GetNotes());
    Transform1D& units = grid.GetTransform1D();
    units.SetIntrinsic(1.0, "counts");
    units.interpretScale = interpretScale;
    units.interpUnits = interpUnits;
    output = std::move(grid);
    return true;
}

// Two doubles in one vector register (GCC/Clang vector extension), and its comparison mask.
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using PairMask = long long __attribute__((vector_size(2 * sizeof(long long))));

// The modulation test and the atan2 arguments of the five intensities of a pixel, for a double
// or a pair of them: the same operations either way, so the same results. Every branch is a
// selection (so two pixels go at once, and no division waits behind a condition).
template <typename T, typename Mask>
inline Mask Arguments(T i1, T i2, T i3, T i4, T i5, double intensityThreshold,
                      double modulationThreshold, T& numerator, T& denominator) {
    T high = T{} - 1.0, low = T{} + 2.0;
    for (T v : {i1, i2, i3, i4, i5}) {
        high = v > high ? v : high;
        low = v < low ? v : low;
    }
    const T contrast = (high - low) / (high + low);
    const T gamma = high > intensityThreshold ? contrast : T{};
    const T d = 2.0 * i3 - i1 - i5;
    numerator = 2.0 * (i2 - i4);
    denominator = d == 0.0 ? T{} + 1e-6 : d;
    return gamma > modulationThreshold;
}

// The first pass of the wrapped phase over a row.
void ModulationAndArguments(const double* f1, const double* f2, const double* f3, const double* f4,
                            const double* f5, size_t w, double intensityThreshold,
                            double modulationThreshold, char* passes, double* numerator,
                            double* denominator) {
    size_t c = 0;
    auto load = [](const double* p) {
        Pair v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    for (; c + 2 <= w; c += 2) {
        Pair n, d;
        const PairMask pass =
            Arguments<Pair, PairMask>(load(f1 + c), load(f2 + c), load(f3 + c), load(f4 + c),
                                      load(f5 + c), intensityThreshold, modulationThreshold, n, d);
        passes[c] = pass[0] != 0;
        passes[c + 1] = pass[1] != 0;
        std::memcpy(numerator + c, &n, sizeof n);
        std::memcpy(denominator + c, &d, sizeof d);
    }
    for (; c < w; ++c)
        passes[c] = Arguments<double, bool>(f1[c], f2[c], f3[c], f4[c], f5[c], intensityThreshold,
                                            modulationThreshold, numerator[c], denominator[c]);
}

// The same first pass with the intensities looked up from bytes: pixel c of frame k is
// table[k][row[k][c · step]].
void ModulationAndArgumentsFromBytes(const uint8_t* const* row, const double* const* table,
                                     int step, size_t w, double intensityThreshold,
                                     double modulationThreshold, char* passes, double* numerator,
                                     double* denominator) {
    const uint8_t *b1 = row[0], *b2 = row[1], *b3 = row[2], *b4 = row[3], *b5 = row[4];
    const double *t1 = table[0], *t2 = table[1], *t3 = table[2], *t4 = table[3], *t5 = table[4];
    const size_t s = static_cast<size_t>(step);
    size_t c = 0, j = 0;
    for (; c + 2 <= w; c += 2, j += 2 * s) {
        const Pair i1 = {t1[b1[j]], t1[b1[j + s]]}, i2 = {t2[b2[j]], t2[b2[j + s]]},
                   i3 = {t3[b3[j]], t3[b3[j + s]]}, i4 = {t4[b4[j]], t4[b4[j + s]]},
                   i5 = {t5[b5[j]], t5[b5[j + s]]};
        Pair n, d;
        const PairMask pass = Arguments<Pair, PairMask>(i1, i2, i3, i4, i5, intensityThreshold,
                                                        modulationThreshold, n, d);
        passes[c] = pass[0] != 0;
        passes[c + 1] = pass[1] != 0;
        std::memcpy(numerator + c, &n, sizeof n);
        std::memcpy(denominator + c, &d, sizeof d);
    }
    for (; c < w; ++c, j += s)
        passes[c] = Arguments<double, bool>(t1[b1[j]], t2[b2[j]], t3[b3[j]], t4[b4[j]], t5[b5[j]],
                                            intensityThreshold, modulationThreshold, numerator[c],
                                            denominator[c]);
}

}  // namespace

bool ModulationImage(const std::vector<const IImage*>& frames, IImage& output, ILongOperation& op) {
    EndOnExit end(op);
    op.SetText("Calculating modulation...");
    if (frames.empty()) return false;
    const IImage& first = *frames.front();
    const GridSize size = first.GetSize();
    const size_t w = static_cast<size_t>(size.width);
    const size_t n = frames.size();
    Dib out = WritableCopy(first.Bitmap());
    const Channel channels[3] = {Channel::Red, Channel::Green, Channel::Blue};
    std::vector<FrameSampler> samplers;
    samplers.reserve(3 * n);
    for (Channel ch : channels)
        for (const IImage* frame : frames)
            samplers.emplace_back(*frame, first.Transform(), size, ch, 0.0);
    std::vector<double> values(w), high(w), low(w), result(3 * w);
    DibRowWriter writer(out);
    for (int r = 0; r < size.height; ++r) {
        for (int ch = 0; ch < 3; ++ch) {
            samplers[ch * n].Read(r, high.data());
            low = high;
            for (size_t k = 1; k < n; ++k) {
                samplers[ch * n + k].Read(r, values.data());
                for (size_t c = 0; c < w; ++c) {
                    if (values[c] > high[c]) high[c] = values[c];
                    if (values[c] < low[c]) low[c] = values[c];
                }
            }
            double* dst = result.data() + ch * w;
            for (size_t c = 0; c < w; ++c)
                dst[c] = high[c] > 0.0 ? (high[c] - low[c]) / (high[c] + low[c]) : 0.0;
        }
        writer.Write(r, result.data(), result.data() + w, result.data() + 2 * w);
        if (op.IsCancelled()) return false;
        op.SetProgress(UnitPercent(r, size.height));
    }
    if (&output != &first) {
        output.CopyCoordinateData(const_cast<IImage&>(first));
        output.SetNotes(first.GetNotes());
    }
    output.GetDib() = std::move(out);
    return true;
}

bool PhaseModulation(const std::vector<const IImage*>& frames, Surface& output,
                     ILongOperation& op) {
    const size_t n = frames.size();
    return BuildPhaseSurface(frames, n, output, op, "Calculating phase modulation...", 1.0, "",
                             [n](FrameRows& rows, int r, size_t w, double* out) {
                                 const double* const* in = rows.Read(r);
                                 for (size_t c = 0; c < w; ++c) {
                                     double high = -1.0, low = 2.0;
                                     for (size_t k = 0; k < n; ++k) {
                                         double v = in[k][c];
                                         if (v > high) high = v;
                                         if (v < low) low = v;
                                     }
                                     double sum = high + low;
                                     out[c] = sum == 0.0 ? InvalidPixelValue : (high - low) / sum;
                                 }
                             });
}

bool PhaseShift(const std::vector<const IImage*>& frames, Surface& output, ILongOperation& op) {
    return BuildPhaseSurface(
        frames, 5, output, op, "Calculating phase shift...", 360.0 / kTwoPi, "deg",
        [](FrameRows& rows, int r, size_t w, double* out) {
            const double* const* in = rows.Read(r);
            for (size_t c = 0; c < w; ++c) {
                double i1 = in[0][c], i2 = in[1][c], i4 = in[3][c], i5 = in[4][c];
                if (i2 == i4) {
                    out[c] = InvalidPixelValue;
                    continue;
                }
                double x = 0.5 * (i1 - i5) / (i2 - i4);
                out[c] = std::fabs(x) <= 1.0 ? std::acos(x) : InvalidPixelValue;
            }
        });
}

bool WrappedPhase(const std::vector<const IImage*>& frames, Surface& output,
                  double intensityThreshold, double modulationThreshold, ILongOperation& op) {
    return BuildPhaseSurface(
        frames, 5, output, op, "Calculating wrapped phase...", 1.0, "radian",
        [=, numerator = std::vector<double>(), denominator = std::vector<double>(),
         phase = std::vector<double>(), passes = std::vector<char>(),
         passing = std::vector<int>()](FrameRows& rows, int r, size_t w, double* out) mutable {
            numerator.resize(w);
            denominator.resize(w);
            phase.resize(w);
            passes.resize(w);
            passing.resize(w);
            // Camera frames are read straight from their bytes: the same values, without
            // going through rows of doubles.
            if (rows.FromBytes()) {
                const uint8_t* row[5];
                const double* table[5];
                for (size_t k = 0; k < 5; ++k) {
                    row[k] = rows.Bytes(k, r);
                    table[k] = rows.Table(k);
                }
                ModulationAndArgumentsFromBytes(row, table, rows.Step(), w, intensityThreshold,
                                                modulationThreshold, passes.data(),
                                                numerator.data(), denominator.data());
            } else {
                const double* const* in = rows.Read(r);
                ModulationAndArguments(in[0], in[1], in[2], in[3], in[4], w, intensityThreshold,
                                       modulationThreshold, passes.data(), numerator.data(),
                                       denominator.data());
            }
            // Pass 2: the pixels that pass, packed; their phases at once, in [0, 2π).
            size_t n = 0;
            for (size_t c = 0; c < w; ++c) {
                out[c] = InvalidPixelValue;
                if (!passes[c]) continue;
                numerator[n] = numerator[c];
                denominator[n] = denominator[c];
                passing[n++] = static_cast<int>(c);
            }
            FastAtan2Row(numerator.data(), denominator.data(), phase.data(), n);
            for (size_t k = 0; k < n; ++k)
                out[passing[k]] = phase[k] < 0.0 ? phase[k] + kTwoPi : phase[k];
        });
}

bool SetUnwrappedSurfaceUnits(Surface& surface, double wavelength, double wedge) {
    double product = wavelength * wedge;
    if (!(wavelength > 0.0) || !(wedge > 0.0) || !std::isfinite(product) || !(product > 0.0))
        return false;
    Transform1D& units = surface.GetTransform1D();
    units.SetIntrinsic(kTwoPi * 1e6 / product, "mm");
    units.interpretScale = 1000.0;
    units.interpUnits = "micron";
    return true;
}

}  // namespace orvane
