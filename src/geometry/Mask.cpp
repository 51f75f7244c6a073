// The mask: combination rule, fast row test, binary list form, deep copy.
#include "geometry/Mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "geometry/MaskCircle.h"
#include "geometry/MaskEllipse.h"
#include "geometry/MaskRectangle.h"
#include "geometry/ObjectList.h"
#include "platform/Messages.h"

namespace orvane {
namespace {

// Scales the rounding-error bound that MaskRow hands to the primitives' RowWindows in line.error.
constexpr double kEps = std::numeric_limits<double>::epsilon();

// Least bytes of one stored primitive: a class reference and the two int32 fields.
constexpr uint64_t kLeastPrimitiveBytes = 2 + 4 + 4;
// More primitives than any drawn mask has; a list claiming more is taken as damaged, so that
// a hostile file cannot make the program allocate gigabytes of small objects.
constexpr uint64_t kMaxPrimitives = uint64_t{1} << 20;

// The classes that ReadMaskPrimitive accepts, each with its stored name, schema 1 and factory; a
// primitive type that is not listed here cannot be loaded from the binary form.
const ArchiveClass kMaskClasses[] = {
    {"CMaskCircle", 1, &CreateObject<CMaskCircle>},
    {"CMaskEllipse", 1, &CreateObject<CMaskEllipse>},
    {"CMaskRectangle", 1, &CreateObject<CMaskRectangle>},
};

// Folds one primitive's test into the running result, for example Invert with f true turns true
// into false; an unknown mode leaves the result as it was.
inline bool Combine(bool result, bool f, int mode) {
    switch (mode) {
        case kOverlayAdd:
            return result || f;
        case kOverlayMultiply:
            return result && f;
        case kOverlaySubtract:
            return result || !f;
        case kOverlayInvert:
            return f ? !result : result;
        default:
            return result;
    }
}

// One primitive's Contains along the row: its value at column 0 and the columns at which
// it flips.
struct RowRuns {
    // The value at the first column given to Set after Reset.
    bool start = false;
    // The value at the latest Set, compared with the next value to find changes.
    bool last = false;
    // False until the first Set after Reset, so that call fixes `start` instead of recording a
    // flip.
    bool any = false;
    std::vector<int> flips;

