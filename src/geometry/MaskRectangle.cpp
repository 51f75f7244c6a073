// The polygon mask primitive.
#include "geometry/MaskRectangle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

}  // namespace

CMaskRectangle::CMaskRectangle() {
    handles.assign(4, XYPoint{0.0, 0.0});
}

CMaskRectangle::CMaskRectangle(std::vector<XYPoint> vertices) {
    handles = std::move(vertices);
}

CMaskRectangle CMaskRectangle::FromDrag(XYPoint a, XYPoint b) {
    return CMaskRectangle({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}});
}

void CMaskRectangle::MoveHandle(int index, XYPoint point) {
    if (index < 0 || static_cast<size_t>(index) >= handles.size()) return;
    handles[static_cast<size_t>(index)] = point;
}

bool CMaskRectangle::Geometric(XYPoint p) const {
    const size_t n = handles.size();
    bool odd = false;
    for (size_t j = 0; j < n; ++j) {
        const XYPoint& a = handles[j];
        const XYPoint& b = handles[j + 1 < n ? j + 1 : 0];
        // Half-open in y (an edge counts from its lower end up to, not including, its upper
        // end): a line through a vertex where the outline passes straight on crosses exactly
        // one of the two edges, and a horizontal edge never counts.
        if ((a.y <= p.y) != (b.y <= p.y)) {
            if (a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y) < p.x) odd = !odd;
        }
    }
    return odd;
}

bool CMaskRectangle::RowWindows(const MaskRowLine& line,
                                std::vector<MaskRowWindow>& windows) const {
    double mv = 0;
    for (const XYPoint& v : handles) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
        mv = std::max({mv, std::fabs(v.x), std::fabs(v.y)});
    }
    const double ox = line.origin.x, oy = line.origin.y, sx = line.step.x, sy = line.step.y;
    const double last = line.count > 0 ? line.count - 1 : 0;
    const double big = 32 * kEps * (line.extent + mv);
    // The computed y of a point is within ey of the line's: comparisons with a vertex's y are
    // certain outside these windows. A row of constant y (sy exactly 0) has the same computed
    // y at every point and needs none.
    const double ey = line.error + big;
    const double yMin = std::min(oy, oy + last * sy) - ey, yMax = std::max(oy, oy + last * sy) + ey;
    const size_t n = handles.size();
    if (sy != 0) {
        for (const XYPoint& v : handles) {
            double a = (v.y - ey - oy) / sy, b = (v.y + ey - oy) / sy;
            if (a > b) std::swap(a, b);
            const double pad = 1e-12 * (std::fabs(a) + std::fabs(b) + 1);
            windows.push_back({a - pad, b + pad});
        }
    }
    for (size_t j = 0; j < n; ++j) {
        const XYPoint& a = handles[j];
        const XYPoint& b = handles[j + 1 < n ? j + 1 : 0];
        if (a.y == b.y) continue;  // a horizontal edge is never counted
        if (std::max(a.y, b.y) < yMin || std::min(a.y, b.y) > yMax) continue;  // never counted
        // Signed horizontal distance from the edge's line to the row's point at t:
        // phi(t) = f0 + t·rate; the edge's vote flips where it changes sign.
        const double m = (b.x - a.x) / (b.y - a.y);
        if (!std::isfinite(m)) return false;
        const double am = std::fabs(m);
        const double f0 = (ox - a.x) - m * (oy - a.y);
        const double rate = sx - m * sy;
        const double err = (line.error + big) * (2 + am);
        const double rateErr = 4 * kEps * (std::fabs(sx) + am * std::fabs(sy));
        if (std::fabs(rate) <= rateErr) {
            // Parallel to the row within rounding: either clearly one side all along, or
            // decided point by point.
            if (std::fabs(f0) > err + (std::fabs(rate) + rateErr) * (last + 1)) continue;
            windows.push_back({-1.0, last + 1});
            continue;
        }
        const double te = -f0 / rate;
        const double half =
            (err + rateErr * std::fabs(te)) / std::fabs(rate) + 1e-12 * (std::fabs(te) + 1);
        if (!std::isfinite(te) || !std::isfinite(half)) return false;
        windows.push_back({te - half, te + half});
    }
    return true;
}

int CMaskRectangle::InsertionIndex(XYPoint p) const {
    const size_t n = handles.size();
    double best = std::numeric_limits<double>::infinity();
    int index = -1;
    for (size_t i = 0; i < n; ++i) {
        const XYPoint& a = handles[i];
        const XYPoint& b = handles[i + 1 < n ? i + 1 : 0];
        double distance;
        if ((a.y < p.y && p.y < b.y) || (b.y < p.y && p.y < a.y))
            distance = std::fabs(p.x - (a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)));
        else if ((a.x < p.x && p.x < b.x) || (b.x < p.x && p.x < a.x))
            distance = std::fabs(p.y - (a.y + (b.y - a.y) * (p.x - a.x) / (b.x - a.x)));
        else
            continue;
        if (distance < best) {
            best = distance;
            index = i + 1 < n ? static_cast<int>(i + 1) : 0;
        }
    }
    if (index < 0) index = std::min(1, static_cast<int>(n));
    return index;
}

double CMaskRectangle::Area() const {
    const size_t n = handles.size();
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const XYPoint& a = handles[i];
        const XYPoint& b = handles[i + 1 < n ? i + 1 : 0];
        sum += a.x * b.y - a.y * b.x;
    }
    return std::fabs(sum) / 2;
}

void CMaskRectangle::XmlStoreChildren(XmlElement element) const {
    XmlElement set = element.append_child("vertex_set");
    for (const XYPoint& v : handles) XmlAddPoint(set, "vertex", v);
}

void CMaskRectangle::XmlLoadChildren(XmlElement element) {
    XmlChildCursor cursor(element);
    XmlElement set = cursor.Find("vertex_set");
    if (!set) return;
    handles.clear();
    for (XmlElement vertex : set.children("vertex")) handles.push_back(XmlPoint(vertex));
}

void CMaskRectangle::StoreFields(Archive& ar) const {
    ar << static_cast<int32_t>(handles.size());
    for (const XYPoint& v : handles) ar << v.x << v.y;
}

void CMaskRectangle::LoadFields(Archive& ar) {
    int32_t n = 0;
    ar >> n;
    if (n < 0 || static_cast<uint64_t>(n) > ar.Remaining() / 16)
        throw ArchiveError(ArchiveError::Cause::BadCount, "vertex count exceeds the archive");
    std::vector<XYPoint> vertices(static_cast<size_t>(n));
    for (XYPoint& v : vertices) ar >> v.x >> v.y;
    handles = std::move(vertices);
}

}  // namespace orvane
