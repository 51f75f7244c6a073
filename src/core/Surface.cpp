// Surface storage, copying, centroid and extents.
#include "core/Surface.h"

#include "core/BlockCache.h"
#include "platform/ParallelRows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <new>

namespace orvane {

// Rounds up when the ceiling is less than 1e-10 above v, and otherwise floors. For example,
// 2.99999999999 gives 3, 2.5 gives 2, and −0.5 gives −1 because the ceiling −0 is 0.5 away. The
// clamps run before the cast, since converting an out-of-range double to int is undefined.
int ToIndex(double v) {
    double c = std::ceil(v);
    double r = (c - v < 1e-10) ? c : std::floor(v);
    if (!(r > INT_MIN)) return INT_MIN;  // also NaN
    if (r >= INT_MAX) return INT_MAX;
    return static_cast<int>(r);
}

// The cast truncates toward zero, so −0.5 gives 0 and −1.7 gives −1. The negated comparison sends
// NaN to INT_MIN.
int TruncateToInt(double v) {
    if (!(v > INT_MIN)) return INT_MIN;
    if (v >= INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

// Storage starts at 0 × 0, so ResizeStorage has nothing to copy and only allocates a zeroed block.
// Negative sizes stay in rows_ and cols_ but allocate nothing.
Surface::Surface(int rows, int cols) {
    SetSize(rows, cols);
    ResizeStorage(rows, cols);
}

// The negative sizes are clamped before they are stored, so here the logical size and the storage
// size always agree. A count of zero leaves data_ null.
Surface::Surface(int rows, int cols, UnfilledTag) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    if (count > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
    if (count > 0) data_.reset(static_cast<double*>(AllocateBlock(count * sizeof(double))));
    SetSize(rows, cols);
    storageRows_ = rows;
    storageCols_ = cols;
}

// The overlapping top-left corner is copied from the old stride into the new one, and the rest
// stays zero. For example, going from 3 × 4 to 2 × 6 copies 2 rows of 4 heights. storageCols_ must
// change only after the copy, because RowPtr still has to read with the old stride.
void Surface::ResizeStorage(int rows, int cols) {
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (rows == storageRows_ && cols == storageCols_) return;
    size_t count = static_cast<size_t>(rows) * static_cast<size_t>(cols);
    std::unique_ptr<double[], BlockDeleter> fresh;
    if (count > 0) {
        if (count > SIZE_MAX / sizeof(double)) throw std::bad_alloc();
        fresh.reset(static_cast<double*>(AllocateZeroedBlock(count * sizeof(double))));
    }
    int keepRows = std::min(rows, storageRows_);
    int keepCols = std::min(cols, storageCols_);
    // A grid of zero columns has no block at all; memcpy must not see its null pointer.
    if (keepCols > 0)
        for (int r = 0; r < keepRows; ++r)
            std::memcpy(fresh.get() + static_cast<size_t>(r) * cols, RowPtr(r),
                        static_cast<size_t>(keepCols) * sizeof(double));
    data_ = std::move(fresh);
    storageRows_ = rows;
    storageCols_ = cols;
}

// Averages the row and column indices of the valid pixels, then adds 0.5 to land on pixel centres.
// With valid pixels only at (0,0) and (0,2), the result is x = 1.5 and y = 0.5.
XYPoint Surface::GetCentroid() const {
    double sx = 0.0, sy = 0.0;
    int64_t n = 0;
    int rows = std::min(rows_, storageRows_), cols = std::min(cols_, storageCols_);
    for (int r = 0; r < rows; ++r) {
        const double* row = RowPtr(r);
        for (int c = 0; c < cols; ++c) {
            if (row[c] == InvalidPixelValue) continue;
            sx += c;
            sy += r;
            ++n;
        }
    }
    if (n == 0) return {0.0, 0.0};
    return {sx / static_cast<double>(n) + 0.5, sy / static_cast<double>(n) + 0.5};
}

void Surface::CopyFrom(ISurface& source) {
    if (&source == this) return;
    SetNotes(source.GetNotes());
    GridSize size = source.GetSize();
    SetSize(size.height, size.width);
    if (auto* plain = dynamic_cast<Surface*>(&source)) {
        // Same layout: copy rows as blocks.
        int rows = std::min(plain->rows_, plain->storageRows_);
        int cols = std::min(plain->cols_, plain->storageCols_);
        // Dropping the old block means ResizeStorage cannot return early on equal sizes. It
        // allocates a fresh zeroed grid instead of keeping stale heights.
        data_.reset();
        storageRows_ = storageCols_ = 0;
        ResizeStorage(size.height, size.width);
        if (cols > 0)
            for (int r = 0; r < rows; ++r)
                std::memcpy(RowPtr(r), plain->RowPtr(r),
                            static_cast<size_t>(cols) * sizeof(double));
    } else {
        // Any other implementation is read pixel by pixel through its virtual Get.
        ResizeStorage(size.height, size.width);
        for (int r = 0; r < size.height; ++r)
            for (int c = 0; c < size.width; ++c) Set(r, c, source.Get(r, c));
    }
    // The statistics are copied from the source rather than rebuilt from the copied heights.
    stats_ = source.GetStats();
    CopyCoordinateData(source);
}

std::unique_ptr<ISurface> Surface::Clone() {
    auto copy = std::make_unique<Surface>();
    copy->CopyFrom(*this);
    return copy;
}

// Takes the box over all four transformed corners, so rotations and flipped axes still give the
// right minimum and maximum.
void GridExtents(const Transform2D& t, int width, int height, XYPoint& topLeft,
                 XYPoint& bottomRight) {
    double minX = 4294967295.0, minY = 4294967295.0;
    double maxX = -4294967295.0, maxY = -4294967295.0;
    const XYPoint corners[4] = {{0, 0},
                                {0, static_cast<double>(height)},
                                {static_cast<double>(width), 0},
                                {static_cast<double>(width), static_cast<double>(height)}};
    for (const XYPoint& corner : corners) {
        XYPoint p = t.ToIntrinsic(corner);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    topLeft = {minX, maxY};
    bottomRight = {maxX, minY};
}

void Surface::GetExtents(XYPoint& topLeft, XYPoint& bottomRight) {
    // Uses the logical size, not the storage size.
    GridExtents(GetTransform2D(), cols_, rows_, topLeft, bottomRight);
}

void Surface::RebuildStats() {
    stats_.Reset();
    int rows = std::min(rows_, storageRows_), cols = std::min(cols_, storageCols_);
    stats_.Reserve(static_cast<int64_t>(rows) * cols);
    // An empty grid is skipped, so a null block never reaches the statistics. Rows are read with
    // the storageCols_ stride.
    if (rows > 0 && cols > 0)
        stats_.AddValidRows(RowPtr(0), rows, cols, static_cast<size_t>(storageCols_),
                            InvalidPixelValue, RowWorkerCount());
}

}  // namespace orvane
