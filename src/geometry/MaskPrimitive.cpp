// Shared behaviour of the mask primitives: XML element, binary fields, handle edits.
#include "geometry/MaskPrimitive.h"

#include <algorithm>

#include "geometry/MaskClipboard.h"
#include "platform/Format.h"

namespace orvane {

void CMaskPrimitive::XmlStore(XmlElement mask) const {
    XmlElement element = mask.append_child("Mask_Primitive");
    // Attributes are written as decimal text, overlay_mode first, then inside, then type, before
    // the subclass's children.
    element.append_attribute("overlay_mode").set_value(Format("%d", overlay_mode).c_str());
    element.append_attribute("inside").set_value(Format("%d", inside).c_str());
    element.append_attribute("type").set_value(XmlType());
    XmlStoreChildren(element);
}

void CMaskPrimitive::XmlLoad(XmlElement element) {
    // A missing attribute reads as 0, so a bare element becomes an aperture (inside 0) in Add mode
    // (overlay 0).
    overlay_mode = XmlAttributeInt(element, "overlay_mode");
    inside = XmlAttributeInt(element, "inside");
    XmlLoadChildren(element);
}

void CMaskPrimitive::Store(Archive& ar) const {
    // The binary order is inside, then overlay_mode, the reverse of the XML attributes. Load reads
    // them in this same order.
    ar << static_cast<int32_t>(inside) << static_cast<int32_t>(overlay_mode);
    StoreFields(ar);
}

void CMaskPrimitive::Load(Archive& ar) {
    int32_t in = 0, mode = 0;
    ar >> in >> mode;
    inside = in;
    overlay_mode = mode;
    LoadFields(ar);
}

bool CMaskPrimitive::CopyToClipboard() const {
    return CopyMaskElementToClipboard(*this);
}

void CMaskPrimitive::InsertVertex(int index, XYPoint point) {
    int count = static_cast<int>(handles.size());
    // With 4 handles, index 7 becomes 4 (append) and index −2 becomes 0.
    index = std::clamp(index, 0, count);
    handles.insert(handles.begin() + index, point);
}

bool CMaskPrimitive::RemoveVertex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= handles.size()) return false;
    handles.erase(handles.begin() + index);
    return true;
}

void CMaskPrimitive::Offset(XYPoint delta) {
    // The base version shifts only the handles. The ellipse override also moves its defining
    // points and recomputes the handles afterwards.
    for (XYPoint& p : handles) {
        p.x += delta.x;
        p.y += delta.y;
    }
}

}  // namespace orvane
