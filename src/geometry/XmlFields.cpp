// Forward child search and number fields of mask and path XML elements.
#include "geometry/XmlFields.h"

#include <cstring>

#include "platform/Format.h"

namespace orvane {

XmlElement XmlChildCursor::Find(const char* name) {
    // A cursor that has found nothing yet starts at the first child; otherwise it starts after the
    // last match.
    XmlElement start = last_ ? last_.next_sibling() : parent_.first_child();
    for (XmlElement child = start; child; child = child.next_sibling()) {
        // Text, comment and other non-element nodes are skipped, and names must match exactly.
        if (child.type() == pugi::node_element && std::strcmp(child.name(), name) == 0) {
            last_ = child;
            return child;
        }
    }
    // last_ is left unchanged here, so the next Find still starts after the previous hit.
    return XmlElement();
}

double XmlAttributeDouble(XmlElement element, const char* name) {
    pugi::xml_attribute attribute = element.attribute(name);
    // A missing attribute gives 0.0 without parsing anything.
    return attribute ? ParseDouble(attribute.value()) : 0.0;
}

int XmlAttributeInt(XmlElement element, const char* name) {
    pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? ParseInt(attribute.value()) : 0;
}

double XmlTextDouble(XmlElement element) {
    return ParseDouble(element.child_value());
}

void XmlSetAttribute(XmlElement element, const char* name, double value) {
    // 15 significant digits, so for example 0.1 is written as "0.1".
    element.append_attribute(name).set_value(Format("%.15g", value).c_str());
}

XmlElement XmlAddNumber(XmlElement parent, const char* name, double value) {
    return AddChild(parent, name, Format("%.15g", value));
}

XmlElement XmlAddPoint(XmlElement parent, const char* name, XYPoint point) {
    XmlElement element = parent.append_child(name);
    XmlSetAttribute(element, "X", point.x);
    XmlSetAttribute(element, "Y", point.y);
    return element;
}

XYPoint XmlPoint(XmlElement element) {
    return {XmlAttributeDouble(element, "X"), XmlAttributeDouble(element, "Y")};
}

}  // namespace orvane