    void Reset() {
        any = false;
        flips.clear();
    }
    // Columns must come in increasing order. Only changes are stored, so skipped columns are taken
    // to keep the last value: values F, F, T, T, F at columns 0 to 4 give start F and flips {2,
    // 4}.
    void Set(int column, bool value) {
        if (!any) {
            start = last = value;
            any = true;
        } else if (value != last) {
            flips.push_back(column);
            last = value;
        }
    }
};

// Buffers reused from row to row so that a row does not allocate afresh; `runs` only grows, which
// keeps each entry's flip capacity.
struct RowScratch {
    std::vector<MaskRowWindow> windows;
    std::vector<RowRuns> runs;
    std::vector<std::pair<int, int>> flips;  // column, primitive
    std::vector<uint8_t> values;
};

// Fills `runs` with the primitive's Contains over columns 0 … count − 1. Between windows
// Contains is constant, so one exact test decides a whole stretch; inside windows every
// column is tested exactly.
template <class PointAt>
void PrimitiveRuns(const CMaskPrimitive& p, const MaskRowLine& line, const PointAt& pointAt,
                   std::vector<MaskRowWindow>& windows, RowRuns& runs) {
    const int count = line.count;
    runs.Reset();
    windows.clear();
    // A primitive that gives no windows is tested at every column.
    if (!p.RowWindows(line, windows)) {
        for (int c = 0; c < count; ++c) runs.Set(c, p.Contains(pointAt(c)));
        return;
    }
    const double end = count;
    for (MaskRowWindow& w : windows)
        if (std::isnan(w.lo) || std::isnan(w.hi)) w = {-1.0, end};  // unknown: test every column
    // Sorted by lower end so the stretches between windows are visited left to right; a window
    // that overlaps one already passed gets no second test for columns before c.
    std::sort(windows.begin(), windows.end(),
              [](const MaskRowWindow& a, const MaskRowWindow& b) { return a.lo < b.lo; });
    int c = 0;
    for (const MaskRowWindow& w : windows) {
        if (c >= count) break;
        const double lo = std::clamp(w.lo, -1.0, end), hi = std::clamp(w.hi, -1.0, end);
        // The whole columns inside the window: [2.3, 5.7] covers columns 3, 4 and 5.
        const int first = static_cast<int>(std::ceil(lo)),
                  lastColumn = static_cast<int>(std::floor(hi));
        if (first > c) {
            runs.Set(c, p.Contains(pointAt(c)));  // one test for the stretch before the window
            c = first;
        }
        for (; c <= lastColumn && c < count; ++c) runs.Set(c, p.Contains(pointAt(c)));
    }
    // The stretch after the last window is decided by one test at its first column.
    if (c < count) runs.Set(c, p.Contains(pointAt(c)));
}

}  // namespace

CMask::CMask() = default;
CMask::~CMask() = default;
CMask::CMask(CMask&&) noexcept = default;
CMask& CMask::operator=(CMask&&) noexcept = default;

// The order of the list matters, because each overlay mode acts on the result of the primitives
// before it.
bool CMask::IsMasked(XYPoint point) const {
    bool result = false;
    for (const auto& p : primitives_) result = Combine(result, p->Contains(point), p->overlay_mode);
    return result;
}

void CMask::MaskRow(const Transform2D& transform, int row, int columns, uint8_t* masked) const {
    if (columns <= 0) return;
    if (primitives_.empty()) {
        std::memset(masked, 0, static_cast<size_t>(columns));
        return;
    }
    const double y = row + 0.5;
    const auto& a = transform.a;
    // Bounds on the size of the intrinsic coordinates along this row, used as the primitives'
    // extent and to scale the rounding error; an overflowing transform falls back to testing each
    // pixel.
    const double mx = std::fabs(a[0]) * (columns + 0.5) + std::fabs(a[1] * y) + std::fabs(a[2]);
    const double my = std::fabs(a[3]) * (columns + 0.5) + std::fabs(a[4] * y) + std::fabs(a[5]);
    if (!std::isfinite(mx) || !std::isfinite(my)) {
        IMask::MaskRow(transform, row, columns, masked);
        return;
    }
    MaskRowLine line;
    line.origin = transform.ToIntrinsic({0.5, y});
    // Each column moves the intrinsic point by (a[0], a[3]), so primitives can treat the row as
    // origin + c × step.
    line.step = {a[0], a[3]};
    line.count = columns;
    line.extent = std::max(mx, my);
    line.error = 8 * kEps * (mx + my);
    auto pointAt = [&](int c) { return transform.ToIntrinsic({c + 0.5, y}); };

    // One scratch per thread, so rows can be masked on several threads at once.
    thread_local RowScratch scratch;
    const size_t k = primitives_.size();
    if (scratch.runs.size() < k) scratch.runs.resize(k);
    scratch.flips.clear();
    scratch.values.resize(k);
    for (size_t i = 0; i < k; ++i) {
        RowRuns& runs = scratch.runs[i];
        PrimitiveRuns(*primitives_[i], line, pointAt, scratch.windows, runs);
        scratch.values[i] = runs.start;
        for (int column : runs.flips) scratch.flips.emplace_back(column, static_cast<int>(i));
    }
    // Sorting by column, then by primitive, brings together all flips of one column.
    std::sort(scratch.flips.begin(), scratch.flips.end());

    auto combined = [&] {
        bool result = false;
        for (size_t i = 0; i < k; ++i)
            result = Combine(result, scratch.values[i] != 0, primitives_[i]->overlay_mode);
        return result;
    };
    int start = 0;
    bool value = combined();
    // Every flip at a column is applied before the fold is redone, and a run ends only where the
    // combined value changes. A single Add primitive with start false and flips {2, 5} fills
    // columns 0–1 with 0, 2–4 with 1 and the rest with 0.
    for (size_t f = 0; f < scratch.flips.size();) {
        const int column = scratch.flips[f].first;
        for (; f < scratch.flips.size() && scratch.flips[f].first == column; ++f)
            scratch.values[scratch.flips[f].second] ^= 1;
        const bool next = combined();
        if (next == value) continue;
        std::memset(masked + start, value ? 1 : 0, static_cast<size_t>(column - start));
        start = column;
        value = next;
    }
    // The last run reaches the end of the row.
    std::memset(masked + start, value ? 1 : 0, static_cast<size_t>(columns - start));
}

// The returned pointer stays owned by the list and is valid while the primitive stays in it.
CMaskPrimitive* CMask::Append(std::unique_ptr<CMaskPrimitive> primitive) {
    if (!primitive) return nullptr;
    primitives_.push_back(std::move(primitive));
    return primitives_.back().get();
}

// The later primitives move down one index.
std::unique_ptr<CMaskPrimitive> CMask::Detach(size_t index) {
    if (index >= primitives_.size()) return nullptr;
    std::unique_ptr<CMaskPrimitive> p = std::move(primitives_[index]);
    primitives_.erase(primitives_.begin() + static_cast<std::ptrdiff_t>(index));
    return p;
}

bool CMask::Remove(size_t index) {
    return Detach(index) != nullptr;
}

// Only CMaskRectangle primitives have vertices to delete; any other type, or an index out of
// range, gives false.
bool CMask::DeleteVertex(size_t index, int vertex) {
    if (index >= primitives_.size()) return false;
    auto* polygon = dynamic_cast<CMaskRectangle*>(primitives_[index].get());
    if (!polygon) return false;
    if (polygon->handles.size() < 4) {
        if (AskQuestion("Continuing will remove this polygon mask. Are you sure?",
                        Buttons::OkCancel) != Answer::Ok)
            return false;
        // The question is answered OK here, so the whole primitive goes.
        return Remove(index);
    }
    return polygon->RemoveVertex(vertex);
}

bool CMask::AddVertex(size_t index, XYPoint point) {
    if (index >= primitives_.size()) return false;
    auto* polygon = dynamic_cast<CMaskRectangle*>(primitives_[index].get());
    if (!polygon) return false;
    // InsertionIndex chooses where in the vertex list the new point is placed.
    polygon->InsertVertex(polygon->InsertionIndex(point), point);
    return true;
}

void CMask::Store(Archive& ar) const {
    StoreObjectList(ar, primitives_);
}

// The least stored size and the count limit bound how many primitives a list claims before they
// are read.
void CMask::Load(Archive& ar) {
    LoadObjectList(ar, primitives_, kLeastPrimitiveBytes, kMaxPrimitives, ReadMaskPrimitive);
}

// Stores `other` and loads the result back into this mask, so each primitive is a new object.
void CMask::CopyFrom(const CMask& other) {
    CopyThroughArchive(*this, other);
}

std::span<const ArchiveClass> MaskPrimitiveClasses() {
    return kMaskClasses;
}

std::unique_ptr<CMaskPrimitive> ReadMaskPrimitive(Archive& ar) {
    return ReadObjectAs<CMaskPrimitive>(ar, MaskPrimitiveClasses(), "not a mask primitive");
}

}  // namespace orvane
