// A height map: rows × cols of double heights, any of which may be invalid, with its
// statistics and coordinate data.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "core/BlockCache.h"
#include "core/CoordinateData.h"
#include "core/Stats.h"

namespace orvane {

// The stored height that marks an invalid (unmeasured) pixel: 2^32 − 1. There is no other
// marker: no mask array, no NaN.
inline constexpr double InvalidPixelValue = 4294967295.0;

struct GridSize {
    int width = 0;   // columns
    int height = 0;  // rows
    friend bool operator==(const GridSize&, const GridSize&) = default;
};

// Index of the pixel containing a coordinate: floor, except that a value a hair (< 1e-10)
// below an integer counts as that integer. Out-of-range values clamp to the int range.
int ToIndex(double v);
// Truncation toward zero, clamped to the int range (the rounding of GetAt and IsInvalidAt).
int TruncateToInt(double v);

class ISurface : public ICoordinateData {
public:
    virtual void ResizeStorage(int rows, int cols) = 0;
    virtual GridSize GetSize() const = 0;
    virtual void SetSize(int rows, int cols) = 0;
    virtual double GetAt(XYPoint p) const = 0;  // truncates: x = −0.5 addresses column 0
    virtual double Get(int row, int col) const = 0;
    virtual bool IsInvalidAt(XYPoint p) const = 0;
    virtual bool IsInvalid(int row, int col) const = 0;  // true outside the grid
    virtual void Set(int row, int col, double value) = 0;
    virtual double* RowPtr(int row) = 0;
    virtual Stats& GetStats() = 0;
    virtual XYPoint GetCentroid() const = 0;
    virtual bool IsInside(XYPoint p) const = 0;  // floors through ToIndex: x = −0.5 is outside
    virtual int ToIndex(double v) const = 0;
    virtual void CopyFrom(ISurface& source) = 0;
    virtual std::unique_ptr<ISurface> Clone() = 0;
    // Bounding box of the grid in intrinsic coordinates: topLeft = (min x, max y),
    // bottomRight = (max x, min y).
    virtual void GetExtents(XYPoint& topLeft, XYPoint& bottomRight) = 0;
};

// The one surface implementation. Storage is one zero-initialised block (rows are contiguous
// and follow each other), so a reader can move whole rows at once through RowPtr. Get, Set
// and RowPtr do not check their indices; IsInvalid is the safe probe. Set and RowPtr writes
// leave the statistics alone: producers call RebuildStats when they are done.
class Surface final : public ISurface {
public:
    Surface() = default;
    Surface(int rows, int cols);  // sized and zero-filled
    // Sized, with heights left unspecified: for producers that write every pixel before
    // anything reads it (a large grid is then not cleared only to be overwritten).
    struct UnfilledTag {};
    static constexpr UnfilledTag Unfilled{};
    Surface(int rows, int cols, UnfilledTag);
    Surface(const Surface& other) : ISurface() { CopyFrom(const_cast<Surface&>(other)); }
    Surface& operator=(const Surface& other) {
        if (this != &other) CopyFrom(const_cast<Surface&>(other));
        return *this;
    }
    // A moved-from surface is left 0 × 0 (its sizes must not outlive its storage).
    Surface(Surface&& other) noexcept { TakeFrom(other); }
    Surface& operator=(Surface&& other) noexcept {
        if (this != &other) TakeFrom(other);
        return *this;
    }

    ORVANE_FORWARD_COORDINATE_DATA(coordinateData_)

    void ResizeStorage(int rows, int cols) override;
    GridSize GetSize() const override { return {cols_, rows_}; }
    void SetSize(int rows, int cols) override {
        rows_ = rows;
        cols_ = cols;
    }
    double GetAt(XYPoint p) const override { return Get(TruncateToInt(p.y), TruncateToInt(p.x)); }
    double Get(int row, int col) const override { return data_[Offset(row, col)]; }
    bool IsInvalidAt(XYPoint p) const override {
        return IsInvalid(TruncateToInt(p.y), TruncateToInt(p.x));
    }
    bool IsInvalid(int row, int col) const override {
        if (row < 0 || col < 0 || row >= rows_ || col >= cols_) return true;
        if (row >= storageRows_ || col >= storageCols_) return true;
        return data_[Offset(row, col)] == InvalidPixelValue;
    }
    void Set(int row, int col, double value) override { data_[Offset(row, col)] = value; }
    double* RowPtr(int row) override { return data_.get() + Offset(row, 0); }
    const double* RowPtr(int row) const { return data_.get() + Offset(row, 0); }
    Stats& GetStats() override { return stats_; }
    const Stats& GetStats() const { return stats_; }
    XYPoint GetCentroid() const override;
    bool IsInside(XYPoint p) const override {
        int r = orvane::ToIndex(p.y), c = orvane::ToIndex(p.x);
        return r >= 0 && r < rows_ && c >= 0 && c < cols_;
    }
    int ToIndex(double v) const override { return orvane::ToIndex(v); }
    void CopyFrom(ISurface& source) override;
    std::unique_ptr<ISurface> Clone() override;
    void GetExtents(XYPoint& topLeft, XYPoint& bottomRight) override;

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    // Rebuilds the statistics from every valid height in row-major order.
    void RebuildStats();

private:
    void TakeFrom(Surface& other) noexcept {
        rows_ = std::exchange(other.rows_, 0);
        cols_ = std::exchange(other.cols_, 0);
        storageRows_ = std::exchange(other.storageRows_, 0);
        storageCols_ = std::exchange(other.storageCols_, 0);
        data_ = std::move(other.data_);
        stats_ = std::move(other.stats_);
        coordinateData_ = std::move(other.coordinateData_);
    }
    size_t Offset(int row, int col) const {
        return static_cast<size_t>(row) * static_cast<size_t>(storageCols_) +
               static_cast<size_t>(col);
    }

    int rows_ = 0;
    int cols_ = 0;
    int storageRows_ = 0;
    int storageCols_ = 0;
    std::unique_ptr<double[], BlockDeleter> data_;
    Stats stats_;
    CCoordinateData coordinateData_;
};

// Intrinsic bounding box of a width × height grid under a transform (shared with images).
void GridExtents(const Transform2D& t, int width, int height, XYPoint& topLeft,
                 XYPoint& bottomRight);

}  // namespace orvane
