// Reading and writing the fields of mask and path XML elements: forward child search,
// numbers by the "%lf"/"%d" rules and "%.15g".
#pragma once

#include "core/XYPoint.h"
#include "platform/Xml.h"

namespace orvane {

// Forward search among the children of an element, as the mask and path files require:
// each lookup starts after the child found last; a failed lookup keeps the position.
class XmlChildCursor {
public:
    explicit XmlChildCursor(XmlElement parent) : parent_(parent) {}
    XmlElement Find(const char* name);

private:
    XmlElement parent_;
    XmlElement last_;
};

// The number of an attribute or element text by the "%lf" rule (0 when missing or not a
// number), and "%d" for integers.
double XmlAttributeDouble(XmlElement element, const char* name);
int XmlAttributeInt(XmlElement element, const char* name);
double XmlTextDouble(XmlElement element);
// Sets an attribute or the element text to "%.15g" of the value.
void XmlSetAttribute(XmlElement element, const char* name, double value);
XmlElement XmlAddNumber(XmlElement parent, const char* name, double value);
// A point as an element with attributes "X" and "Y".
XmlElement XmlAddPoint(XmlElement parent, const char* name, XYPoint point);
XYPoint XmlPoint(XmlElement element);

}  // namespace orvane
