// Shared behaviour of the paths: XML element, handle edits, hit test.
#include "geometry/Path.h"

#include <algorithm>
#include <cmath>

#include "geometry/PathClipboard.h"

namespace orvane {
namespace {

// Half the side of the square, in screen pixels, within which the mouse grabs a handle;
// also the offset that sets the outline's tolerance.
constexpr double kReach = 3.0;

}  // namespace

void CPath::XmlStore(XmlElement list) const {
    XmlElement element = list.append_child("Path");
    element.append_attribute("type").set_value(XmlType());
    XmlStoreChildren(element);
}

bool CPath::CopyToClipboard() const {
    return CopyPathToClipboard(*this);
}

void CPath::InsertVertex(int index, XYPoint point) {
    const int count = static_cast<int>(handles.size());
    index = std::clamp(index, 0, count);
    handles.insert(handles.begin() + index, point);
}

bool CPath::RemoveVertex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= handles.size()) return false;
    handles.erase(handles.begin() + index);
    return true;
}

void CPath::Offset(XYPoint delta) {
    for (XYPoint& p : handles) {
        p.x += delta.x;
        p.y += delta.y;
    }
}

int CPath::HitTest(XYPoint screen, const PointMap& toScreen, const PointMap& toIntrinsic) const {
    for (size_t i = 0; i < handles.size(); ++i) {
        const XYPoint h = toScreen(handles[i]);
        if (std::fabs(h.x - screen.x) <= kReach && std::fabs(h.y - screen.y) <= kReach)
            return static_cast<int>(i);
    }
    const XYPoint mouse = toIntrinsic(screen);
    const XYPoint corner = toIntrinsic({screen.x - kReach, screen.y - kReach});
    const double tolerance = std::hypot(mouse.x - corner.x, mouse.y - corner.y);
    return IsNear(mouse, tolerance) ? -1 : -2;
}

}  // namespace orvane
