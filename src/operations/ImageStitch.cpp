// Image stitching: channel offsets over the overlap, grid growth and the merge.
#include "operations/ImageStitch.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "numerics/ZernikeFit.h"
#include "operations/GridHelpers.h"

namespace orvane {
namespace {

// The number of overlap samples the sampling steps aim at. Together with the overlap test,
// ChooseSamplingSteps turns it into the row and column steps used below.
constexpr int kSampleTarget = 1000;

// A 24-bit bitmap of at most 2^28 pixels (768 MiB).
constexpr int64_t kMaxStitchedImagePixels = int64_t{1} << 28;

// Clamps a corrected intensity to 0 … 1; below 0 or not a number gives 0.
inline double Clamp01(double v) {
    // A comparison with NaN is false, so this one test sends both negatives and NaN to 0. For
    // example, -0.2 gives 0 and 1.3 gives 1.
    if (!(v > 0.0)) return 0.0;
    return v > 1.0 ? 1.0 : v;
}

}  // namespace

bool StitchImage(IImage& target, const IImage& source, PixelOverlay& red, PixelOverlay& green,
                 PixelOverlay& blue, ILongOperation& op) {
    EndOnExit end(op);
    const Dib& old = target.Bitmap();
    const Dib& src = source.Bitmap();
    const int width = old.Width(), height = old.Height();
    PixelOverlay* overlays[3] = {&red, &green, &blue};
    // If any one overlay is empty or sized differently from the target, all three are rebuilt from
    // scratch. This keeps the three channels' cells in step with each other.
    bool freshOverlay = false;
    for (PixelOverlay* o : overlays)
        freshOverlay = freshOverlay || o->IsEmpty() || o->Rows() != height || o->Cols() != width;
    const Affine toIntrinsic = Affine::Forward(target.Transform());
    const Affine toSource = Affine::Inverse(source.Transform());
    // Maps a target pixel position to intrinsic coordinates, then into the source's pixel
    // coordinates.
    auto sourcePoint = [&](double x, double y) { return toSource(toIntrinsic({x, y})); };
    auto inSource = [&](XYPoint s) { return src.Contains(FastToIndex(s.x), FastToIndex(s.y)); };

    // Channel offsets over the overlap samples.
    const SamplingSteps steps =
        ChooseSamplingSteps(height, width, kSampleTarget,
                            [&](int r, int c) { return inSource(sourcePoint(c + 0.5, r + 0.5)); });
    op.SetText("Registering Points...");
    double sumTarget[3] = {0, 0, 0}, sumSource[3] = {0, 0, 0};
    int64_t samples = 0;
    for (int r = 0; r < height; r += steps.stepY) {
        for (int c = 0; c < width; c += steps.stepX) {
            XYPoint s = sourcePoint(c + 0.5, r + 0.5);
            if (!inSource(s)) continue;
            RGBInten t = old.PixelInten(c, r);
            RGBInten v = src.PixelInten(FastToIndex(s.x), FastToIndex(s.y));
            sumTarget[0] += t.r, sumTarget[1] += t.g, sumTarget[2] += t.b;
            sumSource[0] += v.r, sumSource[1] += v.g, sumSource[2] += v.b;
            ++samples;
        }
        // Nothing has been changed yet, so a cancel here leaves the target and the overlays as
        // they were.
        if (op.IsCancelled()) return false;
        op.SetProgress(UnitPercent(r, height));
    }
    op.End();
    double offset[3] = {0, 0, 0};
    // Each offset is the mean source value minus the mean target value. For example, means of 0.5
    // and 0.4 give an offset of 0.1, so a source red of 0.7 becomes 0.6. Without any overlap
    // samples, every offset stays 0.
    if (samples > 0)
        for (int k = 0; k < 3; ++k)
            offset[k] = (sumSource[k] - sumTarget[k]) / static_cast<double>(samples);

    GrownGrid g;
    // On failure this returns before anything is written. g.ox and g.oy are the new grid's origin
    // in old pixel coordinates, and may be negative.
    if (!GrowGrid(target.Transform(), target.GetSize(), source.Transform(), source.GetSize(),
                  kMaxStitchedImagePixels, g))
        return false;
    op.SetText("Stitching...");
    Dib out;
    if (!out.CreateBlank(g.cols, g.rows, 24)) return false;
    PixelOverlay cells[3];
    // A fresh cell starts empty on the grown grid. Otherwise the old cell statistics are carried
    // over, shifted by (ox, oy).
    for (int k = 0; k < 3; ++k)
        cells[k] = freshOverlay ? [&] {
            PixelOverlay o;
            o.Reset(g.rows, g.cols);
            return o;
        }()
                                : overlays[k]->Reindexed(g.rows, g.cols, g.ox, g.oy);

    const size_t w = static_cast<size_t>(g.cols);
    std::vector<double> oldRow[3], color[3];
    for (int k = 0; k < 3; ++k) {
        // Sized to at least one element even for a zero-width target.
        oldRow[k].assign(std::max(width, 1), 0.0);
        color[k].assign(w, 0.0);
    }
    const DibRowReader readers[3] = {DibRowReader(old, DibRowReader::Channel::Red),
                                     DibRowReader(old, DibRowReader::Channel::Green),
                                     DibRowReader(old, DibRowReader::Channel::Blue)};
    // These are the new-grid columns j whose old column j + ox lies inside the target. For
    // example, ox = -10, width 100 and cols 120 give columns 10 to 110.
    const int oldBegin = std::clamp(-g.ox, 0, g.cols), oldEnd = std::clamp(width - g.ox, 0, g.cols);
    DibRowWriter writer(out);
    for (int i = 0; i < g.rows; ++i) {
        const int r = i + g.oy;
        const bool oldRowInside = r >= 0 && r < height;
        if (oldRowInside)
            for (int k = 0; k < 3; ++k) readers[k].Read(r, oldRow[k].data());
        // A row outside the old image gets an empty column range, so inOld stays false across the
        // whole row.
        const int begin = oldRowInside ? oldBegin : 0, stop = oldRowInside ? oldEnd : 0;
        // Cell (i, j) is addressed as Index(i, 0) + j.
        const size_t index = cells[0].Index(i, 0);
        for (int j = 0; j < g.cols; ++j) {
            const bool inOld = j >= begin && j < stop;
            XYPoint s = sourcePoint(j + g.ox + 0.5, r + 0.5);
            const int sc = FastToIndex(s.x), sr = FastToIndex(s.y);
            const bool inSrc = src.Contains(sc, sr);
            RGBInten v = inSrc ? src.PixelInten(sc, sr) : RGBInten{};
            const double sv[3] = {v.r, v.g, v.b};
            for (int k = 0; k < 3; ++k) {
                const double mine = inOld ? oldRow[k][j + g.ox] : 0.0;
                // A fresh cell must first receive the old colour. A carried-over cell already
                // holds the old history, so adding it again would count it twice.
                if (freshOverlay && inOld) cells[k].Add(index + j, mine);
                double a = 0.0;
                if (inSrc) {
                    a = Clamp01(sv[k] - offset[k]);
                    cells[k].Add(index + j, a);
                }
                // Where both images cover a pixel, it takes the mean of every value merged into
                // its cell. Otherwise it takes the corrected source value, or else the old colour,
                // which is 0 outside the old image.
                color[k][j] = (inOld && inSrc) ? cells[k].Mean(index + j) : inSrc ? a : mine;
            }
        }
        writer.Write(i, color[0].data(), color[1].data(), color[2].data());
        // out and cells are local, so a cancel here still leaves the target and the overlays
        // unchanged.
        if (op.IsCancelled()) return false;
        op.SetProgress(UnitPercent(i, g.rows));
    }
    op.End();

    // The results are committed only after every row is written. Moving the origin keeps each
    // intrinsic position where it was.
    target.GetDib() = std::move(out);
    for (int k = 0; k < 3; ++k) *overlays[k] = std::move(cells[k]);
    if (g.ox != 0 || g.oy != 0) ShiftGridOrigin(target, g.ox, g.oy);
    return true;
}

bool StitchImageList(IImage& target, const std::vector<const IImage*>& images, PixelOverlay& red,
                     PixelOverlay& green, PixelOverlay& blue, ILongOperation& op) {
    EndOnExit end(op);
    op.SetText("Stitching...");
    if (images.empty()) return false;
    // A snapshot used to restore the target when any stitch fails.
    std::unique_ptr<IImage> kept = target.Clone();
    // Copying is skipped when the first image is the target itself, since it already holds that
    // content.
    if (images.front() != &target) target.CopyFrom(const_cast<IImage&>(*images.front()));
    const int n = static_cast<int>(images.size());
    for (int k = 1; k < n; ++k) {
        // This catches both a cancelled stitch and a failed grid growth.
        if (!StitchImage(target, *images[k], red, green, blue, op)) {
            target.CopyFrom(*kept);
            return false;
        }
        op.SetProgress(UnitPercent(k, n));
    }
    return true;
}

namespace {

template <typename CellValue>
void FillOverlayImage(const PixelOverlay* overlays[3], IImage& output, CellValue value) {
    // The size comes from the red overlay. A channel whose overlay is sized differently writes 0
    // everywhere.
    const int rows = overlays[0]->Rows(), cols = overlays[0]->Cols();
    Dib out;
    // If the bitmap cannot be created, the output is left unchanged.
    if (!out.CreateBlank(cols, rows, 24)) return;
    const size_t w = static_cast<size_t>(cols);
    std::vector<double> color[3] = {std::vector<double>(w), std::vector<double>(w),
                                    std::vector<double>(w)};
    DibRowWriter writer(out);
    for (int i = 0; i < rows; ++i) {
        for (int k = 0; k < 3; ++k) {
            const PixelOverlay& o = *overlays[k];
            const bool matches = o.Rows() == rows && o.Cols() == cols;
            for (int j = 0; j < cols; ++j) color[k][j] = matches ? value(o, o.Index(i, j)) : 0.0;
        }
        writer.Write(i, color[0].data(), color[1].data(), color[2].data());
    }
    output.GetDib() = std::move(out);
}

}  // namespace

void OverlayRmsImage(const PixelOverlay& red, const PixelOverlay& green, const PixelOverlay& blue,
                     IImage& output) {
    const PixelOverlay* overlays[3] = {&red, &green, &blue};
    // The lambda picks each cell's population standard deviation.
    FillOverlayImage(overlays, output, [](const PixelOverlay& o, size_t i) { return o.Rms(i); });
}

void OverlayPvImage(const PixelOverlay& red, const PixelOverlay& green, const PixelOverlay& blue,
                    IImage& output) {
    const PixelOverlay* overlays[3] = {&red, &green, &blue};
    // The lambda picks each cell's maximum minus minimum.
    FillOverlayImage(overlays, output, [](const PixelOverlay& o, size_t i) { return o.Pv(i); });
}

}  // namespace orvane
